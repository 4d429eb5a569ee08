// The tab "Opções" of the category detail: its pages, the look-up lists of the fiscal, freight and
// other pages, the three child lists of the category (the states excepted for interstate
// transport, the EFD adjustments by state, the PIS/COFINS freight natures), each row written as
// soon as it is posted or deleted, the document model and the transport modality, the energy note,
// the options of the page "Outras" and the Sintegra record types.

#include "entrycat/Categoria_Nota_Entrada_Detalhe.h"

#include "db/SqlSet.h"
#include "entrycat/Categoria_Nota_Entrada.h"
#include "entrycat/ColunasGrid.h"
#include "entrycat/DetalheComum.h"
#include "framework/RotinasBanco.h"
#include "framework/TF_PesquisaGlobal2.h"
#include "ui/Abort.h"
#include "ui/Controls.h"
#include "ui/DBCheckBox.h"
#include "ui/DBEdit.h"
#include "ui/DBLookupComboBox.h"
#include "ui/DBMemo.h"
#include "ui/DBRadioGroup.h"
#include "ui/DBText.h"
#include "ui/DataGrid.h"
#include "ui/Dialogs.h"
#include "ui/Handlers.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace entrycat {

using namespace comum;

namespace {

// The statement texts live in the SqlSet named "entrycat" and are fetched by key. In this file the
// key is the name of the query or update component, so renaming a key there must go along with the
// string used here.
const db::SqlSet& sqls()
{
    return db::SqlSet::get("entrycat");
}

// Runs a handler when a control takes or loses the focus.
class AoFoco : public QObject {
public:
    // The filter is a QObject child of the watched widget, so the widget frees it and the caller
    // can create it with new and keep no pointer.
    AoFoco(QWidget* w, std::function<void()> h) : QObject(w), h_(std::move(h)) { w->installEventFilter(this); }

protected:
    // An event filter sees the event before the widget handles it. The handler therefore runs
    // while the widget has not yet reacted to the focus change.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)
            ui::guarded(o, h_);
        // Returning false lets the event go on to the widget; returning true would swallow the
        // focus change.
        return false;
    }

private:
    std::function<void()> h_;
};

// True in both writing states. It is asked before post, cancel and edit, so a row under insertion
// is not switched into Edit and a row that is merely browsed is not posted.
bool editandoQuery(const db::Query& q)
{
    return q.state() == db::DataSetState::Edit || q.state() == db::DataSetState::Insert;
}

// A child row is written as soon as it is posted or deleted.
void aplicaJa(db::Query& q)
{
    // The child queries run with cached updates, so a post or delete changes just the cache until
    // this call. Applying comes first and commitUpdates closes the round, which leaves no child
    // change waiting for the category to be saved.
    q.applyUpdates();
    q.commitUpdates();
}

// Turns on cached updates and loads the three writing statements by suffix. With nome
// "UP_CategoriaExcecaoUfCfop" it reads "UP_CategoriaExcecaoUfCfop_Insert",
// "UP_CategoriaExcecaoUfCfop_Modify" and "UP_CategoriaExcecaoUfCfop_Delete", so a new child list
// needs these three keys in the SQL set.
void ligaCache(db::Query& q, db::UpdateSql& u, const char* nome)
{
    q.setCachedUpdates(true);
    q.setUpdateObject(&u);
    const std::string n(nome);
    u.setInsertSql(sqls().text(n + "_Insert"));
    u.setModifySql(sqls().text(n + "_Modify"));
    u.setDeleteSql(sqls().text(n + "_Delete"));
}

