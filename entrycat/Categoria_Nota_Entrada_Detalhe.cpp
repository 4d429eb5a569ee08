/*
 * Builds and runs the detail form in which one entry-invoice category is shown, created and
 * changed, over a query and data source that its creator owns. Every control is bound to that one
 * record, so typed codes, search results and option clicks all meet in its fields, and the
 * handlers read the field or the bound box rather than keep copies. Construction makes all pages
 * and four helper parts first, then the lock list, the F3 keys and the handlers that need those
 * controls. Each show replays the handlers in a fixed order, because later steps narrow what
 * earlier ones enabled. Calls that belong to a part are passed on to it.
 */
#include "entrycat/Categoria_Nota_Entrada_Detalhe.h"

#include "base/Decimal.h"
#include "db/SqlSet.h"
#include "entrycat/DetalheComum.h"
#include "entrycat/ImportacaoCategoria.h"
#include "entrycat/OpcoesCategoria.h"
#include "entrycat/SintegraCategoria.h"
#include "entrycat/UsuariosCategoria.h"
#include "framework/RotinasBanco.h"
#include "framework/TF_PesquisaGlobal.h"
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
#include "ui/FieldBinding.h"
#include "ui/Handlers.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <stdexcept>

namespace entrycat {

using namespace comum;

// Points to the form built last, or is null when that form is gone. The constructor sets it and
// the destructor clears it.
TF_Categoria_Nota_Entrada_Detalhe* F_Categoria_Nota_Entrada_Detalhe = nullptr;

namespace {

// Read from the palette on each call, so the colour follows a change of theme while the
// application runs. ckConhecimentoTranspClick paints the two freight codes with it when the
// category is not for freight.
QColor corBordaInativa()
{
    return QApplication::palette().color(QPalette::Inactive, QPalette::Window);
}

} // namespace

// Keeps a reference to the query and a pointer to the data source, so both must outlive the form.
// dsCategoria_ has to be set before constroi, since the controls built there bind to it. The
// global pointer is set last: if constroi throws, nobody is left holding a half-built form.
TF_Categoria_Nota_Entrada_Detalhe::TF_Categoria_Nota_Entrada_Detalhe(db::Query& categoria, db::DataSource& fonte, QWidget* parent)
    : TF_DetailGrid2(parent, QStringLiteral("F_Categoria_Nota_Entrada_Detalhe")), categoria_(categoria)
{
    dsCategoria_ = &fonte;
    setWindowTitle(QStringLiteral("Detalhes Categoria Nota Entrada"));
    const db::SqlSet& sqls = db::SqlSet::get("entrycat");
    Q_ContaContabil.setSql(sqls.text("Q_ContaContabil"));
    Q_Parametros.setSql(sqls.text("Q_Parametros"));
    constroi();
    F_Categoria_Nota_Entrada_Detalhe = this;
}

// The test matters when a second form was built after this one: the global then points to the
// newer form and must survive the end of the older.
TF_Categoria_Nota_Entrada_Detalhe::~TF_Categoria_Nota_Entrada_Detalhe()
{
    if (F_Categoria_Nota_Entrada_Detalhe == this)
        F_Categoria_Nota_Entrada_Detalhe = nullptr;
}

db::Query& TF_Categoria_Nota_Entrada_Detalhe::tabela() const
{
    return categoria_;
}

// Separates a new category from an existing one. Nearly all locks of the form hang on this test,
// not on whether the record is being edited.
bool TF_Categoria_Nota_Entrada_Detalhe::inserindo() const
{
    return tabela().state() == db::DataSetState::Insert;
}

bool TF_Categoria_Nota_Entrada_Detalhe::editando() const
{
    return tabela().isEditing();
}

// Looks a box up by the column it is bound to. An unknown column gives null, and the handlers use
// the result without a test, so each column named in them must have been built during constroi.
ui::DBCheckBox* TF_Categoria_Nota_Entrada_Detalhe::caixa(const std::string& coluna) const
{
    auto it = caixas_.find(coluna);
    return it == caixas_.end() ? nullptr : it->second;
}

// Creates a box bound to a column and files it under that column for caixa. Without a name the box
// is called after the column, so "FRETE" would give "ck_FRETE". The parent's layout takes the box
// only if it already exists, so a caller must install the layout first or place the box itself.
ui::DBCheckBox* TF_Categoria_Nota_Entrada_Detalhe::criaCaixa(QWidget* pai, const char* coluna, const QString& texto,
                                                             const char* nome)
{
    const std::string n = nome ? nome : std::string("ck_") + coluna;
    auto* c = ui::make<ui::DBCheckBox>(pai, n.c_str(), texto);
    c->bind(dsCategoria_, QString::fromUtf8(coluna));
    caixas_[coluna] = c;
    if (pai->layout())
        pai->layout()->addWidget(c);
    return c;
}

// Writes without comparing, and opens the record for editing first if needed. Use poe where an
// unchanged value must not put the category into edit mode.
void TF_Categoria_Nota_Entrada_Detalhe::escreve(const char* campo, const db::Value& valor)
{
    db::Query& q = tabela();
    if (!editando())
        q.edit();
    q.fieldByName(campo).setValue(valor);
}

// The order here is binding: the header and pages come first, then the parts fill their pages, and
// only then come the locks, keys and handlers, which look the finished controls up by pointer or
// by column.
void TF_Categoria_Nota_Entrada_Detalhe::constroi()
{
    resize(860, 640);
    // The parts receive the form while its constructor is still running and before any page or box
    // exists, so at this point they can do no more than remember it. Their controls are made by
    // the construi calls further down.
    opcoes_ = new OpcoesCategoria(*this);
    sintegra_ = new SintegraCategoria(*this);
    importacao_ = new ImportacaoCategoria(*this);
    usuarios_ = new UsuariosCategoria(*this);
    auto* layout = new QVBoxLayout(areaCliente);
    auto* cabecalho = ui::make<QWidget>(areaCliente, "Panel1");
    layout->addWidget(cabecalho);
    constroiCabecalho(cabecalho);

    PageControl1 = ui::make<QTabWidget>(areaCliente, "PageControl1");
    layout->addWidget(PageControl1, 1);
    TabGeral = ui::addTabSheet(PageControl1, "TabGeral", QStringLiteral("Geral"));
    TabOpcoes = ui::addTabSheet(PageControl1, "TabOpcoes", QStringLiteral("Opções"));
    TabSintegra = ui::addTabSheet(PageControl1, "TabSintegra", QStringLiteral("Sintegra"));
    TabImportacaoXML = ui::addTabSheet(PageControl1, "TabImportacaoXML", QStringLiteral("Importação XML"));
    TabUsuarios = ui::addTabSheet(PageControl1, "TabUsuarios", QStringLiteral("Usuários"));
    constroiGeral(TabGeral);
    opcoes_->constroiOpcoes();
    sintegra_->constroiSintegra();
    new QVBoxLayout(TabImportacaoXML);
    // Installed before criaCaixa runs, because criaCaixa adds the box to the page's layout only
    // when there is one.
    auto* usuarios = new QVBoxLayout(TabUsuarios);
    criaCaixa(TabUsuarios, "UTILIZA_PERMISSAO_USUARIO", QStringLiteral("Utiliza Permissão Usuário"),
              "ckUtilizaPermissaoUsuario");
    usuarios->addStretch(1);
    opcoes_->constroiListas();
    importacao_->constroiImportacao();
    usuarios_->constroiUsuarios();
    // The payment means' description follows its box at every activation of the form.
    onActivate = [this] {
        FormActivate();
        ui::guarded(this, [this] { DBLKPgtoSEFAZExit(); });
    };

    // The locking of an existing category: one list, walked by aplicaTravas.
    for (const char* coluna :
         {"BENEFICIAMENTO_EXTERNO", "SERVICOS", "LIVRO_FISCAL", "CONTA_DEBITO", "FRETE", "ESTOQUE",
          "ISENTA_VALOR_CONTABIL", "OBJETO_CUSTO_ITEM_NOTA_ENTRADA", "DEVOLUCAO", "NOTA_COMPLEMENTO",
          "VALIDAR_EMISSAO_ORDEM_COMPRA", "IMPRIME_NOTA_DEVOLUCAO", "INFORMAR_EQUIPAMENTO_ITEM", "EMPRESTIMO",
          "ATUALIZA_ESTOQUE_ENTRADA", "OBRIGATORIO_ORDEM_COMPRA", "UTILIZA_QUANTIDADE_CAIXA", "CALCULA_IRRF",
          "CALCULA_CSLL", "CONTROLE_PATRIMONIAL", "UTILIZA_INVOICE", "UTILIZA_DESPESA_VIAGEM", "ENTREGA_FUTURA",
          "SOLICITAR_BOLETIM_OCORRENCIA", "CONTRATO_DESPESA", "CREDITA_IPI", "CREDITA_ICMS", "VALIDA_COMISSAO",
          "VALIDA_COMISSAO_COMPRA", "VALIDA_FECHAMENTO_FRETE_COMPRA", "IMPORTACAO", "INCLUIR_ESC_PIS_COFINS",
          "EXIGE_ORDEM_COMPRA_ANIMAIS", "RELACIONAR_DOCUMENTOS", "POSSUI_RECEPCAO_FISICA",
          "INFORMAR_QTDE_AUX_MOV_ESTOQUE", "NOTA_TRANSFERENCIA_ICMS", "NFE_ESTORNO", "POSSUI_RECEPCAO_MATERIAL",
          "PERMITE_RELACIONAR_ROMANEIO", "VALIDA_CANHOTO_APROVACAO_PAGAR", "PERMITIR_DIGITACAO_MANUAL", "CREDITO_CIAP",
          "EXIGE_ORDEM_ABASTECIMENTO", "EXIGE_OS_MNT_APLICACAO_DIRETA", "CREDITA_DIFERENCIAL_ALIQUOTA",
          "NOTA_COMPRA_GADO", "NFE_PRODUTOR_RURAL", "NOTA_ENERGIA_ELETRICA"})
        travas_.push_back({caixa(coluna), Regra::SoNovo});
    // Not a plain lock: on a new category this box is open only while BENEFICIAMENTO_EXTERNO is
    // checked, which HabilitaApontamentoRetorno decides.
    travas_.push_back({caixa("REALIZAR_APONTAMENTO_RET_REM"), Regra::Apontamento});
    // Under this rule the box is disabled for new and existing categories alike, so it only shows
    // the stored value.
    travas_.push_back({caixa("PORTARIA_CAT108_2013"), Regra::Portaria});
    travas_.push_back({rgOperacaoPatrimonial, Regra::SoNovo});
    travas_.push_back({rgTipoOrdemServico, Regra::SoNovo});
    travas_.push_back({rgTituloPagar, Regra::SoNovo});
    // A column misspelt in the list, or a box that a part no longer builds, gives a null control
    // here. Throwing during construction shows the mistake at once, where aplicaTravas would
    // otherwise use the null pointer at the first show.
    for (const Trava& t : travas_)
        if (!t.controle)
            throw std::logic_error("Controle da trava não criado.");

    // The F3 key opens the searches.
    using D = TF_Categoria_Nota_Entrada_Detalhe;
    // The flag says whether F3 needs the search button to be enabled. With true, the key obeys the
    // button: when aplicaCentroCusto disables pesqObjCustoFrete, F3 on the cost object does
    // nothing either. With false, the search runs whatever state the button is in.
    const std::tuple<QWidget*, QToolButton*, bool, void (D::*)()> teclas[] = {
        {DBEdit3, b_movimentacao, true, &D::b_movimentacaoClick},
        {DBEdit4, b_pesquisa_conta, true, &D::b_pesquisa_contaClick},
        {dbObjCustoFrete, pesqObjCustoFrete, true, &D::pesqObjCustoFreteClick},
        {DBEditTipoMovimentacaoEstorno, b_pesquisaTipoMovimentacaoEstorno, true,
         &D::b_pesquisaTipoMovimentacaoEstornoClick},
        {DBEdit5, b_pesquisa_objeto_custo, false, &D::b_pesquisa_objeto_custoClick},
        {edtEspecieTitulo, b_especie_titulo, false, &D::b_especie_tituloClick},
        {dbEmpenhoFrete, pesqEmpenhoFrete, false, &D::pesqEmpenhoFreteClick},
        {DBEditLayout, B_Layout, false, &D::B_LayoutClick},
    };
    // The member pointer is copied into p because a structured binding cannot be captured by its
    // own name before C++20. The copy also outlives the local table.
    for (const auto& [edit, botao, soHabilitado, pesquisa] : teclas)
        defineF3(edit, botao, soHabilitado, [this, p = pesquisa] { (this->*p)(); });

    // The exit handlers check the code held in the field and fetch its description. The search
    // handlers finish by calling the same functions, so a typed code and a chosen one go through
    // the same check.
    defineSaida(DBEdit3, [this] { DBEdit3Exit(); });
    defineSaida(DBEdit4, [this] { DBEdit4Exit(); });
    defineSaida(DBEdit5, [this] { DBEdit5Exit(); });
    defineSaida(edtEspecieTitulo, [this] { edtEspecieTituloExit(); });
    defineSaida(dbEmpenhoFrete, [this] { dbEmpenhoFreteExit(); });
    defineSaida(dbObjCustoFrete, [this] { dbObjCustoFreteExit(); });
    defineSaida(DBEditTipoMovimentacaoEstorno, [this] { DBEditTipoMovimentacaoEstornoExit(); });
    defineSaida(DBEditLayout, [this] { DBEditLayoutExit(); });
    ui::onClick(b_movimentacao, this, &TF_Categoria_Nota_Entrada_Detalhe::b_movimentacaoClick);
    ui::onClick(b_pesquisa_conta, this, &TF_Categoria_Nota_Entrada_Detalhe::b_pesquisa_contaClick);
    ui::onClick(b_pesquisa_objeto_custo, this, &TF_Categoria_Nota_Entrada_Detalhe::b_pesquisa_objeto_custoClick);
    ui::onClick(b_especie_titulo, this, &TF_Categoria_Nota_Entrada_Detalhe::b_especie_tituloClick);
    ui::onClick(pesqEmpenhoFrete, this, &TF_Categoria_Nota_Entrada_Detalhe::pesqEmpenhoFreteClick);
    ui::onClick(pesqObjCustoFrete, this, &TF_Categoria_Nota_Entrada_Detalhe::pesqObjCustoFreteClick);
    ui::onClick(b_pesquisaTipoMovimentacaoEstorno, this,
                &TF_Categoria_Nota_Entrada_Detalhe::b_pesquisaTipoMovimentacaoEstornoClick);
    ui::onClick(B_Layout, this, &TF_Categoria_Nota_Entrada_Detalhe::B_LayoutClick);

    // The option handlers act on the user's click only.
    const auto clique = [this](const char* coluna, void (TF_Categoria_Nota_Entrada_Detalhe::*h)()) {
        // The clicked signal is not raised when code changes a box, so a handler that writes a
        // flag must itself call whatever depends on it. cbxNFeEstornoClick does this for
        // DEVOLUCAO, and FormShow does it for a freshly loaded record.
        ui::connectHandler(caixa(coluna), &QAbstractButton::clicked, this, h);
    };
    clique("FRETE", &TF_Categoria_Nota_Entrada_Detalhe::ckConhecimentoTranspClick);
    clique("OBTER_CONTA_DOC_REFERENCIADO", &TF_Categoria_Nota_Entrada_Detalhe::ckObterContasDocumentoReferenciadoClick);
    clique("SERVICOS", &TF_Categoria_Nota_Entrada_Detalhe::AdrockDBCheckBox1Click);
    clique("DEVOLUCAO", &TF_Categoria_Nota_Entrada_Detalhe::AdrockDBCheckBox8Click);
    clique("CONTROLE_PATRIMONIAL", &TF_Categoria_Nota_Entrada_Detalhe::DBCheckBox25Click);
    clique("NOTA_COMPLEMENTO", &TF_Categoria_Nota_Entrada_Detalhe::cbNotaComplementoClick);
    clique("NFE_ESTORNO", &TF_Categoria_Nota_Entrada_Detalhe::cbxNFeEstornoClick);
    clique("BENEFICIAMENTO_EXTERNO", &TF_Categoria_Nota_Entrada_Detalhe::cbxRetornoIndustrializacaoClick);
    clique("OBRIGATORIO_ORDEM_COMPRA", &TF_Categoria_Nota_Entrada_Detalhe::DBCheckBox2Click);
    clique("CONTRATO_DESPESA", &TF_Categoria_Nota_Entrada_Detalhe::chkContratoDespesaClick);
    clique("IMPRIME_NOTA_DEVOLUCAO", &TF_Categoria_Nota_Entrada_Detalhe::AdrockDBCheckBox10Click);
    clique("IMPORTACAO", &TF_Categoria_Nota_Entrada_Detalhe::ckImportacaoClick);
    clique("POSSUI_REGIME_ESPECIAL", &TF_Categoria_Nota_Entrada_Detalhe::ckPossuiRegimeEspecialClick);
    clique("EXIGE_OS_MNT_APLICACAO_DIRETA", &TF_Categoria_Nota_Entrada_Detalhe::habilitaTipoOrdemServico);
}

// Lays out row 0 by hand and the four code rows from a table. Each table row carries the addresses
// of the members that receive its edit and button, so adding a code means adding one row and its
// two members.
void TF_Categoria_Nota_Entrada_Detalhe::constroiCabecalho(QWidget* painel)
{
    auto* g = new QGridLayout(painel);
    const auto rotulo = [&](const QString& texto, int linha, int coluna) {
        g->addWidget(new QLabel(texto, painel), linha, coluna);
    };
    const auto edita = [&](const char* nome, const char* campo) {
        auto* e = ui::make<ui::DBEdit>(painel, nome);
        e->bind(dsCategoria_, QString::fromUtf8(campo));
        return e;
    };
    const auto texto = [&](const char* nome, const char* campo) {
        auto* t = ui::make<ui::DBText>(painel, nome);
        t->bind(dsCategoria_, QString::fromUtf8(campo));
        return t;
    };
    rotulo(QStringLiteral("Código"), 0, 0);
    DBEdit1 = edita("DBEdit1", "SEQUENCIAL_CATEGORIA_ENTRADA");
    // The category's key is shown but cannot be typed.
    DBEdit1->setEnabled(false);
    DBEdit1->setMaximumWidth(110);
    g->addWidget(DBEdit1, 0, 1);
    rotulo(QStringLiteral("Descrição"), 0, 2);
    DBEdit2 = edita("DBEdit2", "DESCRICAO");
    maiusculas(DBEdit2);
    g->addWidget(DBEdit2, 0, 3, 1, 3);
    auto* ativa = ui::make<ui::DBCheckBox>(painel, "ckAtiva", QStringLiteral("Ativa"));
    ativa->bind(dsCategoria_, QStringLiteral("ATIVA"));
    // Filed by hand because the box is not made by criaCaixa, which would also put it into the
    // grid at a place of its own. Without this line caixa("ATIVA") would return null.
    caixas_["ATIVA"] = ativa;
    g->addWidget(ativa, 0, 6);

    struct Linha {
        const char* rotulo;
        const char* edit;
        const char* campo;
        const char* botao;
        const char* descricao;
        ui::DBEdit** e;
        QToolButton** b;
    };
    const Linha linhas[] = {
        {"Tipo Movimentação", "DBEdit3", "CODIGO_TIPO_MOVIMENTACAO", "b_movimentacao", "DESCRICAO_MOVIMENTACAO", &DBEdit3,
         &b_movimentacao},
        {"Conta Contábil", "DBEdit4", "NUMERO_CONTA_CONTABIL", "b_pesquisa_conta", "DESCRICAO_CONTA_CONTABIL", &DBEdit4,
         &b_pesquisa_conta},
        {"Objeto de Custo", "DBEdit5", "CODIGO_OBJETO_CUSTO", "b_pesquisa_objeto_custo", "DESCRICAO_OBJETO_CUSTO",
         &DBEdit5, &b_pesquisa_objeto_custo},
        {"Espécie Título", "edtEspecieTitulo", "CODIGO_ESPECIE", "b_especie_titulo", "DESCRICAO_ESPECIE_TITULO",
         &edtEspecieTitulo, &b_especie_titulo},
    };
    // Row 0 holds the key, the description and the active box, so the codes take rows 1 to 4.
    // Their description texts span columns 3 to 6, which lines them up with the description edit
    // and the active box above.
    int linha = 1;
    for (const Linha& l : linhas) {
        rotulo(QString::fromUtf8(l.rotulo), linha, 0);
        *l.e = edita(l.edit, l.campo);
        (*l.e)->setMaximumWidth(110);
        g->addWidget(*l.e, linha, 1);
        *l.b = botaoPesquisa(painel, l.botao);
        g->addWidget(*l.b, linha, 2);
        g->addWidget(texto((std::string("txt_") + l.descricao).c_str(), l.descricao), linha, 3, 1, 4);
        ++linha;
    }
    // Must follow the loop, which is what creates this edit. The upper-case entry matters because
    // edtEspecieTituloExit compares the code as text, exactly as it was typed.
    maiusculas(edtEspecieTitulo);
    g->setColumnStretch(3, 1);
    FirstTabField = DBEdit2;
}

// Fills the page in two halves: behaviour options with the fields that depend on them on the left,
// printing layout and tax recovery on the right. The variable linha runs on through the left grid,
// so a block inserted in the middle shifts those below it without further edits.
void TF_Categoria_Nota_Entrada_Detalhe::constroiGeral(QWidget* pagina)
{
    auto* layout = new QHBoxLayout(pagina);
    GroupBox2 = ui::make<QGroupBox>(pagina, "GroupBox2", QStringLiteral("Comportamento"));
    layout->addWidget(GroupBox2, 2);
    auto* comportamento = new QGridLayout(GroupBox2);
    struct Opcao {
        const char* coluna;
        const char* texto;
        const char* nome;
    };
    const Opcao opcoes[] = {
        {"SERVICOS", "Notas de Serviços", "AdrockDBCheckBox1"},
        {"FRETE", "Conhecimento de Transporte", "ckConhecimentoTransp"},
        {"ESTOQUE", "Notas de Estoque e Aplicação Direta", "AdrockDBCheckBox4"},
        {"DEVOLUCAO", "Notas de Devolução", "AdrockDBCheckBox8"},
        {"IMPRIME_NOTA_DEVOLUCAO", "Imprime Notas", "AdrockDBCheckBox10"},
        {"EMPRESTIMO", "Empréstimo", "ckEmprestimo"},
        {"CONTROLE_PATRIMONIAL", "Controle Patrimonial", "DBCheckBox25"},
        {"NOTA_COMPLEMENTO", "Notas de Complemento", "cbNotaComplemento"},
        {"CREDITO_CIAP", "Nota de Crédito de CIAP", "ckCreditoCiap"},
        {"NOTA_COMPRA_GADO", "Nota Compra de Gado", "ckNotaCompraGado"},
        {"BENEFICIAMENTO_EXTERNO", "Retorno Industrialização(Beneficiamento Externo) / Retorno de Armazenagem",
         "cbxRetornoIndustrializacao"},
        {"REALIZAR_APONTAMENTO_RET_REM", "Realizar apontamento de Retorno por Nota de Remessa", "ckApontamentoRetorno"},
        {"OBRIGATORIO_ORDEM_COMPRA", "Obrigatório informar Ordem de Compra", "DBCheckBox2"},
        {"CONTRATO_DESPESA", "Obrigatório infromar Contrato de Despesas", "chkContratoDespesa"},
        {"NFE_PRODUTOR_RURAL", "NF-e de Produtor Rural", "ckNFeProdutorRural"},
        {"NOTA_TRANSFERENCIA_ICMS", "Nota de Transferência de ICMS", "ckNotaTransferenciaICMS"},
        {"NFE_ESTORNO", "NF-e de Estorno", "cbxNFeEstorno"},
        {"OBTER_CONTA_DOC_REFERENCIADO", "Obter Contas no Documento Referenciado", "ckObterContasDocumentoReferenciado"},
        {"NOTA_ENERGIA_ELETRICA", "Nota de Energia Elétrica", "CkB_NotaEnergiaEletrica"},
    };
    int i = 0;
    for (const Opcao& o : opcoes) {
        ui::DBCheckBox* c = criaCaixa(GroupBox2, o.coluna, QString::fromUtf8(o.texto), o.nome);
        // criaCaixa has already put the box into this grid at the next free cell; this call moves
        // it to its definite one. Option 0 goes to row 0, column 0, option 1 to row 0, column 1,
        // and option 18 to row 9, column 0.
        comportamento->addWidget(c, i / 2, i % 2);
        ++i;
    }
    // The first free row, rounded up so that a half-filled last row is not overwritten. With the
    // 19 options above, (19 + 1) / 2 gives 10, and option 18 sits in row 9.
    int linha = (i + 1) / 2;
    const auto edita = [&](QWidget* pai, const char* nome, const char* campo) {
        auto* e = ui::make<ui::DBEdit>(pai, nome);
        e->bind(dsCategoria_, QString::fromUtf8(campo));
        return e;
    };
    const auto texto = [&](QWidget* pai, const char* nome, const char* campo) {
        auto* t = ui::make<ui::DBText>(pai, nome);
        t->bind(dsCategoria_, QString::fromUtf8(campo));
        return t;
    };

    lblEmpenhoFrete = ui::make<QLabel>(GroupBox2, "lblEmpenhoFrete", QStringLiteral("Empenho"));
    dbEmpenhoFrete = edita(GroupBox2, "dbEmpenhoFrete", "EMPENHO_FRETE");
    pesqEmpenhoFrete = botaoPesquisa(GroupBox2, "pesqEmpenhoFrete");
    txtEmpenhoFrete = texto(GroupBox2, "txtEmpenhoFrete", "DESCRICAO_EMPENHO_FRETE");
    lblObjCustoFrete = ui::make<QLabel>(GroupBox2, "lblObjCustoFrete", QStringLiteral("Objeto Custo"));
    dbObjCustoFrete = edita(GroupBox2, "dbObjCustoFrete", "OBJETO_CUSTO_FRETE");
    pesqObjCustoFrete = botaoPesquisa(GroupBox2, "pesqObjCustoFrete");
    txtObjCustoFrete = texto(GroupBox2, "txtObjCustoFrete", "DESCRICAO_OBJ_CUSTO_FRETE");
    LabelTipoMovimentacaoEstorno = ui::make<QLabel>(GroupBox2, "LabelTipoMovimentacaoEstorno",
                                                    QStringLiteral("Tipo de Movimentação  Estorno (Saída)"));
    DBEditTipoMovimentacaoEstorno = edita(GroupBox2, "DBEditTipoMovimentacaoEstorno", "TIPO_MOVIMENTACAO_CANCELAMENTO");
    b_pesquisaTipoMovimentacaoEstorno = botaoPesquisa(GroupBox2, "b_pesquisaTipoMovimentacaoEstorno");
    txtTipoMovimentacaoEstorno = texto(GroupBox2, "txtTipoMovimentacaoEstorno", "DESCRICAO_TP_MOV_CANCELAMENTO");
    // Each entry becomes one line with label, edit, button and description, spanning both grid
    // columns. With 19 options they land in rows 10, 11 and 12. The description text takes the
    // spare width.
    const std::tuple<QLabel*, ui::DBEdit*, QToolButton*, ui::DBText*> codigos[] = {
        {lblEmpenhoFrete, dbEmpenhoFrete, pesqEmpenhoFrete, txtEmpenhoFrete},
        {lblObjCustoFrete, dbObjCustoFrete, pesqObjCustoFrete, txtObjCustoFrete},
        {LabelTipoMovimentacaoEstorno, DBEditTipoMovimentacaoEstorno, b_pesquisaTipoMovimentacaoEstorno,
         txtTipoMovimentacaoEstorno},
    };
    for (const auto& [l, e, b, t] : codigos) {
        auto* h = new QHBoxLayout;
        h->addWidget(l);
        h->addWidget(e);
        h->addWidget(b);
        h->addWidget(t, 1);
        comportamento->addLayout(h, linha++, 0, 1, 2);
    }

    rgOperacaoPatrimonial = ui::make<ui::DBRadioGroup>(GroupBox2, "rgOperacaoPatrimonial", QString());
    rgOperacaoPatrimonial->setItems({QStringLiteral("Aquisição"), QStringLiteral("Transferência"),
                                     QStringLiteral("Retorno Conserto")});
    // Values pair with the captions by position, so the two lists must be reordered together:
    // "Transferência" stores T.
    rgOperacaoPatrimonial->setValues({db::Value("A"), db::Value("T"), db::Value("R")});
    rgOperacaoPatrimonial->setColumns(3);
    rgOperacaoPatrimonial->bind(dsCategoria_, QStringLiteral("OPERACAO_CONTROLE_PATRIMONIAL"));
    comportamento->addWidget(rgOperacaoPatrimonial, linha++, 0, 1, 2);

    rgTituloPagar = ui::make<ui::DBRadioGroup>(GroupBox2, "rgTituloPagar", QStringLiteral("Título Pagar"));
    rgTituloPagar->setItems({QStringLiteral("Obrigatório"), QStringLiteral("Não permitido lançamento"),
                             QStringLiteral("Indiferente")});
    // The stored numbers do not follow the order on screen: the captions map to 1, 2 and 0, so the
    // third one, "Indiferente", is the zero. Sorting this list would change the meaning of
    // categories already saved.
    rgTituloPagar->setValues({db::Value(1), db::Value(2), db::Value(0)});
    rgTituloPagar->setColumns(3);
    rgTituloPagar->bind(dsCategoria_, QStringLiteral("OBRIGATORIO_TITULO_PAGAR"));
    comportamento->addWidget(rgTituloPagar, linha++, 0, 1, 2);

    lblTipoDevolucao = ui::make<QLabel>(GroupBox2, "lblTipoDevolucao", QStringLiteral("Tipo Devolução"));
    rgTipoDevolucao = ui::make<ui::DBRadioGroup>(GroupBox2, "rgTipoDevolucao", QString());
    rgTipoDevolucao->setItems({QStringLiteral("Venda"), QStringLiteral("Transferência")});
    rgTipoDevolucao->setValues({db::Value("V"), db::Value("T")});
    rgTipoDevolucao->setColumns(2);
    rgTipoDevolucao->bind(dsCategoria_, QStringLiteral("TIPO_DEVOLUCAO"));
    // Label and group share a row, so linha moves on only with the second call.
    comportamento->addWidget(lblTipoDevolucao, linha, 0);
    comportamento->addWidget(rgTipoDevolucao, linha++, 1);

    // The emission purpose comes from the view; shown, it cannot be changed.
    Label6 = ui::make<QLabel>(GroupBox2, "Label6", QStringLiteral("Finalidade Emissão"));
    rgFinalidadeEmissao = ui::make<ui::DBRadioGroup>(GroupBox2, "rgFinalidadeEmissao", QString());
    rgFinalidadeEmissao->setItems({QStringLiteral("Complemento"), QStringLiteral("Ajuste")});
    rgFinalidadeEmissao->setValues({db::Value(2), db::Value(3)});
    rgFinalidadeEmissao->setColumns(2);
    rgFinalidadeEmissao->bind(dsCategoria_, QStringLiteral("FINALIDADE_EMISSAO"));
    rgFinalidadeEmissao->setReadOnly(true);
    comportamento->addWidget(Label6, linha, 0);
    comportamento->addWidget(rgFinalidadeEmissao, linha++, 1);
    // Both start hidden; cbNotaComplementoClick shows them when the complement box is checked.
    Label6->setVisible(false);
    rgFinalidadeEmissao->setVisible(false);

    auto* direita = new QVBoxLayout;
    layout->addLayout(direita, 1);
    GBLayoutNota = ui::make<QGroupBox>(pagina, "GBLayoutNota", QStringLiteral("Faturamento"));
    auto* fat = new QHBoxLayout(GBLayoutNota);
    fat->addWidget(new QLabel(QStringLiteral("Layout Impressão"), GBLayoutNota));
    DBEditLayout = edita(GBLayoutNota, "DBEditLayout", "ID_LAYOUT_NOTA_FISCAL");
    fat->addWidget(DBEditLayout);
    B_Layout = botaoPesquisa(GBLayoutNota, "B_Layout");
    fat->addWidget(B_Layout);
    fat->addWidget(texto(GBLayoutNota, "txtLayout", "DESC_LAYOUT_NOTA_FISCAL"), 1);
    direita->addWidget(GBLayoutNota);
    GroupBox4 = ui::make<QGroupBox>(pagina, "GroupBox4", QStringLiteral("Recuperação de Impostos"));
    // The new layout installs itself on the group box, which then owns it. It must come before the
    // three criaCaixa calls, which look for it there.
    new QVBoxLayout(GroupBox4);
    criaCaixa(GroupBox4, "CREDITA_IPI", QStringLiteral("IPI"), "ckCreditaIPI");
    criaCaixa(GroupBox4, "CREDITA_ICMS", QStringLiteral("ICMS"), "ckCreditaICMS");
    criaCaixa(GroupBox4, "CREDITA_DIFERENCIAL_ALIQUOTA", QStringLiteral("Diferencial de Alíquota"), "ckCreditaDifal");
    direita->addWidget(GroupBox4);
    direita->addStretch(1);
}

namespace {

} // namespace

namespace {

// F3 on an edit clicks its search button.
class TeclaPesquisa : public QObject {
public:
    // The filter becomes a child of the edit, so Qt deletes it together with the edit and the
    // caller need not keep it.
    TeclaPesquisa(QWidget* edit, QToolButton* botao, bool soComBotaoHabilitado, std::function<void()> pesquisa)
        : QObject(edit), botao_(botao), soHabilitado_(soComBotaoHabilitado), pesquisa_(std::move(pesquisa))
    {
        edit->installEventFilter(this);
    }

protected:
    // Passes everything on except the press of F3. That press is swallowed even when the search is
    // not allowed to run, so neither the edit nor another filter reacts to it.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F3)
            return false;
        // Tests the button at the moment of the key press, so a lock set later by FormShow or an
        // option click counts without registering the key again.
        if (!soHabilitado_ || botao_->isEnabled())
            ui::guarded(botao_, pesquisa_);
        return true;
    }

private:
    QToolButton* botao_;
    bool soHabilitado_;
    std::function<void()> pesquisa_;
};

} // namespace

