// The assessment detail: its opening on an open and on a closed assessment, the "Parâmetros" tab
// and its rules, saving, the period edits, the office and history edits, and read-only mode.

#include "ApuracaoFixture.h"

#include "assessment/RegrasDetalhe.h"
#include "ui/Abort.h"
#include "ui/DBEdit.h"
#include "ui/DBRadioGroup.h"
#include "ui/DBText.h"
#include "ui/DataGrid.h"
#include "testsupport/FormSnapshot.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace {

using assessment::TF_ApuracaoIcmsIPIDetalhe;
using testsupport::DialogScript;

// Checks the assessment detail at two levels: rule functions called directly with plain values,
// and the form itself driven through its widgets, dataset fields and handlers. A form test
// prepares the stored rows with SQL where it needs to, and only then opens the form, because what
// the form enables, shows or locks is settled from what it loads. The callback given to the form
// works on it while it is open; tests of saving or reopening read the row back with SQL
// afterwards. Handlers are called by hand, since changing a field from code is not the user
// leaving an edit.
TEST(RegrasDetalhe, EnablingAsFunctionsOfWhatTheyDependOn)
{
    const auto dia = [](int a, int m, int d) { return base::DateTime::fromParts(a, m, d); };
    // The second date is the day the obligation starts and is itself included. A start of 2 June
    // 2024 is one day too late for 1 June, and a null start means there is no obligation.
    EXPECT_TRUE(assessment::blocoKObrigatorio(db::Value(dia(2022, 1, 1)), dia(2024, 6, 1)));
    EXPECT_TRUE(assessment::blocoKObrigatorio(db::Value(base::DateTime::fromParts(2024, 6, 1, 15, 0, 0)), dia(2024, 6, 1)))
        << "the start date without its time";
    EXPECT_FALSE(assessment::blocoKObrigatorio(db::Value(dia(2024, 6, 2)), dia(2024, 6, 1)));
    EXPECT_FALSE(assessment::blocoKObrigatorio(db::Value(), dia(2024, 6, 1)));

    // The second argument overrules the first: with true in both, the group is still disabled.
    EXPECT_TRUE(assessment::grupoBlocoKHabilitado(true, false));
    EXPECT_FALSE(assessment::grupoBlocoKHabilitado(true, true));
    EXPECT_FALSE(assessment::grupoBlocoKHabilitado(false, false));
    // Items 0 and 1 leave production enabled and item 2 turns it off; a true second argument turns
    // it off even for item 0.
    for (int item : {0, 1})
        EXPECT_TRUE(assessment::producaoBlocoKHabilitada(item, false)) << item;
    EXPECT_FALSE(assessment::producaoBlocoKHabilitada(2, false)) << "balances only";
    EXPECT_FALSE(assessment::producaoBlocoKHabilitada(0, true));

    // Both conditions are needed: item 0 and a layout other than "018". Item 2 hides the
    // classification even under "014".
    EXPECT_TRUE(assessment::classificacaoVisivel(0, "014"));
    EXPECT_FALSE(assessment::classificacaoVisivel(0, "018"));
    EXPECT_FALSE(assessment::classificacaoVisivel(2, "014"));

    // Starting from all true, each argument is cleared once in turn, so dropping any one of the
    // three conditions from the rule would fail here.
    EXPECT_TRUE(assessment::historicoDevolucaoHabilitado(true, true, true));
    EXPECT_FALSE(assessment::historicoDevolucaoHabilitado(false, true, true));
    EXPECT_FALSE(assessment::historicoDevolucaoHabilitado(true, false, true));
    EXPECT_FALSE(assessment::historicoDevolucaoHabilitado(true, true, false));

    // Null is not read as 0. The two rules are opposites for 0 and 1, but for null both answer
    // false: the final date is neither editable nor moved along with the initial one.
    EXPECT_TRUE(assessment::dataFinalEditavel(db::Value(1)));
    EXPECT_FALSE(assessment::dataFinalEditavel(db::Value(0)));
    EXPECT_FALSE(assessment::dataFinalEditavel(db::Value()));
    EXPECT_TRUE(assessment::dataFinalSegueInicial(db::Value(0)));
    EXPECT_FALSE(assessment::dataFinalSegueInicial(db::Value(1)));
    EXPECT_FALSE(assessment::dataFinalSegueInicial(db::Value()));
}

class Detalhe : public ApuracaoFixture {
protected:
    // The form reference is meant for use inside the callback only; checks on stored data belong
    // after this call returns.
    void abre(const std::function<void(TF_ApuracaoIcmsIPIDetalhe&)>& acao) { abreDetalhe(acao); }
};

