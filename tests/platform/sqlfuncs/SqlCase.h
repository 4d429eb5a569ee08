#pragma once
// A connection with the Oracle functions registered, and a runner for tables of
// "expression -> expected result" rows. A result is written as "NULL", "int:N", "real:X" (the
// shortest text of the double), "text:..." or "error:..." (the start of the message), so that a
// row checks the type as well as the value.
//
// Each row runs on a bare SQLite handle with the functions registered (the storage class checked;
// the SQLite run alone) and, as `SELECT <expression> FROM DUAL`, through the engine on the shared test database: the
// SQLite file, or in the server run the server through the dialect. Through the engine a number is
// a number, equal at the 15 significant digits a NUMBER keeps (int:3 and real:3 are the same
// value: the Oracle subset has NUMBER alone), and an error is an error, with the Oracle code
// expected where the backend names one.
// A row in SQLite's own terms says how it reads as Oracle SQL (SqlCase::Form); rows whose
// expression calls SQLite's own helpers (KELVO_ADD, group_concat, ...) run on the bare handle
// alone. A row of the module's Oracle SQL that only the engine reads (DATE literals, the date
// arithmetic of + and -, TRIM(LEADING ... FROM ...), EXTRACT(field FROM ...), LISTAGG ... WITHIN
// GROUP) runs through the engine alone, on each backend. Every other row gives its result on both.

#include "base/DateTime.h"
#include "sqlfuncs/SqlFunctions.h"

#include "testdb/TestDatabase.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

namespace sqlfuncs::testing {

struct SqlCase {
    // How the expression reads as the module's Oracle SQL, through the engine.
    enum class Form {
        Oracle,     // as it is written
        IsoDates,   // its texts 'YYYY-MM-DD' and 'YYYY-MM-DD HH:MM:SS' are dates, as the embedded
                    // file keeps them: through the engine each is that date
        SqliteOnly, // SQLite's own, with no Oracle counterpart in the subset (a text or number taken
                    // for the other, which the subset leaves out): on the bare handle alone
        Engine,     // the module's Oracle SQL, which the engine adapts for its backend: through the
                    // engine alone (the bare handle has no adapter)
    };

    std::string expression;
    std::string expected;
    Form form = Form::Oracle;
};

inline constexpr SqlCase::Form kIsoDates = SqlCase::Form::IsoDates;
inline constexpr SqlCase::Form kSqliteOnly = SqlCase::Form::SqliteOnly;
inline constexpr SqlCase::Form kEngine = SqlCase::Form::Engine;

// One row of a query's result, each value in the form above.
using ResultRow = std::vector<std::string>;

// The expression as the engine receives it: with Form::IsoDates each ISO date text written as the
// date (DATE 'YYYY-MM-DD', or TO_DATE of the text with its time).
std::string oracleExpression(const SqlCase& c);

// What `SELECT expression` gives on the connection, in the form above.
std::string evaluate(sqlite3* db, const std::string& expression);
// What `SELECT expression FROM DUAL` (or `SELECT expression` when it has its own FROM) gives
// through the engine, in the form above.
std::string evaluate(db::Connection& conn, const std::string& expression);
// Every row the query gives through the engine with the parameters bound, each value in the form
// above; a failure is one row of one "error:..." value.
std::vector<ResultRow> evaluateRows(db::Connection& conn, const std::string& sql, const testdb::Params& params = {});
// Whether an engine result matches the expected one: numbers by value at 15 significant digits,
// errors by being errors, and by the Oracle code expected where the backend gives one.
// (A row of Form::Engine must name the Oracle code on every backend.)
bool engineMatches(const std::string& actual, const std::string& expected);
// Whether a row is written in the module's Oracle subset (no SQLite helper of its own).
bool inOracleSubset(const std::string& expression);

class SqlFunctionsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string eval(const std::string& expression) { return evaluate(db_, expression); }
    void expectCases(const std::vector<SqlCase>& cases);
    // The rows a query of the module's Oracle SQL gives through the engine, each value matched as
    // a row's result is (engineMatches).
    void expectRows(const std::string& sql, const testdb::Params& params, const std::vector<ResultRow>& expected);
    // Sets the engine session's clock so that SYSDATE reads `at` (half a second into it, so that
    // the statement's own time does not reach the next second).
    void setSysdate(const base::DateTime& at);
    // The shared test database, opened at the first row that runs through the engine.
    testdb::TestDatabase& engineDb();
    bool onServer() const { return testdb::defaultBackend() == testdb::Backend::Postgresql; }

    Nls nls_;
    sqlite3* db_ = nullptr; // the bare handle, on the SQLite run alone
    std::unique_ptr<testdb::TestDatabase> engine_;
};

} // namespace sqlfuncs::testing
