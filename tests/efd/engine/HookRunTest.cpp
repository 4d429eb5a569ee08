// The hooks as a run calls them, one case per kind: a before-open hook that skips its node, an
// after-row hook, a hand-built line under both trim policies, a text variant chosen by a hook, a
// hook step, and a report that fails after the commit. Every hook comes from the registry that
// resolved the layout.

#include "EngineFixture.h"

#include "db/Statement.h"

#include <algorithm>
#include <stdexcept>

using namespace efd;

namespace {

class HookRunTest : public efdtest::EngineFixture {
protected:
    HookRunTest()
    {
        exec("CREATE TABLE KELVO.EFD_PAI (ID NUMBER(9), TIPO NUMBER(1))");
        // TIPO is the remainder by 2: parents 1 and 3 get 1, parent 2 gets 0. The hooks below
        // decide by this column.
        for (int id = 1; id <= 3; ++id)
            exec("INSERT INTO KELVO.EFD_PAI VALUES (" + std::to_string(id) + ", " + std::to_string(id % 2) + ")");
        files->file("H", "Q_A001", "SELECT 'A001' REG, '0' IND_MOV FROM DUAL");
        files->file("H", "Q_Pai", "SELECT 'A100' REG, ID, TIPO FROM KELVO.EFD_PAI ORDER BY ID");
        files->file("H", "Q_Filho", "SELECT 'A110' REG, :X X FROM DUAL");
        // Read as plain SQL, the PAR condition is live between its two markers and the IMPAR one
        // lies inside a comment. The variant in use decides which of the two applies. PAR lets X =
        // 2 through, IMPAR lets 1 and 3 through.
        files->file("H", "Q_Var",
                    "SELECT 'A120' REG, 'comum' TEXTO FROM DUAL WHERE 1 = 1\n"
                    "/*PAR(I)*/ AND :X IN (2) /*PAR(F)*/\n"
                    "/*IMPAR(R) AND ::X IN (1, 3) IMPAR(R)*/\n");
    }

    // Block A over the parents, then block 9, the commit and `after` (the notice by default).
    void layoutH(std::function<void(LayoutBuilder&)> edit, std::vector<Node> children = {},
                 std::vector<Node> more = {})
    {
        // The builder keeps its own copies of the arguments, so it does not depend on how long the
        // parameters of this call live.
        registry->add("H", "", [=](LayoutBuilder& b) {
            // Key 2 holds the register counts that block 9 lists, and key 13 is the one the
            // after-row test writes and reads back.
            b.options().keysCleared = {2, 13};
            b.step(efdtest::clearKeysStep());
            std::vector<Node> body{node("A100", "Q_Pai", 3).children(children)};
            for (const Node& n : more)
                body.push_back(n);
            b.step(blockStep(blockOf('A', node("A001", "Q_A001", 2), body)));
            for (Step& s : efdtest::closingSteps())
                b.step(s);
            // Runs last, when the nodes and steps exist, so that an edit can reach "A100" or
            // insert a step after "BlocoA" or "Grava".
            if (edit)
                edit(b);
        });
    }

    std::string runH()
    {
        testsupport::DialogScript dialogs;
        dialogs.expectInformation(QStringLiteral("Processamento Concluído!"));
        runLayout(registry->layout("H"), path());
        return efdtest::readFile(path());
    }

