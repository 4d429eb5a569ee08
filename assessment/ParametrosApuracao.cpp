/*
 * Builds the parameters tab of the assessment detail form and runs the rules between its controls.
 * The controls are kept in the form's own members and bound to the row of the list form's data
 * source, so an edit here goes to that row. The click handlers ask the detail rules which controls
 * to enable or show, from the ticks, the chosen items and whether the row is closed. The two
 * look-ups, accounting office and return history, write a code and its description to the row,
 * whether the code was typed or picked in the search. A refused code warns, puts the focus back
 * and aborts.
 */
#include "assessment/ParametrosApuracao.h"

#include "assessment/Consultas.h"
#include "assessment/RegrasDetalhe.h"
#include "assessment/TF_ApuracaoIcmsIPI.h"
#include "assessment/TF_ApuracaoIcmsIPIDetalhe.h"
#include "assessment/TF_ApuracaoIcmsIPIDetalheBlocoK.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "ui/Abort.h"
#include "ui/Controls.h"
#include "ui/DBCheckBox.h"
#include "ui/DBEdit.h"
#include "ui/DBLookupComboBox.h"
#include "ui/DBRadioGroup.h"
#include "ui/DBText.h"
#include "ui/Dialogs.h"
#include "ui/Handlers.h"
#include "ui/ModuleApplication.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace assessment {

namespace {

// Goes through the global list form, which must exist before this tab is built.
db::DataSource* dsLista()
{
    return &F_ApuracaoIcmsIPI->DS_MainTable;
}

// A check box bound to a column that holds 1 when ticked and 0 when not.
ui::DBCheckBox* opcao(QWidget* parent, const char* nome, const QString& texto, const char* coluna, db::DataSource* fonte)
{
    auto* c = ui::makeBound<ui::DBCheckBox>(parent, nome, coluna, fonte);
    c->setText(texto);
    c->setValues(db::Value(1), db::Value(0));
    return c;
}

QString entreAspas(const QString& t)
{
    return QStringLiteral("\"") + t + QStringLiteral("\"");
}

} // namespace

