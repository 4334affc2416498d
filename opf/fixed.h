#pragma once

#include <compare>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace opf {

/// A signed decimal with exactly four decimals, held as a 64-bit count of
/// ten-thousandths. Marks, maxima and weights use it so that sums and
/// comparisons are exact (0.1 + 0.2 == 0.3).
///
/// Every operation that cannot represent its result throws instead of
/// wrapping: opf::Exception "Numeric overflow" when the result leaves the
/// 64-bit range, opf::EZeroDivide for a division by zero.
class Fixed {
public:
    /// Raw units per whole number.
    static constexpr std::int64_t kScale = 10'000;

    /// Zero.
    constexpr Fixed() = default;
    /// The whole number; throws opf::Exception "Numeric overflow" when it
    /// does not fit (beyond about 9.2e14).
    explicit Fixed(std::int64_t whole);

    /// The value whose raw count of ten-thousandths is `raw`.
    static constexpr Fixed FromRaw(std::int64_t raw) {
        Fixed result;
        result.raw_ = raw;
        return result;
    }
    /// The nearest representable value, exact halves (of the already rounded
    /// binary product value * 10000) to even. Throws EConvertError for NaN and
    /// opf::Exception "Numeric overflow" for infinities and values out of range.
    static Fixed FromDouble(double value);

    /// Reads an exact decimal: optional blanks, an optional sign, digits, an
    /// optional separator followed by digits, optional blanks (at least one
    /// digit in all). More than four decimals round to four, exact halves to
    /// even. No exponent and no thousands separators. Answers nullopt for
    /// anything else and for a value out of range.
    static std::optional<Fixed> TryParse(std::string_view text, char decimalSeparator = '.');
    /// As TryParse; throws EConvertError ("\"text\" is not a valid number")
    /// instead of answering nullopt.
    static Fixed Parse(std::string_view text, char decimalSeparator = '.');

    constexpr std::int64_t Raw() const { return raw_; }
    /// The nearest double (not exact for most decimals: for display or
    /// interchange only, never for further arithmetic).
    double ToDouble() const { return static_cast<double>(raw_) / static_cast<double>(kScale); }
    constexpr bool IsZero() const { return raw_ == 0; }

    /// Plain decimal text with "." as separator and at most `maxDecimals`
    /// decimals (clamped to 0..4), without trailing zeros or a trailing
    /// separator: 12.5, 3, -0.25. Rounding to fewer decimals goes half away
    /// from zero, as printed figures are read (2.345 with two decimals is
    /// 2.35); a value that rounds to zero is written "0", never "-0".
    std::string ToString(int maxDecimals = 4) const;
    /// The same with another decimal separator.
    std::string ToString(int maxDecimals, char decimalSeparator) const;

    /// Throws opf::Exception "Numeric overflow" for the most negative value.
    Fixed operator-() const;
    /// Exact; throw opf::Exception "Numeric overflow" when out of range.
    friend Fixed operator+(Fixed a, Fixed b);
    friend Fixed operator-(Fixed a, Fixed b);
    /// The exact product or quotient rounded to four decimals, exact halves
    /// to even. Throw opf::Exception "Numeric overflow" when the rounded result
    /// is out of range; division by zero throws opf::EZeroDivide.
    friend Fixed operator*(Fixed a, Fixed b);
    friend Fixed operator/(Fixed a, Fixed b);

    Fixed& operator+=(Fixed other) { return *this = *this + other; }
    Fixed& operator-=(Fixed other) { return *this = *this - other; }
    Fixed& operator*=(Fixed other) { return *this = *this * other; }
    Fixed& operator/=(Fixed other) { return *this = *this / other; }

    friend constexpr auto operator<=>(Fixed a, Fixed b) = default;
    friend constexpr bool operator==(Fixed a, Fixed b) = default;

private:
    std::int64_t raw_ = 0;
};

/// Writes ToString(); lets test frameworks print values.
std::ostream& operator<<(std::ostream& out, Fixed value);

}  // namespace opf
