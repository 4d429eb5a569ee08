// The DIEF writer form and its Anexo III editor on the small Pará month: the settings it opens
// with, its tabs, a run from "&Gerar Arquivo", the rows of Anexo III kept one at a time with their
// rules and messages, and the pictures of the form.

#include "DiefFixture.h"
#include "declcheck/RecordFileChecker.h"

#include "declarations/dief/TF_ExportacaoDIEF.h"
#include "declarations/dief/TF_ExportarDIEFDetImpostosDevidos.h"

#include "base/ScopeExit.h"
#include "db/Statement.h"
#include "framework/GlobalForms.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "testdb/TestDatabase.h"
#include "testsupport/DialogScript.h"
#include "testsupport/FormSnapshot.h"
#include "ui/Abort.h"
#include "ui/DBEdit.h"
#include "ui/DataGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

namespace dief = declaracoes::dief;
using testsupport::DialogScript;

// The name under which the dialog scripts expect the Anexo III editor.
const QString kEditor = QStringLiteral("F_ExportarDIEFDetImpostosDevidos");

// Each test gets its own temporary directory and database holding the January month. The form's
// handlers are called directly, and the dialogs they open are answered by a DialogScript that must
// be set up before the call.
class DiefFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        e = dieftest::montaMes(t.conn(), dir.file("dief.txt"));
        // The revenue search opens this global form, so it has to exist before a test uses the
        // search button. TearDown releases it again.
        framework::CriaFormularioGlobal(framework::GlobalForm::PesquisaGlobal5);
    }
    void TearDown() override { framework::LiberaFormularioGlobal(framework::GlobalForm::PesquisaGlobal5); }

    dief::ContextoDief contexto(const dief::ApuracaoDief& a)
    {
        dief::ContextoDief c;
        c.apuracao = a;
        c.empresaEscolhida = 7;
        c.caminhoArquivo = QString::fromStdString(e.arquivo);
        c.versaoDief = QStringLiteral("DIEF 1.0");
        return c;
    }
    // The writer shown on `a` (the January assessment by default).
    std::unique_ptr<dief::TF_ExportacaoDIEF> escritor(std::optional<dief::ApuracaoDief> a = {})
    {
        // Without an argument the form works on the January assessment that SetUp read. FormShow
        // is called by hand, as most tests do not put the form on the screen and its queries and
        // defaults are still needed.
        auto f = std::make_unique<dief::TF_ExportacaoDIEF>(nullptr, contexto(a ? *a : e.apuracao));
        f->FormShow();
        return f;
    }
    // Counts what is stored in the table, not what the form's query shows, so a refused save is
    // seen to have written nothing.
    int linhasAnexo(int apuracao = dieftest::kApuracao)
    {
        return t.scalar("SELECT COUNT(*) FROM KELVO_FIS.DIEF_ANEXO_III WHERE ID_APURACAO_ICMS = :a", {{"a", db::Value(apuracao)}})
            .toInt();
    }

    // Members are destroyed in reverse order, so the directory outlives the database and the
    // inputs that hold a path in it.
    testdb::TempDir dir;
    testdb::TestDatabase t;
    dief::Entradas e;
};

