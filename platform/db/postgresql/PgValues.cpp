/*
 * Converts engine values into PostgreSQL parameters and result cells back into engine values,
 * working on text both ways except for a blob's bytes on the way out. toParam picks a type oid and
 * a text by the value's kind. For results, columnTypeOf settles how a column is to be read, and
 * fromText parses each cell by that choice together with the server's own type. The parsers answer
 * nullopt for a text they do not accept, and fromText then falls back to a plainer reading instead
 * of raising. No state is kept between calls.
 */
#include "db/postgresql/PgValues.h"

#include "base/Decimal.h"

#include <charconv>
#include <cstdio>
#include <limits>

namespace db::postgresql {
namespace {

// Reads exactly `count` decimal digits from position `at`. The answer is -1 when the text ends too
// early or a character is no digit, so a sign or a blank is refused as well.
int digitsAt(std::string_view s, std::size_t at, std::size_t count)
{
    if (at + count > s.size())
        return -1;
    int v = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return -1;
        v = v * 10 + (s[i] - '0');
    }
    return v;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string currencyText(Currency c)
{
    // Four decimals exactly, from the scaled integer: no double on the way.
    const bool negative = c.scaled < 0;
    // Negating in unsigned arithmetic is defined for the smallest 64-bit integer too, whose
    // magnitude has no signed form.
    const unsigned long long magnitude =
        negative ? 0ULL - static_cast<unsigned long long>(c.scaled) : static_cast<unsigned long long>(c.scaled);
    char buf[32];
    // A scaled -12345 splits into 1 and 2345 and gives "-1.2345". The sign is written apart
    // because -5 has a whole part of 0, which could not carry it: "-0.0005". The %04 keeps those
    // leading zeros.
    std::snprintf(buf, sizeof buf, "%s%llu.%04llu", negative ? "-" : "", magnitude / 10000, magnitude % 10000);
    return buf;
}

} // namespace

PgParam toParam(const Value& value)
{
    // The parameter starts as an untyped NULL. The early returns below send it so; the other kinds
    // reach the end, where the null flag is cleared.
    PgParam p;
    switch (value.kind()) {
    case Kind::Null:
        return p;
    case Kind::Bool:
        // The suite's database has no boolean: a flag is the number 1 or 0.
        p.type = oid::Int8;
        p.text = value.toBool() ? "1" : "0";
        break;
    case Kind::Int32:
    case Kind::Int64:
        // Both integer kinds share one type, so a statement prepared for an Int32 is not prepared
        // again when an Int64 is bound.
        p.type = oid::Int8;
        p.text = std::to_string(value.toInt64());
        break;
    case Kind::Float: {
        // A NUMERIC of the double's decimal value at 15 significant digits, so that 0.1 is 0.1 on
        // the server, as the engine reads every NUMBER.
        const double d = value.toDouble();
        p.type = oid::Numeric;
        // Only a NaN differs from itself. These three values have no decimal digits to write, so
        // they go by the names that parseNumber reads back.
        if (d != d)
            p.text = "NaN";
        else if (d == std::numeric_limits<double>::infinity())
            p.text = "Infinity";
        else if (d == -std::numeric_limits<double>::infinity())
            p.text = "-Infinity";
        else
            p.text = base::decimal::toPlain(d);
        break;
    }
    case Kind::Currency:
        p.type = oid::Numeric;
        p.text = currencyText(value.toCurrency());
        break;
    case Kind::DateTime:
        p.type = oid::Timestamp;
        p.text = value.dateTimeIf()->toIso();
        break;
    case Kind::String:
        // The empty text is NULL. A text goes untyped: the server reads it as the type its place
        // asks for (a VARCHAR2 column, a NUMBER compared with it), as Oracle converts a literal.
        if (value.stringRef().empty())
            return p;
        p.text = value.stringRef();
        break;
    case Kind::Blob:
        p.type = oid::Bytea;
        p.text = value.toString();
        // Sent in binary form, the bytes need no escaping, and zero bytes pass unharmed.
        p.binary = true;
        break;
    }
    p.null = false;
    return p;
}

ColumnType columnTypeOf(unsigned typeOid, int typmod, bool tableColumn)
{
    switch (typeOid) {
    case oid::Int2:
    case oid::Int4:
    case oid::Int8:
    case oid::Oid:
    case oid::Bool:
        // COUNT(*) arrives as an Int8 that belongs to no table, so it reads as a float, while a
        // declared integer column reads as an integer.
        return tableColumn ? ColumnType::Integer : ColumnType::Float;
    case oid::Numeric: {
        // A typmod below 4 (-1 as a rule) is a NUMERIC declared without a precision, which may
        // hold decimals.
        if (!tableColumn || typmod < 4)
            return ColumnType::Float;
        // typmod = ((precision << 16) | scale) + 4
        const int precision = ((typmod - 4) >> 16) & 0xffff;
        // NUMERIC(9,0) has typmod 589828: less 4 it is 9 << 16, so precision 9 and scale 0, an
        // integer. Nine digits are the most that surely fit 32 bits; a ten-digit number may exceed
        // 2147483647.
        const int scale = (typmod - 4) & 0xffff;
        return scale == 0 && precision > 0 && precision <= 9 ? ColumnType::Integer : ColumnType::Float;
    }
    case oid::Float4:
    case oid::Float8:
        return ColumnType::Float;
    case oid::Date:
    case oid::Timestamp:
    case oid::Timestamptz:
        return ColumnType::DateTime;
    case oid::Bytea:
        return ColumnType::Blob;
    default:
        return ColumnType::String;
    }
}

std::optional<Value> parseNumber(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    // Whole numbers are tried as integers first, because a double holds only 53 bits exactly:
    // 9007199254740993 would come back as 9007199254740992. A number too long for 64 bits fails
    // here and goes on to the double below.
    if (text.find_first_of(".eE") == std::string_view::npos && text != "NaN" && text.find("Infinity") == text.npos) {
        std::int64_t v = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        if (ec == std::errc() && end == text.data() + text.size())
            return Value(v);
    }
    if (text == "NaN")
        return Value(std::numeric_limits<double>::quiet_NaN());
    if (text == "Infinity")
        return Value(std::numeric_limits<double>::infinity());
    if (text == "-Infinity")
        return Value(-std::numeric_limits<double>::infinity());
    double d = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), d);
    if (end != text.data() + text.size() || (ec != std::errc() && ec != std::errc::result_out_of_range))
        return std::nullopt;
    return Value(d);
}

