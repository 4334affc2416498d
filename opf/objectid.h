#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace opf {

/// An object's ID as objects keep it, in one word: IDs are nearly always
/// numbers handed out by a generator or the website, and text costs four
/// words per object. A canonical non-negative decimal ("0", "42", no sign, no
/// leading zero, at most 2^63 - 1) is held as its number; any other text
/// ("007", "-5", "abc") is held on the heap as it stands, so every text reads
/// back exactly as it was given. The empty text needs nothing.
class ObjectID {
public:
    ObjectID() = default;
    explicit ObjectID(std::string_view text) { Assign(text); }
    ObjectID(const ObjectID& other);
    ObjectID(ObjectID&& other) noexcept : word_(other.word_) { other.word_ = 0; }
    ObjectID& operator=(const ObjectID& other);
    ObjectID& operator=(ObjectID&& other) noexcept;
    ~ObjectID() { Free(); }

    void Assign(std::string_view text);
    /// The text as it was given.
    std::string Text() const;
    bool Empty() const { return word_ == 0; }
    /// Whether the ID is a canonical decimal held as a number; `number` then
    /// holds it.
    bool IsNumber(std::int64_t& number) const {
        if ((word_ & 1) == 0) return false;
        number = static_cast<std::int64_t>(word_ >> 1);
        return true;
    }
    /// The ID as a decimal 64-bit integer, as std::from_chars reads the whole
    /// text ("007" is 7, "-5" is -5); -1 when it is empty or not one.
    std::int64_t AsInt64() const;
    bool operator==(std::string_view text) const;

private:
    void Free();
    const std::string* Held() const { return reinterpret_cast<const std::string*>(word_); }

    // 0: the empty text; lowest bit set: the number shifted up by one;
    // otherwise: the std::string holding the text (aligned, so that bit is 0).
    std::uintptr_t word_ = 0;
};

}  // namespace opf
