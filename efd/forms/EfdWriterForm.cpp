/*
 * Shows the dialog in which the user sets the options for a layout's file and starts its
 * generation. The constructor builds the controls, takes over the inputs it was given, loads the
 * inventory editor's statements through sqlOf() and only then connects the handlers.
 * B_ImprimeClick() settles the inventory's inputs, gathers the controls into OptionValues and
 * hands these, with the connection and the layout, to a Run that does the generating. The chosen
 * account and price table are kept in members between the handlers and the run, so they must be up
 * to date before the Run is built.
 */
#include "efd/forms/EfdWriterForm.h"

#include "efd/engine/KeyLists.h"
#include "efd/engine/QueryCatalog.h"
#include "efd/engine/Run.h"
#include "efd/layouts/Layouts.h"

#include "db/Connection.h"
#include "db/Database.h"
#include "db/SqlSet.h"
#include "db/Statement.h"
#include "db/Field.h"
#include "ui/Abort.h"
#include "ui/Controls.h"
#include "ui/DataGrid.h"
#include "ui/DateEdit.h"
#include "ui/Dialogs.h"
#include "ui/Handlers.h"
#include "ui/RadioGroup.h"

#include <QAction>
#include <QCheckBox>
#include <QKeyEvent>
#include <QMenu>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace efd {

namespace {

db::Connection& connection()
{
    return db::Database::byName("Data_Base").connection();
}

// Keeps only the date; a time of day is dropped.
QDate toQDate(const base::DateTime& d)
{
    return QDate(d.year(), d.month(), d.day());
}

// An empty or invalid date becomes a default DateTime, so callers that need a real date have to
// test the control first, as B_ImprimeClick() does.
base::DateTime fromQDate(const QDate& d)
{
    return d.isValid() ? base::DateTime::fromParts(d.year(), d.month(), d.day()) : base::DateTime();
}

} // namespace

