/*
 * Runs a modal look-up over the SQL the caller supplies and returns the values of one of its
 * columns. Open copies the parameters into the dialog's own state, opens the wrapped query once to
 * learn its fields, fills the search panel from them and then waits in the modal run. Meanwhile
 * each search reopens the wrapped query and adds the typed condition and the active filter. The
 * marks live in the query's SEL column, so the grid, the marking buttons and the reading of the
 * result share one cursor.
 */
#include "framework/TF_PesquisaGlobal5Report.h"

#include "db/Field.h"
#include "framework/ClausulaSql.h"
#include "framework/RotinasBanco.h"
#include "ui/Controls.h"
#include "ui/DataGrid.h"
#include "ui/Dialogs.h"
#include "ui/Handlers.h"
#include "ui/WaitCursor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace framework {

TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report = nullptr;

namespace {

constexpr const char* kSel = "SEL";

} // namespace

// Whatever depends on the caller's query is left to Open, since neither the SQL nor the selection
// mode is known yet. The grid's lambdas therefore read the members when they run.
TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget* parent)
    : ui::Form(QStringLiteral("F_PesquisaGlobal5Report"), parent),
      painel_(MontaPainelPesquisa(this, OperadoresPesquisa5()))
{
    setWindowTitle(QStringLiteral("Pesquisa "));
    ExpoePainel(painel_, *this);

    auto* layout = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    topo->addWidget(Panel1, 1);
    pnlAtivo = ui::make<QWidget>(this, "pnlAtivo");
    auto* ativo = new QVBoxLayout(pnlAtivo);
    chkAtivos = ui::make<QCheckBox>(pnlAtivo, "chkAtivos", QStringLiteral("Ativos"));
    chkAtivos->setChecked(true);
    chkInativos = ui::make<QCheckBox>(pnlAtivo, "chkInativos", QStringLiteral("Inativos"));
    ativo->addWidget(chkAtivos);
    ativo->addWidget(chkInativos);
    topo->addWidget(pnlAtivo);
    layout->addLayout(topo);

    cxGrid1 = ui::make<ui::DataGrid>(this, "cxGrid1");
    // A selected row in white on dark blue; other rows black, inactive ones red.
    QPalette cores = cxGrid1->palette();
    cores.setColor(QPalette::Highlight, QColor(10, 36, 106));
    cores.setColor(QPalette::HighlightedText, Qt::white);
    cxGrid1->setPalette(cores);
    cxGrid1->setRowTextColor([this](int linha) -> std::optional<QColor> {
        // isVisibleTo tells whether the panel itself was hidden, even while the dialog is not on
        // screen. Without an active column, or with one the query does not return, rows are black;
        // otherwise the text "1" gives black and other values red.
        const db::Field* ativo = pnlAtivo->isVisibleTo(this) ? Query.findField(campoAtivo_) : nullptr;
        if (!ativo || Query.recordValue(linha, ativo->index()).toString() == "1")
            return QColor(Qt::black);
        return QColor(Qt::red);
    });
    // A column per field of the caller's SQL; with multiple selection SEL is the check box (the
    // only cell the user changes), and the active column is hidden.
    cxGrid1->setAutoColumns(true, {}, [this](ui::GridColumn& coluna, const db::Field& campo) {
        const std::string nome = db::upper(campo.name());
        if (multipla_ && nome == kSel)
            coluna.setCheckBox().setEditable().setCaption(QStringLiteral(" ")).setWidth(24);
        if (!campoAtivo_.empty() && nome == db::upper(campoAtivo_))
            coluna.setVisible(false);
    });
    layout->addWidget(cxGrid1, 1);

    pnlMultiplasSelecao = ui::make<QWidget>(this, "pnlMultiplasSelecao");
    auto* selecao = new QHBoxLayout(pnlMultiplasSelecao);
    b_SelecionarTodos = ui::makeSpeedButton(pnlMultiplasSelecao, "b_SelecionarTodos", QStringLiteral("Todos"),
                                            QStringLiteral("Selecionar Todos"));
    b_DesmarcarTodos = ui::makeSpeedButton(pnlMultiplasSelecao, "b_DesmarcarTodos", QStringLiteral("Nenhum"),
                                           QStringLiteral("Desmarcar Todos"));
    b_InverterSelecao = ui::makeSpeedButton(pnlMultiplasSelecao, "b_InverterSelecao", QStringLiteral("Inverter"),
                                            QStringLiteral("Inverter Seleção"));
    for (QToolButton* b : {b_SelecionarTodos, b_DesmarcarTodos, b_InverterSelecao})
        selecao->addWidget(b);
    selecao->addStretch(1);
    layout->addWidget(pnlMultiplasSelecao);

    B_Localiza = ui::makeSpeedButton(this, "B_Localiza", QStringLiteral("&Localizar"),
                                     QStringLiteral("Localiza um registro"));
    const BotoesPesquisa botoes = MontaBotoesPesquisa(this, B_Localiza, false);
    B_OK = botoes.B_OK;
    B_Cancela = botoes.B_Cancela;
    layout->addLayout(botoes.linha);
    resize(720, 460);

    PopupMenu1 = ui::makePopupMenu(this, "PopupMenu1");
    Pesquisar1 = ui::addMenuItem(PopupMenu1, "Pesquisar1", QStringLiteral("&Localizar"), QKeySequence(Qt::Key_F3));
    ui::addMenuSeparator(PopupMenu1);
    OK1 = ui::addMenuItem(PopupMenu1, "OK1", QStringLiteral("OK"), QKeySequence(Qt::Key_Return));
    Cancela1 = ui::addMenuItem(PopupMenu1, "Cancela1", QStringLiteral("Cancela"), QKeySequence(Qt::Key_Escape));
    PopupMenu2 = ui::makePopupMenu(this, "PopupMenu2");
    Localizar1 = ui::addMenuItem(PopupMenu2, "Localizar1", QStringLiteral("Localizar"), QKeySequence(Qt::Key_Return));
    MostraMenuDeContexto(this, PopupMenu1);
    MostraMenuDeContexto(cxGrid1, PopupMenu1);
    MostraMenuDeContexto(Word_Search, PopupMenu2);

    Query.setCachedUpdates(true);
    Query.setUpdateObject(&UpdateSQL1);
    cxGrid1->setDataSource(&DataSource1);

    ui::onClick(B_Localiza, this, &TF_PesquisaGlobal5Report::B_LocalizaClick);
    ui::onClick(B_OK, this, &TF_PesquisaGlobal5Report::B_OKClick);
    ui::onClick(B_Cancela, this, &TF_PesquisaGlobal5Report::B_CancelaClick);
    ui::clickButtonOn(Pesquisar1, B_Localiza);
    ui::clickButtonOn(OK1, B_OK);
    ui::clickButtonOn(Cancela1, B_Cancela);
    ui::onClick(Localizar1, this, &TF_PesquisaGlobal5Report::Localizar1Click);
    ui::onClick(chkAtivos, this, &TF_PesquisaGlobal5Report::chkAtivosClick);
    ui::onClick(chkInativos, this, &TF_PesquisaGlobal5Report::chkInativosClick);
    ui::onClick(b_SelecionarTodos, this, &TF_PesquisaGlobal5Report::b_SelecionarTodosClick);
    ui::onClick(b_DesmarcarTodos, this, &TF_PesquisaGlobal5Report::b_DesmarcarTodosClick);
    ui::onClick(b_InverterSelecao, this, &TF_PesquisaGlobal5Report::b_InverterSelecaoClick);
    ui::connectHandler(Word_Search, &QLineEdit::textChanged, this, &TF_PesquisaGlobal5Report::Word_SearchChange);
    ui::connectHandler(cxGrid1, &QAbstractItemView::doubleClicked, this, &TF_PesquisaGlobal5Report::cxGrid1DblClick);
    setKeyPreview(true);
    onKeyPress = [this](QWidget* target, QKeyEvent* event) { return FormKeyPress(target, event); };
    onShow = [this] { FormShow(); };
    LimpaParametrosPesquisa();
}

