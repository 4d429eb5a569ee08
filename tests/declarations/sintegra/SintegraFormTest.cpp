// The Sintegra writer form: its controls and defaults, the GRF box's presence, the base-date and
// GRF switches, the options the controls give, the generation from the button and the
// inconsistency button (the lists opened with the desktop's program, or the messages).

#include "SintegraFixture.h"

#include "declarations/sintegra/TF_ExportacaoSintegra.h"

#include "testdb/TestDatabase.h"
#include "testsupport/DialogScript.h"
#include "testsupport/FormSnapshot.h"
#include "ui/DateEdit.h"
#include "ui/RadioGroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace fs = std::filesystem;
using declaracoes::sintegra::TF_ExportacaoSintegra;

namespace {

// The form is declared last, so it is destroyed first, while the database and the folder still
// exist. The file path is built from dir and must stay after it.
class SintegraFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sintegratest::montaMes(t.conn());
        f = nova();
    }
    // The opener is static and outlives the form. One test installs a lambda that refers to its
    // local variables, so it has to be removed before the next test.
    void TearDown() override { framework::TF_Print_Form5::defineAbridorPlanilha({}); }

    // The fields are filled before formCreate, which is also where the GRF box's presence is
    // settled. A test that changes the database must build another form to see the effect.
    std::unique_ptr<TF_ExportacaoSintegra> nova(int empresa = 1)
    {
        auto form = std::make_unique<TF_ExportacaoSintegra>();
        form->v_empresa = empresa;
        form->v_data_inicial = sintegratest::inicio();
        form->v_data_final = sintegratest::fim();
        form->v_arquivo = QString::fromStdString(arquivo);
        form->v_uf_empresa = empresa == 4 ? QStringLiteral("MS") : QStringLiteral("SP");
        form->formCreate();
        return form;
    }
    // The lists are looked for in the folder of the generated file, which is where the generation
    // puts them.
    std::string lista(const char* nome) const { return (fs::path(arquivo).parent_path() / nome).string(); }

    testdb::TempDir dir;
    testdb::TestDatabase t;
    std::string arquivo = dir.file("sintegra.txt");
    std::unique_ptr<TF_ExportacaoSintegra> f;
};