// The detail form is the parent and so owns this object. Its tab page TbsParametros must exist
// already, since all the controls are created under it. The constructor only builds, binds and
// connects; it calls none of the handlers itself, so the enabled states that depend on the row are
// set when they are called.
ParametrosApuracao::ParametrosApuracao(TF_ApuracaoIcmsIPIDetalhe& detalhe) : QObject(&detalhe), d_(detalhe)
{
    db::DataSource* ds = dsLista();
    QWidget* p = d_.TbsParametros;
    auto* grade = new QGridLayout(p);

    auto* responsavel = ui::make<QGroupBox>(p, "GpB_Responsavel", QStringLiteral("Responsável"));
    auto* r = new QGridLayout(responsavel);
    d_.DBEdt_NomeContador = ui::makeBound<ui::DBEdit>(responsavel, "DBEdt_NomeContador", "NOME_CONTADOR", ds);
    d_.DBEdt_CpfContador = ui::makeBound<ui::DBEdit>(responsavel, "DBEdt_CpfContador", "CPF_CONTADOR", ds);
    d_.DBEdt_CrcContador = ui::makeBound<ui::DBEdit>(responsavel, "DBEdt_CrcContador", "CRC_CONTADOR", ds);
    d_.edtEscritorioContabilidade = ui::makeBound<ui::DBEdit>(responsavel, "edtEscritorioContabilidade", "ID_ENTIDADE_ESCRITORIO", ds);
    d_.b_entidade = ui::makeSpeedButton(responsavel, "b_entidade", QStringLiteral("..."),
                                     QStringLiteral("Pesquisar o escritório de contabilidade (F3)"));
    // Shows the NOME column of the row, which the office handlers fill from the code beside it.
    d_.DBT_NomeEscritorio = ui::makeBound<ui::DBText>(responsavel, "DBT_NomeEscritorio", "NOME", ds);
    r->addWidget(new QLabel(QStringLiteral("Contador"), responsavel), 0, 0);
    r->addWidget(d_.DBEdt_NomeContador, 0, 1, 1, 3);
    r->addWidget(new QLabel(QStringLiteral("CPF"), responsavel), 1, 0);
    r->addWidget(d_.DBEdt_CpfContador, 1, 1);
    r->addWidget(new QLabel(QStringLiteral("CRC"), responsavel), 1, 2);
    r->addWidget(d_.DBEdt_CrcContador, 1, 3);
    r->addWidget(new QLabel(QStringLiteral("Escritório Contabilidade"), responsavel), 2, 0);
    r->addWidget(d_.edtEscritorioContabilidade, 2, 1);
    r->addWidget(d_.b_entidade, 2, 2);
    r->addWidget(d_.DBT_NomeEscritorio, 2, 3);
    grade->addWidget(responsavel, 0, 0);

    auto* efd = ui::make<QGroupBox>(p, "GpB_Efd", QStringLiteral(" EFD "));
    auto* e = new QFormLayout(efd);
    // The three EFD settings are shown as text here and have no editor on this tab.
    d_.DBT_PerfilEfd = ui::makeBound<ui::DBText>(efd, "DBT_PerfilEfd", "PERFIL_EFD", ds);
    d_.DBT_VersaoEfd = ui::makeBound<ui::DBText>(efd, "DBT_VersaoEfd", "VERSAO_EFD", ds);
    d_.DBT_GeraBloco1010 = ui::makeBound<ui::DBText>(efd, "DBT_GeraBloco1010", "GERA_BLOCO_1010", ds);
    e->addRow(QStringLiteral("Perfil"), d_.DBT_PerfilEfd);
    e->addRow(QStringLiteral("Versão"), d_.DBT_VersaoEfd);
    e->addRow(QStringLiteral("Gera Bloco 1010"), d_.DBT_GeraBloco1010);
    grade->addWidget(efd, 0, 1);

    auto* parametros = ui::make<QGroupBox>(p, "GpB_Parametros", QString());
    auto* pa = new QVBoxLayout(parametros);
    d_.chkRegistro1400 = opcao(parametros, "chkRegistro1400", QStringLiteral("Gera Registro 1400"), "GERA_BLOCO_1400", ds);
    // Unlike the check boxes around it, this one is bound to no column. Its handlers read the tick
    // from the control, not from a field.
    d_.chkGeraBlocoK = ui::make<QCheckBox>(parametros, "chkGeraBlocoK", QStringLiteral("Gerar Bloco K"));
    pa->addWidget(d_.chkRegistro1400);
    pa->addWidget(d_.chkGeraBlocoK);
    d_.gbBlocoK = ui::make<QGroupBox>(parametros, "gbBlocoK", QString());
    auto* k = new QHBoxLayout(d_.gbBlocoK);
    d_.rdgBlocoKCompleto = ui::makeBound<ui::DBRadioGroup>(d_.gbBlocoK, "rdgBlocoKCompleto", "BLOCO_K_COMPLETO", ds);
    d_.rdgBlocoKCompleto->setItems({QStringLiteral("Completo"), QStringLiteral("Simplificado"),
                                 QStringLiteral("Apenas registro de Saldos")});
    // The stored values do not follow the order of the items: "Simplificado" is item 1 but stores
    // 2, and "Apenas registro de Saldos" is item 2 but stores 1. Code that works on the item index
    // must not mix it with the column's value.
    d_.rdgBlocoKCompleto->setValues({db::Value(0), db::Value(2), db::Value(1)});
    d_.rdgTipoDocBlocoK = ui::makeBound<ui::DBRadioGroup>(d_.gbBlocoK, "rdgTipoDocBlocoK", "TIPO_DOC_BLOCO_K", ds);
    d_.rdgTipoDocBlocoK->setTitle(QStringLiteral("   Gerar registros de Produção por"));
    d_.rdgTipoDocBlocoK->setItems({QStringLiteral("Período"), QStringLiteral("Dia"), QStringLiteral("Ordem de Produção")});
    // Here item index and stored value agree, 0 to 2.
    d_.rdgTipoDocBlocoK->setValues({db::Value(0), db::Value(1), db::Value(2)});
    d_.BTN_Informacao = ui::makeSpeedButton(d_.gbBlocoK, "BTN_Informacao", QStringLiteral("?"),
                                         QStringLiteral("Visualizar Registros previstos nas opções: Completo, Simplificado e Apenas registros de Saldos"));
    k->addWidget(d_.rdgBlocoKCompleto);
    k->addWidget(d_.rdgTipoDocBlocoK);
    k->addWidget(d_.BTN_Informacao);
    pa->addWidget(d_.gbBlocoK);
    grade->addWidget(parametros, 1, 0);

    d_.rgpAtividade = ui::makeBound<ui::DBRadioGroup>(p, "rgpAtividade", "ATIVIDADE_PREPONDERANTE", ds);
    d_.rgpAtividade->setTitle(QStringLiteral("  Atividade Predominante  "));
    d_.rgpAtividade->setItems({QStringLiteral("Industrial ou Equiparado Industrial"), QStringLiteral("Prestador de Serviços"),
                            QStringLiteral("Atividade de Comércio"), QStringLiteral("Atividade Financeira"),
                            QStringLiteral("Atividade Imobiliária")});
    // Item index and stored value agree here too, 0 to 4. rgpAtividadeClick hands the index to its
    // rule, so a new item placed in the middle would shift what the rule receives.
    d_.rgpAtividade->setValues({db::Value(0), db::Value(1), db::Value(2), db::Value(3), db::Value(4)});
    // Caption and combo box share one panel so that rgpAtividadeClick can hide and show them
    // together.
    d_.pnlClassificacaoEstabelecimento = ui::make<QWidget>(p, "pnlClassificacaoEstabelecimento");
    auto* cl = new QHBoxLayout(d_.pnlClassificacaoEstabelecimento);
    cl->addWidget(new QLabel(QStringLiteral("Classificação Estabelecimento"), d_.pnlClassificacaoEstabelecimento));
    d_.cmbClassificacaoEstabelecimento = ui::makeBound<ui::DBLookupComboBox>(d_.pnlClassificacaoEstabelecimento,
                                                                  "cmbClassificacaoEstabelecimento", "EFD_CLAS_ESTAB_IND", ds);
    cl->addWidget(d_.cmbClassificacaoEstabelecimento, 1);
    // Holds the activity group and the classification panel in a single cell of the grid, so
    // hiding the panel leaves the other groups in their places.
    auto* atividade = ui::make<QWidget>(p, "pnlAtividade");
    auto* at = new QVBoxLayout(atividade);
    at->addWidget(d_.rgpAtividade);
    at->addWidget(d_.pnlClassificacaoEstabelecimento);
    grade->addWidget(atividade, 1, 1);

    auto* r1100 = ui::make<QGroupBox>(p, "GpB_Registro1100", QStringLiteral(" Registro 1100 "));
    auto* r11 = new QVBoxLayout(r1100);
    d_.rdgRegistro1100 = ui::makeBound<ui::DBRadioGroup>(r1100, "rdgRegistro1100", "UTILIZA_DATA_AVERBACAO_1100", ds);
    d_.rdgRegistro1100->setItems({QStringLiteral("Utilizar Data BL"), QStringLiteral("Utilizar Data Averbação")});
    d_.rdgRegistro1100->setValues({db::Value(0), db::Value(1)});
    d_.chkConsideracao1105_1110 = opcao(r1100, "chkConsideracao1105_1110",
                                     QStringLiteral("Considerar notas Canceladas e Denegadas no 1105 e 1110"),
                                     "CONSIDERA_NOTA_CANCELADA_1100", ds);
    r11->addWidget(d_.rdgRegistro1100);
    r11->addWidget(d_.chkConsideracao1105_1110);
    grade->addWidget(r1100, 2, 0);

    auto* credito = ui::make<QGroupBox>(p, "GpB_CreditoPresumido", QStringLiteral("Crédito Presumido / Crédito Outorgado"));
    auto* cr = new QVBoxLayout(credito);
    auto* saidas = ui::make<QGroupBox>(credito, "GpB_Saidas", QStringLiteral("Saídas"));
    auto* sa = new QVBoxLayout(saidas);
    d_.CK_SaidaCreditoRegistro_e110 = opcao(saidas, "CK_SaidaCreditoRegistro_e110",
                                         QStringLiteral("Gera ajuste automático em Outros Créditos - Registro E110"),
                                         "SAIDA_CREDITO_REGISTRO_E110", ds);
    d_.CK_SaidaRegistro_e111 = opcao(saidas, "CK_SaidaRegistro_e111", QStringLiteral("Gera Registro E111"),
                                  "SAIDA_REGISTRO_E111", ds);
    sa->addWidget(d_.CK_SaidaCreditoRegistro_e110);
    sa->addWidget(d_.CK_SaidaRegistro_e111);
    auto* devolucoes = ui::make<QGroupBox>(credito, "GpB_DevolucoesSaida", QStringLiteral("Devoluções de Saída"));
    auto* dv = new QGridLayout(devolucoes);
    // Control names and columns cross in this pair: the control named Debito is bound to
    // DEVOLUCAO_SAIDA_CREDITO_E110 (credit reversals), and the one named Credito below to
    // DEVOLUCAO_SAIDA_DEBITO_E110 (other debits). Go by the caption and the column when changing
    // either.
    d_.CK_DevolucaoSaidaDebito_e110 = opcao(devolucoes, "CK_DevolucaoSaidaDebito_e110",
                                         QStringLiteral("Gera ajuste automático em Estorno de Créditos - Registro E110"),
                                         "DEVOLUCAO_SAIDA_CREDITO_E110", ds);
    d_.CK_DevolucaoSaidaCredito_e110 = opcao(devolucoes, "CK_DevolucaoSaidaCredito_e110",
                                          QStringLiteral("Gera ajuste automático em Outros Débitos - Registro E110"),
                                          "DEVOLUCAO_SAIDA_DEBITO_E110", ds);
    d_.CK_DevolucaoSaida_e111 = opcao(devolucoes, "CK_DevolucaoSaida_e111", QStringLiteral("Gera Registro E111"),
                                   "DEVOLUCAO_SAIDA_E111", ds);
    d_.Lbl_HistoricoDevolucaoSaida = ui::make<QLabel>(devolucoes, "Lbl_HistoricoDevolucaoSaida", QStringLiteral("Histórico"));
    d_.DBEdt_HistoricoDevolucaoSaida = ui::makeBound<ui::DBEdit>(devolucoes, "DBEdt_HistoricoDevolucaoSaida", "ID_HISTORICO_ICMS", ds);
    d_.SpB_HistoricoDevolucaoSaida = ui::makeSpeedButton(devolucoes, "SpB_HistoricoDevolucaoSaida", QStringLiteral("..."),
                                                      QStringLiteral("Pesquisar o histórico (F3)"));
    d_.DBT_DescricaoHistorico = ui::makeBound<ui::DBText>(devolucoes, "DBT_DescricaoHistorico", "DESCRICAO_HISTORICO_ICMS", ds);
    dv->addWidget(d_.CK_DevolucaoSaidaDebito_e110, 0, 0, 1, 4);
    dv->addWidget(d_.CK_DevolucaoSaidaCredito_e110, 1, 0, 1, 4);
    dv->addWidget(d_.CK_DevolucaoSaida_e111, 2, 0, 1, 4);
    dv->addWidget(d_.Lbl_HistoricoDevolucaoSaida, 3, 0);
    dv->addWidget(d_.DBEdt_HistoricoDevolucaoSaida, 3, 1);
    dv->addWidget(d_.SpB_HistoricoDevolucaoSaida, 3, 2);
    dv->addWidget(d_.DBT_DescricaoHistorico, 3, 3);
    d_.CK_GeraRegistro_c197 = opcao(credito, "CK_GeraRegistro_c197", QStringLiteral("Gera Registro C197"),
                                 "GERA_REGISTRO_C197", ds);
    cr->addWidget(saidas);
    cr->addWidget(devolucoes);
    cr->addWidget(d_.CK_GeraRegistro_c197);
    grade->addWidget(credito, 2, 1);
    // The empty fourth row takes the spare height, so the groups stay at the top of the tab.
    grade->setRowStretch(3, 1);
    // clicked comes from the user's action and not from setChecked, so code that sets a tick has
    // to call the handler itself to bring the dependent controls into line. The radio groups are
    // connected to the change of their item index instead.
    ui::connectHandler(d_.chkGeraBlocoK, &QCheckBox::clicked, &d_, [this] { chkGeraBlocoKClick(); });
    ui::connectHandler(d_.rdgBlocoKCompleto, &ui::RadioGroup::itemIndexChanged, &d_, [this] { rdgBlocoKCompletoClick(); });
    ui::connectHandler(d_.rgpAtividade, &ui::RadioGroup::itemIndexChanged, &d_, [this] { rgpAtividadeClick(); });
    // Both flags share one handler because the history depends on the two together.
    ui::connectHandler(d_.CK_DevolucaoSaidaCredito_e110, &QCheckBox::clicked, &d_, [this] { CK_DevolucaoSaidaClick(); });
    ui::connectHandler(d_.CK_DevolucaoSaidaDebito_e110, &QCheckBox::clicked, &d_, [this] { CK_DevolucaoSaidaClick(); });
    ui::onClick(d_.b_entidade, &d_, [this] { b_entidadeClick(); });
    // editingFinished comes on Enter as well as when the editor loses the focus, so the check can
    // run while the user is still in the field.
    ui::connectHandler(d_.edtEscritorioContabilidade, &QLineEdit::editingFinished, &d_,
                       [this] { edtEscritorioContabilidadeExit(); });
    ui::onClick(d_.SpB_HistoricoDevolucaoSaida, &d_, [this] { SpB_HistoricoDevolucaoSaidaClick(); });
    ui::connectHandler(d_.DBEdt_HistoricoDevolucaoSaida, &QLineEdit::editingFinished, &d_,
                       [this] { DBEdt_HistoricoDevolucaoSaidaExit(); });
    ui::onClick(d_.BTN_Informacao, &d_, [this] { BTN_InformacaoClick(); });
    // F3 opens the look-up of the office and of the return history.
    auto f3 = d_.onKeyPress;
    // Wraps the key handler the form already had, rather than replacing it: F3 on the two code
    // editors is taken here and reported as handled, and every other key or control goes to the
    // earlier handler, or counts as unhandled when there was none. click() does nothing on a
    // disabled button, so F3 follows the enabled state of the look-up.
    d_.onKeyPress = [this, f3](QWidget* alvo, QKeyEvent* e) {
        if (e->key() == Qt::Key_F3 && alvo == d_.edtEscritorioContabilidade) {
            d_.b_entidade->click();
            return true;
        }
        if (e->key() == Qt::Key_F3 && alvo == d_.DBEdt_HistoricoDevolucaoSaida) {
            d_.SpB_HistoricoDevolucaoSaida->click();
            return true;
        }
        return f3 ? f3(alvo, e) : false;
    };
}

