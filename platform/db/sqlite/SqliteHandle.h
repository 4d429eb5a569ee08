#pragma once
// The SQLite connection under a driver of this folder, for the benchmarks' bare loops alone: they
// measure the engine against SQLite's own calls on the same connection (its working tables
// included). Engine code and modules never use it.

#include "db/Driver.h"

struct sqlite3;

namespace db::sqlite {

// Raises db::SqlError when `driver` is not the SQLite driver.
sqlite3* nativeHandle(Driver& driver);

} // namespace db::sqlite
