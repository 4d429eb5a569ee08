// The category detail on the module's older detail base: the read-only opening, the delete
// restriction, HabilitaCampo, the locking of an existing category, the look-ups of the header
// and of the tab "Geral", and the path a user takes from the list.

#include "DetalheFixture.h"

#include "entrycat/DetailGrid2.h"
#include "framework/NumEdit.h"
#include "framework/TF_PesquisaGlobal.h"
#include "framework/TF_PesquisaGlobal2.h"
#include "ui/Controls.h"
#include "ui/DBCheckBox.h"
#include "ui/DBRadioGroup.h"
#include "ui/DBDateEdit.h"
#include "ui/DBEdit.h"
#include "ui/DBLookupComboBox.h"
#include "ui/DBMemo.h"
#include "ui/DataGrid.h"
#include "ui/DateEdit.h"
#include "ui/Handlers.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {

using entrycat::HabilitaCampo;
using entrycat::TF_Categoria_Nota_Entrada_Detalhe;
using testsupport::DialogScript;

// Drives the category detail through its own controls and checks the enabled states, the fields,
// the messages and the stored rows. The first test calls HabilitaCampo on loose widgets; the
// others share the list's query through q(), which shows edits before they are saved, while
// tabela() reads what reached the database. All of those but the delete-restriction test open the
// form with abre, where id 0 means a new category. Expected dialogs are queued before the action
// that raises them. A handler returns mrCancel to close the form itself, or mrNone when a button
// has already done so.
TEST(HabilitaCampo, ActsOnTheExactEntryClassesOnly)
{
    struct Caso {
        const char* nome;
        QWidget* w;
        // True when HabilitaCampo is expected to act on the class. TNumEdit is a line edit by
        // inheritance and still has false, because a descendant must not be taken for its base
        // class.
        bool age;
        bool dados; // a data control, whose enabled and read-only states also follow its field
    };
    // Owns the widgets of the table and deletes them when the test ends.
    QWidget pai;
    const Caso casos[] = {
        {"QLineEdit", new QLineEdit(&pai), true, false},
        {"DBEdit", new ui::DBEdit(&pai), true, true},
        {"QPlainTextEdit", new QPlainTextEdit(&pai), true, false},
        {"DBMemo", new ui::DBMemo(&pai), true, true},
        {"DBLookupComboBox", new ui::DBLookupComboBox(&pai), true, true},
        {"DateEdit", new ui::DateEdit(&pai), true, false},
        {"DBDateEdit", new ui::DBDateEdit(&pai), true, true},
        {"QCheckBox", new QCheckBox(&pai), false, false},
        {"descendente de QLineEdit", new framework::TNumEdit(&pai), false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The state before the call, needed to show that classes outside the list are left
        // untouched.
        const Qt::FocusPolicy antes = c.w->focusPolicy();
        const bool habilitado = c.w->isEnabled();
        const QColor cor = c.w->palette().color(QPalette::Base);
        HabilitaCampo(c.w, false);
        EXPECT_EQ(c.w->isEnabled(), habilitado) << "the enabled state is left alone";
        if (!c.age) {
            EXPECT_EQ(c.w->focusPolicy(), antes);
            EXPECT_EQ(c.w->palette().color(QPalette::Base), cor);
            continue;
        }
        // A locked control stays enabled: it only loses its focus policy, becomes read-only and
        // takes the background of a menu.
        EXPECT_EQ(c.w->focusPolicy(), Qt::NoFocus);
        // The colour is taken from the running palette, so the check holds under another style or
        // theme.
        EXPECT_EQ(c.w->palette().color(QPalette::Base), QApplication::palette("QMenu").color(QPalette::Window));
        // The cast gives null for widgets that are not line edits, such as QPlainTextEdit; for
        // those only focus and colour are checked.
        if (auto* e = qobject_cast<QLineEdit*>(c.w)) {
            EXPECT_TRUE(e->isReadOnly());
        }
        // Opening sets StrongFocus and white outright; it does not bring back the values saved in
        // antes.
        HabilitaCampo(c.w, true);
        EXPECT_EQ(c.w->focusPolicy(), Qt::StrongFocus);
        EXPECT_EQ(c.w->palette().color(QPalette::Base), QColor(Qt::white));
        if (c.dados)
            continue;
        // The two directions differ: locking leaves the enabled state alone, but opening also
        // enables a control that was disabled.
        c.w->setEnabled(false);
        HabilitaCampo(c.w, true);
        EXPECT_TRUE(c.w->isEnabled());
        if (auto* e = qobject_cast<QLineEdit*>(c.w)) {
            EXPECT_FALSE(e->isReadOnly());
        }
    }
}


TEST_F(DetalheTest, TheLockingListFreezesAnExistingCategoryAndLeavesANewOneOpen)
{
    const int id = categoria("EXISTENTE");
    DialogScript dialogos;
    abre(id,
         [&](TF_Categoria_Nota_Entrada_Detalhe& f) {
             // On an existing category every control in the locking list is disabled, whatever its
             // rule.
             for (const auto& t : f.Travas())
                 EXPECT_FALSE(t.controle->isEnabled()) << t.controle->objectName().toStdString();
             // These are looked up by object name and must stay usable on an existing category.
             for (const char* livre : {"DBEdit2", "ckAtiva", "ckRegistro50", "DBLKPgtoSEFAZ"})
                 EXPECT_TRUE(c(livre)->isEnabled()) << livre;
             EXPECT_FALSE(f.GBLayoutNota->isEnabled());
             return ui::mrCancel;
         },
         dialogos);
    dialogos.verify();
    abre(0,
         [&](TF_Categoria_Nota_Entrada_Detalhe& f) {
             for (const auto& t : f.Travas()) {
                 // On a new category only the controls with the rule SoNovo are open, and
                 // rgTipoOrdemServico stays closed although it may carry that rule. The cast lets
                 // the two pointers be compared as the same type.
                 const bool esperado = t.regra == TF_Categoria_Nota_Entrada_Detalhe::Regra::SoNovo
                     && t.controle != static_cast<QWidget*>(f.rgTipoOrdemServico);
                 EXPECT_EQ(t.controle->isEnabled(), esperado) << t.controle->objectName().toStdString();
             }
             EXPECT_TRUE(f.GBLayoutNota->isEnabled());
             return ui::mrCancel;
         },
         dialogos);
    // Only the existing row is left: the new category was closed with the answer No and never
    // stored.
    EXPECT_EQ(tabela(), (std::vector<std::string>{"101|EXISTENTE"}));
}

TEST_F(DetalheTest, TheReversalGroupOpensOnlyWhereAReversalTypeIsStillMissing)
{
    struct Caso {
        std::vector<std::pair<std::string, db::Value>> colunas;
        bool habilitado;
    };
    // With IMPRIME_NOTA_DEVOLUCAO at 1 and no reversal type the group opens; with type 51 already
    // filled in it stays shut; with the flag at 0 it stays shut even though the type is missing.
    const Caso casos[] = {
        {{{"IMPRIME_NOTA_DEVOLUCAO", db::Value(1)}, {"ATUALIZA_ESTOQUE_ENTRADA", db::Value("S")}}, true},
        {{{"IMPRIME_NOTA_DEVOLUCAO", db::Value(1)}, {"TIPO_MOVIMENTACAO_CANCELAMENTO", db::Value(51)}}, false},
        {{{"IMPRIME_NOTA_DEVOLUCAO", db::Value(0)}}, false},
    };
    for (const Caso& caso : casos) {
        const int id = categoria("ESTORNO", caso.colunas);
        DialogScript dialogos;
        abre(id,
             [&](TF_Categoria_Nota_Entrada_Detalhe& f) {
                 // The edit and its search button have to change together, or a code could be
                 // picked where it cannot be typed.
                 EXPECT_EQ(f.DBEditTipoMovimentacaoEstorno->isEnabled(), caso.habilitado);
                 EXPECT_EQ(f.b_pesquisaTipoMovimentacaoEstorno->isEnabled(), caso.habilitado);
                 return ui::mrCancel;
             },
             dialogos);
    }
    DialogScript dialogos;
    abre(0,
         [&](TF_Categoria_Nota_Entrada_Detalhe& f) {
             EXPECT_FALSE(f.DBEditTipoMovimentacaoEstorno->isEnabled());
             // On a new category the group follows the click at once, without a save or a second
             // opening.
             f.caixa("IMPRIME_NOTA_DEVOLUCAO")->click();
             EXPECT_TRUE(f.DBEditTipoMovimentacaoEstorno->isEnabled());
             return ui::mrCancel;
         },
         dialogos);
}

TEST_F(DetalheTest, TheCountryDecidesTheBillingGroup)
{
    const int id = categoria("PAIS");
    // A null country is treated like 1058 and shows the group; 5860 hides it.
    for (auto [pais, visivel] : std::vector<std::pair<db::Value, bool>>{
             {db::Value(5860), false}, {db::Value(1058), true}, {db::Value(), true}}) {
        // Written before the form opens, so the same category is shown under three different
        // settings.
        exec("UPDATE KELVO.CONFIG_KELVO SET CODIGO_PAIS_EMPRESA = :P", {{"P", pais}});
        DialogScript dialogos;
        abre(id,
             [&](TF_Categoria_Nota_Entrada_Detalhe& f) {
                 // isVisible() is meaningful here because the handler runs while the form is on
                 // screen.
                 EXPECT_EQ(f.GBLayoutNota->isVisible(), visivel) << pais.toString();
                 // The box is 38 lower without the billing group: 473 with it, 435 without.
                 EXPECT_EQ(f.GroupBox2->minimumHeight(), visivel ? 473 : 435);
                 if (visivel) {
                     // Visible does not mean usable: this category already exists, so the layout
                     // button stays locked.
                     EXPECT_FALSE(f.B_Layout->isEnabled());
                 }
                 return ui::mrCancel;
             },
             dialogos);
    }
}

TEST_F(DetalheTest, TheExitHandlersFillTheDescriptionsOrSayWhatIsWrong)
{
    struct Caso {
        const char* edit;
        const char* texto;
        const char* campo;
        const char* descricao; // expected description, "" for none
        // The warning expected on leaving the edit. A case with nullptr must pass without a
        // dialog, and one without a title leaves the caption unchecked.
        const char* mensagem;  // nullptr: none
        const char* titulo;
    };
    // A refused code keeps the description it had (the save stops on it later); an empty one
    // clears it.
    const Caso casos[] = {
        {"DBEdit3", "1", "DESCRICAO_MOVIMENTACAO", "COMPRA", nullptr, nullptr},
        {"DBEdit3", "51", "DESCRICAO_MOVIMENTACAO", "", "Tipo de Movimentação não cadastrada ou não é do tipo Entrada!", nullptr},
        {"DBEdit4", "3101", "DESCRICAO_CONTA_CONTABIL", "FRETES", nullptr, nullptr},
        {"DBEdit4", "777", "DESCRICAO_CONTA_CONTABIL", "", nullptr, nullptr},
        {"DBEdit5", "10", "DESCRICAO_OBJETO_CUSTO", "ADMINISTRATIVO", nullptr, nullptr},
        {"edtEspecieTitulo", "dup", "DESCRICAO_ESPECIE_TITULO", "DUPLICATA", nullptr, nullptr},
        {"edtEspecieTitulo", "XX", "DESCRICAO_ESPECIE_TITULO", "", "Espécie Título Inválida ou não Cadastrada no Sistema!", nullptr},
        {"edtEspecieTitulo", "", "SEQUENCIAL_ESPECIE_TITULO", "", nullptr, nullptr},
        {"dbEmpenhoFrete", "3101", "DESCRICAO_EMPENHO_FRETE", "FRETES", nullptr, nullptr},
        {"dbEmpenhoFrete", "5", "DESCRICAO_EMPENHO_FRETE", "FRETES", "Empenho não encontrado!", ".:: Advertência ::."},
        {"dbEmpenhoFrete", "4002", "DESCRICAO_EMPENHO_FRETE", "", "Empenho não ativado!", ".:: Advertência ::."},
        {"dbEmpenhoFrete", "4003", "DESCRICAO_EMPENHO_FRETE", "", "Empenho deve ser do tipo Financeiro!", ".:: Advertência ::."},
        {"dbEmpenhoFrete", "4001", "DESCRICAO_EMPENHO_FRETE", "", "Empenho deve pertencer a um grupo \"Despesas\" ou \"Não Operacionais\"!", ".:: Advertência ::."},
        {"dbObjCustoFrete", "20", "DESCRICAO_OBJ_CUSTO_FRETE", "LOGISTICA", nullptr, nullptr},
        {"dbObjCustoFrete", "90", "DESCRICAO_OBJ_CUSTO_FRETE", "LOGISTICA", "\"Objeto de Custo\" não ativado!", ".:: Advertência ::."},
        {"dbObjCustoFrete", "91", "DESCRICAO_OBJ_CUSTO_FRETE", "", "\"Objeto de Custo\" não encontrado!", ".:: Advertência ::."},
        {"DBEditTipoMovimentacaoEstorno", "51", "DESCRICAO_TP_MOV_CANCELAMENTO", "ESTORNO", nullptr, nullptr},
        {"DBEditTipoMovimentacaoEstorno", "1", "DESCRICAO_TP_MOV_CANCELAMENTO", "ESTORNO", "Tipo de Movimentação não cadastrado ou a operação não está configurada como Saída", "Atenção"},
        {"DBEditLayout", "1", "DESC_LAYOUT_NOTA_FISCAL", "DANFE", nullptr, nullptr},
        {"DBEditLayout", "4", "DESC_LAYOUT_NOTA_FISCAL", "", "Layout não Encontrado!", "Atenção"},
    };
    DialogScript dialogos;
    abre(0,
         [&](TF_Categoria_Nota_Entrada_Detalhe& f) {
             // Both boxes are ticked first, because the freight edits and the reversal edit are
             // disabled without them and could not take the typed keys.
             f.caixa("FRETE")->click();
             f.caixa("IMPRIME_NOTA_DEVOLUCAO")->click();
             // The cases share one open form, so their order matters. Code 5 in dbEmpenhoFrete
             // still expects FRETES from the 3101 before it; the edit is then emptied, so 4002
             // expects no description. The freight and reversal edits keep the old text on a
             // refusal, while the movement type, the title kind and the layout lose it.
             for (const Caso& caso : casos) {
                 SCOPED_TRACE(std::string(caso.edit) + " " + caso.texto);
                 auto* e = c<ui::DBEdit>(caso.edit);
                 // Queued before the typing, since the warning comes up while digita leaves the
                 // edit.
                 if (caso.mensagem)
                     dialogos.expectWarning(QString::fromUtf8(caso.mensagem));
                 // asked() grows over all the cases, so the count before this one is needed to
                 // show that this case raised a dialog.
                 const std::size_t perguntas = dialogos.asked().size();
                 digita(e, QString::fromUtf8(caso.texto));
                 // Read from the record, not from the screen. The typed "dup" finds DUPLICATA, so
                 // lower case is accepted.
                 EXPECT_EQ(q().fieldByName(caso.campo).asString(), caso.descricao);
                 if (caso.mensagem) {
                     EXPECT_GT(dialogos.asked().size(), perguntas);
                     // The check above does not stop the test when it fails, so back() needs its
                     // own guard against an empty list.
                     if (caso.titulo && !dialogos.asked().empty()) {
                         EXPECT_EQ(dialogos.asked().back().caption, QString::fromUtf8(caso.titulo));
                     }
                     // digita has just taken the focus away, so finding it here means the exit
                     // handler put it back.
                     EXPECT_EQ(f.focusWidget(), e) << "the focus goes back to the edit";
                     // An empty code is accepted without a message, which lets the focus leave and
                     // gives the next case a clean start.
                     digita(e, QString());
                 }
             }
             return ui::mrCancel;
         },
         dialogos);
    // The refusals above were shown as warnings; none of them may also turn up as an error.
    EXPECT_TRUE(erros.empty()) << erros.front();
    EXPECT_TRUE(tabela().empty());
}

TEST_F(DetalheTest, ASearchWritesItsChoiceAndACancelChangesNothing)
{
    const int id = categoria("PESQUISA");
    DialogScript dialogos;
    abre(id,
         [&](TF_Categoria_Nota_Entrada_Detalhe& f) {
             // The cancelled search comes first, while the field is still null, so a value written
             // by mistake would show.
             dialogos.expectModal(QStringLiteral("F_PesquisaGlobal2"), [](QDialog&) { return ui::mrCancel; });
             f.b_pesquisa_objeto_custo->click();
             EXPECT_TRUE(q().fieldByName("CODIGO_OBJETO_CUSTO").isNull());
             dialogos.expectModal(QStringLiteral("F_PesquisaGlobal2"), [](QDialog& p) {
                 auto& pesquisa = static_cast<framework::TF_PesquisaGlobal2&>(p);
                 pesquisa.Query.locate("Código", db::Value(20));
                 // The button closes the search with its own result, so the handler returns
                 // mrNone.
                 pesquisa.B_OK->click();
                 return ui::mrNone;
             });
             // F3 opens the same search while the button can be used.
             f.DBEdit5->setFocus();
             QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
             // sendEvent returns only after the key has been handled, so the search has opened and
             // closed and the fields can be read right away.
             QApplication::sendEvent(f.DBEdit5, &f3);
             EXPECT_EQ(q().fieldByName("CODIGO_OBJETO_CUSTO").asString(), "20");
             EXPECT_EQ(q().fieldByName("DESCRICAO_OBJETO_CUSTO").asString(), "LOGISTICA");
             // The reversal type's F3 does nothing while its button is disabled.
             EXPECT_FALSE(f.b_pesquisaTipoMovimentacaoEstorno->isEnabled());
             // No search is queued for this key, as none may open while the button is disabled.
             QApplication::sendEvent(f.DBEditTipoMovimentacaoEstorno, &f3);
             // The chosen cost object changed the record, so closing asks about it. abre queues
             // this answer only for a new category; a test on an existing one does it itself.
             dialogos.expectConfirm(QStringLiteral("Dados alterados. Deseja gravar o registro?"), ui::mrNo);
             return ui::mrCancel;
         },
         dialogos);
    EXPECT_TRUE(erros.empty()) << erros.front();
}

TEST_F(DetalheTest, TheOptionHandlersActOnTheUsersClick)
{
    DialogScript dialogos;
    // A new category is used because many of these controls would be locked on an existing one.
    abre(0,
         [&](TF_Categoria_Nota_Entrada_Detalhe& f) {
             // One tick sets two other fields and opens the return type; the second click takes
             // DEVOLUCAO back to 0 and closes the group again.
             f.caixa("NFE_ESTORNO")->click();
             EXPECT_EQ(q().fieldByName("DEVOLUCAO").asInteger(), 1);
             EXPECT_EQ(q().fieldByName("SOLICITAR_BOLETIM_OCORRENCIA").asInteger(), 1);
             EXPECT_TRUE(f.rgTipoDevolucao->isEnabled());
             f.caixa("NFE_ESTORNO")->click();
             EXPECT_EQ(q().fieldByName("DEVOLUCAO").asInteger(), 0);
             EXPECT_FALSE(f.rgTipoDevolucao->isEnabled());

             f.caixa("SERVICOS")->click();
             // isHidden() tells only whether the control itself was hidden. isVisible() would also
             // be false when its tab is not the one on show.
             EXPECT_TRUE(f.caixa("VALIDA_COMISSAO")->isHidden() == false);
             f.caixa("VALIDA_COMISSAO")->click();
             f.caixa("SERVICOS")->click();
             EXPECT_FALSE(f.caixa("VALIDA_COMISSAO")->isHidden() == false);
             // Hiding the box must clear it as well, or a ticked value that the user can no longer
             // see would be saved.
             EXPECT_EQ(q().fieldByName("VALIDA_COMISSAO").asInteger(), 0);

             // These two exclude each other: ticking either one sets the other to 0, and both
             // directions are tried.
             f.caixa("CONTRATO_DESPESA")->click();
             EXPECT_EQ(q().fieldByName("OBRIGATORIO_ORDEM_COMPRA").asInteger(), 0);
             f.caixa("OBRIGATORIO_ORDEM_COMPRA")->click();
             EXPECT_EQ(q().fieldByName("CONTRATO_DESPESA").asInteger(), 0);

             f.caixa("BENEFICIAMENTO_EXTERNO")->click();
             EXPECT_TRUE(f.caixa("REALIZAR_APONTAMENTO_RET_REM")->isEnabled());
             f.caixa("REALIZAR_APONTAMENTO_RET_REM")->click();
             // Unticking the parent option disables the dependent box and also resets the 1 it had
             // just been given.
             f.caixa("BENEFICIAMENTO_EXTERNO")->click();
             EXPECT_FALSE(f.caixa("REALIZAR_APONTAMENTO_RET_REM")->isEnabled());
             EXPECT_EQ(q().fieldByName("REALIZAR_APONTAMENTO_RET_REM").asInteger(), 0);

             f.caixa("FRETE")->click();
             EXPECT_TRUE(f.dbEmpenhoFrete->isEnabled());
             EXPECT_TRUE(f.caixa("OBTER_CONTA_DOC_REFERENCIADO")->isEnabled());
             // Taking the account from the referenced document closes the edit for typing it, even
             // though FRETE is still ticked. Unticking FRETE then clears this option too.
             f.caixa("OBTER_CONTA_DOC_REFERENCIADO")->click();
             EXPECT_FALSE(f.dbEmpenhoFrete->isEnabled());
             f.caixa("FRETE")->click();
             EXPECT_EQ(q().fieldByName("OBTER_CONTA_DOC_REFERENCIADO").asInteger(), 0);

             f.caixa("CONTROLE_PATRIMONIAL")->click();
             EXPECT_TRUE(f.rgOperacaoPatrimonial->isHidden() == false);
             f.caixa("NOTA_COMPLEMENTO")->click();
             EXPECT_TRUE(f.rgFinalidadeEmissao->isHidden() == false);
             // The purpose is shown for information: the group appears with NOTA_COMPLEMENTO, but
             // the user cannot change it.
             EXPECT_TRUE(f.rgFinalidadeEmissao->isReadOnly());

             // A chain of two steps: IMPORTACAO opens the special-regime box, and only ticking
             // that box opens the edit for it.
             EXPECT_FALSE(f.caixa("POSSUI_REGIME_ESPECIAL")->isEnabled());
             f.caixa("IMPORTACAO")->click();
             EXPECT_TRUE(f.caixa("POSSUI_REGIME_ESPECIAL")->isEnabled());
             EXPECT_FALSE(f.BEdt_Regime_Especial->isEnabled());
             f.caixa("POSSUI_REGIME_ESPECIAL")->click();
             EXPECT_TRUE(f.BEdt_Regime_Especial->isEnabled());
             EXPECT_TRUE(f.DBLkCB_CodigoMotivoDesoneracaoICMS->isEnabled());
             return ui::mrCancel;
         },
         dialogos);
}

TEST_F(DetalheTest, TheUnifiedChartLocksTheFreightCostObjectOfAnAccountWithoutCostCentre)
{
    // Set before any form opens, because the caption and the locking checked below depend on the
    // unified chart.
    exec("UPDATE KELVO.CONFIG_KELVO SET PLANO_CONTAS_UNIFICADO = 1");
    struct Caso {
        int empenho;
        bool centro; // the cost object can be chosen
        // The cost object expected once the form is open; an empty text means that opening the
        // form has cleared it.
        const char* objeto;
        const char* mensagem; // of the save; nullptr when it saves
    };
    // 3101 takes a cost object and accepts 20 but refuses 10. 3102 has no cost centre, so its
    // object is cleared and the save goes through. Account 3 is cleared in the same way and then
    // refused by the save.
    const Caso casos[] = {
        {3101, true, "20", nullptr},
        {3101, true, "10", "Objeto de Custo do Frete não permitido para esta Conta Contábil! Verificar Tabela de Rateio! "},
        {3102, false, "", nullptr},
        {3, false, "", "Conta Contábil inválida ou não visível no Módulo Financeiro! É necessário configurá-la no cadastro de Plano de Contas! "},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.empenho);
        // Where the table expects an empty object the row starts with 20, so the test can see it
        // being cleared.
        const int id = categoria("FRETE", {{"FRETE", db::Value(1)}, {"EMPENHO_FRETE", db::Value(caso.empenho)},
                                           {"OBJETO_CUSTO_FRETE", db::Value(std::string(caso.objeto).empty() ? 20 : std::stoi(caso.objeto))}});
        DialogScript dialogos;
        abre(id,
             [&](TF_Categoria_Nota_Entrada_Detalhe& f) {
                 EXPECT_EQ(f.lblEmpenhoFrete->text(), QStringLiteral("Conta Contábil"));
                 EXPECT_EQ(f.pesqObjCustoFrete->isEnabled(), caso.centro);
                 EXPECT_EQ(q().fieldByName("OBJETO_CUSTO_FRETE").asString(), caso.objeto);
                 if (caso.mensagem)
                     dialogos.expectError(QString::fromUtf8(caso.mensagem));
                 f.B_Grava->click();
                 // Where the account has no cost centre the cost object was cleared: a change.
                 if (caso.mensagem && !caso.centro)
                     dialogos.expectConfirm(QStringLiteral("Dados alterados. Deseja gravar o registro?"), ui::mrNo);
                 // A successful save closes the form by itself; after a refused one the form is
                 // still open and has to be cancelled.
                 return caso.mensagem ? ui::mrCancel : ui::mrNone;
             },
             dialogos);
        // Holds after each case, so the rows of an earlier look-up do not pile up under the key.
        EXPECT_EQ(valor("SELECT COUNT(*) FROM KELVO.CLAUSULA_IN WHERE CHAVE = 0").toInt(), 1)
            << "the commitment's one account is under key 0";
        fechaLista();
    }
}

