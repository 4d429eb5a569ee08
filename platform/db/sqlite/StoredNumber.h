#pragma once
// KELVO_NUMBER(value, p, s, 'TABLE.COLUMN'): the value a NUMBER(p,s) column stores, as Oracle
// stores it (SQL Language Reference, "NUMBER Data Type"). The adapter writes every value that
// INSERT and UPDATE store in such a column through it (SqlDialect::storedNumber), since a SQLite
// column keeps whatever number it is given.

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace db::sqlite {

// `value` rounded half away from zero to `scale` decimals (negative: to tens, hundreds...), on its
// decimal value at 15 significant digits as base::decimal::round reads it: 10.005 gives 10.01.
double roundToScale(double value, int scale);

// What a NUMBER(p,s) column stores of `value`: the value rounded, or nothing when the column
// refuses it (beyond the precision once rounded, or no finite number).
std::optional<double> storedReal(double value, int precision, int scale);
// Whether a NUMBER(p,s) column stores the whole number `value` as it is (scale >= 0).
bool storedWholeFits(std::int64_t value, int precision, int scale);
// The refusals, naming the column and the value: ORA-01438 beyond the precision, ORA-01722 for a
// text that is no number, ORA-00932 for a blob.
std::string tooLargeMessage(std::string_view column, int precision, int scale, const std::string& value);
std::string notANumberMessage(std::string_view column, std::string_view text);
std::string blobMessage(std::string_view column);

// The SQL function; the column's name only names it in a refusal: ORA-01438 for a value with more
// than p - s digits before the point once rounded, ORA-01722 for a text that is no number,
// ORA-00932 for a blob.
void storedNumberFunction(sqlite3_context* context, int argc, sqlite3_value** argv);

} // namespace db::sqlite
