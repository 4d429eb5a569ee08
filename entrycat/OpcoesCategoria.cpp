/*
 * Builds and runs the options tab of the category detail: check boxes, look-up boxes and three
 * child lists, for state exceptions, adjustments by state and freight natures. Widgets and queries
 * are members of the detail, to which this class holds a reference. constroiOpcoes must run before
 * constroiListas, which extends the layouts made there and connects the handlers; mostraOpcoes
 * then loads the lists and sets the dependent controls. Category fields change within the detail's
 * own editing, but a child row is applied as soon as it is posted or deleted. For that reason the
 * three add handlers call gravaAntesDoFilho before they insert.
 */
#include "entrycat/OpcoesCategoria.h"

#include "db/SqlSet.h"
#include "entrycat/Categoria_Nota_Entrada_Detalhe.h"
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

const db::SqlSet& sqls()
{
    return db::SqlSet::get("entrycat");
}

// Runs a handler when a control takes or loses the focus.
class AoFoco : public QObject {
public:
    // The watched widget becomes the parent, so the filter is deleted with it and the caller may
    // drop the pointer that new returns.
    AoFoco(QWidget* w, std::function<void()> h) : QObject(w), h_(std::move(h)) { w->installEventFilter(this); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Gaining and losing the focus run the same handler, so it must give the same result
        // however often it is called. It goes through ui::guarded because Qt does not allow
        // exceptions to pass through its event dispatch.
        if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)
            ui::guarded(o, h_);
        // False lets the event travel on; with true the control would never see its own focus
        // change.
        return false;
    }

private:
    std::function<void()> h_;
};

// A child row is written as soon as it is posted or deleted.
void aplicaJa(db::Query& q)
{
    // The first call sends the cached change to the database, the second empties the cache so that
    // the next post does not send the same row again.
    q.applyUpdates();
    q.commitUpdates();
}

// One stem names three statements: "UP_CategoriaExcecaoUfCfop" leads to the texts ending in
// _Insert, _Modify and _Delete. The select text is not set here; the callers do that themselves.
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

// Three flags of which at most one should be ticked. The click handlers address them by position
// 0, 1 and 2, so the order matters, and constroiOpcoes repeats the names when it hides the boxes.
const char* const kValidacoes[] = {"VALIDA_COMISSAO", "VALIDA_COMISSAO_COMPRA", "VALIDA_FECHAMENTO_FRETE_COMPRA"};
} // namespace

OpcoesCategoria::OpcoesCategoria(TF_Categoria_Nota_Entrada_Detalhe& detalhe) : QObject(&detalhe), d_(detalhe) {}