TEST_F(DiefFormTest, OpensWithTheDefaultsAndTheFiscalYearsAccountant)
{
    auto f = escritor();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("DIEF - Declaração de Informações Econômico Fiscais"));
    EXPECT_EQ(f->cbxTipoDeclaracao->currentText(), QStringLiteral("01 - Normal"));
    EXPECT_EQ(f->cbxTributacaoImposto->currentText(), QStringLiteral("0 - Imune"));
    EXPECT_EQ(f->cbxFormaTributacao->currentText(), QStringLiteral("1 - Caixa"));
    EXPECT_EQ(f->cbxTipoContribuinte->currentText(), QStringLiteral("0 - Contribuinte Norma"));
    EXPECT_FALSE(f->cbxTrocaMunicipio->isChecked());
    // The name and CPF come from the fiscal-year configuration the fixture inserted for 2024, not
    // from the company's row.
    EXPECT_EQ(f->dbeContador->text(), QStringLiteral("Raimunda Nonata Contadora"));
    EXPECT_EQ(f->dbeCpf->text(), QStringLiteral("123.456.789-09"));
    EXPECT_EQ(f->dbtVersao->text(), QStringLiteral("DIEF 1.0"));
    // The controls, read back as a configuration, must equal what configuracaoInicial gave the
    // fixture. A default changed in just one of the two places fails here.
    EXPECT_EQ(f->configuracao(), e.configuracao);
    // January: no "Ano Anterior"; the assessment's figures on the tab the form opens on.
    EXPECT_FALSE(f->pgcImpostos->isTabVisible(f->pgcImpostos->indexOf(f->tbsAnoAnterior)));
    EXPECT_EQ(f->pgcImpostos->currentWidget(), f->tbsApuracaoICMS);
    EXPECT_EQ(f->Q_88_Subtipo18_B.recordCount(), 10);
    EXPECT_EQ(f->Q_88_Subtipo19_B.recordCount(), 17);
    ASSERT_TRUE(f->Q_88_Subtipo20_B.locate("ORDEM", db::Value(6)));
    EXPECT_EQ(f->Q_88_Subtipo20_B.fieldByName("DISCRIMINACAO").asString(), "Subtotal");
    // The fixture's total debit of 1279.5 less its total credit of 595.25.
    EXPECT_DOUBLE_EQ(f->Q_88_Subtipo20_B.fieldByName("VALOR").value().toDouble(), 684.25);

    // A setting changed and SetaValoresDefault: the choices go back, the accountant stays.
    f->cbxTipoDeclaracao->setCurrentIndex(2);
    f->SetaValoresDefault();
    EXPECT_EQ(f->cbxTipoDeclaracao->currentText(), QStringLiteral("01 - Normal"));
    EXPECT_EQ(f->dbeContador->text(), QStringLiteral("Raimunda Nonata Contadora"));
}

TEST_F(DiefFormTest, TheRunFromTheFormAndItsAccountantCheck)
{
    auto f = escritor();
    // Only the name is emptied. The other accountant fields keep their values, so the warning is
    // due to the name alone.
    f->dbeContador->clear();
    {
        // The block ends this script before the next one is created, so each run is checked
        // against its own expected message.
        DialogScript dialogs;
        dialogs.expectWarning(QStringLiteral("É necessário informar o responsável. Por favor, verifique!"));
        f->B_VisualizaClick(nullptr);
    }
    EXPECT_FALSE(f->ArquivoGerado());
    // The refusal comes before the settings are saved: the assessment's column is still null, not
    // merely the file missing.
    EXPECT_TRUE(t.scalar("SELECT TIPO_DECLARACAO_DIEF FROM KELVO_FIS.APURACAO_ICMS WHERE ID_APURACAO_ICMS = 200").isNull());
    f->dbeContador->setText(QStringLiteral("Raimunda Nonata Contadora"));
    f->cbxTipoContribuinte->setCurrentIndex(1);
    DialogScript dialogs;
    dialogs.expectInformation(QStringLiteral("Arquivo DIEF gerado com sucesso!"));
    f->B_VisualizaClick(nullptr);
    EXPECT_TRUE(f->ArquivoGerado());
    // The run stores the choice in the assessment as well as in the file.
    EXPECT_EQ(t.scalar("SELECT TIPO_CONTRIBUINTE_DIEF FROM KELVO_FIS.APURACAO_ICMS WHERE ID_APURACAO_ICMS = 200").toInt(), 1);
    // Offsets count from zero, so this is the 524th character of the file, where the contributor
    // type chosen above must appear.
    EXPECT_EQ(testsupport::conteudoArquivo(e.arquivo).substr(523, 1), "1");
}