// Sets both block-K groups from the tick and the closing of the row. It does not look at the kind
// of block chosen, while rdgBlocoKCompletoClick does; both set rdgTipoDocBlocoK, so the one called
// last decides its state.
void ParametrosApuracao::chkGeraBlocoKClick()
{
    d_.BTN_Informacao->setEnabled(true);
    const bool habilitado = grupoBlocoKHabilitado(d_.chkGeraBlocoK->isChecked(), linhaFechada());
    // The box itself stays enabled and only the groups in it are switched. Qt disables the
    // children of a disabled widget, so switching the box would take the information button with
    // it.
    d_.gbBlocoK->setEnabled(true);
    d_.rdgBlocoKCompleto->setEnabled(habilitado);
    d_.rdgTipoDocBlocoK->setEnabled(habilitado);
}

void ParametrosApuracao::rdgBlocoKCompletoClick()
{
    d_.BTN_Informacao->setEnabled(true);
    // With block K unticked, the groups keep the state chkGeraBlocoKClick gave them.
    if (!d_.chkGeraBlocoK->isChecked())
        return;
    // The rule gets the item index, not the stored value: for "Simplificado" it receives 1,
    // although the column holds 2.
    d_.rdgTipoDocBlocoK->setEnabled(producaoBlocoKHabilitada(d_.rdgBlocoKCompleto->itemIndex(), linhaFechada()));
}

