#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "opf/exceptions.h"

namespace model {

/// Where grade-book data lives: in a local database or on the school's website.
/// Stored in the settings file by its value name.
enum class TPersistenceMode { pmLocal, pmRemote };
using enum TPersistenceMode;

/// How the user logs in to the website.
enum class TLoginType { ltNone, ltUser, ltOffice365 };
using enum TLoginType;

/// A set of login types.
class TLoginTypes {
public:
    constexpr TLoginTypes() = default;
    constexpr TLoginTypes(std::initializer_list<TLoginType> types) {
        for (TLoginType type : types) {
            Include(type);
        }
    }

    constexpr bool Contains(TLoginType type) const { return (bits_ & Bit(type)) != 0; }
    constexpr void Include(TLoginType type) {
        bits_ = static_cast<std::uint8_t>(bits_ | Bit(type));
    }
    constexpr void Exclude(TLoginType type) {
        bits_ = static_cast<std::uint8_t>(bits_ & ~Bit(type));
    }
    constexpr bool IsEmpty() const { return bits_ == 0; }

    friend constexpr bool operator==(TLoginTypes a, TLoginTypes b) = default;

private:
    static constexpr std::uint8_t Bit(TLoginType type) {
        return static_cast<std::uint8_t>(1u << static_cast<unsigned>(type));
    }
    std::uint8_t bits_ = 0;
};

/// Indexed by TLoginType: the words used in the settings file and on the
/// command line, the captions of the login dialog, and the provider names the
/// website login expects.
inline constexpr std::array<std::string_view, 3> kLoginTypeNames{"", "user", "office365"};
inline constexpr std::array<std::string_view, 3> kLoginTypeCaptions{"", "ULVO gebruikersnaam",
                                                                    "Office365 gebruikersnaam"};
inline constexpr std::array<std::string_view, 3> kLoginProviderNames{"", "", "office365"};

constexpr std::string_view LoginTypeName(TLoginType type) {
    return kLoginTypeNames[static_cast<std::size_t>(type)];
}

/// The configuration folder cannot be created.
class EConfiguration : public opf::Exception {
public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "EConfiguration"; }
};

/// "pmLocal" or "pmRemote".
std::string PersistenceModeToStr(TPersistenceMode mode);
/// The value name in any letter case; false (mode untouched) for anything else.
bool TryStrToPersistenceMode(std::string_view text, TPersistenceMode& mode);
/// As TryStrToPersistenceMode; throws opf::EConvertError for an unknown name.
TPersistenceMode StrToPersistenceMode(std::string_view text);

/// "user" or "office365" in any letter case; false (type untouched) otherwise.
bool TryStrToLoginType(std::string_view text, TLoginType& type);
/// As TryStrToLoginType; throws opf::EConvertError "Not a valid login type: "..."".
TLoginType StrToLoginType(std::string_view text);
/// The text split into words at blanks, commas and square brackets; every word
/// that names a login type is included, other words are ignored.
TLoginTypes StrToLoginTypes(std::string_view text);

/// The stored form of a password: each byte combined by exclusive or with the
/// key byte at the same position (the key repeated) and written as two
/// lower-case hexadecimal digits. Without a key nothing can be scrambled and
/// the result is empty.
std::string ScramblePassword(std::string_view plain, std::string_view key);
/// The inverse of ScramblePassword. A pair of characters that is not
/// hexadecimal counts as 32; a trailing odd character is ignored. Without a
/// key the result is empty.
std::string UnscramblePassword(std::string_view stored, std::string_view key);

}  // namespace model
