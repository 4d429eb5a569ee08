/*
 * Builds the tab where a tax period is closed or reopened, and carries out that change when its
 * button is pressed. The controls are kept on the detail form d_, while the stamp labels are bound
 * to the list form's main table. A click compares the button with the stored state, checks the
 * period rules, takes the lock on the assessment, compares again and only then writes. Both
 * branches meet at the end, where the state is refreshed and the parameter controls are enabled or
 * disabled from it. Refusals travel as exceptions, so a refused click never reaches those last
 * steps.
 */
#include "assessment/FechamentoApuracao.h"

#include "assessment/ArquivosApuracao.h"
#include "assessment/Consultas.h"
#include "assessment/PaineisResumo.h"
#include "assessment/ResumosApuracao.h"
#include "assessment/TF_ApuracaoIcmsIPI.h"
#include "assessment/TF_ApuracaoIcmsIPIDetalhe.h"
#include "base/DateTime.h"
#include "database/apuracao/EscritaApuracao.h"
#include "database/packages/ApuracaoComum.h"
#include "db/Database.h"
#include "db/Transaction.h"
#include "framework/RotinasBanco.h"
#include "ui/Abort.h"
#include "ui/Controls.h"
#include "ui/DBCheckBox.h"
#include "ui/DBDateEdit.h"
#include "ui/DBEdit.h"
#include "ui/DBRadioGroup.h"
#include "ui/DBText.h"
#include "ui/Dialogs.h"
#include "ui/Handlers.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace assessment {

namespace {

// The stamp labels read the list form's row through this source, so the list form must exist
// before the tab is built.
db::DataSource* dsLista()
{
    return &F_ApuracaoIcmsIPI->DS_MainTable;
}

// The date in a period editor; the row's when the editor holds none.
base::DateTime dataDoEditor(const ui::DateEdit* editor, const db::Field& campo)
{
    // An empty editor gives a null QDate, which has no year, month or day to build from; hence the
    // fallback. A date taken from the editor carries no time of day, while the row's value is
    // returned as the field holds it.
    const QDate d = editor->date();
    if (d.isNull())
        return campo.asDateTime();
    return base::DateTime::fromParts(d.year(), d.month(), d.day());
}

// Refuses the operation by throwing, so the caller needs no return after it. Raised inside
// travaEConfere, it also passes through the handler that rolls the transaction back.
[[noreturn]] void recusa(const QString& mensagem)
{
    throw std::runtime_error(mensagem.toStdString());
}

} // namespace

