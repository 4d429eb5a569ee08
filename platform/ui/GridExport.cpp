/*
 * Copies a grid into a spreadsheet table: first one column description per visible column, then
 * one row of typed cells per record. Both passes walk the same list of column indexes, so cell n
 * of a row belongs to column n of the table. Values come from the model unformatted; masks only
 * decide a column's kind and decimals.
 */
#include "ui/GridExport.h"

#include "ui/DataGrid.h"
#include "base/DisplayFormat.h"
#include "ui/GridModel.h"
#include "FieldText.h"

namespace ui {

namespace {

spreadsheet::Cell toCell(const db::Value& v)
{
    switch (v.kind()) {
    case db::Kind::Null: return {};
    case db::Kind::Bool: return v.toBool();
    case db::Kind::Int32:
    case db::Kind::Int64:
    case db::Kind::Float:
    case db::Kind::Currency: return v.toDouble();
    case db::Kind::DateTime: return *v.dateTimeIf();
    case db::Kind::String:
        // An empty text exports as an empty cell, the same as Null.
        if (v.stringRef().empty())
            return {};
        return v.stringRef();
    case db::Kind::Blob: return {};
    }
    return {};
}

} // namespace

spreadsheet::Table gridToTable(DataGrid& grid)
{
    GridModel& model = *grid.gridModel();
    // Must precede rowCount(), which counts only the records fetched so far.
    model.fetchAll();
    const std::vector<int> columns = grid.visibleColumns();
    spreadsheet::Table table;
    for (const int c : columns) {
        const GridColumn& def = model.column(c);
        spreadsheet::Column out;
        out.caption = grid.columnCaption(c).toStdString();
        if (def.checkBox) {
            out.kind = spreadsheet::ColumnKind::Boolean;
        } else if (model.isDate(c)) {
            // The kind follows the column's mask; toCell still hands over the full date and time.
            out.kind = base::DisplayFormat(def.displayFormat).hasTimeParts() ? spreadsheet::ColumnKind::DateTime
                                                                       : spreadsheet::ColumnKind::Date;
        } else if (model.isNumeric(c)) {
            db::Field* f = model.field(c);
            const std::string& mask = !def.displayFormat.empty() ? def.displayFormat : (f ? f->displayFormat() : def.displayFormat);
            out.decimals = base::DisplayFormat(mask).fixedDecimals();
            // An integer field whose mask yields decimals above 0 is exported as Number, so that
            // they are kept.
            out.kind = f && f->dataType() == db::FieldType::Integer && out.decimals <= 0 ? spreadsheet::ColumnKind::Integer
                                                                                          : spreadsheet::ColumnKind::Number;
        }
        table.columns.push_back(std::move(out));
    }
    const int rows = model.rowCount();
    table.rows.reserve(static_cast<std::size_t>(rows));
    for (int row = 0; row < rows; ++row) {
        std::vector<spreadsheet::Cell> cells;
        cells.reserve(columns.size());
        for (const int c : columns) {
            const db::Value v = model.value(row, c);
            const GridColumn& def = model.column(c);
            // The cell is true only for the checked value; the unchecked value and anything else
            // give false.
            if (def.checkBox)
                cells.emplace_back(sameFieldValue(v, def.checkedValue));
            else
                cells.push_back(toCell(v));
        }
        table.rows.push_back(std::move(cells));
    }
    return table;
}

} // namespace ui
