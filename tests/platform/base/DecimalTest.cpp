/*
 * Checks the functions in base::decimal that round, cut, write and read doubles as the decimal
 * numbers they stand for. Binary noise is removed at fifteen significant digits before a result is
 * decided, so 0.1 + 0.2 counts as 0.3 throughout. The tables compare doubles exactly, without a
 * tolerance, because a result must be the very double that the literal gives.
 */
#include "base/Decimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace base;

// A row for both the rounding and the truncating test. Negative places work left of the point:
// 1234.5678 at -2 gives 1200.
struct PlacesCase {
    double value;
    int places;
    double expected;
};

// The double 2.675 lies slightly below its decimal value, so rounding the binary value would give
// 2.67; on the decimal value the half goes away from zero to 2.68. Places far beyond the number's
// digits, such as -400000, must give 0 and not fail.
TEST(DecimalTest, RoundsHalfAwayFromZeroOnTheDecimalValue)
{
    const std::vector<PlacesCase> cases{
        {2.675, 2, 2.68},       {-2.5, 0, -3},          {2.5, 0, 3},          {1.005, 2, 1.01},
        {-1.005, 2, -1.01},     {0.285, 2, 0.29},       {1234.5678, -2, 1200}, {0.5, 0, 1},
        {0.05, 1, 0.1},         {0.04, 1, 0},           {499, -3, 0},         {500, -3, 1000},
        {9.995, 2, 10},         {1e20, 2, 1e20},        {0, 2, 0},            {19.99 * 3, 2, 59.97},
        {0.1 + 0.2, 1, 0.3},    {123.456, 10, 123.456}, {-0.0001, 2, 0},      {5.5, -400000, 0},
    };
    for (const auto& c : cases) {
        const double r = decimal::round(c.value, c.places);
        EXPECT_EQ(r, c.expected) << c.value << " to " << c.places;
        // -0.0 equals 0, so the comparison above cannot see it; only the sign bit shows it, and it
        // could later print as "-0".
        EXPECT_FALSE(r == 0 && std::signbit(r)) << "negative zero for " << c.value;
    }
}

// 4.35 * 100 is 434.99999999999994 as a double. Cutting that directly would lose a whole unit, so
// it is read as 435 first.
TEST(DecimalTest, TruncatesTowardsZeroOnTheDecimalValue)
{
    const std::vector<PlacesCase> cases{
        {19.99 * 3, 2, 59.97}, {-1.999, 2, -1.99}, {1234.5678, -2, 1200}, {0.999, 0, 0},
        {-0.5, 0, 0},          {2.0000000000000004, 0, 2}, {-1234.5678, -2, -1200}, {0.1 * 3, 1, 0.3},
        {4.35 * 100, 0, 435},  {1e20, 0, 1e20},
    };
    for (const auto& c : cases) {
        const double r = decimal::trunc(c.value, c.places);
        EXPECT_EQ(r, c.expected) << c.value << " to " << c.places;
        EXPECT_FALSE(r == 0 && std::signbit(r)) << "negative zero for " << c.value;
    }
}

TEST(DecimalTest, NormalizesToFifteenSignificantDigits)
{
    EXPECT_EQ(decimal::normalize(0.1 + 0.2), 0.3);
    EXPECT_EQ(decimal::normalize(19.99 * 3), 59.97);
    EXPECT_EQ(decimal::normalize(1.0 / 3.0), 0.333333333333333);
    EXPECT_EQ(decimal::normalize(0), 0);
    EXPECT_EQ(decimal::normalize(-7.5), -7.5);
}

// The text never uses an exponent, and a sixteenth digit is rounded off: 123456789012345.6 becomes
// 123456789012346.
TEST(DecimalTest, WritesThePlainShortestText)
{
    const std::vector<std::pair<double, std::string>> cases{
        {59.97, "59.97"},  {19.99 * 3, "59.97"},     {-0.5, "-0.5"},   {1200, "1200"},
        {0, "0"},          {1e20, "100000000000000000000"}, {1e-5, "0.00001"}, {0.1 + 0.2, "0.3"},
        {123456789012345.6, "123456789012346"},      {-1234.5, "-1234.5"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(decimal::toPlain(value), text) << value;
}

TEST(DecimalTest, FormatsWithFixedDecimalsAndGroups)
{
    struct Case {
        double value;
        int decimals;
        char decimalSep;
        char groupSep;
        std::string expected;
    };
    const std::vector<Case> cases{
        {1234.5, 2, ',', '.', "1.234,50"},   {-0.005, 2, ',', 0, "-0,01"},
        {-0.004, 2, ',', 0, "0,00"},         {1234567.891, 2, '.', ',', "1,234,567.89"},
        {0, 0, ',', 0, "0"},                 {999.995, 2, ',', '.', "1.000,00"},
        {19.99 * 3, 2, ',', 0, "59,97"},     {100, 0, ',', '.', "100"},
        {-1234567, 0, ',', '.', "-1.234.567"}, {0.5, 3, ',', 0, "0,500"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decimal::format(c.value, c.decimals, c.decimalSep, c.groupSep), c.expected) << c.value;
}

// The whole text must be a number with the given separators. An exponent is accepted, but words
// such as "inf" and "nan" and a value beyond a double's range, such as 1e400, give nothing.
TEST(DecimalTest, ParsesOnlyPlainNumbers)
{
    struct Case {
        std::string text;
        char decimalSep;
        char groupSep;
        std::optional<double> expected;
    };
    const std::vector<Case> cases{
        {"1,5", ',', 0, 1.5},        {"1.234,56", ',', '.', 1234.56}, {"  12  ", '.', 0, 12.0},
        {"1.5", ',', 0, std::nullopt}, {"abc", '.', 0, std::nullopt}, {"inf", '.', 0, std::nullopt},
        {"nan", '.', 0, std::nullopt}, {"infinity", '.', 0, std::nullopt}, {"+-5", '.', 0, std::nullopt},
        {"-5", '.', 0, -5.0},        {"+5", '.', 0, 5.0},             {"1e3", '.', 0, 1000.0},
        {"", '.', 0, std::nullopt},  {"-", '.', 0, std::nullopt},     {".5", '.', 0, 0.5},
        {"5.", '.', 0, 5.0},         {"1e", '.', 0, std::nullopt},    {"1,234.5", '.', ',', 1234.5},
        {"1 2", '.', 0, std::nullopt}, {"1e400", '.', 0, std::nullopt}, {"-0,25", ',', '.', -0.25},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decimal::parse(c.text, c.decimalSep, c.groupSep), c.expected) << '"' << c.text << '"';
}

} // namespace