TEST_F(DetalheTest, AReadOnlyOpeningRefusesTheSaveAndTwoOfThemLeaveTheNextNewCategoryWhole)
{
    const int id = categoria("SO LEITURA");
    // The second argument makes the category read-only. It is set before the list is used, and the
    // caption of the change button shows that it took effect.
    restringe(0, 1, 0);
    EXPECT_EQ(lista().B_Altera->text(), QStringLiteral("&Visualiza"));
    // Done twice, so that anything the first read-only opening leaves behind on the form can show
    // in the second and in the new category after it.
    for (int vez = 0; vez < 2; ++vez) {
        DialogScript dialogos;
        abre(id,
             [&](TF_Categoria_Nota_Entrada_Detalhe& f) {
                 EXPECT_FALSE(f.B_Grava->isEnabled());
                 // Either way of blocking the box passes: disabled, or enabled but read-only.
                 EXPECT_FALSE(f.caixa("ATIVA")->isEnabled() && !f.caixa("ATIVA")->isReadOnly());
                 EXPECT_TRUE(f.DBEdit2->isReadOnly() || !f.DBEdit2->isEnabled());
                 // Called directly, because the button is disabled: the save must refuse by
                 // itself. guarded then returns false and the message ends up in erros.
                 EXPECT_FALSE(ui::guarded(&f, [&] { f.Grava(); }));
                 return ui::mrCancel;
             },
             dialogos);
    }
    // Fatal, because back() on an empty list is undefined.
    ASSERT_FALSE(erros.empty());
    EXPECT_EQ(erros.back(), "Operação não permitida! O usuário não tem permissão para alterar este registro.");
    // With the restriction lifted, a new category must open with its buttons and boxes usable
    // again.
    restringe(0, 0, 0);
    DialogScript dialogos;
    abre(0,
         [&](TF_Categoria_Nota_Entrada_Detalhe& f) {
             EXPECT_TRUE(f.B_Grava->isEnabled());
             EXPECT_TRUE(f.B_Novo->isEnabled());
             EXPECT_TRUE(f.caixa("ATIVA")->isEnabled());
             return ui::mrCancel;
         },
         dialogos);
    EXPECT_EQ(tabela(), (std::vector<std::string>{"101|SO LEITURA"}));
}