TEST_F(SintegraFormTest, TheControlsWithTheirCaptionsAndDefaults)
{
    f->FormShow();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Sintegra"));
    EXPECT_EQ(f->B_Visualiza->text(), QStringLiteral("&Gerar Arquivo"));
    EXPECT_EQ(f->B_Visualiza->toolTip(), QStringLiteral("Gera o arquivo"));
    EXPECT_FALSE(f->botaoVisivel(f->B_Imprime));
    EXPECT_EQ(f->b_Inconsistencia->text(), QStringLiteral("&Inconsistência"));
    EXPECT_FALSE(f->botaoVisivel(f->b_Inconsistencia));
    EXPECT_EQ(f->Edit1->text(), QString());
    EXPECT_EQ(f->Edit1->maxLength(), 2);
    EXPECT_EQ(f->CheckBox1->text(), QStringLiteral("Tipo 54, 75"));
    EXPECT_FALSE(f->CheckBox1->isChecked());
    EXPECT_EQ(f->CheckBox2->text(), QStringLiteral("Tipo 74"));
    EXPECT_FALSE(f->CheckBox2->isChecked());
    EXPECT_EQ(f->Label_Data_Base->text(), QStringLiteral("Data Base"));
    EXPECT_TRUE(f->Edit_Data_Base->isHidden());
    EXPECT_TRUE(f->Label_Data_Base->isHidden());
    EXPECT_EQ(f->CheckBox3->text(), QStringLiteral("Tipo 88 GRF"));
    EXPECT_FALSE(f->CheckBox3->isChecked());
    EXPECT_EQ(f->rdgCodigoOperacao->title(), QStringLiteral("Código Operação"));
    EXPECT_EQ(f->rdgCodigoOperacao->items(),
              (QStringList{QStringLiteral("1 - Interestaduais - Somente Operações Sujeitas ao Regime de Substituição Tributária."),
                           QStringLiteral("2 - Interestaduais - Operações com ou sem Substituição Tributária."),
                           QStringLiteral("3 - Totalidade das Operações do Informante")}));
    // Indexes start at 0, so 2 is the third choice; opcoes gives the index plus one, here 3.
    EXPECT_EQ(f->rdgCodigoOperacao->itemIndex(), 2);
    ASSERT_EQ(f->ComboBox1->count(), 2);
    EXPECT_EQ(f->ComboBox1->itemText(0), QStringLiteral("1 - Normal"));
    EXPECT_EQ(f->ComboBox1->itemText(1), QStringLiteral("2 - Retificação"));
    EXPECT_EQ(f->ComboBox1->currentIndex(), 0);
    EXPECT_EQ(f->tpArquivo->title(), QStringLiteral("Gerar Arquivos"));
    EXPECT_EQ(f->tpArquivo->items(),
              (QStringList{QStringLiteral("Entrada"), QStringLiteral("Saída"), QStringLiteral("Ambos")}));
    EXPECT_EQ(f->tpArquivo->itemIndex(), 2);

    // The controls at their defaults give the generation's defaults.
    const declaracoes::sintegra::Opcoes o = f->opcoes();
    // Comparing with a default-made Opcoes keeps the form and the generation in step: changing a
    // default on one side alone fails here.
    const declaracoes::sintegra::Opcoes padrao;
    EXPECT_EQ(o.uf, padrao.uf);
    EXPECT_EQ(o.registros54e75, padrao.registros54e75);
    EXPECT_EQ(o.registro74, padrao.registro74);
    EXPECT_EQ(o.registro88Grf, padrao.registro88Grf);
    EXPECT_EQ(o.codigoOperacao, padrao.codigoOperacao);
    EXPECT_EQ(o.finalidade, padrao.finalidade);
    EXPECT_EQ(o.tipoArquivo, padrao.tipoArquivo);
}

TEST_F(SintegraFormTest, TheStateIsTypedInUpperCase)
{
    f->Edit1->setFocus();
    f->Edit1->clear();
    // Keys are sent as a user would type them, because the change to upper case is wanted during
    // typing and not just in the value opcoes returns.
    QTest::keyClicks(f->Edit1, QStringLiteral("rj"));
    EXPECT_EQ(f->Edit1->text(), QStringLiteral("RJ"));
    EXPECT_EQ(f->opcoes().uf, "RJ");
}

TEST_F(SintegraFormTest, TheGrfBoxIsShownOnlyWithAGrfEntryCategory)
{
    EXPECT_FALSE(f->CheckBox3->isHidden());
    // Category 21 is the only one with the switch on, so this leaves no GRF category. The form f
    // was created earlier, hence the second form.
    t.execute("UPDATE KELVO_MAT.CATEGORIA_NOTA_ENTRADA SET REGISTRO_88_GRF = 0");
    auto semGrf = nova();
    EXPECT_TRUE(semGrf->CheckBox3->isHidden());
    EXPECT_FALSE(semGrf->CheckBox3->isChecked());
    EXPECT_FALSE(semGrf->opcoes().registro88Grf);
}

TEST_F(SintegraFormTest, TheInventoryBoxShowsTheBaseDateAndTheShowClearsIt)
{
    f->CheckBox2->setChecked(true);
    // setChecked does not emit Qt's clicked signal, so the click handler is called directly, here
    // and for CheckBox3 in the next test.
    f->CheckBox2Click();
    EXPECT_FALSE(f->Edit_Data_Base->isHidden());
    EXPECT_FALSE(f->Label_Data_Base->isHidden());
    f->Edit_Data_Base->setDate(QDate(2024, 1, 31));
    const auto o = f->opcoes();
    EXPECT_TRUE(o.registro74);
    ASSERT_TRUE(o.dataBase.has_value());
    EXPECT_EQ(*o.dataBase, base::DateTime::fromParts(2024, 1, 31));
    // The purpose is moved off its default so that the reset by FormShow can be seen; it must
    // return to index 0.
    f->ComboBox1->setCurrentIndex(1);
    f->FormShow();
    EXPECT_FALSE(f->CheckBox2->isChecked());
    EXPECT_TRUE(f->Edit_Data_Base->isHidden());
    EXPECT_EQ(f->ComboBox1->currentIndex(), 0);
}

