#pragma once
// The SQLite driver, for a database file or a private in-memory database (":memory:").
//
// - The suite's schemas all map into the one file: a qualified name is one quoted identifier
//   ("KELVO_FIS.EMPRESA").
// - The engine's own tables live in the file: KELVO_ENGINE_SEQUENCES (sequences),
//   KELVO_ENGINE_TEMP_TABLES and KELVO_ENGINE_TEMP_INDEXES (the recorded definitions of the working
//   tables, which are SQLite TEMP tables, one per connection), and DUAL.
// - The Oracle functions (platform/sqlfuncs), the clock, the user and the sequences are SQL
//   functions registered on the connection; routines are SQL functions, pipelined ones eponymous
//   virtual tables.
// - A file database runs in WAL mode with synchronous=NORMAL; writers wait up to the busy timeout.

#include "db/Driver.h"

#include <functional>
#include <memory>
#include <string>

namespace db::sqlite {

// Opens a database file, creating it when missing unless `create` is false; raises db::SqlError
// naming the file when it cannot be opened. A statement that finds the file held by another
// session's write waits up to busyTimeoutMs for it, calling onBusyWait (when given) before each
// wait with its number.
std::unique_ptr<Driver> open(const std::string& path, int busyTimeoutMs,
                             std::function<void(int wait)> onBusyWait = {}, bool create = true);

} // namespace db::sqlite
