/*
 * Edits one adjustment entry in place, on the list's own current row, together with its
 * reimbursement lines, documents and additional information. The constructor builds the tabs and
 * picks the history queries for the tax; FormShow then loads the child datasets by the entry's key
 * and locks the form for copies and automatic entries. Child rows wait in cached updates until
 * they are applied: reimbursement lines are written in a transaction of their own, while
 * gravaComLancamento stores a pending entry and other changes in one. An entry has to be stored
 * before the lines that refer to it.
 */
#include "assessment/TF_ApuracaoICMSInserirCadHistorico.h"

#include "assessment/Consultas.h"
#include "assessment/TF_ApuracaoICMSCadHistorico.h"
#include "assessment/TF_ApuracaoICMSInserirDocumentos.h"
#include "assessment/TF_ApuracaoICMSInserirInfoAdicional.h"
#include "assessment/TF_ApuracaoIcmsIPI.h"
#include "base/ScopeExit.h"
#include "db/Database.h"
#include "db/Transaction.h"
#include "framework/RotinasBanco.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "ui/Abort.h"
#include "ui/Controls.h"
#include "ui/DBDateEdit.h"
#include "ui/DBEdit.h"
#include "ui/DBMemo.h"
#include "ui/DataGrid.h"
#include "ui/Dialogs.h"
#include "ui/Handlers.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace assessment {

// Set by the constructor and cleared by the destructor. The list reaches its editor through this
// pointer, so it follows the latest editor created.
TF_ApuracaoICMSInserirCadHistorico* F_ApuracaoICMSInserirCadHistorico = nullptr;

namespace {

// Gives a field the normal text background or the button colour, both taken from the application's
// palette, so a field painted as disabled earlier gets its true colour back.
void pinta(QWidget* w, bool habilitado)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, QApplication::palette().color(habilitado ? QPalette::Base : QPalette::Button));
    w->setPalette(p);
}

// A typed code as the history key: a whole number, or nothing.
db::Value codigoHistorico(const QString& texto)
{
    // " 12 " gives 12, while "12a", an empty text or a number beyond 64 bits gives an empty Value.
    // HistoricoAceito turns that into a refusal.
    bool numero = false;
    const qlonglong v = texto.trimmed().toLongLong(&numero);
    return numero ? db::Value(static_cast<std::int64_t>(v)) : db::Value();
}

} // namespace