void TF_Categoria_Nota_Entrada_Detalhe::defineF3(QWidget* edit, QToolButton* botao, bool soComBotaoHabilitado,
                                                  std::function<void()> pesquisa)
{
    // The pointer is dropped on purpose: the constructor parents the object to the edit, which
    // keeps it alive and later destroys it.
    new TeclaPesquisa(edit, botao, soComBotaoHabilitado, std::move(pesquisa));
}

void TF_Categoria_Nota_Entrada_Detalhe::FormCreate()
{
    TF_DetailGrid2::FormCreate();
    FirstTabField = DBEdit2;
}

// Writes only a value that differs, so running an exit handler over an unchanged code does not
// open the record for editing. Null and non-null count as different before the texts are compared:
// writing 0 over a null field is a change, while writing 0 over 0 is not.
void TF_Categoria_Nota_Entrada_Detalhe::poe(const char* campo, const db::Value& valor)
{
    const db::Field& f = tabela().fieldByName(campo);
    if (f.isNull() == valor.isNull() && f.value().toString() == valor.toString())
        return;
    escreve(campo, valor);
}

// Runs each time the form is shown, with the category already current in the query, and brings
// every control in line with that record. The numbered steps depend on their order: general locks
// and click handlers first, then the finer rules that take back part of what they enabled. The
// click handlers are called by hand because loading a record raises no click.
void TF_Categoria_Nota_Entrada_Detalhe::FormShow()
{
    db::Query& q = tabela();
    const bool existente = !inserindo();
    // 1. The settings and the company's parameters.
    const db::Value plano = framework::BuscaConfiguracao("plano_contas_unificado");
    // A missing setting counts as 0, the separate chart of accounts. Rounding before the cast
    // keeps a value such as 0.9999 from being cut down to 0. The comparisons in this form are all
    // with 1.
    plano_contas_unificado = plano.isNull() ? 0 : static_cast<int>(std::lround(plano.toDouble()));
    Q_Parametros.close();
    Q_Parametros.paramByName("CODIGO_EMPRESA").setValue(framework::EmpresaAtual());
    Q_Parametros.open();

    // 2. The patrimony operation, the first tab, the first field and the base's show.
    rgOperacaoPatrimonial->setVisible(caixa("CONTROLE_PATRIMONIAL")->isChecked());
    PageControl1->setCurrentIndex(0);
    FirstTabField = DBEdit2;
    TF_DetailGrid2::FormShow();

    // 3. The billing group, by the company's country.
    const db::Value pais = framework::BuscaConfiguracao("codigo_pais_empresa");
    // A missing country falls into the second branch, like every code other than this one. There
    // the layout group is visible but can be changed only while the category is new, and the
    // behaviour group gets the larger minimum height.
    if (!pais.isNull() && std::lround(pais.toDouble()) == 5860) {
        GBLayoutNota->setVisible(false);
        GroupBox2->setMinimumHeight(435);
    } else {
        GroupBox2->setMinimumHeight(473);
        GBLayoutNota->setVisible(true);
        GBLayoutNota->setEnabled(!existente);
        B_Layout->setEnabled(!existente);
        // The grey menu colour marks the edit as locked, matching the disabled group on an
        // existing category.
        pinta(DBEditLayout, existente ? corMenu() : corJanela());
    }

    // 4. and 5.
    caixa("INFORMAR_EQUIPAMENTO_ITEM")->setVisible(flag(q, "OBJETO_CUSTO_ITEM_NOTA_ENTRADA") == 1);
    // The form is shown again for other categories, so the lists are closed and reopened instead
    // of keeping the rows of the last show. The second one is also filtered by the key of the
    // current category.
    Q_NaturezaFrete.close();
    Q_NaturezaFrete.open();
    reabre(Q_CAT_ENTRADA_NAT_FRETE);
    DBGrid1->setReadOnly(true);
    ui::setTabSheetVisible(TabComplemento, flag(q, "FRETE") == 1);

    // 6. to 8.
    aplicaTravas();
    // Through freteHabilitado this opens or closes the commitment and the cost object together.
    // Step 9 then closes the cost object alone if the account does not use one, so the two must
    // not be swapped.
    ckConhecimentoTranspClick();
    chkUtilizaPermissaoUsuarioClick();
    tiposSintegra();

    // 9. The freight commitment under the unified chart of accounts.
    if (existente && plano_contas_unificado == 1)
        verifica_conta_contabil(q.fieldByName("EMPENHO_FRETE").value());
    // Under the unified chart the commitment's code is also the number of an account, as the
    // search in pesqEmpenhoFreteClick shows, so the label names it as an account.
    lblEmpenhoFrete->setText(plano_contas_unificado == 1 ? QStringLiteral("Conta Contábil") : QStringLiteral("Empenho"));

    // 10. The tax recovery and "Imprime Notas".
    ui::DBCheckBox* imprime = caixa("IMPRIME_NOTA_DEVOLUCAO");
    imprime->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*>{GroupBox4, caixa("CREDITA_IPI"), caixa("CREDITA_ICMS"),
                                                      caixa("CREDITA_DIFERENCIAL_ALIQUOTA"), imprime})
        w->setEnabled(!existente);
    if (existente)
        caixa("RESSARCIMENTO_ST")->setVisible(flag(q, "NOTA_COMPLEMENTO") == 1);

    // 11. The closing validations of services.
    const bool servicos = caixa("SERVICOS")->isChecked();
    // The same three boxes that AdrockDBCheckBox1Click shows or hides. Here only their visibility
    // is set, so merely opening a category does not rewrite its flags.
    for (const char* c : {"VALIDA_COMISSAO", "VALIDA_COMISSAO_COMPRA", "VALIDA_FECHAMENTO_FRETE_COMPRA"})
        caixa(c)->setVisible(servicos);

    // 12. and 13.
    importacao_->mostraImportacao();
    habilitaTipoOrdemServico();
    HabilitaApontamentoRetorno();
    caixa("RESSARCIMENTO_ST")->setEnabled(!existente);
    opcoes_->mostraOpcoes();
    AdrockDBCheckBox8Click();

    // 14. The accounts of the referenced document.
    caixa("OBTER_CONTA_DOC_REFERENCIADO")->setEnabled(caixa("FRETE")->isChecked());
    // With FRETE checked this enables or disables the commitment and the cost object together and
    // so overrides the state left by step 9. The test below then applies the account's rule again,
    // passing false so that the cost object's code is not cleared a second time.
    ckObterContasDocumentoReferenciadoClick();
    // The freight cost object stays as the account of the commitment allows it.
    if (existente && plano_contas_unificado == 1 && caixa("FRETE")->isChecked()
        && !caixa("OBTER_CONTA_DOC_REFERENCIADO")->isChecked())
        aplicaCentroCusto(false);

    // 15.
    CkB_NotaEnergiaEletricaClick();
    PageControl3->setCurrentWidget(TabFiscal);
    DBLKPgtoSEFAZExit();
    // Set last, so an exception in an earlier step leaves it as it was.
    mostrado_ = true;
}

