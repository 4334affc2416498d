#include "model/util/descrypt.h"

#include <crypt.h>

#include <memory>

#include "opf/exceptions.h"

namespace model {

namespace {

constexpr std::size_t MaxKeyLength = 255;
constexpr std::size_t SaltLength = 2;
constexpr std::size_t HashLength = 13;

}  // namespace

std::string Crypt(std::string_view key, std::string_view salt) {
    const std::string phrase(key.substr(0, MaxKeyLength));
    const std::string setting(salt.substr(0, SaltLength));
    // The work area is large (tens of kilobytes) and must start zeroed.
    const auto data = std::make_unique<crypt_data>();
    const char* hash = crypt_rn(phrase.c_str(), setting.c_str(), data.get(), sizeof(crypt_data));
    // On failure libcrypt answers null or a token starting with '*' (a salt
    // outside the crypt alphabet, or a library built without this algorithm).
    if (hash == nullptr || hash[0] == '*' || std::string_view(hash).size() != HashLength)
        throw opf::Exception("Cannot compute the traditional crypt hash with the salt \"" +
                             setting + "\"");
    return std::string(hash);
}

}  // namespace model