QToolButton* botao(QWidget* pai, const char* nome, const QString& texto)
{
    auto* b = ui::make<QToolButton>(pai, nome);
    b->setText(texto);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction

void TF_Categoria_Nota_Entrada_Detalhe::constroiListas()
{
    Q_PgtoSEFAZ.setSql(sqls().text("Q_PgtoSEFAZ"));
    Q_Previdencia.setSql(sqls().text("Q_Previdencia"));
    Q_ModalidadeFrete.setSql(sqls().text("Q_ModalidadeFrete"));
    // The statement has a parameter TODAS that depends on the current company. Setting it in
    // beforeOpen covers each opening, so callers can simply close and open the list.
    Q_ModalidadeFrete.beforeOpen = [this](db::Query&) { Q_ModalidadeFreteBeforeOpen(); };
    Qr_MotivoDesoneracaoICMS.setSql(sqls().text("Qr_MotivoDesoneracaoICMS"));
    Qr_Finalidade.setSql(sqls().text("Qr_Finalidade"));
    Q_NaturezaFrete.setSql(sqls().text("Q_NaturezaFrete"));
    ligaCache(Q_CategoriaExcecaoUfCfop, UP_CategoriaExcecaoUfCfop, "UP_CategoriaExcecaoUfCfop");
    Q_CategoriaExcecaoUfCfop.setSql(sqls().text("Q_CategoriaExcecaoUfCfop"));
    ligaCache(Qr_Categoria_Ajustes_efd, Upd_Categoria_Ajustes_efd, "Upd_Categoria_Ajustes_efd");
    Qr_Categoria_Ajustes_efd.setSql(sqls().text("Qr_Categoria_Ajustes_efd"));
    ligaCache(Q_CAT_ENTRADA_NAT_FRETE, UPD_CAT_ENTRADA_NAT_FRETE, "UPD_CAT_ENTRADA_NAT_FRETE");
    Q_CAT_ENTRADA_NAT_FRETE.setSql(sqls().text("Q_CAT_ENTRADA_NAT_FRETE"));

    // No change of a child list in a read-only opening, whatever path it takes.
    for (db::Query* q : {&Q_CategoriaExcecaoUfCfop, &Qr_Categoria_Ajustes_efd, &Q_CAT_ENTRADA_NAT_FRETE}) {
        // exigeAlteracao throws ui::Abort, and an exception in a before-event keeps the operation
        // from starting. The click handlers make the same check earlier so that the user is not
        // led through a search first.
        q->beforeInsert = [this](db::Query&) { exigeAlteracao(); };
        q->beforeEdit = [this](db::Query&) { exigeAlteracao(); };
        q->beforeDelete = [this](db::Query&) { exigeAlteracao(); };
    }

    // The state exceptions.
    Q_CategoriaExcecaoUfCfop.afterOpen = [this](db::Query&) { botoesExcecao(); };
    // The row is written before the buttons are refreshed, so if the write throws, the buttons
    // keep the state they had.
    Q_CategoriaExcecaoUfCfop.afterPost = [this](db::Query& q) {
        aplicaJa(q);
        botoesExcecao();
    };
    Q_CategoriaExcecaoUfCfop.afterDelete = [this](db::Query& q) {
        aplicaJa(q);
        botoesExcecao();
    };
    // Runs inside insert(), so the caller finds both keys filled and adds just the state. The
    // category's key is copied from the main table, which must already have it at this point.
    Q_CategoriaExcecaoUfCfop.afterInsert = [this](db::Query& q) {
        q.fieldByName("ID_CATEGORIA_EXCECAO_UF_CFOP")
            .setValue(db::Value(framework::GeraSequencial("KELVO_MAT.SQ_CATEGORIA_EXCECAO_UF_CFOP")));
        q.fieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").setValue(tabela().fieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").value());
    };

    // The adjustments by state.
    Qr_Categoria_Ajustes_efd.afterOpen = [this](db::Query&) { botoesAjuste(); };
    // Gives a new adjustment its keys and the starting purpose "CP" with its description. The
    // description is set here because the row is shown before it is posted; the before-post check
    // reads it again, since the user may pick another purpose.
    Qr_Categoria_Ajustes_efd.afterInsert = [this](db::Query& q) {
        q.fieldByName("ID_CATEGORIA_AJUSTES_EFD")
            .setValue(db::Value(framework::GeraSequencial("KELVO_MAT.SQ_CATEGORIA_AJUSTES_EFD")));
        q.fieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").setValue(tabela().fieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").value());
        q.fieldByName("FINALIDADE").setValue(db::Value("CP"));
        q.fieldByName("DESCRICAO_FINALIDADE")
            .setValue(framework::BuscaValor("KELVO_MAT.V_FINALIDADE", "DESCRICAO_FINALIDADE", "CODIGO_FINALIDADE", "",
                                            db::Value("CP")));
    };
    // Runs on each post, whether the user leaves the row or postaAjustePendente asks for it. An
    // Abort thrown there leaves the row unposted, so afterPost does not run and nothing is
    // written.
    Qr_Categoria_Ajustes_efd.beforePost = [this](db::Query&) { Qr_Categoria_Ajustes_efdBeforePost(); };
    Qr_Categoria_Ajustes_efd.afterPost = [this](db::Query& q) {
        aplicaJa(q);
        botoesAjuste();
    };
    Qr_Categoria_Ajustes_efd.afterDelete = [this](db::Query& q) {
        aplicaJa(q);
        botoesAjuste();
    };

    // The freight natures.
    Q_CAT_ENTRADA_NAT_FRETE.afterInsert = [this](db::Query& q) {
        // The key is drawn when the row is inserted, not when it is posted. An Oracle sequence
        // does not take a number back, so a cancelled row leaves a gap in the keys.
        db::Query sequencia;
        sequencia.setSql("SELECT KELVO_MAT.SQ_CATEGORIA_ENTRADA_NAT_FRETE.NEXTVAL \"valor\" FROM DUAL");
        sequencia.open();
        q.fieldByName("ID_CATEGORIA_ENTRADA_NAT_FRETE").setValue(sequencia.fieldByName("valor").value());
        q.fieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").setValue(tabela().fieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").value());
    };
    // No buttons are refreshed here, unlike the two lists above: the click handlers of this list
    // check the state and the row count themselves.
    Q_CAT_ENTRADA_NAT_FRETE.afterPost = [](db::Query& q) { aplicaJa(q); };
    Q_CAT_ENTRADA_NAT_FRETE.afterDelete = [](db::Query& q) { aplicaJa(q); };

    // The first column named is the key and the second the text shown. DBLKPgtoSEFAZExit reads
    // this key through keyAt, so changing the key column here would break its comparison with 99.
    DBLKPgtoSEFAZ->setListSource(&DS_PgtoSEFAZ, QStringLiteral("CODIGO"), QStringLiteral("PGTO_SEFAZ"));
    DBLkCBPrevidencia->setListSource(&DS_Previdencia, QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO"));
    DBLkCBTipoFrete->setListSource(&DS_ModalidadeFrete, QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO"));
    DBLkCB_CodigoMotivoDesoneracaoICMS->setListSource(&DS_MotivoDesoneracaoICMS, QStringLiteral("CODIGO_DESONERACAO"),
                                                     QStringLiteral("DESCRICAO_DESONERACAO"));
    // These three calls create the grids and buttons that ligaOpcoes connects, so ligaOpcoes has
    // to come last; before them its pointers would not yet lead to the new controls.
    constroiFiscalListas();
    constroiEFDListas();
    constroiComplemento();
    ligaOpcoes();
}

// Adds the group of state exceptions below whatever the fiscal page already holds. The page must
// already have a QGridLayout, since the static_cast does not check it.
void TF_Categoria_Nota_Entrada_Detalhe::constroiFiscalListas()
{
    auto* fiscal = static_cast<QGridLayout*>(TabFiscal->layout());
    // The group goes into the first free row and the stretch moves below it. With a rowCount of 6,
    // row 5 loses its stretch, the group takes row 6 and row 7 absorbs the spare height, so the
    // fields above stay together at the top.
    const int linha = fiscal->rowCount();
    fiscal->setRowStretch(linha - 1, 0);
    auto* grupo = ui::make<QGroupBox>(TabFiscal, "GroupBoxExcecaoUf", QStringLiteral("Exceções de UF"));
    auto* g = new QGridLayout(grupo);
    grd_CategoriaExcecaoUfCfop = ui::make<ui::DataGrid>(grupo, "grd_CategoriaExcecaoUfCfop");
    grd_CategoriaExcecaoUfCfop->setDataSource(&DS_CategoriaExcecaoUfCfop);
    grd_CategoriaExcecaoUfCfop->addColumn(ui::GridColumn(QStringLiteral("UF"), QStringLiteral("UF"), 50));
    grd_CategoriaExcecaoUfCfop->addColumn(ui::GridColumn(QStringLiteral("NOME_UF"), QStringLiteral("Nome"), 220));
    // The grid just displays. A state comes in through the search behind "Incluir", which keeps
    // free text out of the UF column.
    grd_CategoriaExcecaoUfCfop->setReadOnly(true);
    grd_CategoriaExcecaoUfCfop->setMinimumHeight(90);
    // The grid spans three rows while the buttons fill rows 0 and 1, so the third row can take up
    // height beside the grid.
    g->addWidget(grd_CategoriaExcecaoUfCfop, 0, 0, 3, 1);
    btnIncluirPermitiAquisicaoServicoTransporteInterestadual =
        botao(grupo, "btnIncluirPermitiAquisicaoServicoTransporteInterestadual", QStringLiteral("Incluir"));
    btnExcluirPermitiAquisicaoServicoTransporteInterestadual =
        botao(grupo, "btnExcluirPermitiAquisicaoServicoTransporteInterestadual", QStringLiteral("Excluir"));
    g->addWidget(btnIncluirPermitiAquisicaoServicoTransporteInterestadual, 0, 1);
    g->addWidget(btnExcluirPermitiAquisicaoServicoTransporteInterestadual, 1, 1);
    fiscal->addWidget(grupo, linha, 0, 1, 2);
    fiscal->setRowStretch(linha + 1, 1);
}

// Adds to the EFD page the search button and description of the document model and the table of
// adjustments by state. It places its controls at fixed rows and columns, so the page's grid
// layout must keep row 0 from column 2 on, and row 3, free for them.
void TF_Categoria_Nota_Entrada_Detalhe::constroiEFDListas()
{
    auto* efd = static_cast<QGridLayout*>(TabEFD->layout());
    SpeedButton2 = botaoPesquisa(TabEFD, "SpeedButton2");
    efd->addWidget(SpeedButton2, 0, 2);
    auto* modelo = ui::make<ui::DBText>(TabEFD, "txtDescricaoModeloDocumento");
    modelo->bind(dsCategoria_, QStringLiteral("DESCRICAO_MODELO_DOCUMENTO"));
    efd->addWidget(modelo, 0, 3);
    efd->setColumnStretch(3, 1);

    GroupBoxAjustes = ui::make<QGroupBox>(TabEFD, "GroupBoxAjustes", QStringLiteral("Tabela de Ajustes por UF"));
    auto* g = new QGridLayout(GroupBoxAjustes);
    Grid_TabelaAjustes = ui::make<ui::DataGrid>(GroupBoxAjustes, "Grid_TabelaAjustes");
    Grid_TabelaAjustes->setDataSource(&DS_Categoria_Ajustes_efd);
    // addColumn returns the column's index, which is kept because the cell editor is attached by
    // index further down. Taking the returned value keeps the two together when columns are added
    // or reordered.
    const int finalidade = Grid_TabelaAjustes->addColumn(
        ui::GridColumn(QStringLiteral("FINALIDADE"), QStringLiteral("Finalidade"), 140).setEditable());
    // The state cannot be edited: it is chosen in the search of Spb_AdicionarBeneficioFiscalClick
    // and is part of the duplicate check.
    Grid_TabelaAjustes->addColumn(ui::GridColumn(QStringLiteral("UF"), QStringLiteral("UF"), 40));
    Grid_TabelaAjustes->addColumn(
        ui::GridColumn(QStringLiteral("CODIGO_AJUSTE"), QStringLiteral("Código Ajuste Doc. Fiscal"), 150).setEditable());
    Grid_TabelaAjustes->addColumn(ui::GridColumn(QStringLiteral("CODIGO_AJUSTE_APURACAO"),
                                                 QStringLiteral("Código Ajuste Apuração ICMS"), 160)
                                      .setEditable());
    const int historico = Grid_TabelaAjustes->addColumn(
        ui::GridColumn(QStringLiteral("ID_HISTORICO_ICMS"), QStringLiteral("Código"), 70).setEditable());
    Grid_TabelaAjustes->addColumn(ui::GridColumn(QStringLiteral("DESCRICAO_ICMS"), QStringLiteral("Histórico ICMS"), 220));
    lookupFinalidade_ = new ColunaLookup(Qr_Finalidade, "CODIGO_FINALIDADE", "DESCRICAO_FINALIDADE", Grid_TabelaAjustes);
    Grid_TabelaAjustes->setItemDelegateForColumn(finalidade, lookupFinalidade_);
    // The history code can be filled in two ways, by the cell's button, which opens the search, or
    // by typing, which goes through valida. Both handlers write the code, its description and
    // EXTRA_APURACAO, so a change in one usually belongs in the other too.
    auto* botaoHistorico = new ColunaBotao(
        [this] { View_TabelaAjustesID_HISTORICO_ICMSPropertiesButtonClick(); }, Grid_TabelaAjustes);
    botaoHistorico->valida = [this](const QString& texto) { View_TabelaAjustesID_HISTORICO_ICMSPropertiesValidate(texto); };
    Grid_TabelaAjustes->setItemDelegateForColumn(historico, botaoHistorico);
    g->addWidget(Grid_TabelaAjustes, 0, 0, 3, 1);
    Spb_AdicionarBeneficioFiscal = botao(GroupBoxAjustes, "Spb_AdicionarBeneficioFiscal", QStringLiteral("Adicionar"));
    Spb_ExcluirBeneficioFiscal = botao(GroupBoxAjustes, "Spb_ExcluirBeneficioFiscal", QStringLiteral("Excluir"));
    g->addWidget(Spb_AdicionarBeneficioFiscal, 0, 1);
    g->addWidget(Spb_ExcluirBeneficioFiscal, 1, 1);
    efd->addWidget(GroupBoxAjustes, 3, 0, 1, 4);
    efd->setRowStretch(3, 1);
}

// Builds the page of the PIS/COFINS freight natures under the page's existing vertical layout: a
// bar with the two buttons, then the grid, which takes the remaining height.
void TF_Categoria_Nota_Entrada_Detalhe::constroiComplemento()
{
    auto* layout = static_cast<QVBoxLayout*>(TabComplemento->layout());
    auto* barra = new QHBoxLayout;
    btn_AddComplemento = botao(TabComplemento, "btn_AddComplemento", QStringLiteral("Adicionar"));
    btn_ExcluirComplemento = botao(TabComplemento, "btn_ExcluirComplemento", QStringLiteral("Excluir"));
    barra->addWidget(btn_AddComplemento);
    barra->addWidget(btn_ExcluirComplemento);
    barra->addStretch(1);
    layout->addLayout(barra);
    DBGrid1 = ui::make<ui::DataGrid>(TabComplemento, "DBGrid1");
    DBGrid1->setDataSource(&DS_CAT_ENTRADA_NAT_FRETE);
    const int natureza = DBGrid1->addColumn(
        ui::GridColumn(QStringLiteral("NATUREZA_FRETE"), QStringLiteral("Natureza Frete"), 330).setEditable());
    const int credito = DBGrid1->addColumn(
        ui::GridColumn(QStringLiteral("CODIGO_CREDITO"), QStringLiteral("Base de Crédito"), 110).setEditable());
    const int situacao = DBGrid1->addColumn(ui::GridColumn(QStringLiteral("CODIGO_SITUACAO_PIS_COFINS"),
                                                           QStringLiteral("Situação Tributária"), 120)
                                                .setEditable());
    lookupNatureza_ = new ColunaLookup(Q_NaturezaFrete, "CODIGO", "DESCRICAO", DBGrid1);
    DBGrid1->setItemDelegateForColumn(natureza, lookupNatureza_);
    // Both button columns share one handler. The field name passed here selects the table searched
    // and is also the field that receives the chosen code.
    DBGrid1->setItemDelegateForColumn(
        credito, new ColunaBotao([this] { DBGrid1EditButtonClick("CODIGO_CREDITO"); }, DBGrid1));
    DBGrid1->setItemDelegateForColumn(
        situacao, new ColunaBotao([this] { DBGrid1EditButtonClick("CODIGO_SITUACAO_PIS_COFINS"); }, DBGrid1));
    // The grid starts locked although its columns are marked editable; btn_AddComplementoClick
    // lifts the lock once the category is in edit.
    DBGrid1->setReadOnly(true);
    layout->addWidget(DBGrid1, 1);
}

// Connects the controls of the tab to their handlers. It expects the controls of the three
// building methods above to exist, and itself creates the search button and description of the
// transport modality.
void TF_Categoria_Nota_Entrada_Detalhe::ligaOpcoes()
{
    using D = TF_Categoria_Nota_Entrada_Detalhe;
    // Qt emits clicked for the user's click but not for setChecked. A box changed by code
    // therefore does not start its handler, which keeps the boxes that clear each other from
    // calling back and forth, and which is why mostraOpcoes calls some handlers by hand.
    const auto clique = [this](const char* coluna, void (D::*h)()) {
        ui::connectHandler(caixa(coluna), &QAbstractButton::clicked, this, h);
    };
    clique("LIVRO_FISCAL", &D::AdrockDBCheckBox2Click);
    clique("INCLUIR_ESC_PIS_COFINS", &D::AdrockDBCheckBox2Click);
    clique("PERMITIR_TRANSP_INTERESTADUAL", &D::cbPermitiAquisicaoServicoTransporteInterestadualClick);
    clique("NOTA_ENERGIA_ELETRICA", &D::CkB_NotaEnergiaEletricaClick);
    clique("ATUALIZA_ESTOQUE_ENTRADA", &D::DBCheckBox1Click);
    clique("OBJETO_CUSTO_ITEM_NOTA_ENTRADA", &D::AdrockDBCheckBox7Click);
    clique("RELACIONAR_DOCUMENTOS", &D::DBCheckExigeDocumentoRelClick);
    clique("PERMITE_RELACIONAR_ROMANEIO", &D::DBCheckPermiteRelacionarRomClick);
    clique("POSSUI_RECEPCAO_FISICA", &D::DBCheckPossuiRecFisicaClick);
    clique("POSSUI_RECEPCAO_MATERIAL", &D::DBCheckPossuiRecFisicaMaterialClick);
    clique("VALIDA_COMISSAO", &D::DBCheckBox6Click);
    clique("VALIDA_COMISSAO_COMPRA", &D::DBCheckComissaoCompraClick);
    clique("VALIDA_FECHAMENTO_FRETE_COMPRA", &D::ckbValidarFechamentoFreteCompraClick);
    clique("SOLICITAR_BOLETIM_OCORRENCIA", &D::DBCheckBox32Click);
    ui::onClick(btnIncluirPermitiAquisicaoServicoTransporteInterestadual, this,
                &D::btnIncluirPermitiAquisicaoServicoTransporteInterestadualClick);
    ui::onClick(btnExcluirPermitiAquisicaoServicoTransporteInterestadual, this,
                &D::btnExcluirPermitiAquisicaoServicoTransporteInterestadualClick);
    ui::onClick(SpeedButton2, this, &D::SpeedButton2Click);
    ui::onClick(Spb_AdicionarBeneficioFiscal, this, &D::Spb_AdicionarBeneficioFiscalClick);
    ui::onClick(Spb_ExcluirBeneficioFiscal, this, &D::Spb_ExcluirBeneficioFiscalClick);
    ui::onClick(btn_AddComplemento, this, &D::btn_AddComplementoClick);
    ui::onClick(btn_ExcluirComplemento, this, &D::btn_ExcluirComplementoClick);

    // The payment means: at a click, a close-up, entering and leaving the box.
    ui::connectHandler(DBLKPgtoSEFAZ, &QComboBox::activated, this, &D::DBLKPgtoSEFAZExit);
    // The handler runs on entering as well as on leaving, so the description field also gets its
    // state when the user just passes through without choosing. The filter belongs to the box and
    // needs no pointer here.
    new AoFoco(DBLKPgtoSEFAZ, [this] { DBLKPgtoSEFAZExit(); });

    // The document model and the transport modality.
    defineF3(DBEditModeloDocumento, SpeedButton2, false, [this] { SpeedButton2Click(); });
    // Leaving the edit resolves the typed code. The search button hands the same method on, so a
    // typed and a searched code fill the description and the id alike.
    defineSaida(DBEditModeloDocumento, [this] { DBEdit9Exit(); });
    b_modalidade = botaoPesquisa(TabFrete, "b_modalidade");
    auto* frete = static_cast<QGridLayout*>(TabFrete->layout());
    frete->addWidget(b_modalidade, 0, 2);
    auto* modalidade = ui::make<ui::DBText>(TabFrete, "txtDescricaoModalidadeTransp");
    modalidade->bind(dsCategoria_, QStringLiteral("DESCRICAO_MODALIDADE_TRANSP"));
    frete->addWidget(modalidade, 0, 3);
    frete->setColumnStretch(3, 1);
    ui::onClick(b_modalidade, this, &D::b_modalidadeClick);
    defineF3(DBEditModalidadeTransporte, b_modalidade, false, [this] { b_modalidadeClick(); });
    defineSaida(DBEditModalidadeTransporte, [this] { DBEdtModalidadeTranspPadraoExit(); });

    // The pages.
    ui::connectHandler(PageControl1, &QTabWidget::currentChanged, this, &D::PageControl1Change);
}

// ---------------------------------------------------------------------------------------------
// The read-only opening

bool TF_Categoria_Nota_Entrada_Detalhe::somenteConsulta() const
{
    // Two separate reasons lock the tab: a read-only opening, or a user without the right to
    // update. The second does not hold for a category being inserted, so a user with NO_Update can
    // still complete a new one.
    return somenteLeitura() || (NO_Update && !inserindo());
}

// Guard to be called first in each handler that changes data. It returns quietly when changes are
// allowed; otherwise it warns and throws, so the caller needs no return value to test and nothing
// after the call runs.
void TF_Categoria_Nota_Entrada_Detalhe::exigeAlteracao()
{
    if (!somenteConsulta())
        return;
    ui::Dialogs::instance().warning(
        QStringLiteral("Operação não permitida! O usuário não tem permissão para alterar este registro."));
    throw ui::Abort();
}

// Child rows are written at once and carry the category's key, so the category itself has to be
// stored before them. Called before the search opens, it saves the pending changes of the category
// even if the user then leaves the search without choosing.
void TF_Categoria_Nota_Entrada_Detalhe::gravaAntesDoFilho()
{
    if (!editando())
        return;
    // Grava ends the editing, so Altera is called to take it up again and let the user go on. If
    // Grava throws, neither Altera nor the caller's child insertion is reached.
    Grava();
    Altera();
}

// Loads a child query for the category now in the main table. The query is closed first so that
// the new parameter value counts on opening. The statement must have a parameter named
// SEQUENCIAL_CATEGORIA_ENTRADA.
void TF_Categoria_Nota_Entrada_Detalhe::reabre(db::Query& q)
{
    q.close();
    q.paramByName("SEQUENCIAL_CATEGORIA_ENTRADA").setValue(tabela().fieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").value());
    q.open();
}

// ---------------------------------------------------------------------------------------------
// Show

void TF_Categoria_Nota_Entrada_Detalhe::mostraOpcoes()
{
    // The look-up lists, the state exceptions and the adjustments of the category.
    for (db::Query* q : {&Q_ModalidadeFrete, &Q_PgtoSEFAZ, &Q_Previdencia, &Qr_Finalidade, &Qr_MotivoDesoneracaoICMS}) {
        // Closing first makes the lists be read again on each showing, so entries registered since
        // the last one appear.
        q->close();
        q->open();
    }
    reabre(Qr_Categoria_Ajustes_efd);
    reabre(Q_CategoriaExcecaoUfCfop);
    botoesExcecao();
    // The boxes were filled from the record, not clicked, so the two handlers are called by hand
    // to show or hide the options that depend on them.
    AdrockDBCheckBox2Click();
    DBCheckBox32Click();
}

void TF_Categoria_Nota_Entrada_Detalhe::TabSheet2Show()
{
    PageControl2->setCurrentWidget(TabParametrosFiscais);
}

// currentChanged arrives after the page has changed. If the pending adjustment is refused, the
// before-post check brings this page back through focaAjuste and its Abort ends the method here.
void TF_Categoria_Nota_Entrada_Detalhe::PageControl1Change()
{
    postaAjustePendente();
    if (PageControl1->currentWidget() == TabOpcoes) {
        // The reopening comes after the pending row has been posted, because reabre closes the
        // query.
        reabre(Qr_Categoria_Ajustes_efd);
        TabSheet2Show();
    }
}

// ---------------------------------------------------------------------------------------------
// Fiscal

void TF_Categoria_Nota_Entrada_Detalhe::AdrockDBCheckBox2Click()
{
    // The handler serves two boxes but looks just at LIVRO_FISCAL. It changes the visibility
    // alone; the value of ISENTA_VALOR_CONTABIL stays as it was.
    caixa("ISENTA_VALOR_CONTABIL")->setVisible(caixa("LIVRO_FISCAL")->isChecked());
}

// Opens the description of the payment means for the key 99 and locks it for the others. The key
// comes from the item shown in the box, not from the main table. With no item chosen, numeroDe has
// no number to give and the field is locked.
void TF_Categoria_Nota_Entrada_Detalhe::DBLKPgtoSEFAZExit()
{
    // A read-only opening keeps its lock.
    if (somenteConsulta())
        return;
    const db::Value chave = DBLKPgtoSEFAZ->keyAt(DBLKPgtoSEFAZ->currentIndex());
    const auto numero = numeroDe(chave);
    HabilitaCampo(DBEditDescMeioPagamento, numero && *numero == 99);
}

// Recomputes both buttons from the present state, so it can be called from any event that may
// change it: opening, post, delete and the click on the box. Adding needs the right to change and
// the ticked box; deleting also needs a row, so it goes off when the last state is removed.
void TF_Categoria_Nota_Entrada_Detalhe::botoesExcecao()
{
    const bool permite = !somenteConsulta() && caixa("PERMITIR_TRANSP_INTERESTADUAL")->isChecked();
    btnIncluirPermitiAquisicaoServicoTransporteInterestadual->setEnabled(permite);
    btnExcluirPermitiAquisicaoServicoTransporteInterestadual->setEnabled(
        permite && Q_CategoriaExcecaoUfCfop.active() && !Q_CategoriaExcecaoUfCfop.isEmpty());
}

void TF_Categoria_Nota_Entrada_Detalhe::cbPermitiAquisicaoServicoTransporteInterestadualClick()
{
    botoesExcecao();
}

// Adds one state to the exceptions. The right to change and the saving of the category come before
// the search; the row is inserted and posted in one go afterwards, as the user has nothing to type
// in it.
void TF_Categoria_Nota_Entrada_Detalhe::btnIncluirPermitiAquisicaoServicoTransporteInterestadualClick()
{
    exigeAlteracao();
    gravaAntesDoFilho();
    const db::Value uf = framework::F_PesquisaGlobal2->Open(sqls().text("Q_EstadosSemExcecao"), 2, 2, 1, framework::pgWordSearch);
    if (uf.isNull())
        return;
    // The list is loaded again for the present category before the insertion, so the query is
    // surely open and tied to the category just saved.
    reabre(Q_CategoriaExcecaoUfCfop);
    db::Query& q = Q_CategoriaExcecaoUfCfop;
    q.insert();
    q.fieldByName("UF").setValue(uf);
    q.fieldByName("NOME_UF").setValue(framework::BuscaValor("KELVO_MAT.ESTADO", "NOME", "UF", "", uf));
    // The post fires afterPost, which writes the row to the database and refreshes the buttons. No
    // separate save is needed here, and none follows when the category is saved.
    q.post();
    grd_CategoriaExcecaoUfCfop->setFocus();
    const int coluna = grd_CategoriaExcecaoUfCfop->columnIndex(QStringLiteral("UF"));
    // The cursor is put on the row just added, found by the query's position, which need not be
    // the last row of the grid.
    grd_CategoriaExcecaoUfCfop->setCurrentIndex(
        grd_CategoriaExcecaoUfCfop->model()->index(q.currentPosition(), coluna));
}

// Deletes the current state after a confirmation. The afterDelete event writes the deletion at
// once, so it does not wait for the category to be saved.
void TF_Categoria_Nota_Entrada_Detalhe::btnExcluirPermitiAquisicaoServicoTransporteInterestadualClick()
{
    exigeAlteracao();
    if (!Q_CategoriaExcecaoUfCfop.active() || Q_CategoriaExcecaoUfCfop.isEmpty())
        return;
    if (ui::Dialogs::instance().confirm(QStringLiteral("Deseja excluir o registro?")) != ui::mrYes)
        return;
    Q_CategoriaExcecaoUfCfop.deleteRecord();
}

// ---------------------------------------------------------------------------------------------
// EFD: the document model, the energy note and the adjustments

void TF_Categoria_Nota_Entrada_Detalhe::SpeedButton2Click()
{
    DBEditModeloDocumento->setFocus();
    // The search is an argument of escolha, so it runs to its end before escolha starts.
    // DBEdit9Exit is handed on so that the chosen code gets its description and id the same way as
    // a typed one.
    escolha(DBEditModeloDocumento, "CODIGO_MODELO_DOCUMENTO",
            pesquisa("/*PRG #1498*/ SELECT CODIGO \"Código\", DESCRICAO \"Descrição\" FROM KELVO_FIS.MODELO_DOCUMENTO_EFD "
                     "WHERE UPPER(DESCRICAO) LIKE :WordSearch ORDER BY CODIGO"),
            [this] { DBEdit9Exit(); });
}

void TF_Categoria_Nota_Entrada_Detalhe::DBEdit9Exit()
{
    const db::Value codigo = tabela().fieldByName("CODIGO_MODELO_DOCUMENTO").value();
    // An emptied model leaves the category without one (else the stored id would bring it back).
    const auto modelo = vazio(codigo) ? std::nullopt
                                      : linha("SELECT ID_MODELO_DOCUMENTO_EFD, DESCRICAO FROM KELVO_FIS.MODELO_DOCUMENTO_EFD "
                                              "WHERE CODIGO = :VALOR",
                                              db::Value(codigo.toString()));
    // A code that is not registered is treated like an empty one: linha finds nothing and both
    // fields become null, without a message. The transport modality differs, as it warns and stops
    // on an unknown code.
    poe("DESCRICAO_MODELO_DOCUMENTO", modelo ? modelo->at("DESCRICAO") : db::Value());
    poe("ID_MODELO_DOCUMENTO_EFD", modelo ? modelo->at("ID_MODELO_DOCUMENTO_EFD") : db::Value());
}

// Keeps the flag and the remark for the fiscal book in step with the box. The first part writes
// data and needs the editing state; the second just enables and colours the memo, so it also
// serves when a category is merely displayed.
void TF_Categoria_Nota_Entrada_Detalhe::CkB_NotaEnergiaEletricaClick()
{
    const bool energia = caixa("NOTA_ENERGIA_ELETRICA")->isChecked();
    if (editando()) {
        // An empty flag reads as unticked: an untouched category stays unchanged.
        if (flag(tabela(), "NOTA_ENERGIA_ELETRICA") != (energia ? 1 : 0))
            escreve("NOTA_ENERGIA_ELETRICA", db::Value(energia ? 1 : 0));
        // The standard remark is offered for a new category alone, and just while the remark is
        // empty, so text the user has typed is not overwritten. Unticking the box later does not
        // remove it.
        if (inserindo() && energia && vazio(tabela().fieldByName("OBSERVACAO_LIVRO_FISCAL").value()))
            escreve("OBSERVACAO_LIVRO_FISCAL", db::Value("ENCARGOS E DISTRIBUICAO ENERGIA MERCADO LIVRE"));
    }
    DBMemoObservacaoLivro->setEnabled(energia);
    pinta(DBMemoObservacaoLivro, energia ? corJanela() : corMenu());
}

// "Adicionar" depends on the right to change alone; "Excluir" also needs an open list with a row.
// Called after opening, post and delete, the moments at which the number of rows can change.
void TF_Categoria_Nota_Entrada_Detalhe::botoesAjuste()
{
    Spb_AdicionarBeneficioFiscal->setEnabled(!somenteConsulta());
    Spb_ExcluirBeneficioFiscal->setEnabled(!somenteConsulta() && Qr_Categoria_Ajustes_efd.active()
                                           && !Qr_Categoria_Ajustes_efd.isEmpty());
}

// Posts an adjustment still being typed and does nothing otherwise. If the before-post check
// refuses the row, the Abort passes through to the caller, so code placed after this call can
// count on there being no unposted row.
void TF_Categoria_Nota_Entrada_Detalhe::postaAjustePendente()
{
    if (editandoQuery(Qr_Categoria_Ajustes_efd))
        Qr_Categoria_Ajustes_efd.post();
}

// The same for a freight nature, whose post has no check of its own beyond the database's.
void TF_Categoria_Nota_Entrada_Detalhe::postaNaturezaPendente()
{
    if (editandoQuery(Q_CAT_ENTRADA_NAT_FRETE))
        Q_CAT_ENTRADA_NAT_FRETE.post();
}

// Takes the user to a field of the adjustment table from whatever page is open, by selecting the
// pages from the outermost to the innermost and then the cell.
void TF_Categoria_Nota_Entrada_Detalhe::focaAjuste(const char* campo)
{
    // The signal is held back because PageControl1Change would post the pending row. This method
    // is called from the refusal of that very post, so the check would start again inside itself.
    PageControl1->blockSignals(true);
    PageControl1->setCurrentWidget(TabOpcoes);
    PageControl1->blockSignals(false);
    PageControl2->setCurrentWidget(TabParametrosFiscais);
    PageControl3->setCurrentWidget(TabEFD);
    const int coluna = Grid_TabelaAjustes->columnIndex(QString::fromUtf8(campo));
    Grid_TabelaAjustes->setFocus();
    // The position is raised to at least 0, so a query that reports -1 for no current row leads to
    // the first row instead of an invalid index.
    Grid_TabelaAjustes->setCurrentIndex(
        Grid_TabelaAjustes->model()->index(std::max(0, Qr_Categoria_Ajustes_efd.currentPosition()), coluna));
}

// Starts a new adjustment for a state picked in a search. The row still open is posted first, so a
// refused row stops the method before the category is saved or another row begun.
void TF_Categoria_Nota_Entrada_Detalhe::Spb_AdicionarBeneficioFiscalClick()
{
    exigeAlteracao();
    postaAjustePendente();
    gravaAntesDoFilho();
    const db::Value uf = framework::F_PesquisaGlobal2->Open(sqls().text("Q_Estados"), 2, 2, 1, framework::pgWordSearch);
    if (uf.isNull())
        return;
    if (!Qr_Categoria_Ajustes_efd.active())
        reabre(Qr_Categoria_Ajustes_efd);
    db::Query& q = Qr_Categoria_Ajustes_efd;
    // The insertion fires afterInsert, which sets the keys and the purpose "CP". The row is left
    // unposted, because the codes and the history are still missing and the before-post check
    // would refuse it.
    q.insert();
    q.fieldByName("UF").setValue(uf);
    q.fieldByName("NOME").setValue(framework::BuscaValor("KELVO_MAT.ESTADO", "NOME", "UF", "", uf));
    // Purpose and state are already filled, so the cursor goes to the first field the user has to
    // type.
    const int coluna = Grid_TabelaAjustes->columnIndex(QStringLiteral("CODIGO_AJUSTE"));
    Grid_TabelaAjustes->setFocus();
    Grid_TabelaAjustes->setCurrentIndex(Grid_TabelaAjustes->model()->index(std::max(0, q.currentPosition()), coluna));
}

// Deletes the adjustment in focus. What is needed depends on the state: a row under insertion was
// never written and is just cancelled, while a stored row has to be deleted from the database as
// well.
void TF_Categoria_Nota_Entrada_Detalhe::Spb_ExcluirBeneficioFiscalClick()
{
    exigeAlteracao();
    db::Query& q = Qr_Categoria_Ajustes_efd;
    if (!q.active() || q.isEmpty())
        return;
    if (ui::Dialogs::instance().confirm(QStringLiteral("Deseja excluir o registro?")) != ui::mrYes)
        return;
    if (editandoQuery(q) && q.state() == db::DataSetState::Insert) {
        q.cancel();
    } else {
        // The focused cell is noted before the cancel, which may move the cursor or refresh the
        // grid. The record is then found again by number: grid rows count from 0 and records from
        // 1, so row 2 becomes record 3.
        const QModelIndex foco = Grid_TabelaAjustes->currentIndex();
        if (editandoQuery(q))
            q.cancel();
        if (foco.isValid())
            q.setRecNo(foco.row() + 1);
        q.deleteRecord();
    }
    // Both branches end by loading the list again, so the grid shows what the database holds;
    // afterOpen then refreshes the buttons.
    reabre(q);
}

// Offers the ICMS histories in a search and copies the chosen one into the row. Leaving the search
// without a choice returns before the row is put into edit, so it stays unchanged.
void TF_Categoria_Nota_Entrada_Detalhe::View_TabelaAjustesID_HISTORICO_ICMSPropertiesButtonClick()
{
    exigeAlteracao();
    db::Query& q = Qr_Categoria_Ajustes_efd;
    if (!q.active())
        return;
    std::string sql = "SELECT ID_HISTORICO_ICMS \"Código Histórico\", DESCRICAO \"Descrição\", "
                      "CODIGO_SUBITEM \"Código SubItem\", DESCRICAO_FUNDAMENTACAO_LEGAL \"Fundamentação Legal\" "
                      "FROM KELVO_FIS.HISTORICO_ICMS";
    // For the purpose "EE" just histories with EXTRA_APURACAO = 1 are listed. The same rule is
    // applied to a typed code in historicoValido and again before the post, so a change to it has
    // to be made in all three places.
    if (q.fieldByName("FINALIDADE").asString() == "EE")
        sql += " WHERE EXTRA_APURACAO = 1";
    sql += " ORDER BY DESCRICAO";
    const db::Value id = pesquisa2(sql, 2, 1);
    if (id.isNull())
        return;
    if (!editandoQuery(q))
        q.edit();
    q.fieldByName("ID_HISTORICO_ICMS").setValue(id);
    q.fieldByName("DESCRICAO_ICMS").setValue(
        framework::BuscaValor("KELVO_FIS.HISTORICO_ICMS", "DESCRICAO", "ID_HISTORICO_ICMS", "", id));
    // EXTRA_APURACAO is stored in the row beside the code, so the three fields must change
    // together to describe the same history.
    q.fieldByName("EXTRA_APURACAO").setValue(
        framework::BuscaValor("KELVO_FIS.HISTORICO_ICMS", "EXTRA_APURACAO", "ID_HISTORICO_ICMS", "", id));
}

// Gives the description of a history allowed for the row's purpose, or nothing. A history with
// EXTRA_APURACAO 0 is found while the purpose is "CP" but not while it is "EE". An empty result
// means not allowed or not registered, while a null inside a result means a history without a
// description.
std::optional<db::Value> TF_Categoria_Nota_Entrada_Detalhe::historicoValido(const db::Value& id)
{
    const bool energia = Qr_Categoria_Ajustes_efd.fieldByName("FINALIDADE").asString() == "EE";
    const auto h = linha(std::string("SELECT DESCRICAO FROM KELVO_FIS.HISTORICO_ICMS WHERE ID_HISTORICO_ICMS = :VALOR")
                             + (energia ? " AND EXTRA_APURACAO = 1" : ""),
                         id);
    if (!h)
        return std::nullopt;
    return h->at("DESCRICAO");
}

// Checks the text typed in the history cell: blank clears the code, the code already stored
// passes, and another one must exist and suit the purpose. A refused text ends with the focus back
// in the cell and an Abort.
void TF_Categoria_Nota_Entrada_Detalhe::View_TabelaAjustesID_HISTORICO_ICMSPropertiesValidate(const QString& texto)
{
    exigeAlteracao();
    db::Query& q = Qr_Categoria_Ajustes_efd;
    if (!q.active())
        return;
    const QString codigo = texto.trimmed();
    // This is a reference to the field, not a copy of its value, so the comparison below reads
    // what the field holds after edit().
    const db::Field& atual = q.fieldByName("ID_HISTORICO_ICMS");
    if (!editandoQuery(q))
        q.edit();
    // Blank is accepted here so that the user can leave the cell; the before-post check asks for
    // the history later.
    if (codigo.isEmpty()) {
        q.fieldByName("ID_HISTORICO_ICMS").setValue(db::Value());
        q.fieldByName("DESCRICAO_ICMS").setValue(db::Value());
        return;
    }
    // The stored code typed again keeps its history.
    const auto numero = numeroDe(db::Value(codigo.toStdString()));
    // With 12 stored and "12" typed the method ends here, without a query. The purpose may have
    // changed since 12 was chosen, and it is the before-post check that catches that.
    if (!atual.isNull() && numero && atual.asFloat() == *numero)
        return;
    // Text that is not a number, such as "abc", sets the code to null. It then yields no
    // description and falls into the same refusal as an unknown number, with the typed text shown
    // in the message.
    q.fieldByName("ID_HISTORICO_ICMS").setValue(numero ? db::Value(*numero) : db::Value());
    const auto descricao = numero ? historicoValido(db::Value(*numero)) : std::nullopt;
    if (!descricao) {
        avisa(QStringLiteral("Código Histórico ICMS ") + codigo + QStringLiteral(" inválido ou não cadastrado."),
              QString());
        q.fieldByName("DESCRICAO_ICMS").setValue(db::Value());
        focaAjuste("ID_HISTORICO_ICMS");
        throw ui::Abort();
    }
    q.fieldByName("DESCRICAO_ICMS").setValue(*descricao);
    q.fieldByName("EXTRA_APURACAO").setValue(
        framework::BuscaValor("KELVO_FIS.HISTORICO_ICMS", "EXTRA_APURACAO", "ID_HISTORICO_ICMS", "", db::Value(*numero)));
}

// Tells whether the count in QTDE returned for these values is above zero. The query is local, so
// the cursor and state of the grid's own query are not disturbed.
bool TF_Categoria_Nota_Entrada_Detalhe::ExisteAjusteDuplicado(const db::Value& finalidade, const db::Value& uf,
                                                             const db::Value& categoria, const db::Value& idAjuste,
                                                             const db::Value& idHistorico)
{
    db::Query q;
    q.setSql(sqls().text("Q_AjusteDuplicado"));
    q.paramByName("FINALIDADE").setValue(finalidade);
    q.paramByName("UF").setValue(uf);
    q.paramByName("SEQUENCIAL_CATEGORIA_ENTRADA").setValue(categoria);
    // In SQL a comparison with null is neither true nor false, so a row without a key passes -1 to
    // give the condition a real number to compare with.
    q.paramByName("ID_CATEGORIA_AJUSTES_EFD").setValue(idAjuste.isNull() ? db::Value(-1) : idAjuste);
    q.paramByName("ID_HISTORICO_ICMS").setValue(idHistorico);
    q.open();
    return q.fieldByName("QTDE").asFloat() > 0;
}

// The gate before an adjustment is written. The checks run from the single fields to the whole
// row: purpose, the two adjustment codes, the history, the history against the purpose, and last
// the duplicate search, which needs all of them filled.
void TF_Categoria_Nota_Entrada_Detalhe::Qr_Categoria_Ajustes_efdBeforePost()
{
    exigeAlteracao();
    db::Query& q = Qr_Categoria_Ajustes_efd;
    // Each refusal shows its message first and then ends here, with the focus in the named column
    // and an Abort that keeps the row unposted. Since this throws, the code after a call can rely
    // on the checked value, as the later uses of h do.
    const auto para = [this](const char* campo) {
        focaAjuste(campo);
        throw ui::Abort();
    };
    const db::Value finalidade = q.fieldByName("FINALIDADE").value();
    if (vazio(finalidade)) {
        ui::Dialogs::instance().information(QStringLiteral("O campo Finalidade deve ser informado!"));
        para("FINALIDADE");
    }
    const db::Value descricaoFinalidade = framework::BuscaValor("KELVO_MAT.V_FINALIDADE", "DESCRICAO_FINALIDADE",
                                                                "CODIGO_FINALIDADE", "", finalidade);
    if (descricaoFinalidade.isNull()) {
        ui::Dialogs::instance().warning(QStringLiteral("Finalidade não cadastrada."));
        q.fieldByName("DESCRICAO_FINALIDADE").setValue(db::Value());
        para("FINALIDADE");
    }
    // The grid's look-up changes the code of the purpose, so the description is refreshed from the
    // view here, where the row is about to be written.
    q.fieldByName("DESCRICAO_FINALIDADE").setValue(descricaoFinalidade);
    if (vazio(q.fieldByName("CODIGO_AJUSTE").value())) {
        ui::Dialogs::instance().information(QStringLiteral("O campo Código Ajuste Doc. Fiscal deve ser informado!"));
        para("CODIGO_AJUSTE");
    }
    if (vazio(q.fieldByName("CODIGO_AJUSTE_APURACAO").value())) {
        ui::Dialogs::instance().information(QStringLiteral("O campo Código Ajuste Apuração ICMS deve ser informado!"));
        para("CODIGO_AJUSTE_APURACAO");
    }
    const db::Value historico = q.fieldByName("ID_HISTORICO_ICMS").value();
    if (historico.isNull()) {
        ui::Dialogs::instance().information(QStringLiteral("O campo Histórico ICMS deve ser informado!"));
        para("ID_HISTORICO_ICMS");
    }
    const auto h = linha("SELECT DESCRICAO, EXTRA_APURACAO FROM KELVO_FIS.HISTORICO_ICMS WHERE ID_HISTORICO_ICMS = :VALOR",
                         historico);
    // The history is looked up again although typing and searching already check it, because the
    // code may have been removed from the table in the meantime. The description is cleared, but
    // the code stays in the row for the user to see.
    if (!h) {
        ui::Dialogs::instance().warning(QStringLiteral("Histórico ICMS ") + QString::fromStdString(q.fieldByName("ID_HISTORICO_ICMS").asString())
                                        + QStringLiteral(" não é válido."));
        q.fieldByName("DESCRICAO_ICMS").setValue(db::Value());
        para("DESCRICAO_ICMS");
    }
    // For "EE" a history whose EXTRA_APURACAO is null or 0 is refused, and 1 passes. This also
    // catches a purpose changed to "EE" after the history was chosen.
    if (finalidade.toString() == "EE" && (h->at("EXTRA_APURACAO").isNull() || h->at("EXTRA_APURACAO").toDouble() == 0)) {
        ui::Dialogs::instance().warning(
            QStringLiteral("Para a finalidade \"Nota de Energia Elétrica\", somente é permitido utilizar o Histórico ICMS "
                           "do tipo \"Extra-Apuração.\""));
        q.fieldByName("DESCRICAO_ICMS").setValue(db::Value());
        para("DESCRICAO_ICMS");
    }
    if (ExisteAjusteDuplicado(finalidade, q.fieldByName("UF").value(), q.fieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").value(),
                              q.fieldByName("ID_CATEGORIA_AJUSTES_EFD").value(), historico)) {
        // Both branches refuse the row; just the wording differs. For the purpose "D" the message
        // also names the history's type and its two flags, for the others the purpose and the
        // state alone.
        if (finalidade.toString() == "D")
            ui::Dialogs::instance().warning(
                QStringLiteral("Atenção! já existe Ajustes cadastrado para a Finalidade, UF com Histórico ICMS para o mesmo "
                               "\"Tipo\", \"Extorno\" e \"Extra-Apuração\" informada."));
        else
            ui::Dialogs::instance().warning(
                QStringLiteral("Atenção! já existe Ajustes cadastrado para a Finalidade e UF informada."));
        para("FINALIDADE");
    }
}

// ---------------------------------------------------------------------------------------------
// The PIS/COFINS freight natures

void TF_Categoria_Nota_Entrada_Detalhe::btn_AddComplementoClick()
{
    exigeAlteracao();
    if (!editando())
        return;
    // A nature still being typed is posted first, then the category is saved, then the new row is
    // begun, so two rows are not open at once and the new one has a stored category to refer to.
    postaNaturezaPendente();
    gravaAntesDoFilho();
    DBGrid1->setReadOnly(false);
    // The list is opened on demand here, as mostraOpcoes does not open it. If it is already open
    // it is kept, and insert() lets afterInsert fill the two keys.
    if (!Q_CAT_ENTRADA_NAT_FRETE.active())
        reabre(Q_CAT_ENTRADA_NAT_FRETE);
    Q_CAT_ENTRADA_NAT_FRETE.insert();
    DBGrid1->setFocus();
}

// Deletes the current freight nature, provided the category is in edit. A row under insertion is
// just dropped by cancel and the method ends, because deleting after that would hit another,
// stored row.
void TF_Categoria_Nota_Entrada_Detalhe::btn_ExcluirComplementoClick()
{
    exigeAlteracao();
    if (!editando())
        return;
    db::Query& q = Q_CAT_ENTRADA_NAT_FRETE;
    if (!q.active() || q.isEmpty())
        return;
    if (q.state() == db::DataSetState::Insert) {
        q.cancel();
        return;
    }
    // Half-typed changes are dropped before the deletion, so they are not posted on the way.
    if (q.state() == db::DataSetState::Edit)
        q.cancel();
    q.deleteRecord();
}

// Searches a code for the cell whose button was pressed. The row must already be in edit or
// insertion; unlike the history button, this one does not start the editing itself.
void TF_Categoria_Nota_Entrada_Detalhe::DBGrid1EditButtonClick(const std::string& campo)
{
    exigeAlteracao();
    db::Query& q = Q_CAT_ENTRADA_NAT_FRETE;
    if (!editandoQuery(q))
        return;
    db::Value escolhido;
    // A field other than CODIGO_CREDITO falls into the search of tax situations. A third button
    // column would therefore need a branch of its own.
    if (campo == "CODIGO_CREDITO")
        escolhido = pesquisa("SELECT CODIGO \"Código\", DESCRICAO \"Descrição\" FROM KELVO_FIS.BASE_CREDITO_PIS_COFINS "
                             "WHERE UPPER(DESCRICAO) LIKE :WordSearch ORDER BY CODIGO");
    else
        escolhido = pesquisa("SELECT CODIGO_SITUACAO_PIS_COFINS \"Código\", DESCRICAO \"Descrição\" "
                             "FROM KELVO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS "
                             "WHERE UPPER(DESCRICAO) LIKE :WordSearch ORDER BY CODIGO_SITUACAO_PIS_COFINS");
    if (escolhido.isNull())
        return;
    q.fieldByName(campo).setValue(escolhido);
}

// ---------------------------------------------------------------------------------------------
// Frete

void TF_Categoria_Nota_Entrada_Detalhe::b_modalidadeClick()
{
    DBEditModalidadeTransporte->setFocus();
    escolha(DBEditModalidadeTransporte, "CODIGO_MODALIDADE_TRANSPORTE",
            pesquisa("/*PRG#4407*/ SELECT CODIGO_MODALIDADE_TRANSPORTE \"Código\", DESCRICAO \"Descrição\" "
                     "FROM KELVO_MAT.MODALIDADE_TRANSPORTE WHERE UPPER(DESCRICAO) LIKE :WordSearch "
                     "ORDER BY CODIGO_MODALIDADE_TRANSPORTE"),
            [this] { DBEdtModalidadeTranspPadraoExit(); });
}

// Resolves the typed modality code into its id and description. A blank code clears both, so a
// category does not keep the id of a modality that was removed from the edit.
void TF_Categoria_Nota_Entrada_Detalhe::DBEdtModalidadeTranspPadraoExit()
{
    const db::Value codigo = tabela().fieldByName("CODIGO_MODALIDADE_TRANSPORTE").value();
    if (vazio(codigo)) {
        poe("ID_MODALIDADE_TRANSPORTE", db::Value());
        poe("DESCRICAO_MODALIDADE_TRANSP", db::Value());
        return;
    }
    // The code is trimmed for the look-up, so " 01 " finds the modality "01".
    const auto modalidade = linha("SELECT ID_MODALIDADE_TRANSPORTE, DESCRICAO FROM KELVO_MAT.MODALIDADE_TRANSPORTE "
                                  "WHERE CODIGO_MODALIDADE_TRANSPORTE = :VALOR",
                                  db::Value(QString::fromStdString(codigo.toString()).trimmed().toStdString()));
    // The Abort comes before the two writes below, so an unknown code does not touch the stored id
    // and description; the focus goes back to the edit for a correction.
    if (!modalidade) {
        ui::Dialogs::instance().warning(QStringLiteral("Modalidade de Transporte não encontrada!"));
        DBEditModalidadeTransporte->setFocus();
        throw ui::Abort();
    }
    poe("ID_MODALIDADE_TRANSPORTE", modalidade->at("ID_MODALIDADE_TRANSPORTE"));
    poe("DESCRICAO_MODALIDADE_TRANSP", modalidade->at("DESCRICAO"));
}

// Sets TODAS from the NF-e XML version in the company's parameters. They are read again on each
// opening, as the current company is part of the query.
void TF_Categoria_Nota_Entrada_Detalhe::Q_ModalidadeFreteBeforeOpen()
{
    Q_Parametros.close();
    Q_Parametros.paramByName("CODIGO_EMPRESA").setValue(framework::EmpresaAtual());
    Q_Parametros.open();
    // A company without a parameter row counts as version "3.10", which leads to TODAS = 0 below.
    const std::string versao = Q_Parametros.isEmpty() ? std::string("3.10")
                                                      : Q_Parametros.fieldByName("VERSAO_XML_NFE").asString();
    // Just the first character is compared: "4.00" gives 1, "3.10" gives 0. The test for an empty
    // text comes first, so a blank version gives 0 as well.
    const bool todas = !versao.empty() && versao[0] >= '4' && versao[0] <= '9';
    Q_ModalidadeFrete.paramByName("TODAS").setValue(db::Value(todas ? 1 : 0));
}

// ---------------------------------------------------------------------------------------------
// Outras

void TF_Categoria_Nota_Entrada_Detalhe::DBCheckBox1Click()
{
    // The ticked box locks both reception options, as the variable's name says and the column's
    // name does not. In edit they are also set to 0, so no locked option stays on; unticking
    // unlocks them but does not bring the old values back.
    const bool naoAtualiza = caixa("ATUALIZA_ESTOQUE_ENTRADA")->isChecked();
    for (const char* c : {"POSSUI_RECEPCAO_FISICA", "POSSUI_RECEPCAO_MATERIAL"}) {
        caixa(c)->setVisible(true);
        caixa(c)->setEnabled(!naoAtualiza);
        if (naoAtualiza && editando())
            poe(c, db::Value(0));
    }
}

// The dependent option is set to 0 before it is hidden, so a value the user can no longer see is
// not left switched on. Outside editing just the visibility changes.
void TF_Categoria_Nota_Entrada_Detalhe::AdrockDBCheckBox7Click()
{
    const bool item = caixa("OBJETO_CUSTO_ITEM_NOTA_ENTRADA")->isChecked();
    if (!item && editando())
        poe("INFORMAR_EQUIPAMENTO_ITEM", db::Value(0));
    caixa("INFORMAR_EQUIPAMENTO_ITEM")->setVisible(item);
}

// Shows the three dependent options and gives them their starting values. In edit each call
// overwrites what they held, so it belongs to a change of the box and not to a mere refresh of the
// screen.
void TF_Categoria_Nota_Entrada_Detalhe::DBCheckExigeDocumentoRelClick()
{
    const bool exige = caixa("RELACIONAR_DOCUMENTOS")->isChecked();
    // The number is the value taken when the box is ticked: 1 for the packing list and for manual
    // typing, 0 for the receipt stub check. Unticking sets all three to 0.
    const std::pair<const char*, int> caixas[] = {
        {"PERMITE_RELACIONAR_ROMANEIO", 1}, {"VALIDA_CANHOTO_APROVACAO_PAGAR", 0}, {"PERMITIR_DIGITACAO_MANUAL", 1}};
    for (const auto& [c, marcado] : caixas) {
        caixa(c)->setVisible(exige);
        if (editando())
            poe(c, db::Value(exige ? marcado : 0));
    }
}

// Writes the box's state to the field, but just once the dialog is visible and the category in
// edit, so a call while the screen is being filled changes nothing.
void TF_Categoria_Nota_Entrada_Detalhe::DBCheckPermiteRelacionarRomClick()
{
    if (!isVisible() || !editando())
        return;
    poe("PERMITE_RELACIONAR_ROMANEIO", db::Value(caixa("PERMITE_RELACIONAR_ROMANEIO")->isChecked() ? 1 : 0));
}

// Physical and material reception exclude each other, so ticking one sets the other to 0.
// Unticking sets nothing, so a category may have neither. The next method is the mirror of this
// one.
void TF_Categoria_Nota_Entrada_Detalhe::DBCheckPossuiRecFisicaClick()
{
    if (caixa("POSSUI_RECEPCAO_FISICA")->isChecked() && editando())
        poe("POSSUI_RECEPCAO_MATERIAL", db::Value(0));
}

void TF_Categoria_Nota_Entrada_Detalhe::DBCheckPossuiRecFisicaMaterialClick()
{
    if (caixa("POSSUI_RECEPCAO_MATERIAL")->isChecked() && editando())
        poe("POSSUI_RECEPCAO_FISICA", db::Value(0));
}

namespace {
// At most one of these three validations should be on. The handlers below refer to them by
// position, each clearing the other two, so a reordering or a fourth entry has to be carried into
// all three.
const char* const kValidacoes[] = {"VALIDA_COMISSAO", "VALIDA_COMISSAO_COMPRA", "VALIDA_FECHAMENTO_FRETE_COMPRA"};
}

// Acts just when its own box has been ticked; unticking leaves the other two alone, so all three
// may be off.
void TF_Categoria_Nota_Entrada_Detalhe::DBCheckBox6Click()
{
    if (!caixa(kValidacoes[0])->isChecked() || !editando())
        return;
    poe(kValidacoes[1], db::Value(0));
    poe(kValidacoes[2], db::Value(0));
}

void TF_Categoria_Nota_Entrada_Detalhe::DBCheckComissaoCompraClick()
{
    if (!caixa(kValidacoes[1])->isChecked() || !editando())
        return;
    poe(kValidacoes[0], db::Value(0));
    poe(kValidacoes[2], db::Value(0));
}

void TF_Categoria_Nota_Entrada_Detalhe::ckbValidarFechamentoFreteCompraClick()
{
    if (!caixa(kValidacoes[2])->isChecked() || !editando())
        return;
    poe(kValidacoes[0], db::Value(0));
    poe(kValidacoes[1], db::Value(0));
}

// The auxiliary quantity is offered when the box is ticked and the setting CALCULO_FATURAMENTO is
// "METODO_M". A missing setting hides it, and the null test stands before the text is read.
void TF_Categoria_Nota_Entrada_Detalhe::DBCheckBox32Click()
{
    const db::Value metodo = framework::BuscaConfiguracao("CALCULO_FATURAMENTO");
    caixa("INFORMAR_QTDE_AUX_MOV_ESTOQUE")
        ->setVisible(caixa("SOLICITAR_BOLETIM_OCORRENCIA")->isChecked() && !metodo.isNull()
                     && metodo.toString() == "METODO_M");
}

// The type of service order can be chosen just while the category is being inserted. For a stored
// one it is shown if the box is ticked, but locked, and its value is not touched.
void TF_Categoria_Nota_Entrada_Detalhe::habilitaTipoOrdemServico()
{
    ui::DBCheckBox* exige = caixa("EXIGE_OS_MNT_APLICACAO_DIRETA");
    if (!inserindo()) {
        rgTipoOrdemServico->setVisible(exige->isChecked());
        rgTipoOrdemServico->setEnabled(false);
        return;
    }
    if (exige->isChecked()) {
        rgTipoOrdemServico->setEnabled(true);
        rgTipoOrdemServico->setVisible(true);
        // "M" is offered just when the field is empty, so calling the method again does not undo
        // the user's choice.
        if (tabela().fieldByName("TIPO_OS_APLICACAO_DIRETA").isNull())
            escreve("TIPO_OS_APLICACAO_DIRETA", db::Value("M"));
    } else {
        // Without the requirement the type is emptied as well as hidden, so a new category is not
        // stored with a type that no longer applies.
        poe("TIPO_OS_APLICACAO_DIRETA", db::Value());
        rgTipoOrdemServico->setEnabled(false);
        rgTipoOrdemServico->setVisible(false);
    }
}

// ---------------------------------------------------------------------------------------------
// Sintegra

void TF_Categoria_Nota_Entrada_Detalhe::tiposSintegra()
{
    // Each radio group follows the box of its record type, whose column is found from the group's
    // key. A key "TIPO_REGISTRO_50" loses its first 14 characters and gives "REGISTRO_50". The
    // keys must begin with that prefix, or the name built here matches no column.
    for (auto& [tipo, rg] : tiposRegistro)
        rg->setEnabled(caixa("REGISTRO_" + tipo.substr(std::string("TIPO_REGISTRO_").size()))->isChecked());
}

} // namespace entrycat