// Walks the lock list and then sets the groups that no single rule covers. On an existing category
// everything in the list ends up disabled; on a new one each control follows its rule.
void TF_Categoria_Nota_Entrada_Detalhe::aplicaTravas()
{
    const bool existente = !inserindo();
    for (const Trava& t : travas_) {
        switch (t.regra) {
        case Regra::SoNovo:
            t.controle->setEnabled(!existente);
            break;
        case Regra::Apontamento:
            if (existente)
                t.controle->setEnabled(false);
            else
                HabilitaApontamentoRetorno();
            break;
        case Regra::Portaria:
            // No test of the record's state here: the box stays closed even while a category is
            // being created.
            t.controle->setEnabled(false);
            break;
        }
    }
    const db::Query& q = tabela();
    if (existente)
        grupoEstorno(q.fieldByName("TIPO_MOVIMENTACAO_CANCELAMENTO").isNull() && flag(q, "IMPRIME_NOTA_DEVOLUCAO") == 1);
    else
        grupoEstorno(caixa("IMPRIME_NOTA_DEVOLUCAO")->isChecked());
    // POSSUI_REGIME_ESPECIAL is not in the lock list. Its box follows IMPORTACAO on new and
    // existing categories alike, so the special regime's data can stay open after IMPORTACAO
    // itself is locked.
    ckImportacaoClick();
}