EfdWriterForm::EfdWriterForm(QWidget* owner, const Layout& layout, Inputs inputs)
    : framework::TF_Print_Form5(owner, QString::fromStdString(layout.opt.form.objectName)), layout_(layout),
      inputs_(std::move(inputs))
{
    setWindowTitle(QString::fromStdString(layout.opt.form.caption));
    ui::setCaption(B_Imprime, QStringLiteral("&Gerar Arquivo"));
    B_Imprime->setToolTip(QStringLiteral("Gerar arquivo"));
    // In a QToolBar a widget's visibility is governed by the action that holds it, so the button
    // is hidden through its action; hiding the widget itself would not last.
    for (QAction* a : ToolBar1->actions())
        if (ToolBar1->widgetForAction(a) == B_Visualiza)
            a->setVisible(false);

    // Has to come before the rest of the constructor, which sets dates, texts and handlers on the
    // widgets created here.
    buildControls();

    vconta_contabil = db::Value();
    v_CodigoEmpresa = inputs_.company;
    v_DataInicial = inputs_.start;
    v_DataFinal = inputs_.end;
    v_idApuracaoIcms = inputs_.assessment;
    // The trimmed path is written back to inputs_, so the run and the form's own member work with
    // the same text.
    v_caminhoArquivo = QString::fromStdString(inputs_.path).trimmed();
    inputs_.path = v_caminhoArquivo.toStdString();
    v_geraBloco1010 = inputs_.geraBloco1010;

    cxdDataBase->setEnabled(true);
    // The inventory's base date starts as the end of the period, and the user can change it.
    cxdDataBase->setDate(toQDate(inputs_.end));
    resize(layout.opt.form.width, layout.opt.form.compactHeight);

    // Fills the account's code and description, so it needs the controls already built. Without an
    // account the fields stay empty and vconta_contabil stays null.
    if (!inputs_.account.isNull())
        readAccount(inputs_.account);

    Q_InventarioEFD.setSql(sqlOf("Q_InventarioEFD"));
    // Changes to the grid's rows are written by this update object, with one statement each for a
    // modified, an inserted and a deleted row.
    Upd_InventarioEFD.setModifySql(sqlOf("Upd_InventarioEFD_Modify"));
    Upd_InventarioEFD.setInsertSql(sqlOf("Upd_InventarioEFD_Insert"));
    Upd_InventarioEFD.setDeleteSql(sqlOf("Upd_InventarioEFD_Delete"));
    Q_InventarioEFD.setCachedUpdates(true);
    Q_InventarioEFD.setUpdateObject(&Upd_InventarioEFD);
    Q_InventarioEFD.afterOpen = [this](db::Query&) { Q_InventarioEFDAfterOpen(); };
    Q_InventarioEFD.afterInsert = [this](db::Query&) { Q_InventarioEFDAfterInsert(); };
    Q_InventarioEFD.afterPost = [this](db::Query&) { Q_InventarioEFDAfterPost(); };
    Q_InventarioEFD.afterDelete = [this](db::Query&) { Q_InventarioEFDAfterDelete(); };
    Q_InventarioEFD.beforePost = [this](db::Query&) {
        // An item no register 0200 would declare is not stored.
        db::Statement q(db::Database::byName("Data_Base").connection(), sqlOf("Q_BuscaItem"));
        const db::Value codigo = Q_InventarioEFD.fieldByName("COD_ITEM").value();
        // The code is bound as text whatever type the field has, and a missing code stays null
        // instead of becoming an empty text.
        q.bind("codigo", codigo.isNull() ? db::Value() : db::Value(codigo.toString()));
        if (!q.execute()) {
            // The Abort below is built without a text, so this warning is where the user learns
            // the reason.
            ui::Dialogs::instance().warning(QStringLiteral("Item não cadastrado!"));
            throw ui::Abort();
        }
    };
    Q_Inventario.setSql(sqlOf("Q_Inventario"));
    cxGrid1DBTableView1->setDataSource(&DS_InventarioEFD);

    // Connected after the defaults are set, so setting the check boxes and radio groups up does
    // not run their handlers.
    ui::connectHandler(CheckBox2, &QCheckBox::toggled, this, [this] { CheckBox2Click(); });
    ui::connectHandler(chkRegistroH010, &QCheckBox::toggled, this, [this] { chkRegistroH010Click(); });
    ui::connectHandler(cxdDataBase, &QLineEdit::editingFinished, this, [this] { cxdDataBaseExit(); });
    ui::onClick(SpeedButton1, this, [this] { SpeedButton1Click(); });
    ui::connectHandler(cxRadioGroup3, &ui::RadioGroup::itemIndexChanged, this, [this] { cxRadioGroup3Click(); });
    ui::connectHandler(cxRadioGroup2ValorUnitario, &ui::RadioGroup::itemIndexChanged, this,
                       [this] { cxRadioGroup2ValorUnitarioClick(); });
    ui::onClick(Btn_TabelaPreco, this, [this] { Btn_TabelaPrecoClick(); });
    ui::connectHandler(Ed_TabelaPreco, &QLineEdit::editingFinished, this, [this] { Ed_TabelaPrecoExit(); });
    ui::onClick(b_conta_contabil, this, [this] { b_conta_contabilClick(); });
    ui::connectHandler(DBEdtConta, &QLineEdit::editingFinished, this, [this] { DBEdtContaExit(); });
    ui::onClick(b_AdicionaProduto, this, [this] { b_AdicionaProdutoClick(); });
    ui::onClick(b_ExcluiProduto, this, [this] { b_ExcluiProdutoClick(); });
    ui::onClick(Adiciona3, this, [this] { Adiciona3Click(); });
    ui::onClick(Exclui3, this, [this] { Exclui3Click(); });
    // These three widgets answer to F3 in eventFilter(); another widget that should do so must be
    // added here as well as there.
    for (QObject* o : std::initializer_list<QObject*>{Ed_TabelaPreco, DBEdtConta, cxGrid1DBTableView1})
        o->installEventFilter(this);
}

bool EfdWriterForm::eventFilter(QObject* watched, QEvent* event)
{
    // F3 opens the look-up of the field it is pressed in and is then consumed. In the grid this
    // holds only while it can be edited and the current cell is in the COD_ITEM column; elsewhere
    // the key goes on to the base form.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F3) {
        if (watched == Ed_TabelaPreco)
            ui::guarded(this, [this] { Ed_TabelaPrecoKeyDown(Qt::Key_F3); });
        else if (watched == DBEdtConta)
            ui::guarded(this, [this] { DBEdtContaKeyDown(Qt::Key_F3); });
        else if (watched == cxGrid1DBTableView1 && !cxGrid1DBTableView1->readOnly() &&
                 cxGrid1DBTableView1->currentIndex().column() == cxGrid1DBTableView1->columnIndex(QStringLiteral("COD_ITEM")))
            ui::guarded(this, [this] { cxGrid1DBTableView1COD_ITEMPropertiesButtonClick(); });
        else
            return TF_Print_Form5::eventFilter(watched, event);
        return true;
    }
    // While the pop-up is switched off, the grid's context menu event is swallowed here; the
    // handler set in buildEditor() tests the same flag.
    if (event->type() == QEvent::ContextMenu && watched == cxGrid1DBTableView1 && !popupAtivo_)
        return true;
    return TF_Print_Form5::eventFilter(watched, event);
}

