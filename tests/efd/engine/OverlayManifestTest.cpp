// An overlay on a small base layout (a node removed, inserted and moved, a node edited, a block
// replaced and another's data rule changed, steps replaced, inserted and removed, a query pointed
// at another layout's file, a file of its own) and its printed manifest.

#include "EngineFixture.h"

#include "efd/engine/Manifest.h"

using namespace efd;

namespace {

// Declares a base layout MB and an overlay MO on it, then checks the outcome as a printed manifest
// and as the files both layouts write. The constructor stores SQL by folder, registers the base, a
// counting hook and the overlay, whose edits are applied in the order they are written. The first
// test compares the whole manifest of MO. The second runs MO and then MB, so that a change leaking
// from the overlay into its base would show in the second file or in the hook's count.
class OverlayManifestTest : public efdtest::EngineFixture {
protected:
    OverlayManifestTest()
    {
        // This link lets MO fall back on MB's folder for a query it has no file for: Q_0000 comes
        // from MB, while Q_C170, present in both, comes from MO.
        files->base("MO", "MB");
        files->file("MB", "Q_0000", "SELECT '0000' REG, 'SP' UF, 1 ID FROM DUAL");
        files->file("MB", "Q_0001", "SELECT '0001' REG, '0' IND_MOV FROM DUAL");
        files->file("MB", "Q_0150", "SELECT '0150' REG, 'P1' COD_PART FROM DUAL");
        files->file("MB", "Q_C001", "SELECT 'C001' REG, DECODE(:tem_movimento, 1, '0', '1') IND_MOV FROM DUAL");
        files->file("MB", "Q_C100", "SELECT 'C100' REG, '55' COD_MOD, 7 ID FROM DUAL");
        files->file("MB", "Q_C110", "SELECT 'C110' REG, 'obs' TXT FROM DUAL");
        files->file("MB", "Q_C170", "SELECT 'C170' REG, :ID ID FROM DUAL");
        files->file("MB", "Q_D001", "SELECT 'D001' REG, '1' IND_MOV FROM DUAL");
        // The overlay's own files: a changed C170 and a new 0190.
        files->file("MO", "Q_C170", "SELECT 'C170' REG, :ID ID, :UF UF, '#FIM#' FIM FROM DUAL");
        files->file("MO", "Q_0190", "SELECT '0190' REG, 'UN' UNID, 'UNIDADE' DESCR FROM DUAL");
        // The base's D001 has a fixed '1'. This one takes a parameter, so the block that replaces
        // D has to bind tem_movimento.
        files->file("MO", "Q_D001", "SELECT 'D001' REG, DECODE(:tem_movimento, 1, '0', '1') IND_MOV FROM DUAL");
        // Another layout's file, taken by sqlFrom.
        files->file("MX", "Q_0150", "SELECT '0150' REG, 'P2' COD_PART FROM DUAL");

        registry->add("MB", "", [](LayoutBuilder& b) {
            b.options().keysCleared = {2, 13};
            b.step(efdtest::clearKeysStep());
            b.step(blockStep(blockOf(
                '0', {},
                {node("0000", "Q_0000", 2).cursor(Cursor::Kept).rows(Rows::First), node("0001", "Q_0001", 2),
                 node("0150", "Q_0150", 2).keys({{13, row("0150", "COD_PART"), always(), KeyEffect::As::Text}})})));
            Step bc = blockStep(blockOf(
                'C', node("C001", "Q_C001", 2).bind("tem_movimento", run(RunValue::BlockHasData)), {}));
            // C001 writes whether the block has data before C100 gets its turn. The rule reads the
            // rows of Q_C100, so C100 must be opened first for the answer to be known in time.
            bc.block()->hasData = hasRows("Q_C100");
            bc.block()->openFirst = {"C100"};
            bc.block()->body = {node("C100", "Q_C100", 2).children({
                node("C110", "Q_C110", 2),
                node("C170", "Q_C170", 2).bind("ID", row("C100", "ID")),
            })};
            b.step(bc);
            b.step(blockStep(blockOf('D', node("D001", "Q_D001", 2), {})));
            for (Step& s : efdtest::closingSteps())
                b.step(s);
        });
        // The count tells whether the step ran: only MO has a step that calls this hook.
        registry->hooks().addNodeHook("Test.Marca", [this](RunContext&, const Node&) {
            ++marks;
            return true;
        });
        registry->add("MO", "MB", [](LayoutBuilder& b) {
            // The overlay's list takes the place of the base's {2, 13}, it is not merged with it;
            // the manifest shows only 2. The keys of the step Limpa are set apart from this
            // option, on the next line.
            b.options().keysCleared = {2};
            b.replaceStep("Limpa", clearKeysStep("Limpa", {2, 13}));
            b.insertStepBefore("Grava", hookStep("Marca", "Test.Marca"));
            b.removeStep("Concluido");
            b.insertStepAfter("Grava", noticeStep("Fim", "Arquivo gravado."));
            // Q_0150 belongs to block 0, which runs before block C, so its rows can be read here.
            b.block('C').hasData(hasRows("Q_C100") && hasRows("Q_0150"));
            b.remove("C110");
            b.insertAfter("0150", node("0190", "Q_0190", 3));
            // The node is inserted after 0150 and then moved, giving 0001, 0190, 0150. The
            // insertion must come first, since an unknown node cannot be edited.
            b.node("0190").moveAfter("0001");
            // The fields stop before the '#FIM#' column, so the line holds REG, ID and UF:
            // |C170|7|SP|. It is written because C100 selects '55', which is in the list, and UF
            // comes from the kept header row.
            b.node("C170").fieldsToEndMarker().when(in(row("C100", "COD_MOD"), {"01", "55"})).bind("UF", header("UF"));
            Block d;
            d.letter = 'D';
            d.opening = node("D001", "Q_D001", 2).bind("tem_movimento", run(RunValue::BlockHasData));
            // With this rule the block never has data, so tem_movimento is not 1 and the DECODE
            // gives '1', the line |D001|1|.
            d.hasData = never();
            b.replaceBlock('D', d);
            // Changes only where the text is read from: the node stays the base's, but its file
            // gives P2 instead of P1.
            b.sqlFrom("Q_0150", "MX");
        });
    }

