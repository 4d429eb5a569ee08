#include "db/postgresql/PgValues.h"

#include "base/Decimal.h"

#include <gtest/gtest.h>

#include <cmath>

namespace db::postgresql {
namespace {

std::string describe(const std::optional<Value>& v)
{
    if (!v)
        return "none";
    return std::string(kindName(v->kind())) + ":" + (v->kind() == Kind::Float ? base::decimal::toPlain(v->toDouble()) : v->toString());
}

TEST(PgValues, NumbersReadExactlyFromTheirText)
{
    const std::pair<const char*, const char*> cases[] = {
        {"0", "LargeInt:0"},
        {"-42", "LargeInt:-42"},
        {"123456789012345678", "LargeInt:123456789012345678"},
        {"9223372036854775807", "LargeInt:9223372036854775807"},
        {"9223372036854775808", "Float:9223372036854780000"},
        {"0.1", "Float:0.1"},
        {"59.9700", "Float:59.97"},
        {"-0.50", "Float:-0.5"},
        {"1e20", "Float:100000000000000000000"},
        {"2.5000000000000000", "Float:2.5"},
        {"12.", "Float:12"},
        {"", "none"},
        {"abc", "none"},
        {"1,5", "none"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(describe(parseNumber(text)), expected) << text;
    EXPECT_TRUE(std::isnan(parseNumber("NaN")->toDouble()));
    EXPECT_EQ(parseNumber("-Infinity")->toDouble(), -INFINITY);
}

TEST(PgValues, TimestampsReadAsDatesOfWholeSeconds)
{
    EXPECT_EQ(parseTimestamp("2024-02-29 13:07:09")->toIso(), "2024-02-29 13:07:09");
    EXPECT_EQ(parseTimestamp("2024-02-29 13:07:09.75")->toIso(), "2024-02-29 13:07:09");
    EXPECT_EQ(parseTimestamp("2024-02-29")->toIso(), "2024-02-29 00:00:00");
    for (const char* bad : {"2023-02-29 00:00:00", "2024-02-29 13:07:09+02", "2024-13-01", "29/02/2024", "",
                            "2024-02-29 13:07:09 BC"})
        EXPECT_FALSE(parseTimestamp(bad)) << bad;
}

TEST(PgValues, ByteaReadsItsHexadecimalForm)
{
    EXPECT_EQ(*decodeBytea("\\x00ff41"), std::string("\0\xff" "A", 3));
    EXPECT_EQ(*decodeBytea("\\x"), "");
    EXPECT_FALSE(decodeBytea("\\x0"));
    EXPECT_FALSE(decodeBytea("\\xzz"));
    EXPECT_FALSE(decodeBytea("00ff"));
}

TEST(PgValues, ParametersGoOutTyped)
{
    struct Case {
        Value value;
        unsigned type;
        const char* text;
        bool null;
    };
    const Case cases[] = {
        {Value(), oid::Unknown, "", true},
        {Value(std::string()), oid::Unknown, "", true},
        {Value("abc"), oid::Unknown, "abc", false},
        {Value(true), oid::Int8, "1", false},
        {Value(std::int32_t{-7}), oid::Int8, "-7", false},
        {Value(std::int64_t{123456789012345678}), oid::Int8, "123456789012345678", false},
        {Value(19.99 * 3), oid::Numeric, "59.97", false},
        {Value(0.1), oid::Numeric, "0.1", false},
        {Value(Currency{-12345}), oid::Numeric, "-1.2345", false},
        {Value(Currency{50000}), oid::Numeric, "5.0000", false},
        {Value(base::DateTime::fromParts(2024, 2, 29, 13, 7, 9)), oid::Timestamp, "2024-02-29 13:07:09", false},
    };
    for (const Case& c : cases) {
        const PgParam p = toParam(c.value);
        EXPECT_EQ(p.type, c.type) << c.text;
        EXPECT_EQ(p.text, c.text);
        EXPECT_EQ(p.null, c.null) << c.text;
        EXPECT_FALSE(p.binary);
    }
    const PgParam blob = toParam(Value(Blob{std::string("\0x", 2)}));
    EXPECT_EQ(blob.type, oid::Bytea);
    EXPECT_TRUE(blob.binary);
    EXPECT_EQ(blob.text, std::string("\0x", 2));
}

TEST(PgValues, ColumnsReadAsTheirDeclaredKind)
{
    auto numeric = [](int precision, int scale) { return ((precision << 16) | scale) + 4; };
    EXPECT_EQ(columnTypeOf(oid::Numeric, numeric(9, 0), true), ColumnType::Integer);
    EXPECT_EQ(columnTypeOf(oid::Numeric, numeric(10, 0), true), ColumnType::Float);
    EXPECT_EQ(columnTypeOf(oid::Numeric, numeric(15, 2), true), ColumnType::Float);
    EXPECT_EQ(columnTypeOf(oid::Numeric, -1, true), ColumnType::Float);
    EXPECT_EQ(columnTypeOf(oid::Numeric, numeric(6, 0), false), ColumnType::Float);
    EXPECT_EQ(columnTypeOf(oid::Int8, -1, true), ColumnType::Integer);
    EXPECT_EQ(columnTypeOf(oid::Int8, -1, false), ColumnType::Float);
    EXPECT_EQ(columnTypeOf(oid::Timestamp, 0, false), ColumnType::DateTime);
    EXPECT_EQ(columnTypeOf(oid::Varchar, 44, true), ColumnType::String);
    EXPECT_EQ(columnTypeOf(oid::Bytea, -1, true), ColumnType::Blob);

    EXPECT_EQ(fromText("42", oid::Numeric, ColumnType::Integer), Value(std::int32_t{42}));
    EXPECT_EQ(fromText("4200000000", oid::Int8, ColumnType::Integer).kind(), Kind::Int64);
    EXPECT_EQ(fromText("42", oid::Int8, ColumnType::Float).kind(), Kind::Float);
    EXPECT_EQ(fromText("1234.50", oid::Numeric, ColumnType::Float), Value(1234.5));
    EXPECT_EQ(fromText("2024-01-31 00:00:00", oid::Timestamp, ColumnType::DateTime),
              Value(base::DateTime::fromParts(2024, 1, 31)));
    EXPECT_EQ(fromText("\\x4142", oid::Bytea, ColumnType::Blob), Value(Blob{"AB"}));
    EXPECT_EQ(fromText("Março", oid::Varchar, ColumnType::String), Value("Março"));
}

} // namespace
} // namespace db::postgresql
