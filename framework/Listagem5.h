#pragma once
// TF_Listagem5: the default printed listing of a grid, on the frame of TF_Relatorio_Default5: a
// silver column header band and a white detail band built at run time, one column per grid
// column (see ListingLayout for which columns print, their alignment, the turn to landscape and
// the columns left out), one line per row of the grid's dataset, each value as the field shows it.

#include "framework/ListingLayout.h"
#include "framework/Preview.h"
#include "framework/RelatorioDefault5.h"

#include <vector>

namespace db {
class Query;
}

namespace ui {
class DataGrid;
}

namespace framework {

class TF_Listagem5 : public TF_Relatorio_Default5 {
public:
    TF_Listagem5();

    // The grid's columns in order (a banded view's hidden ones are then skipped by the layout).
    void CriaRelatorio(ui::DataGrid& grid, ListingGridKind tipo);
    // The same from a column list over a dataset; without a dataset nothing is built.
    void CriaRelatorio(db::Query* dataSet, ListingGridKind tipo, const std::vector<ListingColumn>& colunas);

    // Lays the listing out over the dataset's rows; the dataset's current record is kept.
    report::Document prepara();
    // The listing as the preview renders it.
    Relatorio relatorio();

    db::Query* dataSet() const { return dataSet_; }
    const ListingLayoutResult& layout() const { return layout_; }

    static constexpr double alturaCabecalhoColunasMm = 20 / ListingLayout::pixelsPerMm;
    static constexpr double alturaDetalheMm = 17 / ListingLayout::pixelsPerMm;

private:
    db::Query* dataSet_ = nullptr;
    ListingLayoutResult layout_;
};

} // namespace framework
