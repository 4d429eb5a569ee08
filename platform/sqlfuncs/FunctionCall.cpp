/*
 * Carries values between SQLite's C interface and the SQL function implementations, which read
 * arguments and set results through one object per call. Each typed read checks for NULL first and
 * then goes by the storage type that SQLite reports. Texts are tried in the fixed notation first
 * ('.' decimals, ISO dates) and in the session's notation second. A value that cannot be converted
 * or stored raises OracleError instead of setting a result. Argument indexes are not checked, so
 * an implementation with optional arguments compares with count() first.
 */
#include "FunctionCall.h"

#include "base/Decimal.h"
#include "DateFormat.h"
#include "NumberFormat.h"
#include "OracleError.h"

#include <cmath>

namespace sqlfuncs {
namespace {

std::string_view valueText(sqlite3_value* v)
{
    // The text is fetched before its byte count because sqlite3_value_text may convert the value,
    // and the count must be that of the UTF-8 form.
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return p ? std::string_view(p, static_cast<std::size_t>(sqlite3_value_bytes(v))) : std::string_view();
}

} // namespace

bool FunctionCall::isNull(int i) const
{
    const int type = sqlite3_value_type(argv_[i]);
    if (type == SQLITE_NULL)
        return true;
    return (type == SQLITE_TEXT || type == SQLITE_BLOB) && sqlite3_value_bytes(argv_[i]) == 0;
}

bool FunctionCall::isNumeric(int i) const
{
    const int type = sqlite3_value_type(argv_[i]);
    return type == SQLITE_INTEGER || type == SQLITE_FLOAT;
}

bool FunctionCall::anyNull() const
{
    for (int i = 0; i < argc_; ++i)
        if (isNull(i))
            return true;
    return false;
}

std::optional<std::string> FunctionCall::text(int i) const
{
    if (isNull(i))
        return std::nullopt;
    switch (sqlite3_value_type(argv_[i])) {
    case SQLITE_INTEGER: return numberText(Number::ofInteger(sqlite3_value_int64(argv_[i])), nls_.decimal);
    case SQLITE_FLOAT: return numberText(Number::ofReal(sqlite3_value_double(argv_[i])), nls_.decimal);
    // Text and blob bytes are taken as they are.
    default: return std::string(valueText(argv_[i]));
    }
}

std::optional<Number> FunctionCall::number(int i) const
{
    if (isNull(i))
        return std::nullopt;
    switch (sqlite3_value_type(argv_[i])) {
    case SQLITE_INTEGER: return Number::ofInteger(sqlite3_value_int64(argv_[i]));
    case SQLITE_FLOAT: return Number::ofReal(sqlite3_value_double(argv_[i]));
    case SQLITE_TEXT:
        // With ',' as session decimal, "1.5" is read here as 1.5, while "1,5" fails here and is
        // read by parseNumber below.
        if (auto n = readSqlNumber(valueText(argv_[i])))
            return n;
        try {
            return parseNumber(valueText(argv_[i]), nls_);
        } catch (const OracleError&) {
        }
        break;
    default: break;
    }
    throw OracleError("ORA-01722: invalid number");
}

std::optional<std::int64_t> FunctionCall::integer(int i) const
{
    auto n = number(i);
    if (!n)
        return std::nullopt;
    if (n->isInteger)
        return n->integer;
    // Normalizing comes first so that the cut is made on the value at 15 significant digits.
    const double t = std::trunc(base::decimal::normalize(n->real));
    // The bounds lie inside the int64 range, so the cast below is defined; the negated test also
    // sends NaN to the error.
    if (!(t > -9.2e18 && t < 9.2e18))
        throw OracleError("ORA-01426: numeric overflow");
    return static_cast<std::int64_t>(t);
}

bool FunctionCall::isDateText(int i) const
{
    return sqlite3_value_type(argv_[i]) == SQLITE_TEXT && base::DateTime::parseIso(valueText(argv_[i])).has_value();
}

std::optional<base::DateTime> FunctionCall::date(int i) const
{
    if (isNull(i))
        return std::nullopt;
    if (sqlite3_value_type(argv_[i]) != SQLITE_TEXT)
        throw OracleError("ORA-00932: inconsistent datatypes: expected DATE got NUMBER");
    const std::string_view s = valueText(argv_[i]);
    if (auto d = base::DateTime::parseIso(s))
        return d;
    // Oracle converts a text to a date with the session's date format.
    return parseDate(s, nls_.dateFormat, base::DateTime::now());
}

void FunctionCall::setNull()
{
    sqlite3_result_null(context_);
}

void FunctionCall::setText(std::string_view text)
{
    if (text.empty()) {
        sqlite3_result_null(context_);
        return;
    }
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so setDate can pass a
    // temporary string.
    sqlite3_result_text64(context_, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void FunctionCall::setInteger(std::int64_t value)
{
    sqlite3_result_int64(context_, value);
}

void FunctionCall::setReal(double value)
{
    if (!std::isfinite(value))
        throw OracleError("ORA-01426: numeric overflow");
    sqlite3_result_double(context_, value);
}

void FunctionCall::setNumber(const Number& value)
{
    if (value.isInteger)
        setInteger(value.integer);
    else
        setReal(value.real);
}

void FunctionCall::setWhole(double value)
{
    // NaN fails both comparisons and infinity one of them, so both reach setReal, which raises the
    // overflow error.
    if (value > -9.2e18 && value < 9.2e18)
        setInteger(static_cast<std::int64_t>(value));
    else
        setReal(value);
}

void FunctionCall::setDate(const base::DateTime& value)
{
    if (value.year() < 1 || value.year() > 9999)
        throw OracleError("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
    setText(value.toIso());
}

void FunctionCall::setArgument(int i)
{
    sqlite3_result_value(context_, argv_[i]);
}

} // namespace sqlfuncs