TEST_F(Detalhe, OpeningAnOpenAssessment)
{
    abre([](TF_ApuracaoIcmsIPIDetalhe& d) {
        EXPECT_EQ(d.PageControl1->currentWidget(), d.TbsParametros);
        EXPECT_EQ(d.PageControl1->count(), 5);
        EXPECT_EQ(d.btnReabrir->text(), QStringLiteral("Fechar"));
        EXPECT_FALSE(d.dtpDataInicial->isReadOnly());
        EXPECT_TRUE(d.dtpDataFinal->isReadOnly()) << "PERMITE_ALT_PERIODO_APURACAO is 0";
        // isVisibleTo asks whether the widget would show if the form did, so the answer does not
        // depend on the form being on screen.
        EXPECT_TRUE(d.GpB_ApuracaoConsolidada->isVisibleTo(&d)) << "companies 1 and 3 are consolidated";
        EXPECT_EQ(d.DBT_ListaEmpresa->text(), QStringLiteral("1,3"));
        EXPECT_TRUE(d.chkGeraBlocoK->isChecked()) << "block K is due since 2022";
        EXPECT_FALSE(d.chkGeraBlocoK->isEnabled());
        EXPECT_FALSE(d.pnlClassificacaoEstabelecimento->isVisibleTo(&d)) << "layout 018";
        EXPECT_TRUE(d.DBEdt_HistoricoDevolucaoSaida->isEnabled());
        EXPECT_TRUE(d.rgpAtividade->isEnabled());
        EXPECT_FALSE(d.DBEdt_CrcContador->isReadOnly());
        EXPECT_FALSE(d.pnlPeriodoInconsistencia->isVisibleTo(&d));
        EXPECT_EQ(d.DBT_VersaoEfd->text(), QStringLiteral("018"));
        EXPECT_TRUE(d.btnApurar->isEnabled());
    });
}

TEST_F(Detalhe, EditedOnTheParametrosTabAndSaved)
{
    abre([](TF_ApuracaoIcmsIPIDetalhe& d) {
        // On a line edit, setText does not emit textEdited, and editingFinished normally comes
        // from Enter or loss of focus. Both are emitted by hand so that the change arrives as
        // typing would.
        d.DBEdt_NomeContador->setText(QStringLiteral("João da Silva"));
        emit d.DBEdt_NomeContador->textEdited(d.DBEdt_NomeContador->text());
        emit d.DBEdt_NomeContador->editingFinished();
        d.rgpAtividade->setItemIndex(2);
        d.B_GravaClick();
    });
    // GERA_BLOCO_K is expected to be 1 although the test never touches it: the box that opens
    // checked and disabled has to be stored as well.
    EXPECT_EQ(t.rows("SELECT NOME_CONTADOR, ATIVIDADE_PREPONDERANTE, GERA_BLOCO_K FROM KELVO_FIS.APURACAO_ICMS "
                     "WHERE CODIGO_EMPRESA = 1 AND DATA_INICIAL = DATE '2024-06-01'"),
              std::vector<std::string>{"João da Silva|2|1"});
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(erros.empty()) << erros.front();
}

TEST_F(Detalhe, OpeningAClosedAssessment)
{
    // Without a WHERE clause this closes every month in the table, so whichever one the form opens
    // is closed.
    t.execute("UPDATE KELVO_FIS.APURACAO_ICMS SET USUARIO_FECHAMENTO = 'ANA', DATA_FECHAMENTO = DATE '2024-07-05'");
    abre([](TF_ApuracaoIcmsIPIDetalhe& d) {
        EXPECT_EQ(d.btnReabrir->text(), QStringLiteral("Reabrir"));
        EXPECT_TRUE(d.dtpDataInicial->isReadOnly());
        EXPECT_FALSE(d.rgpAtividade->isEnabled());
        EXPECT_TRUE(d.DBEdt_NomeContador->isReadOnly());
        EXPECT_TRUE(d.edtEscritorioContabilidade->isReadOnly());
        EXPECT_FALSE(d.b_entidade->isEnabled());
        EXPECT_FALSE(d.btnApurar->isEnabled());
        EXPECT_FALSE(d.chkRegistro1400->isEnabled());
        EXPECT_FALSE(d.CK_GeraRegistro_c197->isEnabled());
        EXPECT_FALSE(d.DBEdt_HistoricoDevolucaoSaida->isEnabled());
        EXPECT_FALSE(d.pnlResultadoApuracao->isEnabled());
    });
}

