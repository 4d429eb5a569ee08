#pragma once
// The data of a spreadsheet export: the grid's visible columns and all its rows, as values (not
// as the grid's display texts), so that numbers and dates arrive in the spreadsheet as numbers
// and dates.

#include "base/DateTime.h"

#include <string>
#include <variant>
#include <vector>

namespace spreadsheet {

enum class ColumnKind { Text, Number, Integer, Date, DateTime, Boolean };

struct Column {
    std::string caption;
    ColumnKind kind = ColumnKind::Text;
    // Decimals that number columns show (with thousands grouping); -1 shows the value as it is.
    int decimals = -1;
};

// Null is an empty cell. A cell's own type decides what is written; the column's kind only
// chooses the display format (a number in a date column is shown as a date serial, a date in a
// text column still as a date).
using Cell = std::variant<std::monostate, double, std::string, base::DateTime, bool>;

struct Table {
    std::vector<Column> columns;
    // A row shorter than the columns ends in empty cells; cells past the last column are ignored.
    std::vector<std::vector<Cell>> rows;
};

} // namespace spreadsheet
