#pragma once
// SUM and AVG with Oracle's NUMBER results: integers add exactly (no SQLite "integer overflow"),
// doubles add with a compensated sum and come out at 15 significant digits, so that adding
// 19.99 three times gives 59.97 as NUMBER arithmetic does. Both work as window functions too.

struct sqlite3;

namespace sqlfuncs {

void registerAggregates(sqlite3* db);

} // namespace sqlfuncs
