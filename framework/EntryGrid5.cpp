/*
 * Drives a list form over MainTable: showing it reads the user's rights, opens the query and sets
 * the buttons, and the query's own events keep those buttons in step afterwards. Menu items act
 * through the toolbar buttons and copy their enabled state. Filtering passes criteria to a dialog
 * and back, printing turns the grid in use into a report, and the title clicks rewrite the query's
 * ORDER BY and reopen it. The rights must be read before MainTable opens.
 */
#include "framework/EntryGrid5.h"

#include "base/ScopeExit.h"
#include "framework/ClausulaSql.h"
#include "framework/FiltroGlobal2.h"
#include "framework/Listagem5.h"
#include "framework/RotinasBanco.h"
#include "ui/Controls.h"
#include "ui/DataGrid.h"
#include "ui/Handlers.h"
#include "ui/ModuleApplication.h"
#include "ui/Translations.h"
#include "ui/WaitCursor.h"
#include "framework/DireitosSessao.h"

#include <QApplication>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace framework {

TF_EntryGrid5::TF_EntryGrid5(QWidget* parent, const QString& name) : ui::Form(name, parent)
{
    setWindowTitle(QStringLiteral("EntryGrid5"));
    setKeyPreview(false);
    setEnterAsTab(true);
    setEnterInMemos(false);

    MainTable.setCachedUpdates(true);
    MainTable.setUpdateObject(&UPD_MainTable);
    // Opening, posting or deleting can change whether there is a row to work on. The handlers use
    // buttons created further down, so MainTable must not be opened before the constructor has
    // built them.
    MainTable.afterOpen = [this](db::Query&) { Ativa_Desativa_Botoes(); };
    MainTable.afterPost = [this](db::Query&) { Ativa_Desativa_Botoes(); };
    MainTable.afterDelete = [this](db::Query&) { Ativa_Desativa_Botoes(); };
    TF_FiltroGlobal2::preparaCriterio(Q_Criterio_Filtro2, Upd_Criterio);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ToolBar1 = ui::makeToolBar(this, "ToolBar1");
    layout->addWidget(ToolBar1);
    areaCliente = ui::make<QWidget>(this, "areaCliente");
    layout->addWidget(areaCliente, 1);

    B_Novo = ui::makeSpeedButton(ToolBar1, "B_Novo", QStringLiteral("&Novo"), QStringLiteral("Cria um novo registro"));
    B_Altera = ui::makeSpeedButton(ToolBar1, "B_Altera", QStringLiteral("&Altera"), QStringLiteral("Altera o registro corrente"));
    B_Exclui = ui::makeSpeedButton(ToolBar1, "B_Exclui", QStringLiteral("&Exclui"), QStringLiteral("Exclui o registro corrente"));
    B_Localiza = ui::makeSpeedButton(ToolBar1, "B_Localiza", QStringLiteral("&Localiza"), QStringLiteral("Localiza um registro"));
    B_Pesquisa_Principal = ui::makeSpeedButton(ToolBar1, "B_Pesquisa_Principal", QStringLiteral("&Pesquisa"), QStringLiteral("Localiza um registro"));
    B_Filtro = ui::makeSpeedButton(ToolBar1, "B_Filtro", QStringLiteral("&Filtro"), QStringLiteral("Filtra os dados"));
    B_Print = ui::makeSpeedButton(ToolBar1, "B_Print", QStringLiteral("&Imprime"), QStringLiteral("Imprime relatório de conferência"));
    B_Sair = ui::makeSpeedButton(ToolBar1, "B_Sair", QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"));
    for (QToolButton* b : {B_Novo, B_Altera, B_Exclui, B_Localiza, B_Pesquisa_Principal, B_Filtro, B_Print, B_Sair})
        ToolBar1->addWidget(b);
    // Starts hidden, through the toolbar's action rather than the button itself.
    setBotaoVisivel(B_Pesquisa_Principal, false);

    PopupMenu1 = ui::makePopupMenu(this, "PopupMenu1");
    Novo1 = ui::addMenuItem(PopupMenu1, "Novo1", QStringLiteral("&Novo"), QKeySequence(Qt::Key_Insert));
    Altera1 = ui::addMenuItem(PopupMenu1, "Altera1", QStringLiteral("&Altera"), QKeySequence(Qt::ALT | Qt::Key_Return));
    Exclui1 = ui::addMenuItem(PopupMenu1, "Exclui1", QStringLiteral("&Exclui"), QKeySequence(Qt::CTRL | Qt::Key_Delete));
    ui::addMenuSeparator(PopupMenu1);
    Filtro1 = ui::addMenuItem(PopupMenu1, "Filtro1", QStringLiteral("&Filtro"), QKeySequence(Qt::CTRL | Qt::Key_F));
    Imprime1 = ui::addMenuItem(PopupMenu1, "Imprime1", QStringLiteral("&Imprime"), QKeySequence(Qt::CTRL | Qt::Key_P));
    ui::addMenuSeparator(PopupMenu1);
    Sair1 = ui::addMenuItem(PopupMenu1, "Sair1", QStringLiteral("&Sair"), QKeySequence(Qt::ALT | Qt::Key_F4));
    ui::attachPopupMenu(this, PopupMenu1);

    siLang_F_EntryGrid5 = new ui::Translations(this);
    siLang_F_EntryGrid5->addString(QStringLiteral("IDS_0"), QStringLiteral("Listagem "), QStringLiteral("Listado"), QStringLiteral("Report"));

    ui::onClick(B_Novo, this, [this] { B_NovoClick(); });
    ui::onClick(B_Altera, this, [this] { B_AlteraClick(); });
    ui::onClick(B_Exclui, this, [this] { B_ExcluiClick(); });
    ui::onClick(B_Localiza, this, [this] { B_LocalizaClick(); });
    ui::onClick(B_Filtro, this, [this] { B_FiltroClick(); });
    ui::onClick(B_Print, this, [this] { B_PrintClick(); });
    ui::onClick(B_Sair, this, [this] { B_SairClick(); });
    ui::clickButtonOn(Novo1, B_Novo);
    ui::clickButtonOn(Altera1, B_Altera);
    ui::clickButtonOn(Exclui1, B_Exclui);
    ui::clickButtonOn(Filtro1, B_Filtro);
    ui::clickButtonOn(Imprime1, B_Print);
    ui::clickButtonOn(Sair1, B_Sair);

    onCreate = [this] { FormCreate(); };
    onShow = [this] { FormShow(); };
    onClose = [this] { FormClose(); };
}

TF_EntryGrid5::~TF_EntryGrid5()
{
    // Closed in the destructor body, while the child controls still exist; the base class deletes
    // them later.
    MainTable.close();
}

void TF_EntryGrid5::setBotaoVisivel(QToolButton* botao, bool visivel)
{
    // A widget added to a QToolBar is shown or hidden by the action that wraps it, so the button's
    // own setVisible would not be reliable. A button that is not on the toolbar is left as it is.
    for (QAction* a : ToolBar1->actions())
        if (ToolBar1->widgetForAction(a) == botao)
            a->setVisible(visivel);
}

bool TF_EntryGrid5::botaoVisivel(const QToolButton* botao) const
{
    for (QAction* a : ToolBar1->actions())
        if (ToolBar1->widgetForAction(a) == botao)
            return a->isVisible();
    // Reached for a button that is not on this toolbar; isHidden reports an explicit hide and does
    // not depend on the parent being shown.
    return !botao->isHidden();
}

void TF_EntryGrid5::FormCreate()
{
    LogAuditoriaAtivo = true;
}

void TF_EntryGrid5::FormShow()
{
    FormAtual = objectName().toStdString();
    Q_Criterio_Filtro2.open();
    // Lets the form paint before the queries below hold the thread. Other waiting events, user
    // input included, are also handled here, before the rights are known.
    QApplication::processEvents();
    // Read before the open because afterOpen calls Ativa_Desativa_Botoes, which uses these flags.
    const DireitosSessao d = DireitosSessao::le();
    NO_Insert = d.NO_Insert;
    NO_Update = d.NO_Update;
    NO_Delete = d.NO_Delete;
    MainTable.open();
    // Repeats the refresh so the buttons are right even when a form has put its own handler in
    // afterOpen.
    Ativa_Desativa_Botoes();
}

void TF_EntryGrid5::FormClose()
{
    // MainTable is not closed here but in the destructor; B_FiltroClick reopens the criteria when
    // it finds them closed.
    Q_Criterio_Filtro2.close();
}

void TF_EntryGrid5::Ativa_Desativa_Botoes()
{
    // Inserting needs no current row, so this depends on the right alone and works on an empty
    // list.
    B_Novo->setEnabled(!NO_Insert);
    const bool temLinha = MainTable.active() && !MainTable.isEmpty();
    if (temLinha) {
        // NO_Update is not applied here, so a user without that right can still open the record.
        // Hidden buttons keep the enabled state they had.
        if (botaoVisivel(B_Altera))
            B_Altera->setEnabled(true);
        if (botaoVisivel(B_Print))
            B_Print->setEnabled(true);
        if (botaoVisivel(B_Exclui))
            B_Exclui->setEnabled(!NO_Delete);
    } else {
        // With an empty or closed query these three are disabled whatever the rights say: a user
        // with no restrictions is left with B_Novo from this group.
        for (QToolButton* b : {B_Altera, B_Exclui, B_Print})
            if (botaoVisivel(b))
                b->setEnabled(false);
    }
    // Copied last, once the button states are final, so menu and toolbar agree.
    Novo1->setEnabled(B_Novo->isEnabled());
    Altera1->setEnabled(B_Altera->isEnabled());
    Exclui1->setEnabled(B_Exclui->isEnabled());
    Imprime1->setEnabled(B_Print->isEnabled());
}

void TF_EntryGrid5::B_LocalizaClick()
{
    clearActiveControl();
}

void TF_EntryGrid5::B_SairClick()
{
    close();
}

void TF_EntryGrid5::B_FiltroClick()
{
    auto dialogo = std::make_unique<TF_FiltroGlobal2>(this);
    F_FiltroGlobal2 = dialogo.get();
    // Declared after dialogo and so destroyed before it: the shared pointer is cleared before the
    // dialog is freed, also when an exception leaves the method.
    base::ScopeExit libera([this] { F_FiltroGlobal2 = nullptr; });
    if (!Q_Criterio_Filtro2.active())
        Q_Criterio_Filtro2.open();
    // The dialog works on its own copy of the criteria. They are copied back just when OK is set,
    // so a cancelled dialog leaves the earlier criteria for the next time.
    TF_FiltroGlobal2::CopiaCriterios(Q_Criterio_Filtro2, dialogo->Q_Criterio);
    dialogo->Filtro(MainTable);
    if (dialogo->OK)
        TF_FiltroGlobal2::CopiaCriterios(dialogo->Q_Criterio, Q_Criterio_Filtro2);
}

void TF_EntryGrid5::B_PrintClick()
{
    // The first grid set wins, in the order Grid, cxGridTV, cxGridBandTV. The choice of tipo below
    // follows the same order and must keep doing so, or the report would be told the wrong kind of
    // grid.
    ui::DataGrid* grade = Grid ? Grid : cxGridTV ? cxGridTV : cxGridBandTV;
    if (!grade)
        return;
    const ListingGridKind tipo = Grid ? ListingGridKind::PlainGrid
                                      : cxGridTV ? ListingGridKind::TableView : ListingGridKind::BandedView;
    // Declared before preview, so the report outlives the preview that shows it.
    TF_Listagem5 listagem;
    listagem.CriaRelatorio(*grade, tipo);
    listagem.setTitulo(siLang_F_EntryGrid5->text(QStringLiteral("IDS_0")) + windowTitle());
    TF_Preview preview;
    F_Preview = &preview;
    preview.Execute(listagem.relatorio());
}

void TF_EntryGrid5::CliqueTitulo(db::Query& query, const std::string& campo)
{
    ui::WaitCursor ampulheta;
    LinhasSql linhas = query.sql();
    // SemWhere adds the WHERE marker whenever the text has none, even if an ORDER BY marker is
    // there, so that a later SubstituiCondicao can find its place.
    OrdenaPorCampo(linhas, campo, RegraMarcadorWhere::SemWhere);
    query.setSqlLines(std::move(linhas));
    query.open();
}

void TF_EntryGrid5::CliqueTitulo(ui::DataGrid* grid, int column)
{
    db::Query* q = grid ? grid->query() : nullptr;
    // Columns run from 0 to columns() - 1; a click outside them, or on a grid without a query,
    // changes nothing.
    if (!q || column < 0 || column >= grid->columns())
        return;
    CliqueTitulo(*q, grid->column(column).fieldName.toStdString());
}

void TF_EntryGrid5::CliqueTituloCxGrid(ui::DataGrid* pGrid, int column)
{
    db::Query* q = pGrid ? pGrid->query() : nullptr;
    if (!q)
        return;
    // The view's focused column decides; the clicked one only when no column has the focus.
    int coluna = pGrid->currentIndex().isValid() ? pGrid->currentIndex().column() : column;
    if (coluna < 0 || coluna >= pGrid->columns())
        return;
    // The grid's sort mark holds the current direction. An unsorted column gives false and sorts
    // ASC, the next click finds Ascending and sorts DESC, and the one after returns to ASC.
    const bool ascendente = pGrid->sortOrder(coluna) == ui::SortOrder::Ascending;
    {
        ui::WaitCursor ampulheta;
        LinhasSql linhas = q->sql();
        OrdenaPorCampo(linhas, pGrid->column(coluna).fieldName.toStdString(), RegraMarcadorWhere::SemWhere,
                       ascendente ? "DESC" : "ASC");
        q->setSqlLines(std::move(linhas));
        q->open();
    }
    // The mark changes after the query has reopened: if the open throws, it still shows the former
    // direction, and the next click tries the same one again.
    pGrid->setSortOrder(coluna, ascendente ? ui::SortOrder::Descending : ui::SortOrder::Ascending);
}

} // namespace framework
