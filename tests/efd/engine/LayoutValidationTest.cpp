// Every fault a layout's declaration can have is found when the registry resolves it, before any
// file is written; one row per fault.

#include "EngineFixture.h"

#include "efd/engine/ColumnNeeds.h"
#include "efd/engine/LayoutError.h"

#include "db/Statement.h"

#include <functional>

using namespace efd;

namespace {

// Feeds small layouts, declared in lambdas, to the layout registry and compares the messages it
// raises. The constructor stores the shared queries, baseline() declares a sound layout whose
// first block a case may edit, and faultsOf() registers the result under a fresh code and returns
// the text of the LayoutError. Faults in column names need the prepared statement, so that test
// looks for them both through columnFaults and by running the layout. The overlay test declares
// its faulty edits over a base that is itself the sound baseline.
class LayoutValidationTest : public efdtest::EngineFixture {
protected:
    LayoutValidationTest()
    {
        // The queries go into the shared folder, so each layout code made up by a test finds them
        // without files of its own. Q_P selects the ID that Q_C takes as its :ID parameter.
        files->file(efdtest::MapSqlFiles::kShared, "Q_0001", "SELECT '0001' REG, '0' IND_MOV FROM DUAL");
        files->file(efdtest::MapSqlFiles::kShared, "Q_P", "SELECT 'P001' REG, 1 ID FROM DUAL");
        files->file(efdtest::MapSqlFiles::kShared, "Q_C", "SELECT 'C001' REG, :ID ID FROM DUAL");
        // The literal CHAVE = 13 marks this query as a reader of key 13. The cases on writing a
        // key under its reader rest on that number matching the 13 in their key effects and hook
        // declaration.
        files->file(efdtest::MapSqlFiles::kShared, "Q_KEY13",
                    "SELECT 'K001' REG, NUMERO FROM KELVO.CLAUSULA_IN WHERE CHAVE = 13 ORDER BY NUMERO");
    }

    // A sound root layout: block 0 with P and its child C, then block 9.
    static void baseline(LayoutBuilder& b, const std::function<void(Block&)>& edit = {})
    {
        b.options().keysCleared = {2, 13};
        b.step(efdtest::clearKeysStep());
        // Edits reach nodes by position: opening is 0001, body[0] is P and body[0].children[0] is
        // C. Putting another node ahead of P or C would silently turn the cases to the wrong node.
        Step s = blockStep(blockOf('0', node("0001", "Q_0001", 2),
                                    {node("P", "Q_P", 1).children({node("C", "Q_C", 2).bind("ID", row("P", "ID"))})}));
        // The edit is applied before the step goes to the builder, which therefore receives the
        // changed block. The test is needed because calling an empty std::function throws.
        if (edit)
            edit(*s.block());
        b.step(s);
        for (Step& c : efdtest::closingSteps())
            b.step(c);
    }

