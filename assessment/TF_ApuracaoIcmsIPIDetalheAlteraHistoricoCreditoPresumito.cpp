/*
 * Lets the user pick which credit columns to overwrite and sends the choice to the database in a
 * single block. Each column's check box enables its own edit, and FormShow unchecks them all, so
 * no choice carries over from an earlier showing. V_TipoNota says which grid is concerned;
 * FormCreate and the close handler clear it, so it has to be set after creation and before saving.
 * B_GravaClick confirms the columns to be emptied, refuses an empty choice, checks the history
 * code, runs the block, refreshes the marked rows and closes. A ui::Abort thrown by one of those
 * checks comes before the block, so nothing has been written and the form stays open.
 */
#include "assessment/TF_ApuracaoIcmsIPIDetalheAlteraHistoricoCreditoPresumito.h"

#include "assessment/Consultas.h"
#include "assessment/RevisaoNotas.h"
#include "assessment/TF_ApuracaoIcmsIPIDetalhe.h"
#include "db/BlockRunner.h"
#include "db/Database.h"
#include "framework/NumEdit.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "ui/Abort.h"
#include "ui/Controls.h"
#include "ui/Dialogs.h"
#include "ui/Handlers.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace assessment {

TF_ApuracaoIcmsIPIDetalheAlteraHistoricoCreditoPresumito* F_ApuracaoIcmsIPIDetalheAlteraHistoricoCreditoPresumito = nullptr;

TF_ApuracaoIcmsIPIDetalheAlteraHistoricoCreditoPresumito::TF_ApuracaoIcmsIPIDetalheAlteraHistoricoCreditoPresumito(QWidget* parent)
    : TF_DetailGrid5(parent, QStringLiteral("F_ApuracaoIcmsIPIDetalheAlteraHistoricoCreditoPresumito"))
{
    setWindowTitle(QStringLiteral("Alterar Colunas do grupo Crédito Presumido / Crédito Outorgado dos itens selecionados"));
    B_Novo->hide();
    Novo1->setVisible(false);
    // An empty handler is enough because the block run by B_GravaClick carries its own COMMIT.
    OnCommit = [](bool) {};
    auto* g = new QGridLayout(areaCliente);
    ckbCodAjusteDocFiscal = ui::make<QCheckBox>(areaCliente, "ckbCodAjusteDocFiscal", QStringLiteral("Código Ajuste Doc. Fiscal"));
    Edt_CodigoAjuste = ui::make<QLineEdit>(areaCliente, "Edt_CodigoAjuste");
    Edt_CodigoAjuste->setMaxLength(10);
    ckbCodAjusteApuracaoICMS =
        ui::make<QCheckBox>(areaCliente, "ckbCodAjusteApuracaoICMS", QStringLiteral("Código Ajuste Apuração ICMS"));
    Edt_CodigoAjusteApuracao = ui::make<QLineEdit>(areaCliente, "Edt_CodigoAjusteApuracao");
    Edt_CodigoAjusteApuracao->setMaxLength(10);
    ckbHistorico = ui::make<QCheckBox>(areaCliente, "ckbHistorico", QStringLiteral("Histórico"));
    Edt_Historico = ui::make<QLineEdit>(areaCliente, "Edt_Historico");
    // Limits the code to at most nine digits, which fits an int; Edt_HistoricoExit then only has
    // to check that the code exists.
    Edt_Historico->setValidator(new QIntValidator(0, 999999999, Edt_Historico));
    Spb_Historico = ui::make<QToolButton>(areaCliente, "Spb_Historico");
    Spb_Historico->setText(QStringLiteral("..."));
    Lbl_Historico = ui::make<QLabel>(areaCliente, "Lbl_Historico");
    ckbAliquota = ui::make<QCheckBox>(areaCliente, "ckbAliquota", QStringLiteral("Alíquota"));
    Edt_Aliquota = ui::make<framework::TNumEdit>(areaCliente, "Edt_Aliquota");
    Edt_Aliquota->setDecimals(2);
    Edt_Aliquota->setShowSeparator(true);
    ckbAtualizaBaseCalculo =
        ui::make<QCheckBox>(areaCliente, "ckbAtualizaBaseCalculo", QStringLiteral("  Atualizar Base Cálculo e Valor do Imposto"));
    g->addWidget(ckbCodAjusteDocFiscal, 0, 0);
    g->addWidget(Edt_CodigoAjuste, 0, 1);
    g->addWidget(ckbCodAjusteApuracaoICMS, 1, 0);
    g->addWidget(Edt_CodigoAjusteApuracao, 1, 1);
    g->addWidget(ckbHistorico, 2, 0);
    g->addWidget(Edt_Historico, 2, 1);
    g->addWidget(Spb_Historico, 2, 2);
    g->addWidget(Lbl_Historico, 2, 3);
    g->addWidget(ckbAliquota, 3, 0);
    g->addWidget(Edt_Aliquota, 3, 1);
    g->addWidget(ckbAtualizaBaseCalculo, 4, 0, 1, 4);
    FirstTabField = ckbCodAjusteDocFiscal;
    // The handler already set is kept and run first, then the grid letter is cleared. Assigning
    // onClose without calling the saved one would lose its work.
    auto fechar = onClose;
    onClose = [this, fechar] {
        if (fechar)
            fechar();
        V_TipoNota.clear();
    };

    ui::connectHandler(ckbCodAjusteDocFiscal, &QCheckBox::toggled, this, [this] { ckbCodAjusteDocFiscalClick(); });
    ui::connectHandler(ckbCodAjusteApuracaoICMS, &QCheckBox::toggled, this, [this] { ckbCodAjusteApuracaoICMSClick(); });
    ui::connectHandler(ckbHistorico, &QCheckBox::toggled, this, [this] { ckbHistoricoClick(); });
    ui::connectHandler(ckbAliquota, &QCheckBox::toggled, this, [this] { ckbAliquotaClick(); });
    ui::connectHandler(Edt_Historico, &QLineEdit::editingFinished, this, [this] { Edt_HistoricoExit(); });
    ui::onClick(Spb_Historico, this, [this] { Spb_HistoricoClick(); });
    // F3 in the history edit acts as a click on the search button. QToolButton::click() does
    // nothing on a disabled button, so the key has no effect while the history box is unchecked.
    // Other keys, and F3 elsewhere, go to the handler that was set before.
    auto f3 = onKeyPress;
    onKeyPress = [this, f3](QWidget* alvo, QKeyEvent* e) {
        if (e->key() == Qt::Key_F3 && alvo == Edt_Historico) {
            Spb_Historico->click();
            return true;
        }
        return f3 ? f3(alvo, e) : false;
    };
}

