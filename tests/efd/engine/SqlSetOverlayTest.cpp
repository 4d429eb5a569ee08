// Layouts over embedded SQL sets: an overlay's set replaces a fragment of its base (which changes
// the base's file as the overlay sees it, and the manifest says so) and adds a file of its own.

#include "EngineFixture.h"

#include "efd/engine/LayoutError.h"
#include "efd/engine/Manifest.h"
#include "efd/engine/SqlSetFiles.h"

using namespace efd;

namespace {

// Builds a base layout MB and an overlay MO on SQL sets embedded under "efdtest/", then checks
// which folder each query and fragment comes from. The written bytes show the effect of a
// resolution, and the manifest shows its origin. Layouts are registered first and resolved when
// asked for, so a wrong query or base surfaces as a LayoutError from layout(), not from add().
class SqlSetOverlayTest : public efdtest::EngineFixture {
protected:
    SqlSetOverlayTest() : sets(std::make_shared<SqlSetFiles>("efdtest/")), reg(sets)
    {
        reg.add("MB", "", [](LayoutBuilder& b) {
            b.step(blockStep(blockOf('A', {}, {node("A100", "Q_A", 2), node("A200", "Q_B", 2)})));
            b.step(commitStep("Grava"));
        });
        reg.add("MO", "MB", [](LayoutBuilder& b) { b.insertAfter("A200", node("A300", "Q_C", 2)); });
    }

    std::string write(const std::string& code)
    {
        runLayout(reg.layout(code), path());
        return efdtest::readFile(path());
    }

    // Must stay declared before reg: members are initialised in declaration order, and reg is
    // constructed from this pointer.
    std::shared_ptr<SqlSetFiles> sets;
    LayoutRegistry reg;
};

TEST_F(SqlSetOverlayTest, TheOverlaysFragmentAndFileTakeEffectAndTheBaseStaysAsItWas)
{
    // A990 counts itself: two lines and the closing give 3 here. In MO the replaced fragment makes
    // A100 yield two rows and A300 adds one, so 2 + 1 + 1 + 1 = 5.
    EXPECT_EQ(write("MB"), "|A100|1|\r\n|A200|base|\r\n|A990|3|\r\n");
    EXPECT_EQ(write("MO"), "|A100|2|\r\n|A100|3|\r\n|A200|base|\r\n|A300|nova|\r\n|A990|5|\r\n");
    const std::string m = manifest(reg.layout("MO"));
    // Q_A still belongs to MB and only its fragment comes from MO, so the manifest names both; Q_B
    // uses nothing of MO's.
    EXPECT_NE(m.find("A/A100\tA100\tQ_A (MB; fragments MO)\t2"), std::string::npos) << m;
    EXPECT_NE(m.find("A/A200\tA200\tQ_B (MB)\t2"), std::string::npos) << m;
    EXPECT_NE(m.find("A/A300\tA300\tQ_C (MO)\t2"), std::string::npos) << m;
    // Asked again after MO was resolved and written, to show that MB has not picked up the
    // overlay's fragment.
    EXPECT_NE(manifest(reg.layout("MB")).find("A/A100\tA100\tQ_A (MB)\t2"), std::string::npos);
}

TEST_F(SqlSetOverlayTest, AFileTheBaseLacksIsNoOverrideOfIt)
{
    // MB2 has no set of its own: its queries resolve along its base chain, where only Q_C is missing.
    reg.add("MB2", "MB", [](LayoutBuilder& b) { b.insertAfter("A200", node("A300", "Q_C", 2)); });
    // Stays empty if nothing is thrown, which then fails the comparison below. The text is
    // compared whole, so Q_C must be the only fault: Q_A and Q_B were found in MB.
    std::string faults;
    try {
        reg.layout("MB2");
    } catch (const LayoutError& e) {
        faults = e.what();
    }
    EXPECT_EQ(faults, "layout MB2 cannot be used:\n  layout MB2: node A300: query Q_C has no SQL file");
    EXPECT_FALSE(sets->resolve("MB", "Q_C"));
    EXPECT_EQ(sets->resolve("MO", "Q_C")->folder, "MO");
}

TEST_F(SqlSetOverlayTest, ALayoutWithoutAFolderReadsItsBasesFiles)
{
    reg.add("MO2", "MO", [](LayoutBuilder& b) { b.remove("A200"); });
    // The fragment and Q_C both come through MO; without A200 the closing counts 2 + 1 + 1 = 4.
    EXPECT_EQ(write("MO2"), "|A100|2|\r\n|A100|3|\r\n|A300|nova|\r\n|A990|4|\r\n");
    EXPECT_EQ(reg.layout("MO2").sqlFolder, "MO");
    EXPECT_NE(manifest(reg.layout("MO2")).find("A/A300\tA300\tQ_C (MO)\t2"), std::string::npos);
}

TEST_F(SqlSetOverlayTest, AFolderWhoseBaseIsNotTheLayoutsIsRefusedNamingBoth)
{
    struct Case {
        const char* what;
        const char* base;  // MO's base in the registry; MX is a root without a folder
        const char* fault; // empty: MO resolves
    } cases[] = {
        {"the folder's base is the layout's", "MB", ""},
        {"a root whose folder names a base", "",
         "layout MO: its SQL folder names the base folder MB, but the layout's base is (none: a root layout)"},
        {"a base whose chain has no folder", "MX",
         "layout MO: its SQL folder names the base folder MB, but the layout's base is MX, whose chain has no SQL folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new registry for each case lets MO be registered under a different base while the SQL
        // sets, where MO's folder names MB, stay the same.
        LayoutRegistry other(sets);
        other.add("MB", "", [](LayoutBuilder& b) { b.step(blockStep(blockOf('A', {}, {node("A100", "Q_A", 2)}))); });
        other.add("MX", "", [](LayoutBuilder& b) { b.step(blockStep(blockOf('A', {}, {}))); });
        other.add("MO", c.base, [](LayoutBuilder& b) {
            // As a root, MO has no block to inherit and must bring its own; under MB or MX it adds
            // nothing.
            if (b.base().empty())
                b.step(blockStep(blockOf('A', {}, {node("A100", "Q_A", 2)})));
        });
        std::string faults;
        try {
            other.layout("MO");
        } catch (const LayoutError& e) {
            faults = e.what();
        }
        // The success case needs its own branch, because searching for an empty string succeeds in
        // any text and would hide a fault.
        if (*c.fault)
            EXPECT_NE(faults.find(c.fault), std::string::npos) << faults;
        else
            EXPECT_EQ(faults, "");
    }
}

} // namespace
