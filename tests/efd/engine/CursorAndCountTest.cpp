// The cursor kinds (a rewound cursor keeps its first binds, a buffered one does not see the run's
// own writes) and block 9 over the register counts.

#include "EngineFixture.h"

#include "db/Statement.h"

#include <algorithm>

using namespace efd;

namespace {

// Prepares two parent rows and the SQL texts of folder "K"; the tests then differ in the tree of
// nodes they build over these texts.
class CursorAndCountTest : public efdtest::EngineFixture {
protected:
    CursorAndCountTest()
    {
        exec("CREATE TABLE KELVO.EFD_PAI (ID NUMBER(9))");
        exec("INSERT INTO KELVO.EFD_PAI VALUES (1)");
        exec("INSERT INTO KELVO.EFD_PAI VALUES (2)");
        files->file("K", "Q_A001", "SELECT 'A001' REG, '0' IND_MOV FROM DUAL");
        files->file("K", "Q_Pai", "SELECT 'A100' REG, ID FROM KELVO.EFD_PAI ORDER BY ID");
        // One row for each opening, carrying whatever X is bound to, so the A110 line shows which
        // bind the cursor ran with.
        files->file("K", "Q_Filho", "SELECT 'A110' REG, :X X FROM DUAL");
        files->file("K", "Q_Lista",
                    "SELECT 'A200' REG, NUMERO FROM KELVO.CLAUSULA_IN WHERE CHAVE = 13 ORDER BY NUMERO");
    }

    std::string runIt(const std::string& code)
    {
        testsupport::DialogScript dialogs;
        dialogs.expectInformation(QStringLiteral("Processamento Concluído!"));
        runLayout(registry->layout(code), path());
        return efdtest::readFile(path());
    }

    int count(const std::string& sql)
    {
        db::Statement st(*conn, sql);
        st.execute();
        return st.value(0).toInt();
    }

    // Static, so that the builder lambdas can call it without capturing the test object.
    static void blockA(LayoutBuilder& b, std::vector<Node> body)
    {
        b.step(blockStep(blockOf('A', node("A001", "Q_A001", 2), std::move(body))));
        for (Step& c : efdtest::closingSteps())
            b.step(c);
    }
};

TEST_F(CursorAndCountTest, ARewoundCursorRunsAgainWithItsFirstBinds)
{
    registry->add("K", "", [](LayoutBuilder& b) {
        blockA(b, {node("A100", "Q_Pai", 2).children({
                       node("A110", "Q_Filho", 2).cursor(Cursor::Rewind).bind("X", row("A100", "ID")),
                   })});
    });
    const std::string text = runIt("K");
    // The second A110 shows 1 although its parent is 2: the cursor ran again with the value bound
    // at its first opening. A fresh bind would give |A110|2|.
    EXPECT_NE(text.find("|A100|1|\r\n|A110|1|\r\n|A100|2|\r\n|A110|1|\r\n"), std::string::npos) << text;
}

TEST_F(CursorAndCountTest, ABufferedCursorDoesNotSeeTheKeysItsRowsAdd)
{
    for (int n : {1, 2, 3})
        exec("INSERT INTO KELVO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (13, " + std::to_string(n) + ")");
    registry->add("K", "", [](LayoutBuilder& b) {
        // Each A200 row adds a row with key 13 to the table that Q_Lista is reading. Its value 100
        // sorts after 1, 2 and 3, so a cursor that saw it would write more A200 lines.
        KeyEffect more;
        more.key = 13;
        more.value = lit(db::Value(100.0));
        blockA(b, {node("A200", "Q_Lista", 2).cursor(Cursor::Buffered).keys({more})});
    });
    const std::string text = runIt("K");
    // The 5 of A990 is A001, three A200 and A990 itself.
    EXPECT_NE(text.find("|A200|1|\r\n|A200|2|\r\n|A200|3|\r\n|A990|5|"), std::string::npos) << text;
    // The three rows inserted above and one added by each of them, which shows that the key effect
    // did take place.
    EXPECT_EQ(count("SELECT COUNT(*) FROM KELVO.CLAUSULA_IN WHERE CHAVE = 13"), 6);
}

TEST_F(CursorAndCountTest, ACodeWrittenByAGroupIsListedWhenALaterGroupOfItIsSkipped)
{
    struct Case {
        const char* what;
        Node later; // a later group that declares A110 again and writes none
    } cases[] = {
        {"its condition false", node("A110_B", "Q_Filho", 2).when(never()).bind("X", lit(db::Value(9)))},
        {"its parent without rows",
         node("A300", "Q_Vazio", 2).children({node("A110_C", "Q_Filho", 2).bind("X", row("A300", "ID"))})},
        {"its before-open hook skips it", node("A110_D", "Q_Filho", 2).beforeOpen("Test.Pula").bind("X", lit(db::Value(9)))},
    };
    files->file("K", "Q_Vazio", "SELECT 'A300' REG, ID FROM KELVO.EFD_PAI WHERE ID < 0");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new registry for each case, because layout "K" and the hook are added again under the
        // same names.
        registry = std::make_unique<LayoutRegistry>(files);
        registry->hooks().addNodeHook("Test.Pula", [](RunContext&, const Node&) { return false; });
        registry->add("K", "", [&](LayoutBuilder& b) {
            // A110 is written once under each of the two parents before `later` is reached, so its
            // count must still be 2 after the skipped group. A120 is declared but never written.
            blockA(b, {node("A100", "Q_Pai", 2).children({node("A110", "Q_Filho", 2).bind("X", row("A100", "ID"))}),
                       c.later, node("A120", "Q_Filho", 2).when(never()).bind("X", lit(db::Value(1)))});
        });
        const std::string text = runIt("K");
        EXPECT_NE(text.find("|9900|A110|2|"), std::string::npos) << text;
        EXPECT_EQ(text.find("|9900|A120|"), std::string::npos) << "a code never written has no 9900 line";
        EXPECT_EQ(text.find("|9900|A300|"), std::string::npos);
    }
}

