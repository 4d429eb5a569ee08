#pragma once
// TF_Categoria_Nota_Entrada ("Categoria Nota Entrada"): the list of the entry-invoice categories
// in a read-only grid over the category query Q_Categoria, with its update object, the defaults
// of a new category and the checks that run before a category is posted. New, changed and
// deleted categories go through the detail form, which the list creates once and reuses.

#include "db/DataSource.h"
#include "db/Query.h"
#include "db/UpdateSql.h"
#include "db/Value.h"
#include "entrycat/EntryGrid2.h"

#include <utility>
#include <vector>

class QMenu;

namespace ui {
class DataGrid;
}

namespace entrycat {

class TF_Categoria_Nota_Entrada_Detalhe;

class TF_Categoria_Nota_Entrada : public TF_EntryGrid2 {
    Q_OBJECT
public:
    explicit TF_Categoria_Nota_Entrada(QWidget* parent = nullptr);
    ~TF_Categoria_Nota_Entrada() override;

    void FormCreate() override;
    void B_NovoClick() override;
    void B_AlteraClick() override;
    void B_ExcluiClick() override;
    void B_PrintClick() override;
    void DBGrid1DblClick();
    void Q_CategoriaAfterInsert();
    void Q_CategoriaBeforePost();

    // The values a new category starts with, in the order they are set.
    static const std::vector<std::pair<const char*, db::Value>>& ValoresPadrao();
    // The grid's "Sim"/"Não" columns and the flag each one shows.
    static const std::vector<std::pair<const char*, const char*>>& TextosSimNao();

    db::Query Q_Categoria{"Q_Categoria"};
    db::UpdateSql Upd_Categoria{"Upd_Categoria"};
    db::DataSource DSQ_Categoria{&Q_Categoria};
    ui::DataGrid* DBGrid1 = nullptr;
    QMenu* PopupMenu2 = nullptr;

private:
    TF_Categoria_Nota_Entrada_Detalhe* detalhe() const;
    // The checks after the list's own: a new or changed movement type or layout must exist.
    void verificaCodigos();
};

extern TF_Categoria_Nota_Entrada* F_Categoria_Nota_Entrada;

} // namespace entrycat
