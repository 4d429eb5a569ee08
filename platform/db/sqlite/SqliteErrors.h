#pragma once
// The errors of the SQLite driver as db::SqlError: the backend-neutral category from SQLite's
// result code and message, the code and SQLite's own text kept in the detail.

#include "db/SqlError.h"

#include <sqlite3.h>

#include <string>

namespace db::sqlite {

SqlError::Category categoryOf(int rc, const std::string& message);

// "SQLite error 19 (constraint failed): UNIQUE constraint failed: T.ID", with `extra` after it.
std::string nativeDetail(int rc, const std::string& message, const std::string& extra = {});

// The error of a failed call on `db`, with the message SQLite gave.
[[noreturn]] void raise(sqlite3* db, int rc, const std::string& statement = {}, const std::string& extra = {},
                        const std::string& prefix = {});

// The same with SQLite's message taken already (`message`, after `prefix`). A write refused on a
// file the connection may only read names the file and the cause ("O banco de dados X está
// somente para leitura."), which SQLite's "attempt to write a readonly database" says neither.
SqlError errorOf(sqlite3* db, int rc, const std::string& message, const std::string& statement = {},
                 const std::string& extra = {}, const std::string& prefix = {});

} // namespace db::sqlite
