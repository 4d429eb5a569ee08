/*
 * Runs a list window around a query that the descendant supplies: showing it records the query's
 * text, reads the session's rights and opens it. The filter methods wrap that recorded text, not
 * the filtered one, so filters replace each other instead of nesting. TF_FiltroGlobal makes the
 * SQL and its values, and they run only when they differ from what the list holds. A title click
 * edits the current text at the order marker and so keeps the filter in force.
 */
#include "entrycat/EntryGrid2.h"

#include "base/ScopeExit.h"
#include "db/Query.h"
#include "entrycat/CriterioSelecao.h"
#include "entrycat/FiltroGlobal.h"
#include "entrycat/Listagem.h"
#include "framework/ClausulaSql.h"
#include "framework/DireitosSessao.h"
#include "framework/Listagem5.h"
#include "framework/Preview.h"
#include "framework/RotinasBanco.h"
#include "ui/Controls.h"
#include "ui/DataGrid.h"
#include "ui/Handlers.h"
#include "ui/WaitCursor.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace entrycat {

TF_EntryGrid2::TF_EntryGrid2(QWidget* parent, const QString& name) : ui::Form(name, parent)
{
    setWindowTitle(QStringLiteral("F_EntryGrid2"));
    setKeyPreview(true);
    // Enter moves on from every control, grids and memos included.
    onKeyPress = [this](QWidget*, QKeyEvent* e) {
        // The keypad's Enter carries KeypadModifier and must still count, while Enter with another
        // modifier goes through, as Alt+Enter is the shortcut of Altera1.
        if ((e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter) || e->modifiers() & ~Qt::KeypadModifier)
            return false;
        focusNextControl();
        return true;
    };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ToolBar1 = ui::makeToolBar(this, "ToolBar1");
    layout->addWidget(ToolBar1);
    areaCliente = ui::make<QWidget>(this, "areaCliente");
    layout->addWidget(areaCliente, 1);

    B_Novo = ui::makeSpeedButton(ToolBar1, "B_Novo", QStringLiteral("&Novo"), QStringLiteral("Cria um novo registro"));
    B_Altera = ui::makeSpeedButton(ToolBar1, "B_Altera", QStringLiteral("&Altera"), QStringLiteral("Altera o registro corrente"));
    B_Exclui = ui::makeSpeedButton(ToolBar1, "B_Exclui", QStringLiteral("&Exclui"), QStringLiteral("Exclui o registro corrente"));
    B_Filtro = ui::makeSpeedButton(ToolBar1, "B_Filtro", QStringLiteral("&Filtro"), QStringLiteral("Filtra os dados"));
    B_Print = ui::makeSpeedButton(ToolBar1, "B_Print", QStringLiteral("&Imprime"), QStringLiteral("Imprime a listagem"));
    B_Sair = ui::makeSpeedButton(ToolBar1, "B_Sair", QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"));
    for (QToolButton* b : {B_Novo, B_Altera, B_Exclui, B_Filtro, B_Print, B_Sair})
        ToolBar1->addWidget(b);
    B_Print->setEnabled(false);

    PopupMenu1 = ui::makePopupMenu(this, "PopupMenu1");
    Novo1 = ui::addMenuItem(PopupMenu1, "Novo1", QStringLiteral("&Novo"), QKeySequence(Qt::Key_Insert));
    Altera1 = ui::addMenuItem(PopupMenu1, "Altera1", QStringLiteral("&Altera"), QKeySequence(Qt::ALT | Qt::Key_Return));
    Exclui1 = ui::addMenuItem(PopupMenu1, "Exclui1", QStringLiteral("&Exclui"), QKeySequence(Qt::CTRL | Qt::Key_Delete));
    Filtro1 = ui::addMenuItem(PopupMenu1, "Filtro1", QStringLiteral("&Filtro"), QKeySequence(Qt::CTRL | Qt::Key_F));
    Imprime1 = ui::addMenuItem(PopupMenu1, "Imprime1", QStringLiteral("&Imprime"), QKeySequence(Qt::CTRL | Qt::Key_P));
    Sair1 = ui::addMenuItem(PopupMenu1, "Sair1", QStringLiteral("&Sair"), QKeySequence(Qt::ALT | Qt::Key_F4));
    Permissoes1 = ui::addMenuItem(PopupMenu1, "Permissoes1", QStringLiteral("Permissões"));
    ui::attachPopupMenu(this, PopupMenu1);

    ui::onClick(B_Novo, this, [this] { B_NovoClick(); });
    ui::onClick(B_Altera, this, [this] { B_AlteraClick(); });
    ui::onClick(B_Exclui, this, [this] { B_ExcluiClick(); });
    ui::onClick(B_Filtro, this, [this] { B_FiltroClick(); });
    ui::onClick(B_Print, this, [this] { B_PrintClick(); });
    ui::onClick(B_Sair, this, &TF_EntryGrid2::B_SairClick);
    ui::clickButtonOn(Novo1, B_Novo);
    ui::clickButtonOn(Altera1, B_Altera);
    ui::clickButtonOn(Exclui1, B_Exclui);
    ui::clickButtonOn(Filtro1, B_Filtro);
    ui::clickButtonOn(Imprime1, B_Print);
    ui::clickButtonOn(Sair1, B_Sair);

    onCreate = [this] { FormCreate(); };
    onShow = [this] { FormShow(); };
}

TF_EntryGrid2::~TF_EntryGrid2()
{
    if (MainTable)
        MainTable->close();
}

void TF_EntryGrid2::FormShow()
{
    if (!MainTableFiltro)
        MainTableFiltro = MainTable;
    // B_FiltroClick, AplicaFiltro and AtualizaValueFields all build on this text, so it has to be
    // taken before they run; until then it is empty.
    if (MainTableFiltro)
        SQL_INICIAL_Filtro = MainTableFiltro->sqlText();
    QApplication::processEvents();
    const framework::DireitosSessao d = framework::DireitosSessao::le();
    NO_Insert = d.NO_Insert;
    NO_Update = d.NO_Update;
    NO_Delete = d.NO_Delete;
    B_Novo->setEnabled(!NO_Insert);
    // Without the update right the button stays enabled and only changes its caption, so a
    // descendant's B_AlteraClick has to look at NO_Update before it lets anything be edited.
    B_Altera->setText(NO_Update ? QStringLiteral("&Visualiza") : QStringLiteral("&Altera"));
    B_Exclui->setEnabled(!NO_Delete);
    Novo1->setEnabled(B_Novo->isEnabled());
    Altera1->setEnabled(B_Altera->isEnabled());
    Exclui1->setEnabled(B_Exclui->isEnabled());
    if (MainTable)
        MainTable->open();
}

void TF_EntryGrid2::B_SairClick()
{
    close();
}

namespace {

// Picks the parameters whose names begin with PrefixoParametroFiltro, in the query's order; the
// list's own parameters are left out, as a filter does not change them.
std::vector<std::pair<std::string, db::Value>> valoresDoFiltro(const db::Query& q)
{
    std::vector<std::pair<std::string, db::Value>> r;
    for (int i = 0; i < q.params().count(); ++i)
        if (q.params()[i].name().rfind(PrefixoParametroFiltro, 0) == 0)
            r.emplace_back(q.params()[i].name(), q.params()[i].value());
    return r;
}

// Compares by position, so the same pairs in another order count as different. The kind is
// compared beside the text because the number 1 and the string 1 can print alike.
bool iguais(const std::vector<std::pair<std::string, db::Value>>& a,
            const std::vector<std::pair<std::string, db::Value>>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].first != b[i].first || a[i].second.kind() != b[i].second.kind()
            || a[i].second.toString() != b[i].second.toString())
            return false;
    return true;
}

} // namespace