// The list is both the owner and the source of the data, so it must outlive the editor. The
// widgets are built before the queries and handlers, since the handlers use the buttons, grids and
// fields created here.
TF_ApuracaoICMSInserirCadHistorico::TF_ApuracaoICMSInserirCadHistorico(TF_ApuracaoICMSCadHistorico* AOwner,
                                                                       const QString& Tipo, const QString& Detalhe,
                                                                       int CodigoEmpresa, int IdApuracao)
    : TF_DetailGrid5(AOwner, QStringLiteral("F_ApuracaoICMSInserirCadHistorico")), lista_(AOwner),
      grupo_(grupoDoTipo(Tipo))
{
    // The list ignores the result of its new expression and depends on this assignment to find the
    // editor.
    F_ApuracaoICMSInserirCadHistorico = this;
    setWindowTitle(QStringLiteral("Detalhes ") + Detalhe);
    vDetalhe = Detalhe;
    vTipoApuracao = Tipo;
    vCodigoEmpresa = CodigoEmpresa;
    vIdApuracao = IdApuracao;

    auto* layout = new QVBoxLayout(areaCliente);
    montaLancamento();
    layout->addWidget(pnlLancamento);
    PGC_Informacoes = ui::make<QTabWidget>(areaCliente, "PGC_Informacoes");
    TbsRessarcimento = ui::addTabSheet(PGC_Informacoes, "TbsRessarcimento", QStringLiteral("Ressarcimento"));
    TbsInformacoesAdicionais =
        ui::addTabSheet(PGC_Informacoes, "TbsInformacoesAdicionais", QStringLiteral("Informações Adicionais"));
    TbsDocumentos = ui::addTabSheet(PGC_Informacoes, "TbsDocumentos", QStringLiteral("Documentos"));
    layout->addWidget(PGC_Informacoes, 1);
    montaRessarcimento();
    montaAdicional();
    montaDocumentos();
    PGC_Informacoes->setCurrentIndex(0);
    FirstTabField = edt_Codigo;

    // Hidden first and shown again below for the taxes other than IPI. The list reads this state:
    // while edtCodAjuste is hidden, MainTableBeforePost does not require an adjustment code.
    lblCodAjuste->hide();
    edtCodAjuste->hide();
    lblSubItem->hide();
    txtSubItem->hide();

    const bool extra = Detalhe.contains(kExtraApuracao);
    if (grupo_ == GrupoLancamento::IPI) {
        SQLHistorico = sql("Q_Historico_IPI");
        SQLConsulta = sql("PesquisaHistorico_IPI");
    } else {
        // Only ICMS and ST have separate queries for codes paid outside the assessment. A DIFAL
        // list whose phrase contains kExtraApuracao still uses the ordinary ICMS ones.
        extraApuracao_ = extra && (grupo_ == GrupoLancamento::ICMS || grupo_ == GrupoLancamento::ST);
        SQLHistorico = sql(extraApuracao_ ? "Q_Historico_ICMSExtraApuracao" : "Q_Historico_ICMS");
        SQLConsulta = sql(extraApuracao_ ? "PesquisaHistorico_ICMSExtraApuracao" : "PesquisaHistorico_ICMS");
        lblCodAjuste->show();
        edtCodAjuste->show();
        lblSubItem->show();
        txtSubItem->show();
    }
    Q_Historico.setSql(SQLHistorico);
    // These two values go into each history query, so a code is accepted only for the kind of
    // total the phrase names.
    const ClasseHistorico c = classeDoEditor(grupo_, Detalhe);
    vTipo = c.tipo;
    vEstorno = c.estorno;

    Q_Ressarcimento.setSql(sql("Q_Ressarcimento"));
    Upd_Ressarcimento.setInsertSql(sql("Upd_Ressarcimento_Insert"));
    Upd_Ressarcimento.setModifySql(sql("Upd_Ressarcimento_Modify"));
    Upd_Ressarcimento.setDeleteSql(sql("Upd_Ressarcimento_Delete"));
    // With cached updates a post or a deletion stays in memory until applyUpdates runs. That is
    // why the reimbursement buttons end with gravaJa.
    Q_Ressarcimento.setCachedUpdates(true);
    Q_Ressarcimento.setUpdateObject(&Upd_Ressarcimento);
    Q_Ressarcimento.onNewRecord = [this](db::Query&) { Q_RessarcimentoNewRecord(); };
    // The table chosen in btnIncluiRessarcimentoClick is stamped on the line at the moment it is
    // posted.
    Q_Ressarcimento.beforePost = [this](db::Query& q) {
        q.fieldByName("TIPO_TABELA").setValue(db::Value(Tipo_Tabela.toStdString()));
    };
    // Runs on each open, also after a deletion. The columns follow the table of the first line
    // read, and an empty dataset gives an empty table name. It also enables two buttons, so
    // FormShow applies its locks after the child datasets are opened.
    Q_Ressarcimento.afterOpen = [this](db::Query& q) {
        q.fieldByName("VALOR").setDisplayFormat(",0.00;-,0.00");
        ajustaColunasRessarcimento(q.isEmpty() ? QString() : QString::fromStdString(q.fieldByName("TIPO_TABELA").asString()));
        btnIncluiRessarcimento->setEnabled(true);
        btnExcluiRessarcimento->setEnabled(true);
    };

    Q_Documentos.setSql(sql("Q_Documentos"));
    UPD_Documentos.setInsertSql(sql("UPD_Documentos_Insert"));
    UPD_Documentos.setModifySql(sql("UPD_Documentos_Modify"));
    UPD_Documentos.setDeleteSql(sql("UPD_Documentos_Delete"));
    Q_Documentos.setCachedUpdates(true);
    Q_Documentos.setUpdateObject(&UPD_Documentos);
    Q_Documentos.onNewRecord = [this](db::Query&) { Q_DocumentosNewRecord(); };
    // A throw from this check stops the post, so an invalid document does not reach the cached
    // updates.
    Q_Documentos.beforePost = [](db::Query& q) { TF_ApuracaoICMSInserirDocumentos::ValidaDocumento(q); };

    Q_Adicional.setSql(sql("Q_Adicional"));
    UPD_Adicional.setInsertSql(sql("UPD_Adicional_Insert"));
    UPD_Adicional.setModifySql(sql("UPD_Adicional_Modify"));
    UPD_Adicional.setDeleteSql(sql("UPD_Adicional_Delete"));
    Q_Adicional.setCachedUpdates(true);
    Q_Adicional.setUpdateObject(&UPD_Adicional);
    Q_Adicional.onNewRecord = [this](db::Query&) { Q_AdicionalNewRecord(); };

    // Runs when the user leaves the code or presses Enter. Setting the field from code does not
    // raise this signal, which is why the search button calls edt_CodigoExit itself.
    ui::connectHandler(edt_Codigo, &QLineEdit::editingFinished, this, [this] { edt_CodigoExit(); });
    ui::onClick(btnPesquisaHistorico, this, [this] { btnPesquisaHistoricoClick(); });
    ui::onClick(btnIncluiRessarcimento, this, [this] { btnIncluiRessarcimentoClick(); });
    ui::onClick(btnGravaRessarcimento, this, [this] { btnGravaRessarcimentoClick(); });
    ui::onClick(btnExcluiRessarcimento, this, [this] { btnExcluiRessarcimentoClick(); });
    ui::onClick(btnAdicionaDocumento, this, [this] { btnAdicionaDocumentoClick(); });
    ui::onClick(btnAlteraDocumento, this, [this] { btnAlteraDocumentoClick(); });
    ui::onClick(btnExcluiDocumento, this, [this] { btnExcluiDocumentoClick(); });
    ui::onClick(btnAdicionaAdicional, this, [this] { btnAdicionaAdicionalClick(); });
    ui::onClick(btnAlteraAdicional, this, [this] { btnAlteraAdicionalClick(); });
    ui::onClick(btnExcluiAdicional, this, [this] { btnExcluiAdicionalClick(); });
    QObject::connect(grdDocumentos, &QAbstractItemView::doubleClicked, this, [this] { btnAlteraDocumento->click(); });
    QObject::connect(grdAdicional, &QAbstractItemView::doubleClicked, this, [this] { btnAlteraAdicional->click(); });
    // F3 on the code works as the search button, but only while that button is enabled, so a
    // locked entry cannot be changed by keyboard. Other keys go to the handler installed before.
    auto teclas = onKeyPress;
    onKeyPress = [this, teclas](QWidget* alvo, QKeyEvent* e) {
        if (e->key() == Qt::Key_F3 && alvo == edt_Codigo && btnPesquisaHistorico->isEnabled()) {
            btnPesquisaHistorico->click();
            return true;
        }
        return teclas ? teclas(alvo, e) : false;
    };
    // Typing a value or an adjustment code shows the plain number, without thousands.
    for (ui::DBEdit* e : {edt_Valor, edtCodAjuste})
        e->installEventFilter(this);
}

TF_ApuracaoICMSInserirCadHistorico::~TF_ApuracaoICMSInserirCadHistorico()
{
    // The test keeps an editor being destroyed from clearing the pointer to another one that has
    // since taken its place.
    if (F_ApuracaoICMSInserirCadHistorico == this)
        F_ApuracaoICMSInserirCadHistorico = nullptr;
}