    // The faults of a layout declared by `declare` (empty when it resolves).
    std::string faultsOf(const std::function<void(LayoutBuilder&)>& declare, const std::string& base = {})
    {
        // The counter is shared by all calls in the process, so the codes run V1, V2, V3 and a
        // loop can register many layouts in one registry without reusing a code.
        static int n = 0;
        const std::string code = "V" + std::to_string(++n);
        // Registration stays outside the try: only what layout() throws is returned as a fault,
        // and an exception from here ends the test instead.
        registry->add(code, base, declare);
        try {
            registry->layout(code);
            return {};
        } catch (const LayoutError& e) {
            return e.what();
        }
    }
};

// The control for the cases below. They only search for their message among the faults, so a fault
// in the baseline itself would go unnoticed there.
TEST_F(LayoutValidationTest, TheBaselineResolves)
{
    EXPECT_EQ(faultsOf([](LayoutBuilder& b) { baseline(b); }), "");
}

TEST_F(LayoutValidationTest, EachFaultIsNamed)
{
    struct Case {
        const char* what;
        std::function<void(Block&)> edit;
        const char* fault;
    } cases[] = {
        {"duplicate id", [](Block& b) { b.body.push_back(node("P", "Q_P", 1)); }, "node P is declared twice"},
        {"sibling row",
         [](Block& b) { b.body.push_back(node("D", "Q_C", 2).bind("ID", row("P", "ID"))); },
         "P.ID names neither an ancestor nor an earlier kept node"},
        {"hook", [](Block& b) { b.body[0].afterRow = "Nope"; }, "hook Nope is not registered"},
        {"hand line", [](Block& b) { b.body.push_back(handLine("H001", "NoLine")); },
         "hand-line hook NoLine is not registered"},
        {"no SQL", [](Block& b) { b.body.push_back(node("X", "Q_NONE", 2)); }, "query Q_NONE has no SQL file"},
        {"unbound parameter", [](Block& b) { b.body[0].children[0].binds.clear(); },
         "parameter :ID of Q_C is not bound"},
        {"bind without parameter", [](Block& b) { b.body[0].binds.push_back({"XYZ", lit(1), {}}); },
         "bind XYZ names no parameter of Q_P"},
        {"key under its reader",
         [](Block& b) {
             // K's query reads key 13 and its own key effect writes key 13 for a row of that
             // query, so the list would change under the open cursor.
             b.body.push_back(node("K", "Q_KEY13", 2).keys({{13, row("K", "NUMERO")}}));
         },
         "writes key 13 while the cursor of K (Q_KEY13) reads it"},
        {"key under an ancestor's reader",
         [](Block& b) {
             // Here the writer is the child KC. Its own query Q_P reads no key, so the fault can
             // come only from the cursor of its ancestor K, still open while KC runs.
             b.body.push_back(node("K", "Q_KEY13", 2).children({node("KC", "Q_P", 1).keys({{13, lit(7)}})}));
         },
         "node KC: key effect writes key 13 while the cursor of K"},
        {"query under its own cursor",
         [](Block& b) { b.body[0].children.push_back(node("P2", "Q_P", 1)); },
         "query Q_P is opened again under its own open cursor (P)"},
        {"opened first but absent", [](Block& b) { b.openFirst = {"Z"}; }, "openFirst names Z"},
        {"first row of no ancestor", [](Block& b) { b.body[0].when = firstRow("C"); }, "first(C) names no ancestor"},
        {"header before it is kept", [](Block& b) { b.body[0].when = notEmpty(header("UF")); },
         "is read before the header node 0000 is kept"},
        {"rows of a query that runs later", [](Block& b) { b.body[0].when = hasRows("Q_C"); },
         "node P condition: rows(Q_C) reads a query that no node runs before it"},
        {"rows read by the data rule before the block runs it", [](Block& b) { b.hasData = hasRows("Q_P"); },
         "block 0 data rule: rows(Q_P) reads a query that no node runs before it"},
        {"rows in a flag bound before its query runs",
         [](Block& b) { b.body[0].children[0].binds.push_back({"ID", flag(hasRows("Q_KEY13"), "S", "N"), {}}); },
         "rows(Q_KEY13) reads a query that no node runs before it"},
        {"kept under a repeating parent", [](Block& b) { b.body[0].children[0].cursor = Cursor::Kept; },
         "node C is kept (run once, its first row copied) under P, whose rows repeat"},
    };
    for (const Case& c : cases) {
        // Each case starts from a new baseline, so the edits do not add up from one row to the
        // next.
        const std::string faults = faultsOf([&](LayoutBuilder& b) { baseline(b, c.edit); });
        // The message is searched for, not compared whole, because one edit may raise further
        // faults and the text carries more than the part given in the row.
        EXPECT_NE(faults.find(c.fault), std::string::npos) << c.what << ": " << faults;
    }
}

// The accepted counterparts of refusals in EachFaultIsNamed, showing that the checks depend on
// order and row count and do not forbid the construct itself.
TEST_F(LayoutValidationTest, RowsOfAQueryRunEarlierOrOpenedFirstAreSound)
{
    EXPECT_EQ(faultsOf([](LayoutBuilder& b) {
                  baseline(b, [](Block& blk) {
                      // Opening P first runs Q_P ahead of the data rule. Without this line the
                      // same hasRows("Q_P") is refused as reading a query that no node runs before
                      // it.
                      blk.openFirst = {"P"};
                      blk.hasData = hasRows("Q_P");
                      // K is appended after P, and C runs under P, so Q_C comes before K's
                      // condition in the order of the nodes.
                      blk.body.push_back(node("K", "Q_KEY13", 2).when(hasRows("Q_C")));
                  });
              }),
              "");
    // A kept node under a parent of one row runs for that row alone.
    EXPECT_EQ(faultsOf([](LayoutBuilder& b) {
                  baseline(b, [](Block& blk) {
                      // Rows::First is what makes the kept child acceptable; with the baseline's
                      // P, whose rows repeat, the same change to C is refused.
                      blk.body[0].rows = Rows::First;
                      blk.body[0].children[0].cursor = Cursor::Kept;
                  });
              }),
              "");
}

TEST_F(LayoutValidationTest, AColumnTheStatementDoesNotSelectIsNamedWhenItIsPrepared)
{
    struct Case {
        const char* what;
        std::function<void(Block&)> edit;
        const char* fault; // empty: sound
    } cases[] = {
        {"sound", {}, ""},
        {"a bind", [](Block& b) { b.body[0].children[0].binds[0].from = row("P", "NOPE"); },
         "node C bind ID reads column NOPE of Q_P, which the statement does not select"},
        {"a condition", [](Block& b) { b.body[0].children[0].when = notEmpty(row("P", "CODIGO")); },
         "node C condition reads column CODIGO of Q_P"},
        {"a key effect", [](Block& b) { b.body[0].keys = {{13, row("P", "NUMERO")}}; },
         "node P key 13 reads column NUMERO of Q_P"},
        {"a key effect's number",
         [](Block& b) { b.body[0].keys = {textAndNumber(13, row("P", "REG"), row("P", "QTD"))}; },
         "node P key 13 number reads column QTD of Q_P"},
        {"a numeric condition",
         [](Block& b) {
             // P may name a node that is not its ancestor only when that node is an earlier kept
             // one. Keeping 0001 makes the reference sound, so the missing column VALOR is the
             // only fault left.
             b.opening.cursor = Cursor::Kept;
             b.body[0].when = gt(row("0001", "VALOR"), db::Value(0));
         },
         "node P condition reads column VALOR of Q_0001"},
        {"more fields than columns", [](Block& b) { b.body[0].fields.count = 3; },
         "node P writes 3 fields, but Q_P selects 2 columns"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new registry for each case lets every row use the code V again. The reference to the
        // layout taken below belongs to this registry and must not be used after the next round
        // replaces it.
        registry = std::make_unique<LayoutRegistry>(files);
        registry->add("V", "", [&](LayoutBuilder& b) {
            baseline(b, c.edit);
        });
        // Resolving is outside any try, so a case whose layout is already refused here fails:
        // these faults must pass the registry and appear only against the statement's columns.
        const Layout& l = registry->layout("V");
        // As the per-layout test does: every statement prepared, its columns against the needs.
        std::string faults;
        const auto needs = columnNeedsOf(l);
        for (const auto& [query, need] : needs) {
            // The statement is prepared but not executed; its column names are enough for the
            // comparison.
            db::Statement st(*conn, l.sql->get(query).text().sql);
            std::vector<std::string> columns;
            for (int i = 0; i < st.columnCount(); ++i)
                columns.push_back(st.columnName(i));
            for (const std::string& f : columnFaults(l, need, query, columns))
                faults += f + "\n";
        }
        // And the run, as it first executes the query.
        std::string run;
        try {
            testsupport::DialogScript dialogs;
            // An empty fault text marks the sound case, which ends with the success notice. A
            // faulty one must both show the error notice and let the LayoutError reach the catch
            // below.
            dialogs.expectInformation(QString::fromUtf8(*c.fault ? "Erro ao tentar gerar o arquivo!" : "Processamento Concluído!"));
            runLayout(l, path());
        } catch (const LayoutError& e) {
            run = e.what();
        }
        if (*c.fault) {
            // Both ways must give the same message, so a fault found by the check on prepared
            // statements reads as it does in a run.
            EXPECT_NE(faults.find(c.fault), std::string::npos) << faults;
            EXPECT_NE(run.find(c.fault), std::string::npos) << run;
        } else {
            EXPECT_EQ(faults, "");
            EXPECT_EQ(run, "");
        }
    }
}

// K reads and writes key 13 as in the refused case; the buffered cursor alone makes it acceptable.
TEST_F(LayoutValidationTest, ABufferedReaderMayHaveItsKeyWritten)
{
    EXPECT_EQ(faultsOf([](LayoutBuilder& b) {
                  baseline(b, [](Block& blk) {
                      blk.body.push_back(node("K", "Q_KEY13", 2).cursor(Cursor::Buffered).keys({{13, lit(7)}}));
                  });
              }),
              "");
}

TEST_F(LayoutValidationTest, AHookThatWritesAReadKeyIsRefused)
{
    // The function itself writes nothing. The refusal rests on the declared HookWrites, whose
    // first list holds key 13, so a hook must declare the keys it writes for this check to see
    // them. The registration is scoped and has to outlive the call to faultsOf.
    ScopedHook hook(registry->hooks(), "Test.WritesKey13", [](RunContext&, const Node&) { return true; }, HookWrites{{13}, {}, {}});
    const std::string faults = faultsOf([](LayoutBuilder& b) {
        baseline(b, [](Block& blk) { blk.body.push_back(node("K", "Q_KEY13", 2).afterRow("Test.WritesKey13")); });
    });
    EXPECT_NE(faults.find("after-row hook Test.WritesKey13 writes key 13"), std::string::npos) << faults;
}

TEST_F(LayoutValidationTest, AnOverlayNamingAnUnknownNodeIsRefused)
{
    // The base is registered once and is sound, so each overlay below holds just its one bad edit.
    // The baseline has blocks 0 and 9 only, which is why K serves as the unknown block.
    registry->add("T", "", [](LayoutBuilder& b) { baseline(b); });
    struct Case {
        const char* what;
        std::function<void(LayoutBuilder&)> declare;
        const char* fault;
    } cases[] = {
        {"edit", [](LayoutBuilder& b) { b.node("X").fields(3); }, "fields: unknown node X"},
        {"remove", [](LayoutBuilder& b) { b.remove("X"); }, "remove: unknown node X"},
        {"insert", [](LayoutBuilder& b) { b.insertAfter("X", node("Y", "Q_P", 1)); }, "insertAfter: unknown node X"},
        {"child", [](LayoutBuilder& b) { b.insertChild("P", node("Y", "Q_P", 1), "X"); }, "P has no child X"},
        {"unbind", [](LayoutBuilder& b) { b.node("C").unbind("NOPE"); }, "node C has no bind NOPE"},
        {"block", [](LayoutBuilder& b) { b.replaceBlock('K', Block{}); }, "replaceBlock: no block K"},
        {"block's data rule", [](LayoutBuilder& b) { b.block('K').hasData(never()); }, "hasData: no block K"},
        {"opened first", [](LayoutBuilder& b) { b.block('0').dropOpenFirst("P"); }, "block 0 does not open P first"},
        {"step removed", [](LayoutBuilder& b) { b.removeStep("Nope"); }, "removeStep: unknown step Nope"},
        {"step inserted", [](LayoutBuilder& b) { b.insertStepAfter("Nope", commitStep("G2")); },
         "insertStepAfter: unknown step Nope"},
        {"step replaced", [](LayoutBuilder& b) { b.replaceStep("Nope", commitStep("G2")); },
         "replaceStep: unknown step Nope"},
    };
    for (const Case& c : cases) {
        // Passing T as the base makes the new code an overlay; the bad name is reported when that
        // overlay is resolved.
        const std::string faults = faultsOf(c.declare, "T");
        EXPECT_NE(faults.find(c.fault), std::string::npos) << c.what << ": " << faults;
    }
}

} // namespace
