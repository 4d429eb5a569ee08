#pragma once
// What a data grid of a form shows, read the way a person reads it: the rows, the text of a
// cell, and the fields of the columns in sight.

#include "ui/DataGrid.h"
#include "ui/GridModel.h"

#include <string>
#include <vector>

inline int gridRows(const ui::DataGrid* grid)
{
    return grid->model()->rowCount();
}

// `column` counts the grid's columns, hidden ones included.
inline QString gridText(const ui::DataGrid* grid, int row, int column)
{
    return grid->gridModel()->displayText(row, column);
}

inline std::vector<std::string> shownFields(const ui::DataGrid* grid)
{
    std::vector<std::string> out;
    for (int c : grid->visibleColumns())
        out.push_back(grid->column(c).fieldName.toStdString());
    return out;
}

inline bool showsField(const ui::DataGrid* grid, const std::string& field)
{
    const int c = grid->columnIndex(QString::fromStdString(field));
    return c >= 0 && grid->columnVisible(c);
}