EfdWriterForm::~EfdWriterForm() = default;

void EfdWriterForm::buildControls()
{
    // The base form's layout must be a vertical box, since the cast would otherwise give null. The
    // option panel goes in at position 1 and the item group at 2, directly beneath it.
    auto* top = qobject_cast<QVBoxLayout*>(QWidget::layout());
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    top->insertWidget(1, panel);
    auto* grid = new QGridLayout(panel);

    cxRadioGroup1 = ui::make<ui::RadioGroup>(panel, "cxRadioGroup1", QStringLiteral("Finalidade do Arquivo"));
    // The position in the list is the value passed on as codFin: 0 for the original file, 1 for
    // the substitute. Reordering the items would change what the run receives.
    cxRadioGroup1->setItems({QStringLiteral("Remessa do Arquivo Original"), QStringLiteral("Remessa do Arquivo Substituto")});
    cxRadioGroup1->setItemIndex(0);
    grid->addWidget(cxRadioGroup1, 0, 0, 2, 1);

    // The inventory of block H: its options and the price table and account it reads. The
    // inventory registers are still to come, so the controls stand disabled at their defaults.
    GroupBoxInventario = ui::make<QGroupBox>(panel, "GroupBoxInventario", QStringLiteral("Inventário"));
    auto* inv = new QGridLayout(GroupBoxInventario);
    CheckBox2 = ui::make<QCheckBox>(GroupBoxInventario, "CheckBox2", QStringLiteral("Gerar Bloco H - Inventário Físico"));
    inv->addWidget(CheckBox2, 0, 0, 1, 2);
    Label4 = ui::make<QLabel>(GroupBoxInventario, "Label4", QStringLiteral("Data Base"));
    cxdDataBase = ui::make<ui::DateEdit>(GroupBoxInventario, "cxdDataBase");
    cxdDataBase->setMinimumWidth(90);
    inv->addWidget(Label4, 1, 0);
    inv->addWidget(cxdDataBase, 1, 1);
    chkRegistroH010 =
        ui::make<QCheckBox>(GroupBoxInventario, "chkRegistroH010", QStringLiteral("Editar Itens do Inventário - RegistroH010"));
    SpeedButton1 = ui::makeSpeedButton(GroupBoxInventario, "SpeedButton1", QStringLiteral("..."));
    auto* edicao = new QHBoxLayout;
    edicao->addWidget(chkRegistroH010);
    edicao->addWidget(SpeedButton1);
    edicao->addStretch(1);
    inv->addLayout(edicao, 2, 0, 1, 2);
    chkItensInativos = ui::make<QCheckBox>(GroupBoxInventario, "chkItensInativos", QStringLiteral("Não incluir Itens Inativos"));
    // Checked and disabled, so the user cannot clear it and optionValues() passes skipInactive as
    // true unless other code changes the box.
    chkItensInativos->setChecked(true);
    chkItensInativos->setEnabled(false);
    inv->addWidget(chkItensInativos, 3, 0, 1, 2);
    Label5 = ui::make<QLabel>(GroupBoxInventario, "Label5", QStringLiteral("Opção de Inclusão"));
    cxRadioGroup3 = ui::make<ui::RadioGroup>(GroupBoxInventario, "cxRadioGroup3");
    // The index is passed on as it is, as the inclusion option, so the order of these items is
    // part of their meaning.
    cxRadioGroup3->setItems({QStringLiteral("Valores do Sistema"), QStringLiteral("Último Processamento"), QStringLiteral("Vazio")});
    cxRadioGroup3->setItemIndex(0);
    inv->addWidget(Label5, 0, 2);
    inv->addWidget(cxRadioGroup3, 1, 2, 3, 1);
    Label6 = ui::make<QLabel>(GroupBoxInventario, "Label6", QStringLiteral("Valor Unitário Baseado em"));
    cxRadioGroup2ValorUnitario = ui::make<ui::RadioGroup>(GroupBoxInventario, "cxRadioGroup2ValorUnitario");
    // The order matters here too: B_ImprimeClick() tests for index 2, the price table, to decide
    // whether the table has to be read.
    cxRadioGroup2ValorUnitario->setItems({QStringLiteral("Custo do Produto        "), QStringLiteral("Custo Médio Ponderado   "),
                                          QStringLiteral("Tabela Preço Estoque    "), QStringLiteral("Última Entrada          ")});
    cxRadioGroup2ValorUnitario->setItemIndex(0);
    inv->addWidget(Label6, 0, 3);
    inv->addWidget(cxRadioGroup2ValorUnitario, 1, 3, 3, 1);
    L_TabelaPreco = ui::make<QLabel>(GroupBoxInventario, "L_TabelaPreco", QStringLiteral("Tabela Preço"));
    Ed_TabelaPreco = ui::make<QLineEdit>(GroupBoxInventario, "Ed_TabelaPreco", QStringLiteral("0"));
    Btn_TabelaPreco = ui::makeSpeedButton(GroupBoxInventario, "Btn_TabelaPreco", QStringLiteral("..."));
    L_DescricaoTabela = ui::make<QLabel>(GroupBoxInventario, "L_DescricaoTabela", QStringLiteral("<Todos>"));
    // The price table's controls start hidden because the default basis, index 0, is the product's
    // cost and needs no table.
    for (QWidget* w : std::initializer_list<QWidget*>{L_TabelaPreco, Ed_TabelaPreco, Btn_TabelaPreco, L_DescricaoTabela})
        w->setVisible(false);
    inv->addWidget(L_TabelaPreco, 4, 0);
    inv->addWidget(Ed_TabelaPreco, 4, 1);
    inv->addWidget(Btn_TabelaPreco, 4, 2);
    inv->addWidget(L_DescricaoTabela, 4, 3);
    // No member points to this label; other code can reach it only by its object name.
    auto* conta = new QLabel(QStringLiteral("Conta Contábil"), GroupBoxInventario);
    conta->setObjectName(QStringLiteral("Label7"));
    DBEdtConta = ui::make<QLineEdit>(GroupBoxInventario, "DBEdtConta");
    b_conta_contabil = ui::makeSpeedButton(GroupBoxInventario, "b_conta_contabil", QStringLiteral("..."));
    lblContaContabil = ui::make<QLabel>(GroupBoxInventario, "lblContaContabil");
    DBEdtConta->setMinimumWidth(90);
    inv->addWidget(conta, 5, 0);
    auto* contaLinha = new QHBoxLayout;
    contaLinha->addWidget(DBEdtConta);
    contaLinha->addWidget(b_conta_contabil);
    contaLinha->addWidget(lblContaContabil, 1);
    inv->addLayout(contaLinha, 5, 1, 1, 3);
    grid->addWidget(GroupBoxInventario, 0, 1, 2, 1);
    grid->setColumnStretch(1, 1);

    GroupBox1 = ui::make<QGroupBox>(this, "GroupBox1", QStringLiteral("Registro H010 - Itens do Inventário"));
    auto* items = new QHBoxLayout(GroupBox1);
    b_AdicionaProduto = ui::makeSpeedButton(GroupBox1, "b_AdicionaProduto", QStringLiteral("+"), QStringLiteral("Inclui Item"));
    b_ExcluiProduto = ui::makeSpeedButton(GroupBox1, "b_ExcluiProduto", QStringLiteral("-"), QStringLiteral("Exclui Item"));
    items->addWidget(b_AdicionaProduto, 0, Qt::AlignTop);
    items->addWidget(b_ExcluiProduto, 0, Qt::AlignTop);
    top->insertWidget(2, GroupBox1);
    // The group starts hidden, in keeping with the compact height the constructor gives the
    // window.
    GroupBox1->setVisible(false);
    buildEditor();

    // Block H off: its inputs wait for "Gerar Bloco H".
    for (QWidget* w : std::initializer_list<QWidget*>{chkRegistroH010, SpeedButton1, DBEdtConta, b_conta_contabil})
        w->setEnabled(false);
}