TF_PesquisaGlobal5Report::~TF_PesquisaGlobal5Report() = default;

void TF_PesquisaGlobal5Report::LimpaParametrosPesquisa()
{
    parametrosPesquisa = TParametrosPesquisa{};
}

// Cancelling gives nullopt, while OK on an empty list gives an empty vector, so a caller can tell
// the two apart. In multiple selection the vector is also empty when two or more rows are listed
// and none is marked.
std::optional<std::vector<std::string>> TF_PesquisaGlobal5Report::Open()
{
    FechaConsulta fecha{Query};
    try {
        const TParametrosPesquisa p = parametrosPesquisa;
        multipla_ = p.utilizaMultiplasSelecao;
        pnlMultiplasSelecao->setVisible(multipla_);
        campoAtivo_ = p.nomeCampoAtivo;
        // With no column named, the word ATIVO anywhere in the SQL text, in either case, turns the
        // active filter on under that name.
        if (campoAtivo_.empty() && QString::fromStdString(p.Sql).toUpper().contains(QStringLiteral("ATIVO")))
            campoAtivo_ = "ATIVO";
        // The name is later joined into the search condition as plain text, not as a parameter, so
        // it is checked here before the query is opened.
        if (!campoAtivo_.empty())
            ValidaNomeSql(campoAtivo_, "nomeCampoAtivo");
        pnlAtivo->setVisible(!campoAtivo_.empty());
        sqlBase_ = p.Sql;
        AbreConsultaBase();

        Panel1->show();
        B_Localiza->show();
        Pesquisar1->setEnabled(true);
        std::vector<std::string> nomes;
        for (const db::Field* f : Query.fields()) {
            const std::string nome = db::upper(f->name());
            if (nome == db::upper(campoAtivo_) || (multipla_ && nome == kSel))
                continue;
            nomes.push_back(f->name());
        }
        painel_.preencheColunas(nomes, p.DefaultField, {});
        painel_.escolheOperador(p.DefaultOperator);
        // Counts only the searchable columns: in multiple selection a query with SEL, ID, NOME and
        // the active column ATIVO leaves 2 names, so the columns stretch over the grid. From 4
        // names on they take the width of their contents.
        const int colunasPesquisa = static_cast<int>(nomes.size());
        cxGrid1->horizontalHeader()->setSectionResizeMode(colunasPesquisa > 3 ? QHeaderView::ResizeToContents
                                                                               : QHeaderView::Stretch);

        if (showModal() != ui::mrOk) {
            LimpaParametrosPesquisa();
            return std::nullopt;
        }
        // resultado reads ResultField from parametrosPesquisa, so the reset must come after it;
        // otherwise the default 1 would be used.
        std::vector<std::string> valores = resultado();
        LimpaParametrosPesquisa();
        return valores;
    } catch (...) {
        LimpaParametrosPesquisa();
        throw;
    }
}