// Stands outside the fixture class because it needs the February data, whose builder inserts the
// January month itself and would collide with SetUp's rows.
TEST(DiefFormFevereiro, ThePreviousYearsGridsOpenWhileTheBoxIsTicked)
{
    testdb::TempDir dir;
    testdb::TestDatabase t;
    const dief::Entradas e = dieftest::montaFevereiro(t.conn(), dir.file("dief.txt"));
    // Only the assessment and the company are handed over. The previous-year flag that the builder
    // sets in its configuration does not reach the form, which is why the box starts unticked. No
    // path is given, as no file is written.
    dief::ContextoDief c;
    c.apuracao = e.apuracao;
    c.empresaEscolhida = 7;
    dief::TF_ExportacaoDIEF f(nullptr, c);
    f.FormShow();
    EXPECT_TRUE(f.pgcImpostos->isTabVisible(f.pgcImpostos->indexOf(f.tbsAnoAnterior)));
    EXPECT_FALSE(f.cbxGeraDados->isChecked());
    EXPECT_FALSE(f.Q_Despesas.active());
    f.cbxGeraDados->setChecked(true);
    // The handler is called by hand after each change of the box, and it is what opens and closes
    // the two queries.
    f.cbxGeraDadosClick();
    ASSERT_TRUE(f.Q_Despesas.active());
    // All ten expense codes and all three stock codes are listed, with expense 7 and stock 2 among
    // them although they have no account.
    EXPECT_EQ(f.Q_Despesas.recordCount(), 10);
    EXPECT_EQ(f.Q_Estoque.recordCount(), 3);
    ASSERT_TRUE(f.Q_Estoque.locate("CODIGO", db::Value(3)));
    // Opening 15000 less 1000 plus the 2023 movement of 700 less 200.5.
    EXPECT_DOUBLE_EQ(f.Q_Estoque.fieldByName("SALDO_ATUAL").value().toDouble(), 14499.5);
    EXPECT_EQ(f.configuracao().geraDadosAnoAnterior, 1);
    f.cbxGeraDados->setChecked(false);
    f.cbxGeraDadosClick();
    EXPECT_FALSE(f.Q_Despesas.active());
    EXPECT_FALSE(f.Q_Estoque.active());
}

// A new row: a fresh key, the reference month, no reimbursement; 1000.00 less 250.50 is 749.50;
// saved by the editor's own transaction.
TEST_F(DiefFormTest, ANewAnexoIIIRowIsKeptWithItsTotal)
{
    auto f = escritor();
    DialogScript dialogs;
    // The function runs while the editor is open, inside btnIncluirAnexoIIIClick further down. The
    // global editor pointer may be used only in here, and it is null again once the click returns.
    dialogs.expectModal(kEditor, [&](QDialog&) {
        auto& ed = *dief::F_ExportarDIEFDetImpostosDevidos;
        db::Query& q = f->Q_AnexoIII;
        EXPECT_FALSE(q.fieldByName("ID_DIEF_ANEXO_III").isNull());
        EXPECT_EQ(q.fieldByName("REFERENCIA").asString(), "01/2024");
        EXPECT_EQ(q.fieldByName("RESSARCIMENTO").value().toDouble(), 0.0);
        EXPECT_EQ(q.fieldByName("ID_APURACAO_ICMS").value().toInt(), dieftest::kApuracao);
        {
            // A script of its own for a message raised while the editor is still open. It ends
            // with the block, so each refusal is matched with its own text.
            DialogScript d;
            d.expectInformation(QStringLiteral("Informe o Campo Receita! "));
            // A refused save shows its message and then throws ui::Abort, which leaves the editor
            // open and the row still being edited.
            EXPECT_THROW(ed.B_GravaClick(), ui::Abort);
        }
        ed.dbeReceita->setText(QStringLiteral("1113"));
        // Leaving the field is what looks the code up and fills in the description, so the exit
        // handler has to be called after setting the text.
        ed.dbeReceitaExit();
        EXPECT_EQ(q.fieldByName("DESCRICAO").asString(), "ICMS Substituição Tributária");
        {
            DialogScript d;
            d.expectInformation(QStringLiteral("Código da Receita e Valor, campos Obrigatório informar no Anexo III !"));
            // The revenue code is now valid, and the amount, still empty, is what stops the save.
            EXPECT_THROW(ed.B_GravaClick(), ui::Abort);
        }
        EXPECT_EQ(linhasAnexo(), 0);
        q.fieldByName("VALOR").setValue(db::Value(1000.0));
        q.fieldByName("RESSARCIMENTO").setValue(db::Value(250.5));
        ed.dbeRessarcimentoExit();
        EXPECT_DOUBLE_EQ(q.fieldByName("VALOR_TOTAL").value().toDouble(), 749.5);
        q.fieldByName("RESSARCIMENTO").clear();
        // An empty reimbursement counts as zero, so the total goes back to the full 1000.
        ed.dbeValorExit();
        EXPECT_DOUBLE_EQ(q.fieldByName("VALOR_TOTAL").value().toDouble(), 1000.0);
        // 1000 less 1250 would be -250. No exit handler runs after this change and the last total
        // worked out was 1000, so the save must judge the current values and not that total.
        q.fieldByName("RESSARCIMENTO").setValue(db::Value(1250.0));
        {
            DialogScript d;
            d.expectInformation(QStringLiteral("Valor, Ressarcimento e Total do Anexo III não podem ser negativos!"));
            EXPECT_THROW(ed.B_GravaClick(), ui::Abort);
        }
        q.fieldByName("RESSARCIMENTO").setValue(db::Value(250.5));
        // Again without an exit handler: the 749.5 found in the table afterwards was worked out by
        // the save itself.
        ed.B_GravaClick();
        return ui::mrOk;
    });
    f->btnIncluirAnexoIIIClick();
    EXPECT_EQ(linhasAnexo(), 1);
    EXPECT_DOUBLE_EQ(t.scalar("SELECT VALOR_TOTAL FROM KELVO_FIS.DIEF_ANEXO_III").toDouble(), 749.5);
    EXPECT_EQ(dief::F_ExportarDIEFDetImpostosDevidos, nullptr);
}

