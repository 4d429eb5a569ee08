#include "SqlError.h"
#include "Value.h"

#include <gtest/gtest.h>

using db::Value;

TEST(Value, TextFormsUseTheDecimalCommaAndBrazilianDates)
{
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
    EXPECT_DOUBLE_EQ(Value("1,5").toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(Value("-12,25").toDouble(), -12.25);
    EXPECT_DOUBLE_EQ(Value("3.75").toDouble(), 3.75);
    EXPECT_EQ(Value("42").toInt(), 42);
    EXPECT_EQ(Value("31/12/2025").toDateTime(), base::DateTime::fromParts(2025, 12, 31));
    EXPECT_EQ(Value("2025-12-31 10:00:00").toDateTime(), base::DateTime::fromParts(2025, 12, 31, 10));
    EXPECT_THROW(Value("abc").toDouble(), db::SqlError);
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
    EXPECT_FALSE(Value("2") == Value(2.0));
    EXPECT_EQ(Value(), Value());
}

TEST(Value, CurrencyKeepsFourDecimalsExactly)
{
    EXPECT_EQ(db::Currency::fromDouble(0.1 + 0.2).scaled, 3000);
    EXPECT_EQ(db::Currency::fromDouble(-1.00005).scaled, -10001);
}