std::vector<std::string> TF_PesquisaGlobal5Report::resultado()
{
    const int resultField = parametrosPesquisa.ResultField;
    std::vector<std::string> valores;
    if (!Query.active() || Query.isEmpty())
        return valores;
    Query.checkBrowseMode();
    // ResultField counts from 1 and leaves SEL out: the default 1 becomes index 0 in single
    // selection and index 1 in multiple selection, where index 0 is SEL. In single selection a
    // ResultField of 0 gives -1 and is rejected below.
    const int coluna = multipla_ ? resultField : resultField - 1; // SEL comes first
    if (coluna < 0 || coluna >= Query.fieldCount())
        throw std::out_of_range("A coluna de resultado " + std::to_string(resultField) + " não existe na pesquisa.");
    if (!multipla_)
        return {Query.field(coluna).asString()};
    // A lone row is returned whether or not it is marked, so a search that narrows to one row
    // needs no click on its check box.
    if (Query.recordCount() == 1) {
        Query.first();
        return {Query.field(coluna).asString()};
    }
    for (Query.first(); !Query.eof(); Query.next())
        if (Query.fieldByName(kSel).asString() == "1")
            valores.push_back(Query.field(coluna).asString());
    return valores;
}

// Wrapping the caller's SQL as a subquery T lets a search condition name its result columns,
// whatever joins it holds inside. Setting the whole text again also drops the previous search's
// condition, so conditions do not pile up.
void TF_PesquisaGlobal5Report::AbreConsultaBase()
{
    Query.close();
    Query.setSqlLines(EnvolveSqlPesquisa(sqlBase_, "SELECT T.*  FROM (", ") T "));
    Query.open();
}

void TF_PesquisaGlobal5Report::FormShow()
{
    chkInativos->setChecked(false);
    chkAtivos->setChecked(true);
    Word_Search->setFocus();
    Word_Search->selectAll();
    // The first search runs once the modal run has begun, so that a single row can close it.
    QTimer::singleShot(0, this, [this] { ui::guarded(this, [this] { B_LocalizaClick(); }); });
}