// The grid of the stored rows in GroupBox1, beside its add and delete buttons, and its pop-up.
void EfdWriterForm::buildEditor()
{
    // Needs the box layout that buildControls() has just given GroupBox1. The grid is inserted at
    // position 0 with the stretch, so it takes the free width and the two buttons stay to its
    // right.
    auto* items = qobject_cast<QHBoxLayout*>(GroupBox1->layout());
    cxGrid1 = ui::make<QWidget>(GroupBox1, "cxGrid1");
    auto* gridLayout = new QVBoxLayout(cxGrid1);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    cxGrid1DBTableView1 = ui::make<ui::DataGrid>(cxGrid1, "cxGrid1DBTableView1");
    gridLayout->addWidget(cxGrid1DBTableView1);
    items->insertWidget(0, cxGrid1, 1);
    // Each column is named after the grid and its field, as in "cxGrid1DBTableView1COD_ITEM".
    // Captions are read as UTF-8 because they hold accented letters; field names are plain ASCII.
    auto column = [&](const char* field, const char* caption, int width, bool editable, const char* format = "") {
        cxGrid1DBTableView1->addColumn(ui::GridColumn(QString::fromLatin1(field), QString::fromUtf8(caption), width)
                                           .setName(QStringLiteral("cxGrid1DBTableView1") + QString::fromLatin1(field))
                                           .setEditable(editable)
                                           .setFormat(format));
    };
    column("COD_ITEM", "Código", 90, true);
    column("DESCRICAO", "Descrição Item", 260, false);
    column("TIPO", "Tipo Estoque", 150, false);
    column("NOME_ENTIDADE_TERCEIRO", "Entidade Terceiro", 160, false);
    column("UNID", "Unid", 50, false);
    column("QTD", "Qtde", 90, true, ",0.000");
    column("VL_UNIT", "Valor", 100, true, ",0.000000");
    column("VL_ITEM", "Total Item", 100, true, ",0.00");
    // The summaries go by position: 0 is COD_ITEM, whose rows are counted, and 7 is VL_ITEM, which
    // is summed. A column added before either of them shifts these numbers.
    cxGrid1DBTableView1->setColumnSummary(0, {ui::SummaryKind::Count, "0"});
    cxGrid1DBTableView1->setColumnSummary(7, {ui::SummaryKind::Sum, "0.00"});
    // The grid as a whole starts read-only, so the columns marked editable above accept input only
    // once this is lifted.
    cxGrid1DBTableView1->setReadOnly(true);

    PopupMenu4 = new QMenu(this);
    PopupMenu4->setObjectName(QStringLiteral("PopupMenu4"));
    Adiciona3 = PopupMenu4->addAction(QStringLiteral("Adiciona"));
    Adiciona3->setObjectName(QStringLiteral("Adiciona3"));
    Adiciona3->setShortcut(QKeySequence(Qt::Key_Insert));
    Modifica3 = PopupMenu4->addAction(QStringLiteral("Modifica"));
    Modifica3->setObjectName(QStringLiteral("Modifica3"));
    Modifica3->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Return));
    Modifica3->setEnabled(false);
    Exclui3 = PopupMenu4->addAction(QStringLiteral("Exclui"));
    Exclui3->setObjectName(QStringLiteral("Exclui3"));
    Exclui3->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    cxGrid1DBTableView1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The point comes in the coordinates of the viewport, as is usual for Qt's scrolling views, so
    // it is mapped from there; mapping from the grid itself would shift the menu by its frame and
    // header.
    connect(cxGrid1DBTableView1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (popupAtivo_)
            PopupMenu4->popup(cxGrid1DBTableView1->viewport()->mapToGlobal(at));
    });
    // The actions are added to the grid as well, so that their shortcuts, such as Insert and
    // Ctrl+Delete, work without the menu being open.
    for (QAction* a : PopupMenu4->actions())
        cxGrid1DBTableView1->addAction(a);
}