// The demo's closed months have both return flags set and their return history: opening such a
// month (its history editor disabled) changes nothing in the row, and it reopens through the detail.
TEST_F(Detalhe, AClosedMonthKeepsItsReturnHistoryAndReopens)
{
    const char* junho = " WHERE CODIGO_EMPRESA = 1 AND DATA_INICIAL = DATE '2024-06-01'";
    t.execute(std::string("UPDATE KELVO_FIS.APURACAO_ICMS SET DEVOLUCAO_SAIDA_DEBITO_E110 = 1, "
                          "DEVOLUCAO_SAIDA_CREDITO_E110 = 1, USUARIO_FECHAMENTO = 'ANA', DATA_FECHAMENTO = DATE '2024-07-05'")
              + junho);
    // The history is read from the row instead of being written into the test. The assertion after
    // it matters: with an empty value, the later comparisons would pass for a row that had no
    // history to lose.
    const std::string historico = t.scalar(std::string("SELECT ID_HISTORICO_ICMS FROM KELVO_FIS.APURACAO_ICMS") + junho).toString();
    ASSERT_FALSE(historico.empty());
    abre([&](TF_ApuracaoIcmsIPIDetalhe& d) {
        EXPECT_FALSE(d.DBEdt_HistoricoDevolucaoSaida->isEnabled());
        EXPECT_EQ(d.MainTable->fieldByName("ID_HISTORICO_ICMS").asString(), historico);
        d.btnReabrirClick();
        EXPECT_EQ(d.btnReabrir->text(), QStringLiteral("Fechar"));
        EXPECT_EQ(d.MainTable->fieldByName("ID_HISTORICO_ICMS").asString(), historico);
    });
    EXPECT_TRUE(erros.empty()) << erros.front();
    // NVL turns the cleared closing date into "-", so a reopened month reads as "-|" followed by
    // the same history id as before.
    EXPECT_EQ(t.rows(std::string("SELECT NVL(TO_CHAR(DATA_FECHAMENTO, 'DD/MM/YYYY'), '-'), ID_HISTORICO_ICMS "
                                 "FROM KELVO_FIS.APURACAO_ICMS") + junho),
              std::vector<std::string>{"-|" + historico});
}

TEST_F(Detalhe, ThePeriodEditsFollowTheSetting)
{
    struct Case {
        const char* permite; // nullptr: no settings value
        bool editavel;
        // The stored month ends on 30/06/2024 and the test moves its start to 10/07/2024. With "0"
        // the end follows to 31/07/2024; with "1" the user owns it and it stays; with null it also
        // stays, yet is locked.
        const char* final;
    } cases[] = {{"0", false, "31/07/2024"}, {"1", true, "30/06/2024"}, {nullptr, false, "30/06/2024"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.permite ? c.permite : "null");
        t.execute("UPDATE KELVO.CONFIG_KELVO SET PERMITE_ALT_PERIODO_APURACAO = :P",
                  {{"P", c.permite ? db::Value(std::stoi(c.permite)) : db::Value()}});
        // Nothing here calls the save, and the later cases still expect June's final date, so each
        // pass has to start again from the stored June row.
        abre([&](TF_ApuracaoIcmsIPIDetalhe& d) {
            EXPECT_EQ(d.dtpDataFinal->isReadOnly(), !c.editavel);
            d.MainTable->fieldByName("DATA_INICIAL").setValue(db::Value(base::DateTime::fromParts(2024, 7, 10)));
            d.dtpDataInicialExit();
            EXPECT_EQ(d.MainTable->fieldByName("DATA_FINAL").asString(), c.final);
            EXPECT_EQ(d.MainTable->fieldByName("DATA_INICIAL").asString(), "01/07/2024") << "moved to day 1 on loading";
        });
    }
}

TEST_F(Detalhe, UncheckingAReturnAdjustmentDropsTheHistory)
{
    abre([](TF_ApuracaoIcmsIPIDetalhe& d) {
        ASSERT_TRUE(d.DBEdt_HistoricoDevolucaoSaida->isEnabled());
        // click() toggles the box and emits its signals as a user would, which setting fields
        // directly would skip. Clearing this one flag is enough to disable the editor and empty
        // both the history id and its description.
        d.CK_DevolucaoSaidaCredito_e110->click();
        EXPECT_FALSE(d.DBEdt_HistoricoDevolucaoSaida->isEnabled());
        EXPECT_TRUE(d.MainTable->fieldByName("ID_HISTORICO_ICMS").isNull());
        EXPECT_TRUE(d.MainTable->fieldByName("DESCRICAO_HISTORICO_ICMS").isNull());
    });
}

