#pragma once
// TF_EntryGrid5: the base of the list forms. It owns the main query MainTable (cached updates,
// update object UPD_MainTable, data source DS_MainTable), reads the session user's insert,
// update and delete restrictions when shown, keeps the toolbar buttons and menu items in step
// with the restrictions and with whether the list has rows, re-sorts the list by a clicked column
// title, runs the criteria filter (the criteria kept between uses) and prints the default listing
// of its grid.
//
// The descendant supplies the SQL of MainTable and of UPD_MainTable, the grid (in Grid for a
// plain grid, cxGridTV for a table view, cxGridBandTV for a banded view) and the actions of new,
// change and delete, by replacing the virtual handlers (calling the base's first where it has one).

#include "db/DataSource.h"
#include "db/Query.h"
#include "db/UpdateSql.h"
#include "ui/Form.h"

#include <QString>

#include <string>

class QAction;
class QMenu;
class QToolBar;
class QToolButton;

namespace ui {
class DataGrid;
class Translations;
}

namespace framework {

class TF_FiltroGlobal2;

class TF_EntryGrid5 : public ui::Form {
    Q_OBJECT
public:
    explicit TF_EntryGrid5(QWidget* parent = nullptr, const QString& name = QStringLiteral("F_EntryGrid5"));
    ~TF_EntryGrid5() override;

    virtual void FormCreate();
    void formCreate() { FormCreate(); }
    virtual void FormShow();
    virtual void FormClose();
    void Ativa_Desativa_Botoes();

    virtual void B_NovoClick() {}
    virtual void B_AlteraClick() {}
    virtual void B_ExcluiClick() {}
    virtual void B_LocalizaClick();
    virtual void B_FiltroClick();
    virtual void B_PrintClick();
    virtual void B_SairClick();

    // Title sort of a plain grid: the list rule (the WHERE marker appended only when the text has
    // none), then "ORDER BY" the quoted field.
    void CliqueTitulo(ui::DataGrid* grid, int column);
    void CliqueTitulo(db::Query& query, const std::string& campo);
    // Title sort of a table or banded view: by the view's focused column, "DESC" when that column
    // is sorted ascending now and "ASC" otherwise; the column then shows the new direction.
    void CliqueTituloCxGrid(ui::DataGrid* pGrid, int column);

    // Shows or hides a toolbar button (a tool bar shows its buttons through actions).
    void setBotaoVisivel(QToolButton* botao, bool visivel);
    bool botaoVisivel(const QToolButton* botao) const;

    bool noInsert() const { return NO_Insert; }
    bool noUpdate() const { return NO_Update; }
    bool noDelete() const { return NO_Delete; }

    db::Query MainTable{"MainTable"};
    db::UpdateSql UPD_MainTable{"UPD_MainTable"};
    db::DataSource DS_MainTable{&MainTable};
    db::Query Q_Criterio_Filtro2{"Q_Criterio_Filtro2"};
    db::UpdateSql Upd_Criterio{"Upd_Criterio"};

    QToolBar* ToolBar1 = nullptr;
    QToolButton* B_Novo = nullptr;
    QToolButton* B_Altera = nullptr;
    QToolButton* B_Exclui = nullptr;
    QToolButton* B_Localiza = nullptr;
    QToolButton* B_Pesquisa_Principal = nullptr;
    QToolButton* B_Filtro = nullptr;
    QToolButton* B_Print = nullptr;
    QToolButton* B_Sair = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Novo1 = nullptr;
    QAction* Altera1 = nullptr;
    QAction* Exclui1 = nullptr;
    QAction* Filtro1 = nullptr;
    QAction* Imprime1 = nullptr;
    QAction* Sair1 = nullptr;
    ui::Translations* siLang_F_EntryGrid5 = nullptr;
    QWidget* areaCliente = nullptr;

    // The descendant's grid, for the listing: the first one set is printed.
    ui::DataGrid* Grid = nullptr;
    ui::DataGrid* cxGridTV = nullptr;
    ui::DataGrid* cxGridBandTV = nullptr;

    // The filter dialog while B_FiltroClick runs.
    TF_FiltroGlobal2* filtroAtivo() const { return F_FiltroGlobal2; }

private:
    TF_FiltroGlobal2* F_FiltroGlobal2 = nullptr;
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
};

} // namespace framework