// The same name can stand in both places, and then the layout's own catalogue wins.
std::string EfdWriterForm::sqlOf(const char* query) const
{
    // The layout's queries from its catalogue; the form's own (the editor's) from the forms' set
    // of the layout, over the layout's statements and fragments, or of the nearest layout of its
    // chain that has one (a layout whose editor is its base's has none).
    if (const ResolvedQuery* q = layout_.sql->find(query))
        return q->text().sql;
    // For a layout without a form set, the loop moves to its base, then to the base of that one,
    // and stops at the first code that has a set. It also stops at a code that is not a known
    // layout or has no base, and the last line then asks for the set of that code.
    std::string code = layout_.code;
    while (!db::SqlSet::tryGet("efd/forms/" + code) && efd::hasLayout(code) && !efd::layouts().baseOf(code).empty())
        code = efd::layouts().baseOf(code);
    return db::SqlSet::get("efd/forms/" + code).text(query);
}

// The account is stored before it is looked up, so it counts as chosen even when the query finds
// no row; the code and description on screen then stay as they were.
void EfdWriterForm::readAccount(const db::Value& contaContabil)
{
    vconta_contabil = contaContabil;
    db::Statement q(connection(), "SELECT descricao, conta, codigo_conta_contabil FROM KELVO_FIS.CONTA_CONTABIL "
                                  "WHERE codigo_conta_contabil = :codigo_conta_contabil");
    q.bind("codigo_conta_contabil", contaContabil);
    if (!q.execute())
        return;
    // Read by position in the SELECT: 0 is the description and 1 the account's visible code.
    // Changing the column list means changing these numbers.
    lblContaContabil->setText(QString::fromStdString(q.value(0).toString()));
    DBEdtConta->setText(QString::fromStdString(q.value(1).toString()));
}

