// The fixed assets of block 0 on fixture F1: the assets with a credit instalment in the period and
// the principals of such components (0300), each with its use (0305), the acquisition accounts
// of their categories (0500) and their cost centres (0600); none of them without an instalment.

#include "layout018/Layout018Fixture.h"

#include <string>
#include <vector>

namespace {

class Assets018Test : public efdtest::Layout018Fixture {};

TEST_F(Assets018Test, TheAssetsOfThePeriodAndThePrincipalOfAComponentWithTheirUse)
{
    month = efdtest::buildF1(db().conn());
    const std::string bytes = write();
    // EMP-01 has the month's instalment and is a component of the line, which has none: the line
    // is listed as its principal. Codes cut to 15; the location trimmed, "." when empty; the useful
    // life in months.
    std::vector<std::string> lines = linesOf(bytes, "0300");
    const std::vector<std::string> uses = linesOf(bytes, "0305");
    EXPECT_EQ(lines, (std::vector<std::string>{"|0300|EMP-01|2|Empacotadora|LINHA-ENVASE-00|1.9.01|48|",
                                               "|0300|LINHA-ENVASE-00|1|Linha de envase||1.9.01|48|"}));
    EXPECT_EQ(uses, (std::vector<std::string>{"|0305|310|Galpão 2|60|", "|0305|310|.|120|"}));
    // Each 0305 right after its 0300.
    const auto at = bytes.find("|0300|EMP-01|");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(bytes.compare(bytes.find("\r\n", at) + 2, 10, "|0305|310|"), 0);
}

TEST_F(Assets018Test, TheAcquisitionAccountAndTheCostCentreOfTheAssets)
{
    month = efdtest::buildF1(db().conn());
    const std::string bytes = write();
    // A leaf of "1.9" at level 3, its name without accents; the cost centre with its creation date.
    EXPECT_EQ(linesOf(bytes, "0500"), (std::vector<std::string>{"|0500|05012015|01|A|3|1.9.01|Maquinas e equipamentos|"}));
    EXPECT_EQ(linesOf(bytes, "0600"), (std::vector<std::string>{"|0600|01032016|310|Envase|"}));
}

TEST_F(Assets018Test, WithoutAnInstalmentInThePeriodNoAssetAccountOrCostCentreIsWritten)
{
    month = efdtest::buildF1(db().conn());
    db().execute("DELETE FROM KELVO_FIS.CONTA_CORRENTE_CIAP");
    const std::string bytes = write();
    for (const char* reg : {"0300", "0305", "0500", "0600"})
        EXPECT_TRUE(linesOf(bytes, reg).empty()) << reg;
}

TEST_F(Assets018Test, AnAssetWrittenOffBeforeThePeriodIsNotListed)
{
    month = efdtest::buildF1(db().conn());
    db().execute("UPDATE KELVO_FIS.BEM SET DATA_BAIXA = :d WHERE ID_BEM = 1", {{"d", db::Value(month.start.addDays(-1))}});
    const std::string bytes = write();
    EXPECT_TRUE(linesOf(bytes, "0300").empty());
    EXPECT_TRUE(linesOf(bytes, "0500").empty());
}

TEST_F(Assets018Test, AnAssetWrittenOffWithinThePeriodIsListed)
{
    month = efdtest::buildF1(db().conn());
    db().execute("UPDATE KELVO_FIS.BEM SET DATA_BAIXA = :d WHERE ID_BEM = 1", {{"d", db::Value(month.start.addDays(3))}});
    const std::vector<std::string> lines = linesOf(write(), "0300");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].substr(0, 14), "|0300|EMP-01|2");
}

TEST_F(Assets018Test, TheAccountsAndCostCentresOfTheAssetsAsTheirDataGiveThem)
{
    struct Case {
        const char* what;
        const char* change;
        std::vector<std::string> r0300, r0305, r0500, r0600;
    };
    const std::vector<Case> cases = {
        // A synthetic acquisition account (with a child), level 2; its group stored as one digit.
        {"synthetic account",
         "UPDATE KELVO_FIS.CATEGORIA SET CODIGO_CONTA_AQUISICAO = 9120",
         {"|0300|EMP-01|2|Empacotadora|LINHA-ENVASE-00|1.9|48|", "|0300|LINHA-ENVASE-00|1|Linha de envase||1.9|48|"},
         {"|0305|310|Galpão 2|60|", "|0305|310|.|120|"},
         {"|0500|05012015|01|S|2|1.9|Imobilizado|"},
         {"|0600|01032016|310|Envase|"}},
        // A category without an acquisition account: no account named, none declared.
        {"no acquisition account",
         "UPDATE KELVO_FIS.CATEGORIA SET CODIGO_CONTA_AQUISICAO = NULL",
         {"|0300|EMP-01|2|Empacotadora|LINHA-ENVASE-00||48|", "|0300|LINHA-ENVASE-00|1|Linha de envase|||48|"},
         {"|0305|310|Galpão 2|60|", "|0305|310|.|120|"},
         {},
         {"|0600|01032016|310|Envase|"}},
        // The first asset in an inactive cost centre, the second in none: its 0305 is left out,
        // and the centre the first names is declared.
        {"one cost centre, inactive",
         "UPDATE KELVO_FIS.BEM SET CODIGO_OBJETO_CUSTO = NULL WHERE ID_BEM = 2",
         {"|0300|EMP-01|2|Empacotadora|LINHA-ENVASE-00|1.9.01|48|", "|0300|LINHA-ENVASE-00|1|Linha de envase||1.9.01|48|"},
         {"|0305|310|Galpão 2|60|"},
         {"|0500|05012015|01|A|3|1.9.01|Maquinas e equipamentos|"},
         {"|0600|01032016|310|Envase|"}},
    };
    for (const Case& c : cases) {
        freshDatabase();
        month = efdtest::buildF1(db().conn());
        db().execute("UPDATE KELVO_FIS.CONTA_CONTABIL SET GRUPO_CONTAS = '1'");
        db().execute("UPDATE KELVO_GER.OBJETO_CUSTO SET ATIVO = 0");
        db().execute(c.change);
        const std::string bytes = write();
        EXPECT_EQ(linesOf(bytes, "0300"), c.r0300) << c.what;
        EXPECT_EQ(linesOf(bytes, "0305"), c.r0305) << c.what;
        EXPECT_EQ(linesOf(bytes, "0500"), c.r0500) << c.what;
        EXPECT_EQ(linesOf(bytes, "0600"), c.r0600) << c.what;
        EXPECT_EQ(findings(bytes), "") << c.what;
    }
}

} // namespace
