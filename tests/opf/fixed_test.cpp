/*
 * Tests a fixed-point decimal type that stores each value as a 64-bit integer count of
 * ten-thousandths, so Fixed(7) holds raw 70000. Parsing, display, construction from integers and
 * doubles, and the arithmetic operators are each checked against tables of expected raw values or
 * text. Products and quotients are also compared with a 128-bit reference rounding over thousands
 * of random raw pairs. An overflow must raise an opf exception whose message is "Numeric
 * overflow", kept apart from EZeroDivide, and text that is not a number must raise EConvertError.
 */
#include "opf/fixed.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "opf/exceptions.h"

namespace {

using opf::Fixed;

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// Shorthand for Parse with its default separator, so that expected values can be written as
// decimal text.
Fixed F(std::string_view text) { return Fixed::Parse(text); }

// Passes only when the operation throws an opf::Exception with exactly this message; a normal
// return, or an EZeroDivide, is recorded as a failure.
void ExpectOverflow(auto&& operation) {
    try {
        operation();
        ADD_FAILURE() << "no exception";
    } catch (const opf::EZeroDivide&) {
        ADD_FAILURE() << "EZeroDivide instead of an overflow";
    } catch (const opf::Exception& e) {
        EXPECT_STREQ(e.what(), "Numeric overflow");
    }
}

// One parse input: the text, the separator passed to TryParse, and the expected raw value, or
// nullopt when the text must be rejected.
struct ParseCase {
    const char* text;
    char separator;
    std::optional<std::int64_t> raw;
};

// Worked ties: "0.00015" is 1.5 raw units and goes to the even 2, "0.00025" is 2.5 and also goes
// to 2, and any digit past the half, as in "0.000250000001", rounds up to 3. At the top, kMax is
// raw 9223372036854775807, so "...5807" plus a 4 stays in range while a 5 rounds past it.
const ParseCase kParseCases[] = {
    {"1", '.', 10000},
    {" -2.5\t", '.', -25000},
    {"+12.3456", '.', 123456},
    {".5", '.', 5000},
    {"5.", '.', 50000},
    {"1,5", ',', 15000},
    {"1.5", ',', std::nullopt},
    {"0000000000000000000000000000001.5", '.', 15000},
    // Beyond four decimals: nearest, exact halves to even.
    {"0.00005", '.', 0},
    {"0.00015", '.', 2},
    {"0.00025", '.', 2},
    {"0.000250000001", '.', 3},
    {"0.00004999999", '.', 0},
    {"-0.00015", '.', -2},
    {"-0.00025", '.', -2},
    {"1.99995", '.', 20000},
    // The limits of the range.
    {"922337203685477.5807", '.', kMax},
    {"-922337203685477.5808", '.', kMin},
    {"922337203685477.58074", '.', kMax},
    {"922337203685477.5808", '.', std::nullopt},
    {"922337203685477.58075", '.', std::nullopt},
    {"-922337203685477.5809", '.', std::nullopt},
    {"99999999999999999999999999999999999", '.', std::nullopt},
    // Not numbers.
    {"", '.', std::nullopt},
    {"  ", '.', std::nullopt},
    {"-", '.', std::nullopt},
    {".", '.', std::nullopt},
    {"--1", '.', std::nullopt},
    {"+-1", '.', std::nullopt},
    {"- 1", '.', std::nullopt},
    {"1 000", '.', std::nullopt},
    {"1.2.3", '.', std::nullopt},
    {"1e3", '.', std::nullopt},
    {"0x10", '.', std::nullopt},
    {"12a", '.', std::nullopt},
};

// TryParse and Parse must agree on every row: an accepted text gives the expected raw and the same
// value from Parse, and a rejected one makes Parse throw EConvertError.
TEST(FixedTest, ParsingIsExactAndRoundsHalfToEven) {
    for (const auto& c : kParseCases) {
        SCOPED_TRACE(c.text);
        const auto parsed = Fixed::TryParse(c.text, c.separator);
        ASSERT_EQ(parsed.has_value(), c.raw.has_value());
        if (parsed) {
            EXPECT_EQ(parsed->Raw(), *c.raw);
            EXPECT_EQ(Fixed::Parse(c.text, c.separator), *parsed);
        } else {
            EXPECT_THROW(Fixed::Parse(c.text, c.separator), opf::EConvertError);
        }
    }
    try {
        // Pins the error text, which quotes the rejected input.
        Fixed::Parse("abc");
        FAIL();
    } catch (const opf::EConvertError& e) {
        EXPECT_STREQ(e.what(), "\"abc\" is not a valid number");
    }
}

// Display rounds halves away from zero, unlike parsing and arithmetic: 2.345 at two decimals gives
// 2.35 and 2.5 at none gives 3. Trailing zeros and a lone minus sign are dropped, so -0.004 gives
// "0", and 99.96 at one decimal carries to "100". A count above four shows every stored digit, and
// a negative count acts like zero, so 7.75 gives 8.
TEST(FixedTest, ToStringDropsTrailingZerosAndRoundsForDisplay) {
    struct Case {
        const char* value;
        int decimals;
        const char* text;
    };
    constexpr Case kCases[] = {
        {"12.5", 4, "12.5"},
        {"3", 4, "3"},
        {"-0.25", 4, "-0.25"},
        {"0.0001", 4, "0.0001"},
        {"0", 4, "0"},
        {"2.345", 2, "2.35"},
        {"-2.345", 2, "-2.35"},
        {"2.3449", 2, "2.34"},
        {"0.995", 2, "1"},
        {"-0.004", 2, "0"},
        {"2.5", 0, "3"},
        {"7.25", 9, "7.25"},
        {"7.75", -3, "8"},
        {"10.1", 1, "10.1"},
        {"99.96", 1, "100"},
        {"922337203685477.5807", 4, "922337203685477.5807"},
        {"-922337203685477.5808", 4, "-922337203685477.5808"},
        {"-922337203685477.5808", 0, "-922337203685478"},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(F(c.value).ToString(c.decimals), c.text) << c.value << " / " << c.decimals;
    }
    // The separator argument replaces the point; a whole number is written without one.
    EXPECT_EQ(F("1.5").ToString(4, ','), "1,5");
    EXPECT_EQ(F("-1").ToString(2, ','), "-1");
    std::ostringstream out;
    // The stream operator writes every stored decimal that is not a trailing zero.
    out << F("-7.125");
    EXPECT_EQ(out.str(), "-7.125");
}

// Default text must keep all four decimals, because any raw value has to come back unchanged
// through Parse, with either separator.
TEST(FixedTest, TextRoundTripsForAnyValue) {
    std::mt19937_64 random(20240901);
    for (int i = 0; i < 20000; ++i) {
        // Shifting by 0 to 59 bits spreads magnitudes from the full 64-bit range down to a few
        // units; the sign is kept.
        const auto raw = static_cast<std::int64_t>(random()) >> (i % 60);
        const Fixed value = Fixed::FromRaw(raw);
        ASSERT_EQ(Fixed::Parse(value.ToString()), value) << raw;
        ASSERT_EQ(Fixed::Parse(value.ToString(4, ','), ','), value) << raw;
    }
}

TEST(FixedTest, ConstructionFromWholeNumbersAndDoubles) {
    // The integer constructor multiplies by 10000 and checks the range: 922337203685477 times
    // 10000 fits, while 922337203685478 times 10000 exceeds kMax.
    EXPECT_EQ(Fixed(7).Raw(), 70000);
    EXPECT_EQ(Fixed(-3).Raw(), -30000);
    EXPECT_EQ(Fixed(922337203685477).Raw(), 9223372036854770000);
    ExpectOverflow([] { return Fixed(std::int64_t{922337203685478}); });

    struct Case {
        double value;
        std::int64_t raw;
    };
    // Each scaled value below is exact in binary, so the tie rule shows.
    constexpr Case kCases[] = {{0.1, 1000},      {2.675, 26750},
                               {0.00005, 0},     {0.00025, 2},
                               {-0.00025, -2},   {0.12345, 1234},
                               {1.00005, 10001}, {-1.5, -15000},
                               {0.0, 0},         {562949953421312.0, 5629499534213120000}};
    // FromDouble scales by 10000 and rounds ties to even: 0.00005 becomes 0.5 and gives 0, and
    // 0.12345 becomes 1234.5 and gives 1234.
    for (const auto& c : kCases) EXPECT_EQ(Fixed::FromDouble(c.value).Raw(), c.raw) << c.value;
    EXPECT_DOUBLE_EQ(F("-12.3456").ToDouble(), -12.3456);

    // Magnitudes of 1e15 and infinity lie beyond roughly 9.22e14, so they overflow; NaN is a
    // conversion error instead.
    ExpectOverflow([] { Fixed::FromDouble(1e15); });
    ExpectOverflow([] { Fixed::FromDouble(-1e15); });
    ExpectOverflow([] { Fixed::FromDouble(std::numeric_limits<double>::infinity()); });
    EXPECT_THROW(Fixed::FromDouble(std::numeric_limits<double>::quiet_NaN()), opf::EConvertError);
}

TEST(FixedTest, AdditionAndSubtractionAreExactAndCheckOverflow) {
    // Sums work on raw integers, so decimal results are exact: 0.1 + 0.2 equals 0.3 and ten
    // additions of 0.1 equal 1.
    EXPECT_EQ(F("0.1") + F("0.2"), F("0.3"));
    EXPECT_EQ(F("1") - F("1.0001"), F("-0.0001"));
    Fixed total;
    for (int i = 0; i < 10; ++i) total += F("0.1");
    EXPECT_EQ(total, Fixed(1));
    total -= F("0.5");
    EXPECT_EQ(total, F("0.5"));

    const Fixed max = Fixed::FromRaw(kMax);
    const Fixed min = Fixed::FromRaw(kMin);
    EXPECT_EQ((max - max).Raw(), 0);
    // kMin is one further from zero than kMax, so min + max is raw -1 and negating min overflows,
    // while negating max does not.
    EXPECT_EQ((min + max).Raw(), -1);
    ExpectOverflow([&] { return max + Fixed::FromRaw(1); });
    ExpectOverflow([&] { return min - Fixed::FromRaw(1); });
    ExpectOverflow([&] { return max - min; });
    ExpectOverflow([&] { return -min; });
    EXPECT_EQ((-max).Raw(), -kMax);
}

// One row of operands with their expected product and quotient, all as text.
struct ArithmeticCase {
    const char* a;
    const char* b;
    const char* product;
    const char* quotient;
};

// Exact results with a fifth decimal of exactly 5 show the tie to even.
const ArithmeticCase kArithmetic[] = {
    {"2.5", "2.5", "6.25", "1"},
    {"0.0001", "0.5", "0", "0.0002"},
    {"0.0003", "0.5", "0.0002", "0.0006"},
    {"-0.0003", "0.5", "-0.0002", "-0.0006"},
    {"0.0003", "-0.5", "-0.0002", "-0.0006"},
    {"1.2345", "1.1", "1.358", "1.1223"},
    {"1.2355", "0.1", "0.1236", "12.355"},
    {"1", "3", "3", "0.3333"},
    {"2", "3", "6", "0.6667"},
    {"-1", "3", "-3", "-0.3333"},
    {"0.0001", "2", "0.0002", "0"},
    {"0.0003", "2", "0.0006", "0.0002"},
    {"-0.0005", "-10", "0.005", "0"},
    {"-0.0015", "10", "-0.015", "-0.0002"},
    {"1", "-8", "-8", "-0.125"},
    {"0", "7.5", "0", "0"},
};

// Worked ties: 0.0003 * 0.5 is 1.5 raw units and gives 0.0002, 0.0001 * 0.5 is 0.5 and gives 0,
// and 0.0001 / 2 is 0.5 and gives 0. 2 / 3 has 0.66666... and rounds up to 0.6667.
TEST(FixedTest, ProductsAndQuotientsRoundTheExactResultHalfToEven) {
    for (const auto& c : kArithmetic) {
        SCOPED_TRACE(std::string(c.a) + " and " + c.b);
        EXPECT_EQ(F(c.a) * F(c.b), F(c.product));
        EXPECT_EQ(F(c.a) / F(c.b), F(c.quotient));
    }
}

TEST(FixedTest, WideIntermediatesAndLimitsOfMultiplicationAndDivision) {
    // The raw product 5e18 * 5000 does not fit in 64 bits; the result does.
    EXPECT_EQ(F("500000000000000") * F("0.5"), F("250000000000000"));
    EXPECT_EQ(F("900000000000000") / F("3"), F("300000000000000"));
    EXPECT_EQ(F("900000000000000") / F("900000000000000"), Fixed(1));
    EXPECT_EQ(Fixed::FromRaw(kMax) * Fixed(1), Fixed::FromRaw(kMax));
    EXPECT_EQ(Fixed::FromRaw(kMin) / Fixed(1), Fixed::FromRaw(kMin));

    // 1e15 is past the range, kMin / -1 exceeds kMax by one, and 1e14 / 0.01 gives 1e16; all must
    // overflow.
    ExpectOverflow([] { return F("500000000000000") * Fixed(2); });
    ExpectOverflow([] { return Fixed::FromRaw(kMin) / Fixed(-1); });
    ExpectOverflow([] { return F("100000000000000") / F("0.01"); });

    Fixed value(5);
    // Dividing by zero throws EZeroDivide, even for 0 / 0, and a failed /= leaves its operand at
    // 5; then 5 * 0.5 / 0.25 gives 10.
    EXPECT_THROW(value / Fixed(), opf::EZeroDivide);
    EXPECT_THROW(value /= Fixed(), opf::EZeroDivide);
    EXPECT_EQ(value, Fixed(5));
    EXPECT_THROW(Fixed() / Fixed(), opf::EZeroDivide);
    value *= F("0.5");
    value /= F("0.25");
    EXPECT_EQ(value, Fixed(10));
}

// __int128 is a compiler extension wide enough to hold the exact product of two 64-bit raw values;
// __extension__ keeps pedantic builds from warning on it.
__extension__ typedef __int128 Wide;

// The exact product and quotient rounded half to even, worked out in 128
// bits; a result outside the range gives nullopt.
std::optional<std::int64_t> ReferenceRound(Wide numerator, Wide denominator) {
    // Division truncates toward zero and the remainder takes the numerator's sign. Twice the
    // absolute remainder against the absolute divisor decides the step: above half moves one away
    // from zero, an exact half moves only from an odd quotient. Example: 15 / 10 gives 1 remainder
    // 5, a tie on an odd quotient, so 2; -25 / 10 gives -2 remainder -5, a tie on an even
    // quotient, so it stays -2.
    Wide quotient = numerator / denominator;
    Wide remainder = numerator % denominator;
    if (remainder < 0) remainder = -remainder;
    const Wide divisor = denominator < 0 ? -denominator : denominator;
    if (2 * remainder > divisor || (2 * remainder == divisor && quotient % 2 != 0))
        quotient += (numerator < 0) != (denominator < 0) ? -1 : 1;
    // Out of range means the operation under test must overflow.
    if (quotient > kMax || quotient < kMin) return std::nullopt;
    return static_cast<std::int64_t>(quotient);
}

TEST(FixedTest, ProductsAndQuotientsMatchTheExactRoundingOnEitherSideOf64Bits) {
    // Raw values from tiny to the whole range, so that the intermediate
    // product lands on both sides of the 64-bit limit; halves included.
    std::mt19937_64 random(20261215);
    // A random bit width from 1 to 63, the top bits of a draw shifted down to it, and a random
    // sign.
    const auto draw = [&] {
        const int bits = 1 + static_cast<int>(random() % 63);
        const auto magnitude = static_cast<std::int64_t>(random() >> (64 - bits));
        return random() % 2 ? magnitude : -magnitude;
    };
    // The range limits, and small raws whose pairwise results fall below one raw unit or on exact
    // halves: 15000 times 1 is 1.5 raw units and rounds to 2.
    const std::int64_t edges[] = {kMax,
                                  kMin,
                                  kMin + 1,
                                  kMax / 10000,
                                  kMax / 10000 + 1,
                                  -(kMax / 10000) - 1,
                                  5000,
                                  -5000,
                                  15000,
                                  1,
                                  -1,
                                  2,
                                  3};
    std::vector<std::int64_t> values(std::begin(edges), std::end(edges));
    for (int i = 0; i < 4000; ++i) values.push_back(draw());
    // Each value is paired with the next, so the edge values also meet each other and the first
    // random draws.
    for (std::size_t i = 0; i + 1 < values.size(); ++i) {
        const Fixed a = Fixed::FromRaw(values[i]);
        const Fixed b = Fixed::FromRaw(values[i + 1]);
        SCOPED_TRACE(std::to_string(values[i]) + " and " + std::to_string(values[i + 1]));
        // A product's raw result is rawA * rawB / kScale, and a quotient's is rawA * kScale /
        // rawB, both rounded by the reference.
        const auto product = ReferenceRound(Wide{values[i]} * values[i + 1], Fixed::kScale);
        if (product) {
            EXPECT_EQ((a * b).Raw(), *product);
        } else {
            ExpectOverflow([&] { return a * b; });
        }
        // A zero divisor throws EZeroDivide, checked in the previous test, so it has no reference
        // result here.
        if (values[i + 1] == 0) continue;
        const auto quotient = ReferenceRound(Wide{values[i]} * Fixed::kScale, values[i + 1]);
        if (quotient) {
            EXPECT_EQ((a / b).Raw(), *quotient);
        } else {
            ExpectOverflow([&] { return a / b; });
        }
    }
}

TEST(FixedTest, ComparisonsFollowTheValue) {
    EXPECT_LT(F("-0.0001"), Fixed());
    EXPECT_GT(F("10"), F("9.9999"));
    // Equality compares raw values: "1.50" and "1.5" both parse to 15000, and "-0.00004" rounds to
    // raw 0, so it counts as zero.
    EXPECT_EQ(F("1.50"), F("1.5"));
    EXPECT_NE(F("1.5"), F("1.5001"));
    EXPECT_TRUE(Fixed().IsZero());
    EXPECT_TRUE(F("-0.00004").IsZero());
    EXPECT_FALSE(F("0.0001").IsZero());
    EXPECT_EQ(-F("2.5"), F("-2.5"));
}

}  // namespace
