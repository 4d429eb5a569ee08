// The GIA writer form: its layout per state, the type change, the year completion, the digit
// limit, the month check of Mato Grosso do Sul, the generation from the button and the pictures
// of the form for Mato Grosso do Sul (rectifying) and Mato Grosso.

#include "GiaSpFixture.h"

#include "declarations/gia/TF_ExportacaoNovaGIA.h"
#include "declarations/gia/TF_ExportacaoNovaGIA0210.h"

#include "testdb/TestDatabase.h"
#include "testsupport/DialogScript.h"
#include "testsupport/FormSnapshot.h"
#include "ui/Abort.h"

#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QLineEdit>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace fs = std::filesystem;
using declaracoes::gia::GiaWriterForm;
using declaracoes::gia::TF_ExportacaoNovaGIA0210;

namespace {

// Holds a form prepared as its caller would leave it, with company, assessment, period and path
// set but not yet shown. Tests that need a layout call FormShow themselves, after estado if the
// state matters.
class GiaFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mes = giatest::montaMesSp(t.conn(), dir.file("gia.txt"));
        f = std::make_unique<TF_ExportacaoNovaGIA0210>();
        f->v_empresa = 1;
        f->v_id_apuracao = 100;
        f->v_data_inicial = mes.entradas.inicio;
        f->v_data_final = mes.entradas.fim;
        f->v_arquivo = QString::fromStdString(mes.entradas.arquivo);
    }
    // Moves company 1 to another state. The form reads the state when it is laid out, so this has
    // to come before FormShow or show.
    void estado(const char* uf)
    {
        t.execute("UPDATE KELVO_FIS.EMPRESA SET UF = :uf WHERE CODIGO_EMPRESA = 1", {{"uf", db::Value(uf)}});
    }

    testdb::TempDir dir;
    testdb::TestDatabase t;
    giatest::MesGia mes;
    std::unique_ptr<TF_ExportacaoNovaGIA0210> f;
};