TF_ApuracaoIcmsIPIDetalheAlteraHistoricoCreditoPresumito::~TF_ApuracaoIcmsIPIDetalheAlteraHistoricoCreditoPresumito() = default;

void TF_ApuracaoIcmsIPIDetalheAlteraHistoricoCreditoPresumito::FormCreate()
{
    TF_DetailGrid5::FormCreate();
    // FormShow does not touch this value, so a letter set between creation and showing survives.
    V_TipoNota.clear();
}

void TF_ApuracaoIcmsIPIDetalheAlteraHistoricoCreditoPresumito::FormShow()
{
    TF_DetailGrid5::FormShow();
    Edt_CodigoAjuste->clear();
    Edt_CodigoAjusteApuracao->clear();
    Edt_Aliquota->clear();
    Edt_Historico->clear();
    Lbl_Historico->clear();
    for (QCheckBox* c : {ckbCodAjusteDocFiscal, ckbCodAjusteApuracaoICMS, ckbHistorico, ckbAliquota, ckbAtualizaBaseCalculo})
        c->setChecked(false);
    // The handlers are called directly because setChecked(false) emits toggled only when the state
    // changes. On a first showing the boxes are already unchecked, so without these calls the
    // edits would stay enabled.
    ckbCodAjusteDocFiscalClick();
    ckbCodAjusteApuracaoICMSClick();
    ckbHistoricoClick();
    ckbAliquotaClick();
}

