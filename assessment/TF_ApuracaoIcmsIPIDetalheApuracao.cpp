// The run of an assessment ("&Apurar"): the database's package steps, each in the transaction of
// the step with the run stamp on the row, the IPI assessment written from the summary, the
// write-backs of the substitution and differential-rate totals, and the warnings about the
// differential-rate parameters.

#include "assessment/TF_ApuracaoIcmsIPIDetalhe.h"

#include "assessment/Consultas.h"
#include "assessment/GradeResumo.h"
#include "assessment/PaineisResumo.h"
#include "base/DateTime.h"
#include "database/apuracao/EscritaApuracao.h"
#include "db/Database.h"
#include "db/Transaction.h"
#include "framework/RotinasBanco.h"
#include "ui/Abort.h"
#include "ui/Controls.h"
#include "ui/DateEdit.h"
#include "ui/Dialogs.h"

#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace assessment {

namespace apuracao = database::fechamento;

namespace {

// Closes a summary with its cached edits dropped (the payment data is written before each post).
void descarta(db::Query& q)
{
    // Cached edits exist only on an open query, so a closed one goes straight to close().
    if (q.active())
        q.cancelUpdates();
    q.close();
}

// Insert counts as editing too, so a new row that has not been saved is treated like a changed
// one: executaPassoApuracao saves it and btnApurarClick does not call Altera again.
bool emEdicao(const db::Query& q)
{
    return q.state() == db::DataSetState::Edit || q.state() == db::DataSetState::Insert;
}

// Numbers reach the procedures as floating-point values, dates as dates.
db::Value numero(int v)
{
    return db::Value(static_cast<double>(v));
}

db::Value dia(const base::DateTime& d)
{
    // Rebuilding the date from year, month and day drops the time: 31 March 18:45 is sent as 31
    // March.
    return db::Value(base::DateTime::fromParts(d.year(), d.month(), d.day()));
}

void reabre(db::Query& q)
{
    descarta(q);
    q.open();
}

} // namespace

// Runs one package block and stamps the assessment row with user and server time in the same
// transaction, so a result is never committed without its stamp. On success the row is left in
// editing, which is how the next step finds it. On failure both are rolled back and the error goes
// on to the caller, so later steps do not run.
void executaPassoApuracao(framework::TF_DetailGrid5& f, const char* bloco,
                          const std::vector<std::pair<std::string, db::Value>>& binds)
{
    // Pending edits are saved before the step begins, so the block works on the stored row and the
    // edit opened after it carries only the stamp.
    if (emEdicao(*f.MainTable))
        f.Grava();
    db::Query passo;
    passo.setDatabaseName(f.MainTable->databaseName());
    passo.setSql(bloco);
    for (const auto& [nome, valor] : binds)
        passo.paramByName(nome).setValue(valor);
    // The step's own transaction, or its part of the one a caller opened.
    db::Transaction transacao(db::Database::byName(f.MainTable->databaseName()));
    try {
        passo.execSQL();
        // The Grava above may have ended editing, so the row is opened again before the stamp
        // fields are set.
        f.Altera();
        f.MainTable->fieldByName("USUARIO_APURACAO").setValue(db::Value(framework::UsuarioBanco()));
        f.MainTable->fieldByName("DATA_APURACAO").setValue(db::Value(framework::DataHoraServidor()));
        f.MainTable->post();
        // Sends the posted row to the database inside the transaction; post() alone leaves it in
        // the cache.
        f.MainTable->applyUpdates();
        transacao.commit();
    } catch (...) {
        transacao.rollback();
        // Tries to put the row back into editing after the rollback. Once the inner handler has
        // ended, the plain throw below rethrows the step's error, not the one from Altera.
        try {
            f.Altera();
        } catch (const std::exception&) {
            // The step's own error is the one the user must see.
        }
        throw;
    }
    // Reached only after the commit has succeeded, so the cached change is not marked as applied
    // while it could still be rolled back.
    f.MainTable->commitUpdates();
    f.Altera();
}

void TF_ApuracaoIcmsIPIDetalhe::passoApuracao(const char* bloco, const std::vector<std::pair<std::string, db::Value>>& binds)
{
    executaPassoApuracao(*this, bloco, binds);
}

