/*
 * Converts persistence modes and login types to and from the words used in the settings file, and
 * scrambles the stored website password. Parsing lower-cases the text first and compares it with
 * lower-case names, so any letter case matches. The Try functions report failure and leave their
 * output alone, and the throwing functions wrap them.
 */
#include "model/settings/configtypes.h"
#include "opf/text.h"

namespace model {

namespace {

// Value of one hexadecimal digit in either case, or -1 for any other character; UnscramblePassword
// turns a pair containing -1 into 32.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

std::string PersistenceModeToStr(TPersistenceMode mode) {
    return mode == pmLocal ? "pmLocal" : "pmRemote";
}

bool TryStrToPersistenceMode(std::string_view text, TPersistenceMode& mode) {
    const std::string lower = opf::AsciiLowerCase(std::string(text));
    if (lower == "pmlocal") {
        mode = pmLocal;
    } else if (lower == "pmremote") {
        mode = pmRemote;
    } else {
        return false;
    }
    return true;
}

// The initial value only gives the variable a value; it is never returned, since a failed parse
// throws.
TPersistenceMode StrToPersistenceMode(std::string_view text) {
    TPersistenceMode mode = pmRemote;
    if (!TryStrToPersistenceMode(text, mode)) {
        throw opf::EConvertError("Not a valid persistence mode: \"" + std::string(text) + "\"");
    }
    return mode;
}

bool TryStrToLoginType(std::string_view text, TLoginType& type) {
    const std::string lower = opf::AsciiLowerCase(std::string(text));
    if (lower == kLoginTypeNames[static_cast<std::size_t>(ltUser)]) {
        type = ltUser;
    } else if (lower == kLoginTypeNames[static_cast<std::size_t>(ltOffice365)]) {
        type = ltOffice365;
    } else {
        return false;
    }
    return true;
}

TLoginType StrToLoginType(std::string_view text) {
    TLoginType type = ltNone;
    if (!TryStrToLoginType(text, type)) {
        throw opf::EConvertError("Not a valid login type: \"" + std::string(text) + "\"");
    }
    return type;
}

TLoginTypes StrToLoginTypes(std::string_view text) {
    TLoginTypes types;
    std::size_t start = 0;
    // Using <= lets the last word, and empty text, be handled once. For example, "[user,
    // office365]" splits into "", "user", "", "office365" and "", and yields ltUser and
    // ltOffice365.
    while (start <= text.size()) {
        std::size_t end = text.find_first_of(" ,[]", start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        TLoginType type = ltNone;
        if (TryStrToLoginType(text.substr(start, end - start), type)) {
            types.Include(type);
        }
        start = end + 1;
    }
    return types;
}

std::string ScramblePassword(std::string_view plain, std::string_view key) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string stored;
    if (key.empty()) {
        return stored;
    }
    for (std::size_t i = 0; i < plain.size(); ++i) {
        // Each byte becomes two hex digits, high half first, so a result byte of 0x4f is written
        // "4f" and the output is twice the input's length.
        const auto byte = static_cast<unsigned char>(plain[i] ^ key[i % key.size()]);
        stored += kHex[byte >> 4];
        stored += kHex[byte & 0x0F];
    }
    return stored;
}

std::string UnscramblePassword(std::string_view stored, std::string_view key) {
    std::string plain;
    if (key.empty()) {
        return plain;
    }
    // The pair at i holds the byte at position i/2, which is the same index ScramblePassword used
    // to pick the key byte.
    for (std::size_t i = 0; i + 1 < stored.size(); i += 2) {
        const int high = HexDigit(stored[i]);
        const int low = HexDigit(stored[i + 1]);
        const int value = (high < 0 || low < 0) ? 32 : high * 16 + low;
        const std::size_t position = i / 2;
        plain += static_cast<char>(value ^ static_cast<unsigned char>(key[position % key.size()]));
    }
    return plain;
}

}  // namespace model
