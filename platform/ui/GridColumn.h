#pragma once

#include "db/Value.h"

#include <QString>
#include <Qt>

#include <string>
#include <utility>

namespace ui {

enum class SummaryKind { None, Sum, Count, Min, Max, Average };

// A footer summary of a column over every record of the dataset. The format is a float mask
// (base::DisplayFormat): "Total:,0", ",0.00", " ,0.00;- ,0.00". Null values are left out.
struct GridSummary {
    SummaryKind kind = SummaryKind::None;
    std::string format;
};

// One column of a DataGrid as the form defines it. Width and visibility are the starting values:
// once added, the grid's own (columnWidth, isColumnHidden) hold, so what the user resizes is what
// the listing and the export see.
//
//   grid->addColumn(ui::GridColumn(u"VALOR_ICMS"_s, u"Valor Imposto"_s, 90).setFormat(",0.00").setSum(" ,0.00;- ,0.00"));
struct GridColumn {
    explicit GridColumn(QString field = {}, QString title = {}, int columnWidth = 80)
        : fieldName(std::move(field)), caption(std::move(title)), width(columnWidth)
    {
    }

    GridColumn& setName(QString v) { name = std::move(v); return *this; }
    GridColumn& setCaption(QString v) { caption = std::move(v); return *this; }
    GridColumn& setWidth(int v) { width = v; return *this; }
    GridColumn& setVisible(bool v = true) { visible = v; return *this; }
    GridColumn& setEditable(bool v = true) { editable = v; return *this; }
    GridColumn& setBand(int v) { band = v; return *this; }
    GridColumn& setFormat(std::string v) { displayFormat = std::move(v); return *this; }
    GridColumn& setAlignment(Qt::Alignment v) { alignment = v; return *this; }
    GridColumn& setCheckBox(db::Value checked = std::int32_t(1), db::Value unchecked = std::int32_t(0))
    {
        checkBox = true;
        checkedValue = std::move(checked);
        uncheckedValue = std::move(unchecked);
        return *this;
    }
    GridColumn& setSummary(SummaryKind kind, std::string format = {}) { summary = {kind, std::move(format)}; return *this; }
    GridColumn& setSum(std::string format = {}) { return setSummary(SummaryKind::Sum, std::move(format)); }

    QString fieldName; // the dataset field it shows
    QString caption;   // empty: the field's name
    int width = 80;
    QString name;      // the original column's name (cxGrid1DBTableView1VALOR)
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
