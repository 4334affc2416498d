/*
 * Implements Fixed's conversions, text formatting and checked arithmetic on raw counts of
 * ten-thousandths. Arithmetic is done in a 128-bit integer, where no product of two raws can
 * overflow, is rounded half to even when a division is involved, and is then narrowed by Checked,
 * which throws on leaving the 64-bit range. Parsing also accumulates in 128 bits and rounds at the
 * fifth decimal, while ToString rounds half away from zero.
 */
#include "opf/fixed.h"

#include <cmath>
#include <limits>
#include <ostream>

#include "opf/exceptions.h"
#include "opf/text.h"

namespace opf {

namespace {

// __extension__ keeps -Wpedantic quiet about the compiler-specific 128-bit type.
__extension__ typedef __int128 Wide;

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

[[noreturn]] void ThrowOverflow() { throw Exception("Numeric overflow"); }

Fixed Checked(Wide raw) {
    if (raw > kMax || raw < kMin) ThrowOverflow();
    return Fixed::FromRaw(static_cast<std::int64_t>(raw));
}

Wide Abs(Wide value) { return value < 0 ? -value : value; }

// As below, for operands that fit in 64 bits (kMin left out, whose negation
// does not): one machine division instead of a call for a 128-bit one.
std::int64_t DivideHalfEven64(std::int64_t numerator, std::int64_t denominator) {
    // Rounding from the truncated quotient: 7/2 gives 3 remainder 1, twice the remainder equals
    // the divisor and 3 is odd, so the result is 4; -7/2 becomes -4; 5/2 stays 2. Twice a
    // remainder below the divisor always fits in uint64.
    std::int64_t quotient = numerator / denominator;
    const std::int64_t remainder = numerator % denominator;
    const std::uint64_t twiceRemainder =
        2 * static_cast<std::uint64_t>(remainder < 0 ? -remainder : remainder);
    const auto divisor = static_cast<std::uint64_t>(denominator < 0 ? -denominator : denominator);
    const bool negative = (numerator < 0) != (denominator < 0);
    if (twiceRemainder > divisor || (twiceRemainder == divisor && quotient % 2 != 0))
        quotient += negative ? -1 : 1;
    return quotient;
}

// numerator / denominator rounded to the nearest integer, exact halves to
// even. The operands stay far below the 128-bit limits (at most 2^126).
Wide DivideHalfEven(Wide numerator, Wide denominator) {
    if (numerator > kMin && numerator <= kMax && denominator > kMin && denominator <= kMax)
        return DivideHalfEven64(static_cast<std::int64_t>(numerator),
                                static_cast<std::int64_t>(denominator));
    Wide quotient = numerator / denominator;
    const Wide twiceRemainder = 2 * Abs(numerator % denominator);
    const Wide divisor = Abs(denominator);
    const bool negative = (numerator < 0) != (denominator < 0);
    if (twiceRemainder > divisor || (twiceRemainder == divisor && quotient % 2 != 0))
        quotient += negative ? -1 : 1;
    return quotient;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// The product is formed in 128 bits, so Checked sees the true value rather than a wrapped one.
Fixed::Fixed(std::int64_t whole) : raw_(Checked(Wide(whole) * kScale).Raw()) {}

Fixed Fixed::FromDouble(double value) {
    if (std::isnan(value)) throw EConvertError("Not a number");
    const double scaled = value * static_cast<double>(kScale);
    // 2^63: the raw range is [-2^63, 2^63); checked again after rounding.
    constexpr double kLimit = 9223372036854775808.0;
    // Infinities and far out-of-range values are rejected before floor and the cast; the bound is
    // loose, and the exact range check follows rounding.
    if (!(std::fabs(scaled) < 2 * kLimit)) ThrowOverflow();
    double whole = std::floor(scaled);
    const double fraction = scaled - whole;
    // Half to even by hand: a scaled 2.5 stays 2, 3.5 becomes 4, and -2.5 becomes -2 because floor
    // gives the odd -3.
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
    if (whole >= kLimit || whole < -kLimit) ThrowOverflow();
    return FromRaw(static_cast<std::int64_t>(whole));
}

std::optional<Fixed> Fixed::TryParse(std::string_view text, char decimalSeparator) {
    text = TrimBlanks(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // The magnitude is capped just above 2^63 so that any length of input
    // (leading zeros included) cannot overflow the accumulator.
    constexpr Wide kCap = Wide(kMax) + 2;
    Wide magnitude = 0;
    int digits = 0;
    std::size_t i = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i, ++digits) {
        magnitude = magnitude * 10 + (text[i] - '0');
        if (magnitude > kCap) return std::nullopt;
    }
    // The whole part is turned into ten-thousandths before the decimals are added.
    magnitude *= kScale;
    int decimals = 0;
    bool beyondHalf = false;  // a non-zero digit after the fifth decimal
    int fifth = 0;
    if (i < text.size() && text[i] == decimalSeparator) {
        for (++i; i < text.size() && IsDigit(text[i]); ++i, ++digits, ++decimals) {
            const int digit = text[i] - '0';
            if (decimals < 4) {
                static constexpr int kWeights[] = {1000, 100, 10, 1};
                magnitude += Wide(digit) * kWeights[decimals];
            } else if (decimals == 4) {
                fifth = digit;
            } else if (digit != 0) {
                beyondHalf = true;
            }
        }
    }
    // Rejects trailing characters and input without any digit, such as an empty text or "-."; both
    // "5." and ".5" are accepted.
    if (i != text.size() || digits == 0) return std::nullopt;
    // The fifth decimal decides, and beyond it only whether any digit is non-zero: "0.12345" keeps
    // 1234 (an exact half, already even), "0.12355" rounds 1235 to 1236 and "0.123451" rounds 1234
    // to 1235.
    if (fifth > 5 || (fifth == 5 && (beyondHalf || magnitude % 2 != 0))) ++magnitude;
    const Wide raw = negative ? -magnitude : magnitude;
    // Tested after the sign is applied, so the most negative raw value is accepted.
    if (raw > kMax || raw < kMin) return std::nullopt;
    return FromRaw(static_cast<std::int64_t>(raw));
}

Fixed Fixed::Parse(std::string_view text, char decimalSeparator) {
    if (auto result = TryParse(text, decimalSeparator)) return *result;
    throw EConvertError("\"" + std::string(text) + "\" is not a valid number");
}

std::string Fixed::ToString(int maxDecimals) const { return ToString(maxDecimals, '.'); }

std::string Fixed::ToString(int maxDecimals, char decimalSeparator) const {
    if (maxDecimals < 0) maxDecimals = 0;
    if (maxDecimals > 4) maxDecimals = 4;
    Wide step = 1;
    for (int i = maxDecimals; i < 4; ++i) step *= 10;
    // Round the magnitude half away from zero to a multiple of `step`.
    Wide magnitude = Abs(Wide(raw_));
    // With two decimals step is 100, so 2.345 (raw 23,450) becomes 23,500 and prints as 2.35.
    magnitude = (magnitude + step / 2) / step * step;

    std::string wholeText;
    Wide whole = magnitude / kScale;
    // The do-while writes at least one digit, so a zero whole part prints as "0".
    do {
        wholeText.insert(wholeText.begin(), static_cast<char>('0' + static_cast<int>(whole % 10)));
        whole /= 10;
    } while (whole != 0);

    std::string fraction;
    Wide rest = magnitude % kScale;
    // Stops once the rest is zero, so no trailing zeros are written.
    for (Wide unit = kScale / 10; unit > 0 && rest != 0; unit /= 10) {
        fraction.push_back(static_cast<char>('0' + static_cast<int>(rest / unit)));
        rest %= unit;
    }
    // The sign follows the rounded magnitude, so raw -1 printed with no decimals gives "0".
    std::string result = raw_ < 0 && magnitude != 0 ? "-" : "";
    result += wholeText;
    if (!fraction.empty()) {
        result.push_back(decimalSeparator);
        result += fraction;
    }
    return result;
}

// Negating the most negative raw value leaves the 64-bit range, which Checked rejects.
Fixed Fixed::operator-() const { return Checked(-Wide(raw_)); }

Fixed operator+(Fixed a, Fixed b) { return Checked(Wide(a.raw_) + b.raw_); }

Fixed operator-(Fixed a, Fixed b) { return Checked(Wide(a.raw_) - b.raw_); }

Fixed operator*(Fixed a, Fixed b) {
    // The raw product is in ten-thousandths squared; dividing by kScale returns it to raw units,
    // so 1.5 × 0.0001 = 0.00015 rounds to the even 0.0002.
    return Checked(DivideHalfEven(Wide(a.raw_) * b.raw_, Fixed::kScale));
}

Fixed operator/(Fixed a, Fixed b) {
    if (b.raw_ == 0) throw EZeroDivide();
    // The dividend is scaled first so the quotient comes out in raw units: 1 / 3 is 100,000,000 /
    // 30,000, rounded to 3333, that is 0.3333.
    return Checked(DivideHalfEven(Wide(a.raw_) * Fixed::kScale, b.raw_));
}

std::ostream& operator<<(std::ostream& out, Fixed value) { return out << value.ToString(); }

}  // namespace opf
