/*
 * Runs the assessment from the form's button: the database blocks for FEEF, FUNDERSUL, FUNDEINFRA,
 * IPI, ICMS ST, DIFAL and ICMS go one after another in a single transaction. Each step hands its
 * parameters to passoApuracao and then, apart from IPI, opens its summary query again, which in
 * several cases also decides whether a sheet is visible. The order matters, since the IPI step
 * reads the summary that the FEEF step has just reopened. After the commit, btnApurarClick checks
 * the DIFAL codes, refreshes the main summary where needed and puts the form back into editing.
 */
#include "assessment/ExecucaoApuracao.h"

#include "assessment/Consultas.h"
#include "assessment/GradeResumo.h"
#include "assessment/PaineisResumo.h"
#include "assessment/PassoApuracao.h"
#include "assessment/ResumosApuracao.h"
#include "assessment/TF_ApuracaoIcmsIPIDetalhe.h"
#include "base/DateTime.h"
#include "database/apuracao/EscritaApuracao.h"
#include "database/packages/ApuracaoComum.h"
#include "db/Database.h"
#include "db/Transaction.h"
#include "framework/RotinasBanco.h"
#include "ui/Abort.h"
#include "ui/Controls.h"
#include "ui/DateEdit.h"
#include "ui/Dialogs.h"
#include "ui/Handlers.h"

#include <QApplication>
#include <QTabWidget>
#include <QToolButton>

