/*
 * Keeps the process-wide OID generator in a function-local static. The getter throws until
 * SetDefaultOIDGenerator installs a generator.
 */
#include "opf/oid.h"

#include "opf/exceptions.h"

namespace opf {

namespace {

std::unique_ptr<OIDGenerator>& TheDefaultGenerator() {
    static std::unique_ptr<OIDGenerator> generator;
    return generator;
}

}  // namespace

void SetDefaultOIDGenerator(std::unique_ptr<OIDGenerator> generator) {
    TheDefaultGenerator() = std::move(generator);
}

OIDGenerator& DefaultOIDGenerator() {
    const auto& generator = TheDefaultGenerator();
    if (!generator) throw Exception("No default OID generator is set");
    return *generator;
}

}  // namespace opf
