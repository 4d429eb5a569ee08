#include "db/Value.h"

#include "base/Decimal.h"
#include "base/Text.h"
#include "db/SqlError.h"

#include <cmath>
#include <limits>

namespace db {

const char* kindName(Kind kind)
{
    switch (kind) {
    case Kind::Null: return "Null";
    case Kind::Bool: return "Boolean";
    case Kind::Int32: return "Integer";
    case Kind::Int64: return "LargeInt";
    case Kind::Float: return "Float";
    case Kind::Currency: return "Currency";
    case Kind::DateTime: return "DateTime";
    case Kind::String: return "String";
    case Kind::Blob: return "Blob";
    }
    return "?";
}

Currency Currency::fromDouble(double v)
{
    // The suite's currency type holds +-922337203685477.5807.
    if (!(std::fabs(v) < 922337203685477.0))
        throw SqlError("the value " + base::decimal::toPlain(v) + " is out of the currency range");
    // Rounding to four decimals comes before scaling: 1.5 is stored as 15000.
    return Currency{static_cast<std::int64_t>(std::llround(base::decimal::round(v, 4) * 10000.0))};
}

namespace {

double parseNumber(const std::string& s)
{
    // The module's text form uses the decimal comma; a point is accepted when no comma is present,
    // so values that came through the database's own text form still read back.
    auto v = base::decimal::parse(s, ',');
    if (!v && s.find(',') == std::string::npos)
        v = base::decimal::parse(s, '.');
    if (!v)
        throw SqlError("'" + s + "' is not a valid number");
    return *v;
}

std::int64_t checkedInt64(double d)
{
    // Used for the range test only; the returned number comes from the decimal rounding below. The
    // bound 9.2e18 lies just under the 64-bit limit (about 9.223e18), so the cast cannot overflow,
    // and a NaN fails the test.
    double r = std::nearbyint(d);
    if (!(r >= -9.2e18 && r <= 9.2e18))
        throw SqlError("number out of the integer range");
    return static_cast<std::int64_t>(base::decimal::round(d, 0));
}

} // namespace

bool Value::isNumber() const
{
    switch (kind()) {
    case Kind::Int32:
    case Kind::Int64:
    case Kind::Float:
    case Kind::Currency:
        return true;
    default:
        return false;
    }
}

bool Value::isBlank() const
{
    if (isNull())
        return true;
    // Other kinds give a null pointer, so a zero or an empty blob is not blank.
    const auto* texto = std::get_if<std::string>(&v_);
    return texto && base::text::trim(*texto).empty();
}

bool Value::toBool() const
{
    switch (kind()) {
    case Kind::Null: return false;
    case Kind::Bool: return std::get<bool>(v_);
    case Kind::String: {
        const auto& s = std::get<std::string>(v_);
        // The spellings are compared exactly, without trimming or case folding: "True" and "S" are
        // accepted, "tRUE" is refused. An empty text counts as false.
        if (s == "True" || s == "true" || s == "TRUE" || s == "S" || s == "1")
            return true;
        if (s == "False" || s == "false" || s == "FALSE" || s == "N" || s == "0" || s.empty())
            return false;
        throw SqlError("'" + s + "' is not a valid boolean value");
    }
    default:
        return toDouble() != 0;
    }
}

std::int32_t Value::toInt() const
{
    // The wide reader does the parsing and rounding, so a text such as "3000000000" is read first
    // and refused only by the 32-bit test.
    std::int64_t v = toInt64();
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        throw SqlError("value " + std::to_string(v) + " out of the 32-bit integer range");
    return static_cast<std::int32_t>(v);
}

std::int64_t Value::toInt64() const
{
    switch (kind()) {
    case Kind::Null: return 0;
    case Kind::Bool: return std::get<bool>(v_) ? 1 : 0;
    case Kind::Int32: return std::get<std::int32_t>(v_);
    case Kind::Int64: return std::get<std::int64_t>(v_);
    case Kind::Float: return checkedInt64(std::get<double>(v_));
    case Kind::Currency: return checkedInt64(std::get<Currency>(v_).toDouble());
    // The time of day is dropped by rounding down, which matters before day zero: -0.25 days gives
    // -1, where a plain cast would give 0.
    case Kind::DateTime: return static_cast<std::int64_t>(std::floor(std::get<base::DateTime>(v_).toDays()));
    case Kind::String: {
        const auto& s = std::get<std::string>(v_);
        if (s.empty())
            return 0;
        return checkedInt64(parseNumber(s));
    }
    case Kind::Blob: break;
    }
    throw SqlError("a blob cannot be read as a number");
}

double Value::toDouble() const
{
    switch (kind()) {
    case Kind::Null: return 0;
    case Kind::Bool: return std::get<bool>(v_) ? 1 : 0;
    case Kind::Int32: return std::get<std::int32_t>(v_);
    case Kind::Int64: return static_cast<double>(std::get<std::int64_t>(v_));
    case Kind::Float: return std::get<double>(v_);
    case Kind::Currency: return std::get<Currency>(v_).toDouble();
    case Kind::DateTime: return std::get<base::DateTime>(v_).toDays();
    case Kind::String: {
        const auto& s = std::get<std::string>(v_);
        if (s.empty())
            return 0;
        return parseNumber(s);
    }
    case Kind::Blob: break;
    }
    throw SqlError("a blob cannot be read as a number");
}

Currency Value::toCurrency() const
{
    // A currency is returned as stored, without a trip through double and a second rounding.
    if (kind() == Kind::Currency)
        return std::get<Currency>(v_);
    return Currency::fromDouble(toDouble());
}

base::DateTime Value::toDateTime() const
{
    switch (kind()) {
    case Kind::Null: return {};
    case Kind::DateTime: return std::get<base::DateTime>(v_);
    case Kind::String: {
        const auto& s = std::get<std::string>(v_);
        if (s.empty())
            return {};
        // The day-first form is tried before the ISO form, so it wins for a text both parsers
        // would accept.
        if (auto d = base::DateTime::parseBr(s))
            return *d;
        if (auto d = base::DateTime::parseIso(s))
            return *d;
        throw SqlError("'" + s + "' is not a valid date");
    }
    case Kind::Blob:
    // Refused explicitly, since the default branch would turn true into day 1.
    case Kind::Bool:
        throw SqlError(std::string("a ") + kindName(kind()) + " value cannot be read as a date");
    default:
        return base::DateTime::fromDays(toDouble());
    }
}

std::string Value::toString() const
{
    switch (kind()) {
    case Kind::Null: return {};
    case Kind::Bool: return std::get<bool>(v_) ? "True" : "False";
    case Kind::Int32: return std::to_string(std::get<std::int32_t>(v_));
    case Kind::Int64: return std::to_string(std::get<std::int64_t>(v_));
    case Kind::Float: {
        const double d = std::get<double>(v_);
        // The decimal text of a NaN or an infinity would be "0": say what the value is.
        if (std::isnan(d))
            return "NAN";
        if (std::isinf(d))
            return d < 0 ? "-INF" : "INF";
        // The plain text uses a point, which becomes the decimal comma: 1.5 gives "1,5", which
        // parseNumber reads back.
        std::string s = base::decimal::toPlain(d);
        for (char& c : s)
            if (c == '.')
                c = ',';
        return s;
    }
    case Kind::Currency: {
        std::string s = base::decimal::toPlain(std::get<Currency>(v_).toDouble());
        for (char& c : s)
            if (c == '.')
                c = ',';
        return s;
    }
    case Kind::DateTime: return std::get<base::DateTime>(v_).toBr();
    case Kind::String: return std::get<std::string>(v_);
    case Kind::Blob: return std::get<Blob>(v_).bytes;
    }
    return {};
}

const std::string& Value::stringRef() const
{
    // Static, so that the returned reference stays valid after the call.
    static const std::string empty;
    if (auto s = std::get_if<std::string>(&v_))
        return *s;
    return empty;
}

bool Value::operator==(const Value& other) const
{
    // An Int32 5 equals a Float 5.0 this way. For the rest the variant compares kind first, so the
    // text "5" differs from the number 5 and true differs from 1.
    if (isNumber() && other.isNumber())
        return toDouble() == other.toDouble();
    return v_ == other.v_;
}

} // namespace db