// A code saved in another row of the assessment is refused, in another assessment accepted; the
// row's own code chosen again through the search is accepted; an unknown code goes back to the
// row's code.
TEST_F(DiefFormTest, TheRevenueCodeRules)
{
    dieftest::incluiAnexoIII(t.conn(), 101, 1113, 10, 0);
    dieftest::incluiAnexoIII(t.conn(), 102, 1120, 20, 0);
    auto f = escritor();
    // The edit button works on the query's current row, so the query is placed on row 102 first.
    ASSERT_TRUE(f->Q_AnexoIII.locate("ID_DIEF_ANEXO_III", db::Value(102)));
    DialogScript dialogs;
    dialogs.expectModal(kEditor, [&](QDialog&) {
        auto& ed = *dief::F_ExportarDIEFDetImpostosDevidos;
        db::Query& q = f->Q_AnexoIII;
        {
            DialogScript d;
            d.expectInformation(QStringLiteral("Código da Receita, já informado no Anexo III !"));
            ed.dbeReceita->setText(QStringLiteral("1113"));
            // Row 101 of the same assessment already holds 1113.
            EXPECT_THROW(ed.dbeReceitaExit(), ui::Abort);
        }
        ed.dbeReceita->setText(QStringLiteral("1120"));
        {
            DialogScript d;
            d.expectModal(QStringLiteral("F_PesquisaGlobal5"), [&](QDialog&) {
                auto& p = framework::F_PesquisaGlobal5->Query;
                // The search is confirmed only if it lists the code. Otherwise it is cancelled,
                // and the script does not accept some other row by accident.
                return p.locate("Código", db::Value(1120)) ? ui::mrOk : ui::mrCancel;
            });
            ed.btnBuscaReceitaClick();
            // 1120 is already stored in the row being edited, so the duplicate check has to leave
            // that row out of its comparison.
            EXPECT_EQ(q.fieldByName("CODIGO").value().toInt(), 1120);
        }
        {
            DialogScript d;
            d.expectInformation(QStringLiteral("Código da Receita não cadastrado!"));
            // Not among the three codes the fixture registers.
            ed.dbeReceita->setText(QStringLiteral("4321"));
            EXPECT_THROW(ed.dbeReceitaExit(), ui::Abort);
            // After the refusal both the code and the internal key must be those of the row again.
            // A code put back without its key would save the wrong obligation.
            EXPECT_EQ(q.fieldByName("CODIGO").value().toInt(), 1120);
            EXPECT_EQ(q.fieldByName("ID_DIEF_OUTRAS_OBRIGACOES").value().toInt(), 2);
        }
        q.fieldByName("VALOR").setValue(db::Value(30.0));
        ed.dbeValorExit();
        ed.B_GravaClick();
        return ui::mrOk;
    });
    f->btnAlteraAnexoIIIClick();
    EXPECT_DOUBLE_EQ(t.scalar("SELECT VALOR FROM KELVO_FIS.DIEF_ANEXO_III WHERE ID_DIEF_ANEXO_III = 102").toDouble(), 30.0);
    // Key 2 is the fixture's row for code 1120, so the edit changed the amount and left the
    // obligation as it was.
    EXPECT_EQ(t.scalar("SELECT ID_DIEF_OUTRAS_OBRIGACOES FROM KELVO_FIS.DIEF_ANEXO_III WHERE ID_DIEF_ANEXO_III = 102").toInt(), 2);

    // The same code in the February assessment of the company.
    t.conn().execute("INSERT INTO KELVO_FIS.APURACAO_ICMS (ID_APURACAO_ICMS, CODIGO_EMPRESA, TIPO, DATA_INICIAL, DATA_FINAL) "
                     "VALUES (201, 7, 'P', :i, :f)",
                     {{"i", db::Value(base::DateTime::fromParts(2024, 2, 1))}, {"f", db::Value(base::DateTime::fromParts(2024, 2, 29))}});
    // A second form on the new assessment, while the first one is still alive on January.
    auto fev = escritor(dief::leApuracaoDief(t.conn(), 201));
    dialogs.expectModal(kEditor, [&](QDialog&) {
        auto& ed = *dief::F_ExportarDIEFDetImpostosDevidos;
        ed.dbeReceita->setText(QStringLiteral("1113"));
        // Row 101 holds 1113 in assessment 200 of the same company. Acceptance here shows that the
        // duplicate check looks at one assessment and not at the whole company.
        ed.dbeReceitaExit();
        fev->Q_AnexoIII.fieldByName("VALOR").setValue(db::Value(5.0));
        ed.B_GravaClick();
        return ui::mrOk;
    });
    fev->btnIncluirAnexoIIIClick();
    EXPECT_EQ(linhasAnexo(201), 1);
}

