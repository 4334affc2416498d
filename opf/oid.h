#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace opf {

/// Hands out object IDs for new objects.
class OIDGenerator {
public:
    virtual ~OIDGenerator() = default;
    /// The next ID; every call draws a new one.
    virtual std::int64_t NextOID() = 0;
    /// The next ID (drawn as NextOID does) as decimal text, the form an
    /// object keeps as its OID.
    std::string NextOIDAsString() { return std::to_string(NextOID()); }
};

/// A 64-bit counter: 1, 2, 3, ... Thread-safe.
class TtiOIDGeneratorInt64 final : public OIDGenerator {
public:
    std::int64_t NextOID() override { return next_.fetch_add(1); }

private:
    std::atomic<std::int64_t> next_{1};
};

/// Installs the process-wide generator (replacing and destroying the previous
/// one). Meant for start-up code, before any object asks for an ID.
void SetDefaultOIDGenerator(std::unique_ptr<OIDGenerator> generator);
/// The process-wide generator. Raises opf::Exception when none was set.
OIDGenerator& DefaultOIDGenerator();

}  // namespace opf