void TF_ApuracaoIcmsIPIDetalhe::GerarApuracaoIcmsFeef(int codigo_empresa, int idCodigoApuracaoICMS, int idCodigoApuracaoParcial,
                                                      const base::DateTime& DataInicial, const base::DateTime& DataFinal)
{
    passoApuracao(apuracao::kBlocoFeef, {{"codigo_empresa", numero(codigo_empresa)},
                          {"p_data_inicio", dia(DataInicial)},
                          {"p_data_fim", dia(DataFinal)},
                          {"p_id_apuracao_icms", numero(idCodigoApuracaoICMS)},
                          {"p_id_apuracao_parcial", numero(idCodigoApuracaoParcial)},
                          {"p_consolidar_empresa_cnpj", numero(1)}});
    // Reopened with the parameters it already holds; btnApurarClick compares them with the
    // assessment's values at the end and opens it again if they differ.
    QryResumo.close();
    QryResumo.open();
}

// Only the start date decides: a period starting on 28 February 2019 is skipped even if it ends in
// March, while one starting on 1 March runs. A skipped period leaves the row's stamp, the summary
// and the tab as they were.
void TF_ApuracaoIcmsIPIDetalhe::GerarApuracaoFundersul(int codigo_empresa, int idCodigoApuracaoICMS, int idCodigoApuracaoParcial,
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
    Q_ResumoFundersul.close();
    Q_ResumoFundersul.paramByName("ID_APURACAO_ICMS").setValue(MainTable->fieldByName("ID_APURACAO_ICMS").value());
    Q_ResumoFundersul.open();
    ui::setTabSheetVisible(tbsFundersul, !Q_ResumoFundersul.isEmpty());
}

// A missing due date is passed on as null, not replaced by a default. Unlike the other
// contribution tabs, this one is shown according to GeraContribuicaoFundeinfra, not to whether the
// summary has rows, and it is brought to the front when shown.
void TF_ApuracaoIcmsIPIDetalhe::GerarApuracaoFundeinfra(int codigo_empresa, int idCodigoApuracaoICMS,
                                                        int idCodigoApuracaoParcial, const base::DateTime& DataInicial,
                                                        const base::DateTime& DataFinal, const db::Value& DataVencimento)
{
    passoApuracao(apuracao::kBlocoFundeinfra, {{"codigo_empresa", numero(codigo_empresa)},
                                {"p_data_inicio", dia(DataInicial)},
                                {"p_data_fim", dia(DataFinal)},
                                {"p_id_apuracao_icms", numero(idCodigoApuracaoICMS)},
                                {"p_id_apuracao_parcial", numero(idCodigoApuracaoParcial)},
                                {"p_data_vencimento", DataVencimento.isNull() ? db::Value() : dia(DataVencimento.toDateTime())}});
    // The summary is optional: without SQL text there are no parameters to set and nothing to
    // open, yet the tab is still decided below.
    if (!Q_ResumoFundeinfra.sql().empty()) {
        Q_ResumoFundeinfra.close();
        Q_ResumoFundeinfra.paramByName("ID_APURACAO_ICMS").setValue(
            db::Value(MainTable->fieldByName("ID_APURACAO_ICMS").asInteger()));
        Q_ResumoFundeinfra.paramByName("CODIGO_EMPRESA").setValue(MainTable->fieldByName("CODIGO_EMPRESA").value());
        Q_ResumoFundeinfra.paramByName("DATA_INICIAL").setValue(MainTable->fieldByName("DATA_INICIAL").value());
        Q_ResumoFundeinfra.paramByName("DATA_FINAL").setValue(MainTable->fieldByName("DATA_FINAL").value());
        Q_ResumoFundeinfra.open();
    }
    const bool visivel = GeraContribuicaoFundeinfra();
    ui::setTabSheetVisible(tbsFundeInfra, visivel);
    if (visivel)
        cxPageControl1->setCurrentWidget(tbsFundeInfra);
}

void TF_ApuracaoIcmsIPIDetalhe::GerarApuracaoIcmsST(int idCodigoApuracao)
{
    passoApuracao(apuracao::kBlocoIcmsSt, {{"p_id_apuracao_icms", numero(idCodigoApuracao)}});
    // The end of an earlier run leaves this summary in editing, so its cached edits are dropped
    // before it is read again with the new totals.
    descarta(Q_ResumoIcmsST);
    Q_ResumoIcmsST.paramByName("P_ID_APURACAO_ICMS").setValue(db::Value(idCodigoApuracao));
    Q_ResumoIcmsST.open();
    ui::setTabSheetVisible(tbsICMSST, !Q_ResumoIcmsST.isEmpty());
}

