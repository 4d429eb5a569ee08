// The walk over a small layout of notes and items: conditions, binds from an ancestor and from a
// kept row, first rows only, the empty fallback, key effects, hasRows and firstRow, the counts
// and block 9, and one prepare per query of the run.

#include "EngineFixture.h"

#include "efd/engine/Manifest.h"

#include "db/Statement.h"

using namespace efd;

namespace {

// Walks a layout W over three notes chosen so that each takes a different path through the tree,
// and compares the whole file byte by byte. The constructor creates the rows, registers the
// queries by name and then builds the layout that refers to them; binds carry values from a
// parent's current row into its children's queries. The other tests either overlay W with one
// changed condition or register a small layout N of their own. Register counts, the key table and
// the manifest are checked beside the text.
class WalkerTest : public efdtest::EngineFixture {
protected:
    WalkerTest()
    {
        exec("CREATE TABLE KELVO.EFD_NOTA (ID NUMBER(9), MODELO VARCHAR2(2), OBS VARCHAR2(20))");
        exec("CREATE TABLE KELVO.EFD_ITEM (ID_NOTA NUMBER(9), NUM NUMBER(3), VALOR NUMBER(15,2))");
        exec("CREATE TABLE KELVO.EFD_UF (ID NUMBER(9), UF VARCHAR2(2))");
        // Note 1 has an observation and two items, note 2 a NULL observation and one item, note 3
        // a blank observation and no items.
        exec("INSERT INTO KELVO.EFD_NOTA VALUES (1, '55', 'obs 1')");
        exec("INSERT INTO KELVO.EFD_NOTA VALUES (2, '01', NULL)");
        exec("INSERT INTO KELVO.EFD_NOTA VALUES (3, '55', ' ')");
        exec("INSERT INTO KELVO.EFD_ITEM VALUES (1, 1, 10.5)");
        exec("INSERT INTO KELVO.EFD_ITEM VALUES (1, 2, 20)");
        exec("INSERT INTO KELVO.EFD_ITEM VALUES (2, 1, 5)");
        // No note has ID 0: this row is reached only through the fallback of C195. Only note 1 has
        // a row of its own.
        exec("INSERT INTO KELVO.EFD_UF VALUES (0, 'ZZ')");
        exec("INSERT INTO KELVO.EFD_UF VALUES (1, 'SP')");

        files->file("W", "Q_0000", "SELECT '0000' REG, 'SP' UF FROM DUAL");
        files->file("W", "Q_0001", "SELECT '0001' REG, '0' IND_MOV FROM DUAL");
        // Gives '0' when the bound value is 1 and '1' otherwise, so the opening line depends on
        // whether the block has data.
        files->file("W", "Q_C001", "SELECT 'C001' REG, DECODE(:tem_movimento, 1, '0', '1') IND_MOV FROM DUAL");
        // OBS is the fourth column, but node C100 writes three: it is selected only for the
        // condition and the bind of C110.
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
            // C001 is written ahead of the body, so whether the block has data must be known
            // before a note is written; it is answered from the notes' query.
            bc.block()->hasData = hasRows("Q_NOTA");
            bc.block()->openFirst = {"C100"};
            // Conditions and binds name the ancestor whose current row they read, so C175 can only
            // refer to C170 because it sits below it. C190 reads the same items as C170 but keeps
            // the first row, and C195 runs again with ID 0 when a note has no row of its own. C110
            // is skipped for a blank observation as for a NULL one.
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

    // C990 is 17: C001, then 7, 5 and 2 lines for the notes, C500 and C990 itself. Block 9 lists
    // 16 registers, its own included, so 9990 is 16 + 3 = 19, and 9999 is 3 + 17 + 19 = 39.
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
    // The items are numbered 1 and 2 under note 1 and 1 under note 2, so there are three rows with
    // a sum of 4.
    EXPECT_EQ(keys.value(0).toInt(), 3);
    EXPECT_EQ(keys.value(1).toInt(), 4);
}

TEST_F(WalkerTest, ANodeWhoseConditionFailsIsSkippedWithItsSubtree)
{
    // The overlay changes only the condition of C170; the rest of the tree is W's. C190 has a
    // query of its own and is still written for note 2, directly after C100.
    registry->add("W2", "W", [](LayoutBuilder& b) { b.node("C170").when(eq(row("C100", "MODELO"), "55")); });
    testsupport::DialogScript dialogs;
    dialogs.expectInformation(QStringLiteral("Processamento Concluído!"));
    runLayout(registry->layout("W2"), path());
    const std::string text = efdtest::readFile(path());
    // Note 2 (model 01) has neither C170 nor, below it, C175.
    EXPECT_NE(text.find("|C100|2|01|\r\n|C190|1|5|\r\n"), std::string::npos) << text;
    // One less than W for each register, as note 2 gave one C170 and one C175.
    EXPECT_NE(text.find("|9900|C170|2|"), std::string::npos) << text;
    EXPECT_NE(text.find("|9900|C175|1|"), std::string::npos) << text;
}

TEST_F(WalkerTest, NumericConditionsCompareTheValueWithANumberAndANullPassesNone)
{
    exec("CREATE TABLE KELVO.EFD_VALOR (ORD NUMBER(3), V NUMBER(15,4), T VARCHAR2(10))");
    // SQL literals, pasted into the INSERT as they stand: the text column brings its own quotes,
    // and NULL without quotes is a real null.
    const char* rows[][2] = {{"NULL", "NULL"}, {"-1", "'-1'"}, {"0", "'0'"}, {"0.0001", "'0,0001'"}, {"2.5", "'2,5'"}};
    int ord = 0;
    for (const auto& r : rows)
        exec("INSERT INTO KELVO.EFD_VALOR VALUES (" + std::to_string(++ord) + ", " + r[0] + ", " + r[1] + ")");
    // Only REG and ORD are written; V and T are there for the conditions to read.
    files->file("N", "Q_A100", "SELECT 'A100' REG, ORD, V, T FROM KELVO.EFD_VALOR ORDER BY ORD");
    files->file("N", "Q_Marca", "SELECT :M REG FROM DUAL");
    registry->add("N", "", [](LayoutBuilder& b) {
        // The register name is itself the bound value, so one query serves all the marks, and a
        // mark's line appears in the file exactly when its condition held.
        auto mark = [](const char* reg, Cond c) { return node(reg, "Q_Marca", 1).when(std::move(c)).bind("M", lit(db::Value(std::string(reg)))); };
        b.step(blockStep(blockOf('A', {}, {node("A100", "Q_A100", 2).children({
            mark("AGT0", gt(row("A100", "V"), db::Value(0))),
            mark("AGE0", ge(row("A100", "V"), db::Value(0))),
            mark("ALT0", lt(row("A100", "V"), db::Value(0))),
            mark("AGTT", gt(row("A100", "T"), db::Value(2))), // a text of a number, decimal comma
        })})));
        b.step(commitStep("Grava"));
    });
    runLayout(registry->layout("N"), path());
    // The null in row 1 passes no test, not even V >= 0. Zero passes only "ge", 0.0001 passes "gt"
    // and "ge", so the value is not rounded first, and 2.5 also passes "gt 2" through its text
    // "2,5". Five A100 lines, seven marks and the closing make 13.
    EXPECT_EQ(efdtest::readFile(path()),
              "|A100|1|\r\n"
              "|A100|2|\r\n|ALT0|\r\n"
              "|A100|3|\r\n|AGE0|\r\n"
              "|A100|4|\r\n|AGT0|\r\n|AGE0|\r\n"
              "|A100|5|\r\n|AGT0|\r\n|AGE0|\r\n|AGTT|\r\n"
              "|A990|13|\r\n");
    EXPECT_NE(manifest(registry->layout("N")).find("A100.V > 0"), std::string::npos);
}

TEST_F(WalkerTest, AKeyEffectTakesItsTextAndItsNumberFromTwoColumns)
{
    files->file("N", "Q_K200", "SELECT 'K200' REG, 'M' || ID COD_ITEM, ID * 10 ID_ITEM FROM KELVO.EFD_NOTA ORDER BY ID");
    registry->add("N", "", [](LayoutBuilder& b) {
        // Notes 1 to 3 give M1/10, M2/20 and M3/30. Key 14 takes all three pairs; key 15 has a
        // condition and takes only the one whose number is 20. ID_ITEM is the third column of a
        // node that writes two, so a key can use a value the file does not show.
        b.step(blockStep(blockOf('K', {}, {node("K200", "Q_K200", 2).keys({
            textAndNumber(14, row("K200", "COD_ITEM"), row("K200", "ID_ITEM")),
            textAndNumber(15, row("K200", "COD_ITEM"), row("K200", "ID_ITEM"), eq(row("K200", "ID_ITEM"), db::Value(20))),
        })})));
        b.step(commitStep("Grava"));
    });
    runLayout(registry->layout("N"), path());
    // Sorted by key and number, since without ORDER BY the database promises no row order for the
    // comparison.
    db::Statement keys(*conn, "SELECT CHAVE, CARACTER, NUMERO FROM KELVO.CLAUSULA_IN WHERE CHAVE IN (14, 15) "
                              "ORDER BY CHAVE, NUMERO");
    std::vector<std::string> got;
    // execute() already stands on the first row, so next() is called only after that row has been
    // read.
    for (bool r = keys.execute(); r; r = keys.next())
        got.push_back(keys.value(0).toString() + " " + keys.value(1).toString() + " " + keys.value(2).toString());
    EXPECT_EQ(got, (std::vector<std::string>{"14 M1 10", "14 M2 20", "14 M3 30", "15 M2 20"}));
    EXPECT_NE(manifest(registry->layout("N")).find("key 14 += K200.COD_ITEM, K200.ID_ITEM as text+number"),
              std::string::npos);
}

} // namespace
