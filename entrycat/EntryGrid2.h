#pragma once
// TF_EntryGrid2: the module's older list base. The descendant sets MainTable in its creation
// handler (a query of its own it closes in its destructor and clears MainTable and
// MainTableFiltro there: the base's destructor closes a MainTable still set); the base opens it when shown (after reading the session's insert, update and delete
// restrictions), filters and sorts it by rewriting its SQL around the text it had when shown,
// re-reads the current row from the database, and prints the listing of the descendant's grid.
// Enter moves to the next control in every control, grids and memos included.
//
// The filter keeps the criterion as the user typed it; what reaches the database is only the
// criterion read against the filter grammar, with every value a bound parameter (FILTRO_<n>).

#include "db/Value.h"
#include "ui/Form.h"

#include <QString>

#include <string>
#include <utility>
#include <vector>

class QAction;
class QMenu;
class QToolBar;
class QToolButton;

namespace db {
class Query;
}

namespace ui {
class DataGrid;
}

namespace entrycat {

class TF_EntryGrid2 : public ui::Form {
    Q_OBJECT
public:
    explicit TF_EntryGrid2(QWidget* parent = nullptr, const QString& name = QStringLiteral("F_EntryGrid2"));
    ~TF_EntryGrid2() override;

    void SetMaintableFiltro(db::Query* Query) { MainTableFiltro = Query; }
    const std::string& GetCriterioFiltro() const { return ULTIMO_CRITERIO_Filtro; }
    const std::string& GetSQLPrincipal() const { return SQL_INICIAL_Filtro; }
    // Filters MainTableFiltro by a condition of the descendant's code, without the dialog.
    void AplicaFiltro(const std::string& Condicao);
    // Re-reads the current row of MainTable by its key column; nothing is written.
    void AtualizaValueFields(const std::string& pChaveUnica);
    // The sort toggle of a grid's title click.
    void OnCliqueTitulo(ui::DataGrid* grid, int column);

    virtual void FormCreate() {}
    virtual void FormShow();
    virtual void B_AlteraClick() {}
    virtual void B_ExcluiClick() {}
    virtual void B_NovoClick() {}
    virtual void B_FiltroClick();
    virtual void B_PrintClick();
    void B_SairClick();

    db::Query* MainTable = nullptr;
    db::Query* MainTableFiltro = nullptr;
    std::string SQL_INICIAL_Filtro;
    std::string ULTIMO_CRITERIO_Filtro;
    std::string ULTIMO_ORDER_BY_Filtro;
    std::string ULTIMA_CONDICAO_EXTRA;
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
    ui::DataGrid* Grid = nullptr;
    ui::DataGrid* cxGridTV = nullptr;
    ui::DataGrid* cxGridBandTV = nullptr;

    QToolBar* ToolBar1 = nullptr;
    QToolButton* B_Novo = nullptr;
    QToolButton* B_Altera = nullptr;
    QToolButton* B_Exclui = nullptr;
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
    QAction* Permissoes1 = nullptr;
    QWidget* areaCliente = nullptr;

private:
    // Replaces the SQL of MainTableFiltro unless the text and every criterion value are the same.
    bool aplica(const std::string& sql, const std::vector<std::pair<std::string, db::Value>>& valores);
};

} // namespace entrycat
