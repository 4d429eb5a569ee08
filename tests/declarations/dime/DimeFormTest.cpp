// The DIME dialog: its options with their defaults, the hand-kept tables and their grids, the
// annual complement's switch and item lists, a run from what the tables hold (the same file as
// the generation's golden), and the dialog's two pictures.

#include "DimeFixture.h"

#include "declarations/common/Registro.h"
#include "declarations/dime/TF_ExportacaoDIME.h"

#include "base/DateTime.h"
#include "testdb/TestDatabase.h"
#include "testsupport/DialogScript.h"
#include "testsupport/FormSnapshot.h"
#include "testsupport/Golden.h"
#include "ui/DataGrid.h"
#include "ui/RadioGroup.h"

#include <QCheckBox>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using declaracoes::dime::QuadroManual;
using declaracoes::dime::TF_ExportacaoDIME;

// A row appended to a hand-kept table.
void linha(QuadroManual& q, const std::vector<std::pair<const char*, db::Value>>& valores)
{
    // The row is posted before the function returns, so the next call can append again. Columns
    // missing from valores are left as the table gives them to a new row.
    q.tabela.append();
    for (const auto& [campo, valor] : valores)
        q.tabela.fieldByName(campo).setValue(valor);
    q.tabela.post();
}

// The captions come back in column order, so comparing the vector checks the order of the columns
// as well as their texts.
std::vector<QString> titulos(const QuadroManual& q)
{
    std::vector<QString> r;
    for (int i = 0; i < q.grade->columns(); ++i)
        r.push_back(q.grade->columnCaption(i));
    return r;
}

class DimeFormTest : public ::testing::Test {
protected:
    // The month goes into the database first, because the dialog is opened on its company 1 and
    // assessment 100. The path is passed with blanks around it on purpose: the first test expects
    // the dialog to hold it without them. The test calls formCreate itself, before it touches any
    // control or table.
    void SetUp() override
    {
        e = dimetest::montaMes(t.conn(), dir.file("dime.txt"));
        f = std::make_unique<TF_ExportacaoDIME>(nullptr, 1, 100, base::DateTime::fromParts(2024, 1, 1),
                                                base::DateTime::fromParts(2024, 3, 31),
                                                QString::fromStdString(" " + e.arquivo + "  "));
        f->formCreate();
    }

    // The quadros of the fixture's golden file, typed into the tables.
    void preenche()
    {
        linha(*f->Q_Tipo33, {{"ORIGEM", db::Value(1)}, {"CODIGO_RECEITA", db::Value(1112)},
                             {"DATA", db::Value("10/02/2024")}, {"VALOR", db::Value(374.35)}, {"CLASSE", db::Value(1)},
                             {"ACORDO", db::Value(0)}});
        // This row leaves CLASSE unset, and its amount has three decimals while record 33 carries
        // cents, so the golden file also fixes how 41.605 is brought to two decimals.
        linha(*f->Q_Tipo33, {{"ORIGEM", db::Value(2)}, {"CODIGO_RECEITA", db::Value(1554)},
                             {"DATA", db::Value("10/02/2024")}, {"VALOR", db::Value(41.605)},
                             {"ACORDO", db::Value(123456)}});
        // The two credits add up to 75.50.
        linha(*f->Q_Tipo46, {{"IDENT_COD_REG", db::Value(202400001)}, {"VALOR", db::Value(50.0)}, {"ORIGEM", db::Value(1)}});
        linha(*f->Q_Tipo46, {{"IDENT_COD_REG", db::Value(202400002)}, {"VALOR", db::Value(25.5)}, {"ORIGEM", db::Value(2)}});
        linha(*f->Q_Tipo47, {{"COD_MUNICIPIO", db::Value(8105)}, {"VALOR_COMPRA", db::Value(1200.0)}});
        linha(*f->Q_Tipo47, {{"COD_MUNICIPIO", db::Value(8320)}, {"VALOR_COMPRA", db::Value(300.25)}});
        // In Qt, setChecked does not emit clicked, so the handler is called by hand. It shows the
        // complement's page and opens the annual tables, which must happen before rows can be
        // added to them.
        f->CheckBox2->setChecked(true);
        f->CheckBox2Click();
        QuadroManual& q80 = *f->Q_Anuais[0];
        // Opening the complement can leave a started row in the table of quadro 80. It is
        // cancelled so that the two rows below are the ones the table holds.
        if (q80.tabela.isEditing())
            q80.tabela.cancel();
        linha(q80, {{"ITEM", db::Value(10)}, {"CONTEUDO", db::Value(15000.0)}});
        linha(q80, {{"ITEM", db::Value(20)}, {"CONTEUDO", db::Value(18000.0)}});
        // Index 4 is quadro 84. A tab change starts a blank row in the table it shows, yet the
        // golden file has two records 84, those of the two rows added here.
        f->PageControl3->setCurrentIndex(4);
        linha(*f->Q_Anuais[4], {{"ITEM", db::Value(411)}, {"CONTEUDO", db::Value(6000.0)}});
        linha(*f->Q_Anuais[4], {{"ITEM", db::Value(499)}, {"CONTEUDO", db::Value(6000.0)}});
    }

