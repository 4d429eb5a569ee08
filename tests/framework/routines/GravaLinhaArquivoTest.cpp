#include "framework/RotinasArquivo.h"

#include "db/Connection.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/SqlError.h"
#include "testdb/TestDatabase.h"
#include "textfile/FileError.h"
#include "textfile/TextFile.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

using namespace framework;

namespace {

// The test's "Data_Base" (testdb::TestDatabase, on the backend of the run) with one table of the
// kinds a register query selects, and a file to write lines into.
class GravaLinhaArquivoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        t.execute("CREATE TABLE LINHA (ID NUMBER(9), A VARCHAR2(20), B VARCHAR2(20), C VARCHAR2(20), D VARCHAR2(20))");
        for (const char* values : {"1, '0000', ' 017 ', NULL, NULL", "2, 'C113', 'x', '#FIM#', 'ENTRADA'",
                                   "3, 'A', ' #FIM#', '#FIM#', NULL", "4, 'a ', ' b', NULL, NULL",
                                   "5, ' a ', 'b', NULL, NULL", "6, '\tx\r\n', 'ação', NULL, NULL",
                                   "7, 'a', 'b', 'c', 'd'"})
            t.execute(std::string("INSERT INTO LINHA (ID, A, B, C, D) VALUES (") + values + ")");
        t.execute("CREATE TABLE TIPOS (V NUMBER(15,2), D DATE, N NUMBER(9), H DATE)");
        t.execute("INSERT INTO TIPOS (V, D, N, H) VALUES (-1.5, :D, 42, :H)",
                  {{"D", base::DateTime::fromParts(2024, 2, 29)},
                   {"H", base::DateTime::fromParts(2024, 3, 1, 8, 5, 9)}});
    }

    void TearDown() override { query.reset(); }

    // Opens the query on the row `id`, the columns A to D.
    db::Query& linha(int id)
    {
        query = std::make_unique<db::Query>();
        query->setSql("SELECT A, B, C, D FROM LINHA WHERE ID = :ID");
        query->paramByName("ID").setAsInteger(id);
        query->open();
        return *query;
    }

    std::string path() const { return dir.filePath(QStringLiteral("linhas.txt")).toStdString(); }

    std::string conteudo() const
    {
        std::ifstream in(path(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // The bytes one call writes for the row `id`.
    std::string grava(int id, int qtde, std::string_view separador, int tipo)
    {
        db::Query& q = linha(id);
        textfile::TextFile arquivo(path());
        GravaLinhaArquivo(q, qtde, separador, arquivo, tipo);
        arquivo.close();
        return conteudo();
    }

    QTemporaryDir dir;
    testdb::TestDatabase t;
    std::unique_ptr<db::Query> query;
};

TEST_F(GravaLinhaArquivoTest, WritesTheRowByTypeCountAndSeparator)
{
    struct Case {
        int id;
        int qtde;
        const char* separador;
        int tipo;
        std::string esperado;
    } cases[] = {
        // EFD: leading and trailing separator, trimmed values, null as an empty field.
        {1, 3, "|", 1, "|0000|017||\r\n"},
        // PGVAT: no leading separator, none after the last value, values untrimmed.
        {1, 3, "|", 0, "0000| 017 |\r\n"},
        {1, 1, "|", 0, "0000\r\n"},
        // Type 9: no leading separator, one after every value, trimmed.
        {4, 2, "|", 9, "a|b|\r\n"},
        // A blank separator turns trimming off, even for type 1.
        {5, 2, " ", 1, "  a  b \r\n"},
        // Other types neither lead with the separator nor trim.
        {4, 2, "|", 2, "a | b|\r\n"},
        // Trimming removes every control character, not only blanks.
        {6, 2, "|", 1, "|x|a\xE7\xE3o|\r\n"},
        // Counted fields stop at the count even when more columns follow.
        {7, 2, ";", 1, ";a;b;\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(grava(c.id, c.qtde, c.separador, c.tipo), c.esperado)
            << "row " << c.id << ", " << c.qtde << " fields, type " << c.tipo;
}

TEST_F(GravaLinhaArquivoTest, StopsAtTheEndMarkerWithASeparatorAfterEveryValue)
{
    struct Case {
        int id;
        int qtde;
        int tipo;
        std::string esperado;
    } cases[] = {
        {2, 0, 1, "|C113|x|\r\n"},
        {2, -1, 1, "|C113|x|\r\n"},
        // The separator follows the last value whatever the type.
        {2, 0, 0, "C113|x|\r\n"},
        // Only the exact untrimmed text is the marker: " #FIM#" is a value, written trimmed.
        {3, 0, 1, "|A|#FIM#|\r\n"},
        {3, 0, 0, "A| #FIM#|\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(grava(c.id, c.qtde, "|", c.tipo), c.esperado) << "row " << c.id << ", type " << c.tipo;
}

TEST_F(GravaLinhaArquivoTest, WritesNumbersAndDatesInTheModulesTextForms)
{
    db::Query q;
    q.setSql("SELECT V, D, N, H FROM TIPOS");
    q.open();
    {
        textfile::TextFile arquivo(path());
        GravaLinhaArquivo(q, 4, "|", arquivo, 1);
        arquivo.close();
    }
    EXPECT_EQ(conteudo(), "|-1,5|29/02/2024|42|01/03/2024 08:05:09|\r\n");
}

TEST_F(GravaLinhaArquivoTest, WritesOneLinePerCallAcrossTheRows)
{
    db::Query q;
    q.setSql("SELECT A, B FROM LINHA WHERE ID IN (1, 2) ORDER BY ID");
    q.open();
    {
        textfile::TextFile arquivo(path());
        for (; !q.eof(); q.next())
            GravaLinhaArquivo(q, 2, "|", arquivo, 1);
        arquivo.close();
    }
    EXPECT_EQ(conteudo(), "|0000|017|\r\n|C113|x|\r\n");
}

TEST_F(GravaLinhaArquivoTest, MoreFieldsThanColumnsWritesThemAllThenFailsWithoutTheLineEnd)
{
    db::Query& q = linha(1);
    textfile::TextFile arquivo(path());
    EXPECT_THROW(GravaLinhaArquivo(q, 5, "|", arquivo, 1), db::SqlError);
    arquivo.close();
    EXPECT_EQ(conteudo(), "|0000|017|||");
}

TEST_F(GravaLinhaArquivoTest, MissingEndMarkerWritesEveryColumnThenFails)
{
    db::Query& q = linha(7);
    textfile::TextFile arquivo(path());
    arquivo.writeLine("|0000|");
    EXPECT_THROW(GravaLinhaArquivo(q, 0, "|", arquivo, 1), db::SqlError);
    arquivo.close();
    EXPECT_EQ(conteudo(), "|0000|\r\n|a|b|c|d|");
}

TEST(GravaLinhaArquivoErro, AFailedWriteRaisesTheFileError)
{
    testdb::TestDatabase t;
    db::Query q;
    // Longer than the file's buffer, so the write reaches the device at once.
    q.setSql("SELECT RPAD('x', 9000, 'x') AS V FROM DUAL");
    q.open();
    textfile::TextFile arquivo("/dev/full", textfile::TextFileOptions{.bufferSize = 4096});
    EXPECT_THROW(GravaLinhaArquivo(q, 1, "|", arquivo, 1), textfile::FileError);
}

} // namespace