// Creates and binds the controls that belong to the category record. Search buttons, child grids,
// list sources and handlers follow in constroiListas, which finds the layouts made here through
// the tabs.
void OpcoesCategoria::constroiOpcoes()
{
    auto* layout = new QVBoxLayout(d_.TabOpcoes);
    d_.PageControl2 = ui::make<QTabWidget>(d_.TabOpcoes, "PageControl2");
    layout->addWidget(d_.PageControl2);
    d_.TabParametrosFiscais = ui::addTabSheet(d_.PageControl2, "TabParametrosFiscais", QStringLiteral("Parâmetros Fiscais"));
    d_.TabFrete = ui::addTabSheet(d_.PageControl2, "TabFrete", QStringLiteral("Frete"));
    d_.TabOutras = ui::addTabSheet(d_.PageControl2, "TabOutras", QStringLiteral("Outras"));
    auto* fiscais = new QVBoxLayout(d_.TabParametrosFiscais);
    d_.PageControl3 = ui::make<QTabWidget>(d_.TabParametrosFiscais, "PageControl3");
    fiscais->addWidget(d_.PageControl3);
    d_.TabFiscal = ui::addTabSheet(d_.PageControl3, "TabFiscal", QStringLiteral("Fiscal"));
    d_.TabEFD = ui::addTabSheet(d_.PageControl3, "TabEFD", QStringLiteral("EFD"));
    d_.TabComplemento = ui::addTabSheet(d_.PageControl3, "TabComplemento",
                                     QStringLiteral("Complemento do Documento de Transporte PIS / COFINS"));
    // Left empty here, but constroiComplemento fetches this layout from the tab and casts it, so
    // it must exist and be a QVBoxLayout.
    new QVBoxLayout(d_.TabComplemento);

    // Each edit is bound to the category's data source at birth, so what is typed lands in the
    // named field of the category record.
    const auto edita = [&](QWidget* pai, const char* nome, const char* campo) {
        auto* e = ui::make<ui::DBEdit>(pai, nome);
        e->bind(d_.dsCategoria_, QString::fromUtf8(campo));
        return e;
    };
    const auto lookup = [&](QWidget* pai, const char* nome, const char* campo) {
        auto* c = ui::make<ui::DBLookupComboBox>(pai, nome);
        c->bind(d_.dsCategoria_, QString::fromUtf8(campo));
        return c;
    };

    auto* fiscal = new QGridLayout(d_.TabFiscal);
    // coluna is both the database field and the key by which caixa() finds the box again later;
    // nome is only the object name of the widget.
    struct Opcao {
        const char* coluna;
        const char* texto;
        const char* nome;
    };
    const Opcao opcoesFiscais[] = {
        {"LIVRO_FISCAL", "Incluir Escrituração ICMS e IPI", "ckLivroFiscal"},
        {"INCLUIR_ESC_PIS_COFINS", "Incluir Escrituração PIS/COFINS", "ckEscPisCofins"},
        {"ISENTA_VALOR_CONTABIL", "Isenção Valor Contábil", "ckIsentaValorContabil"},
        {"CONTA_DEBITO", "Exibir \"Outras Tributações\"", "AdrockDBCheckBox3"},
        {"CALCULA_IRRF", "Calcula IRRF", "ckCalculaIRRF"},
        {"CALCULA_CSLL", "Calcula CSLL", "ckCalculaCSLL"},
        {"RESSARCIMENTO_ST", "Ressarcimento ICMS-ST", "ckRessarcimentoST"},
        {"PERMITIR_TRANSP_INTERESTADUAL", "Permitir aquisição de Serviço de Transporte Interestadual (CT-e)",
         "ckTranspInterestadual"},
    };
    // i is the next free grid row. A label uses i and its control i++, so both share a row. The
    // eight boxes take rows 0 to 7, the payment means 8, its description 9 and the REINF group 10.
    int i = 0;
    for (const Opcao& o : opcoesFiscais)
        fiscal->addWidget(d_.criaCaixa(d_.TabFiscal, o.coluna, QString::fromUtf8(o.texto), o.nome), i++, 0, 1, 2);
    fiscal->addWidget(new QLabel(QStringLiteral("Meio Pagamento SEFAZ"), d_.TabFiscal), i, 0);
    d_.DBLKPgtoSEFAZ = lookup(d_.TabFiscal, "DBLKPgtoSEFAZ", "FORMA_PGTO_SEFAZ");
    fiscal->addWidget(d_.DBLKPgtoSEFAZ, i++, 1);
    fiscal->addWidget(new QLabel(QStringLiteral("Descrição Meio Pagamento"), d_.TabFiscal), i, 0);
    d_.DBEditDescMeioPagamento = edita(d_.TabFiscal, "DBEditDescMeioPagamento", "DESC_MEIO_PAGAMENTO_SEFAZ");
    maiusculas(d_.DBEditDescMeioPagamento);
    fiscal->addWidget(d_.DBEditDescMeioPagamento, i++, 1);
    auto* reinf = ui::make<QGroupBox>(d_.TabFiscal, "GroupBoxReinf", QStringLiteral(" REINF "));
    auto* r = new QHBoxLayout(reinf);
    r->addWidget(new QLabel(QStringLiteral("Previdência"), reinf));
    d_.DBLkCBPrevidencia = lookup(reinf, "DBLkCBPrevidencia", "PREVIDENCIA_CONTRIBUICAO");
    r->addWidget(d_.DBLkCBPrevidencia, 1);
    fiscal->addWidget(reinf, i++, 0, 1, 2);
    // Row 11, below the last control, takes the spare height. constroiFiscalListas relies on this
    // being the last row when it takes the stretch back.
    fiscal->setRowStretch(i, 1);

    auto* efd = new QGridLayout(d_.TabEFD);
    efd->addWidget(new QLabel(QStringLiteral("Modelo Documento"), d_.TabEFD), 0, 0);
    d_.DBEditModeloDocumento = edita(d_.TabEFD, "DBEditModeloDocumento", "CODIGO_MODELO_DOCUMENTO");
    efd->addWidget(d_.DBEditModeloDocumento, 0, 1);
    efd->addWidget(new QLabel(QStringLiteral("Código Ajuste DIFAL"), d_.TabEFD), 1, 0);
    d_.DBEditCodigoAjusteDifal = edita(d_.TabEFD, "DBEditCodigoAjusteDifal", "CODIGO_AJUSTE_DIF_ALIQUOTA");
    maiusculas(d_.DBEditCodigoAjusteDifal);
    efd->addWidget(d_.DBEditCodigoAjusteDifal, 1, 1);
    efd->addWidget(new QLabel(QStringLiteral("Observação Livro Fiscal"), d_.TabEFD), 2, 0);
    d_.DBMemoObservacaoLivro = ui::make<ui::DBMemo>(d_.TabEFD, "DBMemoObservacaoLivro");
    d_.DBMemoObservacaoLivro->bind(d_.dsCategoria_, QStringLiteral("OBSERVACAO_LIVRO_FISCAL"));
    efd->addWidget(d_.DBMemoObservacaoLivro, 2, 1);

    auto* frete = new QGridLayout(d_.TabFrete);
    frete->addWidget(new QLabel(QStringLiteral("Modalidade Transporte Padrão"), d_.TabFrete), 0, 0);
    d_.DBEditModalidadeTransporte = edita(d_.TabFrete, "DBEditModalidadeTransporte", "CODIGO_MODALIDADE_TRANSPORTE");
    frete->addWidget(d_.DBEditModalidadeTransporte, 0, 1);
    frete->addWidget(new QLabel(QStringLiteral("Modalidade Frete Padrão"), d_.TabFrete), 1, 0);
    d_.DBLkCBTipoFrete = lookup(d_.TabFrete, "DBLkCBTipoFrete", "TIPO_FRETE");
    frete->addWidget(d_.DBLkCBTipoFrete, 1, 1);
    frete->setRowStretch(2, 1);

    auto* outras = new QGridLayout(d_.TabOutras);
    const Opcao opcoesOutras[] = {
        {"ATUALIZA_ESTOQUE_ENTRADA", "Não Atualiza Estoque", "ckNaoAtualizaEstoque"},
        {"UTILIZA_QUANTIDADE_CAIXA", "Utiliza quantidade de caixas / peças", "ckQuantidadeCaixa"},
        {"OBJETO_CUSTO_ITEM_NOTA_ENTRADA", "Exibir Objeto de Custo/Empenho no Item da Nota", "ckObjetoCustoItem"},
        {"INFORMAR_EQUIPAMENTO_ITEM", "Informar Equipamento", "ckInformarEquipamento"},
        {"VALIDAR_EMISSAO_ORDEM_COMPRA", "Validar Emissão Ordem Compra", "ckValidarEmissaoOrdemCompra"},
        {"UTILIZA_INVOICE", "Lança Invoice", "ckUtilizaInvoice"},
        {"UTILIZA_DESPESA_VIAGEM", "Utiliza Despesa Viagem", "ckDespesaViagem"},
        {"ENTREGA_FUTURA", "Entrega Futura", "ckEntregaFutura"},
        {"SOLICITAR_BOLETIM_OCORRENCIA", "Solicitar Número de Boletim de Ocorrência", "ckSolicitarBoletim"},
        {"VALIDA_COMISSAO", "Validar com Fechamento de Comissão de Vendas", "ckValidaComissao"},
        {"VALIDA_COMISSAO_COMPRA", "Validar com Fechamento de Comissão de Compra", "ckValidaComissaoCompra"},
        {"VALIDA_FECHAMENTO_FRETE_COMPRA", "Validar com Fechamento de Frete de Compra", "ckValidaFreteCompra"},
        {"EXIGE_ORDEM_COMPRA_ANIMAIS", "Exige Ordem Compra Animais", "ckOrdemCompraAnimais"},
        {"RELACIONAR_DOCUMENTOS", "Exige Documentos Referenciados", "ckRelacionarDocumentos"},
        {"PERMITIR_DIGITACAO_MANUAL", "Alterar Documentos Referenciados", "ckDigitacaoManual"},
        {"POSSUI_RECEPCAO_FISICA", "Possui Recepção Física de Produtos", "ckRecepcaoFisica"},
        {"POSSUI_RECEPCAO_MATERIAL", "Possui Recepção Física de Materiais ", "ckRecepcaoMaterial"},
        {"PERMITE_RELACIONAR_ROMANEIO", "Permitir Relacionar Romaneio em mais que uma Nota", "ckRelacionarRomaneio"},
        {"VALIDA_CANHOTO_APROVACAO_PAGAR", "Validar Lançamento Canhotos para Vistar/Aprovar Títulos", "ckValidaCanhoto"},
        {"EXIGE_ORDEM_ABASTECIMENTO", "Exige Ordem Abastecimento", "ckOrdemAbastecimento"},
        {"INFORMAR_QTDE_AUX_MOV_ESTOQUE", "Informar Quantidade Auxiliar Movimentação do Estoque", "ckQtdeAuxiliar"},
        {"EXIGE_OS_MNT_APLICACAO_DIRETA", "Exige Ordem Serviço", "ckExigeOrdemServico"},
        {"IMPORTACAO", "Importação", "ckImportacao"},
        {"PORTARIA_CAT108_2013", "Utiliza Potaria CAT Nº 108/2013", "ckPortariaCAT108"},
        {"POSSUI_REGIME_ESPECIAL", "Regime Especial Portaria CAT 108/2013", "ckPossuiRegimeEspecial"},
    };
    // The boxes fill two columns from left to right: index 5 goes to row 2, column 1, and the last
    // of the 25, index 24, to row 12, column 0.
    i = 0;
    for (const Opcao& o : opcoesOutras) {
        outras->addWidget(d_.criaCaixa(d_.TabOutras, o.coluna, QString::fromUtf8(o.texto), o.nome), i / 2, i % 2);
        ++i;
    }
    // This box stores letters, not the 1 and 0 that the handlers below write to other flags. Its
    // sense is also turned round: DBCheckBox1Click reads a ticked box as "stock is not updated",
    // whatever the column name suggests.
    d_.caixa("ATUALIZA_ESTOQUE_ENTRADA")->setValues(db::Value("S"), db::Value("N"));
    // Created and bound like the rest, so caixa() finds them and their handlers can be connected,
    // but hidden from the start.
    for (const char* c : {"VALIDA_COMISSAO", "VALIDA_COMISSAO_COMPRA", "VALIDA_FECHAMENTO_FRETE_COMPRA"})
        d_.caixa(c)->setVisible(false);
    // Rounds up to the first free row: 25 boxes give 26 / 2 = 13. Without the + 1 the next control
    // would land on row 12, over the last box.
    int linha = (i + 1) / 2;
    d_.rgTipoOrdemServico = ui::make<ui::DBRadioGroup>(d_.TabOutras, "rgTipoOrdemServico", QString());
    d_.rgTipoOrdemServico->setItems({QStringLiteral("Manutenção Industrial"), QStringLiteral("Frotas")});
    // The values match the items by position, so "M" belongs to the first item and "F" to the
    // second. habilitaTipoOrdemServico writes the same "M" as the default.
    d_.rgTipoOrdemServico->setValues({db::Value("M"), db::Value("F")});
    d_.rgTipoOrdemServico->setColumns(2);
    d_.rgTipoOrdemServico->bind(d_.dsCategoria_, QStringLiteral("TIPO_OS_APLICACAO_DIRETA"));
    outras->addWidget(d_.rgTipoOrdemServico, linha++, 0, 1, 2);
    d_.lblRegimeEspecial = ui::make<QLabel>(d_.TabOutras, "lblRegimeEspecial", QStringLiteral("Regime Especial"));
    d_.BEdt_Regime_Especial = edita(d_.TabOutras, "BEdt_Regime_Especial", "REGIME_ESPECIAL");
    maiusculas(d_.BEdt_Regime_Especial);
    outras->addWidget(d_.lblRegimeEspecial, linha, 0);
    outras->addWidget(d_.BEdt_Regime_Especial, linha++, 1);
    d_.lblMotivoDesoneracao = ui::make<QLabel>(d_.TabOutras, "lblMotivoDesoneracao", QStringLiteral("Motivo"));
    d_.DBLkCB_CodigoMotivoDesoneracaoICMS = lookup(d_.TabOutras, "DBLkCB_CodigoMotivoDesoneracaoICMS",
                                                "CODIGO_MOTIVO_DESONERACAO_ICMS");
    outras->addWidget(d_.lblMotivoDesoneracao, linha, 0);
    outras->addWidget(d_.DBLkCB_CodigoMotivoDesoneracaoICMS, linha++, 1);
    outras->setRowStretch(linha, 1);
}