bool TF_EntryGrid2::aplica(const std::string& sql, const std::vector<std::pair<std::string, db::Value>>& valores)
{
    db::Query& q = *MainTableFiltro;
    // False tells the callers to leave their saved criterion alone. A title sort since the last
    // filter has changed the text, so the same filter then runs again.
    if (sql == q.sqlText() && iguais(valores, valoresDoFiltro(q)))
        return false;
    ui::WaitCursor ampulheta;
    // The list's own parameters keep their values by name across the new text.
    q.setSql(sql);
    for (const auto& [nome, valor] : valores)
        q.paramByName(nome).setValue(valor);
    q.open();
    return true;
}

void TF_EntryGrid2::B_FiltroClick()
{
    if (!MainTableFiltro)
        return;
    TF_FiltroGlobal dialogo(this);
    dialogo.SQL_MAINTABLE = SQL_INICIAL_Filtro;
    dialogo.setCriterio(QString::fromStdString(ULTIMO_CRITERIO_Filtro));
    dialogo.CONDICAO_EXTRA = ULTIMA_CONDICAO_EXTRA;
    dialogo.setOrdem(QString::fromStdString(ULTIMO_ORDER_BY_Filtro));
    const std::string sql = dialogo.Filtro(*MainTableFiltro, false);
    // After a cancel ResultParams is empty, so with a filter in force aplica would see a
    // difference and rerun the query for nothing.
    if (!dialogo.confirmado)
        return;
    const std::string criterio = dialogo.criterio().toStdString();
    const std::string ordem = dialogo.ordem().toStdString();
    if (aplica(sql, dialogo.ResultParams)) {
        ULTIMO_CRITERIO_Filtro = criterio;
        ULTIMO_ORDER_BY_Filtro = ordem;
    }
}