void TF_ApuracaoIcmsIPIDetalhe::GerarApuracaoDIFAL(int idCodigoApuracao)
{
    passoApuracao(apuracao::kBlocoDifal, {{"p_id_apuracao_icms", numero(idCodigoApuracao)}});
    // One step feeds two summaries, and both are reread even if only one has rows; each then
    // decides its own tab.
    for (db::Query* q : {&Q_ResumoDIFAL, &Q_ResumoFCP}) {
        descarta(*q);
        q->paramByName("P_ID_APURACAO_ICMS").setValue(db::Value(idCodigoApuracao));
        q->open();
    }
    ui::setTabSheetVisible(tbsDIFAL, !Q_ResumoDIFAL.isEmpty());
    ui::setTabSheetVisible(tbsFCP, !Q_ResumoFCP.isEmpty());
}

// Runs last among the steps, so the QryResumo it reopens is the one btnApurarClick tests before
// deciding whether to read it again.
void TF_ApuracaoIcmsIPIDetalhe::GerarApuracaoICMS(int P_CodigoEmpresa, int P_IdCodigoApuracaoICMS, int P_IdCodigoApuracaoParcial,
                                                  const base::DateTime& P_DataInicial, const base::DateTime& P_DataFinal)
{
    passoApuracao(apuracao::kBlocoIcms, {{"p_codigo_empresa", numero(P_CodigoEmpresa)},
                          {"p_data_inicio", dia(P_DataInicial)},
                          {"p_data_final", dia(P_DataFinal)},
                          {"p_id_apuracao_icms", numero(P_IdCodigoApuracaoICMS)},
                          {"p_id_apuracao_parcial", numero(P_IdCodigoApuracaoParcial)},
                          {"p_consolidar_empresa_cnpj", numero(1)}});
    QryResumo.close();
    QryResumo.open();
}

// Gives the writer two readers by column name, one on the assessment row and one on the summary,
// so QryResumo has to be open by then; in a run, GerarApuracaoIcmsFeef has just reopened it. It
// does not go through passoApuracao, so it sets no run stamp on the row.
void TF_ApuracaoIcmsIPIDetalhe::GravaAtualizaApuracaoIPI(int idCodigoApuracao, const db::Value& dataApuracao)
{
    db::Query& a = *MainTable;
    apuracao::gravaApuracaoIpi(
        db::Database::byName(a.databaseName()).connection(), [&a](const char* c) { return a.fieldByName(c).value(); },
        [this](const char* c) { return QryResumo.fieldByName(c).value(); }, idCodigoApuracao, dataApuracao);
}

// The write-backs: one row at a time, each in the open transaction or one of its own.
void TF_ApuracaoIcmsIPIDetalhe::GravaAtualizaApuracaoIcmsST()
{
    gravaTotaisDoResumo(Q_ResumoIcmsST, false);
}

void TF_ApuracaoIcmsIPIDetalhe::GravaAtualizaApuracaoDIFAL()
{
    gravaTotaisDoResumo(Q_ResumoDIFAL, true);
}