void TF_ApuracaoIcmsIPIDetalheAlteraHistoricoCreditoPresumito::ckbCodAjusteDocFiscalClick()
{
    Edt_CodigoAjuste->setEnabled(ckbCodAjusteDocFiscal->isChecked());
}

void TF_ApuracaoIcmsIPIDetalheAlteraHistoricoCreditoPresumito::ckbCodAjusteApuracaoICMSClick()
{
    Edt_CodigoAjusteApuracao->setEnabled(ckbCodAjusteApuracaoICMS->isChecked());
}

void TF_ApuracaoIcmsIPIDetalheAlteraHistoricoCreditoPresumito::ckbHistoricoClick()
{
    Edt_Historico->setEnabled(ckbHistorico->isChecked());
    Spb_Historico->setEnabled(ckbHistorico->isChecked());
}

// Unchecking the rate also unchecks the recalculation, even if it had been chosen alone before:
// recalculation on, rate on, rate off ends with both off and the recalculation free to be chosen
// again.
void TF_ApuracaoIcmsIPIDetalheAlteraHistoricoCreditoPresumito::ckbAliquotaClick()
{
    Edt_Aliquota->setEnabled(ckbAliquota->isChecked());
    // A new rate always goes with the recalculation; without one it may be chosen alone.
    ckbAtualizaBaseCalculo->setChecked(ckbAliquota->isChecked());
    ckbAtualizaBaseCalculo->setEnabled(!ckbAliquota->isChecked());
}

// Shows the description of the typed code, or stops the caller when the code is unknown. It runs
// on leaving the edit, after a search and again from B_GravaClick, which relies on the ui::Abort
// to keep an unknown code out of the database.
void TF_ApuracaoIcmsIPIDetalheAlteraHistoricoCreditoPresumito::Edt_HistoricoExit()
{
    const QString codigo = Edt_Historico->text().trimmed();
    // An empty code is accepted, since B_GravaClick uses it to clear the history.
    if (codigo.isEmpty()) {
        Lbl_Historico->clear();
        return;
    }
    auto h = consulta("HistoricoIcms", {{"ID_HISTORICO_ICMS", db::Value(std::int64_t(codigo.toLongLong()))}});
    if (h->isEmpty()) {
        ui::Dialogs::instance().warning(QStringLiteral("Código Histórico ") + codigo + QStringLiteral(" inválido ou não cadastrado."));
        Lbl_Historico->clear();
        Edt_Historico->setFocus();
        throw ui::Abort();
    }
    Lbl_Historico->setText(QString::fromStdString(h->fieldByName("DESCRICAO").asString()));
}

void TF_ApuracaoIcmsIPIDetalheAlteraHistoricoCreditoPresumito::Spb_HistoricoClick()
{
    Edt_Historico->setFocus();
    const db::Value codigo =
        framework::F_PesquisaGlobal5->Open(sql("PesquisaHistoricoCredPresumido"), 1, 1, 1, framework::pgWordSearch);
    // A null result leaves the code and description already on the form as they were.
    if (codigo.isNull())
        return;
    Edt_Historico->setText(QString::fromStdString(codigo.toString()));
    // QLineEdit::setText does not emit editingFinished, so the check and the description have to
    // be triggered here.
    Edt_HistoricoExit();
}