TEST_F(GiaFormTest, TheFormIsLaidOutForTheCompanysState)
{
    // The three flags stand for Panel7, Panel6 and Panel1 in that order, each true where the panel
    // is to be seen.
    struct Case {
        const char* uf;
        bool identificacao, motivo, outras;
        QStringList tipos;
    } cases[] = {
        {"SP", false, true, false, {QStringLiteral("1 - Normal"), QStringLiteral("2 - Substitutiva")}},
        {"MT", true, true, true, {QStringLiteral("1 - Normal"), QStringLiteral("2 - Substitutiva")}},
        {"MS", true, false, false, {QStringLiteral("1 - Normal"), QStringLiteral("3 - Retificadora")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uf);
        estado(c.uf);
        // A form of its own for each state, since FormShow changes the height and a second layout
        // would start from the first one's result.
        TF_ExportacaoNovaGIA0210 form;
        form.v_empresa = 1;
        form.resize(420, 420);
        // Taken before FormShow, as the checks below count what the layout removes from it.
        const int altura = form.height();
        form.FormShow();
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Gera arquivo GIA"));
        // isHidden is asked instead of isVisible because the window itself is never shown here:
        // isVisible would be false for every child, hidden or not.
        EXPECT_EQ(!form.Panel7->isHidden(), c.identificacao);
        EXPECT_EQ(!form.Panel6->isHidden(), c.motivo);
        EXPECT_EQ(!form.Panel1->isHidden(), c.outras);
        EXPECT_TRUE(form.Panel4->isHidden());
        QStringList tipos;
        for (int i = 0; i < form.ComboBox_tipo->count(); ++i)
            tipos << form.ComboBox_tipo->itemText(i);
        EXPECT_EQ(tipos, c.tipos);
        // Panel4 is taken off for the three states. São Paulo also loses Panel1 and Panel7, Mato
        // Grosso do Sul just Panel1, and Mato Grosso nothing more. Panel6 is hidden for Mato
        // Grosso do Sul without a change in height.
        const int base = altura - form.Panel4->height();
        if (!c.identificacao)
            EXPECT_EQ(form.height(), base - form.Panel1->height() - form.Panel7->height());
        else if (!c.outras)
            EXPECT_EQ(form.height(), base - form.Panel1->height());
        else
            EXPECT_EQ(form.height(), base);
        EXPECT_EQ(form.edtAnoSubstituida->text(), QString::number(QDate::currentDate().year()));
        EXPECT_EQ(form.cxSEMesISubstituida->value(), QDate::currentDate().month());
    }
}

TEST_F(GiaFormTest, ARectifyingTypeShowsTheRectifyingPanel)
{
    estado("MS");
    f->resize(420, 420);
    f->FormShow();
    // The height after the layout is the base: it no longer contains Panel4, so showing the panel
    // has to add exactly its height and hiding it has to take the same away.
    const int antes = f->height();
    f->ComboBox_tipo->setCurrentIndex(1); // "3 - Retificadora"
    EXPECT_FALSE(f->Panel4->isHidden());
    EXPECT_EQ(f->height(), antes + f->Panel4->height());
    f->ComboBox_tipo->setCurrentIndex(0);
    EXPECT_TRUE(f->Panel4->isHidden());
    EXPECT_EQ(f->height(), antes);
}

// docs/pictures/gia_ms_retificadora.png and docs/pictures/gia_mt.png are these pictures, with the
// rectified period fixed (the form proposes the current month) so that they stay the same.
TEST_F(GiaFormTest, ThePicturesOfTheRectifyingGiaOfMatoGrossoDoSulAndOfTheGiaOfMatoGrosso)
{
    struct Case {
        const char* uf;
        int tipo;
        const char* imagem;
    } cases[] = {{"MS", 1, "gia_ms_retificadora.png"}, {"MT", 0, "gia_mt.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uf);
        estado(c.uf);
        TF_ExportacaoNovaGIA0210 form;
        form.v_empresa = 1;
        form.resize(420, 420);
        form.show(); // lays the form out for the state (showing it runs FormShow)
        // The type is chosen by position in a list that depends on the state, so the form has to
        // be laid out first.
        form.ComboBox_tipo->setCurrentIndex(c.tipo);
        // These values come after show, because FormShow writes the current year and month into
        // the period's fields and would overwrite them.
        form.edtAnoSubstituida->setText(QStringLiteral("2024"));
        form.cxSEMesISubstituida->setValue(5);
        form.cxSEMesFSubstituida->setValue(5);
        form.cxSEAnoMudanca->setText(QStringLiteral("2024"));
        form.cxSEMesMudanca->setValue(5);
        EXPECT_EQ(!form.Panel4->isHidden(), c.tipo == 1);
        EXPECT_TRUE(testsupport::FormSnapshot::save(form, testsupport::FormSnapshot::pathFor(QString::fromLatin1(c.imagem))));
    }
}

TEST_F(GiaFormTest, AShortYearIsCompletedWithTheCurrentYearsDigits)
{
    const QString agora = QString::number(QDate::currentDate().year());
    // Two digits take the first two of the current year and three take its first one: in a year
    // 20xx, "24" becomes 2024 and "124" becomes 2124. A single digit and a full year stay as
    // typed.
    struct Case {
        QString digitado, completado;
    } cases[] = {
        {QStringLiteral("24"), agora.left(2) + QStringLiteral("24")},
        {QStringLiteral("124"), agora.left(1) + QStringLiteral("124")},
        {QStringLiteral("2024"), QStringLiteral("2024")},
        {QStringLiteral("5"), QStringLiteral("5")},
    };
    // Both year fields go through the same cases, each by its own exit handler, called directly as
    // no focus moves in the test.
    for (const Case& c : cases) {
        f->edtAnoSubstituida->setText(c.digitado);
        f->edtAnoSubstituidaExit();
        EXPECT_EQ(f->edtAnoSubstituida->text(), c.completado);
        f->cxSEAnoMudanca->setText(c.digitado);
        f->cxSEAnoMudancaExit();
        EXPECT_EQ(f->cxSEAnoMudanca->text(), c.completado);
    }
}

TEST(GiaFormDigitos, AFullEditTakesNoMoreDigits)
{
    // A digit that would exceed the limit comes back as a blank, QChar(32). Backspace (8) and
    // Enter (13) pass even when the field is full, and so does a digit typed over a selection,
    // since it replaces text instead of adding to it.
    struct Case {
        const char* atual;
        QChar tecla;
        bool selecionado;
        int maximo;
        QChar resultado;
    } cases[] = {
        {"2024", QLatin1Char('5'), false, 4, QChar(32)},
        {"2024", QChar(8), false, 4, QChar(8)},
        {"2024", QChar(13), false, 4, QChar(13)},
        {"2024", QLatin1Char('5'), true, 4, QLatin1Char('5')},
        {"202", QLatin1Char('5'), false, 4, QLatin1Char('5')},
        {"12", QLatin1Char('1'), false, 2, QChar(32)},
        {"1", QLatin1Char('1'), false, 2, QLatin1Char('1')},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GiaWriterForm::limitaDigitos(QString::fromUtf8(c.atual), c.tecla, c.selecionado, c.maximo), c.resultado)
            << c.atual;
}

TEST_F(GiaFormTest, AnInvalidMonthIsTold)
{
    testsupport::DialogScript dialogs;
    // One message is scripted for two calls: month 13 has to raise it, and 12, the highest valid
    // month, has to stay silent.
    dialogs.expectError(QStringLiteral("Mês inválido!"));
    f->cxSEMesFSubstituidaPropertiesValidate(QStringLiteral("13"));
    f->cxSEMesFSubstituidaPropertiesValidate(QStringLiteral("12"));
}

TEST_F(GiaFormTest, MatoGrossoDoSulsRectifyingMonthsOutOfOrderStopBeforeTheFile)
{
    estado("MS");
    // FormShow comes first because it proposes the current month; the order 5 before 3 set
    // afterwards would otherwise be lost.
    f->FormShow();
    f->cxSEMesISubstituida->setValue(5);
    f->cxSEMesFSubstituida->setValue(3);
    std::ofstream(mes.entradas.arquivo) << "anterior";
    testsupport::DialogScript dialogs;
    dialogs.expectWarning(QStringLiteral("O mês inicial da GIA substituída não pode ser maior que o mês final!"));
    // The warning alone is not enough: the exception is what keeps the click from going on to the
    // generator, so the old content and the false flag below depend on it.
    EXPECT_THROW(f->B_VisualizaClick(nullptr), ui::Abort);
    EXPECT_FALSE(f->ArquivoGerado());
    std::ifstream in(mes.entradas.arquivo);
    std::string s;
    std::getline(in, s);
    EXPECT_EQ(s, "anterior");
}

TEST_F(GiaFormTest, TheButtonWritesTheFileOnAFormNeverShownAndRecordsIt)
{
    EXPECT_FALSE(f->ArquivoGerado());
    testsupport::DialogScript dialogs;
    dialogs.expectInformation(QStringLiteral("Processamento Concluído!"));
    // Neither FormShow nor show has run, so the click has to work from the public fields and the
    // controls' initial state.
    f->B_VisualizaClick(nullptr);
    EXPECT_TRUE(f->ArquivoGerado());
    EXPECT_TRUE(fs::exists(mes.entradas.arquivo));
    // A failed run afterwards leaves the flag false.
    f->v_arquivo = QString::fromStdString(dir.file("falta/gia.txt"));
    // The directory "falta" is never created, so the file cannot be written. The flag is true from
    // the run before, which makes its fall to false visible.
    EXPECT_THROW(f->B_VisualizaClick(nullptr), std::exception);
    EXPECT_FALSE(f->ArquivoGerado());
}

TEST_F(GiaFormTest, TheOlderClassWritesTheOlderSelections)
{
    // This class is given no assessment number, just company, period and path.
    declaracoes::gia::TF_ExportacaoNovaGIA antiga;
    antiga.v_empresa = 1;
    antiga.v_data_inicial = mes.entradas.inicio;
    antiga.v_data_final = mes.entradas.fim;
    antiga.v_arquivo = QString::fromStdString(mes.entradas.arquivo);
    testsupport::DialogScript dialogs;
    dialogs.expectInformation(QStringLiteral("Processamento Concluído!"));
    antiga.B_VisualizaClick(nullptr);
    EXPECT_TRUE(antiga.ArquivoGerado());
    // The first line is read only to get to the second, whose characters 54 to 68 hold the
    // 15-digit amount compared below.
    std::ifstream in(mes.entradas.arquivo, std::ios::binary);
    std::string cr01, cr05;
    std::getline(in, cr01);
    std::getline(in, cr05);
    EXPECT_EQ(cr05.substr(53, 15), std::string(15, '0')) << "the older class carries no credit";
}

} // namespace