// Saves the row, runs the steps in a fixed order, warns about missing parameters and leaves the
// row and the summaries ready for editing. A closed assessment is refused before anything changes.
void TF_ApuracaoIcmsIPIDetalhe::btnApurarClick()
{
    if (!MainTable->fieldByName("DATA_FECHAMENTO").isNull()) {
        ui::Dialogs::instance().information(
            QStringLiteral("Atenção! Para Apurar o ICMS é necessario reabrir a Apuração! Por favor, verifique! "));
        throw ui::Abort();
    }
    // A row that is not being edited is put into editing first: the run is never skipped silently.
    if (!emEdicao(*MainTable))
        Altera();
    db::Query& t = *MainTable;
    const base::DateTime inicio = t.fieldByName("DATA_INICIAL").asDateTime();
    // Year and month follow the start date: a period from 15 March 2024 gives 2024 and 3. Setting
    // them needs the row in editing, hence the check above.
    t.fieldByName("ANO").setValue(db::Value(inicio.year()));
    t.fieldByName("MES").setValue(db::Value(inicio.month()));
    Grava();

    // Read after Grava, so the steps receive the values of the saved row.
    const int empresa = t.fieldByName("CODIGO_EMPRESA").asInteger();
    const int id = t.fieldByName("ID_APURACAO_ICMS").asInteger();
    const base::DateTime final = t.fieldByName("DATA_FINAL").asDateTime();
    // No transaction is opened around these calls, so each step commits by itself. If one throws,
    // the results of the steps before it stay and those after it are not run.
    GerarApuracaoIcmsFeef(empresa, id, 0, inicio, final);
    GerarApuracaoFundersul(empresa, id, 0, inicio, final);
    db::Value vencimento;
    // The due date comes from the first panel, and only when that panel exists and holds a filled,
    // valid date; otherwise the value stays null.
    if (grdResumoFundeinfra->paineis() > 0 && grdResumoFundeinfra->vencimento(0)->hasValidDate()
        && !grdResumoFundeinfra->vencimento(0)->isEmpty()) {
        const QDate d = grdResumoFundeinfra->vencimento(0)->date();
        vencimento = db::Value(base::DateTime::fromParts(d.year(), d.month(), d.day()));
    }
    GerarApuracaoFundeinfra(empresa, id, 0, inicio, final, vencimento);
    GravaAtualizaApuracaoIPI(id, db::Value(framework::DataHoraServidor()));
    GerarApuracaoIcmsST(id);
    GerarApuracaoDIFAL(id);
    GerarApuracaoICMS(empresa, id, 0, inicio, final);

    Q_DiferencialAliquota.close();
    Q_DiferencialAliquota.paramByName("ID_APURACAO_ICMS").setValue(db::Value(id));
    Q_DiferencialAliquota.open();
    if (!Q_DiferencialAliquota.isEmpty()) {
        const db::Field& obrigacao = Q_DiferencialAliquota.fieldByName("ID_TABELA_OBRIGACAO_DIFAL");
        const db::Field& receita = Q_DiferencialAliquota.fieldByName("CODIGO_RECEITA_DIFAL");
        // An obligation of 0 counts as not informed, just like null, and a receipt code of blanks
        // only counts as empty.
        const bool semObrigacao = obrigacao.isNull() || obrigacao.asFloat() == 0;
        const bool semReceita = receita.isNull() || QString::fromStdString(receita.asString()).trimmed().isEmpty();
        // The case where both are missing is tested first, so the user gets one message instead of
        // two. These are warnings only: the results already written are kept.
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

    // A step ends by putting the row into editing, so this acts only if the row has left that
    // state since.
    if (!emEdicao(t))
        Altera();
    if (id != 0) {
        atualizaEstadoApuracao();
        const std::pair<const char*, db::Value> parametros[] = {
            {"DATA_INICIAL", dia(t.fieldByName("DATA_INICIAL").asDateTime())},
            {"DATA_FINAL", dia(t.fieldByName("DATA_FINAL").asDateTime())},
            {"CODIGO_EMPRESA", numero(empresa)},
            {"ID_APURACAO", numero(id)}};
        // The summary the last step opened holds these figures already when it was opened with
        // these values: nothing was written since.
        bool atual = QryResumo.active();
        for (const auto& [nome, valor] : parametros)
            atual = atual && QryResumo.paramByName(nome).value() == valor;
        if (!atual) {
            QryResumo.close();
            for (const auto& [nome, valor] : parametros)
                QryResumo.paramByName(nome).setValue(valor);
            QryResumo.open();
        }
    }

    // Handles the pending events and paints at once, so the screen shows the new figures before
    // the notices below.
    QApplication::processEvents();
    repaint();
    QApplication::processEvents();
    // Opens the summaries for typing. An empty one has no row to edit, and Q_ResumoFundersul may
    // still be closed when its step was skipped for an early period, hence the tests.
    for (db::Query* q : {&Q_ResumoIcmsST, &Q_ResumoDIFAL, &Q_ResumoFCP, &Q_ResumoFundersul})
        if (q->active() && !q->isEmpty() && !emEdicao(*q))
            q->edit();
    ExibeAvisoInconsistencias();
    // An optional hook, called last and only when it has been set, so it runs after the steps and
    // the notice of inconsistencies.
    if (reabrePortariaCAT66)
        reabrePortariaCAT66();
}

} // namespace assessment