    // Members are destroyed in reverse order, so the form goes first, then the database, then the
    // directory holding the output file.
    testdb::TempDir dir;
    testdb::TestDatabase t;
    declaracoes::dime::Entradas e;
    std::unique_ptr<TF_ExportacaoDIME> f;
};

TEST_F(DimeFormTest, TheDialogOpensWithTheOptionsDefaultsAndEmptyTables)
{
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Declaração de Informações do ICMS e Movimento Econômico"));
    EXPECT_EQ(f->objectName(), QStringLiteral("F_ExportacaoDIME"));
    EXPECT_EQ(f->v_Ano, 2024);
    // The period given to the dialog runs from January to March; the month it works on is that of
    // the start date.
    EXPECT_EQ(f->v_Mes, 1);
    EXPECT_EQ(f->v_caminhoArquivo.toStdString(), e.arquivo);
    EXPECT_EQ(f->opcoes(), declaracoes::dime::valoresPadrao());
    // These two groups show their value but do not let the user change it; the console likewise
    // refuses to set REGIME_APURACAO.
    EXPECT_FALSE(f->grupos.at("TIPO_DECLARACAO")->isEnabled());
    EXPECT_FALSE(f->grupos.at("REGIME_APURACAO")->isEnabled());
    EXPECT_TRUE(f->grupos.at("PORTE_EMPRESA")->isEnabled());
    // Record 21 has a field of this name, but the dialog offers no group for it.
    EXPECT_EQ(f->grupos.count("APURACAO_CENTRALIZADA"), 0u);
    EXPECT_EQ(f->QUANTIDADE_TRABALHADORES->minimum(), 1);
    EXPECT_EQ(f->QUANTIDADE_TRABALHADORES->maximum(), 99999);
    EXPECT_TRUE(f->CheckBox1->isChecked());
    // isHidden tells whether the widget itself was hidden. isVisible would be false for every
    // control here, as the dialog is never shown.
    EXPECT_TRUE(f->CheckBox1->isHidden());
    EXPECT_FALSE(f->CheckBox2->isChecked());
    EXPECT_EQ(f->CheckBox2->text(), QStringLiteral("Declaração Complementar Anual  "));
    // Page 1 is the annual complement, which stays out of sight while CheckBox2 is clear.
    EXPECT_FALSE(f->PageControl1->isTabVisible(1));
    EXPECT_EQ(f->PageControl2->tabText(0), QStringLiteral("Quadro 12"));
    EXPECT_EQ(f->PageControl3->tabText(4), QStringLiteral("Quadro 84"));
    EXPECT_TRUE(f->Q_Tipo33->tabela.active() && f->Q_Tipo33->tabela.isEmpty());
    EXPECT_EQ(titulos(*f->Q_Tipo33), (std::vector<QString>{QStringLiteral("Origem"), QStringLiteral("Receita"),
                                                             QStringLiteral("Vencimento"), QStringLiteral("Valor"),
                                                             QStringLiteral("Classe"), QStringLiteral("Nº Acordo")}));
    EXPECT_EQ(titulos(*f->Q_Anuais[0]), (std::vector<QString>{QStringLiteral("Item"), QStringLiteral("Descricao"),
                                                               QStringLiteral("Contéudo")}));
    EXPECT_EQ(f->Q_Tipo46->novo->toolTip(), QStringLiteral("Novo"));
    EXPECT_EQ(f->Q_Tipo47->exclui->toolTip(), QStringLiteral("Delete"));
    // The item list holds the first annual quadro's items.
    EXPECT_EQ(f->Query1.recordCount(), 3);
}

TEST_F(DimeFormTest, ClearingAndTickingTheComplementEmptiesItsTablesAndTheListFollowsTheTab)
{
    f->CheckBox2->setChecked(true);
    f->CheckBox2Click();
    EXPECT_TRUE(f->PageControl1->isTabVisible(1));
    f->PageControl3->setCurrentIndex(1);
    EXPECT_EQ(f->Query1.recordCount(), 14); // quadro 81's list
    QuadroManual& q81 = *f->Q_Anuais[1];
    ASSERT_TRUE(q81.tabela.isEditing()); // the tab change started a row
    // The values go into the row the tab change started, with no append; this is why the state is
    // asserted above rather than merely expected.
    q81.tabela.fieldByName("ITEM").setValue(db::Value(111));
    q81.tabela.fieldByName("CONTEUDO").setValue(db::Value(10.0));
    q81.tabela.post();
    // The description was not typed: it comes from the item list of quadro 81, where 111 is found.
    EXPECT_EQ(q81.tabela.fieldByName("DESCRICAO").asString(), "(+) Disponibilidades");
    linha(q81, {{"ITEM", db::Value(112)}, {"CONTEUDO", db::Value(1.0)}});
    // Item 112 is not in that list. The table still takes the row, with an empty description; the
    // generation is what refuses such an item.
    EXPECT_EQ(q81.tabela.fieldByName("DESCRICAO").asString(), "");

    f->CheckBox2->setChecked(false);
    f->CheckBox2Click();
    EXPECT_FALSE(f->PageControl1->isTabVisible(1));
    // Clearing the box closes the tables, and ticking it again opens them without the rows 111 and
    // 112 posted above.
    EXPECT_FALSE(q81.tabela.active());
    f->CheckBox2->setChecked(true);
    f->CheckBox2Click();
    for (QuadroManual* q : f->Q_Anuais)
        EXPECT_TRUE(q->tabela.active() && q->tabela.isEmpty()) << q->tabela.name();
    EXPECT_TRUE(f->quadros().anuaisVazios());
}