// The description text is left out, since it is only shown. For an existing category the caller
// opens this group only if no reversal type is stored yet and notes are printed, so the type can
// be filled in later but a stored one is not open to change. For a new category it follows the
// box.
void TF_Categoria_Nota_Entrada_Detalhe::grupoEstorno(bool habilitar)
{
    for (QWidget* w : std::initializer_list<QWidget*>{DBEditTipoMovimentacaoEstorno, b_pesquisaTipoMovimentacaoEstorno,
                                                      LabelTipoMovimentacaoEstorno})
        w->setEnabled(habilitar);
}

// Does nothing on an existing category, whose box aplicaTravas has closed. On a new one the box
// opens with BENEFICIAMENTO_EXTERNO, and when that is unchecked the flag goes back to 0, since the
// user could no longer clear a disabled box. The flag is read first so that no needless write
// happens.
void TF_Categoria_Nota_Entrada_Detalhe::HabilitaApontamentoRetorno()
{
    if (!inserindo())
        return;
    ui::DBCheckBox* apontamento = caixa("REALIZAR_APONTAMENTO_RET_REM");
    const bool retorno = caixa("BENEFICIAMENTO_EXTERNO")->isChecked();
    apontamento->setEnabled(retorno);
    if (!retorno && flag(tabela(), "REALIZAR_APONTAMENTO_RET_REM") == 1)
        escreve("REALIZAR_APONTAMENTO_RET_REM", db::Value(0));
}

