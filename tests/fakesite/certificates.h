#pragma once
// Throw-away TLS material for the HTTPS tests, made when a test runs so that
// no private key is ever checked in.

#include <filesystem>
#include <string>

namespace fakesite {

/// PEM files written by `MakeTestCertificates`.
struct TestCertificates {
    std::string caFile;             ///< the CA that signed the server certificates
    std::string untrustedCaFile;    ///< a second CA that signed nothing of this site
    std::string certFile;           ///< server certificate for 127.0.0.1 and localhost
    std::string keyFile;            ///< its private key
    std::string wrongHostCertFile;  ///< signed by `caFile`, but only for "wrong.host.invalid"
    std::string wrongHostKeyFile;
};

/// Generates fresh EC keys and certificates (valid from a day ago for a year)
/// into the folder, which must exist. Throws std::runtime_error when OpenSSL
/// fails or a file cannot be written.
TestCertificates MakeTestCertificates(const std::filesystem::path& dir);

}  // namespace fakesite