namespace assessment {

namespace apuracao = database::fechamento;

namespace {

// Numbers reach the procedures as floating-point values, dates as dates.
db::Value numero(int v)
{
    return db::Value(static_cast<double>(v));
}

// Drops the time of day, so the blocks and the summary's parameters compare whole days.
db::Value dia(const base::DateTime& d)
{
    return db::Value(base::DateTime::fromParts(d.year(), d.month(), d.day()));
}

} // namespace

// The form's btnApurar must exist by now, as its click is connected here. As a child of the form,
// this object is deleted with it.
ExecucaoApuracao::ExecucaoApuracao(TF_ApuracaoIcmsIPIDetalhe& detalhe, ResumosApuracao& resumos)
    : QObject(&detalhe), d_(detalhe), resumos_(resumos)
{
    ui::onClick(d_.btnApurar, &d_, [this] { btnApurarClick(); });
}

void ExecucaoApuracao::passoApuracao(const char* bloco, const std::vector<std::pair<std::string, db::Value>>& binds)
{
    executaPassoApuracao(d_, bloco, binds);
}

// Zero as the partial id runs the step for the principal assessment, which is what btnApurarClick
// passes.
void ExecucaoApuracao::GerarApuracaoIcmsFeef(int codigo_empresa, int idCodigoApuracaoICMS, int idCodigoApuracaoParcial,
                                                      const base::DateTime& DataInicial, const base::DateTime& DataFinal)
{
    passoApuracao(apuracao::kBlocoFeef, {{"codigo_empresa", numero(codigo_empresa)},
                          {"p_data_inicio", dia(DataInicial)},
                          {"p_data_fim", dia(DataFinal)},
                          {"p_id_apuracao_icms", numero(idCodigoApuracaoICMS)},
                          {"p_id_apuracao_parcial", numero(idCodigoApuracaoParcial)},
                          {"p_consolidar_empresa_cnpj", numero(1)}});
    // Reopened with the parameters it already has. GravaAtualizaApuracaoIPI later reads its
    // figures from this query, so they must be those stored after this step.
    d_.QryResumo.close();
    d_.QryResumo.open();
}

// A period beginning on 28/02/2019 returns at once and leaves the query and its sheet as they
// were; one beginning on 01/03/2019 is computed.
void ExecucaoApuracao::GerarApuracaoFundersul(int codigo_empresa, int idCodigoApuracaoICMS, int idCodigoApuracaoParcial,
                                                       const base::DateTime& DataInicial, const base::DateTime& DataFinal)
{
    // The contribution's periods begin on 1 March 2019.
    if (DataInicial.msecs() < base::DateTime::fromParts(2019, 3, 1).msecs())
        return;
    passoApuracao(apuracao::kBlocoFundersul, {{"codigo_empresa", numero(codigo_empresa)},
                               {"p_data_inicio", dia(DataInicial)},
                               {"p_data_fim", dia(DataFinal)},
                               {"p_id_apuracao_icms", numero(idCodigoApuracaoICMS)},
                               {"p_id_apuracao_parcial", numero(idCodigoApuracaoParcial)},
                               {"p_consolidar_empresa_cnpj", numero(1)}});
    d_.Q_ResumoFundersul.close();
    d_.Q_ResumoFundersul.paramByName("ID_APURACAO_ICMS").setValue(d_.MainTable->fieldByName("ID_APURACAO_ICMS").value());
    d_.Q_ResumoFundersul.open();
    // The sheet appears only when the run produced rows for this assessment.
    ui::setTabSheetVisible(d_.tbsFundersul, !d_.Q_ResumoFundersul.isEmpty());
}

// The due date may be null and is then bound as null; otherwise its time is dropped.
void ExecucaoApuracao::GerarApuracaoFundeinfra(int codigo_empresa, int idCodigoApuracaoICMS,
                                                        int idCodigoApuracaoParcial, const base::DateTime& DataInicial,
                                                        const base::DateTime& DataFinal, const db::Value& DataVencimento)
{
    passoApuracao(apuracao::kBlocoFundeinfra, {{"codigo_empresa", numero(codigo_empresa)},
                                {"p_data_inicio", dia(DataInicial)},
                                {"p_data_fim", dia(DataFinal)},
                                {"p_id_apuracao_icms", numero(idCodigoApuracaoICMS)},
                                {"p_id_apuracao_parcial", numero(idCodigoApuracaoParcial)},
                                {"p_data_vencimento", DataVencimento.isNull() ? db::Value() : dia(DataVencimento.toDateTime())}});
    // Without SQL text there is nothing to open or bind, so the refresh is skipped, while the
    // sheet's visibility is still decided below.
    if (!d_.Q_ResumoFundeinfra.sql().empty()) {
        d_.Q_ResumoFundeinfra.close();
        d_.Q_ResumoFundeinfra.paramByName("ID_APURACAO_ICMS").setValue(
            db::Value(d_.MainTable->fieldByName("ID_APURACAO_ICMS").asInteger()));
        d_.Q_ResumoFundeinfra.paramByName("CODIGO_EMPRESA").setValue(d_.MainTable->fieldByName("CODIGO_EMPRESA").value());
        d_.Q_ResumoFundeinfra.paramByName("DATA_INICIAL").setValue(d_.MainTable->fieldByName("DATA_INICIAL").value());
        d_.Q_ResumoFundeinfra.paramByName("DATA_FINAL").setValue(d_.MainTable->fieldByName("DATA_FINAL").value());
        d_.Q_ResumoFundeinfra.open();
    }
    // Visibility comes from the form's own rule and not from the rows found, unlike the FUNDERSUL
    // and ST sheets. A visible sheet is also brought to the front.
    const bool visivel = d_.GeraContribuicaoFundeinfra();
    ui::setTabSheetVisible(d_.tbsFundeInfra, visivel);
    if (visivel)
        d_.cxPageControl1->setCurrentWidget(d_.tbsFundeInfra);
}

// Needs only the assessment's id, with no company or period.
void ExecucaoApuracao::GerarApuracaoIcmsST(int idCodigoApuracao)
{
    passoApuracao(apuracao::kBlocoIcmsSt, {{"p_id_apuracao_icms", numero(idCodigoApuracao)}});
    // Comes before the new parameter because btnApurarClick leaves this query open and in editing
    // after a run; a second run would otherwise meet those edits.
    ResumosApuracao::descarta(d_.Q_ResumoIcmsST);
    d_.Q_ResumoIcmsST.paramByName("P_ID_APURACAO_ICMS").setValue(db::Value(idCodigoApuracao));
    d_.Q_ResumoIcmsST.open();
    ui::setTabSheetVisible(d_.tbsICMSST, !d_.Q_ResumoIcmsST.isEmpty());
}

// One block feeds two summaries, DIFAL and FCP. Each is opened separately and shows or hides its
// own sheet, so one may appear without the other.
void ExecucaoApuracao::GerarApuracaoDIFAL(int idCodigoApuracao)
{
    passoApuracao(apuracao::kBlocoDifal, {{"p_id_apuracao_icms", numero(idCodigoApuracao)}});
    for (db::Query* q : {&d_.Q_ResumoDIFAL, &d_.Q_ResumoFCP}) {
        ResumosApuracao::descarta(*q);
        q->paramByName("P_ID_APURACAO_ICMS").setValue(db::Value(idCodigoApuracao));
        q->open();
    }
    ui::setTabSheetVisible(d_.tbsDIFAL, !d_.Q_ResumoDIFAL.isEmpty());
    ui::setTabSheetVisible(d_.tbsFCP, !d_.Q_ResumoFCP.isEmpty());
}

// The end date is named p_data_final in this block, not p_data_fim as in the FEEF, FUNDERSUL and
// FUNDEINFRA blocks.
void ExecucaoApuracao::GerarApuracaoICMS(int P_CodigoEmpresa, int P_IdCodigoApuracaoICMS, int P_IdCodigoApuracaoParcial,
                                                  const base::DateTime& P_DataInicial, const base::DateTime& P_DataFinal)
{
    passoApuracao(apuracao::kBlocoIcms, {{"p_codigo_empresa", numero(P_CodigoEmpresa)},
                          {"p_data_inicio", dia(P_DataInicial)},
                          {"p_data_final", dia(P_DataFinal)},
                          {"p_id_apuracao_icms", numero(P_IdCodigoApuracaoICMS)},
                          {"p_id_apuracao_parcial", numero(P_IdCodigoApuracaoParcial)},
                          {"p_consolidar_empresa_cnpj", numero(1)}});
    // As the last step of the run, this leaves the main summary with the final figures.
    d_.QryResumo.close();
    d_.QryResumo.open();
}

// Passes two field readers, one over the assessment's row and one over QryResumo. That summary
// must therefore be open and current when this is called.
void ExecucaoApuracao::GravaAtualizaApuracaoIPI(int idCodigoApuracao, const db::Value& dataApuracao)
{
    db::Query& a = *d_.MainTable;
    apuracao::gravaApuracaoIpi(
        db::Database::byName(a.databaseName()).connection(), [&a](const char* c) { return a.fieldByName(c).value(); },
        [this](const char* c) { return d_.QryResumo.fieldByName(c).value(); }, idCodigoApuracao, dataApuracao);
}

void ExecucaoApuracao::GravaAtualizaApuracaoIcmsST()
{
    gravaTotaisDoResumo(d_.Q_ResumoIcmsST, false);
}

void ExecucaoApuracao::GravaAtualizaApuracaoDIFAL()
{
    gravaTotaisDoResumo(d_.Q_ResumoDIFAL, true);
}

// Works in four stages: refuse a closed assessment and save the row, lock and check again, run the
// steps, then refresh the form. The closed state is tested twice because the first test sees only
// the form's copy of the row.
void ExecucaoApuracao::btnApurarClick()
{
    if (!d_.MainTable->fieldByName("DATA_FECHAMENTO").isNull()) {
        ui::Dialogs::instance().information(
            QStringLiteral("Atenção! Para Apurar o ICMS é necessario reabrir a Apuração! Por favor, verifique! "));
        throw ui::Abort();
    }
    // A row that is not being edited is put into editing first: the run is never skipped silently.
    if (!d_.MainTable->isEditing())
        d_.Altera();
    db::Query& t = *d_.MainTable;
    // Year and month follow the start date: a period from 01/03/2024 stores 2024 and 3.
    const base::DateTime inicio = t.fieldByName("DATA_INICIAL").asDateTime();
    t.fieldByName("ANO").setValue(db::Value(inicio.year()));
    t.fieldByName("MES").setValue(db::Value(inicio.month()));
    // Saves the row before the run's transaction opens, as the blocks work on the stored data and
    // not on the form's edits.
    d_.Grava();

    // Read after Grava, so the steps get the values as saved.
    const int empresa = t.fieldByName("CODIGO_EMPRESA").asInteger();
    const int id = t.fieldByName("ID_APURACAO_ICMS").asInteger();
    const base::DateTime final = t.fieldByName("DATA_FINAL").asDateTime();
    // One run of the assessment at a time: every step in one transaction, the assessment locked
    // first; another user's run waits for this one, and the state is the one stored now.
    db::Connection& conexao = db::Database::byName(t.databaseName()).connection();
    db::Transaction execucao(conexao);
    database::apuracao::travaApuracao(conexao, id);
    // "Fechar" is the action offered while the assessment is open; any other answer means that it
    // was closed meanwhile. Asking after the lock matters, because the answer could change before
    // it.
    if (d_.ReabrirOuFechar() != QStringLiteral("Fechar")) {
        // Ends the transaction before the message is shown, so the lock is not held while the user
        // reads it.
        execucao.rollback();
        ui::Dialogs::instance().information(QStringLiteral("A apuração foi fechada por outro usuário. Para Apurar o ICMS é "
                                                           "necessario reabrir a Apuração!"));
        resumos_.atualizaEstadoApuracao();
        throw ui::Abort();
    }
    try {
        GerarApuracaoIcmsFeef(empresa, id, 0, inicio, final);
        GerarApuracaoFundersul(empresa, id, 0, inicio, final);
        // Stays null without a panel or a valid date; only the first panel's date is used.
        db::Value vencimento;
        if (d_.grdResumoFundeinfra->paineis() > 0 && d_.grdResumoFundeinfra->vencimento(0)->hasValidDate()
            && !d_.grdResumoFundeinfra->vencimento(0)->isEmpty()) {
            const QDate d = d_.grdResumoFundeinfra->vencimento(0)->date();
            vencimento = db::Value(base::DateTime::fromParts(d.year(), d.month(), d.day()));
        }
        GerarApuracaoFundeinfra(empresa, id, 0, inicio, final, vencimento);
        // Must follow the FEEF step, whose reopened summary it reads. The assessment's date is the
        // server's time, not the workstation's.
        GravaAtualizaApuracaoIPI(id, db::Value(framework::DataHoraServidor()));
        GerarApuracaoIcmsST(id);
        GerarApuracaoDIFAL(id);
        GerarApuracaoICMS(empresa, id, 0, inicio, final);
    } catch (...) {
        // A failing step undid its own work alone: the steps before it stay, as when each step
        // committed by itself.
        try {
            execucao.commit();
        } catch (const std::exception&) {
            // The step's error is the one the user must see.
        }
        throw;
    }
    execucao.commit();

    // The run is already committed, so the checks below only warn and undo nothing.
    d_.Q_DiferencialAliquota.close();
    d_.Q_DiferencialAliquota.paramByName("ID_APURACAO_ICMS").setValue(db::Value(id));
    d_.Q_DiferencialAliquota.open();
    if (!d_.Q_DiferencialAliquota.isEmpty()) {
        const db::Field& obrigacao = d_.Q_DiferencialAliquota.fieldByName("ID_TABELA_OBRIGACAO_DIFAL");
        const db::Field& receita = d_.Q_DiferencialAliquota.fieldByName("CODIGO_RECEITA_DIFAL");
        // Null and zero both count as missing, and a revenue code of blanks does too. With 0 and "
        // " the user gets the one joint message instead of two.
        const bool semObrigacao = obrigacao.isNull() || obrigacao.asFloat() == 0;
        const bool semReceita = receita.isNull() || QString::fromStdString(receita.asString()).trimmed().isEmpty();
        if (semObrigacao && semReceita)
            ui::Dialogs::instance().warning(QStringLiteral("Código de Obrigação e Código Receita para o Difal não informados "
                                                           "nos Parametros Livros Fiscais! Por favor verifique!."));
        else if (semObrigacao)
            ui::Dialogs::instance().warning(
                QStringLiteral("Código de Obrigação para o Difal não informados nos Parametros Livros Fiscais! Por favor verifique!."));
        else if (semReceita)
            ui::Dialogs::instance().warning(
                QStringLiteral("Código Receita para o Difal não informados nos Parametros Livros Fiscais! Por favor verifique!."));
    }

    // Grava and the steps may have left the row out of editing.
    if (!t.isEditing())
        d_.Altera();
    if (id != 0) {
        resumos_.atualizaEstadoApuracao();
        // Built in the form used for binding, dates without time and numbers as floating point,
        // since the values are compared with the bound ones below.
        const std::pair<const char*, db::Value> parametros[] = {
            {"DATA_INICIAL", dia(t.fieldByName("DATA_INICIAL").asDateTime())},
            {"DATA_FINAL", dia(t.fieldByName("DATA_FINAL").asDateTime())},
            {"CODIGO_EMPRESA", numero(empresa)},
            {"ID_APURACAO", numero(id)}};
        // The summary the last step opened holds these figures already when it was opened with
        // these values: nothing was written since.
        bool atual = d_.QryResumo.active();
        // An inactive summary makes the test false from the start, and one differing value is
        // enough: bound to id 41 while this run is 42, the query is closed, bound again and
        // reopened.
        for (const auto& [nome, valor] : parametros)
            atual = atual && d_.QryResumo.paramByName(nome).value() == valor;
        if (!atual) {
            d_.QryResumo.close();
            for (const auto& [nome, valor] : parametros)
                d_.QryResumo.paramByName(nome).setValue(valor);
            d_.QryResumo.open();
        }
    }

    // Lets the form paint the new figures before the inconsistency check that follows.
    QApplication::processEvents();
    d_.repaint();
    QApplication::processEvents();
    // The active test is needed because a period before March 2019 does not open the FUNDERSUL
    // summary in this run. Empty queries are skipped, so that edit does not start on a missing
    // row.
    for (db::Query* q : {&d_.Q_ResumoIcmsST, &d_.Q_ResumoDIFAL, &d_.Q_ResumoFCP, &d_.Q_ResumoFundersul})
        if (q->active() && !q->isEmpty() && !q->isEditing())
            q->edit();
    d_.ExibeAvisoInconsistencias();
    // An optional callback, called last and only when one has been set.
    if (d_.reabrePortariaCAT66)
        d_.reabrePortariaCAT66();
}

} // namespace assessment