TEST_F(Detalhe, TheOfficeAndTheHistoryEdits)
{
    abre([this](TF_ApuracaoIcmsIPIDetalhe& d) {
        // The expected name comes from the table, so the check follows the demo data if that name
        // changes.
        const auto nome = t.scalar("SELECT NOME FROM KELVO_VEN.ENTIDADE WHERE ID_ENTIDADE = 2").toString();
        d.edtEscritorioContabilidade->setText(QStringLiteral("2"));
        d.edtEscritorioContabilidadeExit();
        EXPECT_EQ(d.MainTable->fieldByName("NOME").asString(), nome);
        {
            DialogScript dialogs;
            dialogs.expectWarning(QStringLiteral("Escritório Contabilidade"));
            d.edtEscritorioContabilidade->setText(QStringLiteral("12a"));
            // A code that is not a number warns and then raises Abort, which stops the exit before
            // the name is touched. The valid "2" is put back afterwards.
            EXPECT_THROW(d.edtEscritorioContabilidadeExit(), ui::Abort);
            d.edtEscritorioContabilidade->setText(QStringLiteral("2"));
        }
        EXPECT_EQ(d.MainTable->fieldByName("NOME").asString(), nome) << "a blank or bad code keeps the name";
        // History 4 is a credit where a debit is required, so leaving the edit is refused. History
        // 1 is then accepted, and the exit fills in its description.
        d.MainTable->fieldByName("ID_HISTORICO_ICMS").setValue(db::Value(4));
        {
            DialogScript dialogs;
            dialogs.expectWarning(QStringLiteral("Atenção! O Histórico \"Outros créditos\" Não é do tipo \"Débito\"."));
            EXPECT_THROW(d.DBEdt_HistoricoDevolucaoSaidaExit(), ui::Abort);
            d.MainTable->fieldByName("ID_HISTORICO_ICMS").setValue(db::Value(1));
        }
        d.DBEdt_HistoricoDevolucaoSaidaExit();
        EXPECT_EQ(d.MainTable->fieldByName("DESCRICAO_HISTORICO_ICMS").asString(), "Outros débitos");
    });
}

TEST_F(Detalhe, InconsistentDocumentsShowThePanel)
{
    t.execute("UPDATE KELVO_NFE.NOTA_FISCAL SET SITUACAO = 'D' WHERE ID_NOTA_FISCAL = 1");
    abre([](TF_ApuracaoIcmsIPIDetalhe& d) {
        EXPECT_TRUE(d.ExisteDocumentoInconsistente("S"));
        d.ExibeAvisoInconsistencias();
        // isHidden looks at the widget's own hidden flag, so the check holds even when its parents
        // are not on screen.
        EXPECT_FALSE(d.pnlPeriodoInconsistencia->isHidden());
        EXPECT_FALSE(d.btnVisualizarDocInconsistencias->isHidden());
        EXPECT_TRUE(d.EmpresaGeraPortariaCAT66(1));
        EXPECT_FALSE(d.EmpresaGeraPortariaCAT66(2));
    });
}

TEST_F(Detalhe, AUserWithoutTheUpdateRightOpensItReadOnly)
{
    // The company is set in the session before the form opens, since the right to update is looked
    // up for that company.
    db::runBlock(t.conn(), "BEGIN KELVO.PKG_KELVO.SET_EMPRESA(:e); END;", {{"e", db::Value(2)}});
    abre([](TF_ApuracaoIcmsIPIDetalhe& d) {
        EXPECT_TRUE(d.somenteLeitura());
        EXPECT_FALSE(d.B_Grava->isEnabled());
        // Either form of locking is accepted: a read-only edit or a disabled one.
        EXPECT_TRUE(d.DBEdt_NomeContador->isReadOnly() || !d.DBEdt_NomeContador->isEnabled());
    });
}

TEST_F(Detalhe, PicturesOfTheListAndOfTheParametrosTab)
{
    auto& l = lista();
    l.resize(1100, 420);
    EXPECT_TRUE(testsupport::FormSnapshot::save(l, testsupport::FormSnapshot::pathFor(QStringLiteral("apuracao_lista.png"))));
    // The open month and the closed one before it, every column showing its title and values whole.
    ASSERT_EQ(l.cxGrid1->model()->rowCount(), 2);
    EXPECT_FALSE(l.cxGrid1->model()->index(1, 4).data().toString().isEmpty()) << "the month before is closed";
    // QTableView makes sizeHintForColumn protected while the base class has it public, so the call
    // goes through a base reference.
    const QAbstractItemView& vista = *l.cxGrid1;
    // Each column must fit the wider of its contents and its title: with hints of 80 and 95
    // pixels, the width has to be at least 95.
    for (int c = 0; c < l.cxGrid1->columns(); ++c)
        EXPECT_GE(l.cxGrid1->columnWidth(c), std::max(vista.sizeHintForColumn(c), l.cxGrid1->horizontalHeader()->sectionSizeHint(c)))
            << l.cxGrid1->columnCaption(c).toStdString();
    abre([](TF_ApuracaoIcmsIPIDetalhe& d) {
        // The window state is reset first, because a maximized window would not keep the size set
        // next and the picture would vary with the screen.
        d.setWindowState(Qt::WindowNoState);
        d.resize(1280, 760);
        EXPECT_TRUE(testsupport::FormSnapshot::save(d, testsupport::FormSnapshot::pathFor(QStringLiteral("apuracao_parametros.png"))));
    });
}

} // namespace