// Condicao takes the place of the previous extra condition and is joined to the user's last
// criterion and order. If the result fails its test, B_OKClick throws from within Filtro, and the
// list and the saved values stay as they were.
void TF_EntryGrid2::AplicaFiltro(const std::string& Condicao)
{
    if (!MainTableFiltro)
        return;
    TF_FiltroGlobal dialogo(this);
    dialogo.SQL_MAINTABLE = SQL_INICIAL_Filtro;
    dialogo.setCriterio(QString::fromStdString(ULTIMO_CRITERIO_Filtro));
    dialogo.CONDICAO_EXTRA = Condicao;
    dialogo.setOrdem(QString::fromStdString(ULTIMO_ORDER_BY_Filtro));
    const std::string sql = dialogo.Filtro(*MainTableFiltro, true);
    if (aplica(sql, dialogo.ResultParams)) {
        ULTIMO_CRITERIO_Filtro = dialogo.criterio().toStdString();
        ULTIMO_ORDER_BY_Filtro = dialogo.ordem().toStdString();
        ULTIMA_CONDICAO_EXTRA = Condicao;
    }
}

void TF_EntryGrid2::OnCliqueTitulo(ui::DataGrid* grid, int column)
{
    db::Query* q = grid ? grid->query() : nullptr;
    if (!q || column < 0 || column >= grid->columns())
        return;
    const std::string campo = framework::NomeEntreAspas(grid->column(column).fieldName.toStdString());
    ui::WaitCursor ampulheta;
    std::string sql = q->sqlText();
    // Looked up before the text is cut below. The first click on a column finds no ascending mark
    // and sorts ASC, the second finds it and sorts DESC, the third finds only the DESC mark and
    // sorts ASC again.
    const bool ascendente = sql.find("ORDER BY " + campo + " ASC /* ORDER ASC */") != std::string::npos;
    const std::string direcao = ascendente ? " DESC /* ORDER DESC */" : " ASC /* ORDER ASC */";
    const auto marcador = sql.find(framework::MarcadorOrderBy);
    // With a marker, the old order goes and the filter before it stays. Without one, the text is
    // wrapped, so that the new ORDER BY applies to the result's columns whatever the inner query
    // contains.
    if (marcador != std::string::npos)
        sql.erase(marcador);
    else
        sql = "SELECT * FROM (" + sql + ") X";
    // The line break added below would otherwise stay behind at each cut and pile up click after
    // click.
    while (!sql.empty() && (sql.back() == '\n' || sql.back() == '\r'))
        sql.pop_back();
    sql += "\n" + std::string(framework::MarcadorOrderBy) + "\nORDER BY " + campo + direcao;
    q->setSql(sql);
    q->open();
    if (q == MainTableFiltro)
        ULTIMO_ORDER_BY_Filtro = campo;
}

void TF_EntryGrid2::AtualizaValueFields(const std::string& pChaveUnica)
{
    if (!MainTable || !MainTable->active() || MainTable->isEmpty())
        return;
    // The column name is joined into the SQL text, where it cannot be a bound parameter, so it is
    // checked first; the key's value is bound.
    framework::ValidaNomeSql(pChaveUnica, "pChaveUnica");
    db::Query q;
    q.setDatabaseName(MainTable->databaseName());
    q.setSql("SELECT * FROM ( " + SQL_INICIAL_Filtro + " ) X WHERE " + pChaveUnica + " = :pChaveUnica");
    // The initial text may name the list's own parameters, which need the same values here. A
    // filter parameter that this text does not name is passed over.
    for (int i = 0; i < MainTable->params().count(); ++i)
        if (db::Param* p = q.params().find(MainTable->params()[i].name()))
            p->setValue(MainTable->params()[i].value());
    q.paramByName("pChaveUnica").setValue(MainTable->fieldByName(pChaveUnica).value());
    q.open();
    if (q.isEmpty())
        return;
    std::vector<db::Value> valores;
    // refreshCurrentRecord gets one value per field, in the order of MainTable's fields; a column
    // the fresh row lacks keeps the value already shown.
    for (db::Field* f : MainTable->fields()) {
        db::Field* lido = q.findField(f->name());
        valores.push_back(lido ? lido->value() : f->value());
    }
    MainTable->refreshCurrentRecord(valores);
}

// Grid comes first, then cxGridTV, then cxGridBandTV; with none set nothing is printed.
void TF_EntryGrid2::B_PrintClick()
{
    if (Grid) {
        TF_Listagem listagem;
        listagem.CriaRelatorio(*Grid);
        listagem.setTitulo(QStringLiteral("Listagem ") + windowTitle());
        framework::TF_Preview preview;
        framework::F_Preview = &preview;
        // The global points at a local object. limpa is declared after it, so it clears the
        // pointer before the preview is destroyed, also when Execute throws.
        base::ScopeExit limpa([] { framework::F_Preview = nullptr; });
        preview.Execute(listagem.relatorio());
        return;
    }
    ui::DataGrid* grade = cxGridTV ? cxGridTV : cxGridBandTV;
    if (!grade)
        return;
    framework::TF_Listagem5 listagem;
    listagem.CriaRelatorio(*grade, cxGridTV ? framework::ListingGridKind::TableView
                                            : framework::ListingGridKind::BandedView);
    listagem.setTitulo(QStringLiteral("Listagem ") + windowTitle());
    framework::TF_Preview preview;
    framework::F_Preview = &preview;
    base::ScopeExit limpa([] { framework::F_Preview = nullptr; });
    preview.Execute(listagem.relatorio());
}

} // namespace entrycat