TEST_F(DiefFormTest, DeletingARowAsksFirst)
{
    dieftest::incluiAnexoIII(t.conn(), 101, 1113, 10, 0);
    auto f = escritor();
    // The order matters, as both answers act on the same single row: "No" must leave it for "Yes"
    // to delete.
    for (const auto& [resposta, restam] : {std::pair{ui::mrNo, 1}, {ui::mrYes, 0}}) {
        DialogScript dialogs;
        dialogs.expectConfirm(QStringLiteral("Deseja excluir registro?"), resposta);
        f->btnExcluirAnexoIIIClick();
        EXPECT_EQ(linhasAnexo(), restam);
        // The form's query must agree with the table after either answer, without the form being
        // opened again.
        EXPECT_EQ(f->Q_AnexoIII.recordCount(), restam);
    }
}

// docs/pictures/dief_anexo_iii.png and docs/pictures/dief_apuracao.png: the form on its two tabs.
TEST_F(DiefFormTest, ThePicturesOfTheAnexoIIIAndApuracaoTabs)
{
    dieftest::incluiAnexoIII(t.conn(), 101, 1113, 1000, 250.5);
    dieftest::incluiAnexoIII(t.conn(), 102, 1120, 80, 0);
    auto f = escritor();
    // A fixed size, so that the pictures do not depend on the form's default size.
    f->resize(760, 640);
    f->show();
    // The snapshot takes the form as it stands, so the tab has to be chosen before each picture.
    f->pgcImpostos->setCurrentWidget(f->tbsAnexoIII);
    EXPECT_TRUE(testsupport::FormSnapshot::save(*f, testsupport::FormSnapshot::pathFor(QStringLiteral("dief_anexo_iii.png"))));
    f->pgcImpostos->setCurrentWidget(f->tbsApuracaoICMS);
    EXPECT_TRUE(testsupport::FormSnapshot::save(*f, testsupport::FormSnapshot::pathFor(QStringLiteral("dief_apuracao.png"))));
}

} // namespace