TEST_F(SintegraFormTest, TheGrfBoxSetsAndLocksTheOtherOptions)
{
    f->FormShow();
    // The inventory is switched on first so that the GRF box has something to undo: it must untick
    // the box, lock it and hide the base date.
    f->CheckBox2->setChecked(true);
    f->CheckBox2Click();
    f->CheckBox3->setChecked(true);
    f->CheckBox3Click();
    EXPECT_FALSE(f->CheckBox2->isChecked());
    EXPECT_FALSE(f->CheckBox2->isEnabled());
    EXPECT_TRUE(f->Edit_Data_Base->isHidden());
    EXPECT_TRUE(f->CheckBox1->isChecked());
    EXPECT_FALSE(f->CheckBox1->isEnabled());
    EXPECT_EQ(f->tpArquivo->itemIndex(), 0);
    EXPECT_FALSE(f->tpArquivo->isEnabled());
    const auto o = f->opcoes();
    EXPECT_TRUE(o.registro88Grf);
    EXPECT_TRUE(o.registros54e75);
    EXPECT_FALSE(o.registro74);
    EXPECT_EQ(o.tipoArquivo, 'E');

    // The index is moved to 2 while the group is locked, to show that unticking sets it itself. It
    // ends at 0, so the handler neither keeps this value nor goes back to "Ambos", and CheckBox1
    // stays ticked though unlocked.
    f->tpArquivo->setItemIndex(2);
    f->CheckBox3->setChecked(false);
    f->CheckBox3Click();
    EXPECT_TRUE(f->CheckBox2->isEnabled());
    EXPECT_TRUE(f->CheckBox1->isEnabled());
    EXPECT_TRUE(f->CheckBox1->isChecked());
    EXPECT_TRUE(f->tpArquivo->isEnabled());
    EXPECT_EQ(f->tpArquivo->itemIndex(), 0);
}

TEST_F(SintegraFormTest, TheControlsGiveTheirOptions)
{
    f->Edit1->setText(QStringLiteral("SP"));
    f->CheckBox1->setChecked(true);
    // Each list position maps to a value: index 0 gives code 1, index 1 of ComboBox1 gives purpose
    // 2, and index 1 of tpArquivo gives 'S'.
    f->rdgCodigoOperacao->setItemIndex(0);
    f->ComboBox1->setCurrentIndex(1);
    f->tpArquivo->setItemIndex(1);
    const auto o = f->opcoes();
    EXPECT_EQ(o.uf, "SP");
    EXPECT_TRUE(o.registros54e75);
    EXPECT_EQ(o.codigoOperacao, 1);
    EXPECT_EQ(o.finalidade, 2);
    EXPECT_EQ(o.tipoArquivo, 'S');
}