// Sets the commitment and the cost object as one block, buttons included. The description texts
// take part only on request: the FRETE handler leaves them alone, the referenced-document handler
// includes them.
void TF_Categoria_Nota_Entrada_Detalhe::freteHabilitado(bool habilitar, bool comDescricoes)
{
    for (QWidget* w : std::initializer_list<QWidget*>{lblEmpenhoFrete, dbEmpenhoFrete, pesqEmpenhoFrete, lblObjCustoFrete,
                                                      dbObjCustoFrete, pesqObjCustoFrete})
        w->setEnabled(habilitar);
    if (comDescricoes) {
        txtEmpenhoFrete->setEnabled(habilitar);
        txtObjCustoFrete->setEnabled(habilitar);
    }
}

// Called by the click and by each show. Without freight the two codes are closed and greyed, the
// complement tab is hidden, and the referenced-document option is cleared as well as disabled.
void TF_Categoria_Nota_Entrada_Detalhe::ckConhecimentoTranspClick()
{
    const bool frete = caixa("FRETE")->isChecked();
    freteHabilitado(frete, false);
    caixa("OBTER_CONTA_DOC_REFERENCIADO")->setEnabled(frete);
    ui::setTabSheetVisible(TabComplemento, frete);
    for (QWidget* e : std::initializer_list<QWidget*>{dbEmpenhoFrete, dbObjCustoFrete})
        pinta(e, frete ? corJanela() : corBordaInativa());
    // The editando test separates the two callers: escreve would open the record for editing, and
    // just showing a category must not do that. Clearing the flag keeps a disabled option from
    // being saved as 1.
    if (!frete && editando() && flag(tabela(), "OBTER_CONTA_DOC_REFERENCIADO") == 1)
        escreve("OBTER_CONTA_DOC_REFERENCIADO", db::Value(0));
}

void TF_Categoria_Nota_Entrada_Detalhe::ckObterContasDocumentoReferenciadoClick()
{
    const bool obter = caixa("OBTER_CONTA_DOC_REFERENCIADO")->isChecked();
    // With both boxes off there is nothing to do, and going on would do harm: !obter would enable
    // the freight codes that ckConhecimentoTranspClick has just closed.
    if (!obter && !caixa("FRETE")->isChecked())
        return;
    // The option and the typed codes exclude each other: if the accounts come from the referenced
    // document, commitment and cost object are closed; otherwise they open again.
    freteHabilitado(!obter, true);
    for (QWidget* e : std::initializer_list<QWidget*>{dbEmpenhoFrete, dbObjCustoFrete})
        pinta(e, obter ? corMenu() : corJanela());
}

// Unchecking services hides the three closing validations and also sets them to 0, because a
// hidden box could otherwise still save a 1. Checking it only shows them and leaves their values
// alone.
void TF_Categoria_Nota_Entrada_Detalhe::AdrockDBCheckBox1Click()
{
    if (!editando())
        return;
    const bool servicos = caixa("SERVICOS")->isChecked();
    for (const char* c : {"VALIDA_COMISSAO", "VALIDA_COMISSAO_COMPRA", "VALIDA_FECHAMENTO_FRETE_COMPRA"}) {
        caixa(c)->setVisible(servicos);
        if (!servicos)
            poe(c, db::Value(0));
    }
}

void TF_Categoria_Nota_Entrada_Detalhe::AdrockDBCheckBox8Click()
{
    const bool devolucao = caixa("DEVOLUCAO")->isChecked();
    rgTipoDevolucao->setEnabled(devolucao);
    lblTipoDevolucao->setEnabled(devolucao);
}

void TF_Categoria_Nota_Entrada_Detalhe::DBCheckBox25Click()
{
    rgOperacaoPatrimonial->setVisible(caixa("CONTROLE_PATRIMONIAL")->isChecked());
}

void TF_Categoria_Nota_Entrada_Detalhe::cbNotaComplementoClick()
{
    const bool complemento = caixa("NOTA_COMPLEMENTO")->isChecked();
    Label6->setVisible(complemento);
    rgFinalidadeEmissao->setVisible(complemento);
    caixa("RESSARCIMENTO_ST")->setVisible(complemento);
}

// Carries the reversal flag over to the return and the occurrence-report flags in both directions,
// so unchecking it clears both, even if the user had checked one of them separately.
void TF_Categoria_Nota_Entrada_Detalhe::cbxNFeEstornoClick()
{
    if (!editando())
        return;
    const db::Value valor(caixa("NFE_ESTORNO")->isChecked() ? 1 : 0);
    poe("DEVOLUCAO", valor);
    poe("SOLICITAR_BOLETIM_OCORRENCIA", valor);
    // The field was written by code and raised no click, so the return type group is updated by
    // hand.
    AdrockDBCheckBox8Click();
}

void TF_Categoria_Nota_Entrada_Detalhe::cbxRetornoIndustrializacaoClick()
{
    HabilitaApontamentoRetorno();
}

// Acts in one direction only: requiring a purchase order drops the expense contract, while
// unchecking the order leaves the contract as it is. Compare chkContratoDespesaClick, which moves
// both flags.
void TF_Categoria_Nota_Entrada_Detalhe::DBCheckBox2Click()
{
    if (caixa("OBRIGATORIO_ORDEM_COMPRA")->isChecked())
        poe("CONTRATO_DESPESA", db::Value(0));
}

// Keeps the contract and the purchase order opposite. Checking the contract gives 1 and 0,
// unchecking it gives 0 and 1, so giving up the contract makes the order compulsory again. Nothing
// is written while the form is hidden.
void TF_Categoria_Nota_Entrada_Detalhe::chkContratoDespesaClick()
{
    if (!isVisible())
        return;
    const bool contrato = caixa("CONTRATO_DESPESA")->isChecked();
    poe("CONTRATO_DESPESA", db::Value(contrato ? 1 : 0));
    poe("OBRIGATORIO_ORDEM_COMPRA", db::Value(contrato ? 0 : 1));
}

void TF_Categoria_Nota_Entrada_Detalhe::AdrockDBCheckBox10Click()
{
    grupoEstorno(caixa("IMPRIME_NOTA_DEVOLUCAO")->isChecked());
}

// Passes the change down the chain: the import box opens or closes the special-regime box, and
// that in turn opens or closes the regime's own fields. The second step must run after setEnabled,
// because it looks at the enabled state.
void TF_Categoria_Nota_Entrada_Detalhe::ckImportacaoClick()
{
    ui::DBCheckBox* possui = caixa("POSSUI_REGIME_ESPECIAL");
    possui->setEnabled(caixa("IMPORTACAO")->isChecked());
    ckPossuiRegimeEspecialClick();
}

void TF_Categoria_Nota_Entrada_Detalhe::ckPossuiRegimeEspecialClick()
{
    ui::DBCheckBox* possui = caixa("POSSUI_REGIME_ESPECIAL");
    // Being checked is not enough: the box may keep its check after IMPORTACAO is switched off,
    // and the regime and exemption reason must then be closed.
    const bool regime = possui->isEnabled() && possui->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{BEdt_Regime_Especial, lblRegimeEspecial,
                                                      DBLkCB_CodigoMotivoDesoneracaoICMS, lblMotivoDesoneracao})
        w->setEnabled(regime);
}