void TF_PesquisaGlobal5Report::B_LocalizaClick()
{
    const bool filtraAtivo = pnlAtivo->isVisibleTo(this);
    if (filtraAtivo && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
        ui::Dialogs::instance().information(QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
        return;
    }
    {
        ui::WaitCursor ampulheta;
        AbreConsultaBase();
        const CondicaoPesquisa condicao = painel_.condicao();
        LinhasSql clausula{condicao.linha};
        // The flag matters only when the two boxes differ. With the column ATIVO, Ativos alone
        // adds AND ATIVO = 1 and Inativos alone adds AND ATIVO = 0; both ticked add nothing, which
        // also keeps rows whose flag is neither value.
        if (filtraAtivo && chkAtivos->isChecked() != chkInativos->isChecked())
            clausula.push_back(" AND " + campoAtivo_ + (chkAtivos->isChecked() ? " = 1 " : " = 0 "));
        AplicaCondicao(Query, condicao, std::move(clausula));
    }
    // Called after the block ends, so the wait cursor is gone before a single row can accept the
    // dialog.
    EscolheLinhaUnica(Query, B_OK);
}

void TF_PesquisaGlobal5Report::chkAtivosClick()
{
    B_LocalizaClick();
}

void TF_PesquisaGlobal5Report::chkInativosClick()
{
    B_LocalizaClick();
}

void TF_PesquisaGlobal5Report::marcaLinha(int valor)
{
    Query.edit();
    Query.fieldByName(kSel).setValue(db::Value(valor));
    Query.post();
}

// In multiple selection the double-clicked row is marked first, because resultado collects marked
// rows and not the current one; rows marked earlier are returned with it.
void TF_PesquisaGlobal5Report::cxGrid1DblClick()
{
    if (multipla_ && Query.active() && !Query.isEmpty())
        marcaLinha(1);
    B_OK->click();
}

// Walks the whole query, so it covers every row the current search found and not just those in
// view. Inverting turns "1" into 0 and any other value into 1.
void TF_PesquisaGlobal5Report::marca(Marca como)
{
    if (!Query.active() || Query.isEmpty())
        return;
    // The loop moves the cursor the grid shows, so the bookmark brings the user back to the same
    // row. Each disableControls needs its enableControls, hence the second one on the error path.
    const db::Bookmark atual = Query.bookmark();
    Query.disableControls();
    try {
        for (Query.first(); !Query.eof(); Query.next()) {
            const bool marcada = Query.fieldByName(kSel).asString() == "1";
            const int valor = como == Marca::Todos ? 1 : como == Marca::Nenhum ? 0 : (marcada ? 0 : 1);
            marcaLinha(valor);
        }
        Query.gotoBookmark(atual);
    } catch (...) {
        Query.enableControls();
        throw;
    }
    Query.enableControls();
}

void TF_PesquisaGlobal5Report::b_SelecionarTodosClick()
{
    marca(Marca::Todos);
}

void TF_PesquisaGlobal5Report::b_DesmarcarTodosClick()
{
    marca(Marca::Nenhum);
}

void TF_PesquisaGlobal5Report::b_InverterSelecaoClick()
{
    marca(Marca::Inverte);
}

void TF_PesquisaGlobal5Report::B_OKClick()
{
    setModalResult(ui::mrOk);
}

void TF_PesquisaGlobal5Report::B_CancelaClick()
{
    setModalResult(ui::mrCancel);
}

// Clicking the button rather than calling the handler respects its state: with an empty search
// text it is disabled and the click does nothing, yet the focus still goes to the grid.
void TF_PesquisaGlobal5Report::Localizar1Click()
{
    B_Localiza->click();
    cxGrid1->setFocus();
}

// Only the button is tied to the text. The check boxes and the first search call B_LocalizaClick
// directly, so they also run with an empty text.
void TF_PesquisaGlobal5Report::Word_SearchChange()
{
    B_Localiza->setEnabled(!Word_Search->text().isEmpty());
}

// Return belongs to both Localizar1 and OK1, so the focused control decides: in Word_Search it
// searches, elsewhere it accepts the dialog.
bool TF_PesquisaGlobal5Report::FormKeyPress(QWidget* target, QKeyEvent* event)
{
    // Pesquisar1 stays enabled in this dialog, so F3 always searches.
    return AtalhosPesquisa(event, target == Word_Search ? Localizar1 : OK1, Cancela1, Pesquisar1);
}

} // namespace framework
