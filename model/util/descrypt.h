#pragma once

#include <string>
#include <string_view>

namespace model {

/// The traditional DES-based crypt(3) password hash: the first eight
/// characters of key (low seven bits of each) and the first two characters of
/// salt give a 13-character text that starts with those two salt characters.
///
/// Key characters after the 255th are ignored. The salt must start with two
/// characters of "./0-9A-Za-z"; any other salt, or one shorter than two
/// characters, throws opf::Exception, as does a crypt library that refuses the
/// traditional algorithm.
std::string Crypt(std::string_view key, std::string_view salt);

}  // namespace model
