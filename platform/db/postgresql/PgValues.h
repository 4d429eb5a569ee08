#pragma once
// The values of the engine in PostgreSQL's text forms, both ways. Parameters go out typed (so that
// the server never guesses a number's type from its context), results come back in text form and
// are read exactly: a NUMERIC text becomes a whole number when it has no decimals and fits 64 bits,
// else the double nearest to its decimal text; a TIMESTAMP text "YYYY-MM-DD HH:MM:SS" a date-time;
// a BYTEA's hexadecimal form its bytes.

#include "db/Statement.h"
#include "db/Value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace db::postgresql {

// The type identifiers of PostgreSQL's built-in types (pg_type.oid), fixed across versions.
namespace oid {
inline constexpr unsigned Unknown = 0;
inline constexpr unsigned Bool = 16;
inline constexpr unsigned Bytea = 17;
inline constexpr unsigned Int8 = 20;
inline constexpr unsigned Int2 = 21;
inline constexpr unsigned Int4 = 23;
inline constexpr unsigned Text = 25;
inline constexpr unsigned Oid = 26;
inline constexpr unsigned Float4 = 700;
inline constexpr unsigned Float8 = 701;
inline constexpr unsigned Bpchar = 1042;
inline constexpr unsigned Varchar = 1043;
inline constexpr unsigned Date = 1082;
inline constexpr unsigned Timestamp = 1114;
inline constexpr unsigned Timestamptz = 1184;
inline constexpr unsigned Numeric = 1700;
} // namespace oid

// One parameter as libpq sends it: its type, its text (or bytes, for a BYTEA) and whether it is
// NULL. An empty text is NULL, as the suite's database has it.
struct PgParam {
    unsigned type = oid::Unknown;
    std::string text;
    bool null = true;
    bool binary = false; // the bytes of a BYTEA, sent as they are
};

PgParam toParam(const Value& value);

// The kind a result column is read as: a column of a table or view by its declared type
// (NUMERIC(p) up to nine digits an integer, as on every backend); an expression's numbers are
// floats, its other values by their type.
ColumnType columnTypeOf(unsigned typeOid, int typmod, bool tableColumn);

// A NUMERIC, integer or float text as a value: a whole number when it has no decimal point or
// exponent and fits 64 bits, else the nearest double. No number: nullopt.
std::optional<Value> parseNumber(std::string_view text);
// "YYYY-MM-DD HH:MM:SS[.ffffff]" (a TIMESTAMP) or "YYYY-MM-DD" (a DATE). Fractions of a second are
// dropped, as an Oracle DATE holds whole seconds.
std::optional<base::DateTime> parseTimestamp(std::string_view text);
// BYTEA's hexadecimal output, "\x0a1b...".
std::optional<std::string> decodeBytea(std::string_view text);

// The value of a result cell of type `typeOid` in text form, read as `as`.
Value fromText(std::string_view text, unsigned typeOid, ColumnType as);

} // namespace db::postgresql
