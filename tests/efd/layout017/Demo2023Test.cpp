// The periods of 2023 as support staff write them: kelvo-efd chooses layout 017 for an assessment
// of 2023 and 018 for one of 2024; the demo's closed June 2023 (with its inventory) is a sound
// file of layout 017 with data in every block but B; an open month of 2023 is refused, and a run
// that fails leaves the target as it was.

#include "layout018/Layout018Fixture.h"

#include "tools/kelvo-efd/EfdConsole.h"

#include "database/demo/Gerador.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

class Demo2023Test : public efdtest::Layout018Fixture {};

TEST_F(Demo2023Test, KelvoEfdWritesEachPeriodInItsLayout)
{
    struct Case {
        int year;
        const char* layout;
    } cases[] = {{2023, "017"}, {2024, "018"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.year);
        testdb::TestDatabase file(testdb::Options{.databaseName = {}, .onFile = true});
        month = efdtest::buildF0(file.conn(), c.year, 12);
        std::ostringstream out, err;
        EXPECT_EQ(tools::efdConsoleMain({"--database", file.file(), "--apuracao", "100", "--arquivo", path()}, out, err), 0)
            << err.str();
        EXPECT_NE(out.str().find(std::string("(leiaute ") + c.layout + ")"), std::string::npos) << out.str();
        const std::string bytes = efdtest::readBytes(path());
        EXPECT_EQ(bytes.substr(0, 10), std::string("|0000|") + c.layout + "|");
        EXPECT_EQ(findings(bytes, c.layout), "");
    }
}

TEST_F(Demo2023Test, TheClosedJuneOf2023IsASoundFileOfLayout017WithDataInEveryBlockButB)
{
    testdb::TestDatabase file(testdb::Options{.databaseName = {}, .onFile = true});
    database::demo::Opcoes opcoes;
    opcoes.notas = 200;
    opcoes.ano = 2023;
    opcoes.mes = 6;
    opcoes.fechaMes = true;
    database::demo::geraDemo(file.conn(), opcoes);
    const db::Value id = file.scalar("SELECT ID_APURACAO_ICMS FROM KELVO_FIS.APURACAO_ICMS WHERE CODIGO_EMPRESA = 1 "
                                     "AND DATA_INICIAL = DATE '2023-06-01' AND DATA_FECHAMENTO IS NOT NULL");
    ASSERT_FALSE(id.isNull());
    month.start = base::DateTime::fromParts(2023, 6, 1);
    month.end = base::DateTime::fromParts(2023, 6, 30);
    std::ostringstream out, err;
    EXPECT_EQ(tools::efdConsoleMain({"--database", file.file(), "--apuracao", id.toString(), "--arquivo", path(), "--bloco-h"},
                                    out, err),
              0)
        << err.str();
    EXPECT_NE(out.str().find("(leiaute 017)"), std::string::npos) << out.str();
    const std::string bytes = efdtest::readBytes(path());
    EXPECT_EQ(findings(bytes, "017"), "");
    EXPECT_EQ(bytes.substr(0, 30), "|0000|017|0|01062023|30062023|");
    for (const char* opening : {"|0001|0|", "|B001|1|", "|C001|0|", "|D001|0|", "|E001|0|", "|G001|0|", "|H001|0|", "|K001|0|", "|1001|0|"})
        EXPECT_NE(bytes.find(std::string("\r\n") + opening), std::string::npos) << opening;
}

TEST_F(Demo2023Test, AnOpenMonthIsRefusedAndAFailingRunLeavesTheTargetAsItWas)
{
    testdb::TestDatabase file(testdb::Options{.databaseName = {}, .onFile = true});
    month = efdtest::buildF1(file.conn(), 2023, 1);
    std::ostringstream out, err;
    file.execute("UPDATE KELVO_FIS.APURACAO_ICMS SET DATA_FECHAMENTO = NULL WHERE ID_APURACAO_ICMS = 100");
    EXPECT_EQ(tools::efdConsoleMain({"--database", file.file(), "--apuracao", "100", "--arquivo", path()}, out, err), 1);
    EXPECT_EQ(err.str(), "Erro: A apuração 100 não está fechada: feche a apuração antes de gerar o arquivo, ou gere um "
                         "rascunho com --rascunho.\n");
    EXPECT_FALSE(std::filesystem::exists(path()));

    // A statement of the layout's own fails in the middle of block 0: the file that was at the
    // target stays as it was.
    file.execute("UPDATE KELVO_FIS.APURACAO_ICMS SET DATA_FECHAMENTO = DATA_FINAL WHERE ID_APURACAO_ICMS = 100");
    file.execute("DROP TABLE KELVO_MAT.NOTA_ENTRADA_DOCUMENTOS");
    { std::ofstream(path(), std::ios::binary) << "anterior"; }
    err.str({});
    EXPECT_EQ(tools::efdConsoleMain({"--database", file.file(), "--apuracao", "100", "--arquivo", path()}, out, err), 1);
    EXPECT_NE(err.str().find("Erro ao tentar gerar o arquivo!"), std::string::npos) << err.str();
    EXPECT_EQ(efdtest::readBytes(path()), "anterior");
}

} // namespace