// The detail form is the QObject parent and so owns this object. The layout is filled from top to
// bottom: the run's bar, the closing box, and then it is handed to the files and to the summaries.
FechamentoApuracao::FechamentoApuracao(TF_ApuracaoIcmsIPIDetalhe& detalhe) : QObject(&detalhe), d_(detalhe)
{
    db::DataSource* ds = dsLista();
    QWidget* f = d_.TabSheet4;
    auto* layout = new QVBoxLayout(f);
    auto* barra = ui::makeToolBar(f, "ToolBarFechamento");
    d_.btnApurar = ui::makeSpeedButton(barra, "btnApurar", QStringLiteral("&Apurar"), QStringLiteral("Apurar o período"));
    d_.btnImprimir = ui::makeSpeedButton(barra, "btnImprimir", QStringLiteral("&Imprimir"), QStringLiteral("Imprimir o livro"));
    barra->addWidget(d_.btnApurar);
    barra->addWidget(d_.btnImprimir);
    barra->addWidget(new QLabel(QStringLiteral("  Última apuração "), barra));
    barra->addWidget(ui::makeBound<ui::DBText>(barra, "DBT_DataApuracao", "DATA_APURACAO", ds));
    barra->addWidget(new QLabel(QStringLiteral("  "), barra));
    barra->addWidget(ui::makeBound<ui::DBText>(barra, "DBT_UsuarioApuracao", "USUARIO_APURACAO", ds));
    // The warning sits in a box of its own, so that showing and hiding it is the widgets' own.
    auto* aviso = ui::make<QWidget>(barra, "pnlAvisoInconsistencia");
    auto* av = new QHBoxLayout(aviso);
    av->setContentsMargins(0, 0, 0, 0);
    d_.pnlPeriodoInconsistencia = ui::make<QLabel>(aviso, "pnlPeriodoInconsistencia", QStringLiteral("  Periodo com Inconsistências  "));
    d_.pnlPeriodoInconsistencia->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    d_.btnVisualizarDocInconsistencias = ui::makeSpeedButton(aviso, "btnVisualizarDocInconsistencias", QStringLiteral("..."),
                                                          QStringLiteral("Clique para Visualizar os Documentos Inconsistentes"));
    av->addWidget(d_.pnlPeriodoInconsistencia);
    av->addWidget(d_.btnVisualizarDocInconsistencias);
    barra->addWidget(aviso);
    // Label and button start hidden one by one, while their box stays in the bar; whoever raises
    // the warning has to show both.
    d_.pnlPeriodoInconsistencia->hide();
    d_.btnVisualizarDocInconsistencias->hide();
    layout->addWidget(barra);

    auto* fechamento = ui::make<QGroupBox>(f, "GpB_Fechamento", QStringLiteral("Fechamento"));
    auto* fe = new QHBoxLayout(fechamento);
    fe->addWidget(new QLabel(QStringLiteral("Usuário"), fechamento));
    fe->addWidget(ui::makeBound<ui::DBText>(fechamento, "DBT_UsuarioFechamento", "USUARIO_FECHAMENTO", ds));
    fe->addWidget(new QLabel(QStringLiteral("Data"), fechamento));
    fe->addWidget(ui::makeBound<ui::DBText>(fechamento, "DBT_DataFechamento", "DATA_FECHAMENTO", ds));
    d_.btnReabrir = ui::make<QPushButton>(fechamento, "btnReabrir", QStringLiteral("Fechar"));
    fe->addWidget(d_.btnReabrir);
    layout->addWidget(fechamento);

    arquivos_ = new ArquivosApuracao(d_, layout);
    resumos_ = new ResumosApuracao(d_, layout);
    ui::onClick(d_.btnReabrir, &d_, [this] { btnReabrirClick(); });
}

// True when the query counts at least one period for the company, the given date and the row's own
// id; closing is then refused. The date is a parameter because the caller passes the one in the
// editor, which may differ from the row's.
bool FechamentoApuracao::ExisteApuracaoAnterior(const base::DateTime& dataInicial)
{
    auto q = consulta("ExisteApuracaoAnterior", {{"CODIGO_EMPRESA", d_.MainTable->fieldByName("CODIGO_EMPRESA").value()},
                                                 {"DATA_INICIAL", db::Value(dataInicial)},
                                                 {"ID_APURACAO_ICMS", d_.MainTable->fieldByName("ID_APURACAO_ICMS").value()}});
    return q->fieldByName("QTDE").asInteger() > 0;
}

// The counterpart for reopening: a true answer refuses it. Periods are thus reopened from the
// newest back: with January and February closed, January has to wait until February is open again.
bool FechamentoApuracao::ExisteApuracaoPosterior(const base::DateTime& dataFinal)
{
    auto q = consulta("ExisteApuracaoPosterior", {{"CODIGO_EMPRESA", d_.MainTable->fieldByName("CODIGO_EMPRESA").value()},
                                                  {"DATA_FINAL", db::Value(dataFinal)},
                                                  {"ID_APURACAO_ICMS", d_.MainTable->fieldByName("ID_APURACAO_ICMS").value()}});
    return q->fieldByName("QTDE").asInteger() > 0;
}

