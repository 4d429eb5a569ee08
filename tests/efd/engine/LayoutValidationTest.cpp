// Every fault a layout's declaration can have is found when the registry resolves it, before any
// file is written; one row per fault.

#include "EngineFixture.h"

#include "efd/engine/LayoutError.h"

#include <functional>

using namespace efd;

namespace {

class LayoutValidationTest : public efdtest::EngineFixture {
protected:
    LayoutValidationTest()
    {
        files->file(efdtest::MapSqlFiles::kShared, "Q_0001", "SELECT '0001' REG, '0' IND_MOV FROM DUAL");
        files->file(efdtest::MapSqlFiles::kShared, "Q_P", "SELECT 'P001' REG, 1 ID FROM DUAL");
        files->file(efdtest::MapSqlFiles::kShared, "Q_C", "SELECT 'C001' REG, :ID ID FROM DUAL");
        files->file(efdtest::MapSqlFiles::kShared, "Q_KEY13",
                    "SELECT 'K001' REG, NUMERO FROM KELVO.CLAUSULA_IN WHERE CHAVE = 13 ORDER BY NUMERO");
    }

    // A sound root layout: block 0 with P and its child C, then block 9.
    static void baseline(LayoutBuilder& b, const std::function<void(Block&)>& edit = {})
    {
        b.options().keysCleared = {2, 13};
        b.step(efdtest::clearKeysStep());
        Step s = blockStep(blockOf('0', node("0001", "Q_0001", 2),
                                    {node("P", "Q_P", 1).children({node("C", "Q_C", 2).bind("ID", row("P", "ID"))})}));
        if (edit)
            edit(*s.block());
        b.step(s);
        for (Step& c : efdtest::closingSteps())
            b.step(c);
    }

    // The faults of a layout declared by `declare` (empty when it resolves).
    std::string faultsOf(const std::function<void(LayoutBuilder&)>& declare, const std::string& base = {})
    {
        static int n = 0;
        const std::string code = "V" + std::to_string(++n);
        registry->add(code, base, declare);
        try {
            registry->layout(code);
            return {};
        } catch (const LayoutError& e) {
            return e.what();
        }
    }
};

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
             b.body.push_back(node("K", "Q_KEY13", 2).keys({{13, row("K", "NUMERO")}}));
         },
         "writes key 13 while the cursor of K (Q_KEY13) reads it"},
        {"key under an ancestor's reader",
         [](Block& b) {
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
    };
    for (const Case& c : cases) {
        const std::string faults = faultsOf([&](LayoutBuilder& b) { baseline(b, c.edit); });
        EXPECT_NE(faults.find(c.fault), std::string::npos) << c.what << ": " << faults;
    }
}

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
    ScopedHook hook(registry->hooks(), "Test.WritesKey13", [](RunContext&, const Node&) { return true; }, HookWrites{{13}, {}});
    const std::string faults = faultsOf([](LayoutBuilder& b) {
        baseline(b, [](Block& blk) { blk.body.push_back(node("K", "Q_KEY13", 2).afterRow("Test.WritesKey13")); });
    });
    EXPECT_NE(faults.find("after-row hook Test.WritesKey13 writes key 13"), std::string::npos) << faults;
}

TEST_F(LayoutValidationTest, AnOverlayNamingAnUnknownNodeIsRefused)
{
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
        const std::string faults = faultsOf(c.declare, "T");
        EXPECT_NE(faults.find(c.fault), std::string::npos) << c.what << ": " << faults;
    }
}

} // namespace
