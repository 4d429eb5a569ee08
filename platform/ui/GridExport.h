#pragma once

#include "spreadsheet/Table.h"

namespace ui {

class DataGrid;

// The grid as a spreadsheet export sees it: its visible columns in their visual order with their
// captions, and every record of the dataset (fetched to the end), as values: numbers as numbers
// (with the column's fixed decimals), dates as dates, texts as texts, check-box columns as
// booleans. The dataset's cursor does not move.
spreadsheet::Table gridToTable(DataGrid& grid);

} // namespace ui