    int marks = 0;
};

TEST_F(OverlayManifestTest, TheOverlaysManifestShowsEveryOverrideAndTheFolderOfEachFile)
{
    const std::string expected =
        "# layout MO (base MB)\n"
        "# cod_ver\tMO\n"
        "# trim\tvalues\n"
        "# frame\tcurrent\n"
        "# keys cleared\t2\n"
        "# count key\t2\n"
        "# header\t0000\n"
        "# sql from\tQ_0150\tMX\n"
        "path\treg\tquery (folder)\tfields\trows\tcursor\twhen\tbinds / keys / hooks\n"
        "step Limpa\t\t\t\t\t\t-\tclear keys 2,13\n"
        "step Bloco0\t\t\t\t\t\t-\tblock 0, data when -, closed by hand\n"
        "0/0000\t0000\tQ_0000 (MB)\t2\tfirst\tkept\t-\t-\n"
        "0/0001\t0001\tQ_0001 (MB)\t2\tall\treopen\t-\t-\n"
        "0/0190\t0190\tQ_0190 (MO)\t3\tall\treopen\t-\t-\n"
        "0/0150\t0150\tQ_0150 (MX)\t2\tall\treopen\t-\tkey 13 += 0150.COD_PART as text\n"
        "step BlocoC\t\t\t\t\t\t-\tblock C, data when (rows(Q_C100) and rows(Q_0150)), opened first: C100, closed by hand\n"
        "C/C001\tC001\tQ_C001 (MB)\t2\tall\treopen\t-\ttem_movimento=run.BlockHasData\n"
        "C/C100\tC100\tQ_C100 (MB)\t2\tall\treopen\t-\t-\n"
        "C/C100/C170\tC170\tQ_C170 (MO)\t#FIM#\tall\treopen\tC100.COD_MOD in (01,55)\tID=C100.ID; UF=header.UF\n"
        "step BlocoD\t\t\t\t\t\t-\tblock D, data when never, closed by hand\n"
        "D/D001\tD001\tQ_D001 (MO)\t2\tall\treopen\t-\ttem_movimento=run.BlockHasData\n"
        "step Bloco9\t\t\t\t\t\t-\tblock 9, data when -, file end\n"
        "9/9001\t9001\tQ_9001 (T)\t2\tall\treopen\t-\t-\n"
        "9/9900\t9900\tQ_9900 (T)\t3\tall\treopen\t-\tnot registered\n"
        "step Marca\t\t\t\t\t\t-\thook Test.Marca\n"
        "step Grava\t\t\t\t\t\t-\tcommit\n"
        "step Fim\t\t\t\t\t\t-\tnotice \"Arquivo gravado.\"\n";
    // The text is compared whole, tabs and order included, so any change to the manifest's form
    // has to be made in the expected text too.
    EXPECT_EQ(manifest(registry->layout("MO")), expected);
}

TEST_F(OverlayManifestTest, TheOverlayRunsAndItsBaseStaysAsItWas)
{
    testsupport::DialogScript dialogs;
    // One script covers both runs in order: the overlay's own notice, as its step Concluido was
    // removed, then the base's.
    dialogs.expectInformation(QStringLiteral("Arquivo gravado."));
    dialogs.expectInformation(QStringLiteral("Processamento Concluído!"));
    runLayout(registry->layout("MO"), path("mo.txt"));
    EXPECT_EQ(marks, 1);
    runLayout(registry->layout("MB"), path("mb.txt"));
    EXPECT_EQ(marks, 1);
    const std::string mo = efdtest::readFile(path("mo.txt"));
    const std::string mb = efdtest::readFile(path("mb.txt"));
    // The closing count includes its own line: 0000, 0001, 0190, 0150 and 0990 make 5. The base
    // lacks 0190 and gives 4.
    EXPECT_NE(mo.find("|0000|SP|\r\n|0001|0|\r\n|0190|UN|UNIDADE|\r\n|0150|P2|\r\n|0990|5|"), std::string::npos) << mo;
    // C001, C100, C170 and C990 make 4, which also shows that the removed C110 wrote nothing.
    EXPECT_NE(mo.find("|C100|55|\r\n|C170|7|SP|\r\n|C990|4|\r\n|D001|1|\r\n|D990|2|"), std::string::npos) << mo;
    EXPECT_NE(mb.find("|0150|P1|\r\n|0990|4|"), std::string::npos) << mb;
    EXPECT_NE(mb.find("|C100|55|\r\n|C110|obs|\r\n|C170|7|\r\n"), std::string::npos) << mb;
}

} // namespace
