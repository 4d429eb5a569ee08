/*
 * Checks base::Money, which holds an amount as a 64-bit whole number of ten-thousandths, and
 * base::MoneySum, which keeps running totals. Amounts come in from doubles, texts, cents or units,
 * go through arithmetic, and are compared by units or by text. Through all of it rounding goes
 * half away from zero, and a result that does not fit raises MoneyError.
 */
#include "base/Money.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using base::Money;
using base::MoneyError;

// The largest count of units, which is the amount 922337203685477.5807.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

// The double is first read at fifteen digits, then rounded to units. So 2.67499999999999982 reads
// as 2.675 and gives 26750, and -1.00005 is -10000.5 units and gives -10001.
TEST(MoneyTest, ReadsEngineNumbersAtFifteenDigitsRoundedHalfAwayToFourDecimals)
{
    struct Case {
        double value;
        std::int64_t units;
    };
    const std::vector<Case> cases{
        {19.99 * 3, 599700},        {0.1 + 0.2, 3000},           {-1.00005, -10001},
        {0.00005, 1},               {-0.00005, -1},              {0.0000499999, 0},
        {1e-20, 0},                 {1234567.891, 12345678910},  {-2.5, -25000},
        {0.285, 2850},              {2.67499999999999982236431605997495353221893310546875, 26750},
        {922337203685477.0, 9223372036854770000}, {0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Money::fromDouble(c.value).units(), c.units) << c.value;
}

// 922337203685478 is the first whole amount above the limit. NaN and infinity have no amount at
// all, and converting them to an integer would be undefined.
TEST(MoneyTest, RefusesDoublesItCannotHold)
{
    for (double v : {1e16, -1e16, 922337203685478.0, std::numeric_limits<double>::quiet_NaN(),
                     std::numeric_limits<double>::infinity()})
        EXPECT_THROW(Money::fromDouble(v), MoneyError) << v;
}

// The digits are taken from the text without passing through a double, which could not hold the 19
// digits of the largest amount. Unlike decimal::parse, an exponent is refused. In 12.345649999 all
// further digits count at once, so it stays at 123456 units instead of being rounded up step by
// step.
TEST(MoneyTest, ReadsTextsExactlyWithTheGivenSeparators)
{
    struct Case {
        std::string text;
        char decimalSep;
        char groupSep;
        std::optional<std::int64_t> units;
    };
    const std::vector<Case> cases{
        {"1234.56", '.', 0, 12345600},
        {"-0,5", ',', 0, -5000},
        {" 1.234.567,89 ", ',', '.', 12345678900},
        {"+7", '.', 0, 70000},
        {".5", '.', 0, 5000},
        {"5.", '.', 0, 50000},
        {"12.34565", '.', 0, 123457},   // the fifth decimal rounds half away from zero
        {"-12.34565", '.', 0, -123457},
        {"12.345649999", '.', 0, 123456},
        {"922337203685477.5807", '.', 0, kMax},
        {"1,5", '.', 0, std::nullopt},   // a comma is no decimal point here
        {"1.5", ',', 0, std::nullopt},
        {"1e5", '.', 0, std::nullopt},
        {"", '.', 0, std::nullopt},
        {"-", '.', 0, std::nullopt},
        {".", '.', 0, std::nullopt},
        {"12 3", '.', 0, std::nullopt},
        {"--1", '.', 0, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<Money> m = Money::parse(c.text, c.decimalSep, c.groupSep);
        // Both sides must agree on whether there is a value before *c.units is read below.
        ASSERT_EQ(m.has_value(), c.units.has_value()) << "'" << c.text << "'";
        if (m) {
            EXPECT_EQ(m->units(), *c.units) << "'" << c.text << "'";
        }
    }
    // One unit above the largest amount. Where parse answers a malformed text with nothing,
    // fromText raises, both for that and for an amount out of range.
    EXPECT_THROW(Money::fromText("922337203685477.5808"), MoneyError);
    EXPECT_THROW(Money::fromText("-99999999999999999999"), MoneyError);
    try {
        // The error must quote the offending text. ADD_FAILURE is reached only when nothing was
        // raised.
        Money::fromText("12,5x", ',');
        ADD_FAILURE() << "no error";
    } catch (const MoneyError& e) {
        EXPECT_NE(std::string(e.what()).find("'12,5x'"), std::string::npos) << e.what();
    }
}

// toString drops trailing zeros, while format rounds to a fixed number of decimals: -50 units are
// -0.005 and become "-0,01", but -49 units round to zero.
TEST(MoneyTest, WritesItsTexts)
{
    struct Case {
        std::int64_t units;
        std::string plain;
        std::string twoDecimals; // format(2, ',', '.')
    };
    const std::vector<Case> cases{
        {0, "0", "0,00"},
        {100, "0.01", "0,01"},
        {-50, "-0.005", "-0,01"},
        {-49, "-0.0049", "0,00"}, // no sign on a zero
        {12345000, "1234.5", "1.234,50"},
        {10000000, "1000", "1.000,00"},
        {kMax, "922337203685477.5807", "922.337.203.685.477,58"},
        {-kMax, "-922337203685477.5807", "-922.337.203.685.477,58"},
    };
    for (const Case& c : cases) {
        const Money m = Money::fromUnits(c.units);
        EXPECT_EQ(m.toString(), c.plain) << c.units;
        EXPECT_EQ(m.format(2, ',', '.'), c.twoDecimals) << c.units;
        // Reading the plain text back must give the same amount, up to both ends of the range.
        EXPECT_EQ(Money::fromText(m.toString()), m);
    }
    EXPECT_EQ(Money::fromUnits(12345).toString(','), "1,2345");
    EXPECT_EQ(Money::fromUnits(12345).format(4), "1,2345");
    // 15000 units are 1.5, which rounds to 2. An amount has four decimals, so asking for five
    // raises, even on zero.
    EXPECT_EQ(Money::fromUnits(15000).format(0), "2");
    EXPECT_THROW(Money().format(5), MoneyError);
}

// Adds a cent 100000 times, once as Money and once as a double. The last check makes sure the
// double really drifts, since otherwise the exact sum would prove nothing.
TEST(MoneyTest, SumsExactlyWhereDoublesDrift)
{
    Money sum;
    double doubles = 0;
    const Money cent = Money::fromText("0.01");
    for (int i = 0; i < 100000; ++i) {
        sum += cent;
        doubles += 0.01;
    }
    EXPECT_EQ(sum, Money::fromText("1000.00"));
    EXPECT_EQ(sum.format(2, ',', '.'), "1.000,00");
    EXPECT_NE(doubles, 1000.0) << "the double sum is exact here, so this test shows nothing";
}

TEST(MoneyTest, RoundsOnceWhenMultiplyingAndDividing)
{
    struct Case {
        std::string amount;
        double factor;
        int places;
        std::string expected;
    };
    const std::vector<Case> cases{
        {"100.00", 0.175, 2, "17.5"},
        {"0.0099", 0.5, 2, "0"},       // the exact 0.00495; at four places first it would be 0.0050, then 0.01
        {"0.0099", 0.5, 4, "0.005"},
        {"-0.01", 0.5, 2, "-0.01"},    // half away from zero
        {"1234.56", 0.18, 2, "222.22"}, // 222.2208
        {"19.99", 3, 2, "59.97"},
        {"10", 1e-20, 4, "0"},
        {"0.0001", 1e15, 4, "100000000000"},
        {"1000", 0.1 + 0.2, 4, "300"}, // the factor reads as 0.3, as the engine reads NUMBER values
    };
    for (const Case& c : cases)
        EXPECT_EQ(Money::fromText(c.amount).times(c.factor, c.places).toString(), c.expected)
            << c.amount << " * " << c.factor;

    // Without a places argument the quotient keeps four decimals. 0.05 / 2 is 0.025, a half, and
    // goes away from zero to 0.03 whichever operand is negative.
    EXPECT_EQ(Money::fromText("100").dividedBy(3).toString(), "33.3333");
    EXPECT_EQ(Money::fromText("100").dividedBy(3, 2).toString(), "33.33");
    EXPECT_EQ(Money::fromText("0.05").dividedBy(2, 2).toString(), "0.03");
    EXPECT_EQ(Money::fromText("-0.05").dividedBy(2, 2).toString(), "-0.03");
    EXPECT_EQ(Money::fromText("0.05").dividedBy(-2, 2).toString(), "-0.03");
    EXPECT_EQ(Money::fromText("2.5").times(std::int64_t{-3}).toString(), "-7.5");
    EXPECT_THROW(Money::fromText("1").dividedBy(0), MoneyError);
    EXPECT_THROW(Money::fromText("1").times(std::numeric_limits<double>::quiet_NaN()), MoneyError);
}

// rounded goes half away from zero and may carry into the whole part, as 9.9999 at three places
// becomes 10; truncated drops the digits and moves towards zero.
TEST(MoneyTest, RoundsAndCutsToFewerDecimals)
{
    struct Case {
        std::string amount;
        int places;
        std::string rounded;
        std::string truncated;
    };
    const std::vector<Case> cases{
        {"2.675", 2, "2.68", "2.67"},   {"-2.675", 2, "-2.68", "-2.67"}, {"2.5", 0, "3", "2"},
        {"-2.5", 0, "-3", "-2"},        {"0.0049", 2, "0", "0"},         {"1.2345", 4, "1.2345", "1.2345"},
        {"9.9999", 3, "10", "9.999"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Money::fromText(c.amount).rounded(c.places).toString(), c.rounded) << c.amount;
        EXPECT_EQ(Money::fromText(c.amount).truncated(c.places).toString(), c.truncated) << c.amount;
    }
    // Cents have two decimals, so 12.345 is rounded half away to 1235, with the same rule below
    // zero.
    EXPECT_EQ(Money::fromText("12.345").cents(), 1235);
    EXPECT_EQ(Money::fromText("-12.345").cents(), -1235);
    EXPECT_EQ(Money::fromCents(-1235).toString(), "-12.35");
    // Rounding the largest amount up to 922337203685478 would leave the range, so even rounding
    // can raise. Negative places are refused, unlike in decimal::round.
    EXPECT_THROW(Money::fromUnits(kMax).rounded(0), MoneyError);
    EXPECT_THROW(Money().rounded(-1), MoneyError);
}

// Signed overflow is undefined in C++, so the limits have to be tested before the result is used.
TEST(MoneyTest, RaisesInsteadOfWrapping)
{
    const Money max = Money::fromUnits(kMax);
    const Money tick = Money::fromUnits(1);
    EXPECT_THROW(max + tick, MoneyError);
    // -kMax - 1 would still fit in 64 bits but is refused. That keeps the range symmetric, so
    // negation and abs() have a result for every amount reached this way.
    EXPECT_THROW(-max - tick, MoneyError);
    EXPECT_THROW(max.times(std::int64_t{2}), MoneyError);
    EXPECT_THROW(max.times(1.5), MoneyError);
    // A whole amount is multiplied by 10000 and cents by 100, so each of these arguments ends up
    // about ten times over the limit.
    EXPECT_THROW(Money::fromWhole(kMax / 1000), MoneyError);
    EXPECT_THROW(Money::fromCents(kMax / 10), MoneyError);
    EXPECT_EQ((max - tick + tick), max);
    EXPECT_EQ((-max).abs(), max);
}

// The largest amount has more digits than a double holds, so the nearest double is expected there.
// An amount within fifteen digits, such as 1234567.8901, survives the way to a double and back.
TEST(MoneyTest, GivesTheNearestDouble)
{
    EXPECT_EQ(Money::fromText("59.97").toDouble(), 59.97);
    EXPECT_EQ(Money::fromText("-0.0001").toDouble(), -0.0001);
    EXPECT_EQ(Money::fromUnits(kMax).toDouble(), 922337203685477.5807);
    EXPECT_EQ(Money::fromDouble(Money::fromText("1234567.8901").toDouble()), Money::fromText("1234567.8901"));
    EXPECT_LT(Money::fromText("-1"), Money());
    EXPECT_EQ(Money::fromText("-3").sign(), -1);
}

} // namespace

// While the addends have at most four decimals and the total stays in Money's range, the sum is
// exact. Six decimals, or 3 times 9e14, which passes the limit of about 9.22e14, clear exact(),
// yet value() must still give the right total.
TEST(MoneyTest, RunningTotalsStayExactAndKeepWhatIsFinerThanFourDecimals)
{
    struct Case {
        const char* what;
        double addend;
        int times;
        double total;
        bool exact;
    };
    const std::vector<Case> cases{
        {"cents", 0.01, 100000, 1000.0, true},
        {"amounts beyond fifteen digits of a double sum", 12345678.91, 100000, 1234567891000.0, true},
        {"six decimals", 0.123456, 1000, 123.456, false},
        {"negative", -0.35, 20000, -7000.0, true},
        {"beyond Money's range", 9e14, 3, 2.7e15, false},
    };
    for (const Case& c : cases) {
        base::MoneySum sum;
        for (int i = 0; i < c.times; ++i)
            sum.add(c.addend);
        EXPECT_EQ(sum.value(), c.total) << c.what;
        EXPECT_EQ(sum.exact(), c.exact) << c.what;
    }
    // Money amounts can be added as well as doubles, and clear() brings the total back to zero for
    // reuse.
    base::MoneySum cents;
    for (int i = 0; i < 100000; ++i)
        cents.add(Money::fromCents(1));
    EXPECT_EQ(cents.money().toString(), "1000");
    cents.clear();
    EXPECT_EQ(cents.value(), 0.0);
}
