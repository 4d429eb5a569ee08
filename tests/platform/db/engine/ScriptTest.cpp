#include "Script.h"
#include "SqlConsole.h"
#include "Schema.h"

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

TEST(SqlConsole, PrintsRowsUnderAHeaderAndReportsErrors)
{
    std::istringstream in("CREATE TABLE KELVO.T_CONSOLE (A NUMBER(9), B VARCHAR2(5));\n"
                          "INSERT INTO KELVO.T_CONSOLE VALUES (1, 'um');\n"
                          "INSERT INTO KELVO.T_CONSOLE VALUES (2, NULL);\n"
                          "SELECT A, B, 1.5 C FROM KELVO.T_CONSOLE ORDER BY A;\n"
                          "SELECT * FROM KELVO.NADA;\n");
    std::ostringstream out, err;
    int rc = tools::sqlConsoleMain({"--memory"}, in, out, err);
    EXPECT_EQ(rc, 1);
    EXPECT_NE(out.str().find("A|B|C\n1|um|1,5\n2||1,5\n"), std::string::npos) << out.str();
    EXPECT_NE(err.str().find("no such table: KELVO.NADA"), std::string::npos) << err.str();
}

TEST(SqlConsole, RunsArgumentsAndRefusesBadOptions)
{
    std::istringstream in;
    std::ostringstream out, err;
    EXPECT_EQ(tools::sqlConsoleMain({"--memory", "-e", "select 2 + 2 total from dual"}, in, out, err), 0);
    EXPECT_EQ(out.str(), "TOTAL\n4\n");
    EXPECT_EQ(tools::sqlConsoleMain({"--bogus"}, in, out, err), 2);
    EXPECT_EQ(tools::sqlConsoleMain({}, in, out, err), 2);
}