// Loads the accounts of a freight commitment and derives from them what the cost object may do. It
// leaves two results for later: Q_ContaContabil on its first row, and the account codes in the
// shared list under key 0, from which pesqObjCustoFreteClick filters its search. A code that is
// not a number is passed as null.
void TF_Categoria_Nota_Entrada_Detalhe::verifica_conta_contabil(const db::Value& codigo_empenho)
{
    Q_ContaContabil.close();
    const auto numero = numeroDe(codigo_empenho);
    Q_ContaContabil.paramByName("CODIGO_EMPENHO").setValue(numero ? db::Value(*numero) : db::Value());
    Q_ContaContabil.open();
    // Emptied before it is filled, otherwise the accounts of the previous commitment would stay in
    // the list and widen the cost object search.
    framework::LimpaClausulaIN(0);
    for (Q_ContaContabil.first(); !Q_ContaContabil.eof(); Q_ContaContabil.next())
        framework::InsereClausulaIN(0, db::Value(Q_ContaContabil.fieldByName("CODIGO_CONTA_CONTABIL").asFloat()));
    // The loop ended past the last row; aplicaCentroCusto and the search read their flags from the
    // first.
    Q_ContaContabil.first();
    // The record is in edit mode from here on, even if aplicaCentroCusto finds nothing to change.
    if (!editando())
        tabela().edit();
    aplicaCentroCusto(true);
}

// The cost object is open only if the account query is open, has a row, and its first row is
// marked as using cost centres. With limpa the code and description are also emptied when it
// closes; without it only the controls change, which is what FormShow needs after the
// referenced-document handler has run.
void TF_Categoria_Nota_Entrada_Detalhe::aplicaCentroCusto(bool limpa)
{
    const bool centro = Q_ContaContabil.active() && !Q_ContaContabil.isEmpty()
        && Q_ContaContabil.fieldByName("POSSUI_CENTRO_CUSTO").asFloat() != 0;
    if (!centro && limpa) {
        poe("OBJETO_CUSTO_FRETE", db::Value());
        poe("DESCRICAO_OBJ_CUSTO_FRETE", db::Value());
    }
    pesqObjCustoFrete->setEnabled(centro);
    HabilitaCampo(dbObjCustoFrete, centro);
}

// ---------------------------------------------------------------------------------------------
// Look-ups

void TF_Categoria_Nota_Entrada_Detalhe::escolha(ui::DBEdit* edit, const char* campo, const db::Value& valor,
                                                const std::function<void()>& saida)
{
    // A search that returns nothing leaves the field and its description untouched.
    if (valor.isNull())
        return;
    escreve(campo, valor);
    // Runs after the write because the exit handlers take the code from the field, not from the
    // edit or a parameter.
    saida();
    (void)edit;
}

void TF_Categoria_Nota_Entrada_Detalhe::b_movimentacaoClick()
{
    DBEdit3->setFocus();
    // Offers entry movements only, the same condition that DBEdit3Exit checks, so a code chosen
    // here is not refused afterwards.
    escolha(DBEdit3, "CODIGO_TIPO_MOVIMENTACAO",
            pesquisa("SELECT CODIGO_TIPO_MOVIMENTACAO \"Código\", DESCRICAO \"Descrição\" "
                     "FROM KELVO_MAT.TIPO_MOVIMENTACAO WHERE UPPER(DESCRICAO) LIKE :WordSearch AND OPERACAO = 'E' "
                     "ORDER BY CODIGO_TIPO_MOVIMENTACAO"),
            [this] { DBEdit3Exit(); });
}

void TF_Categoria_Nota_Entrada_Detalhe::DBEdit3Exit()
{
    const db::Value codigo = tabela().fieldByName("CODIGO_TIPO_MOVIMENTACAO").value();
    if (codigo.isNull())
        return;
    // Text that is not a number gives no value and is treated like an unknown code, without asking
    // the database. The description is then written as null before the warning, so the old name
    // does not stand beside a wrong code.
    const auto numero = numeroDe(codigo);
    const db::Value descricao = numero ? framework::BuscaValor("KELVO_MAT.TIPO_MOVIMENTACAO", "DESCRICAO",
                                                               "CODIGO_TIPO_MOVIMENTACAO", "OPERACAO = 'E'",
                                                               db::Value(*numero))
                                       : db::Value();
    poe("DESCRICAO_MOVIMENTACAO", descricao);
    if (descricao.isNull()) {
        ui::Dialogs::instance().warning(QStringLiteral("Tipo de Movimentação não cadastrada ou não é do tipo Entrada!"));
        DBEdit3->setFocus();
    }
}

void TF_Categoria_Nota_Entrada_Detalhe::b_pesquisa_contaClick()
{
    DBEdit4->setFocus();
    escolha(DBEdit4, "NUMERO_CONTA_CONTABIL",
            pesquisa2("SELECT CONTA \"Conta\", DESCRICAO \"Descrição\", CLASSIFICACAO \"Classificação\" "
                      "FROM KELVO_FIS.CONTA_CONTABIL",
                      2, 1),
            [this] { DBEdit4Exit(); });
}

void TF_Categoria_Nota_Entrada_Detalhe::DBEdit4Exit()
{
    const auto numero = numeroDe(tabela().fieldByName("NUMERO_CONTA_CONTABIL").value());
    // The account number is a text column, so the number is turned into plain digits before the
    // comparison: 1101 is looked up as "1101". An unknown account just empties the description,
    // without a warning or a return of the focus.
    poe("DESCRICAO_CONTA_CONTABIL",
        numero ? framework::BuscaValor("KELVO_FIS.CONTA_CONTABIL", "DESCRICAO", "CONTA", "",
                                       db::Value(base::decimal::toPlain(*numero)))
               : db::Value());
}

void TF_Categoria_Nota_Entrada_Detalhe::b_pesquisa_objeto_custoClick()
{
    DBEdit5->setFocus();
    escolha(DBEdit5, "CODIGO_OBJETO_CUSTO",
            pesquisa2("SELECT CODIGO_OBJETO_CUSTO \"Código\", DESCRICAO \"Descrição\" FROM KELVO_GER.OBJETO_CUSTO "
                      "WHERE ATIVO = 1 ORDER BY CODIGO_OBJETO_CUSTO",
                      2, 1),
            [this] { DBEdit5Exit(); });
}

void TF_Categoria_Nota_Entrada_Detalhe::DBEdit5Exit()
{
    const auto numero = numeroDe(tabela().fieldByName("CODIGO_OBJETO_CUSTO").value());
    // The look-up does not ask for ATIVO, so a category with a cost object deactivated since still
    // shows its name, although the search offers active ones only.
    poe("DESCRICAO_OBJETO_CUSTO", numero ? framework::BuscaValor("KELVO_GER.OBJETO_CUSTO", "DESCRICAO",
                                                                 "CODIGO_OBJETO_CUSTO", "", db::Value(*numero))
                                         : db::Value());
}

void TF_Categoria_Nota_Entrada_Detalhe::b_especie_tituloClick()
{
    edtEspecieTitulo->setFocus();
    escolha(edtEspecieTitulo, "CODIGO_ESPECIE",
            pesquisa2("SELECT CODIGO_ESPECIE \"Código\", DESCRICAO \"Descrição\" FROM KELVO_FIN.ESPECIE_TITULO", 2, 2),
            [this] { edtEspecieTituloExit(); });
}

// The user types the species code, but the category also stores that species' sequence number.
// Both the description and the sequence come from the same row and are cleared together, so a
// blank or unknown code cannot leave the number of an earlier species behind. The code is compared
// as text and need not be numeric.
void TF_Categoria_Nota_Entrada_Detalhe::edtEspecieTituloExit()
{
    const db::Value codigo = tabela().fieldByName("CODIGO_ESPECIE").value();
    if (codigo.isBlank()) {
        poe("DESCRICAO_ESPECIE_TITULO", db::Value());
        poe("SEQUENCIAL_ESPECIE_TITULO", db::Value());
        return;
    }
    const auto especie = linha("SELECT SEQUENCIAL_ESPECIE_TITULO, DESCRICAO FROM KELVO_FIN.ESPECIE_TITULO "
                               "WHERE CODIGO_ESPECIE = :VALOR",
                               db::Value(codigo.toString()));
    if (!especie) {
        ui::Dialogs::instance().warning(QStringLiteral("Espécie Título Inválida ou não Cadastrada no Sistema!"));
        edtEspecieTitulo->setFocus();
        poe("DESCRICAO_ESPECIE_TITULO", db::Value());
        poe("SEQUENCIAL_ESPECIE_TITULO", db::Value());
        return;
    }
    poe("DESCRICAO_ESPECIE_TITULO", especie->at("DESCRICAO"));
    poe("SEQUENCIAL_ESPECIE_TITULO", especie->at("SEQUENCIAL_ESPECIE_TITULO"));
}

// Does not go through escolha because the description is fetched with the choice, before the exit
// handler runs its checks. The search is limited to active, financial commitments in groups D or
// I, the same conditions dbEmpenhoFreteExit reports on one by one.
void TF_Categoria_Nota_Entrada_Detalhe::pesqEmpenhoFreteClick()
{
    dbEmpenhoFrete->setFocus();
    std::string sql = "SELECT DISTINCT E.CODIGO_EMPENHO \"Código\", E.DESCRICAO \"Descrição\" FROM KELVO_GER.EMPENHO E "
                      "JOIN KELVO_GER.GRUPO_EMPENHO G ON G.CODIGO_GRUPO_EMPENHO = E.CODIGO_GRUPO_EMPENHO "
                      "WHERE E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1 AND G.TIPO IN ('D', 'I')";
    // Under the unified chart a commitment is offered only if its code, as text, is also an
    // account number and that account has no accounts below it.
    if (plano_contas_unificado == 1)
        sql += " AND EXISTS (SELECT 1 FROM KELVO_FIS.CONTA_CONTABIL C WHERE C.CONTA = TO_CHAR(E.CODIGO_EMPENHO) "
               "AND KELVO_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(C.CODIGO_CONTA_CONTABIL) = 0)";
    // Appended last, since the condition above still extends the WHERE clause. It sorts by the
    // first column, the code.
    sql += " ORDER BY 1";
    const db::Value escolhido = pesquisa2(sql, 2, 1);
    if (escolhido.isNull())
        return;
    escreve("EMPENHO_FRETE", escolhido);
    const auto descricao = linha("SELECT E.DESCRICAO FROM KELVO_GER.EMPENHO E "
                                 "JOIN KELVO_GER.GRUPO_EMPENHO G ON G.CODIGO_GRUPO_EMPENHO = E.CODIGO_GRUPO_EMPENHO "
                                 "WHERE E.CODIGO_EMPENHO = :VALOR AND G.TIPO IN ('D', 'I')",
                                 escolhido);
    poe("DESCRICAO_EMPENHO_FRETE", descricao ? descricao->at("DESCRICAO") : db::Value());
    dbEmpenhoFreteExit();
}

