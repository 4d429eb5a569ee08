/*
 * Pins down how db::Value and db::Currency convert, compare and print. Numbers print with a
 * decimal comma and no exponent, rounding works on the decimal value and not on the binary one,
 * and a value that does not fit its target raises SqlError instead of wrapping. Null reads as
 * zero, false or empty text.
 */
#include "db/SqlError.h"
#include "db/Value.h"

#include <gtest/gtest.h>

#include <limits>

using db::Value;

TEST(Value, TextFormsUseTheDecimalCommaAndBrazilianDates)
{
    // A date at midnight prints without a time, and 1e15 prints all its digits.
    struct Case {
        Value value;
        std::string text;
    } cases[] = {
        {Value(), ""},
        {Value(true), "True"},
        {Value(std::int32_t{-42}), "-42"},
        {Value(std::int64_t{9000000000}), "9000000000"},
        {Value(1.5), "1,5"},
        {Value(-0.25), "-0,25"},
        {Value(19.99 * 3), "59,97"},
        {Value(1e15), "1000000000000000"},
        {Value(db::Currency::fromDouble(12.3456)), "12,3456"},
        {Value(base::DateTime::fromParts(2026, 3, 7)), "07/03/2026"},
        {Value(base::DateTime::fromParts(2026, 3, 7, 13, 5, 9)), "07/03/2026 13:05:09"},
        {Value("ação"), "ação"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value.toString(), c.text) << db::kindName(c.value.kind());
}

TEST(Value, ReadsNumbersAndDatesFromTheModulesTextForms)
{
    // Both the comma and the point are read as the decimal separator.
    EXPECT_DOUBLE_EQ(Value("1,5").toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(Value("-12,25").toDouble(), -12.25);
    EXPECT_DOUBLE_EQ(Value("3.75").toDouble(), 3.75);
    EXPECT_EQ(Value("42").toInt(), 42);
    EXPECT_EQ(Value("31/12/2025").toDateTime(), base::DateTime::fromParts(2025, 12, 31));
    EXPECT_EQ(Value("2025-12-31 10:00:00").toDateTime(), base::DateTime::fromParts(2025, 12, 31, 10));
    EXPECT_THROW(Value("abc").toDouble(), db::SqlError);
    // A day that the month lacks is refused, not carried over into March; likewise 5000000000 is
    // beyond 32 bits and is not cut to fit.
    EXPECT_THROW(Value("31/02/2025").toDateTime(), db::SqlError);
    EXPECT_THROW(Value(std::int64_t{5000000000}).toInt(), db::SqlError);
}

TEST(Value, NullReadsAsZeroEmptyAndFalse)
{
    Value v;
    EXPECT_TRUE(v.isNull());
    EXPECT_EQ(v.toInt(), 0);
    EXPECT_EQ(v.toDouble(), 0.0);
    EXPECT_FALSE(v.toBool());
    EXPECT_EQ(v.toString(), "");
}

TEST(Value, NumbersOfDifferentKindsCompareByValue)
{
    EXPECT_EQ(Value(std::int32_t{2}), Value(2.0));
    EXPECT_EQ(Value(std::int64_t{2}), Value(db::Currency::fromDouble(2)));
    // Text never equals a number here even when it spells the same one, while two nulls are equal,
    // unlike in SQL.
    EXPECT_FALSE(Value("2") == Value(2.0));
    EXPECT_EQ(Value(), Value());
}

TEST(Value, CurrencyKeepsFourDecimalsExactly)
{
    // scaled counts ten-thousandths: 0.30000000000000004 gives 3000, and -1.00005 is -10000.5 of
    // them, which goes away from zero to -10001.
    EXPECT_EQ(db::Currency::fromDouble(0.1 + 0.2).scaled, 3000);
    EXPECT_EQ(db::Currency::fromDouble(-1.00005).scaled, -10001);
}

TEST(Value, TextFormsOfEdgeNumbers)
{
    struct Case {
        double value;
        std::string text;
    } cases[] = {
        {-0.0, "0"},
        {1e20, "100000000000000000000"},
        {1e-7, "0,0000001"},
        {-1234.5, "-1234,5"},
        {0.1 + 0.2, "0,3"},
        {std::numeric_limits<double>::quiet_NaN(), "NAN"},
        {std::numeric_limits<double>::infinity(), "INF"},
        {-std::numeric_limits<double>::infinity(), "-INF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Value(c.value).toString(), c.text) << c.value;
}

TEST(Value, IntegersFromFloatsRoundHalfAwayFromZeroOnTheDecimalValue)
{
    // The literal 1.4999999999999999 is the same double as 1.5, hence 2. The product 1.005 * 1000
    // falls just below 1005 in binary and still gives 1005.
    struct Case {
        double value;
        std::int32_t rounded;
    } cases[] = {
        {2.5, 3}, {-2.5, -3}, {0.5, 1}, {1.4999999999999999, 2}, {2.4999, 2}, {-0.4, 0}, {1.005 * 1000, 1005},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Value(c.value).toInt(), c.rounded) << c.value;
    EXPECT_THROW(Value(std::numeric_limits<double>::quiet_NaN()).toInt(), db::SqlError);
}

TEST(Value, CurrencyOutOfItsRangeIsAnError)
{
    // The scaled value must fit 64 bits, which ends near 922 trillion: 1e16 would need 1e20, while
    // the -900 trillion below still fits as -9e18.
    EXPECT_THROW(db::Currency::fromDouble(1e16), db::SqlError);
    EXPECT_THROW(db::Currency::fromDouble(std::numeric_limits<double>::quiet_NaN()), db::SqlError);
    EXPECT_THROW(Value(1e300).toCurrency(), db::SqlError);
    EXPECT_EQ(db::Currency::fromDouble(-900000000000000.0).scaled, -9000000000000000000LL);
}