void ParametrosApuracao::rgpAtividadeClick()
{
    // The index can change when there is no open table to read; without this test the version
    // below would be asked of a closed one.
    if (!d_.MainTable || !d_.MainTable->active())
        return;
    // Whether the classification applies depends on both the activity chosen and the EFD version
    // of the row.
    const bool visivel = classificacaoVisivel(d_.rgpAtividade->itemIndex(), d_.MainTable->fieldByName("VERSAO_EFD").asString());
    d_.pnlClassificacaoEstabelecimento->setEnabled(visivel);
    d_.pnlClassificacaoEstabelecimento->setVisible(visivel);
}

// Brings the return history's editor, label and button into line with the two flags, and drops a
// history the flags no longer ask for. The first part touches controls only; the second changes
// the row.
void ParametrosApuracao::CK_DevolucaoSaidaClick()
{
    // For the C197 check box it is the enabled state that counts, not the tick: it tells whether
    // the options can be edited at the moment.
    const bool habilitado = historicoDevolucaoHabilitado(d_.CK_GeraRegistro_c197->isEnabled(),
                                                         d_.CK_DevolucaoSaidaCredito_e110->isChecked(),
                                                         d_.CK_DevolucaoSaidaDebito_e110->isChecked());
    d_.DBEdt_HistoricoDevolucaoSaida->setEnabled(habilitado);
    d_.Lbl_HistoricoDevolucaoSaida->setEnabled(habilitado);
    d_.SpB_HistoricoDevolucaoSaida->setEnabled(habilitado);
    // The editor's look has to follow its state, so it gets the same flag as setEnabled.
    d_.pinta(d_.DBEdt_HistoricoDevolucaoSaida, habilitado);
    // The history goes with the flags that ask for it, never with the editor's state alone: a
    // closed month disables the editor, and opening, browsing or reopening it changes nothing.
    const bool pedido = d_.CK_DevolucaoSaidaCredito_e110->isChecked() && d_.CK_DevolucaoSaidaDebito_e110->isChecked();
    // Both flags must be ticked for the history to stay. Unticking one of them while the row is
    // being edited clears the code and its description. Outside an edit nothing is written, and a
    // blank code is left alone so that the row is not changed for nothing.
    if (!pedido && (d_.MainTable && d_.MainTable->isEditing()) && !d_.MainTable->fieldByName("ID_HISTORICO_ICMS").isBlank()) {
        d_.MainTable->fieldByName("ID_HISTORICO_ICMS").clear();
        d_.MainTable->fieldByName("DESCRICAO_HISTORICO_ICMS").clear();
    }
}