// Unlike the two checks above, this takes its dates from the row alone, since it concerns the run
// already recorded in DATA_APURACAO. A true answer means the run is older than what it was built
// on, and the user is told to run it again.
bool FechamentoApuracao::ExisteApuracaoAnteriorDataFechamento()
{
    auto q = consulta("ExisteApuracaoAnteriorDataFechamento",
                      {{"CODIGO_EMPRESA", d_.MainTable->fieldByName("CODIGO_EMPRESA").value()},
                       {"DATA_INICIAL", d_.MainTable->fieldByName("DATA_INICIAL").value()},
                       {"DATA_APURACAO", d_.MainTable->fieldByName("DATA_APURACAO").value()},
                       {"ID_APURACAO_ICMS", d_.MainTable->fieldByName("ID_APURACAO_ICMS").value()}});
    return q->fieldByName("QTDE").asInteger() > 0;
}

// One handler serves both directions. The checks and the question to the user come before the
// lock, so that no other user is kept waiting behind an open dialog; the state is therefore
// compared once before them and once more under the lock.
void FechamentoApuracao::btnReabrirClick()
{
    if (d_.somenteLeitura())
        recusa(QStringLiteral("Operação não permitida! O usuário não tem permissão para alterar este registro."));
    // An edit still pending in a summary is posted first, so that the payment checks below work on
    // posted records and not on a half-finished edit.
    for (db::Query* q : {&d_.Q_ResumoIcmsST, &d_.Q_ResumoDIFAL, &d_.Q_ResumoFCP, &d_.Q_ResumoFundersul})
        if (q->active() && !q->isEmpty() && q->isEditing())
            q->post();

    db::Query& t = *d_.MainTable;
    db::Database& base = db::Database::byName(t.databaseName());
    const db::Value id = t.fieldByName("ID_APURACAO_ICMS").value();
    // The button acts on the state it shows, and that state must still be the stored one: a month
    // another user closed (or reopened) meanwhile is only shown again.
    auto exigeEstadoMostrado = [&] {
        // The button's text is what the user saw, ReabrirOuFechar what applies now. If the button
        // says "Fechar" and the answer is "Reabrir", someone else has closed the period, and the
        // message says "fechada".
        if (d_.btnReabrir->text() == d_.ReabrirOuFechar())
            return;
        const QString agora = d_.ReabrirOuFechar() == QStringLiteral("Reabrir") ? QStringLiteral("fechada")
                                                                                 : QStringLiteral("reaberta");
        // The screen is refreshed before the exception leaves, so the user who reads the message
        // already has the current state in front of him.
        resumos_->atualizaEstadoApuracao();
        recusa(QStringLiteral("A apuração foi ") + agora + QStringLiteral(" por outro usuário. Confira e tente de novo."));
    };
    // The closing or reopening holds the assessment from here to its end: another user's run,
    // closing or reopening waits for it.
    auto travaEConfere = [&](db::Transaction& transacao) {
        try {
            // The lock comes before the comparison. In the opposite order another user could still
            // change the state between the two.
            database::apuracao::travaApuracao(base.connection(), id.toInt64());
            exigeEstadoMostrado();
        } catch (...) {
            // Covers a failed lock as well as a changed state: the transaction is ended here, and
            // the error goes on to the caller unchanged.
            transacao.rollback();
            throw;
        }
    };
    {
        // Read in a transaction of its own: the form's open datasets would otherwise keep showing
        // the file as it was when they were opened.
        db::Transaction leitura(base);
        exigeEstadoMostrado();
    }
    // From here on the stored state picks the branch; the comparison just above has made sure it
    // is also what the button shows.
    if (d_.ReabrirOuFechar() == QStringLiteral("Fechar")) {
        if (ExisteApuracaoAnterior(dataDoEditor(d_.dtpDataInicial, t.fieldByName("DATA_INICIAL"))))
            recusa(QStringLiteral("Operação não permitida! Existem períodos anteriores em aberto."));
        if (ExisteApuracaoAnteriorDataFechamento())
            recusa(QStringLiteral("Operação não permitida! Por favor apure novamente o período pois existem lançamentos "
                                  "anteriores fechados após a apuração atual."));
        // With the ICMS summary closed there is no amount to read, and the check is made with 0 to
        // pay.
        verificaPagamentoIcms(t, d_.QryResumo.active() ? d_.QryResumo.fieldByName("IMPOSTO_RECOLHER_ICMS").asFloat() : 0);
        verificaPagamentos(d_.Q_ResumoIcmsST, "IMPOSTO_RECOLHER_ICMS", QStringLiteral("ICMS ST"));
        // The amount to pay the summaries compute, the one the closing freezes.
        verificaPagamentos(d_.Q_ResumoDIFAL, "IMPOSTO_RECOLHER_DIFAL", QStringLiteral("DIFAL"));
        verificaPagamentos(d_.Q_ResumoFCP, "IMPOSTO_RECOLHER_DIFAL", QStringLiteral("FCP"));

        // A row that is not being edited is put into editing: the closing is never skipped silently.
        if (!t.isEditing())
            d_.Altera();
        // An assessment never run misses its substitution and DIFAL rows in what is frozen.
        if (t.fieldByName("DATA_APURACAO").isNull()
            && ui::Dialogs::instance().confirm(QStringLiteral("Atenção! A apuração deste período ainda não foi executada: "
                                                              "os valores de ICMS ST e DIFAL não serão gravados no "
                                                              "fechamento. Deseja fechar assim mesmo?"),
                                               ui::MessageButtons::YesNo)
                   != ui::mrYes)
            throw ui::Abort();
        // Grava commits this transaction: the stamps and the totals frozen from the summary read
        // again under the lock, never figures read before another user's change.
        db::Transaction fechamento(base);
        // The question above may have stayed open for minutes, so the earlier comparison no longer
        // counts and is repeated under the lock.
        travaEConfere(fechamento);
        if (d_.QryResumo.active()) {
            d_.QryResumo.close();
            d_.QryResumo.open();
        }
        const base::DateTime inicio = t.fieldByName("DATA_INICIAL").asDateTime();
        // Year and month follow the start date again at each closing: a period starting on 1 March
        // 2024 gets ANO 2024 and MES 3.
        t.fieldByName("ANO").setValue(db::Value(inicio.year()));
        t.fieldByName("MES").setValue(db::Value(inicio.month()));
        // The stamps and the frozen totals are set together or not at all: with an id of 0 neither
        // is written.
        if (id.toDouble() != 0) {
            t.fieldByName("DATA_FECHAMENTO").setValue(db::Value(framework::DataHoraServidor()));
            t.fieldByName("USUARIO_FECHAMENTO").setValue(db::Value(framework::UsuarioBanco()));
            // Each pair names a column of the row and the summary field it is copied from, so the
            // set of frozen totals is governed by that table and not by this loop.
            for (const auto& [coluna, resumo] : database::fechamento::kTotaisFechamento)
                t.fieldByName(coluna).setValue(d_.QryResumo.fieldByName(resumo).value());
        }
        // The IPI, substitution and differential-rate writes follow Grava, when the closed row has
        // been saved. Altera then puts the row back into editing, as it was before the save.
        d_.Grava();
        d_.GravaAtualizaApuracaoIPI(id.toInt(), t.fieldByName("DATA_APURACAO").value());
        d_.GravaAtualizaApuracaoIcmsST();
        d_.GravaAtualizaApuracaoDIFAL();
        d_.Altera();
    } else {
        // The limit looks at the year of the row's start date: December 2011 is refused, January
        // 2012 passes.
        if (t.fieldByName("DATA_INICIAL").asDateTime().year() < 2012)
            recusa(QStringLiteral("Operação não permitida! Só é possível reabrir a apuração apartir do ano de 2012."));
        if (ExisteApuracaoPosterior(dataDoEditor(d_.dtpDataFinal, t.fieldByName("DATA_FINAL"))))
            recusa(QStringLiteral("Operação não permitida! Existem períodos de apuração posterior ao atual já fechados."));
        // One transaction: both tables, the partials and the row's cleared stamps, so that a
        // detail cancelled later cannot write the old closing stamps back.
        if (!t.isEditing())
            d_.Altera();
        db::Transaction transacao(base);
        travaEConfere(transacao);
        try {
            // The row first, from the copy the form read (its save checks that copy is still the
            // stored row), then the statements that clear the partials and the IPI side.
            t.fieldByName("DATA_FECHAMENTO").clear();
            t.fieldByName("USUARIO_FECHAMENTO").clear();
            // post only completes the edit of the row; applyUpdates sends it to the database,
            // inside the open transaction, so a failure there undoes the whole reopening.
            t.post();
            t.applyUpdates();
            db::Query reabreIcms, reabreIpi;
            for (db::Query* q : {&reabreIcms, &reabreIpi}) {
                q->setDatabaseName(t.databaseName());
                q->setSql(sql(q == &reabreIcms ? "ReabreApuracaoIcms" : "ReabreApuracaoIpi"));
                q->paramByName("ID_APURACAO_ICMS").setValue(id);
                q->execSQL();
            }
            transacao.commit();
        } catch (...) {
            transacao.rollback();
            // The rollback leaves the form without its edit, so editing is resumed if possible. A
            // second error is swallowed here, and the rethrow below still carries the first one.
            try {
                d_.Altera();
            } catch (const std::exception&) {
                // The reopening's own error is the one the user must see.
            }
            throw;
        }
        // The pending changes are given up only after the commit. Done earlier, a rollback would
        // leave the form believing that the cleared stamps had been stored.
        t.commitUpdates();
        d_.Altera();
    }
    resumos_->atualizaEstadoApuracao();

    // The value is used as "the parameters may be edited": true enables the controls below.
    const bool aberta = d_.ApuracaoFechada();
    d_.chkRegistro1400->setEnabled(aberta);
    d_.rdgRegistro1100->setEnabled(aberta);
    d_.chkConsideracao1105_1110->setEnabled(aberta);
    // From here the controls form a chain, each reading isEnabled of the one before. Qt answers
    // false there when a parent widget is disabled too, so a disabled group also switches off what
    // depends on it.
    d_.CK_GeraRegistro_c197->setEnabled(d_.chkConsideracao1105_1110->isEnabled());
    for (QWidget* w : {static_cast<QWidget*>(d_.CK_SaidaCreditoRegistro_e110), static_cast<QWidget*>(d_.CK_SaidaRegistro_e111),
                       static_cast<QWidget*>(d_.CK_DevolucaoSaidaDebito_e110), static_cast<QWidget*>(d_.CK_DevolucaoSaidaCredito_e110),
                       static_cast<QWidget*>(d_.CK_DevolucaoSaida_e111)})
        w->setEnabled(d_.CK_GeraRegistro_c197->isEnabled());
    // The history of returns can be edited only with both the credit and the debit box checked and
    // the C197 option enabled; the field, its label, its button and its colour follow the same
    // flag.
    const bool historico = d_.CK_GeraRegistro_c197->isEnabled() && d_.CK_DevolucaoSaidaCredito_e110->isChecked()
                           && d_.CK_DevolucaoSaidaDebito_e110->isChecked();
    d_.DBEdt_HistoricoDevolucaoSaida->setEnabled(historico);
    d_.Lbl_HistoricoDevolucaoSaida->setEnabled(historico);
    d_.SpB_HistoricoDevolucaoSaida->setEnabled(historico);
    d_.pinta(d_.DBEdt_HistoricoDevolucaoSaida, historico);
    const bool reabrir = d_.btnReabrir->text() == QStringLiteral("Reabrir");
    d_.dtpDataInicial->setReadOnly(reabrir);
    d_.pinta(d_.dtpDataInicial, !reabrir);

    // Runs only when the row carries a closing date, so after a reopening it is skipped. The
    // partial assessments get the principal's own stamps, not a new server time, and the ICMS and
    // IPI statements are committed together.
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
    d_.AtivaDesativaCampos("PARAMETROS", !reabrir);
    // The block K options need both conditions: the box that asks for the block and a period that
    // may be edited.
    const bool k = d_.chkGeraBlocoK->isChecked() && aberta;
    d_.gbBlocoK->setEnabled(k);
    d_.rdgBlocoKCompleto->setEnabled(k);
    d_.rdgTipoDocBlocoK->setEnabled(k);
}

} // namespace assessment
