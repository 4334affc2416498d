/*
 * Packs an object ID into one word. Assign uses Canonical to choose between two forms: a number
 * shifted up by one with the low bit set, or a text string on the heap. Text, AsInt64 and
 * operator== read either form back. Copying duplicates a held string, moving hands the word over
 * and leaves the source empty, and Free releases only a held string.
 */
#include "opf/objectid.h"

#include <charconv>
#include <limits>

namespace opf {

namespace {

// This bit marks a word that holds a number. A held std::string pointer has this bit at 0, so the
// two forms never collide.
constexpr std::uintptr_t kNumberBit = 1;

// Whether `text` is a decimal that reads back as the same text: digits only,
// no leading zero unless it is "0", within the int64 range.
bool Canonical(std::string_view text, std::uint64_t& number) {
    // The empty text is not a number; Assign handles it separately as the all-zero word.
    if (text.empty() || text.size() > 19) return false;
    if (text[0] == '0' && text.size() > 1) return false;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    // 19 digits never overflow 64 unsigned bits; the sign bit must stay free.
    if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return false;
    number = value;
    return true;
}

}  // namespace

ObjectID::ObjectID(const ObjectID& other) : word_(other.word_) {
    // Only a held string needs its own copy; a number or the empty word is copied as it stands.
    if (word_ != 0 && (word_ & kNumberBit) == 0)
        word_ = reinterpret_cast<std::uintptr_t>(new std::string(*other.Held()));
}

ObjectID& ObjectID::operator=(const ObjectID& other) {
    // The copy is made before the move-assign frees this ID's string, so assigning from a copy of
    // itself also works.
    if (this != &other) *this = ObjectID(other);
    return *this;
}

ObjectID& ObjectID::operator=(ObjectID&& other) noexcept {
    if (this != &other) {
        Free();
        word_ = other.word_;
        other.word_ = 0;
    }
    return *this;
}

void ObjectID::Free() {
    if (word_ != 0 && (word_ & kNumberBit) == 0) delete Held();
    word_ = 0;
}

void ObjectID::Assign(std::string_view text) {
    std::uint64_t number = 0;
    if (Canonical(text, number)) {
        Free();
        word_ = static_cast<std::uintptr_t>(number << 1) | kNumberBit;
    } else if (text.empty()) {
        Free();
    } else if (word_ != 0 && (word_ & kNumberBit) == 0) {
        // Reuses the string already held instead of allocating, e.g. when "abc" is replaced by
        // "x-1".
        const_cast<std::string*>(Held())->assign(text);
    } else {
        // The word held a number or nothing, and neither owns memory, so it is simply overwritten.
        word_ = reinterpret_cast<std::uintptr_t>(new std::string(text));
    }
}

std::string ObjectID::Text() const {
    if (word_ == 0) return {};
    if ((word_ & kNumberBit) == 0) return *Held();
    char digits[24];
    // Example: "42" is held as 85 (42 shifted up by one, low bit set); shifting down gives 42
    // back, and 24 chars fit any 19-digit value.
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, word_ >> 1);
    return std::string(digits, end);
}

std::int64_t ObjectID::AsInt64() const {
    std::int64_t number = 0;
    if (IsNumber(number)) return number;
    if (word_ == 0) return -1;
    // Reaching here means the text is not canonical: "007" reads as 7 and "-5" as -5, while "abc"
    // or "12x" gives -1.
    const std::string& text = *Held();
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (ec != std::errc() || p != text.data() + text.size()) return -1;
    return number;
}

bool ObjectID::operator==(std::string_view text) const {
    if (word_ == 0) return text.empty();
    if ((word_ & kNumberBit) == 0) return *Held() == text;
    std::uint64_t number = 0;
    // Any non-canonical text would have been held as a string, so a held number can only equal
    // canonical text; "042" never matches 42.
    return Canonical(text, number) && number == (word_ >> 1);
}

}  // namespace opf
