#pragma once
// TF_Listagem: the module's older printed listing of a plain data grid, on the page frame of the
// default report (logo, title, "KELVO - Sistemas Corporativos", "Emissão:", "Página:") without
// the header and footer lines. Its columns are the grid's visible columns, placed by the
// framework's listing rules for a plain grid (landscape once, the footer's texts moved, a
// column that still does not fit left out), each aligned as its grid column is.

#include "framework/Listagem5.h"

namespace ui {
class DataGrid;
}

namespace entrycat {

class TF_Listagem : public framework::TF_Listagem5 {
public:
    TF_Listagem();
    void CriaRelatorio(ui::DataGrid& Grid);
};

} // namespace entrycat
