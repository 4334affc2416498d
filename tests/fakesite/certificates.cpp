/*
 * Creates a throw-away set of TLS files in OpenSSL: MakeTestCertificates makes a fresh P-256 key
 * for each certificate, builds two self-signed CAs and two leaf certificates signed by the first
 * CA, and writes each as PEM into the folder. MakeCert builds one certificate, and whether an
 * issuer is given picks the CA or the leaf extensions. The unique_ptr aliases free every OpenSSL
 * object on each path, including when Fail throws. The CA must be made first, because both leaves
 * need its certificate and its key to be signed.
 */
#include "fakesite/certificates.h"

#include <memory>
#include <random>
#include <stdexcept>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace fakesite {
namespace {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Cert = std::unique_ptr<X509, decltype(&X509_free)>;
using Bio = std::unique_ptr<BIO, decltype(&BIO_free)>;

[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error("Cannot make test certificates: " + what);
}

Key NewKey() {
    Key key(EVP_EC_gen("P-256"), EVP_PKEY_free);
    if (!key) Fail("EC key generation failed");
    return key;
}

void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The context names the issuer and the subject so that the "hash" and "keyid" values can be
    // worked out from their keys.
    X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (!extension) Fail(std::string("extension ") + value);
    // X509_add_ext adds a copy, so our extension is freed whether or not adding worked.
    const int added = X509_add_ext(cert, extension, -1);
    X509_EXTENSION_free(extension);
    if (!added) Fail(std::string("adding extension ") + value);
}

// A certificate for `key`, signed by `issuerKey` as `issuer` (itself when null).
Cert MakeCert(EVP_PKEY* key, const std::string& commonName, X509* issuer, EVP_PKEY* issuerKey,
              const std::string& altNames) {
    Cert cert(X509_new(), X509_free);
    if (!cert) Fail("X509_new");
    X509* x = cert.get();
    // Seeded once per process; the mask keeps each serial a non-negative value that fits in a
    // long.
    static std::mt19937 random{std::random_device{}()};
    // Version numbers count from zero, so 2 means X.509 v3, which extensions need.
    X509_set_version(x, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x), static_cast<long>(random() & 0x7FFFFFFF));
    // Valid from a day before now, so the certificate already holds when the clock doing the check
    // is a little behind.
    X509_gmtime_adj(X509_getm_notBefore(x), -24L * 3600);
    X509_gmtime_adj(X509_getm_notAfter(x), 365L * 24 * 3600);
    X509_set_pubkey(x, key);
    X509_NAME* name = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("Scorelon tests"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1,
                               0);
    // With no issuer the certificate names itself as issuer, which makes it self-signed.
    X509* signer = issuer ? issuer : x;
    X509_set_issuer_name(x, X509_get_subject_name(signer));
    if (!issuer) {
        AddExtension(x, signer, NID_basic_constraints, "critical,CA:TRUE");
        AddExtension(x, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
        // The subject key identifier is what a leaf's "keyid:always" below refers to, so issuers
        // must come from this branch.
        AddExtension(x, signer, NID_subject_key_identifier, "hash");
    } else {
        AddExtension(x, signer, NID_basic_constraints, "critical,CA:FALSE");
        AddExtension(x, signer, NID_key_usage, "critical,digitalSignature,keyAgreement");
        AddExtension(x, signer, NID_ext_key_usage, "serverAuth");
        // Only leaves read altNames, so the CAs pass an empty string.
        AddExtension(x, signer, NID_subject_alt_name, altNames.c_str());
        AddExtension(x, signer, NID_authority_key_identifier, "keyid:always");
    }
    // A CA passes its own key as issuerKey; a leaf passes its CA's key.
    if (X509_sign(x, issuerKey, EVP_sha256()) == 0) Fail("signing " + commonName);
    return cert;
}

Bio OpenForWriting(const std::string& file) {
    Bio bio(BIO_new_file(file.c_str(), "w"), BIO_free);
    if (!bio) Fail("cannot write " + file);
    return bio;
}

void WriteCert(X509* cert, const std::string& file) {
    const Bio bio = OpenForWriting(file);
    if (!PEM_write_bio_X509(bio.get(), cert)) Fail("cannot write " + file);
}

void WriteKey(EVP_PKEY* key, const std::string& file) {
    const Bio bio = OpenForWriting(file);
    // The null cipher writes the key unencrypted, so a server can load it without a passphrase.
    if (!PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr))
        Fail("cannot write " + file);
}

}  // namespace

TestCertificates MakeTestCertificates(const std::filesystem::path& dir) {
    TestCertificates files;
    files.caFile = (dir / "ca.pem").string();
    files.untrustedCaFile = (dir / "untrusted-ca.pem").string();
    files.certFile = (dir / "server.pem").string();
    files.keyFile = (dir / "server-key.pem").string();
    files.wrongHostCertFile = (dir / "wrong-host.pem").string();
    files.wrongHostKeyFile = (dir / "wrong-host-key.pem").string();

    const Key caKey = NewKey();
    const Cert ca = MakeCert(caKey.get(), "Scorelon test CA", nullptr, caKey.get(), {});
    WriteCert(ca.get(), files.caFile);

    const Key otherKey = NewKey();
    // Self-signed like the first CA but never used as an issuer below, so nothing served chains to
    // it.
    const Cert other = MakeCert(otherKey.get(), "Untrusted test CA", nullptr, otherKey.get(), {});
    WriteCert(other.get(), files.untrustedCaFile);

    const Key serverKey = NewKey();
    const Cert server =
        MakeCert(serverKey.get(), "127.0.0.1", ca.get(), caKey.get(), "IP:127.0.0.1,DNS:localhost");
    WriteCert(server.get(), files.certFile);
    WriteKey(serverKey.get(), files.keyFile);

    const Key wrongKey = NewKey();
    // This one chains to the trusted CA but names only another host, so only the hostname check
    // can reject it.
    const Cert wrong = MakeCert(wrongKey.get(), "wrong.host.invalid", ca.get(), caKey.get(),
                                "DNS:wrong.host.invalid");
    WriteCert(wrong.get(), files.wrongHostCertFile);
    WriteKey(wrongKey.get(), files.wrongHostKeyFile);
    return files;
}

}  // namespace fakesite