void TF_Categoria_Nota_Entrada_Detalhe::dbEmpenhoFreteExit()
{
    const db::Value codigo = tabela().fieldByName("EMPENHO_FRETE").value();
    if (codigo.isBlank()) {
        poe("DESCRICAO_EMPENHO_FRETE", db::Value());
        return;
    }
    // Comes before the checks below, so the cost object's state and the account list already
    // belong to the new code when the handler returns, even if that code is then refused.
    if (plano_contas_unificado == 1)
        verifica_conta_contabil(codigo);
    const auto numero = numeroDe(codigo);
    // The outer join keeps a commitment without a group in the result, so it gets the message
    // about the group and not the one saying it does not exist.
    const auto empenho = numero ? linha("SELECT E.ATIVO, E.TIPO_EMPENHO_FINANCEIRO, G.TIPO, E.DESCRICAO "
                                        "FROM KELVO_GER.EMPENHO E LEFT JOIN KELVO_GER.GRUPO_EMPENHO G "
                                        "ON G.CODIGO_GRUPO_EMPENHO = E.CODIGO_GRUPO_EMPENHO "
                                        "WHERE E.CODIGO_EMPENHO = :VALOR",
                                        db::Value(*numero))
                                : std::nullopt;
    QString erro;
    // The first failed check decides the message, from "not found" down to the wrong group, so the
    // user gets one message at a time. A null flag counts as 0.
    if (!empenho)
        erro = QStringLiteral("Empenho não encontrado!");
    else if (empenho->at("ATIVO").isNull() || empenho->at("ATIVO").toDouble() == 0)
        erro = QStringLiteral("Empenho não ativado!");
    else if (empenho->at("TIPO_EMPENHO_FINANCEIRO").isNull() || empenho->at("TIPO_EMPENHO_FINANCEIRO").toDouble() == 0)
        erro = QStringLiteral("Empenho deve ser do tipo Financeiro!");
    else if (empenho->at("TIPO").toString() != "D" && empenho->at("TIPO").toString() != "I")
        erro = QStringLiteral("Empenho deve pertencer a um grupo \"Despesas\" ou \"Não Operacionais\"!");
    if (!erro.isEmpty()) {
        avisa(erro, kAdvertencia);
        dbEmpenhoFrete->setFocus();
        return;
    }
    poe("DESCRICAO_EMPENHO_FRETE", empenho->at("DESCRICAO"));
}

void TF_Categoria_Nota_Entrada_Detalhe::pesqObjCustoFreteClick()
{
    dbObjCustoFrete->setFocus();
    // Refreshes the account list for the commitment now in the record, because the filter below
    // reads that list from the database under key 0.
    if (plano_contas_unificado == 1)
        verifica_conta_contabil(tabela().fieldByName("EMPENHO_FRETE").value());
    std::string sql = "SELECT O.CODIGO_OBJETO_CUSTO \"Código\", O.DESCRICAO \"Descrição\" FROM KELVO_GER.OBJETO_CUSTO O "
                      "WHERE O.ATIVO = 1";
    // The restriction applies only if the commitment's account has cost objects linked to it.
    // Without such links, or with no account loaded, every active cost object is offered.
    const bool vinculados = Q_ContaContabil.active() && !Q_ContaContabil.isEmpty()
        && Q_ContaContabil.fieldByName("POSSUI_OBJETO_CUSTO").asFloat() >= 1;
    if (vinculados)
        sql += " AND O.CODIGO_OBJETO_CUSTO IN (SELECT X.CODIGO_OBJETO_CUSTO FROM KELVO_FIS.CONTA_CONTABIL_OBJETO_CUSTO X "
               "WHERE X.CODIGO_CONTA_CONTABIL IN (SELECT C.NUMERO FROM KELVO.CLAUSULA_IN C WHERE C.CHAVE = 0))";
    sql += " ORDER BY 1";
    const db::Value escolhido = pesquisa2(sql, 2, 1);
    if (escolhido.isNull())
        return;
    escreve("OBJETO_CUSTO_FRETE", escolhido);
    const auto numero = numeroDe(escolhido);
    poe("DESCRICAO_OBJ_CUSTO_FRETE", numero ? framework::BuscaValor("KELVO_GER.OBJETO_CUSTO", "DESCRICAO",
                                                                    "CODIGO_OBJETO_CUSTO", "ATIVO = 1",
                                                                    db::Value(*numero))
                                            : db::Value());
    dbObjCustoFreteExit();
}

void TF_Categoria_Nota_Entrada_Detalhe::dbObjCustoFreteExit()
{
    const db::Value codigo = tabela().fieldByName("OBJETO_CUSTO_FRETE").value();
    if (codigo.isBlank()) {
        poe("DESCRICAO_OBJ_CUSTO_FRETE", db::Value());
        return;
    }
    const auto numero = numeroDe(codigo);
    const auto objeto = numero ? linha("SELECT ATIVO, DESCRICAO FROM KELVO_GER.OBJETO_CUSTO "
                                       "WHERE CODIGO_OBJETO_CUSTO = :VALOR",
                                       db::Value(*numero))
                               : std::nullopt;
    // A missing row and an inactive one are refused alike, and a null ATIVO counts as inactive.
    // Only the end of the message tells the two cases apart.
    if (!objeto || objeto->at("ATIVO").isNull() || objeto->at("ATIVO").toDouble() == 0) {
        avisa(QStringLiteral("\"Objeto de Custo\"") + (objeto ? QStringLiteral(" não ativado!") : QStringLiteral(" não encontrado!")),
              kAdvertencia);
        dbObjCustoFrete->setFocus();
        return;
    }
    poe("DESCRICAO_OBJ_CUSTO_FRETE", objeto->at("DESCRICAO"));
}

void TF_Categoria_Nota_Entrada_Detalhe::b_pesquisaTipoMovimentacaoEstornoClick()
{
    DBEditTipoMovimentacaoEstorno->setFocus();
    escolha(DBEditTipoMovimentacaoEstorno, "TIPO_MOVIMENTACAO_CANCELAMENTO",
            pesquisa2("SELECT CODIGO_TIPO_MOVIMENTACAO \"Código\", DESCRICAO \"Descrição\" "
                      "FROM KELVO_MAT.TIPO_MOVIMENTACAO WHERE OPERACAO = 'S' ORDER BY CODIGO_TIPO_MOVIMENTACAO",
                      2, 1),
            [this] { DBEditTipoMovimentacaoEstornoExit(); });
}

// The mirror of DBEdit3Exit: the movement that reverses an entry must be an exit, so only types
// with operation S are accepted. Here the description is written after the check and only for an
// accepted code; a blank code clears it.
void TF_Categoria_Nota_Entrada_Detalhe::DBEditTipoMovimentacaoEstornoExit()
{
    const db::Value codigo = tabela().fieldByName("TIPO_MOVIMENTACAO_CANCELAMENTO").value();
    if (codigo.isBlank()) {
        poe("DESCRICAO_TP_MOV_CANCELAMENTO", db::Value());
        return;
    }
    const auto numero = numeroDe(codigo);
    const db::Value descricao = numero ? framework::BuscaValor("KELVO_MAT.TIPO_MOVIMENTACAO", "DESCRICAO",
                                                               "CODIGO_TIPO_MOVIMENTACAO", "OPERACAO = 'S'",
                                                               db::Value(*numero))
                                       : db::Value();
    if (descricao.isNull()) {
        avisa(QStringLiteral("Tipo de Movimentação não cadastrado ou a operação não está configurada como Saída"),
              kAtencao);
        DBEditTipoMovimentacaoEstorno->setFocus();
        return;
    }
    poe("DESCRICAO_TP_MOV_CANCELAMENTO", descricao);
}

void TF_Categoria_Nota_Entrada_Detalhe::B_LayoutClick()
{
    DBEditLayout->setFocus();
    escolha(DBEditLayout, "ID_LAYOUT_NOTA_FISCAL",
            pesquisa("SELECT ID_LAYOUT_NOTA_FISCAL \"Código\", DESCRICAO \"Nome\" FROM KELVO_FIS.LAYOUT_NOTA_FISCAL "
                     "WHERE UPPER(DESCRICAO) LIKE :WordSearch ORDER BY ID_LAYOUT_NOTA_FISCAL"),
            [this] { DBEditLayoutExit(); });
}

void TF_Categoria_Nota_Entrada_Detalhe::DBEditLayoutExit()
{
    const db::Value codigo = tabela().fieldByName("ID_LAYOUT_NOTA_FISCAL").value();
    if (codigo.isNull())
        return;
    // As with the movement type, a code that is not a number counts as unknown. The description is
    // emptied before the warning, and the focus goes back to the edit.
    const auto numero = numeroDe(codigo);
    const db::Value descricao = numero ? framework::BuscaValor("KELVO_FIS.LAYOUT_NOTA_FISCAL", "DESCRICAO",
                                                               "ID_LAYOUT_NOTA_FISCAL", "", db::Value(*numero))
                                       : db::Value();
    poe("DESC_LAYOUT_NOTA_FISCAL", descricao);
    if (descricao.isNull()) {
        avisa(QStringLiteral("Layout não Encontrado!"), kAtencao);
        DBEditLayout->setFocus();
    }
}

// ---------------------------------------------------------------------------------------------
// Save and new

void TF_Categoria_Nota_Entrada_Detalhe::B_GravaClick()
{
    // A child row still being edited is posted first; its failure keeps the form open.
    opcoes_->postaAjustePendente();
    opcoes_->postaNaturezaPendente();
    TF_DetailGrid2::B_GravaClick();
}

void TF_Categoria_Nota_Entrada_Detalhe::B_NovoClick(QObject* Sender)
{
    TF_DetailGrid2::B_NovoClick(Sender);
    // The new record's print flag was not set by a click, so the reversal movement's controls are
    // brought in line with it here.
    AdrockDBCheckBox10Click();
}

// A missing update right does not stop a user from finishing a new category; it closes only
// existing ones. A read-only form closes both.
bool TF_Categoria_Nota_Entrada_Detalhe::somenteConsulta() const
{
    return somenteLeitura() || (NO_Update && !inserindo());
}

// Meant as the first call of a handler that changes something. It returns only if changes are
// allowed; otherwise it warns and throws Abort, so the rest of the handler does not run and the
// caller has no result to test.
void TF_Categoria_Nota_Entrada_Detalhe::exigeAlteracao()
{
    if (!somenteConsulta())
        return;
    ui::Dialogs::instance().warning(
        QStringLiteral("Operação não permitida! O usuário não tem permissão para alterar este registro."));
    throw ui::Abort();
}