// Gives the entity's name, or an empty text when the id finds no row. Callers write the result
// straight to NOME, so an unknown id blanks the name shown.
std::string ParametrosApuracao::ObterNomeEntidade(const db::Value& id)
{
    auto q = consulta("ObterNomeEntidade", {{"ID_ENTIDADE", id}});
    return q->isEmpty() ? std::string() : q->fieldByName("NOME").asString();
}

// Picks the office in the search window. The code editor gets the focus first, so that is where
// the user is when the window closes.
void ParametrosApuracao::b_entidadeClick()
{
    d_.edtEscritorioContabilidade->setFocus();
    const db::Value id = framework::F_PesquisaGlobal5->Open(sql("PesquisaEntidade"), 1, 3, 3, framework::pgWordSearch);
    // A null value means nothing was picked; the row keeps its code and name.
    if (id.isNull())
        return;
    // Code and name are written together, so the name fits the picked code at once without waiting
    // for the editor to be left.
    d_.MainTable->fieldByName("ID_ENTIDADE_ESCRITORIO").setValue(id);
    d_.MainTable->fieldByName("NOME").setValue(db::Value(ObterNomeEntidade(id)));
}

// Checks the code as typed, from the editor's text rather than the field, and fills in the name
// that goes with it.
void ParametrosApuracao::edtEscritorioContabilidadeExit()
{
    const QString texto = d_.edtEscritorioContabilidade->text().trimmed();
    if (texto.isEmpty())
        return;
    // A code that is no whole number is named to the user instead of failing in a conversion.
    bool numero = false;
    // The flag turns false for text such as "12a" and also for a number too large for 64 bits, so
    // both get the same warning.
    const qlonglong id = texto.toLongLong(&numero);
    if (!numero) {
        ui::Dialogs::instance().warning(QStringLiteral("O código do Escritório Contabilidade \"") + texto
                                        + QStringLiteral("\" não é um número. Por favor verifique!"));
        // The focus goes back before the abort, which leaves the handler with NOME unchanged.
        d_.edtEscritorioContabilidade->setFocus();
        throw ui::Abort();
    }
    d_.MainTable->fieldByName("NOME").setValue(db::Value(ObterNomeEntidade(db::Value(static_cast<std::int64_t>(id)))));
}