    std::vector<std::string> key13()
    {
        std::vector<std::string> out;
        db::Statement st(*conn, "SELECT NUMERO FROM KELVO.CLAUSULA_IN WHERE CHAVE = 13 ORDER BY NUMERO");
        // execute tells whether there is a first row and next whether there is another, so an
        // empty result gives an empty list.
        for (bool row = st.execute(); row; row = st.next())
            out.push_back(st.value(0).toString());
        return out;
    }
};

TEST_F(HookRunTest, ABeforeOpenHookSkipsItsNodeForTheRowsItRefuses)
{
    // The hook reads the current row of the parent A100, so its answer changes from one opening of
    // A110 to the next.
    registry->hooks().addNodeHook("Test.SoImpar", [](RunContext& ctx, const Node&) {
        return ctx.value(row("A100", "TIPO")).toInt() == 1;
    });
    layoutH({}, {node("A110", "Q_Filho", 2).beforeOpen("Test.SoImpar").bind("X", row("A100", "ID"))});
    const std::string text = runH();
    // Parent 2 has TIPO 0 and is followed directly by parent 3, while 1 and 3 have their A110
    // line. The refused opening adds nothing to the count of 2 checked below.
    EXPECT_NE(text.find("|A100|1|1|\r\n|A110|1|\r\n|A100|2|0|\r\n|A100|3|1|\r\n|A110|3|\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("|9900|A110|2|"), std::string::npos) << text;
}

TEST_F(HookRunTest, AnAfterRowHookSeesEachRowAfterItsLine)
{
    std::vector<std::string> seen;
    registry->hooks().addNodeHook(
        "Test.Anota",
        [&seen](RunContext& ctx, const Node& n) {
            // The count is taken inside the hook: for the first row it is already 1, which shows
            // that the line was counted before the hook ran.
            seen.push_back(n.id + ":" + ctx.value(row("A100", "ID")).toString() + ":" +
                           std::to_string(ctx.counts().count("A100")));
            ctx.keys().insert(13, ctx.value(row("A100", "ID")));
            return true;
        },
        HookWrites{{13}, {}, {}});
    // layoutH builds the A100 node itself, so the hook is attached through the edit.
    layoutH([](LayoutBuilder& b) { b.node("A100").afterRow("Test.Anota"); });
    runH();
    EXPECT_EQ(seen, (std::vector<std::string>{"A100:1:1", "A100:2:2", "A100:3:3"}));
    EXPECT_EQ(key13(), (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(HookRunTest, AHandLineIsTrimmedOrKeptAsItsLayoutSays)
{
    struct Case {
        const char* what;
        Trim trim;
        // Without a value the node follows the layout's policy; a value overrides it for this
        // node.
        std::optional<bool> nodeTrim;
        const char* line;
    } cases[] = {
        {"values trimmed", Trim::Values, {}, "|A105|31012024|1,5|\r\n"},
        {"written as they come", Trim::AsIs, {}, "|A105| 31012024 |1,5 |\r\n"},
        {"the node kept untrimmed in a trimming layout", Trim::Values, false, "|A105| 31012024 |1,5 |\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The new registry starts without hooks, so the hand line has to be added again before the
        // layout that names it.
        registry = std::make_unique<LayoutRegistry>(files);
        registry->hooks().addHandLine("Test.A105", [](RunContext&) {
            return std::vector<std::string>{"A105", " 31012024 ", "1,5 "};
        });
        Node hand = handLine("A105", "Test.A105");
        hand.trim = c.nodeTrim;
        layoutH([&](LayoutBuilder& b) { b.options().trim = c.trim; }, {}, {hand});
        const std::string text = runH();
        // The hand line is a node of its own after A100 and not a child of it, so it comes once,
        // between the last parent and the closing of the block.
        EXPECT_NE(text.find(std::string("|A100|3|1|\r\n") + c.line + "|A990|"), std::string::npos) << text;
        EXPECT_NE(text.find("|9900|A105|1|"), std::string::npos) << text;
    }
}

TEST_F(HookRunTest, AHookChoosesTheTextVariantOfEachOpen)
{
    // Called before each opening of A120, so the text can change from parent to parent within one
    // run.
    registry->hooks().addNodeHook("Test.Criterio", [](RunContext& ctx, const Node& n) {
        ctx.useVariant(n, ctx.value(row("A100", "TIPO")).toInt() == 0 ? "PAR" : "IMPAR");
        return true;
    });
    layoutH(
        [](LayoutBuilder& b) {
            // The names passed to useVariant are the ones declared here, each with the marker it
            // turns on in the SQL text.
            b.options().sqlVariants = {{"PAR", {"PAR"}}, {"IMPAR", {"IMPAR"}}};
        },
        {node("A120", "Q_Var", 2).beforeOpen("Test.Criterio").bind("X", row("A100", "ID"))});
    const std::string text = runH();
    // Each parent's row passes only the text the hook chose for it.
    EXPECT_NE(text.find("|A100|1|1|\r\n|A120|comum|\r\n|A100|2|0|\r\n|A120|comum|\r\n|A100|3|1|\r\n|A120|comum|\r\n"),
              std::string::npos)
        << text;
    // The wrong text for a parent finds no row: the other variant's condition is off in it.
    registry = std::make_unique<LayoutRegistry>(files);
    // The same choice turned round: parent 1 now gets the PAR text, which wants X = 2, and parent
    // 2 the IMPAR text, which wants 1 or 3. No parent finds a row, so no A120 line is written.
    registry->hooks().addNodeHook("Test.Criterio", [](RunContext& ctx, const Node& n) {
        ctx.useVariant(n, ctx.value(row("A100", "TIPO")).toInt() == 0 ? "IMPAR" : "PAR");
        return true;
    });
    layoutH([](LayoutBuilder& b) { b.options().sqlVariants = {{"PAR", {"PAR"}}, {"IMPAR", {"IMPAR"}}}; },
            {node("A120", "Q_Var", 2).beforeOpen("Test.Criterio").bind("X", row("A100", "ID"))});
    EXPECT_EQ(runH().find("|A120|"), std::string::npos);
}

TEST_F(HookRunTest, AHookStepRunsInItsPlace)
{
    std::vector<std::int64_t> linesSeen;
    registry->hooks().addNodeHook("Test.Passo", [&linesSeen](RunContext& ctx, const Node&) {
        linesSeen.push_back(ctx.counts().linesInFile());
        return true;
    });
    // The step goes in between block A and block 9, so the line count it reads excludes the lines
    // of block 9.
    layoutH([](LayoutBuilder& b) { b.insertStepAfter("BlocoA", hookStep("Passo", "Test.Passo")); });
    runH();
    // After block A: A001, three A100 and A990.
    EXPECT_EQ(linesSeen, std::vector<std::int64_t>{5});
}

TEST_F(HookRunTest, AReportThatFailsAfterTheCommitLeavesTheFileAndTheRunASuccess)
{
    registry->hooks().addNodeHook("Test.Relatorio", [](RunContext&, const Node&) -> bool {
        throw std::runtime_error("o relatório falhou");
    });
    // "Grava" is the commit step, so the transaction is already committed when the report throws.
    layoutH([](LayoutBuilder& b) { b.insertStepAfter("Grava", reportStep("Inconsistencias", "Test.Relatorio")); });
    testsupport::DialogScript dialogs; // no "Erro ao tentar gerar o arquivo!": the file was written
    Inputs in;
    in.path = path();
    // The run is built here and not through runLayout, which hands it back only when execute
    // returns. This test needs it after the exception, to ask whether it committed.
    efd::Run r(*conn, registry->layout("H"), in, {}, ui::Dialogs::instance());
    EXPECT_THROW(r.execute(), std::runtime_error);
    EXPECT_TRUE(r.committed());
    const std::string text = efdtest::readFile(path());
    EXPECT_NE(text.find("|A100|3|1|\r\n|A990|5|"), std::string::npos) << text;
    // Complete: it ends with 9999 and the file's lines.
    const auto lines = std::count(text.begin(), text.end(), '\n');
    const std::string end = "|9999|" + std::to_string(lines) + "|\r\n";
    // The min keeps the start of substr within the text when the file is shorter than the expected
    // ending; the comparison then fails without an exception.
    EXPECT_EQ(text.substr(text.size() - std::min(text.size(), end.size())), end);
}

} // namespace
