// The console's transaction, on the run's backend: its statements run in one transaction that
// COMMIT ends and ROLLBACK undoes; the end of a script commits what succeeded, the first error
// undoes the open transaction and stops; --autocommit commits each statement by itself.

#include "db/Statement.h"
#include "testdb/TestDatabase.h"
#include "tools/kelvo-sql/SqlConsole.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One run of the console on a fresh database holding an empty KELVO.T_TX, with the outcome
// expected of it. Statements come either from `options` through -e or from `script`.
struct Case {
    const char* name;
    std::vector<std::string> options; // after the database
    const char* script;                // standard input, when no -e is given
    int exitCode;
    std::vector<std::string> rows;     // what a later session finds in the table
    const char* err;                   // part of the error output ("" none expected)
};

TEST(SqlConsoleTransaction, CommitKeepsRollbackUndoesAndAnErrorUndoesTheScript)
{
    const Case cases[] = {
        {"a script without COMMIT commits at its end", {}, "INSERT INTO KELVO.T_TX VALUES (1);\nINSERT INTO KELVO.T_TX VALUES (2);\n",
         0, {"1", "2"}, ""},
        {"ROLLBACK undoes what came before it", {}, "INSERT INTO KELVO.T_TX VALUES (1);\nrollback;\nINSERT INTO KELVO.T_TX VALUES (2);\n",
         0, {"2"}, ""},
        {"COMMIT keeps, a later ROLLBACK undoes only what follows it", {},
         "INSERT INTO KELVO.T_TX VALUES (1);\nCOMMIT;\nINSERT INTO KELVO.T_TX VALUES (2);\nROLLBACK WORK;\n", 0, {"1"}, ""},
        {"a script ending in COMMIT succeeds", {}, "INSERT INTO KELVO.T_TX VALUES (3);\ncommit;\n", 0, {"3"}, ""},
        {"an error undoes the whole script and stops it", {},
         "INSERT INTO KELVO.T_TX VALUES (1);\nUPDATE KELVO.T_TX SET A = 5;\nSELECT * FROM KELVO.NADA;\nINSERT INTO KELVO.T_TX VALUES (9);\n",
         1, {}, "kelvo-sql: Erro na instrução da linha 3: "},
        {"an error undoes back to the last COMMIT", {},
         "INSERT INTO KELVO.T_TX VALUES (1);\nCOMMIT;\nINSERT INTO KELVO.T_TX VALUES (2);\nINSERT INTO KELVO.T_NADA VALUES (1);\n", 1,
         {"1"}, "SQL: INSERT INTO KELVO.T_NADA VALUES (1)\n"},
        {"-e statements are one transaction", {"-e", "INSERT INTO KELVO.T_TX VALUES (1)", "-e", "rollback", "-e",
                                               "INSERT INTO KELVO.T_TX VALUES (2)"},
         "", 0, {"2"}, ""},
        {"an error among -e statements names it", {"-e", "INSERT INTO KELVO.T_TX VALUES (1)", "-e", "INSERT INTO KELVO.T_TX (B) VALUES (1)"},
         "", 1, {}, "kelvo-sql: Erro na instrução 2 de -e: "},
        {"--autocommit keeps each statement and goes on after an error", {"--autocommit"},
         "INSERT INTO KELVO.T_TX VALUES (1);\nSELECT * FROM KELVO.NADA;\nINSERT INTO KELVO.T_TX VALUES (2);\nrollback;\n", 1,
         {"1", "2"}, "kelvo-sql: Erro na instrução da linha 2: "},
        {"a definition commits what came before it, as in Oracle", {},
         "INSERT INTO KELVO.T_TX VALUES (1);\nCREATE TABLE KELVO.T_TX2 (B NUMBER(9));\nINSERT INTO KELVO.T_TX VALUES (2);\n"
         "ROLLBACK;\n",
         0, {"1"}, ""},
        {"a block runs inside the transaction", {},
         "BEGIN\n  INSERT INTO KELVO.T_TX VALUES (7);\nEND;\n/\nrollback;\nINSERT INTO KELVO.T_TX VALUES (8);\n", 0, {"8"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so no rows carry over from the one before.
        testdb::TestDatabase t({.databaseName = {}, .onFile = true});
        t.execute("CREATE TABLE KELVO.T_TX (A NUMBER(9))");
        std::vector<std::string> args = {t.file()};
        // The database comes first and the options after it, which the console has to accept in
        // this order.
        args.insert(args.end(), c.options.begin(), c.options.end());
        std::istringstream in(c.script);
        std::ostringstream out, err;
        EXPECT_EQ(tools::sqlConsoleMain(args, in, out, err), c.exitCode) << err.str();
        // An empty `err` is a demand, not a missing check: the console must then have written
        // nothing at all to its error output.
        if (*c.err)
            EXPECT_NE(err.str().find(c.err), std::string::npos) << err.str();
        else
            EXPECT_EQ(err.str(), "");
        // Read through another session, which sees only what the console really committed.
        auto later = t.openSession();
        std::vector<std::string> rows;
        db::Statement st(*later, "SELECT A FROM KELVO.T_TX ORDER BY A");
        // execute() tells whether there is a first row and next() whether there is another, so an
        // empty table skips the loop and leaves `rows` empty.
        for (bool row = st.execute(); row; row = st.next())
            rows.push_back(st.value(0).toString());
        // ORDER BY A fixes the order, so the two lists can be compared as they are.
        EXPECT_EQ(rows, c.rows);
    }
}

// A database file that does not exist is not made by the console: it is named, nothing is
// created; --create makes one.
TEST(SqlConsoleTransaction, AMissingDatabaseIsRefusedUnlessCreateIsGiven)
{
    KELVO_SQLITE_ONLY(testdb::kSqliteFile);
    testdb::TempDir dir;
    const std::string file = dir.file("demo.bd");
    std::istringstream in;
    std::ostringstream out, err;
    // The statement needs no table, so the refusal can only come from the missing file.
    EXPECT_EQ(tools::sqlConsoleMain({file, "-e", "select 1 from dual"}, in, out, err), 1);
    EXPECT_EQ(err.str(), "kelvo-sql: O banco de dados " + file + " não existe.\n");
    // The folder is looked at as a whole, which also catches a journal or other side file, not
    // just the database.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));

    // The stream gathers the text of every run; it is emptied so that a failure message shows only
    // the run at hand.
    err.str({});
    EXPECT_EQ(tools::sqlConsoleMain({"--create", file, "-e", "select 1 n from dual"}, in, out, err), 0) << err.str();
    EXPECT_TRUE(std::filesystem::exists(file));
    err.str({});
    // Without --create again: the file made by the previous run is now an ordinary existing
    // database.
    EXPECT_EQ(tools::sqlConsoleMain({file, "-e", "select 1 n from dual"}, in, out, err), 0) << err.str();
}

} // namespace
