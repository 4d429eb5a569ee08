// Closing and reopening an assessment ("Fechar" / "Reabrir"): the period rules, the payment data
// that a tax to pay requires, the closing stamp with the ICMS totals frozen on the row and the
// sub-assessments written, or the stamps cleared; the partial assessments follow their principal.

#include "assessment/TF_ApuracaoIcmsIPIDetalhe.h"

#include "assessment/Consultas.h"
#include "assessment/GradeResumo.h"
#include "assessment/PaineisResumo.h"
#include "assessment/TF_ApuracaoIcmsIPI.h"
#include "base/DateTime.h"
#include "database/apuracao/EscritaApuracao.h"
#include "db/Database.h"
#include "db/Transaction.h"
#include "framework/RotinasBanco.h"
#include "ui/Abort.h"
#include "ui/DBCheckBox.h"
#include "ui/DBDateEdit.h"
#include "ui/DBEdit.h"
#include "ui/DBRadioGroup.h"
#include "ui/Dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <stdexcept>

namespace assessment {

namespace {

// Both states hold values not yet posted, so an inserted row counts as being edited just like a
// changed one.
bool emEdicao(const db::Query& q)
{
    return q.state() == db::DataSetState::Edit || q.state() == db::DataSetState::Insert;
}

// The date in a period editor; the row's when the editor holds none.
base::DateTime dataDoEditor(const ui::DateEdit* editor, const db::Field& campo)
{
    // The editor wins over the row because its date may not have reached the field yet. Just year,
    // month and day are passed on.
    const QDate d = editor->date();
    if (d.isNull())
        return campo.asDateTime();
    return base::DateTime::fromParts(d.year(), d.month(), d.day());
}

// Marked noreturn, so the checks that call it need no return of their own: whatever follows a
// refusal does not run.
[[noreturn]] void recusa(const QString& mensagem)
{
    throw std::runtime_error(mensagem.toStdString());
}

} // namespace

// Counts through a named query bound to the row's company, its own id and the date given. The date
// is a parameter because the caller passes what the editor shows, which can differ from the stored
// field. Any count above zero is a yes.
bool TF_ApuracaoIcmsIPIDetalhe::ExisteApuracaoAnterior(const base::DateTime& dataInicial)
{
    auto q = consulta("ExisteApuracaoAnterior", {{"CODIGO_EMPRESA", MainTable->fieldByName("CODIGO_EMPRESA").value()},
                                                 {"DATA_INICIAL", db::Value(dataInicial)},
                                                 {"ID_APURACAO_ICMS", MainTable->fieldByName("ID_APURACAO_ICMS").value()}});
    return q->fieldByName("QTDE").asInteger() > 0;
}

// Mirror of ExisteApuracaoAnterior for the other end of the period: it takes the final date and
// guards the reopening, as that one guards the closing.
bool TF_ApuracaoIcmsIPIDetalhe::ExisteApuracaoPosterior(const base::DateTime& dataFinal)
{
    auto q = consulta("ExisteApuracaoPosterior", {{"CODIGO_EMPRESA", MainTable->fieldByName("CODIGO_EMPRESA").value()},
                                                  {"DATA_FINAL", db::Value(dataFinal)},
                                                  {"ID_APURACAO_ICMS", MainTable->fieldByName("ID_APURACAO_ICMS").value()}});
    return q->fieldByName("QTDE").asInteger() > 0;
}

// Takes its dates from the row, not from the editors, and adds DATA_APURACAO, so the answer
// depends on when the assessment was last run as well as on its period.
bool TF_ApuracaoIcmsIPIDetalhe::ExisteApuracaoAnteriorDataFechamento()
{
    auto q = consulta("ExisteApuracaoAnteriorDataFechamento",
                      {{"CODIGO_EMPRESA", MainTable->fieldByName("CODIGO_EMPRESA").value()},
                       {"DATA_INICIAL", MainTable->fieldByName("DATA_INICIAL").value()},
                       {"DATA_APURACAO", MainTable->fieldByName("DATA_APURACAO").value()},
                       {"ID_APURACAO_ICMS", MainTable->fieldByName("ID_APURACAO_ICMS").value()}});
    return q->fieldByName("QTDE").asInteger() > 0;
}

// One handler for both directions: ReabrirOuFechar() decides whether this click closes or reopens.
// Each branch first makes its refusals, then writes, and ends with the row back in editing. The
// code after the branches is shared and derives the controls from the new state.
void TF_ApuracaoIcmsIPIDetalhe::btnReabrirClick()
{
    if (somenteLeitura())
        recusa(QStringLiteral("Operação não permitida! O usuário não tem permissão para alterar este registro."));
    // Pending payment data is posted first, so the checks below see what the user has just typed.
    // FUNDEINFRA is absent because its due date is written by its own edit handler, which then
    // cancels the dataset edit.
    for (db::Query* q : {&Q_ResumoIcmsST, &Q_ResumoDIFAL, &Q_ResumoFCP, &Q_ResumoFundersul})
        if (q->active() && !q->isEmpty() && emEdicao(*q))
            q->post();

    db::Query& t = *MainTable;
    // The database is looked up from the row's own dataset, so the transactions below cover the
    // connection the row is written through.
    db::Database& base = db::Database::byName(t.databaseName());
    const db::Value id = t.fieldByName("ID_APURACAO_ICMS").value();
    if (ReabrirOuFechar() == QStringLiteral("Fechar")) {
        // The period and payment checks come before Altera(), so a refusal does not leave the row
        // newly put into editing.
        if (ExisteApuracaoAnterior(dataDoEditor(dtpDataInicial, t.fieldByName("DATA_INICIAL"))))
            recusa(QStringLiteral("Operação não permitida! Existem períodos anteriores em aberto."));
        if (ExisteApuracaoAnteriorDataFechamento())
            recusa(QStringLiteral("Operação não permitida! Por favor apure novamente o período pois existem lançamentos "
                                  "anteriores fechados após a apuração atual."));
        // A closed result query counts as 0 to pay.
        verificaPagamentoIcms(t, QryResumo.active() ? QryResumo.fieldByName("IMPOSTO_RECOLHER_ICMS").asFloat() : 0);
        verificaPagamentos(Q_ResumoIcmsST, "IMPOSTO_RECOLHER_ICMS", QStringLiteral("ICMS ST"));
        // The amount to pay the summaries compute, the one the closing freezes.
        verificaPagamentos(Q_ResumoDIFAL, "IMPOSTO_RECOLHER_DIFAL", QStringLiteral("DIFAL"));
        // The FCP summary is read through the same column name as DIFAL; the query tells the two
        // apart.
        verificaPagamentos(Q_ResumoFCP, "IMPOSTO_RECOLHER_DIFAL", QStringLiteral("FCP"));

        // A row that is not being edited is put into editing: the closing is never skipped silently.
        if (!emEdicao(t))
            Altera();
        // An assessment never run misses its substitution and DIFAL rows in what is frozen.
        if (t.fieldByName("DATA_APURACAO").isNull()
            && ui::Dialogs::instance().confirm(QStringLiteral("Atenção! A apuração deste período ainda não foi executada: "
                                                              "os valores de ICMS ST e DIFAL não serão gravados no "
                                                              "fechamento. Deseja fechar assim mesmo?"),
                                               ui::MessageButtons::YesNo)
                   != ui::mrYes)
            throw ui::Abort();
        const base::DateTime inicio = t.fieldByName("DATA_INICIAL").asDateTime();
        // Year and month come from the start of the period: one starting on 1 March 2024 gives ANO
        // 2024 and MES 3, whatever its final date.
        t.fieldByName("ANO").setValue(db::Value(inicio.year()));
        t.fieldByName("MES").setValue(db::Value(inicio.month()));
        // With an id of 0 the stamp, the user and the totals are left out, though the row is still
        // saved below.
        if (id.toDouble() != 0) {
            t.fieldByName("DATA_FECHAMENTO").setValue(db::Value(framework::DataHoraServidor()));
            t.fieldByName("USUARIO_FECHAMENTO").setValue(db::Value(framework::UsuarioBanco()));
            // Each pair names a column of the row and the summary field copied into it. The copy
            // keeps the closed figures apart from later results of the query.
            for (const auto& [coluna, resumo] : database::fechamento::kTotaisFechamento)
                t.fieldByName(coluna).setValue(QryResumo.fieldByName(resumo).value());
        }
        // The row is saved with its stamp before the IPI, ICMS ST and DIFAL assessments are
        // written. Altera() then puts it back into editing, as it was before the save.
        Grava();
        GravaAtualizaApuracaoIPI(id.toInt(), t.fieldByName("DATA_APURACAO").value());
        GravaAtualizaApuracaoIcmsST();
        GravaAtualizaApuracaoDIFAL();
        Altera();
    } else {
        // Tested on the stored start date: December 2011 is refused, January 2012 passes.
        if (t.fieldByName("DATA_INICIAL").asDateTime().year() < 2012)
            recusa(QStringLiteral("Operação não permitida! Só é possível reabrir a apuração apartir do ano de 2012."));
        if (ExisteApuracaoPosterior(dataDoEditor(dtpDataFinal, t.fieldByName("DATA_FINAL"))))
            recusa(QStringLiteral("Operação não permitida! Existem períodos de apuração posterior ao atual já fechados."));
        // One transaction: both tables, the partials and the row's cleared stamps, so that a
        // detail cancelled later cannot write the old closing stamps back.
        if (!emEdicao(t))
            Altera();
        db::Transaction transacao(base);
        try {
            db::Query reabreIcms, reabreIpi;
            // Both statements differ in their SQL alone, chosen by comparing the address of the
            // query in hand. They share the transaction, so ICMS cannot be reopened while IPI
            // stays closed.
            for (db::Query* q : {&reabreIcms, &reabreIpi}) {
                q->setDatabaseName(t.databaseName());
                q->setSql(sql(q == &reabreIcms ? "ReabreApuracaoIcms" : "ReabreApuracaoIpi"));
                q->paramByName("ID_APURACAO_ICMS").setValue(id);
                q->execSQL();
            }
            t.fieldByName("DATA_FECHAMENTO").clear();
            t.fieldByName("USUARIO_FECHAMENTO").clear();
            // The post puts the cleared stamps in the cache and applyUpdates sends them inside the
            // same transaction, so a failure here also undoes the two statements above.
            t.post();
            t.applyUpdates();
            transacao.commit();
        } catch (...) {
            // The database is rolled back first, then the row is put back into editing if that is
            // possible. The final throw passes on the exception of the outer handler, even when
            // the inner one has swallowed another.
            transacao.rollback();
            try {
                Altera();
            } catch (const std::exception&) {
                // The reopening's own error is the one the user must see.
            }
            throw;
        }
        // The cached changes are settled after the database commit, so a failed commit does not
        // reach this point.
        t.commitUpdates();
        Altera();
    }
    // Must precede the lines below: it renews the caption of btnReabrir, which is read further
    // down to tell the new state.
    atualizaEstadoApuracao();

    // True enables the controls that follow, so the result reads as "still open" here.
    const bool aberta = ApuracaoFechada();
    chkRegistro1400->setEnabled(aberta);
    rdgRegistro1100->setEnabled(aberta);
    chkConsideracao1105_1110->setEnabled(aberta);
    // The enabling runs in a chain: this box follows the one above and the five below follow this
    // one. isEnabled() also gives false when a parent widget is disabled, so the chain passes on
    // the effective state, not merely the last value set.
    CK_GeraRegistro_c197->setEnabled(chkConsideracao1105_1110->isEnabled());
    for (QWidget* w : {static_cast<QWidget*>(CK_SaidaCreditoRegistro_e110), static_cast<QWidget*>(CK_SaidaRegistro_e111),
                       static_cast<QWidget*>(CK_DevolucaoSaidaDebito_e110), static_cast<QWidget*>(CK_DevolucaoSaidaCredito_e110),
                       static_cast<QWidget*>(CK_DevolucaoSaida_e111)})
        w->setEnabled(CK_GeraRegistro_c197->isEnabled());
    // The history field needs both return boxes checked; with the credit one checked and the debit
    // one not, it stays disabled.
    const bool historico = CK_GeraRegistro_c197->isEnabled() && CK_DevolucaoSaidaCredito_e110->isChecked()
                           && CK_DevolucaoSaidaDebito_e110->isChecked();
    DBEdt_HistoricoDevolucaoSaida->setEnabled(historico);
    Lbl_HistoricoDevolucaoSaida->setEnabled(historico);
    SpB_HistoricoDevolucaoSaida->setEnabled(historico);
    pinta(DBEdt_HistoricoDevolucaoSaida, historico);
    // "Reabrir" on the button means the assessment is now closed, so the start date is locked.
    const bool reabrir = btnReabrir->text() == QStringLiteral("Reabrir");
    dtpDataInicial->setReadOnly(reabrir);
    pinta(dtpDataInicial, !reabrir);

    // Reached with a stamp after a closing; a reopening has just cleared the field and skips it.
    // The partials receive the very stamp and user of the principal, and the single commit covers
    // ICMS and IPI together.
    if (!t.fieldByName("DATA_FECHAMENTO").isNull()) {
        db::Transaction transacao(base);
        for (const char* arquivo : {"FechaParciaisIcms", "FechaParciaisIpi"}) {
            db::Query q;
            q.setDatabaseName(t.databaseName());
            q.setSql(sql(arquivo));
            q.paramByName("DATA_FECHAMENTO").setValue(t.fieldByName("DATA_FECHAMENTO").value());
            q.paramByName("USUARIO_FECHAMENTO").setValue(t.fieldByName("USUARIO_FECHAMENTO").value());
            q.paramByName("ID_APURACAO_ICMS").setValue(id);
            q.execSQL();
        }
        transacao.commit();
    }
    AtivaDesativaCampos("PARAMETROS", !reabrir);
    // The block K options need their box checked as well as an open assessment.
    const bool k = chkGeraBlocoK->isChecked() && aberta;
    gbBlocoK->setEnabled(k);
    rdgBlocoKCompleto->setEnabled(k);
    rdgTipoDocBlocoK->setEnabled(k);
}

} // namespace assessment