TEST_F(SintegraFormTest, TheButtonWritesTheFileAndShowsTheInconsistencyButtonWhenAListWasWritten)
{
    f->FormShow();
    EXPECT_FALSE(f->ArquivoGerado());
    {
        // The script lives in its own block, so it is gone before the checks that follow and each
        // run has its own expected messages.
        testsupport::DialogScript dialogs;
        dialogs.expectInformation(QStringLiteral("Processamento Concluído!"));
        f->B_VisualizaClick(nullptr);
    }
    EXPECT_TRUE(f->ArquivoGerado());
    EXPECT_TRUE(fs::exists(arquivo));
    // With CheckBox1 off, records 54 and 75 are not asked for and no list is written, so the
    // button stays hidden even after a successful run.
    EXPECT_FALSE(f->botaoVisivel(f->b_Inconsistencia));

    // Records 54 on: the purchase's item without operation code is listed.
    f->CheckBox1->setChecked(true);
    {
        testsupport::DialogScript dialogs;
        dialogs.expectInformation(QStringLiteral("Processamento Concluído!"));
        f->B_VisualizaClick(nullptr);
    }
    EXPECT_TRUE(f->botaoVisivel(f->b_Inconsistencia));
    EXPECT_TRUE(fs::exists(lista(declaracoes::sintegra::kInconsistencia54)));
    // Showing the form hides the button again although the list is still on disk: the button tells
    // about the last run, not about the folder.
    f->FormShow();
    EXPECT_FALSE(f->botaoVisivel(f->b_Inconsistencia));

    // A failed run afterwards leaves the flag false.
    f->v_arquivo = QString::fromStdString(dir.file("falta/sintegra.txt"));
    EXPECT_THROW(f->B_VisualizaClick(nullptr), std::exception);
    EXPECT_FALSE(f->ArquivoGerado());
}

TEST_F(SintegraFormTest, TheInconsistencyButtonOpensTheListsThereAndTellsTheMissingOnes)
{
    std::vector<QString> abertos;
    // The lambda notes each path in place of starting a program, and returns true to report that
    // the list was opened.
    framework::TF_Print_Form5::defineAbridorPlanilha([&](const QString& caminho) {
        abertos.push_back(caminho);
        return true;
    });
    const QString pasta = QString::fromStdString(dir.path());
    {
        testsupport::DialogScript dialogs;
        dialogs.expectInformation(QStringLiteral("Arquivo de Inconsistência do Registro54 não encontrado!"));
        dialogs.expectInformation(QStringLiteral("Arquivo de Inconsistência do Registro71 não encontrado!"));
        f->b_InconsistenciaClick();
    }
    EXPECT_TRUE(abertos.empty());
    // The folder is set from the file's path by the button itself; no file was generated in this
    // test.
    EXPECT_EQ(f->DiretorioSalvo, pasta);

    // The temporary stream is closed at the end of the statement, so the list is complete on disk
    // before the button looks for it.
    std::ofstream(lista(declaracoes::sintegra::kInconsistencia71)) << "x\r\n";
    {
        testsupport::DialogScript dialogs;
        dialogs.expectInformation(QStringLiteral("Arquivo de Inconsistência do Registro54 não encontrado!"));
        f->b_InconsistenciaClick();
    }
    // One missing list does not stop the other: record 54 is reported and 71 is still opened.
    ASSERT_EQ(abertos.size(), 1u);
    EXPECT_EQ(abertos[0], QString::fromStdString(lista(declaracoes::sintegra::kInconsistencia71)));

    abertos.clear();
    std::ofstream(lista(declaracoes::sintegra::kInconsistencia54)) << "x\r\n";
    {
        // The script expects nothing, since with both lists there the button has no message to
        // show.
        testsupport::DialogScript dialogs;
        f->b_InconsistenciaClick();
    }
    ASSERT_EQ(abertos.size(), 2u);
    // The order is fixed, with the list of record 54 opened before that of 71.
    EXPECT_EQ(abertos[0], QString::fromStdString(lista(declaracoes::sintegra::kInconsistencia54)));
    EXPECT_EQ(abertos[1], QString::fromStdString(lista(declaracoes::sintegra::kInconsistencia71)));
}

TEST_F(SintegraFormTest, PictureOfTheForm)
{
    // The form as it opens (showing it runs FormShow).
    EXPECT_TRUE(testsupport::FormSnapshot::save(*f, testsupport::FormSnapshot::pathFor(QStringLiteral("sintegra.png"))));
}

} // namespace
