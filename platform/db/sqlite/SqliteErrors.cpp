/*
 * Turns SQLite result codes into SqlError values carrying a category, the failing statement and a
 * detail text. raise throws what errorOf builds, and errorOf takes its parts from categoryOf and
 * nativeDetail.
 */
#include "SqliteErrors.h"

namespace db::sqlite {

SqlError::Category categoryOf(int rc, const std::string& message)
{
    // The low byte holds the primary code, so extended codes fall into the same cases: 2067
    // (unique violation) & 0xff is 19, SQLITE_CONSTRAINT.
    switch (rc & 0xff) {
    case SQLITE_CONSTRAINT: return SqlError::Category::Constraint;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return SqlError::Category::Busy;
    case SQLITE_ABORT: return SqlError::Category::Aborted;
    default: break;
    }
    // SQLite reports missing tables and syntax errors alike as plain SQLITE_ERROR, so only the
    // message text tells them apart.
    if (message.rfind("no such ", 0) == 0)
        return SqlError::Category::NoSuchObject;
    if (message.find("syntax error") != std::string::npos)
        return SqlError::Category::Syntax;
    return SqlError::Category::Other;
}

std::string nativeDetail(int rc, const std::string& message, const std::string& extra)
{
    std::string out = "SQLite error " + std::to_string(rc) + " (" + sqlite3_errstr(rc) + "): " + message;
    if (!extra.empty())
        out += "\n" + extra;
    return out;
}

void raise(sqlite3* db, int rc, const std::string& statement, const std::string& extra, const std::string& prefix)
{
    // Call this before anything else uses the connection, since sqlite3_errmsg describes its
    // latest call; a null db gets the code's generic text.
    throw errorOf(db, rc, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc), statement, extra, prefix);
}

SqlError errorOf(sqlite3* db, int rc, const std::string& message, const std::string& statement, const std::string& extra,
                 const std::string& prefix)
{
    // In-memory databases have an empty file name and take the general return below. The read-only
    // message leaves out prefix.
    if (const char* file = db ? sqlite3_db_filename(db, "main") : nullptr;
        file && *file && ((rc & 0xff) == SQLITE_READONLY || sqlite3_extended_errcode(db) == SQLITE_READONLY))
        return SqlError(std::string("O banco de dados ") + file + " está somente para leitura.", statement,
                        nativeDetail(rc, message, extra), rc, categoryOf(rc, message));
    return SqlError(prefix + message, statement, nativeDetail(rc, message, extra), rc, categoryOf(rc, message));
}

} // namespace db::sqlite