void TF_ApuracaoICMSInserirCadHistorico::montaLancamento()
{
    // The fields are bound to the list's data source, so typing changes the list's current row
    // directly and nothing has to be copied back.
    db::DataSource* ds = &lista_->DS_MainTable;
    pnlLancamento = ui::make<QWidget>(areaCliente, "pnlLancamento");
    auto* g = new QGridLayout(pnlLancamento);
    lblCodigo = ui::make<QLabel>(pnlLancamento, "lblCodigo", QStringLiteral("Código"));
    edt_Codigo = ui::makeBound<ui::DBEdit>(pnlLancamento, "edt_Codigo", QStringLiteral("Código"), ds);
    edt_Codigo->setMaximumWidth(90);
    btnPesquisaHistorico = ui::makeSpeedButton(pnlLancamento, "btnPesquisaHistorico", QStringLiteral("..."),
                                               QStringLiteral("Pesquisar o histórico (F3)"));
    txt_DescricaoHistorico = ui::make<QLabel>(pnlLancamento, "txt_DescricaoHistorico");
    txt_DescricaoHistorico->setWordWrap(true);
    lblSubItem = ui::make<QLabel>(pnlLancamento, "lblSubItem", QStringLiteral("SubItem"));
    txtSubItem = ui::make<QLabel>(pnlLancamento, "txtSubItem");
    lblObservacao = ui::make<QLabel>(pnlLancamento, "lblObservacao", QStringLiteral("Observação"));
    memo_Observacao = ui::makeBound<ui::DBMemo>(pnlLancamento, "memo_Observacao", QStringLiteral("Observação"), ds);
    memo_Observacao->setMaximumHeight(80);
    lblValor = ui::make<QLabel>(pnlLancamento, "lblValor", QStringLiteral("Valor"));
    edt_Valor = ui::makeBound<ui::DBEdit>(pnlLancamento, "edt_Valor", QStringLiteral("Valor"), ds);
    edt_Valor->setAlignment(Qt::AlignRight);
    edt_Valor->setMaximumWidth(140);
    lblCodAjuste = ui::make<QLabel>(pnlLancamento, "lblCodAjuste", QStringLiteral("Código Ajuste"));
    edtCodAjuste = ui::makeBound<ui::DBEdit>(pnlLancamento, "edtCodAjuste", QStringLiteral("CODIGO_AJUSTE"), ds);
    edtCodAjuste->setMaximumWidth(120);
    g->addWidget(lblCodigo, 0, 0);
    g->addWidget(edt_Codigo, 0, 1);
    g->addWidget(btnPesquisaHistorico, 0, 2);
    g->addWidget(txt_DescricaoHistorico, 0, 3, 1, 5);
    g->addWidget(lblObservacao, 1, 0, Qt::AlignTop);
    g->addWidget(memo_Observacao, 1, 1, 1, 7);
    g->addWidget(lblValor, 2, 0);
    g->addWidget(edt_Valor, 2, 1, 1, 2);
    g->addWidget(lblCodAjuste, 2, 3);
    g->addWidget(edtCodAjuste, 2, 4);
    g->addWidget(lblSubItem, 2, 5);
    g->addWidget(txtSubItem, 2, 6);
    g->setColumnStretch(7, 1);
}

