// The walk over a small layout of notes and items: conditions, binds from an ancestor and from a
// kept row, first rows only, the empty fallback, key effects, hasRows and firstRow, the counts
// and block 9, and one prepare per query of the run.

#include "EngineFixture.h"

#include "efd/engine/Manifest.h"

#include "db/Statement.h"

using namespace efd;

namespace {

class WalkerTest : public efdtest::EngineFixture {
protected:
    WalkerTest()
    {
        exec("CREATE TABLE KELVO.EFD_NOTA (ID NUMBER(9), MODELO VARCHAR2(2), OBS VARCHAR2(20))");
        exec("CREATE TABLE KELVO.EFD_ITEM (ID_NOTA NUMBER(9), NUM NUMBER(3), VALOR NUMBER(15,2))");
        exec("CREATE TABLE KELVO.EFD_UF (ID NUMBER(9), UF VARCHAR2(2))");
        exec("INSERT INTO KELVO.EFD_NOTA VALUES (1, '55', 'obs 1')");
        exec("INSERT INTO KELVO.EFD_NOTA VALUES (2, '01', NULL)");
        exec("INSERT INTO KELVO.EFD_NOTA VALUES (3, '55', ' ')");
        exec("INSERT INTO KELVO.EFD_ITEM VALUES (1, 1, 10.5)");
        exec("INSERT INTO KELVO.EFD_ITEM VALUES (1, 2, 20)");
        exec("INSERT INTO KELVO.EFD_ITEM VALUES (2, 1, 5)");
        exec("INSERT INTO KELVO.EFD_UF VALUES (0, 'ZZ')");
        exec("INSERT INTO KELVO.EFD_UF VALUES (1, 'SP')");

        files->file("W", "Q_0000", "SELECT '0000' REG, 'SP' UF FROM DUAL");
        files->file("W", "Q_0001", "SELECT '0001' REG, '0' IND_MOV FROM DUAL");
        files->file("W", "Q_C001", "SELECT 'C001' REG, DECODE(:tem_movimento, 1, '0', '1') IND_MOV FROM DUAL");
        files->file("W", "Q_NOTA", "SELECT 'C100' REG, ID, MODELO, OBS FROM KELVO.EFD_NOTA ORDER BY ID");
        files->file("W", "Q_C110", "SELECT 'C110' REG, :OBS TXT FROM DUAL");
        files->file("W", "Q_ITEM", "SELECT 'C170' REG, NUM, VALOR FROM KELVO.EFD_ITEM WHERE ID_NOTA = :ID ORDER BY NUM");
        files->file("W", "Q_C175", "SELECT 'C175' REG, :N N FROM DUAL");
        files->file("W", "Q_C190", "SELECT 'C190' REG, NUM, VALOR FROM KELVO.EFD_ITEM WHERE ID_NOTA = :ID ORDER BY NUM");
        files->file("W", "Q_C195", "SELECT 'C195' REG, UF FROM KELVO.EFD_UF WHERE ID = :ID");
        files->file("W", "Q_C500", "SELECT 'C500' REG, :UF UF FROM DUAL");

        registry->add("W", "", [](LayoutBuilder& b) {
            b.options().keysCleared = {2, 10};
            b.step(efdtest::clearKeysStep());

            b.step(blockStep(blockOf('0', {},
                                      {node("0000", "Q_0000", 2).rows(Rows::First).cursor(Cursor::Kept),
                                       node("0001", "Q_0001", 2)})));

            Step bc = blockStep(blockOf(
                'C', node("C001", "Q_C001", 2).bind("tem_movimento", run(RunValue::BlockHasData)), {}));
            bc.block()->hasData = hasRows("Q_NOTA");
            bc.block()->openFirst = {"C100"};
            bc.block()->body = {
                node("C100", "Q_NOTA", 3)
                    .children({
                        node("C110", "Q_C110", 2).when(notEmpty(row("C100", "OBS"))).bind("OBS", row("C100", "OBS")),
                        node("C170", "Q_ITEM", 3)
                            .bind("ID", row("C100", "ID"))
                            .keys({{10, row("C170", "NUM")}})
                            .children({node("C175", "Q_C175", 2).when(firstRow("C170")).bind("N", row("C170", "NUM"))}),
                        node("C190", "Q_C190", 3).rows(Rows::First).bind("ID", row("C100", "ID")),
                        node("C195", "Q_C195", 2).bind("ID", row("C100", "ID")).emptyFallback({{"ID", lit(0), {}}}),
                    }),
                node("C500", "Q_C500", 2).when(hasRows("Q_NOTA")).bind("UF", header("UF")),
            };
            b.step(bc);
            for (Step& s : efdtest::closingSteps())
                b.step(s);
        });
    }
};

TEST_F(WalkerTest, WritesTheTreeWithItsCountsAndBlock9)
{
    const Layout& layout = registry->layout("W");
    testsupport::DialogScript dialogs;
    dialogs.expectInformation(QStringLiteral("Processamento Concluído!"));
    efd::Run r = runLayout(layout, path());

    const std::string expected =
        "|0000|SP|\r\n|0001|0|\r\n|0990|3|\r\n"
        "|C001|0|\r\n"
        "|C100|1|55|\r\n|C110|obs 1|\r\n|C170|1|10,5|\r\n|C175|1|\r\n|C170|2|20|\r\n|C190|1|10,5|\r\n|C195|SP|\r\n"
        "|C100|2|01|\r\n|C170|1|5|\r\n|C175|1|\r\n|C190|1|5|\r\n|C195|ZZ|\r\n"
        "|C100|3|55|\r\n|C195|ZZ|\r\n"
        "|C500|SP|\r\n|C990|17|\r\n"
        "|9001|0|\r\n"
        "|9900|0000|1|\r\n|9900|0001|1|\r\n|9900|0990|1|\r\n|9900|9001|1|\r\n|9900|C001|1|\r\n|9900|C100|3|\r\n"
        "|9900|C110|1|\r\n|9900|C170|3|\r\n|9900|C175|2|\r\n|9900|C190|2|\r\n|9900|C195|3|\r\n|9900|C500|1|\r\n"
        "|9900|C990|1|\r\n|9900|9900|16|\r\n|9900|9990|1|\r\n|9900|9999|1|\r\n|9990|19|\r\n|9999|39|\r\n";
    EXPECT_EQ(efdtest::readFile(path()), expected);

    // One prepare per query of the layout that the run executed.
    EXPECT_EQ(r.prepares(), 12);

    // Key effects: one row per item.
    db::Statement keys(*conn, "SELECT COUNT(*) N, SUM(NUMERO) S FROM KELVO.CLAUSULA_IN WHERE CHAVE = 10");
    ASSERT_TRUE(keys.execute());
    EXPECT_EQ(keys.value(0).toInt(), 3);
    EXPECT_EQ(keys.value(1).toInt(), 4);
}

TEST_F(WalkerTest, ANodeWhoseConditionFailsIsSkippedWithItsSubtree)
{
    registry->add("W2", "W", [](LayoutBuilder& b) { b.node("C170").when(eq(row("C100", "MODELO"), "55")); });
    testsupport::DialogScript dialogs;
    dialogs.expectInformation(QStringLiteral("Processamento Concluído!"));
    runLayout(registry->layout("W2"), path());
    const std::string text = efdtest::readFile(path());
    // Note 2 (model 01) has neither C170 nor, below it, C175.
    EXPECT_NE(text.find("|C100|2|01|\r\n|C190|1|5|\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("|9900|C170|2|"), std::string::npos) << text;
    EXPECT_NE(text.find("|9900|C175|1|"), std::string::npos) << text;
}

} // namespace