// Second building step. It gives the queries their SQL and hooks, hands the look-up boxes their
// lists, adds the child grids and connects the handlers at the end. No query is opened here,
// except for those that the hooks run later.
void OpcoesCategoria::constroiListas()
{
    d_.Q_PgtoSEFAZ.setSql(sqls().text("Q_PgtoSEFAZ"));
    d_.Q_Previdencia.setSql(sqls().text("Q_Previdencia"));
    d_.Q_ModalidadeFrete.setSql(sqls().text("Q_ModalidadeFrete"));
    // The list depends on a parameter of the current company, so the hook sets it afresh before
    // each opening; no caller has to remember it.
    d_.Q_ModalidadeFrete.beforeOpen = [this](db::Query&) { Q_ModalidadeFreteBeforeOpen(); };
    d_.Qr_MotivoDesoneracaoICMS.setSql(sqls().text("Qr_MotivoDesoneracaoICMS"));
    d_.Qr_Finalidade.setSql(sqls().text("Qr_Finalidade"));
    d_.Q_NaturezaFrete.setSql(sqls().text("Q_NaturezaFrete"));
    ligaCache(d_.Q_CategoriaExcecaoUfCfop, d_.UP_CategoriaExcecaoUfCfop, "UP_CategoriaExcecaoUfCfop");
    d_.Q_CategoriaExcecaoUfCfop.setSql(sqls().text("Q_CategoriaExcecaoUfCfop"));
    ligaCache(d_.Qr_Categoria_Ajustes_efd, d_.Upd_Categoria_Ajustes_efd, "Upd_Categoria_Ajustes_efd");
    d_.Qr_Categoria_Ajustes_efd.setSql(sqls().text("Qr_Categoria_Ajustes_efd"));
    ligaCache(d_.Q_CAT_ENTRADA_NAT_FRETE, d_.UPD_CAT_ENTRADA_NAT_FRETE, "UPD_CAT_ENTRADA_NAT_FRETE");
    d_.Q_CAT_ENTRADA_NAT_FRETE.setSql(sqls().text("Q_CAT_ENTRADA_NAT_FRETE"));

    // No change of a child list in a read-only opening, whatever path it takes.
    for (db::Query* q : {&d_.Q_CategoriaExcecaoUfCfop, &d_.Qr_Categoria_Ajustes_efd, &d_.Q_CAT_ENTRADA_NAT_FRETE}) {
        q->beforeInsert = [this](db::Query&) { d_.exigeAlteracao(); };
        q->beforeEdit = [this](db::Query&) { d_.exigeAlteracao(); };
        q->beforeDelete = [this](db::Query&) { d_.exigeAlteracao(); };
    }

    // The state exceptions.
    d_.Q_CategoriaExcecaoUfCfop.afterOpen = [this](db::Query&) { botoesExcecao(); };
    // Apply first, then refresh the buttons, since the delete button depends on whether the list
    // still has rows.
    d_.Q_CategoriaExcecaoUfCfop.afterPost = [this](db::Query& q) {
        aplicaJa(q);
        botoesExcecao();
    };
    d_.Q_CategoriaExcecaoUfCfop.afterDelete = [this](db::Query& q) {
        aplicaJa(q);
        botoesExcecao();
    };
    d_.Q_CategoriaExcecaoUfCfop.afterInsert = [this](db::Query& q) {
        // The row gets its own key from the sequence and the key of its category before the caller
        // fills the rest. The category should already be stored, as the row is sent to the
        // database right at its post.
        q.fieldByName("ID_CATEGORIA_EXCECAO_UF_CFOP")
            .setValue(db::Value(framework::GeraSequencial("KELVO_MAT.SQ_CATEGORIA_EXCECAO_UF_CFOP")));
        q.fieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").setValue(d_.tabela().fieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").value());
    };

    // The adjustments by state.
    d_.Qr_Categoria_Ajustes_efd.afterOpen = [this](db::Query&) { botoesAjuste(); };
    d_.Qr_Categoria_Ajustes_efd.afterInsert = [this](db::Query& q) {
        q.fieldByName("ID_CATEGORIA_AJUSTES_EFD")
            .setValue(db::Value(framework::GeraSequencial("KELVO_MAT.SQ_CATEGORIA_AJUSTES_EFD")));
        q.fieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").setValue(d_.tabela().fieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").value());
        // A new adjustment starts with the purpose "CP", and its description is looked up at once
        // so that code and text agree from the first moment. The user may still pick another
        // purpose in the grid.
        q.fieldByName("FINALIDADE").setValue(db::Value("CP"));
        q.fieldByName("DESCRICAO_FINALIDADE")
            .setValue(framework::BuscaValor("KELVO_MAT.V_FINALIDADE", "DESCRICAO_FINALIDADE", "CODIGO_FINALIDADE", "",
                                            db::Value("CP")));
    };
    // Of the three child lists this is the one with checks of its own before a post; in the others
    // the post goes ahead once the row was allowed into editing.
    d_.Qr_Categoria_Ajustes_efd.beforePost = [this](db::Query&) { Qr_Categoria_Ajustes_efdBeforePost(); };
    d_.Qr_Categoria_Ajustes_efd.afterPost = [this](db::Query& q) {
        aplicaJa(q);
        botoesAjuste();
    };
    d_.Qr_Categoria_Ajustes_efd.afterDelete = [this](db::Query& q) {
        aplicaJa(q);
        botoesAjuste();
    };

    // The freight natures.
    d_.Q_CAT_ENTRADA_NAT_FRETE.afterInsert = [this](db::Query& q) {
        db::Query sequencia;
        // The alias stands in double quotes because Oracle would otherwise turn it into upper
        // case; the field is then read under the same lower-case name.
        sequencia.setSql("SELECT KELVO_MAT.SQ_CATEGORIA_ENTRADA_NAT_FRETE.NEXTVAL \"valor\" FROM DUAL");
        sequencia.open();
        q.fieldByName("ID_CATEGORIA_ENTRADA_NAT_FRETE").setValue(sequencia.fieldByName("valor").value());
        q.fieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").setValue(d_.tabela().fieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").value());
    };
    d_.Q_CAT_ENTRADA_NAT_FRETE.afterPost = [](db::Query& q) { aplicaJa(q); };
    d_.Q_CAT_ENTRADA_NAT_FRETE.afterDelete = [](db::Query& q) { aplicaJa(q); };

    // In each pair the first name is the key that is stored, the second the text that is shown.
    // DBLKPgtoSEFAZExit later reads that key back from the box.
    d_.DBLKPgtoSEFAZ->setListSource(&d_.DS_PgtoSEFAZ, QStringLiteral("CODIGO"), QStringLiteral("PGTO_SEFAZ"));
    d_.DBLkCBPrevidencia->setListSource(&d_.DS_Previdencia, QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO"));
    d_.DBLkCBTipoFrete->setListSource(&d_.DS_ModalidadeFrete, QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO"));
    d_.DBLkCB_CodigoMotivoDesoneracaoICMS->setListSource(&d_.DS_MotivoDesoneracaoICMS, QStringLiteral("CODIGO_DESONERACAO"),
                                                     QStringLiteral("DESCRICAO_DESONERACAO"));
    // ligaOpcoes must stay last: it connects buttons that the three calls before it create, and
    // those pointers are not set earlier.
    constroiFiscalListas();
    constroiEFDListas();
    constroiComplemento();
    ligaOpcoes();
}

// Adds the state exceptions below the controls of constroiOpcoes. The grid there ends with stretch
// row 11, so rowCount gives 12: the stretch of row 11 is taken back, the group goes to row 12 and
// row 13 becomes the new spare space. With the old stretch left in place a gap would open above
// the group.
void OpcoesCategoria::constroiFiscalListas()
{
    auto* fiscal = static_cast<QGridLayout*>(d_.TabFiscal->layout());
    const int linha = fiscal->rowCount();
    fiscal->setRowStretch(linha - 1, 0);
    auto* grupo = ui::make<QGroupBox>(d_.TabFiscal, "GroupBoxExcecaoUf", QStringLiteral("Exceções de UF"));
    auto* g = new QGridLayout(grupo);
    d_.grd_CategoriaExcecaoUfCfop = ui::make<ui::DataGrid>(grupo, "grd_CategoriaExcecaoUfCfop");
    d_.grd_CategoriaExcecaoUfCfop->setDataSource(&d_.DS_CategoriaExcecaoUfCfop);
    d_.grd_CategoriaExcecaoUfCfop->addColumn(ui::GridColumn(QStringLiteral("UF"), QStringLiteral("UF"), 50));
    d_.grd_CategoriaExcecaoUfCfop->addColumn(ui::GridColumn(QStringLiteral("NOME_UF"), QStringLiteral("Nome"), 220));
    // A state comes in through the search and leaves through the delete button; it is not edited
    // in place.
    d_.grd_CategoriaExcecaoUfCfop->setReadOnly(true);
    d_.grd_CategoriaExcecaoUfCfop->setMinimumHeight(90);
    g->addWidget(d_.grd_CategoriaExcecaoUfCfop, 0, 0, 3, 1);
    d_.btnIncluirPermitiAquisicaoServicoTransporteInterestadual =
        botao(grupo, "btnIncluirPermitiAquisicaoServicoTransporteInterestadual", QStringLiteral("Incluir"));
    d_.btnExcluirPermitiAquisicaoServicoTransporteInterestadual =
        botao(grupo, "btnExcluirPermitiAquisicaoServicoTransporteInterestadual", QStringLiteral("Excluir"));
    g->addWidget(d_.btnIncluirPermitiAquisicaoServicoTransporteInterestadual, 0, 1);
    g->addWidget(d_.btnExcluirPermitiAquisicaoServicoTransporteInterestadual, 1, 1);
    fiscal->addWidget(grupo, linha, 0, 1, 2);
    fiscal->setRowStretch(linha + 1, 1);
}

// Extends the EFD grid, whose rows 0 to 2 are already taken. The search button and the description
// of the document model go beside its edit in columns 2 and 3, and the adjustments fill row 3
// across all four columns.
void OpcoesCategoria::constroiEFDListas()
{
    auto* efd = static_cast<QGridLayout*>(d_.TabEFD->layout());
    d_.SpeedButton2 = botaoPesquisa(d_.TabEFD, "SpeedButton2");
    efd->addWidget(d_.SpeedButton2, 0, 2);
    auto* modelo = ui::make<ui::DBText>(d_.TabEFD, "txtDescricaoModeloDocumento");
    modelo->bind(d_.dsCategoria_, QStringLiteral("DESCRICAO_MODELO_DOCUMENTO"));
    efd->addWidget(modelo, 0, 3);
    efd->setColumnStretch(3, 1);

    d_.GroupBoxAjustes = ui::make<QGroupBox>(d_.TabEFD, "GroupBoxAjustes", QStringLiteral("Tabela de Ajustes por UF"));
    auto* g = new QGridLayout(d_.GroupBoxAjustes);
    d_.Grid_TabelaAjustes = ui::make<ui::DataGrid>(d_.GroupBoxAjustes, "Grid_TabelaAjustes");
    d_.Grid_TabelaAjustes->setDataSource(&d_.DS_Categoria_Ajustes_efd);
    // addColumn returns the index of the column, kept so that the right column gets its delegate
    // below. UF and DESCRICAO_ICMS are not marked editable, because the handlers fill them from
    // the chosen state and history code.
    const int finalidade = d_.Grid_TabelaAjustes->addColumn(
        ui::GridColumn(QStringLiteral("FINALIDADE"), QStringLiteral("Finalidade"), 140).setEditable());
    d_.Grid_TabelaAjustes->addColumn(ui::GridColumn(QStringLiteral("UF"), QStringLiteral("UF"), 40));
    d_.Grid_TabelaAjustes->addColumn(
        ui::GridColumn(QStringLiteral("CODIGO_AJUSTE"), QStringLiteral("Código Ajuste Doc. Fiscal"), 150).setEditable());
    d_.Grid_TabelaAjustes->addColumn(ui::GridColumn(QStringLiteral("CODIGO_AJUSTE_APURACAO"),
                                                 QStringLiteral("Código Ajuste Apuração ICMS"), 160)
                                      .setEditable());
    const int historico = d_.Grid_TabelaAjustes->addColumn(
        ui::GridColumn(QStringLiteral("ID_HISTORICO_ICMS"), QStringLiteral("Código"), 70).setEditable());
    d_.Grid_TabelaAjustes->addColumn(ui::GridColumn(QStringLiteral("DESCRICAO_ICMS"), QStringLiteral("Histórico ICMS"), 220));
    d_.lookupFinalidade_ = new ColunaLookup(d_.Qr_Finalidade, "CODIGO_FINALIDADE", "DESCRICAO_FINALIDADE", d_.Grid_TabelaAjustes);
    // A Qt view does not take ownership of a column delegate, so the delegate must live for as
    // long as the grid uses it.
    d_.Grid_TabelaAjustes->setItemDelegateForColumn(finalidade, d_.lookupFinalidade_);
    auto* botaoHistorico = new ColunaBotao(
        [this] { View_TabelaAjustesID_HISTORICO_ICMSPropertiesButtonClick(); }, d_.Grid_TabelaAjustes);
    // The column has two ways in: its button opens the search, while typed text goes through this
    // check. Both end by setting the code, its description and the EXTRA_APURACAO field together.
    botaoHistorico->valida = [this](const QString& texto) { View_TabelaAjustesID_HISTORICO_ICMSPropertiesValidate(texto); };
    d_.Grid_TabelaAjustes->setItemDelegateForColumn(historico, botaoHistorico);
    g->addWidget(d_.Grid_TabelaAjustes, 0, 0, 3, 1);
    d_.Spb_AdicionarBeneficioFiscal = botao(d_.GroupBoxAjustes, "Spb_AdicionarBeneficioFiscal", QStringLiteral("Adicionar"));
    d_.Spb_ExcluirBeneficioFiscal = botao(d_.GroupBoxAjustes, "Spb_ExcluirBeneficioFiscal", QStringLiteral("Excluir"));
    g->addWidget(d_.Spb_AdicionarBeneficioFiscal, 0, 1);
    g->addWidget(d_.Spb_ExcluirBeneficioFiscal, 1, 1);
    efd->addWidget(d_.GroupBoxAjustes, 3, 0, 1, 4);
    efd->setRowStretch(3, 1);
}

// Builds the page of freight natures in the layout that constroiOpcoes left empty, with the
// buttons above the grid.
void OpcoesCategoria::constroiComplemento()
{
    auto* layout = static_cast<QVBoxLayout*>(d_.TabComplemento->layout());
    auto* barra = new QHBoxLayout;
    d_.btn_AddComplemento = botao(d_.TabComplemento, "btn_AddComplemento", QStringLiteral("Adicionar"));
    d_.btn_ExcluirComplemento = botao(d_.TabComplemento, "btn_ExcluirComplemento", QStringLiteral("Excluir"));
    barra->addWidget(d_.btn_AddComplemento);
    barra->addWidget(d_.btn_ExcluirComplemento);
    barra->addStretch(1);
    layout->addLayout(barra);
    d_.DBGrid1 = ui::make<ui::DataGrid>(d_.TabComplemento, "DBGrid1");
    d_.DBGrid1->setDataSource(&d_.DS_CAT_ENTRADA_NAT_FRETE);
    const int natureza = d_.DBGrid1->addColumn(
        ui::GridColumn(QStringLiteral("NATUREZA_FRETE"), QStringLiteral("Natureza Frete"), 330).setEditable());
    const int credito = d_.DBGrid1->addColumn(
        ui::GridColumn(QStringLiteral("CODIGO_CREDITO"), QStringLiteral("Base de Crédito"), 110).setEditable());
    const int situacao = d_.DBGrid1->addColumn(ui::GridColumn(QStringLiteral("CODIGO_SITUACAO_PIS_COFINS"),
                                                           QStringLiteral("Situação Tributária"), 120)
                                                .setEditable());
    d_.lookupNatureza_ = new ColunaLookup(d_.Q_NaturezaFrete, "CODIGO", "DESCRICAO", d_.DBGrid1);
    d_.DBGrid1->setItemDelegateForColumn(natureza, d_.lookupNatureza_);
    // Both code columns share one handler, which is told by the field name what to search for and
    // where to write the result.
    d_.DBGrid1->setItemDelegateForColumn(
        credito, new ColunaBotao([this] { DBGrid1EditButtonClick("CODIGO_CREDITO"); }, d_.DBGrid1));
    d_.DBGrid1->setItemDelegateForColumn(
        situacao, new ColunaBotao([this] { DBGrid1EditButtonClick("CODIGO_SITUACAO_PIS_COFINS"); }, d_.DBGrid1));
    // The columns are marked editable, yet the grid as a whole starts locked;
    // btn_AddComplementoClick unlocks it.
    d_.DBGrid1->setReadOnly(true);
    layout->addWidget(d_.DBGrid1, 1);
}

// The connections go to members of the detail, which bear the same names as methods of this class.
// Search keys, exits and focus changes call this class directly through lambdas.
void OpcoesCategoria::ligaOpcoes()
{
    using D = TF_Categoria_Nota_Entrada_Detalhe;
    // Qt emits clicked for a user's click but not for setChecked, so loading a record does not run
    // these handlers and does not overwrite its fields. The dependent controls must therefore be
    // set by explicit calls, as mostraOpcoes does.
    const auto clique = [this](const char* coluna, void (D::*h)()) {
        ui::connectHandler(d_.caixa(coluna), &QAbstractButton::clicked, &d_, h);
    };
    clique("LIVRO_FISCAL", &D::AdrockDBCheckBox2Click);
    clique("INCLUIR_ESC_PIS_COFINS", &D::AdrockDBCheckBox2Click);
    clique("PERMITIR_TRANSP_INTERESTADUAL", &D::cbPermitiAquisicaoServicoTransporteInterestadualClick);
    // This box is not made in constroiOpcoes, so the detail must already know it when the handlers
    // are connected.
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
    ui::onClick(d_.btnIncluirPermitiAquisicaoServicoTransporteInterestadual, &d_,
                &D::btnIncluirPermitiAquisicaoServicoTransporteInterestadualClick);
    ui::onClick(d_.btnExcluirPermitiAquisicaoServicoTransporteInterestadual, &d_,
                &D::btnExcluirPermitiAquisicaoServicoTransporteInterestadualClick);
    ui::onClick(d_.SpeedButton2, &d_, &D::SpeedButton2Click);
    ui::onClick(d_.Spb_AdicionarBeneficioFiscal, &d_, &D::Spb_AdicionarBeneficioFiscalClick);
    ui::onClick(d_.Spb_ExcluirBeneficioFiscal, &d_, &D::Spb_ExcluirBeneficioFiscalClick);
    ui::onClick(d_.btn_AddComplemento, &d_, &D::btn_AddComplementoClick);
    ui::onClick(d_.btn_ExcluirComplemento, &d_, &D::btn_ExcluirComplementoClick);

    // The payment means: at a click, a close-up, entering and leaving the box.
    ui::connectHandler(d_.DBLKPgtoSEFAZ, &QComboBox::activated, &d_, &D::DBLKPgtoSEFAZExit);
    new AoFoco(d_.DBLKPgtoSEFAZ, [this] { DBLKPgtoSEFAZExit(); });

    // The document model and the transport modality.
    d_.defineF3(d_.DBEditModeloDocumento, d_.SpeedButton2, false, [this] { SpeedButton2Click(); });
    d_.defineSaida(d_.DBEditModeloDocumento, [this] { DBEdit9Exit(); });
    d_.b_modalidade = botaoPesquisa(d_.TabFrete, "b_modalidade");
    auto* frete = static_cast<QGridLayout*>(d_.TabFrete->layout());
    // The button and the description join the freight grid at row 0, beside the label and edit
    // that constroiOpcoes put into columns 0 and 1.
    frete->addWidget(d_.b_modalidade, 0, 2);
    auto* modalidade = ui::make<ui::DBText>(d_.TabFrete, "txtDescricaoModalidadeTransp");
    modalidade->bind(d_.dsCategoria_, QStringLiteral("DESCRICAO_MODALIDADE_TRANSP"));
    frete->addWidget(modalidade, 0, 3);
    frete->setColumnStretch(3, 1);
    ui::onClick(d_.b_modalidade, &d_, &D::b_modalidadeClick);
    d_.defineF3(d_.DBEditModalidadeTransporte, d_.b_modalidade, false, [this] { b_modalidadeClick(); });
    d_.defineSaida(d_.DBEditModalidadeTransporte, [this] { DBEdtModalidadeTranspPadraoExit(); });

    // The pages.
    ui::connectHandler(d_.PageControl1, &QTabWidget::currentChanged, &d_, &D::PageControl1Change);
}

// Brings the tab in line with the category on show. The look-up lists are closed and opened so
// that they are read afresh and the hook of the freight list runs again. The two click handlers
// are called by hand at the end, since loading data emits no clicked signal.
void OpcoesCategoria::mostraOpcoes()
{
    // The look-up lists, the state exceptions and the adjustments of the category.
    for (db::Query* q : {&d_.Q_ModalidadeFrete, &d_.Q_PgtoSEFAZ, &d_.Q_Previdencia, &d_.Qr_Finalidade, &d_.Qr_MotivoDesoneracaoICMS}) {
        q->close();
        q->open();
    }
    d_.reabre(d_.Qr_Categoria_Ajustes_efd);
    d_.reabre(d_.Q_CategoriaExcecaoUfCfop);
    botoesExcecao();
    AdrockDBCheckBox2Click();
    DBCheckBox32Click();
}

// Goes back to the tax parameters whichever inner page was open before.
void OpcoesCategoria::TabSheet2Show()
{
    d_.PageControl2->setCurrentWidget(d_.TabParametrosFiscais);
}

// Runs at each change of the main page. A half-edited adjustment is posted first, because
// reopening the list would lose it. The post checks the row and may throw Abort, and then the
// reload below is not reached.
void OpcoesCategoria::PageControl1Change()
{
    postaAjustePendente();
    if (d_.PageControl1->currentWidget() == d_.TabOpcoes) {
        d_.reabre(d_.Qr_Categoria_Ajustes_efd);
        TabSheet2Show();
    }
}

// Changes only whether the box can be seen; the stored value stays as it is when the fiscal book
// is unticked.
void OpcoesCategoria::AdrockDBCheckBox2Click()
{
    d_.caixa("ISENTA_VALOR_CONTABIL")->setVisible(d_.caixa("LIVRO_FISCAL")->isChecked());
}

void OpcoesCategoria::DBLKPgtoSEFAZExit()
{
    // A read-only opening keeps its lock.
    if (d_.somenteConsulta())
        return;
    // The description of the payment means can be edited only while the selected key is 99. A key
    // that is not a number gives an empty optional, which also leaves the edit locked.
    const db::Value chave = d_.DBLKPgtoSEFAZ->keyAt(d_.DBLKPgtoSEFAZ->currentIndex());
    const auto numero = numeroDe(chave);
    HabilitaCampo(d_.DBEditDescMeioPagamento, numero && *numero == 99);
}

// Both buttons need a writable opening and the interstate transport box ticked; deleting also
// needs a row. active() is tested before isEmpty(), so a closed list is not asked for its content.
void OpcoesCategoria::botoesExcecao()
{
    const bool permite = !d_.somenteConsulta() && d_.caixa("PERMITIR_TRANSP_INTERESTADUAL")->isChecked();
    d_.btnIncluirPermitiAquisicaoServicoTransporteInterestadual->setEnabled(permite);
    d_.btnExcluirPermitiAquisicaoServicoTransporteInterestadual->setEnabled(
        permite && d_.Q_CategoriaExcecaoUfCfop.active() && !d_.Q_CategoriaExcecaoUfCfop.isEmpty());
}

void OpcoesCategoria::cbPermitiAquisicaoServicoTransporteInterestadualClick()
{
    botoesExcecao();
}

// Adds a state in one go. The category is saved, a state chosen and the row inserted and posted at
// once. On the way afterInsert supplies the keys and afterPost sends the row to the database, so
// the user has nothing left to confirm.
void OpcoesCategoria::btnIncluirPermitiAquisicaoServicoTransporteInterestadualClick()
{
    d_.exigeAlteracao();
    d_.gravaAntesDoFilho();
    // A null result ends the action without inserting a row; gravaAntesDoFilho has already run by
    // then and is not undone.
    const db::Value uf = framework::F_PesquisaGlobal2->Open(sqls().text("Q_EstadosSemExcecao"), 2, 2, 1, framework::pgWordSearch);
    if (uf.isNull())
        return;
    d_.reabre(d_.Q_CategoriaExcecaoUfCfop);
    db::Query& q = d_.Q_CategoriaExcecaoUfCfop;
    q.insert();
    q.fieldByName("UF").setValue(uf);
    q.fieldByName("NOME_UF").setValue(framework::BuscaValor("KELVO_MAT.ESTADO", "NOME", "UF", "", uf));
    q.post();
    d_.grd_CategoriaExcecaoUfCfop->setFocus();
    const int coluna = d_.grd_CategoriaExcecaoUfCfop->columnIndex(QStringLiteral("UF"));
    // Puts the grid cursor on the row just added, using the query's current position as the model
    // row.
    d_.grd_CategoriaExcecaoUfCfop->setCurrentIndex(
        d_.grd_CategoriaExcecaoUfCfop->model()->index(q.currentPosition(), coluna));
}

// The question is the last chance to stop: afterDelete applies the removal at once, so it does not
// wait for the category to be saved.
void OpcoesCategoria::btnExcluirPermitiAquisicaoServicoTransporteInterestadualClick()
{
    d_.exigeAlteracao();
    if (!d_.Q_CategoriaExcecaoUfCfop.active() || d_.Q_CategoriaExcecaoUfCfop.isEmpty())
        return;
    if (ui::Dialogs::instance().confirm(QStringLiteral("Deseja excluir o registro?")) != ui::mrYes)
        return;
    d_.Q_CategoriaExcecaoUfCfop.deleteRecord();
}

void OpcoesCategoria::SpeedButton2Click()
{
    d_.DBEditModeloDocumento->setFocus();
    // The chosen code and the callback are passed on together, so a code from the search gets its
    // description and id by the same path as a typed one.
    d_.escolha(d_.DBEditModeloDocumento, "CODIGO_MODELO_DOCUMENTO",
            pesquisa("/*PRG #1498*/ SELECT CODIGO \"Código\", DESCRICAO \"Descrição\" FROM KELVO_FIS.MODELO_DOCUMENTO_EFD "
                     "WHERE UPPER(DESCRICAO) LIKE :WordSearch ORDER BY CODIGO"),
            [this] { DBEdit9Exit(); });
}

void OpcoesCategoria::DBEdit9Exit()
{
    const db::Value codigo = d_.tabela().fieldByName("CODIGO_MODELO_DOCUMENTO").value();
    // An emptied model leaves the category without one (else the stored id would bring it back).
    const auto modelo = codigo.isBlank() ? std::nullopt
                                      : linha("SELECT ID_MODELO_DOCUMENTO_EFD, DESCRICAO FROM KELVO_FIS.MODELO_DOCUMENTO_EFD "
                                              "WHERE CODIGO = :VALOR",
                                              db::Value(codigo.toString()));
    // An unknown code is treated like an empty one: description and id are both cleared without a
    // message. The transport modality is stricter and refuses an unknown code. The two fields are
    // set together so that the id cannot belong to a different model than the text.
    d_.poe("DESCRICAO_MODELO_DOCUMENTO", modelo ? modelo->at("DESCRICAO") : db::Value());
    d_.poe("ID_MODELO_DOCUMENTO_EFD", modelo ? modelo->at("ID_MODELO_DOCUMENTO_EFD") : db::Value());
}

// Carries the energy box into the record and into the note of the fiscal book. The record is
// touched only while editing, whereas the look of the note field is set in any case, so the method
// also serves to show a record.
void OpcoesCategoria::CkB_NotaEnergiaEletricaClick()
{
    const bool energia = d_.caixa("NOTA_ENERGIA_ELETRICA")->isChecked();
    if (d_.editando()) {
        // An empty flag reads as unticked: an untouched category stays unchanged.
        if (flag(d_.tabela(), "NOTA_ENERGIA_ELETRICA") != (energia ? 1 : 0))
            d_.escreve("NOTA_ENERGIA_ELETRICA", db::Value(energia ? 1 : 0));
        // The standard text is offered only for a new category whose note is still blank, so
        // neither a typed note nor a stored one is replaced.
        if (d_.inserindo() && energia && d_.tabela().fieldByName("OBSERVACAO_LIVRO_FISCAL").value().isBlank())
            d_.escreve("OBSERVACAO_LIVRO_FISCAL", db::Value("ENCARGOS E DISTRIBUICAO ENERGIA MERCADO LIVRE"));
    }
    d_.DBMemoObservacaoLivro->setEnabled(energia);
    pinta(d_.DBMemoObservacaoLivro, energia ? corJanela() : corMenu());
}

// Adding needs only a writable opening, as the first row must be possible in an empty list;
// deleting needs an open list with a row.
void OpcoesCategoria::botoesAjuste()
{
    d_.Spb_AdicionarBeneficioFiscal->setEnabled(!d_.somenteConsulta());
    d_.Spb_ExcluirBeneficioFiscal->setEnabled(!d_.somenteConsulta() && d_.Qr_Categoria_Ajustes_efd.active()
                                           && !d_.Qr_Categoria_Ajustes_efd.isEmpty());
}

// Finishes a row still in insert or edit. The post runs the checks of
// Qr_Categoria_Ajustes_efdBeforePost, and a refusal comes out of here as Abort, so the caller's
// next steps do not run.
void OpcoesCategoria::postaAjustePendente()
{
    if (d_.Qr_Categoria_Ajustes_efd.isEditing())
        d_.Qr_Categoria_Ajustes_efd.post();
}

// Same service for the freight natures. Without it a new insert or a save would meet a row still
// in editing.
void OpcoesCategoria::postaNaturezaPendente()
{
    if (d_.Q_CAT_ENTRADA_NAT_FRETE.isEditing())
        d_.Q_CAT_ENTRADA_NAT_FRETE.post();
}

// Brings a cell of the adjustments into view from wherever the user is, opening the outer, middle
// and inner page in turn. The checks call it just before they abort, so the faulty field is on
// screen.
void OpcoesCategoria::focaAjuste(const char* campo)
{
    // Without the block, PageControl1Change would run and post the pending row again. That post
    // would fail the same check and come back here, and the list would be reopened under the row
    // being corrected.
    d_.PageControl1->blockSignals(true);
    d_.PageControl1->setCurrentWidget(d_.TabOpcoes);
    d_.PageControl1->blockSignals(false);
    d_.PageControl2->setCurrentWidget(d_.TabParametrosFiscais);
    d_.PageControl3->setCurrentWidget(d_.TabEFD);
    const int coluna = d_.Grid_TabelaAjustes->columnIndex(QString::fromUtf8(campo));
    d_.Grid_TabelaAjustes->setFocus();
    // The position may be negative when there is no current row; max then selects row 0.
    d_.Grid_TabelaAjustes->setCurrentIndex(
        d_.Grid_TabelaAjustes->model()->index(std::max(0, d_.Qr_Categoria_Ajustes_efd.currentPosition()), coluna));
}

// Starts an adjustment and leaves it in insert for the user to complete, unlike a state exception,
// which is posted at once. The pending row is posted first: if it fails its checks, no second one
// is begun and the category is not saved.
void OpcoesCategoria::Spb_AdicionarBeneficioFiscalClick()
{
    d_.exigeAlteracao();
    postaAjustePendente();
    d_.gravaAntesDoFilho();
    const db::Value uf = framework::F_PesquisaGlobal2->Open(sqls().text("Q_Estados"), 2, 2, 1, framework::pgWordSearch);
    if (uf.isNull())
        return;
    if (!d_.Qr_Categoria_Ajustes_efd.active())
        d_.reabre(d_.Qr_Categoria_Ajustes_efd);
    db::Query& q = d_.Qr_Categoria_Ajustes_efd;
    q.insert();
    q.fieldByName("UF").setValue(uf);
    q.fieldByName("NOME").setValue(framework::BuscaValor("KELVO_MAT.ESTADO", "NOME", "UF", "", uf));
    // The cursor starts on the first code because the state was just chosen and afterInsert has
    // already set the purpose to "CP".
    const int coluna = d_.Grid_TabelaAjustes->columnIndex(QStringLiteral("CODIGO_AJUSTE"));
    d_.Grid_TabelaAjustes->setFocus();
    d_.Grid_TabelaAjustes->setCurrentIndex(d_.Grid_TabelaAjustes->model()->index(std::max(0, q.currentPosition()), coluna));
}

// Handles three cases. A row never posted is simply cancelled, as the database does not know it. A
// row being changed loses its pending values and is then deleted, so that they are not posted and
// checked first. Any other row is deleted directly.
void OpcoesCategoria::Spb_ExcluirBeneficioFiscalClick()
{
    d_.exigeAlteracao();
    db::Query& q = d_.Qr_Categoria_Ajustes_efd;
    if (!q.active() || q.isEmpty())
        return;
    if (ui::Dialogs::instance().confirm(QStringLiteral("Deseja excluir o registro?")) != ui::mrYes)
        return;
    if (q.isEditing() && q.state() == db::DataSetState::Insert) {
        q.cancel();
    } else {
        // The focused cell is remembered before cancel, which may move the grid's cursor.
        const QModelIndex foco = d_.Grid_TabelaAjustes->currentIndex();
        if (q.isEditing())
            q.cancel();
        // Model rows count from 0 and record numbers from 1, so the focused row 2 is record 3.
        // With no focused cell the query's current record is deleted.
        if (foco.isValid())
            q.setRecNo(foco.row() + 1);
        q.deleteRecord();
    }
    // Reads the list again in all cases, which also drops what a cancelled insert left in the
    // grid.
    d_.reabre(q);
}

// Search behind the button of the history column. Picking a row replaces code, description and
// EXTRA_APURACAO as a set, and the row is put into edit only after a choice, so a dismissed search
// leaves it untouched.
void OpcoesCategoria::View_TabelaAjustesID_HISTORICO_ICMSPropertiesButtonClick()
{
    d_.exigeAlteracao();
    db::Query& q = d_.Qr_Categoria_Ajustes_efd;
    if (!q.active())
        return;
    std::string sql = "SELECT ID_HISTORICO_ICMS \"Código Histórico\", DESCRICAO \"Descrição\", "
                      "CODIGO_SUBITEM \"Código SubItem\", DESCRICAO_FUNDAMENTACAO_LEGAL \"Fundamentação Legal\" "
                      "FROM KELVO_FIS.HISTORICO_ICMS";
    // For the purpose "EE" only histories marked 1 are offered. historicoValido applies the same
    // filter to typed codes and the check before the post repeats it, so the three must change
    // together.
    if (q.fieldByName("FINALIDADE").asString() == "EE")
        sql += " WHERE EXTRA_APURACAO = 1";
    sql += " ORDER BY DESCRICAO";
    const db::Value id = pesquisa2(sql, 2, 1);
    if (id.isNull())
        return;
    if (!q.isEditing())
        q.edit();
    q.fieldByName("ID_HISTORICO_ICMS").setValue(id);
    q.fieldByName("DESCRICAO_ICMS").setValue(
        framework::BuscaValor("KELVO_FIS.HISTORICO_ICMS", "DESCRICAO", "ID_HISTORICO_ICMS", "", id));
    q.fieldByName("EXTRA_APURACAO").setValue(
        framework::BuscaValor("KELVO_FIS.HISTORICO_ICMS", "EXTRA_APURACAO", "ID_HISTORICO_ICMS", "", id));
}

// Gives the description of a history code, or nothing when the code does not exist or does not fit
// the purpose of the current row. The code is a bound parameter; only the fixed filter for "EE" is
// appended to the text.
std::optional<db::Value> OpcoesCategoria::historicoValido(const db::Value& id)
{
    const bool energia = d_.Qr_Categoria_Ajustes_efd.fieldByName("FINALIDADE").asString() == "EE";
    const auto h = linha(std::string("SELECT DESCRICAO FROM KELVO_FIS.HISTORICO_ICMS WHERE ID_HISTORICO_ICMS = :VALOR")
                             + (energia ? " AND EXTRA_APURACAO = 1" : ""),
                         id);
    if (!h)
        return std::nullopt;
    return h->at("DESCRICAO");
}

// Check of a history code typed into the grid. It ends in one of four ways: an empty text clears
// the field, the stored code is left alone, an unknown code is reported and aborts, and a good one
// brings its description along.
void OpcoesCategoria::View_TabelaAjustesID_HISTORICO_ICMSPropertiesValidate(const QString& texto)
{
    d_.exigeAlteracao();
    db::Query& q = d_.Qr_Categoria_Ajustes_efd;
    if (!q.active())
        return;
    const QString codigo = texto.trimmed();
    const db::Field& atual = q.fieldByName("ID_HISTORICO_ICMS");
    if (!q.isEditing())
        q.edit();
    // Emptying the cell is accepted here so the user can move on; the check before the post still
    // refuses a row without a history.
    if (codigo.isEmpty()) {
        q.fieldByName("ID_HISTORICO_ICMS").setValue(db::Value());
        q.fieldByName("DESCRICAO_ICMS").setValue(db::Value());
        return;
    }
    // The stored code typed again keeps its history.
    const auto numero = numeroDe(db::Value(codigo.toStdString()));
    // The comparison is by number, not by text. It must stand before the assignment below, because
    // atual refers to the live field and would otherwise already show the new code.
    if (!atual.isNull() && numero && atual.asFloat() == *numero)
        return;
    // The code goes into the row before it is checked. Text that is not a number therefore empties
    // the field, while an unknown number stays visible beside a cleared description. Such a row
    // cannot be posted, since the check before the post looks the code up again.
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

// Asks the database whether another adjustment already covers the same purpose, state, category
// and history. The row's own id goes along as a parameter too.
bool OpcoesCategoria::ExisteAjusteDuplicado(const db::Value& finalidade, const db::Value& uf,
                                                             const db::Value& categoria, const db::Value& idAjuste,
                                                             const db::Value& idHistorico)
{
    db::Query q;
    q.setSql(sqls().text("Q_AjusteDuplicado"));
    q.paramByName("FINALIDADE").setValue(finalidade);
    q.paramByName("UF").setValue(uf);
    q.paramByName("SEQUENCIAL_CATEGORIA_ENTRADA").setValue(categoria);
    // A comparison with null is never true in SQL, so a missing id is replaced by -1 to keep the
    // condition usable.
    q.paramByName("ID_CATEGORIA_AJUSTES_EFD").setValue(idAjuste.isNull() ? db::Value(-1) : idAjuste);
    q.paramByName("ID_HISTORICO_ICMS").setValue(idHistorico);
    q.open();
    return q.fieldByName("QTDE").asFloat() > 0;
}

// Decides whether an adjustment may be posted. The checks go from required fields to look-ups to
// the duplicate search, and the first failure shows one message, moves the cursor to a column and
// throws Abort. Since afterPost writes the row immediately, nothing checks it after this point.
void OpcoesCategoria::Qr_Categoria_Ajustes_efdBeforePost()
{
    d_.exigeAlteracao();
    db::Query& q = d_.Qr_Categoria_Ajustes_efd;
    // Does not return: it throws after moving the cursor. The code below each call depends on
    // this, for example when it reads h after the test for a missing history.
    const auto para = [this](const char* campo) {
        focaAjuste(campo);
        throw ui::Abort();
    };
    const db::Value finalidade = q.fieldByName("FINALIDADE").value();
    if (finalidade.isBlank()) {
        ui::Dialogs::instance().information(QStringLiteral("O campo Finalidade deve ser informado!"));
        para("FINALIDADE");
    }
    // The description is fetched again from the code instead of being taken from the row, because
    // the purpose may have been changed in the grid since it was filled.
    const db::Value descricaoFinalidade = framework::BuscaValor("KELVO_MAT.V_FINALIDADE", "DESCRICAO_FINALIDADE",
                                                                "CODIGO_FINALIDADE", "", finalidade);
    if (descricaoFinalidade.isNull()) {
        ui::Dialogs::instance().warning(QStringLiteral("Finalidade não cadastrada."));
        q.fieldByName("DESCRICAO_FINALIDADE").setValue(db::Value());
        para("FINALIDADE");
    }
    q.fieldByName("DESCRICAO_FINALIDADE").setValue(descricaoFinalidade);
    if (q.fieldByName("CODIGO_AJUSTE").value().isBlank()) {
        ui::Dialogs::instance().information(QStringLiteral("O campo Código Ajuste Doc. Fiscal deve ser informado!"));
        para("CODIGO_AJUSTE");
    }
    if (q.fieldByName("CODIGO_AJUSTE_APURACAO").value().isBlank()) {
        ui::Dialogs::instance().information(QStringLiteral("O campo Código Ajuste Apuração ICMS deve ser informado!"));
        para("CODIGO_AJUSTE_APURACAO");
    }
    const db::Value historico = q.fieldByName("ID_HISTORICO_ICMS").value();
    if (historico.isNull()) {
        ui::Dialogs::instance().information(QStringLiteral("O campo Histórico ICMS deve ser informado!"));
        para("ID_HISTORICO_ICMS");
    }
    // The flag is read from the history table, not from the row's own EXTRA_APURACAO. The purpose
    // may have been switched to "EE" after the history was chosen, and this is where such a mix is
    // caught.
    const auto h = linha("SELECT DESCRICAO, EXTRA_APURACAO FROM KELVO_FIS.HISTORICO_ICMS WHERE ID_HISTORICO_ICMS = :VALOR",
                         historico);
    if (!h) {
        ui::Dialogs::instance().warning(QStringLiteral("Histórico ICMS ") + QString::fromStdString(q.fieldByName("ID_HISTORICO_ICMS").asString())
                                        + QStringLiteral(" não é válido."));
        q.fieldByName("DESCRICAO_ICMS").setValue(db::Value());
        para("DESCRICAO_ICMS");
    }
    // A null flag counts as 0. Purpose "EE" with flag 1 passes and with 0 or null is refused; for
    // purpose "CP" the flag does not matter.
    if (finalidade.toString() == "EE" && (h->at("EXTRA_APURACAO").isNull() || h->at("EXTRA_APURACAO").toDouble() == 0)) {
        ui::Dialogs::instance().warning(
            QStringLiteral("Para a finalidade \"Nota de Energia Elétrica\", somente é permitido utilizar o Histórico ICMS "
                           "do tipo \"Extra-Apuração.\""));
        q.fieldByName("DESCRICAO_ICMS").setValue(db::Value());
        para("DESCRICAO_ICMS");
    }
    // Comes last because it needs all the values checked above.
    if (ExisteAjusteDuplicado(finalidade, q.fieldByName("UF").value(), q.fieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").value(),
                              q.fieldByName("ID_CATEGORIA_AJUSTES_EFD").value(), historico)) {
        // The test is the same for each purpose; "D" only gets a longer message.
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

// Starts a freight nature and leaves it open for the user. A pending row is posted and the
// category saved first, as the new row carries the category's key.
void OpcoesCategoria::btn_AddComplementoClick()
{
    d_.exigeAlteracao();
    if (!d_.editando())
        return;
    postaNaturezaPendente();
    d_.gravaAntesDoFilho();
    // The grid has been locked since it was built; without this the new row could not be filled
    // in. The list is then opened only if needed, and afterInsert gives the row its keys.
    d_.DBGrid1->setReadOnly(false);
    if (!d_.Q_CAT_ENTRADA_NAT_FRETE.active())
        d_.reabre(d_.Q_CAT_ENTRADA_NAT_FRETE);
    d_.Q_CAT_ENTRADA_NAT_FRETE.insert();
    d_.DBGrid1->setFocus();
}

// Removes the current freight nature without asking. A row still in insert exists only in memory,
// so cancelling is enough. A row in edit is cancelled first, so its half-typed values are not
// posted on the way to the delete, which afterDelete then applies.
void OpcoesCategoria::btn_ExcluirComplementoClick()
{
    d_.exigeAlteracao();
    if (!d_.editando())
        return;
    db::Query& q = d_.Q_CAT_ENTRADA_NAT_FRETE;
    if (!q.active() || q.isEmpty())
        return;
    if (q.state() == db::DataSetState::Insert) {
        q.cancel();
        return;
    }
    if (q.state() == db::DataSetState::Edit)
        q.cancel();
    q.deleteRecord();
}

// campo decides which table is searched and also names the field that gets the result. Each name
// other than CODIGO_CREDITO leads to the tax situation search, so a third column would need a
// branch of its own.
void OpcoesCategoria::DBGrid1EditButtonClick(const std::string& campo)
{
    d_.exigeAlteracao();
    db::Query& q = d_.Q_CAT_ENTRADA_NAT_FRETE;
    // The button works only on a row already in insert or edit; it does not start an edit by
    // itself.
    if (!q.isEditing())
        return;
    db::Value escolhido;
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

void OpcoesCategoria::b_modalidadeClick()
{
    // Works like SpeedButton2Click: the edit gets the focus, and escolha receives the chosen code
    // together with the exit handler that resolves it.
    d_.DBEditModalidadeTransporte->setFocus();
    d_.escolha(d_.DBEditModalidadeTransporte, "CODIGO_MODALIDADE_TRANSPORTE",
            pesquisa("/*PRG#4407*/ SELECT CODIGO_MODALIDADE_TRANSPORTE \"Código\", DESCRICAO \"Descrição\" "
                     "FROM KELVO_MAT.MODALIDADE_TRANSPORTE WHERE UPPER(DESCRICAO) LIKE :WordSearch "
                     "ORDER BY CODIGO_MODALIDADE_TRANSPORTE"),
            [this] { DBEdtModalidadeTranspPadraoExit(); });
}

// Resolves the transport modality into id and description. A blank code clears both, so no old id
// stays behind an empty edit.
void OpcoesCategoria::DBEdtModalidadeTranspPadraoExit()
{
    const db::Value codigo = d_.tabela().fieldByName("CODIGO_MODALIDADE_TRANSPORTE").value();
    if (codigo.isBlank()) {
        d_.poe("ID_MODALIDADE_TRANSPORTE", db::Value());
        d_.poe("DESCRICAO_MODALIDADE_TRANSP", db::Value());
        return;
    }
    // The code is trimmed before the look-up, so "03 " is searched as "03".
    const auto modalidade = linha("SELECT ID_MODALIDADE_TRANSPORTE, DESCRICAO FROM KELVO_MAT.MODALIDADE_TRANSPORTE "
                                  "WHERE CODIGO_MODALIDADE_TRANSPORTE = :VALOR",
                                  db::Value(QString::fromStdString(codigo.toString()).trimmed().toStdString()));
    // An unknown code keeps the user in the edit and aborts before id and description are touched,
    // so both still hold the values of the last accepted code.
    if (!modalidade) {
        ui::Dialogs::instance().warning(QStringLiteral("Modalidade de Transporte não encontrada!"));
        d_.DBEditModalidadeTransporte->setFocus();
        throw ui::Abort();
    }
    d_.poe("ID_MODALIDADE_TRANSPORTE", modalidade->at("ID_MODALIDADE_TRANSPORTE"));
    d_.poe("DESCRICAO_MODALIDADE_TRANSP", modalidade->at("DESCRICAO"));
}

// Sets the parameter TODAS from the company's XML version, judged by its first character. "4.00"
// begins with 4 and gives 1; "3.10", also assumed when the company has no parameter row, gives 0,
// and so does an empty text. A version such as "10.0" would be read as 1 and give 0.
void OpcoesCategoria::Q_ModalidadeFreteBeforeOpen()
{
    // Closed first so that the query runs again for the current company.
    d_.Q_Parametros.close();
    d_.Q_Parametros.paramByName("CODIGO_EMPRESA").setValue(framework::EmpresaAtual());
    d_.Q_Parametros.open();
    const std::string versao = d_.Q_Parametros.isEmpty() ? std::string("3.10")
                                                      : d_.Q_Parametros.fieldByName("VERSAO_XML_NFE").asString();
    const bool todas = !versao.empty() && versao[0] >= '4' && versao[0] <= '9';
    d_.Q_ModalidadeFrete.paramByName("TODAS").setValue(db::Value(todas ? 1 : 0));
}

// While stock is not updated, physical reception makes no sense to this form: both boxes are
// locked, and in editing also set to 0. Unticking unlocks them but does not bring the earlier
// values back.
void OpcoesCategoria::DBCheckBox1Click()
{
    const bool naoAtualiza = d_.caixa("ATUALIZA_ESTOQUE_ENTRADA")->isChecked();
    for (const char* c : {"POSSUI_RECEPCAO_FISICA", "POSSUI_RECEPCAO_MATERIAL"}) {
        d_.caixa(c)->setVisible(true);
        d_.caixa(c)->setEnabled(!naoAtualiza);
        if (naoAtualiza && d_.editando())
            d_.poe(c, db::Value(0));
    }
}

// The equipment box depends on the cost object box. It is set to 0 before it is hidden, so that no
// ticked flag remains where the user cannot see it.
void OpcoesCategoria::AdrockDBCheckBox7Click()
{
    const bool item = d_.caixa("OBJETO_CUSTO_ITEM_NOTA_ENTRADA")->isChecked();
    if (!item && d_.editando())
        d_.poe("INFORMAR_EQUIPAMENTO_ITEM", db::Value(0));
    d_.caixa("INFORMAR_EQUIPAMENTO_ITEM")->setVisible(item);
}

void OpcoesCategoria::DBCheckExigeDocumentoRelClick()
{
    const bool exige = d_.caixa("RELACIONAR_DOCUMENTOS")->isChecked();
    // The number is the value each flag takes when the main box is ticked: 1, 0 and 1. When it is
    // unticked all three become 0 and are hidden. Each click writes them again, so changes made by
    // hand in between are replaced.
    const std::pair<const char*, int> caixas[] = {
        {"PERMITE_RELACIONAR_ROMANEIO", 1}, {"VALIDA_CANHOTO_APROVACAO_PAGAR", 0}, {"PERMITIR_DIGITACAO_MANUAL", 1}};
    for (const auto& [c, marcado] : caixas) {
        d_.caixa(c)->setVisible(exige);
        if (d_.editando())
            d_.poe(c, db::Value(exige ? marcado : 0));
    }
}

void OpcoesCategoria::DBCheckPermiteRelacionarRomClick()
{
    // Acts only with the form on screen and in editing, so a call while the form is still hidden
    // does not write into the record.
    if (!d_.isVisible() || !d_.editando())
        return;
    d_.poe("PERMITE_RELACIONAR_ROMANEIO", db::Value(d_.caixa("PERMITE_RELACIONAR_ROMANEIO")->isChecked() ? 1 : 0));
}

// This and the next method keep the two kinds of reception apart: ticking one sets the other to 0.
// Unticking does nothing, so both may be off.
void OpcoesCategoria::DBCheckPossuiRecFisicaClick()
{
    if (d_.caixa("POSSUI_RECEPCAO_FISICA")->isChecked() && d_.editando())
        d_.poe("POSSUI_RECEPCAO_MATERIAL", db::Value(0));
}

void OpcoesCategoria::DBCheckPossuiRecFisicaMaterialClick()
{
    if (d_.caixa("POSSUI_RECEPCAO_MATERIAL")->isChecked() && d_.editando())
        d_.poe("POSSUI_RECEPCAO_FISICA", db::Value(0));
}

// This method and the two below keep the validation flags exclusive. Ticking the flag at position
// 0 sets positions 1 and 2 to 0; each of the others does the same from its own position. Unticking
// writes nothing, so all three may be off.
void OpcoesCategoria::DBCheckBox6Click()
{
    if (!d_.caixa(kValidacoes[0])->isChecked() || !d_.editando())
        return;
    d_.poe(kValidacoes[1], db::Value(0));
    d_.poe(kValidacoes[2], db::Value(0));
}

void OpcoesCategoria::DBCheckComissaoCompraClick()
{
    if (!d_.caixa(kValidacoes[1])->isChecked() || !d_.editando())
        return;
    d_.poe(kValidacoes[0], db::Value(0));
    d_.poe(kValidacoes[2], db::Value(0));
}

void OpcoesCategoria::ckbValidarFechamentoFreteCompraClick()
{
    if (!d_.caixa(kValidacoes[2])->isChecked() || !d_.editando())
        return;
    d_.poe(kValidacoes[0], db::Value(0));
    d_.poe(kValidacoes[1], db::Value(0));
}

// The auxiliary quantity box shows only when the police report box is ticked and the setting
// CALCULO_FATURAMENTO is "METODO_M". A missing setting counts as a different method and hides it.
void OpcoesCategoria::DBCheckBox32Click()
{
    const db::Value metodo = framework::BuscaConfiguracao("CALCULO_FATURAMENTO");
    d_.caixa("INFORMAR_QTDE_AUX_MOV_ESTOQUE")
        ->setVisible(d_.caixa("SOLICITAR_BOLETIM_OCORRENCIA")->isChecked() && !metodo.isNull()
                     && metodo.toString() == "METODO_M");
}

void OpcoesCategoria::habilitaTipoOrdemServico()
{
    ui::DBCheckBox* exige = d_.caixa("EXIGE_OS_MNT_APLICACAO_DIRETA");
    // Outside an insertion the kind of service order can only be looked at: it is shown when the
    // requirement is ticked, but stays locked.
    if (!d_.inserindo()) {
        d_.rgTipoOrdemServico->setVisible(exige->isChecked());
        d_.rgTipoOrdemServico->setEnabled(false);
        return;
    }
    if (exige->isChecked()) {
        d_.rgTipoOrdemServico->setEnabled(true);
        d_.rgTipoOrdemServico->setVisible(true);
        // The default is written only into an empty field, so an "F" already chosen survives
        // another call.
        if (d_.tabela().fieldByName("TIPO_OS_APLICACAO_DIRETA").isNull())
            d_.escreve("TIPO_OS_APLICACAO_DIRETA", db::Value("M"));
    } else {
        // Clears the kind together with the requirement; otherwise a hidden choice would be saved
        // with the new category.
        d_.poe("TIPO_OS_APLICACAO_DIRETA", db::Value());
        d_.rgTipoOrdemServico->setEnabled(false);
        d_.rgTipoOrdemServico->setVisible(false);
    }
}

} // namespace entrycat