void ParametrosApuracao::SpB_HistoricoDevolucaoSaidaClick()
{
    d_.DBEdt_HistoricoDevolucaoSaida->setFocus();
    const db::Value codigo =
        framework::F_PesquisaGlobal5->Open(sql("PesquisaHistoricoDevolucao"), 1, 2, 1, framework::pgWordSearch);
    if (codigo.isNull())
        return;
    d_.MainTable->fieldByName("ID_HISTORICO_ICMS").setValue(codigo);
    // A picked code goes through the same checks as a typed one, and the same method fills in the
    // description.
    DBEdt_HistoricoDevolucaoSaidaExit();
}

// Accepts a history only when it exists, is of type "D" and is no reversal, and then shows its
// description. It reads the code from the field, not from the editor's text, so the button handler
// can call it right after setting the field.
void ParametrosApuracao::DBEdt_HistoricoDevolucaoSaidaExit()
{
    db::Field& descricao = d_.MainTable->fieldByName("DESCRICAO_HISTORICO_ICMS");
    const db::Field& codigo = d_.MainTable->fieldByName("ID_HISTORICO_ICMS");
    // No code is a valid choice: the description goes, without a warning.
    if (codigo.isBlank()) {
        descricao.clear();
        return;
    }
    // Every refusal ends in a throw, so the code after a call runs only when that check has
    // passed. The description is cleared, but the refused code stays in the field for the user to
    // correct.
    auto recusa = [&](const QString& texto) {
        ui::Dialogs::instance().warning(texto);
        descricao.clear();
        d_.DBEdt_HistoricoDevolucaoSaida->setFocus();
        throw ui::Abort();
    };
    // The empty result has to be refused first: the checks below read TIPO and ESTORNO from the
    // row found.
    auto h = consulta("HistoricoIcms", {{"ID_HISTORICO_ICMS", codigo.value()}});
    if (h->isEmpty())
        recusa(QStringLiteral("Código Histórico ") + QString::fromStdString(codigo.asString())
               + QStringLiteral(" inválido ou não cadastrado."));
    const QString texto = QString::fromStdString(h->fieldByName("DESCRICAO").asString());
    if (h->fieldByName("TIPO").asString() != "D")
        recusa(QStringLiteral("Atenção! O Histórico ") + entreAspas(texto) + QStringLiteral(" Não é do tipo ")
               + entreAspas(QStringLiteral("Débito")) + QStringLiteral("."));
    // A null ESTORNO counts as no reversal, the same as 0; only a value above 0 is refused.
    if (!h->fieldByName("ESTORNO").isNull() && h->fieldByName("ESTORNO").asInteger() > 0)
        recusa(QStringLiteral("Atenção! O Histórico ") + entreAspas(texto) + QStringLiteral(" Não pode ser do tipo ")
               + entreAspas(QStringLiteral("Estorno")) + QStringLiteral("."));
    // Reached only after all the checks, so a description in the row comes from a history that was
    // accepted.
    descricao.setValue(h->fieldByName("DESCRICAO").value());
}

// Shows the block-K information window and waits for it to close.
void ParametrosApuracao::BTN_InformacaoClick()
{
    TF_ApuracaoIcmsIPIDetalheBlocoK* janela = nullptr;
    // createForm fills in the pointer, with the detail form as owner.
    ui::ModuleApplication::instance().createForm(janela, &d_);
    janela->showModal();
    // showModal returns only once the window is closed, so it can be released here, and each click
    // makes a new one.
    ui::ModuleApplication::instance().freeForm(janela);
}

// Tells whether the current row is closed. With no table, a closed table or no rows the answer is
// false, so the block-K handlers can ask at any time.
bool ParametrosApuracao::linhaFechada() const
{
    // The list's rows being read again close the row for a moment: its block-K options ask then.
    if (!d_.MainTable || !d_.MainTable->active() || d_.MainTable->isEmpty())
        return false;
    // Either mark is enough: a row with only the closing user or only the closing date filled in
    // counts as closed.
    return !d_.MainTable->fieldByName("USUARIO_FECHAMENTO").isBlank() || !d_.MainTable->fieldByName("DATA_FECHAMENTO").isBlank();
}

} // namespace assessment
