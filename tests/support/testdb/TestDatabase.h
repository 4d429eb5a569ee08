#pragma once
// The database of a test: a fresh private database with the module's schema and the stand-ins of
// the stored packages, behind a "Data_Base" component as the datasets find it after DBSync. The
// schema is built once per test program and copied for every test, so a test's cost stays flat
// as the schema grows.
//
// Fixtures are written in the module's Oracle subset through execute(), so that they run on every
// backend the engine has:
//
//     testdb::TestDatabase t;
//     t.execute("CREATE TABLE ITEM (ID NUMBER(9) PRIMARY KEY, NOME VARCHAR2(40))");
//     t.execute("INSERT INTO ITEM (ID, NOME) VALUES (:ID, :NOME)", {{"ID", 1}, {"NOME", "Arroz"}});
//     EXPECT_SQL(query.open());
//
// EXPECT_SQL / ASSERT_SQL run a statement and, when it raises db::SqlError, fail the test with the
// message, the SQL the engine ran and the backend's own detail.

#include "db/Connection.h"
#include "db/Database.h"
#include "db/SqlError.h"
#include "db/Value.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testdb {

using Params = std::vector<std::pair<std::string, db::Value>>;

// The backend a test database lives on: the SQLite file, or a database of the test run's private
// PostgreSQL cluster (scripts/test-postgresql).
enum class Backend { Sqlite, Postgresql };

const char* backendName(Backend backend);
// The backend of the test program's run: KELVO_TEST_BACKEND=postgresql (CTest runs the database
// test programs once so), else SQLite.
Backend defaultBackend();

struct Options {
    Backend backend = defaultBackend();
    std::string user = "KELVO_USER_DEMO"; // the session's database user
    std::string databaseName = "Data_Base"; // the default component the datasets find; empty for none
    // In a file of a temporary folder (removed at the end) instead of in memory, so that a second
    // session (openSession) can work on the same database. A server database always can.
    bool onFile = false;
};

// A folder under the system's temporary folder, removed with everything in it at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

class TestDatabase {
public:
    explicit TestDatabase(Options options = {});
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    const Options& options() const { return options_; }
    db::Connection& conn() const { return *connection_; }
    const std::shared_ptr<db::Connection>& connection() const { return connection_; }
    // The named component; raises when the options asked for none.
    db::Database& database() const;

    // Runs one statement or anonymous block of the Oracle subset; a failure fails the test with
    // the statement and the backend's detail (and returns -1).
    int execute(std::string_view sql, const Params& params = {});
    // The first column of the first row; Null when there is no row.
    db::Value scalar(std::string_view sql, const Params& params = {});
    // Every row as "a|b|c", each value in the module's text form.
    std::vector<std::string> rows(std::string_view sql, const Params& params = {});

    // Another session on the same database (a file needs Options::onFile), with the packages and
    // the session's working tables, as a second program that opens it gets.
    std::shared_ptr<db::Connection> openSession(std::string user = {});
    // The file of an onFile database, or the server database's address.
    const std::string& file() const { return file_; }

private:
    Options options_;
    std::unique_ptr<TempDir> dir_;
    std::shared_ptr<void> server_; // the server database, dropped at the end
    std::string file_;
    std::shared_ptr<db::Connection> connection_;
    std::unique_ptr<db::Database> database_;
};

// The text a failed check prints: what was run, the message, the SQL and the backend's detail.
std::string describe(const db::SqlError& e, std::string_view what);

} // namespace testdb

#define KELVO_SQL_CHECK_(statement, fail)                                                                      \
    do {                                                                                                       \
        try {                                                                                                  \
            statement;                                                                                         \
        } catch (const db::SqlError& kelvoSqlError_) {                                                         \
            fail() << ::testdb::describe(kelvoSqlError_, #statement);                                          \
        }                                                                                                      \
    } while (false)

// Skips the rest of a test on a server run, naming why it holds for the embedded file alone: a test
// of the SQLite file itself, or one that registers SQL functions of its own (on a server the
// functions called in SQL are the server's, written beside the schema: database/README.md).
#define KELVO_SQLITE_ONLY(reason)                                                                              \
    if (::testdb::defaultBackend() == ::testdb::Backend::Postgresql)                                           \
    GTEST_SKIP() << "SQLite only: " << (reason)

namespace testdb {
inline constexpr const char* kOwnSqlFunctions =
    "registers SQL functions of its own; on a server the functions called in SQL are the server's";
inline constexpr const char* kSqliteFile = "a test of the SQLite file itself";
inline constexpr const char* kRowid =
    "ROWID is the embedded file's row number; a server has no stable counterpart (database/README.md)";
} // namespace testdb

#define EXPECT_SQL(statement) KELVO_SQL_CHECK_(statement, ADD_FAILURE)
#define ASSERT_SQL(statement) KELVO_SQL_CHECK_(statement, GTEST_FAIL)