std::optional<base::DateTime> parseTimestamp(std::string_view s)
{
    const int year = digitsAt(s, 0, 4);
    // The length is tested before the dashes are looked at, so no character past the end is read.
    // A year of five digits fails too, having a digit at position 4.
    if (year < 0 || s.size() < 10 || s[4] != '-' || s[7] != '-')
        return std::nullopt;
    const int month = digitsAt(s, 5, 2);
    const int day = digitsAt(s, 8, 2);
    int hour = 0, minute = 0, second = 0;
    if (s.size() > 10) {
        if (s.size() < 19 || s[10] != ' ' || s[13] != ':' || s[16] != ':')
            return std::nullopt;
        // A part that is not two digits comes out as -1 and goes on to validParts with the rest.
        hour = digitsAt(s, 11, 2);
        minute = digitsAt(s, 14, 2);
        second = digitsAt(s, 17, 2);
        // Fractions of a second are not part of a DATE; anything else (a zone, BC) is no date here.
        std::size_t rest = 19;
        // "2024-03-05 10:20:30.75" is read as 10:20:30: the fraction is skipped, not rounded.
        if (rest < s.size() && s[rest] == '.') {
            ++rest;
            while (rest < s.size() && s[rest] >= '0' && s[rest] <= '9')
                ++rest;
        }
        if (rest != s.size())
            return std::nullopt;
    }
    if (!base::DateTime::validParts(year, month, day, hour, minute, second))
        return std::nullopt;
    return base::DateTime::fromParts(year, month, day, hour, minute, second);
}