// Takes a snapshot of the controls at the moment of the call; a change made after the Run has been
// given it has no effect on that run.
OptionValues EfdWriterForm::optionValues() const
{
    OptionValues o;
    o.codFin = cxRadioGroup1->itemIndex();
    o.blockH = CheckBox2->isChecked();
    o.editH010 = chkRegistroH010->isChecked();
    o.skipInactive = chkItensInativos->isChecked();
    o.baseDate = fromQDate(cxdDataBase->date());
    o.inclusion = cxRadioGroup3->itemIndex();
    o.unitBasis = cxRadioGroup2ValorUnitario->itemIndex();
    o.priceTable = nSeq_TabelaPreco;
    return o;
}

void EfdWriterForm::B_ImprimeClick(QObject* Sender)
{
    TF_Print_Form5::B_ImprimeClick(Sender);
    b_AdicionaProduto->setEnabled(false);
    b_ExcluiProduto->setEnabled(false);
    // Clearing the price table makes the test for basis 2 below succeed on every generation, so
    // the table is taken afresh from its field; with any other basis the run gets 0.
    nSeq_TabelaPreco = 0;
    arquivoGerado_ = false;
    // The inventory's inputs are settled before the file is started.
    if (CheckBox2->isChecked()) {
        // Stops before the Run exists, so a missing date leaves no file begun.
        if (!cxdDataBase->date().isValid()) {
            ui::Dialogs::instance().warning(QStringLiteral("Informe a Data Base do inventário!"));
            throw ui::Abort();
        }
        if (cxRadioGroup2ValorUnitario->itemIndex() == 2 && nSeq_TabelaPreco == 0)
            Ed_TabelaPrecoExit();
        // A row still being edited is posted so that the run can take it into account. Posting
        // goes through the beforePost check, so an unknown item ends the generation here.
        if (chkRegistroH010->isChecked() && Q_InventarioEFD.isEditing())
            Q_InventarioEFD.post();
    }
    // The account the user chose (the assessment's, unless changed).
    Inputs entradas = inputs_;
    entradas.account = vconta_contabil;

    Run run(connection(), layout_, entradas, optionValues(), ui::Dialogs::instance());
    // The catch takes every exception, ui::Abort included, notes whether a file came out of the
    // run and passes the exception on unchanged.
    try {
        run.execute();
    } catch (...) {
        // A run that committed its file before failing (in the report) has still written it.
        arquivoGerado_ = run.committed();
        throw;
    }
    arquivoGerado_ = true;
    // With item editing on, a successful generation disables the button, so a second one cannot be
    // started from it until other code enables it again.
    if (chkRegistroH010->isChecked())
        B_Imprime->setEnabled(false);
}

// Adds one entry to a key list by hand: the list's number, the text form and the numeric form. It
// uses the statement KeyLists supplies, so the parameter names here must match the ones in that
// statement.
void EfdWriterForm::IncluirClausulaIN(int chave, const QString& caracter, double numero)
{
    db::Statement q(connection(), KeyLists::incluirSql());
    q.bind("CHAVE", db::Value(chave));
    q.bind("CARACTER", db::Value(caracter.toStdString()));
    q.bind("NUMERO", db::Value(numero));
    q.execute();
}

} // namespace efd