// Saves the category and takes it straight back into editing, so that child rows can refer to a
// stored parent while the user carries on. Nothing happens if no edit is open. If Grava throws,
// Altera is not reached and the caller stops before touching the child.
void TF_Categoria_Nota_Entrada_Detalhe::gravaAntesDoFilho()
{
    if (!editando())
        return;
    Grava();
    Altera();
}

// Works for queries that have a parameter named after the category's key. Closing first makes the
// new value count, since it is read when the query is opened.
void TF_Categoria_Nota_Entrada_Detalhe::reabre(db::Query& q)
{
    q.close();
    q.paramByName("SEQUENCIAL_CATEGORIA_ENTRADA").setValue(tabela().fieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").value());
    q.open();
}

db::Query& TF_Categoria_Nota_Entrada_Detalhe::consultaMapa(Mapa m)
{
    switch (m) {
    case Mapa::CFOP:
        return q_NatOperacao;
    case Mapa::CSTICMS:
        return q_CSTICMS;
    case Mapa::CSTIPI:
        return q_CSTIPI;
    case Mapa::CSTPisCofins:
        break;
    }
    // The fourth mapping leaves the switch and returns here, so the function has a result on every
    // path while the switch still names each value.
    return q_CstPisCofins;
}

// Takes the user to the control of a column, for instance one that a check refused: it finds the
// control, brings its tabs to the front and gives it the focus. A column without a suitable
// control is ignored.
void TF_Categoria_Nota_Entrada_Detalhe::focaColuna(const std::string& coluna)
{
    const QString nome = QString::fromStdString(coluna);
    QWidget* controle = nullptr;
    for (QWidget* w : findChildren<QWidget*>()) {
        const auto* ligado = dynamic_cast<const ui::FieldBinding*>(w);
        // The cast gives null for widgets that are not bound to a field. The data source must
        // match too, because child grids and edits may have a column of the same name, and
        // controls that take no focus, such as plain texts, are passed over.
        if (ligado && ligado->dataSource() == dsCategoria_ && ligado->dataField() == nome && w->focusPolicy() != Qt::NoFocus) {
            controle = w;
            break;
        }
    }
    if (!controle || controle->hasFocus())
        return;
    // A tab widget keeps its pages inside an inner stack, so the tab widget is the page's
    // grandparent and not its parent. The walk goes on to the top of the form, so with nested tabs
    // both the inner and the outer page are brought forward.
    for (QWidget* w = controle->parentWidget(); w; w = w->parentWidget())
        if (auto* abas = qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr))
            if (abas->indexOf(w) >= 0)
                abas->setCurrentWidget(w);
    // A locked control still has its page shown, but the focus stays where it was.
    if (controle->isEnabled())
        controle->setFocus();
}

// The handlers of the parts, under the names the module knows them by.

void TF_Categoria_Nota_Entrada_Detalhe::TabSheet2Show()
{
    // The parts exist from constroi on, so neither this call nor the ones below test the pointer.
    // Logic belongs in the part; these functions only give handlers and other callers one place to
    // reach it.
    opcoes_->TabSheet2Show();
}

void TF_Categoria_Nota_Entrada_Detalhe::PageControl1Change()
{
    opcoes_->PageControl1Change();
}

void TF_Categoria_Nota_Entrada_Detalhe::AdrockDBCheckBox2Click()
{
    opcoes_->AdrockDBCheckBox2Click();
}

void TF_Categoria_Nota_Entrada_Detalhe::DBLKPgtoSEFAZExit()
{
    // Reached not only on leaving the box: FormShow calls it near its end, and so does each
    // activation, so the description is also current for a record that was just loaded.
    opcoes_->DBLKPgtoSEFAZExit();
}

void TF_Categoria_Nota_Entrada_Detalhe::cbPermitiAquisicaoServicoTransporteInterestadualClick()
{
    opcoes_->cbPermitiAquisicaoServicoTransporteInterestadualClick();
}

void TF_Categoria_Nota_Entrada_Detalhe::btnIncluirPermitiAquisicaoServicoTransporteInterestadualClick()
{
    opcoes_->btnIncluirPermitiAquisicaoServicoTransporteInterestadualClick();
}

void TF_Categoria_Nota_Entrada_Detalhe::btnExcluirPermitiAquisicaoServicoTransporteInterestadualClick()
{
    opcoes_->btnExcluirPermitiAquisicaoServicoTransporteInterestadualClick();
}

void TF_Categoria_Nota_Entrada_Detalhe::SpeedButton2Click()
{
    opcoes_->SpeedButton2Click();
}

void TF_Categoria_Nota_Entrada_Detalhe::DBEdit9Exit()
{
    opcoes_->DBEdit9Exit();
}

void TF_Categoria_Nota_Entrada_Detalhe::CkB_NotaEnergiaEletricaClick()
{
    // FormShow calls this too, after the locks, because loading a record raises no click.
    opcoes_->CkB_NotaEnergiaEletricaClick();
}

void TF_Categoria_Nota_Entrada_Detalhe::Spb_AdicionarBeneficioFiscalClick()
{
    opcoes_->Spb_AdicionarBeneficioFiscalClick();
}

void TF_Categoria_Nota_Entrada_Detalhe::Spb_ExcluirBeneficioFiscalClick()
{
    opcoes_->Spb_ExcluirBeneficioFiscalClick();
}

void TF_Categoria_Nota_Entrada_Detalhe::View_TabelaAjustesID_HISTORICO_ICMSPropertiesButtonClick()
{
    opcoes_->View_TabelaAjustesID_HISTORICO_ICMSPropertiesButtonClick();
}

void TF_Categoria_Nota_Entrada_Detalhe::View_TabelaAjustesID_HISTORICO_ICMSPropertiesValidate(const QString& texto)
{
    opcoes_->View_TabelaAjustesID_HISTORICO_ICMSPropertiesValidate(texto);
}

bool TF_Categoria_Nota_Entrada_Detalhe::ExisteAjusteDuplicado(const db::Value& finalidade, const db::Value& uf,
                                                             const db::Value& categoria, const db::Value& idAjuste,
                                                             const db::Value& idHistorico)
{
    return opcoes_->ExisteAjusteDuplicado(finalidade, uf, categoria, idAjuste, idHistorico);
}

void TF_Categoria_Nota_Entrada_Detalhe::btn_AddComplementoClick()
{
    opcoes_->btn_AddComplementoClick();
}

void TF_Categoria_Nota_Entrada_Detalhe::btn_ExcluirComplementoClick()
{
    opcoes_->btn_ExcluirComplementoClick();
}

void TF_Categoria_Nota_Entrada_Detalhe::DBGrid1EditButtonClick(const std::string& campo)
{
    opcoes_->DBGrid1EditButtonClick(campo);
}

void TF_Categoria_Nota_Entrada_Detalhe::b_modalidadeClick()
{
    opcoes_->b_modalidadeClick();
}

void TF_Categoria_Nota_Entrada_Detalhe::DBEdtModalidadeTranspPadraoExit()
{
    opcoes_->DBEdtModalidadeTranspPadraoExit();
}

void TF_Categoria_Nota_Entrada_Detalhe::DBCheckBox1Click()
{
    opcoes_->DBCheckBox1Click();
}

void TF_Categoria_Nota_Entrada_Detalhe::AdrockDBCheckBox7Click()
{
    opcoes_->AdrockDBCheckBox7Click();
}

void TF_Categoria_Nota_Entrada_Detalhe::DBCheckExigeDocumentoRelClick()
{
    opcoes_->DBCheckExigeDocumentoRelClick();
}

void TF_Categoria_Nota_Entrada_Detalhe::DBCheckPermiteRelacionarRomClick()
{
    opcoes_->DBCheckPermiteRelacionarRomClick();
}

void TF_Categoria_Nota_Entrada_Detalhe::DBCheckPossuiRecFisicaClick()
{
    opcoes_->DBCheckPossuiRecFisicaClick();
}

void TF_Categoria_Nota_Entrada_Detalhe::DBCheckPossuiRecFisicaMaterialClick()
{
    opcoes_->DBCheckPossuiRecFisicaMaterialClick();
}

void TF_Categoria_Nota_Entrada_Detalhe::DBCheckBox6Click()
{
    opcoes_->DBCheckBox6Click();
}

void TF_Categoria_Nota_Entrada_Detalhe::DBCheckComissaoCompraClick()
{
    opcoes_->DBCheckComissaoCompraClick();
}

void TF_Categoria_Nota_Entrada_Detalhe::ckbValidarFechamentoFreteCompraClick()
{
    opcoes_->ckbValidarFechamentoFreteCompraClick();
}

void TF_Categoria_Nota_Entrada_Detalhe::DBCheckBox32Click()
{
    opcoes_->DBCheckBox32Click();
}

void TF_Categoria_Nota_Entrada_Detalhe::habilitaTipoOrdemServico()
{
    // Runs on a click of EXIGE_OS_MNT_APLICACAO_DIRETA and in each show, there after aplicaTravas
    // has set the general lock of the service order type.
    opcoes_->habilitaTipoOrdemServico();
}

void TF_Categoria_Nota_Entrada_Detalhe::tiposSintegra()
{
    // Called in each show, after the locks have been applied.
    sintegra_->tiposSintegra();
}

void TF_Categoria_Nota_Entrada_Detalhe::chkUtilizaPermissaoUsuarioClick()
{
    usuarios_->chkUtilizaPermissaoUsuarioClick();
}

void TF_Categoria_Nota_Entrada_Detalhe::btnAdicionaClick()
{
    usuarios_->btnAdicionaClick();
}

void TF_Categoria_Nota_Entrada_Detalhe::btnExcluiClick()
{
    usuarios_->btnExcluiClick();
}

QString TF_Categoria_Nota_Entrada_Detalhe::nomeMapa(Mapa m)
{
    // Asked of the class and not of the importacao_ object, so it needs no part to have been
    // built.
    return ImportacaoCategoria::nomeMapa(m);
}

void TF_Categoria_Nota_Entrada_Detalhe::adicionaPar(Mapa m)
{
    // This and the two calls below take the mapping as a parameter, so one set of functions serves
    // all the mappings that consultaMapa tells apart.
    importacao_->adicionaPar(m);
}

void TF_Categoria_Nota_Entrada_Detalhe::modificaPar(Mapa m)
{
    importacao_->modificaPar(m);
}

void TF_Categoria_Nota_Entrada_Detalhe::excluiPar(Mapa m)
{
    importacao_->excluiPar(m);
}

} // namespace entrycat
