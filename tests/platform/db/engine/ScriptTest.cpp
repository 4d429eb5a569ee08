#include "database/Schema.h"
#include "db/Script.h"
#include "db/SqlError.h"
#include "testdb/TestDatabase.h"
#include "tools/kelvo-sql/SqlConsole.h"

#include <gtest/gtest.h>

#include <sstream>

TEST(Script, SplitsStatementsAtLineEndSemicolonsAndBlocksAtASlash)
{
    auto parts = db::splitScript("select 'a;b' from dual;\n"
                                 "-- a comment; with a semicolon\n"
                                 "insert into t values (1); -- trailing\n"
                                 "BEGIN\n  x;\n  y;\nEND;\n/\n"
                                 "select \"A;\" from\n dual;\n");
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_EQ(parts[0].text, "select 'a;b' from dual");
    EXPECT_EQ(parts[1].line, 3);
    EXPECT_EQ(parts[2].text, "BEGIN\n  x;\n  y;\nEND;");
    EXPECT_EQ(parts[3].text, "select \"A;\" from\n dual");
}

// The console on a database of the run's backend: a file, or the server's address.
TEST(SqlConsole, PrintsRowsUnderAHeaderAndReportsErrors)
{
    testdb::TestDatabase t({.databaseName = {}, .onFile = true});
    std::istringstream in("CREATE TABLE KELVO.T_CONSOLE (A NUMBER(9), B VARCHAR2(5));\n"
                          "INSERT INTO KELVO.T_CONSOLE VALUES (1, 'um');\n"
                          "INSERT INTO KELVO.T_CONSOLE VALUES (2, NULL);\n"
                          "SELECT A, B, 1.5 C FROM KELVO.T_CONSOLE ORDER BY A;\n"
                          "SELECT * FROM KELVO.NADA;\n");
    std::ostringstream out, err;
    int rc = tools::sqlConsoleMain({t.file()}, in, out, err);
    EXPECT_EQ(rc, 1);
    EXPECT_NE(out.str().find("A|B|C\n1|um|1,5\n2||1,5\n"), std::string::npos) << out.str();
    const bool server = t.options().backend == testdb::Backend::Postgresql;
    EXPECT_NE(err.str().find(server ? "relation \"kelvo.nada\" does not exist" : "no such table: KELVO.NADA"),
              std::string::npos)
        << err.str();
}

TEST(SqlConsole, RunsArgumentsAndRefusesBadOptions)
{
    testdb::TestDatabase t({.databaseName = {}, .onFile = true});
    std::istringstream in;
    std::ostringstream out, err;
    EXPECT_EQ(tools::sqlConsoleMain({t.file(), "-e", "select 2 + 2 total from dual"}, in, out, err), 0) << err.str();
    EXPECT_EQ(out.str(), "TOTAL\n4\n");
    EXPECT_EQ(tools::sqlConsoleMain({"--bogus"}, in, out, err), 2);
    EXPECT_EQ(tools::sqlConsoleMain({}, in, out, err), 2);
    EXPECT_EQ(tools::sqlConsoleMain({"--memory", t.file()}, in, out, err), 2);
}

TEST(SqlConsole, RunsOnAPrivateDatabaseInMemory)
{
    KELVO_SQLITE_ONLY("--memory opens a private SQLite database");
    std::istringstream in;
    std::ostringstream out, err;
    EXPECT_EQ(tools::sqlConsoleMain({"--memory", "-e", "select 2 + 2 total from dual"}, in, out, err), 0) << err.str();
    EXPECT_EQ(out.str(), "TOTAL\n4\n");
}

TEST(Script, SplitsLikeTheConsoleInItsHarderCases)
{
    auto show = [](const char* s) {
        std::string out;
        for (auto& p : db::splitScript(s))
            out += "[" + std::to_string(p.line) + ":" + p.text + "]";
        return out;
    };
    struct Case {
        const char* script;
        const char* parts;
    } cases[] = {
        // A text spanning lines keeps its semicolon and its line break; the next statement's line counts them.
        {"insert into t values ('a;\nb');\nselect 1 from dual;\n", "[1:insert into t values ('a;\nb')][3:select 1 from dual]"},
        // A '/' line inside a text of a block does not end the block.
        {"BEGIN\n  x('\n/\n');\nEND;\n/\n", "[1:BEGIN\n  x('\n/\n');\nEND;]"},
        // Without its '/', what follows a block belongs to the block, as in Oracle's console.
        {"BEGIN\n  x;\nEND;\nselect 1 from dual;\n", "[1:BEGIN\n  x;\nEND;\nselect 1 from dual;]"},
        // A statement may also end with a '/' line.
        {"select 1 from dual\n/\n", "[1:select 1 from dual]"},
        {"select 1 from dual; -- it's\nselect 2 from dual;\n", "[1:select 1 from dual][2:select 2 from dual]"},
        {"select 1 /* ; */ from dual;\r\nselect 2 from dual;\r\n", "[1:select 1 /* ; */ from dual][2:select 2 from dual]"},
        // A comment after the ';' that closes on its line leaves the ';' last; one that goes on does not.
        {"select 1 from dual; /* c */\nselect 2 from dual;", "[1:select 1 from dual][2:select 2 from dual]"},
        {"select 1 from dual; /* c\n */ select 2 from dual;", "[1:select 1 from dual; /* c\n */ select 2 from dual]"},
        // Comment lines before a statement stay with it; its line is the line of its first word.
        {"-- a\n\n  select 1 from dual;\n-- b\n", "[3:-- a\n\n  select 1 from dual]"},
        {"/\nselect 1 from dual\n  /  \n", "[2:select 1 from dual]"},
        {"select 1 from dual; select 2 from dual;\n", "[1:select 1 from dual; select 2 from dual]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(show(c.script), c.parts) << c.script;
    // A text, quoted name or comment that the script never closes is refused, with its place.
    for (const char* open : {"select 'open from dual;\n", "select \"A from dual;\n", "select 1 from dual;\n/* open\n"})
        EXPECT_THROW(db::splitScript(open), db::SqlError) << open;
    try {
        db::splitScript("select 1 from dual;\nselect 'x\n");
        FAIL() << "no error";
    } catch (const db::SqlError& e) {
        EXPECT_NE(std::string(e.what()).find("line 2, column 8"), std::string::npos) << e.what();
    }
}
