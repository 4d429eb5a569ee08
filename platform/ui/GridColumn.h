#pragma once

#include "Value.h"

#include <QString>
#include <Qt>

#include <string>

namespace ui {

enum class SummaryKind { None, Sum, Count, Min, Max, Average };

// A footer summary of a column over every record of the dataset. The format is a float mask
// (DisplayFormat): "Total:,0", ",0.00", " ,0.00;- ,0.00". Null values are left out.
struct GridSummary {
    SummaryKind kind = SummaryKind::None;
    std::string format;
};

// One column of a DataGrid as the form defines it. Width and visibility are the starting values:
// once added, the grid's own (columnWidth, isColumnHidden) hold, so what the user resizes is what
// the listing and the export see.
struct GridColumn {
    QString name;      // the original column's name (cxGrid1DBTableView1VALOR)
    QString fieldName; // the dataset field it shows
    QString caption;   // empty: the field's name
    int width = 80;
    bool visible = true;
    bool editable = false;
    int band = -1; // index of its band in a banded grid
    // Float mask for numbers, date mask for dates; empty: the field's display format, else the
    // module's text forms (decimal comma, dd/mm/yyyy).
    std::string displayFormat;
    Qt::Alignment alignment = {}; // empty: by type (numbers right, dates centred, texts left)
    // A check box that shows and writes these two values (1/0, 'S'/'N'); a click posts the row.
    bool checkBox = false;
    db::Value checkedValue = std::int32_t(1);
    db::Value uncheckedValue = std::int32_t(0);
    GridSummary summary;
};

// A column group of a banded grid, with its caption over the captions of its columns.
struct GridBand {
    QString caption;
    bool visible = true;
};

} // namespace ui