TEST_F(DimeFormTest, TheRunWritesWhatTheTablesAndOptionsHold)
{
    preenche();
    // The blank row a tab change starts is dropped, not written.
    f->PageControl3->setCurrentIndex(2);
    // Without a started row here, the check below that the table ends up empty would prove
    // nothing.
    ASSERT_TRUE(f->Q_Anuais[2]->tabela.isEditing());
    {
        // The block limits this script to the first run; the second run gets its own, with another
        // message to expect.
        testsupport::DialogScript dialogs;
        dialogs.expectInformation(QStringLiteral("Processamento Concluído!"));
        f->B_VisualizaClick(nullptr);
    }
    EXPECT_TRUE(f->ArquivoGerado());
    EXPECT_TRUE(testsupport::fileMatchesGolden(e.arquivo, "declaracoes/dime/mes.txt"));
    EXPECT_TRUE(f->Q_Anuais[2]->tabela.isEmpty());

    // A bad due date: the message, nothing written; the dialog still reports its earlier file.
    f->Q_Tipo33->tabela.first();
    f->Q_Tipo33->tabela.edit();
    // The text has the shape of a date, but February has no day 31. The table posts it without
    // complaint, since the check belongs to the run.
    f->Q_Tipo33->tabela.fieldByName("DATA").setValue(db::Value("31/02/2024"));
    f->Q_Tipo33->tabela.post();
    testsupport::DialogScript dialogs;
    dialogs.expectError(QString::fromUtf8(declaracoes::dime::kDataQuadro12));
    f->B_VisualizaClick(nullptr);
    EXPECT_TRUE(f->ArquivoGerado());
}

// What the grids keep is the typed text: read as the grids read numbers, or refused.
TEST_F(DimeFormTest, TypedCellsAreReadAsTheGridsReadNumbers)
{
    // The point separates thousands and the comma decimals, so "1.234,56" is read as 1234.56. The
    // console's quadros file has another rule and refuses a comma.
    linha(*f->Q_Tipo47, {{"COD_MUNICIPIO", db::Value("8105")}, {"VALOR_COMPRA", db::Value("1.234,56")}});
    const declaracoes::dime::Quadros q = f->quadros();
    ASSERT_EQ(q.quadro47.size(), 1u);
    EXPECT_EQ(q.quadro47[0].municipio, 8105);
    EXPECT_EQ(q.quadro47[0].valor, base::Money::fromText("1234.56"));
    // The good row stays in the table, so the bad one is the second, and the message must say
    // linha 2: rows are counted from 1.
    linha(*f->Q_Tipo47, {{"COD_MUNICIPIO", db::Value("8320")}, {"VALOR_COMPRA", db::Value("doze")}});
    try {
        f->quadros();
        ADD_FAILURE() << "not refused";
    } catch (const declaracoes::RecusaDeclaracao& r) {
        EXPECT_NE(std::string(r.what()).find("DIME, quadro 47, linha 2, coluna VALOR_COMPRA"), std::string::npos) << r.what();
    }
}

// docs/pictures/dime_declaracao.png and docs/pictures/dime_complementar_anual.png are these.
TEST_F(DimeFormTest, ThePicturesOfTheDeclarationAndOfTheAnnualComplement)
{
    preenche();
    // The index counts from 0, so this picks the second choice of the group.
    f->grupos.at("SUBSTITUTO_TRIBUTARIO")->setItemIndex(1);
    f->QUANTIDADE_TRABALHADORES->setValue(12);
    f->PageControl1->setCurrentIndex(0);
    EXPECT_TRUE(testsupport::FormSnapshot::save(*f, testsupport::FormSnapshot::pathFor(QStringLiteral("dime_declaracao.png"))));
    f->PageControl1->setCurrentIndex(1);
    // Quadro 84 is chosen for the second picture because preenche gave it two rows.
    f->PageControl3->setCurrentIndex(4);
    EXPECT_TRUE(
        testsupport::FormSnapshot::save(*f, testsupport::FormSnapshot::pathFor(QStringLiteral("dime_complementar_anual.png"))));
}

} // namespace