TEST_F(CursorAndCountTest, Block9ListsTheCountedCodesInByteOrder)
{
    // 39 codes of earlier blocks (and two with no line), in no order; 9001 is the fortieth.
    std::vector<std::string> codes = {"E110", "0990", "B001", "1010", "C990", "0000", "K990"};
    // Seven codes are given above, so this adds Z001 to Z032. The padding keeps them at four
    // characters, which the substr below relies on.
    for (int i = 1; codes.size() < 39; ++i)
        codes.push_back("Z" + std::string(i < 10 ? "00" : "0") + std::to_string(i));
    // Inserted in another order than the sorted one, so the order in the file must come from the
    // query of block 9.
    std::reverse(codes.begin(), codes.end());
    for (const std::string& c : codes)
        exec("INSERT INTO KELVO.CLAUSULA_IN (CHAVE, CARACTER, NUMERO) VALUES (2, '" + c + "', 1)");
    // A register with a count of zero must stay out of block 9; Q_9900 asks for NUMERO > 0.
    exec("INSERT INTO KELVO.CLAUSULA_IN (CHAVE, CARACTER, NUMERO) VALUES (2, 'C100', 0)");
    exec("INSERT INTO KELVO.CLAUSULA_IN (CHAVE, CARACTER, NUMERO) VALUES (2, 'D100', 0)");
    // The layout has no step that clears keys, so block 9 still finds the rows inserted above.
    registry->add("K", "", [](LayoutBuilder& b) {
        for (Step& c : efdtest::closingSteps())
            b.step(c);
    });
    const std::string text = runIt("K");

    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    // 9001, the 40 counted codes, the 9900 lines of 9900, 9990 and 9999, then 9990 and 9999: 1 +
    // 40 + 3 + 2.
    ASSERT_EQ(lines.size(), 46u);
    EXPECT_EQ(lines[0], "|9001|0|");
    std::vector<std::string> listed;
    // The code starts after the six characters of "|9900|".
    for (std::size_t i = 1; i <= 40; ++i)
        listed.push_back(lines[i].substr(6, 4));
    std::vector<std::string> expected = codes;
    expected.push_back("9001");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(lines[41], "|9900|9900|43|");
    EXPECT_EQ(lines[42], "|9900|9990|1|");
    EXPECT_EQ(lines[43], "|9900|9999|1|");
    // The file consists of block 9 alone, so 9990 and 9999 carry the same total.
    EXPECT_EQ(lines[44], "|9990|46|");
    EXPECT_EQ(lines[45], "|9999|46|");
    EXPECT_EQ(text.find("|C100|"), std::string::npos);
}

} // namespace
