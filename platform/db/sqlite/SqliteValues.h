#pragma once
// Conversion between db::Value and SQLite's values, for the functions the engine registers.

#include "db/Value.h"

#include <sqlite3.h>

namespace db {

// A function argument as a db::Value: integers as Int64, reals as Float, an ISO date-time text
// as DateTime, other texts as String, blobs as Blob.
Value fromSqlite(sqlite3_value* v);
// Sets the function's result. Dates become ISO texts, an empty string becomes NULL.
void resultToSqlite(sqlite3_context* ctx, const Value& v);

} // namespace db
