// Layouts over embedded SQL sets: an overlay's set replaces a fragment of its base (which changes
// the base's file as the overlay sees it, and the manifest says so) and adds a file of its own.

#include "EngineFixture.h"

#include "efd/engine/LayoutError.h"
#include "efd/engine/Manifest.h"
#include "efd/engine/SqlSetFiles.h"

using namespace efd;

namespace {

class SqlSetOverlayTest : public efdtest::EngineFixture {
protected:
    SqlSetOverlayTest() : sets(std::make_shared<SqlSetFiles>("efdtest/")), reg(sets)
    {
        reg.add("MB", "", [](LayoutBuilder& b) {
            b.step(efdtest::blockStep('A', {}, {node("A100", "Q_A", 2), node("A200", "Q_B", 2)}));
            Step commit;
            commit.kind = Step::Kind::Commit;
            commit.name = "Grava";
            b.step(commit);
        });
        reg.add("MO", "MB", [](LayoutBuilder& b) { b.insertAfter("A200", node("A300", "Q_C", 2)); });
    }

    std::string write(const std::string& code)
    {
        runLayout(reg.layout(code), path());
        return efdtest::readFile(path());
    }

    std::shared_ptr<SqlSetFiles> sets;
    LayoutRegistry reg;
};

TEST_F(SqlSetOverlayTest, TheOverlaysFragmentAndFileTakeEffectAndTheBaseStaysAsItWas)
{
    EXPECT_EQ(write("MB"), "|A100|1|\r\n|A200|base|\r\n|A990|3|\r\n");
    EXPECT_EQ(write("MO"), "|A100|2|\r\n|A100|3|\r\n|A200|base|\r\n|A300|nova|\r\n|A990|5|\r\n");
    const std::string m = manifest(reg.layout("MO"));
    EXPECT_NE(m.find("A/A100\tA100\tQ_A (MB; fragments MO)\t2"), std::string::npos) << m;
    EXPECT_NE(m.find("A/A200\tA200\tQ_B (MB)\t2"), std::string::npos) << m;
    EXPECT_NE(m.find("A/A300\tA300\tQ_C (MO)\t2"), std::string::npos) << m;
    EXPECT_NE(manifest(reg.layout("MB")).find("A/A100\tA100\tQ_A (MB)\t2"), std::string::npos);
}

TEST_F(SqlSetOverlayTest, AFileTheBaseLacksIsNoOverrideOfIt)
{
    reg.add("MB2", "MB", [](LayoutBuilder& b) { b.insertAfter("A200", node("A300", "Q_C", 2)); });
    EXPECT_THROW(reg.layout("MB2"), LayoutError); // the base's set has no Q_C
    EXPECT_FALSE(sets->resolve("MB", "Q_C"));
    EXPECT_EQ(sets->resolve("MO", "Q_C")->folder, "MO");
}

} // namespace
