/*
 * Checks that the registered functions take the place of SQLite's built-ins of the same name, in
 * direct queries as well as inside views and triggers, and that a wrong argument count is refused
 * at prepare time. The override table is run twice on the SQLite run: first on a plain handle, to
 * prove that each row can tell the two apart, then through expectCases.
 */
#include "SqlCase.h"

namespace sqlfuncs::testing {
namespace {

// Each row gives a result that SQLite's own function of that name does not give, so the row
// fails when the registration does not replace the built-in.
const std::vector<SqlCase> kOverrides{
    {"SUBSTR('abc', 0, 1)", "text:a"},
    {"upper('ação')", "text:AÇÃO"},
    {"LOWER('AÇÃO')", "text:ação"},
    {"LENGTH('')", "NULL"},
    {"TRIM('  ')", "NULL"},
    {"LTRIM('  ')", "NULL"},
    {"RTRIM('  ')", "NULL"},
    {"REPLACE('abc', 'b', NULL)", "text:ac"},
    {"INSTR('', 'a')", "NULL"},
    {"ROUND(-2.5)", "int:-3"},
    {"ABS('x')", "error:ORA-01722"},
    {"COALESCE('', 'x')", "text:x"},
    {"NULLIF('', 'a')", "NULL"},
    {"MOD(-7, 0)", "int:-7"},
    {"FLOOR(-0.5)", "int:-1"},
    {"CEIL(0.5)", "int:1"},
    {"TRUNC(19.99 * 3, 2)", "real:59.97"},
    {"'abc' LIKE 'ABC'", "int:0"},
};

TEST_F(SqlFunctionsTest, ReplacesSqliteBuiltinsOfTheSameName)
{
    if (!onServer()) { // SQLite's own functions of the same names
        sqlite3* plain = nullptr;
        ASSERT_EQ(sqlite3_open(":memory:", &plain), SQLITE_OK);
        // Compares only the start, as long as the expected text, because an error message goes on
        // after its code. A name this SQLite build lacks yields an error of its own, which also
        // counts as different.
        for (const SqlCase& c : kOverrides)
            EXPECT_NE(evaluate(plain, c.expression).substr(0, c.expected.size()), c.expected)
                << "SQLite's own function already gives " << c.expected << " for " << c.expression;
        sqlite3_close(plain);
    }
    expectCases(kOverrides);
}

TEST_F(SqlFunctionsTest, ReplacementsHoldInViewsAndTriggers)
{
    KELVO_SQLITE_ONLY("the functions registered on a bare SQLite handle, in its views and triggers");
    ASSERT_EQ(sqlite3_exec(db_,
                           "CREATE VIEW v AS SELECT UPPER('ação') AS u, SUBSTR('abc', 0, 1) AS s, COALESCE('', 'c') AS c;"
                           "CREATE TABLE t (a TEXT); CREATE TABLE log (b TEXT);"
                           "CREATE TRIGGER tr AFTER INSERT ON t BEGIN INSERT INTO log VALUES (UPPER(NEW.a)); END;"
                           "INSERT INTO t VALUES ('ção');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db_);
    // eval puts SELECT in front, so the text may carry its own FROM. The three columns give AÇÃO,
    // a and c.
    EXPECT_EQ(eval("u || s || c FROM v"), "text:AÇÃOac");
    EXPECT_EQ(eval("b FROM log"), "text:ÇÃO");
}

TEST_F(SqlFunctionsTest, RefusesAWrongArgumentCountWhenPreparing)
{
    // SQLite picks a function by name and argument count while preparing, so no step is needed to
    // see the refusal. Finalizing a null statement is a no-op, and it frees the statement should a
    // prepare succeed.
    KELVO_SQLITE_ONLY("the argument counts of the functions registered on a bare SQLite handle");
    sqlite3_stmt* stmt = nullptr;
    EXPECT_NE(sqlite3_prepare_v2(db_, "SELECT SUBSTR('abc', 1, 2, 3)", -1, &stmt, nullptr), SQLITE_OK);
    sqlite3_finalize(stmt);
    EXPECT_NE(sqlite3_prepare_v2(db_, "SELECT NVL('a')", -1, &stmt, nullptr), SQLITE_OK);
    sqlite3_finalize(stmt);
}

} // namespace
} // namespace sqlfuncs::testing