void TF_ApuracaoIcmsIPIDetalheAlteraHistoricoCreditoPresumito::B_GravaClick()
{
    auto& d = ui::Dialogs::instance();
    // Asks only when the box is checked and its edit is blank, because saving would then empty the
    // column on the marked rows. An answer other than yes aborts before anything is written.
    auto limpar = [&](QCheckBox* c, QLineEdit* e, const QString& nome) {
        if (c->isChecked() && e->text().trimmed().isEmpty()
            && d.confirm(QStringLiteral("Deseja mesmo limpar o campo \"") + nome
                             + QStringLiteral("\" do Credito Presumido ou Outorgado para as linhas selecionadas?"),
                         ui::MessageButtons::YesNo)
                   != ui::mrYes)
            throw ui::Abort();
    };
    limpar(ckbCodAjusteDocFiscal, Edt_CodigoAjuste, QStringLiteral("Código Ajuste Doc. Fiscal"));
    limpar(ckbCodAjusteApuracaoICMS, Edt_CodigoAjusteApuracao, QStringLiteral("Código Ajuste Apuração ICMS"));
    limpar(ckbHistorico, Edt_Historico, QStringLiteral("Histórico"));
    const QString aliquota = Edt_Aliquota->text().trimmed();
    // The rate needs a test of its own because the text "0" also counts as clearing it.
    if (ckbAliquota->isChecked() && (aliquota.isEmpty() || aliquota == QStringLiteral("0"))
        && d.confirm(QStringLiteral("Deseja mesmo limpar o campo \"Alíquota\" do Credito Presumido ou Outorgado para as linhas "
                                    "selecionadas?"),
                     ui::MessageButtons::YesNo)
               != ui::mrYes)
        throw ui::Abort();
    // The questions above depend on a checked box, so a user who checked nothing gets only this
    // warning. The recalculation counts as a choice by itself.
    if (!ckbCodAjusteDocFiscal->isChecked() && !ckbCodAjusteApuracaoICMS->isChecked() && !ckbHistorico->isChecked()
        && !ckbAliquota->isChecked() && !ckbAtualizaBaseCalculo->isChecked()) {
        d.warning(QStringLiteral("Atenção! Nenhuma opção foi marcada. Por favor verifique!"));
        throw ui::Abort();
    }
    // Checked again because the code may still be unknown after an earlier refusal; the Abort
    // thrown then keeps the block below from running.
    if (ckbHistorico->isChecked())
        Edt_HistoricoExit();

    // The flag separates "set to empty" from "leave alone", since the values are bound in both
    // cases. A checked history with a blank edit sends flag 1 and code 0; an unchecked one with a
    // blank edit sends flag 0 and code 0.
    auto flag = [](QCheckBox* c) { return db::Value(c->isChecked() ? 1.0 : 0.0); };
    const QString historico = Edt_Historico->text().trimmed();
    // No item keys are bound, only flags, values and the grid letter, so the marked items must
    // already be in KELVO.CLAUSULA_IN. If the block throws, the grid is not refreshed and the form
    // is not closed.
    db::runBlock(db::Database::byName("Data_Base").connection(),
                 "BEGIN kelvo_fis.pkg_apuracao_icms.altera_credpresumido_outorgado(:p_atualiza_cod_ajuste_doc, :p_cod_ajuste_doc, "
                 ":p_atualiza_cod_ajuste_apura, :p_cod_ajuste_apuracao, :p_atualiza_historico, :p_codigo_historico, "
                 ":p_atualiza_aliquota, :p_aliquota, :p_atualiza_base_valor, :tipo); COMMIT; END;",
                 {{"p_atualiza_cod_ajuste_doc", flag(ckbCodAjusteDocFiscal)},
                  {"p_cod_ajuste_doc", db::Value(Edt_CodigoAjuste->text().toStdString())},
                  {"p_atualiza_cod_ajuste_apura", flag(ckbCodAjusteApuracaoICMS)},
                  {"p_cod_ajuste_apuracao", db::Value(Edt_CodigoAjusteApuracao->text().toStdString())},
                  {"p_atualiza_historico", flag(ckbHistorico)},
                  {"p_codigo_historico", db::Value(historico.isEmpty() ? 0.0 : historico.toDouble())},
                  {"p_atualiza_aliquota", flag(ckbAliquota)},
                  {"p_aliquota", db::Value(aliquota.isEmpty() ? 0.0 : Edt_Aliquota->value())},
                  {"p_atualiza_base_valor", flag(ckbAtualizaBaseCalculo)},
                  {"tipo", db::Value(V_TipoNota)}});
    // Must come before close(), whose handler clears V_TipoNota. A letter other than "S" refreshes
    // the entry grid.
    if (F_ApuracaoIcmsIPIDetalhe && F_ApuracaoIcmsIPIDetalhe->revisao)
        F_ApuracaoIcmsIPIDetalhe->revisao->atualizaMarcadas(V_TipoNota == "S" ? "S" : "E", true);
    close();
}

} // namespace assessment
