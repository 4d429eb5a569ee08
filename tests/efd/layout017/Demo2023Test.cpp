// The periods of 2023 as support staff write them: kelvo-efd chooses layout 017 for an assessment
// of 2023 and 018 for one of 2024, and the demo's closed June 2023 (with its inventory) is a sound
// file of layout 017 with data in every block but B.

#include "Layout018Fixture.h"

#include "tools/kelvo-efd/EfdConsole.h"

#include "database/demo/Gerador.h"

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

} // namespace