TEST_F(DetalheTest, TheDeleteRestrictionAsksNothingAndDeletesNothing)
{
    const int id = categoria("FICA");
    // The third argument forbids deleting.
    restringe(0, 0, 1);
    vaiPara(id);
    EXPECT_FALSE(lista().B_Exclui->isEnabled());
    DialogScript dialogos;
    // Goes past the disabled button, so the deletion has to be stopped inside ExcluiRegistro. No
    // answer is queued, since no question may be asked.
    d().ExcluiRegistro(q());
    EXPECT_EQ(tabela(), (std::vector<std::string>{"101|FICA"}));
}

TEST_F(DetalheTest, FromTheListACategoryIsCreatedChangedAndDeleted)
{
    DialogScript dialogos;
    abre(0,
         [&](TF_Categoria_Nota_Entrada_Detalhe& f) {
             // Typed in lower case and expected in upper case in the stored row further down.
             digita(f.DBEdit2, QStringLiteral("compra de teste"));
             digita(f.DBEdit3, QStringLiteral("1"));
             digita(f.DBEditDescMeioPagamento, QStringLiteral("deposito"));
             // "&Novo" saves and starts the next category with its defaults.
             f.B_Novo->click();
             // The first category is already stored and the form is on the next one: insert state,
             // the default "99" and an empty description.
             EXPECT_EQ(q().state(), db::DataSetState::Insert);
             EXPECT_EQ(q().fieldByName("FORMA_PGTO_SEFAZ").asString(), "99");
             EXPECT_TRUE(f.DBEdit2->text().isEmpty());
             // The second category was never saved; abre queues the answer No, so closing the form
             // drops it.
             return ui::mrCancel;
         },
         dialogos);
    EXPECT_TRUE(erros.empty()) << erros.front();
    // One row only, with the id 1 that the later openings use.
    EXPECT_EQ(tabela("CODIGO_TIPO_MOVIMENTACAO, DESC_MEIO_PAGAMENTO_SEFAZ"),
              (std::vector<std::string>{"1|COMPRA DE TESTE|1|DEPOSITO"}));
    // Once the unsaved category is dropped, the query is back on the stored one and still has the
    // description of its movement type.
    EXPECT_EQ(q().fieldByName("DESCRICAO_MOVIMENTACAO").asString(), "COMPRA");

    abre(1,
         [&](TF_Categoria_Nota_Entrada_Detalhe& f) {
             digita(f.DBEdit2, QStringLiteral("COMPRA ALTERADA"));
             f.B_Grava->click();
             return ui::mrNone;
         },
         dialogos);
    EXPECT_EQ(tabela(), (std::vector<std::string>{"1|COMPRA ALTERADA"}));

    // Opening it and closing it untouched asks nothing and writes nothing.
    abre(1, [&](TF_Categoria_Nota_Entrada_Detalhe&) { return ui::mrCancel; }, dialogos);
    // Opening the detail must not leave the row in edit state or with pending changes, or closing
    // it would ask about changes nobody made.
    EXPECT_EQ(q().state(), db::DataSetState::Browse);
    EXPECT_FALSE(q().updatesPending());

    // The question comes up inside the click on the delete button, so its answer is queued first.
    dialogos.expectConfirm(QStringLiteral("Deseja excluir registro?"), ui::mrYes);
    lista().B_Exclui->click();
    EXPECT_TRUE(tabela().empty());
    EXPECT_TRUE(erros.empty()) << erros.front();
}

} // namespace