// Builds the reimbursement tab: bound fields above, a read-only grid below. Fields and grid share
// one data source, so the fields show the line selected in the grid.
void TF_ApuracaoICMSInserirCadHistorico::montaRessarcimento()
{
    db::DataSource* ds = &DS_Ressarcimento;
    auto* v = new QVBoxLayout(TbsRessarcimento);
    gbRessarcimento = ui::make<QGroupBox>(TbsRessarcimento, "gbRessarcimento", QStringLiteral("Ressarcimento"));
    auto* g = new QGridLayout(gbRessarcimento);
    edtIE = ui::makeBound<ui::DBEdit>(gbRessarcimento, "edtIE", QStringLiteral("IE"), ds);
    edtNotaFiscal = ui::makeBound<ui::DBEdit>(gbRessarcimento, "edtNotaFiscal", QStringLiteral("NOTA_FISCAL"), ds);
    edtNotaFiscal->setMaxLength(6);
    dtpRessarcimentoInicial = ui::makeBound<ui::DBDateEdit>(gbRessarcimento, "dtpRessarcimentoInicial", QStringLiteral("DATA_INICIAL"), ds);
    dtpRessarcimentoFinal = ui::makeBound<ui::DBDateEdit>(gbRessarcimento, "dtpRessarcimentoFinal", QStringLiteral("DATA_FINAL"), ds);
    edtCodigoAutorizacao = ui::makeBound<ui::DBEdit>(gbRessarcimento, "edtCodigoAutorizacao", QStringLiteral("CODIGO_AUTORIZACAO"), ds);
    edtValorRessarcimento = ui::makeBound<ui::DBEdit>(gbRessarcimento, "edtValorRessarcimento", QStringLiteral("VALOR"), ds);
    edtValorRessarcimento->setAlignment(Qt::AlignRight);
    g->addWidget(new QLabel(QStringLiteral("I.E."), gbRessarcimento), 0, 0);
    g->addWidget(edtIE, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Nota Fiscal"), gbRessarcimento), 0, 2);
    g->addWidget(edtNotaFiscal, 0, 3);
    g->addWidget(new QLabel(QStringLiteral("Data Inicial"), gbRessarcimento), 1, 0);
    g->addWidget(dtpRessarcimentoInicial, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Data Final"), gbRessarcimento), 1, 2);
    g->addWidget(dtpRessarcimentoFinal, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Código Autorização"), gbRessarcimento), 2, 0);
    g->addWidget(edtCodigoAutorizacao, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("Valor"), gbRessarcimento), 2, 2);
    g->addWidget(edtValorRessarcimento, 2, 3);
    auto* botoes = ui::makeToolBar(gbRessarcimento, "ToolBarRessarcimento");
    btnIncluiRessarcimento = ui::makeSpeedButton(botoes, "btnIncluiRessarcimento", QStringLiteral("Inclui Ressarcimento"));
    btnGravaRessarcimento = ui::makeSpeedButton(botoes, "btnGravaRessarcimento", QStringLiteral("Gravar Ressarcimento"));
    btnExcluiRessarcimento = ui::makeSpeedButton(botoes, "btnExcluiRessarcimento", QStringLiteral("Exclui Ressarcimento"));
    for (QToolButton* b : {btnIncluiRessarcimento, btnGravaRessarcimento, btnExcluiRessarcimento})
        botoes->addWidget(b);
    g->addWidget(botoes, 3, 0, 1, 4);
    v->addWidget(gbRessarcimento);
    DBGrid1 = ui::make<ui::DataGrid>(TbsRessarcimento, "DBGrid1");
    DBGrid1->setReadOnly(true);
    DBGrid1->setDataSource(ds);
    // ajustaColunasRessarcimento addresses these columns by position, from 0 for IE to 4 for
    // VALOR. Adding or moving one here means changing the numbers there.
    DBGrid1->addColumn(ui::GridColumn(QStringLiteral("IE"), QStringLiteral("I.E."), 130));
    DBGrid1->addColumn(ui::GridColumn(QStringLiteral("NOTA_FISCAL"), QStringLiteral("Nota Fiscal"), 80));
    DBGrid1->addColumn(ui::GridColumn(QStringLiteral("DATA_INICIAL"), QStringLiteral("Data"), 90));
    DBGrid1->addColumn(ui::GridColumn(QStringLiteral("CODIGO_AUTORIZACAO"), QStringLiteral("Código Autorização"), 140));
    DBGrid1->addColumn(ui::GridColumn(QStringLiteral("VALOR"), QStringLiteral("Valor"), 100));
    v->addWidget(DBGrid1, 1);
    lblNotaRessarcimento = ui::make<QLabel>(
        TbsRessarcimento, "lblNotaRessarcimento",
        QStringLiteral("Quadro 25: SubItens 2.18, 2.19, 7.04, 7.05, 7.06, 7.07, 7.29 e 7.30   "
                       "Quadro 26: SubItens 2.10 e 2.11   Quadro 27: SubItens 7.01 e 7.02   "
                       "Quadro 28: SubItens 2.20, 2.21, 2.23, 7.40, 7.41, 7.44 e 7.45"));
    lblNotaRessarcimento->setWordWrap(true);
    v->addWidget(lblNotaRessarcimento);
    // The fields start locked. btnIncluiRessarcimentoClick opens the ones its table needs, and
    // saving or deleting a line locks them again.
    habilitaEdicoesRessarcimento(false, false, false, false, false);
}

// The grid is read-only because additional information is changed in a form of its own, opened by
// these buttons or by a double click on a row.
void TF_ApuracaoICMSInserirCadHistorico::montaAdicional()
{
    auto* v = new QVBoxLayout(TbsInformacoesAdicionais);
    auto* botoes = ui::makeToolBar(TbsInformacoesAdicionais, "ToolBarAdicional");
    btnAdicionaAdicional = ui::makeSpeedButton(botoes, "btnAdicionaAdicional", QStringLiteral("&Adiciona"));
    btnAlteraAdicional = ui::makeSpeedButton(botoes, "btnAlteraAdicional", QStringLiteral("&Modifica"));
    btnExcluiAdicional = ui::makeSpeedButton(botoes, "btnExcluiAdicional", QStringLiteral("&Exclui"));
    for (QToolButton* b : {btnAdicionaAdicional, btnAlteraAdicional, btnExcluiAdicional})
        botoes->addWidget(b);
    v->addWidget(botoes);
    grdAdicional = ui::make<ui::DataGrid>(TbsInformacoesAdicionais, "grdAdicional");
    grdAdicional->setReadOnly(true);
    grdAdicional->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdAdicional->setDataSource(&DS_Adicional);
    grdAdicional->addColumn(ui::GridColumn(QStringLiteral("DOCUMENTO_ARRECADACAO"), QStringLiteral("Documento Arrecadação"), 160));
    grdAdicional->addColumn(ui::GridColumn(QStringLiteral("NUMERO_PROCESSO"), QStringLiteral("Número Processo"), 140));
    grdAdicional->addColumn(ui::GridColumn(QStringLiteral("ORIGEM_PROCESSO"), QStringLiteral("Origem Processo"), 100));
    grdAdicional->addColumn(ui::GridColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 240));
    v->addWidget(grdAdicional, 1);
}

// As in the additional information tab, the grid only displays; adding, changing and removing go
// through the document form, whose posts are checked by ValidaDocumento.
void TF_ApuracaoICMSInserirCadHistorico::montaDocumentos()
{
    auto* v = new QVBoxLayout(TbsDocumentos);
    auto* botoes = ui::makeToolBar(TbsDocumentos, "ToolBarDocumentos");
    btnAdicionaDocumento = ui::makeSpeedButton(botoes, "btnAdicionaDocumento", QStringLiteral("&Adiciona"));
    btnAlteraDocumento = ui::makeSpeedButton(botoes, "btnAlteraDocumento", QStringLiteral("&Modifica"));
    btnExcluiDocumento = ui::makeSpeedButton(botoes, "btnExcluiDocumento", QStringLiteral("&Remove"));
    for (QToolButton* b : {btnAdicionaDocumento, btnAlteraDocumento, btnExcluiDocumento})
        botoes->addWidget(b);
    v->addWidget(botoes);
    grdDocumentos = ui::make<ui::DataGrid>(TbsDocumentos, "grdDocumentos");
    grdDocumentos->setReadOnly(true);
    grdDocumentos->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdDocumentos->setDataSource(&DS_Documentos);
    grdDocumentos->addColumn(ui::GridColumn(QStringLiteral("NUMERO_DOCUMENTO"), QStringLiteral("Documento"), 90));
    grdDocumentos->addColumn(ui::GridColumn(QStringLiteral("DESC_TIPO"), QStringLiteral("Tipo"), 70));
    grdDocumentos->addColumn(ui::GridColumn(QStringLiteral("COD_MODELO"), QStringLiteral("Modelo"), 60));
    grdDocumentos->addColumn(ui::GridColumn(QStringLiteral("SERIE"), QStringLiteral("Série"), 50));
    grdDocumentos->addColumn(ui::GridColumn(QStringLiteral("EMISSAO"), QStringLiteral("Emissão"), 90));
    grdDocumentos->addColumn(ui::GridColumn(QStringLiteral("ID_ENTIDADE_EMITENTE"), QStringLiteral("Emitente"), 80));
    grdDocumentos->addColumn(ui::GridColumn(QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("Razão Social"), 220));
    v->addWidget(grdDocumentos, 1);
}

bool TF_ApuracaoICMSInserirCadHistorico::eventFilter(QObject* watched, QEvent* event)
{
    // An event filter runs before the widget handles the event, so the format is already plain
    // when the field takes the focus. The event is passed on, since swallowing it would stop
    // normal focus handling.
    if (event->type() == QEvent::FocusIn && (watched == edt_Valor || watched == edtCodAjuste))
        formatoValorEdicao();
    return TF_DetailGrid5::eventFilter(watched, event);
}

void TF_ApuracaoICMSInserirCadHistorico::formatoValorEdicao()
{
    // The value 1234.5 is shown with two decimals and no thousands separator while being typed.
    // The format belongs to the shared field, so the list shows it too until MainTable is opened
    // again.
    if (lista_->MainTable.active())
        lista_->MainTable.fieldByName("Valor").setDisplayFormat("0.00;-0.00");
}

db::Query& TF_ApuracaoICMSInserirCadHistorico::lancamento() const
{
    // A reference to the list's query, not a copy: posting, editing or applying through it acts on
    // the list itself.
    return lista_->MainTable;
}

// The three child datasets hang on ICMS entries only. For another tax, a closed list or a null key
// the answer is 0, so the child queries always have a value for their parameter.
db::Value TF_ApuracaoICMSInserirCadHistorico::chaveLancamento() const
{
    if (grupo_ != GrupoLancamento::ICMS || !lancamento().active())
        return db::Value(0);
    const db::Value v = lancamento().fieldByName("ID_APURACAO_ICMS_ITEM").value();
    return v.isNull() ? db::Value(0) : v;
}

// Runs each time the same editor is shown, so it first undoes the locks a previous entry may have
// left. The later steps then go from general to strict: layout by tax, lock for copies, lock for
// automatic entries.
void TF_ApuracaoICMSInserirCadHistorico::FormShow()
{
    db::Query& t = lancamento();
    memo_Observacao->setReadOnly(false);
    for (QWidget* w : {static_cast<QWidget*>(edt_Codigo), static_cast<QWidget*>(edt_Valor), static_cast<QWidget*>(edtCodAjuste)})
        w->setEnabled(true);
    Grava1->setEnabled(true);
    TF_DetailGrid5::FormShow();
    try {
        // Called to fill in the description and sub-item of the stored code. An unknown code
        // throws Abort after its message; letting that out would keep the editor from opening and
        // the user from correcting the code.
        edt_CodigoExit();
    } catch (const ui::Abort&) {
        // The message was shown; the editor opens on the code.
    }
    if (edt_Codigo->isVisible())
        edt_Codigo->setFocus();

    // Taxes whose type word lacks "ICMS" have no child data to show, so the window shrinks to the
    // entry fields. The hidden group box also switches off the list's check for repeated
    // histories.
    if (!vTipoApuracao.contains(QStringLiteral("ICMS"))) {
        resize(642, 245);
        gbRessarcimento->hide();
        PGC_Informacoes->hide();
    } else {
        resize(699, 606);
        gbRessarcimento->show();
        PGC_Informacoes->show();
        const bool abas = LancamentoAutomatico();
        ui::setTabSheetVisible(TbsInformacoesAdicionais, abas);
        ui::setTabSheetVisible(TbsDocumentos, abas);
        // Must come before the enabling and disabling below, because opening Q_Ressarcimento
        // enables its buttons and would undo a lock already set.
        reabreFilhos();
        // An entry is editable in a partial's list, or in the principal's when it has no partial
        // behind it. With vParcial 0 and 91 in that field it is a copy, and only the way out stays
        // enabled.
        if (lista_->vParcial != 0 || t.fieldByName("ID_APURACAO_ICMS_ITEM_PARCIAL").isBlank()) {
            framework::HabilitaComponentes(this, true);
            Grava1->setEnabled(true);
            // The general enabling has just switched the dates on as well. They are locked again
            // because only some reimbursement tables use them, as btnIncluiRessarcimentoClick
            // decides.
            for (ui::DBDateEdit* d : {dtpRessarcimentoInicial, dtpRessarcimentoFinal}) {
                d->setEnabled(false);
                pinta(d, false);
            }
        } else {
            framework::HabilitaComponentes(this, false);
            B_Sair->setEnabled(true);
            Sair1->setEnabled(true);
            Grava1->setEnabled(false);
        }
    }
    // Placed last so that it overrides both branches above: an automatic entry is locked for any
    // tax and in any list.
    if (!t.fieldByName("AUTOMATICO").isNull() && t.fieldByName("AUTOMATICO").asInteger() == 1) {
        framework::HabilitaComponentes(this, false);
        B_Sair->setEnabled(true);
        Sair1->setEnabled(true);
        for (QWidget* w : {static_cast<QWidget*>(edt_Codigo), static_cast<QWidget*>(edt_Valor), static_cast<QWidget*>(edtCodAjuste)})
            w->setEnabled(false);
        Grava1->setEnabled(false);
        // Enabled but read-only, so a long note can still be scrolled and copied.
        memo_Observacao->setEnabled(true);
        memo_Observacao->setReadOnly(true);
    }
}

void TF_ApuracaoICMSInserirCadHistorico::reabreFilhos()
{
    // The key is read once, so the three datasets show children of the same entry. Each is closed
    // before its parameter changes and reads its rows again on opening.
    const db::Value chave = chaveLancamento();
    for (db::Query* q : {&Q_Ressarcimento, &Q_Adicional, &Q_Documentos}) {
        q->close();
        q->paramByName("ID_APURACAO_ICMS_ITEM").setValue(chave);
        q->open();
    }
}

bool TF_ApuracaoICMSInserirCadHistorico::LancamentoAutomatico()
{
    auto q = consulta("CadHistorico_OrigemLancamento", {{"ID_APURACAO_ICMS_ITEM", chaveLancamento()}});
    // False only when the entry's origin is "U". An entry with no row in the query counts as true,
    // and FormShow then shows the two extra tabs.
    return q->isEmpty() || q->fieldByName("ORIGEM").asString() != "U";
}

// Looks up the typed code and shows its description and sub-item. Q_Historico stays open on the
// row found, because btnIncluiRessarcimentoClick takes the sub-item from it.
void TF_ApuracaoICMSInserirCadHistorico::edt_CodigoExit()
{
    const QString texto = edt_Codigo->text().trimmed();
    // Cleared before anything else, so that a refusal of an earlier code cannot silence the
    // warning for the present one.
    codigoRecusado_.clear();
    if (texto.isEmpty()) {
        txt_DescricaoHistorico->clear();
        txtSubItem->clear();
        // Closing the query also drops the previous code's sub-item, which could otherwise still
        // be used for a reimbursement line.
        Q_Historico.close();
        return;
    }
    Q_Historico.close();
    Q_Historico.paramByName("TIPO").setValue(db::Value(std::string(1, vTipo)));
    Q_Historico.paramByName("ESTORNO").setValue(db::Value(vEstorno));
    Q_Historico.paramByName("ID_HISTORICO").setValue(codigoHistorico(texto));
    Q_Historico.open();
    if (Q_Historico.isEmpty()) {
        txt_DescricaoHistorico->clear();
        txtSubItem->clear();
        // Remembered so that MainTableBeforePost does not repeat the same warning for the same
        // text.
        codigoRecusado_ = texto;
        ui::Dialogs::instance().warning(QStringLiteral("Histórico não cadastrado."), QStringLiteral("Advertência"));
        if (edt_Codigo->isVisible() && edt_Codigo->isEnabled())
            edt_Codigo->setFocus();
        throw ui::Abort();
    }
    txt_DescricaoHistorico->setText(QString::fromStdString(Q_Historico.fieldByName("Descrição Fundamentação Legal").asString()));
    txtSubItem->setText(QString::fromStdString(Q_Historico.fieldByName("Código SubItem").displayText()));
}

// The check made before each post. It uses a query of its own, so Q_Historico and the description
// on screen are not disturbed. For an ICMS list whose class has extraApuracao 0, a code found with
// EXTRA_APURACAO 1 is refused.
bool TF_ApuracaoICMSInserirCadHistorico::HistoricoAceito(const db::Value& codigo)
{
    const db::Value chave = codigoHistorico(QString::fromStdString(codigo.toString()));
    if (chave.isNull())
        return false;
    db::Query q;
    q.setSql(SQLHistorico);
    q.paramByName("TIPO").setValue(db::Value(std::string(1, vTipo)));
    q.paramByName("ESTORNO").setValue(db::Value(vEstorno));
    q.paramByName("ID_HISTORICO").setValue(chave);
    q.open();
    if (q.isEmpty())
        return false;
    // An ICMS list keeps apart the codes paid outside the assessment and the others.
    if (grupo_ == GrupoLancamento::ICMS)
        return q.fieldByName("EXTRA_APURACAO").asInteger() == lista_->classe().extraApuracao;
    // For the other taxes it is enough that the query returned the code.
    return true;
}

void TF_ApuracaoICMSInserirCadHistorico::btnPesquisaHistoricoClick()
{
    edt_Codigo->setFocus();
    // The parameters have to match the search text chosen in the constructor, so TIPO is left out
    // for the extra-assessment search.
    framework::TF_PesquisaGlobal5::Parametros p = {{"ESTORNO", db::Value(vEstorno)}};
    if (!extraApuracao_)
        p.emplace_back("TIPO", db::Value(std::string(1, vTipo)));
    const db::Value codigo = framework::F_PesquisaGlobal5->Open(SQLConsulta, 1, 3, 2, framework::pgWordSearch, {}, p);
    // Nothing was chosen: the row is left as it was and is not put into edit mode.
    if (codigo.isNull())
        return;
    db::Query& t = lancamento();
    // A field can be set only while the row is being inserted or edited. A new row already is, and
    // calling edit() is needed only for a row at rest.
    if (!t.isEditing())
        t.edit();
    t.fieldByName("Código").setValue(codigo);
    // The field was filled by code, so the description and the sub-item have to be refreshed
    // explicitly.
    edt_CodigoExit();
}

// --- Reimbursement lines ----------------------------------------------------------------------

void TF_ApuracaoICMSInserirCadHistorico::habilitaEdicoesRessarcimento(bool ie, bool nota, bool datas, bool autorizacao,
                                                                      bool valor)
{
    // The state and the colour are set together so that they cannot disagree. Both dates share one
    // flag, as a reimbursement table uses the two or neither.
    const std::pair<QWidget*, bool> edicoes[] = {{edtIE, ie},
                                                {edtNotaFiscal, nota},
                                                {dtpRessarcimentoInicial, datas},
                                                {dtpRessarcimentoFinal, datas},
                                                {edtCodigoAutorizacao, autorizacao},
                                                {edtValorRessarcimento, valor}};
    for (const auto& [w, ligado] : edicoes) {
        w->setEnabled(ligado);
        pinta(w, ligado);
    }
}

void TF_ApuracaoICMSInserirCadHistorico::ajustaColunasRessarcimento(const QString& tipoTabela)
{
    const LeiauteRessarcimento l = leiauteRessarcimento(tipoTabela);
    DBGrid1->setColumnVisible(0, l.ie);
    DBGrid1->setColumnCaption(0, l.tituloIe);
    DBGrid1->setColumnVisible(1, l.nota);
    DBGrid1->setColumnVisible(2, l.datas);
    DBGrid1->setColumnVisible(3, l.autorizacao);
    // The value column appears only with a known table that uses the state registration or the
    // authorisation code. With an empty table name it is hidden, whatever the layout says.
    DBGrid1->setColumnVisible(4, !tipoTabela.isEmpty() && (l.ie || l.autorizacao));
}

// Starts a reimbursement line: finds the table from the history's sub-item, stores the entry,
// inserts the line and opens the fields its layout uses. The line is only in memory until
// btnGravaRessarcimentoClick.
void TF_ApuracaoICMSInserirCadHistorico::btnIncluiRessarcimentoClick()
{
    // Without an open history, a row in it or a sub-item, the code becomes 0 and the line is
    // refused before anything is stored.
    const bool comHistorico = Q_Historico.active() && !Q_Historico.isEmpty()
                              && !Q_Historico.fieldByName("Código SubItem").isNull();
    CodSubItem = comHistorico ? codigoSubItem(Q_Historico.fieldByName("Código SubItem").asFloat()) : 0;
    if (CodSubItem == 0) {
        ui::Dialogs::instance().error(QStringLiteral("Não existe SubItem para ressarcimento!"));
        throw ui::Abort();
    }
    Tipo_Tabela = tabelaRessarcimento(CodSubItem);
    // The line's parent must be stored before the line.
    db::Query& t = lancamento();
    // The entry is saved and put back into edit mode, so the user can go on changing it. If saving
    // throws, no line is inserted.
    if (t.isEditing()) {
        ExecutaOnExit();
        Grava();
        Altera();
    }
    habilitaEdicoesRessarcimento(true, false, false, false, true);
    if (edtIE->isVisible())
        edtIE->setFocus();
    else if (edtCodigoAutorizacao->isVisible())
        edtCodigoAutorizacao->setFocus();
    // The insert fires Q_RessarcimentoNewRecord, which fills the key, the parent and the period.
    // The clearing below has to come after it.
    Q_Ressarcimento.insert();
    const LeiauteRessarcimento l = leiauteRessarcimento(Tipo_Tabela);
    // A sub-item that leads to no table leaves nothing to fill in: the fields are locked and the
    // new line is cancelled, though the entry saved above stays saved.
    if (Tipo_Tabela.isEmpty()) {
        habilitaEdicoesRessarcimento(false, false, false, false, false);
        ajustaColunasRessarcimento(Tipo_Tabela);
        Q_Ressarcimento.cancel();
        return;
    }
    ajustaColunasRessarcimento(Tipo_Tabela);
    habilitaEdicoesRessarcimento(l.ie, l.nota, l.datas, l.autorizacao, true);
    // Fields outside the layout are emptied so they are not stored with the line. In a table
    // without dates, for example, the period copied from the assessment is removed again.
    if (!l.nota)
        Q_Ressarcimento.fieldByName("NOTA_FISCAL").clear();
    if (!l.datas) {
        Q_Ressarcimento.fieldByName("DATA_INICIAL").clear();
        Q_Ressarcimento.fieldByName("DATA_FINAL").clear();
    }
    if (!l.autorizacao)
        Q_Ressarcimento.fieldByName("CODIGO_AUTORIZACAO").clear();
    // The focus was put on the state registration earlier. In a layout with only the authorisation
    // code that field is now disabled, so the focus moves on.
    if (l.autorizacao && !l.ie && edtCodigoAutorizacao->isVisible())
        edtCodigoAutorizacao->setFocus();
}

// The period is proposed from the open assessment form. Without that form, or with no row in it,
// both dates stay blank for the user.
void TF_ApuracaoICMSInserirCadHistorico::Q_RessarcimentoNewRecord()
{
    db::Query& r = Q_Ressarcimento;
    r.fieldByName("ID_RESSARCIMENTO").setValue(db::Value(framework::GeraSequencial("KELVO_FIS.SQ_RESSARCIMENTO")));
    r.fieldByName("ID_APURACAO_ICMS_ITEM").setValue(chaveLancamento());
    if (F_ApuracaoIcmsIPI && F_ApuracaoIcmsIPI->MainTable.active() && !F_ApuracaoIcmsIPI->MainTable.isEmpty()) {
        r.fieldByName("DATA_INICIAL").setValue(F_ApuracaoIcmsIPI->MainTable.fieldByName("DATA_INICIAL").value());
        r.fieldByName("DATA_FINAL").setValue(F_ApuracaoIcmsIPI->MainTable.fieldByName("DATA_FINAL").value());
    }
}

namespace {

// Writes the pending changes of a child dataset at once, in a transaction of their own.
void gravaJa(db::Query& q)
{
    // commitUpdates comes after the database commit. If applying or committing throws, it is not
    // reached and the changes are not marked as stored.
    db::Transaction tx(db::Database::byName(q.databaseName()));
    q.applyUpdates();
    tx.commit();
    q.commitUpdates();
}

} // namespace

void TF_ApuracaoICMSInserirCadHistorico::btnGravaRessarcimentoClick()
{
    // The focus leaves the fields and commit() hands their text to the dataset before the post, so
    // a value still being typed is not lost.
    DBGrid1->setFocus();
    for (ui::DBEdit* e : {edtIE, edtNotaFiscal, edtCodigoAutorizacao, edtValorRessarcimento})
        e->commit();
    for (ui::DBDateEdit* d : {dtpRessarcimentoInicial, dtpRessarcimentoFinal})
        d->commit();
    // With no line in edit mode the post is skipped, but changes still waiting in the cache are
    // written by gravaJa.
    if (Q_Ressarcimento.isEditing())
        Q_Ressarcimento.post();
    gravaJa(Q_Ressarcimento);
    habilitaEdicoesRessarcimento(false, false, false, false, false);
}

// The deletion is only cached until gravaJa writes it. Reopening then reads the remaining lines
// and lets afterOpen choose the columns for them.
void TF_ApuracaoICMSInserirCadHistorico::btnExcluiRessarcimentoClick()
{
    if (!Q_Ressarcimento.active() || Q_Ressarcimento.isEmpty())
        return;
    Q_Ressarcimento.deleteRecord();
    gravaJa(Q_Ressarcimento);
    habilitaEdicoesRessarcimento(false, false, false, false, false);
    Q_Ressarcimento.close();
    Q_Ressarcimento.open();
}

// --- Documents and additional information -----------------------------------------------------

void TF_ApuracaoICMSInserirCadHistorico::Q_DocumentosNewRecord()
{
    // New documents start as an entry. TIPO and DESC_TIPO describe the same choice and have to
    // change together. The date comes from the server, so a wrong clock on the workstation does
    // not matter.
    db::Query& d = Q_Documentos;
    d.fieldByName("ID_HISTORICO_ICMS_DOC").setValue(db::Value(framework::GeraSequencial("KELVO_FIS.SQ_HIST_ICMS_DOCS")));
    d.fieldByName("ID_APURACAO_ICMS_ITEM").setValue(chaveLancamento());
    d.fieldByName("TIPO").setValue(db::Value("E"));
    d.fieldByName("DESC_TIPO").setValue(db::Value("Entrada"));
    d.fieldByName("EMISSAO").setValue(db::Value(framework::DataHoraServidor().date()));
}

void TF_ApuracaoICMSInserirCadHistorico::Q_AdicionalNewRecord()
{
    // The parent key comes from the entry being edited, and the process origin starts as the text
    // "0", not as a number.
    db::Query& a = Q_Adicional;
    a.fieldByName("ID_HIST_ICMS_ADICIONAIS")
        .setValue(db::Value(framework::GeraSequencial("KELVO_FIS.SQ_HIST_ICMS_INF_ADICIONAL")));
    a.fieldByName("ID_APURACAO_ICMS_ITEM").setValue(chaveLancamento());
    a.fieldByName("ORIGEM_PROCESSO").setValue(db::Value("0"));
}

bool TF_ApuracaoICMSInserirCadHistorico::gravaLancamentoPendente()
{
    // Stores the entry only if it is being edited, and tells the caller whether it did. The post
    // runs the list's MainTableBeforePost, so a refused entry throws here. The cached changes are
    // not yet confirmed: confirmaLancamento does that after the commit.
    db::Query& t = lancamento();
    if (!t.isEditing())
        return false;
    ExecutaOnExit();
    t.post();
    t.applyUpdates();
    return true;
}

// To be called only after the transaction has committed. It marks the entry's changes as stored
// and returns to edit mode, where the user was; with false it leaves the row alone.
void TF_ApuracaoICMSInserirCadHistorico::confirmaLancamento(bool gravado)
{
    if (!gravado)
        return;
    db::Query& t = lancamento();
    t.commitUpdates();
    t.edit();
}

// Saves the pending entry and the work of grava together or not at all. The entry goes first
// because the child rows refer to its key, and all of it runs in the transaction in which the list
// checks that the assessment is still open.
void TF_ApuracaoICMSInserirCadHistorico::gravaComLancamento(const std::function<void()>& grava)
{
    db::Query& t = lancamento();
    db::Transaction tx(db::Database::byName(t.databaseName()));
    bool gravado = false;
    try {
        gravado = gravaLancamentoPendente();
        grava();
        tx.commit();
    } catch (...) {
        tx.rollback();
        // If grava fails after the entry was posted, the rollback has removed the entry from the
        // database, so the row goes back to edit mode to be saved again. If the entry itself
        // failed, gravado is still false. The original exception goes on to the caller.
        if (gravado)
            t.edit();
        throw;
    }
    confirmaLancamento(gravado);
}

namespace {

template <class F>
void usaFormulario(F*& global, TF_ApuracaoICMSInserirCadHistorico* dono, const std::function<void(F&)>& acao)
{
    // The form lives only for the duration of acao and is published in its global pointer
    // meanwhile. The scope guard clears that pointer and deletes the form even when acao throws,
    // for example on an Abort, so the pointer does not outlive the form.
    auto* f = new F(dono);
    global = f;
    base::ScopeExit libera([&global, f] {
        global = nullptr;
        delete f;
    });
    acao(*f);
}

} // namespace

void TF_ApuracaoICMSInserirCadHistorico::btnAdicionaDocumentoClick()
{
    // Once the form is done the documents are read again from the database, so the grid shows what
    // was stored. If the form throws, the reopening is skipped.
    usaFormulario<TF_ApuracaoICMSInserirDocumentos>(F_ApuracaoICMSInserirDocumentos, this,
                                                    [this](auto& f) { f.NovoRegistro(Q_Documentos); });
    Q_Documentos.close();
    Q_Documentos.open();
}

void TF_ApuracaoICMSInserirCadHistorico::btnAlteraDocumentoClick()
{
    // Nothing to change on a closed or empty dataset, so no form is created. Removing a document
    // has the same guard.
    if (!Q_Documentos.active() || Q_Documentos.isEmpty())
        return;
    usaFormulario<TF_ApuracaoICMSInserirDocumentos>(F_ApuracaoICMSInserirDocumentos, this,
                                                    [this](auto& f) { f.AlteraRegistro(Q_Documentos); });
    Q_Documentos.close();
    Q_Documentos.open();
}

void TF_ApuracaoICMSInserirCadHistorico::btnExcluiDocumentoClick()
{
    if (!Q_Documentos.active() || Q_Documentos.isEmpty())
        return;
    // The removal also goes through the document form, created just for this call, so that it
    // follows the same saving path as adding and changing.
    usaFormulario<TF_ApuracaoICMSInserirDocumentos>(F_ApuracaoICMSInserirDocumentos, this,
                                                    [this](auto& f) { f.ExcluiRegistro(Q_Documentos, true); });
    Q_Documentos.close();
    Q_Documentos.open();
}

void TF_ApuracaoICMSInserirCadHistorico::btnAdicionaAdicionalClick()
{
    // Unlike the documents, this dataset is not reopened afterwards: the grid goes on with the
    // rows the form has worked on.
    usaFormulario<TF_ApuracaoICMSInserirInfoAdicional>(F_ApuracaoICMSInserirInfoAdicional, this,
                                                       [this](auto& f) { f.NovoRegistro(Q_Adicional); });
}

void TF_ApuracaoICMSInserirCadHistorico::btnAlteraAdicionalClick()
{
    if (!Q_Adicional.active() || Q_Adicional.isEmpty())
        return;
    usaFormulario<TF_ApuracaoICMSInserirInfoAdicional>(F_ApuracaoICMSInserirInfoAdicional, this,
                                                       [this](auto& f) { f.AlteraRegistro(Q_Adicional); });
}

void TF_ApuracaoICMSInserirCadHistorico::btnExcluiAdicionalClick()
{
    // Leaves before creating a form when there is no row to delete.
    if (!Q_Adicional.active() || Q_Adicional.isEmpty())
        return;
    usaFormulario<TF_ApuracaoICMSInserirInfoAdicional>(F_ApuracaoICMSInserirInfoAdicional, this,
                                                       [this](auto& f) { f.ExcluiRegistro(Q_Adicional, true); });
}

} // namespace assessment
