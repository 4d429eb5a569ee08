// The module-wide dialogs as the frame makes them at load, and their pictures.
#include "database/packages/PkgInconsistenciaContabil.h"
#include "framework/GlobalForms.h"
#include "framework/TF_Erro.h"
#include "framework/TF_PesquisaGlobal.h"
#include "framework/TF_PesquisaGlobal2.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "framework/TF_PesquisaGlobal5Report.h"
#include "testsupport/FormSnapshot.h"
#include "FormsFixture.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

#include <stdexcept>

using namespace framework;

namespace {

// A picture with more than one colour in it: something was drawn.
bool drawn(const QImage& image)
{
    // An image that was never rendered is null and has no pixel (0, 0) to compare with.
    if (image.isNull())
        return false;
    const QRgb first = image.pixel(0, 0);
    // Looking at every third pixel in both directions reads about a ninth of the picture, which is
    // enough to find text or borders. A single differing sample ends the search.
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            if (image.pixel(x, y) != first)
                return true;
    return false;
}

} // namespace

TEST(GlobalDialogs, TheFrameCreatesEachDialogIntoItsGlobalAndFreesIt)
{
    const GlobalForm all[] = {GlobalForm::PesquisaGlobal, GlobalForm::PesquisaGlobal2, GlobalForm::PesquisaGlobal5,
                              GlobalForm::PesquisaGlobal5Report, GlobalForm::Erro};
    for (GlobalForm f : all)
        CriaFormularioGlobal(f);
    ASSERT_NE(F_PesquisaGlobal, nullptr);
    ASSERT_NE(F_PesquisaGlobal2, nullptr);
    ASSERT_NE(F_PesquisaGlobal5, nullptr);
    ASSERT_NE(F_PesquisaGlobal5Report, nullptr);
    ASSERT_NE(F_Erro, nullptr);
    EXPECT_EQ(F_PesquisaGlobal5->objectName(), u"F_PesquisaGlobal5"_qs);
    EXPECT_EQ(F_PesquisaGlobal5Report->parametrosPesquisa.DefaultOperator, 3) << "defaults set at creation";
    // Freeing starts only after all five exist, so the creation of one dialog is checked with the
    // others alive.
    for (GlobalForm f : all) {
        LiberaFormularioGlobal(f);
        EXPECT_FALSE(FormularioGlobalExiste(f));
    }
}

class DialogPictures : public FormsFixture {
protected:
    // The companies are written before the test body runs, so a search made there has rows to
    // find.
    DialogPictures() { addCompanies(); }
};

TEST_F(DialogPictures, SearchDialogAfterASearch)
{
    TF_PesquisaGlobal5 dialog;
    testsupport::DialogScript script;
    QImage picture;
    script.expectModal(u"F_PesquisaGlobal5"_qs, [&](QDialog&) {
        // All four names contain an "a", so the search finds several rows and the dialog stays
        // open for its picture. A search that finds a single row would close it.
        dialog.Word_Search->setText(u"a"_qs);
        dialog.B_Localiza->click();
        // The picture is taken inside the modal run, while the dialog is on screen with its
        // result. The checks on it wait until Open() has returned.
        picture = testsupport::FormSnapshot::render(dialog);
        EXPECT_TRUE(testsupport::FormSnapshot::save(dialog, testsupport::FormSnapshot::pathFor(u"pesquisa_global5"_qs)));
        return ui::mrCancel;
    });
    dialog.Open("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM KELVO_FIS.EMPRESA", 1, 2, 3, pgWordSearch, "RAZAO_SOCIAL");
    EXPECT_TRUE(drawn(picture));
    // The image is measured in device pixels and the dialog in logical ones: at a ratio of 2, a
    // dialog of 400 by 300 gives a picture of 800 by 600.
    EXPECT_EQ(picture.size(), dialog.size() * picture.devicePixelRatio());
}

TEST_F(DialogPictures, ErrorFormWithTheUsersText)
{
    TF_Erro form;
    testsupport::DialogScript script;
    QImage picture;
    script.expectModal(u"F_Erro"_qs, [&](QDialog&) {
        picture = testsupport::FormSnapshot::render(form);
        EXPECT_TRUE(testsupport::FormSnapshot::save(form, testsupport::FormSnapshot::pathFor(u"erro"_qs)));
        return ui::mrOk;
    });
    // The message carries an error code, two lines for the user and a SQL line, so one call covers
    // both what is shown and what is held back.
    form.Translate(nullptr, std::runtime_error("ORA-20001: Operação não permitida! A apuração de 11/2026 está "
                                               "fechada.\nReabra a apuração para alterá-la.\nSQL: BEGIN NULL; END;"));
    EXPECT_TRUE(drawn(picture));
    EXPECT_FALSE(form.Memo1->toPlainText().contains(u"SQL:"_qs)) << "the statement is for support only";
}

TEST_F(DialogPictures, InconsistencyListOfAFailedPosting)
{
    // Three notes with different keys, NF-101 to NF-103, give the list more than one row to draw.
    // They are recorded on the fixture's connection, the session whose run the dialog is to show.
    for (int i = 1; i <= 3; ++i)
        database::registraInconsistenciaContabil(*conn, db::Value(1), db::Value(base::DateTime::fromParts(2026, 12, i)),
                                                 "NF-" + std::to_string(100 + i), "NFE", std::to_string(5000 + i),
                                                 "Histórico contábil sem conta de contrapartida");
    TF_Erro form;
    testsupport::DialogScript script;
    QImage picture;
    // For this message the modal dialog is the inconsistency list and not F_Erro, so the picture
    // is taken of the dialog handed to the script and not of the form declared above.
    script.expectModal(u"F_ProcessarContabilizacaoInconsistencia"_qs, [&](QDialog& d) {
        picture = testsupport::FormSnapshot::render(d);
        EXPECT_TRUE(testsupport::FormSnapshot::save(
            d, testsupport::FormSnapshot::pathFor(u"inconsistencias_contabeis"_qs)));
        return ui::mrCancel;
    });
    form.Translate(nullptr, std::runtime_error("ORA-20100: CTB_ONLINE"));
    EXPECT_TRUE(drawn(picture));
}