std::optional<std::string> decodeBytea(std::string_view text)
{
    // Two digits make a byte, so the length must be even: "\x0a1b" has six characters and gives
    // two bytes, and "\x" alone gives an empty value.
    if (text.size() < 2 || text[0] != '\\' || text[1] != 'x' || text.size() % 2 != 0)
        return std::nullopt;
    std::string out;
    out.resize((text.size() - 2) / 2);
    for (std::size_t i = 2, o = 0; i < text.size(); i += 2, ++o) {
        const int hi = hexDigit(text[i]);
        const int lo = hexDigit(text[i + 1]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        out[o] = static_cast<char>(hi << 4 | lo);
    }
    return out;
}

Value fromText(std::string_view text, unsigned typeOid, ColumnType as)
{
    // `as` is how the caller wants the cell and `typeOid` what the server sent. Where the two do
    // not go together, the switch is left and the common readings after it decide by the server's
    // type, ending with the text as it is.
    const bool number = typeOid == oid::Int2 || typeOid == oid::Int4 || typeOid == oid::Int8
        || typeOid == oid::Numeric || typeOid == oid::Float4 || typeOid == oid::Float8 || typeOid == oid::Oid;
    const bool date = typeOid == oid::Timestamp || typeOid == oid::Date || typeOid == oid::Timestamptz;
    switch (as) {
    case ColumnType::Integer:
        if (number) {
            if (auto v = parseNumber(text)) {
                if (v->kind() == Kind::Int64) {
                    // A whole number outside 32 bits stays an Int64 instead of being cut:
                    // 3000000000 keeps its value.
                    const std::int64_t i = v->toInt64();
                    if (i >= std::numeric_limits<std::int32_t>::min() && i <= std::numeric_limits<std::int32_t>::max())
                        return Value(static_cast<std::int32_t>(i));
                }
                return *v;
            }
        }
        if (typeOid == oid::Bool)
            return Value(std::int32_t{text == "t" ? 1 : 0});
        break;
    case ColumnType::Float:
        // Whole numbers become doubles as well, so "5" and "5.5" in one column are both of kind
        // Float.
        if (number)
            if (auto v = parseNumber(text))
                return v->kind() == Kind::Float ? *v : Value(static_cast<double>(v->toInt64()));
        if (typeOid == oid::Bool)
            return Value(text == "t" ? 1.0 : 0.0);
        break;
    case ColumnType::DateTime:
        if (auto d = parseTimestamp(text))
            return Value(*d);
        break;
    case ColumnType::Blob:
        if (typeOid == oid::Bytea)
            if (auto bytes = decodeBytea(text))
                return Value(Blob{std::move(*bytes)});
        // Whatever is not BYTEA in hexadecimal form gives its characters as the bytes.
        return Value(Blob{std::string(text)});
    case ColumnType::String:
    case ColumnType::Unknown:
        break;
    }
    if (typeOid == oid::Bytea)
        if (auto bytes = decodeBytea(text))
            return Value(Blob{std::move(*bytes)});
    // Read as a String, a date keeps the server's text; only a reading that names no type turns it
    // into a date-time here.
    if (date && as == ColumnType::Unknown)
        if (auto d = parseTimestamp(text))
            return Value(*d);
    // A number read as text keeps a whole number's digits and gives others as the number, as the
    // embedded database does.
    if (number)
        if (auto v = parseNumber(text)) {
            // Read as a String, "1200" stays text while "12.50" becomes the double 12.5; read as
            // Unknown, "1200" becomes 1200.0.
            if (v->kind() == Kind::Int64)
                return as == ColumnType::String ? Value(std::string(text)) : Value(static_cast<double>(v->toInt64()));
            return *v;
        }
    // An empty text is NULL on the suite's database; the server never sends one from our own
    // functions, but a CHAR column or a client's row may hold one.
    if (text.empty())
        return {};
    return Value(std::string(text));
}

} // namespace db::postgresql
