// The line path: GravaLinhaArquivo writes the same bytes from the dataset and from the forward
// cursor of the EFD engine, for every column kind, and unformatted numbers take the module's text
// whatever the process locale says.

#include "efd/engine/QueryCursor.h"

#include "db/Query.h"
#include "db/SqlError.h"
#include "framework/LinhaRegistro.h"
#include "framework/RotinasArquivo.h"
#include "testdb/TestDatabase.h"
#include "textfile/TextFile.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <clocale>
#include <fstream>
#include <iterator>
#include <string>

namespace {

class LinePathTest : public ::testing::Test {
protected:
    LinePathTest()
    {
        t.execute("CREATE TABLE KELVO.EFD_LINHA (ID NUMBER(9), A VARCHAR2(20), B VARCHAR2(20), C VARCHAR2(20), "
                  "D VARCHAR2(20))");
        t.execute("INSERT INTO KELVO.EFD_LINHA VALUES (1, '0000', ' 017 ', NULL, NULL)");
        t.execute("INSERT INTO KELVO.EFD_LINHA VALUES (2, 'C113', 'x', '#FIM#', 'ENTRADA')");
        t.execute("INSERT INTO KELVO.EFD_LINHA VALUES (3, 'A', ' #FIM#', '#FIM#', NULL)");
        t.execute("INSERT INTO KELVO.EFD_LINHA VALUES (4, '  ', 'b', NULL, NULL)");
        t.execute("CREATE TABLE KELVO.EFD_TIPOS (P NUMBER(15,2), N NUMBER, I NUMBER(9), V VARCHAR2(20), D DATE)");
        t.execute("INSERT INTO KELVO.EFD_TIPOS VALUES (10.5, 3, 42, 'ação', DATE '2024-02-29')");
        t.execute("INSERT INTO KELVO.EFD_TIPOS VALUES (NULL, -0.25, 0, ' x ', NULL)");
    }

    std::string path() const { return dir.filePath(QStringLiteral("l.txt")).toStdString(); }
    std::string read() const
    {
        std::ifstream in(path(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // The bytes of every row of `sql` written with `fields`, from the dataset and from the cursor.
    std::pair<std::string, std::string> both(const std::string& sql, int fields)
    {
        std::string fromDataset, fromCursor;
        {
            db::Query q;
            q.setSql(sql);
            q.open();
            textfile::TextFile f(path());
            for (q.first(); !q.eof(); q.next())
                framework::GravaLinhaArquivo(q, fields, "|", f, 1);
            f.close();
            fromDataset = read();
        }
        {
            efd::QueryCursor c(t.conn(), "Q", sql, nullptr);
            textfile::TextFile f(path());
            for (bool row = c.execute(); row; row = c.next())
                framework::GravaLinhaArquivo(c, fields, "|", f, 1);
            f.close();
            fromCursor = read();
        }
        return {fromDataset, fromCursor};
    }

    QTemporaryDir dir;
    testdb::TestDatabase t;
};

TEST_F(LinePathTest, BothRowSourcesWriteTheSameLines)
{
    struct Case {
        int id;
        int fields;
        std::string expected;
    } cases[] = {
        {1, 3, "|0000|017||\r\n"},       // trimmed values, null as an empty field
        {2, 0, "|C113|x|\r\n"},          // up to the "#FIM#" column
        {3, 0, "|A|#FIM#|\r\n"},         // a blank before "#FIM#" makes a value, written trimmed
        {4, 2, "||b|\r\n"},              // a value of blanks is an empty field
    };
    for (const Case& c : cases) {
        const auto [dataset, cursor] =
            both("SELECT A, B, C, D FROM KELVO.EFD_LINHA WHERE ID = " + std::to_string(c.id), c.fields);
        EXPECT_EQ(dataset, c.expected) << "row " << c.id;
        EXPECT_EQ(cursor, c.expected) << "row " << c.id;
    }
}

TEST_F(LinePathTest, TooFewColumnsFailAfterTheLastOneFromBothSources)
{
    for (int fields : {5, 0}) {
        const std::string sql = fields ? "SELECT A, B FROM KELVO.EFD_LINHA WHERE ID = 1"
                                       : "SELECT A, B FROM KELVO.EFD_LINHA WHERE ID = 2";
        db::Query q;
        q.setSql(sql);
        q.open();
        efd::QueryCursor c(t.conn(), "Q", sql, nullptr);
        ASSERT_TRUE(c.execute());
        textfile::TextFile f(path());
        EXPECT_THROW(framework::GravaLinhaArquivo(q, fields, "|", f, 1), db::SqlError);
        EXPECT_THROW(framework::GravaLinhaArquivo(c, fields, "|", f, 1), db::SqlError);
    }
}

TEST_F(LinePathTest, EveryColumnKindGivesTheDatasetsText)
{
    const auto [dataset, cursor] =
        both("SELECT P, N, I, V, D, P * 2 EXPR_NUM, V || '!' EXPR_TXT, 19.99 * 3 PRODUTO, "
             "'2024-01-31 10:00:00' TEXTO_DATA FROM KELVO.EFD_TIPOS",
             9);
    EXPECT_EQ(dataset, cursor);
    // The file is in Windows-1252.
    EXPECT_EQ(cursor, "|10,5|3|42|a\xE7\xE3o|29/02/2024|21|a\xE7\xE3o!|59,97|31/01/2024 10:00:00|\r\n"
                      "||-0,25|0|x|||x !|59,97|31/01/2024 10:00:00|\r\n");
}

TEST_F(LinePathTest, WholeNumbersGiveTheDatasetsTextInEveryColumnKind)
{
    // Whole numbers stored as such in decimal, integer and undeclared columns, around the 15
    // significant digits a number keeps when it is read as a real.
    t.execute("CREATE TABLE KELVO.EFD_INTEIROS (ORD NUMBER(3), P NUMBER(15,6), G NUMBER, I NUMBER(19))");
    const char* values[] = {"0", "-5", "7", "999999999999999", "-999999999999999", "1000000000000000",
                            "1234567890123456789", "-1234567890123456789"};
    int ord = 0;
    for (const char* v : values) {
        const std::string n(v);
        // P holds at most 15 digits.
        const std::string p = n.size() - (n[0] == '-') <= 9 ? n : "NULL";
        t.execute("INSERT INTO KELVO.EFD_INTEIROS VALUES (" + std::to_string(++ord) + ", " + p + ", " + n + ", " + n + ")");
    }
    const auto [dataset, cursor] = both("SELECT P, G, I, I + 0 EXPR, G * 1 EXPR2 FROM KELVO.EFD_INTEIROS ORDER BY ORD", 5);
    EXPECT_EQ(dataset, cursor);
    EXPECT_NE(cursor.find("|-5|-5|-5|-5|-5|\r\n"), std::string::npos) << cursor;
    EXPECT_NE(cursor.find("||999999999999999|999999999999999|999999999999999|999999999999999|\r\n"), std::string::npos)
        << cursor;
}

TEST_F(LinePathTest, PlainNumbersIgnoreAProcessLocaleWithADecimalPoint)
{
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    std::setlocale(LC_NUMERIC, "C");
    const auto [dataset, cursor] = both("SELECT 0 A, -0.5 B, 1000000000000000 C, 19.99 * 3 D, 1234.5 E, "
                                        "123456789012345678 F FROM DUAL",
                                        6);
    std::setlocale(LC_NUMERIC, previous.c_str());
    EXPECT_EQ(cursor, "|0|-0,5|1000000000000000|59,97|1234,5|123456789012346000|\r\n");
    EXPECT_EQ(dataset, cursor);
}

} // namespace
