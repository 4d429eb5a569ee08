#pragma once
// What the XLSX and the XLS writer share: the split of the rows into sheets, sheet names, the
// display formats of each column, column widths, date serials and text checks.

#include "spreadsheet/Table.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace spreadsheet::layout {

struct SheetPart {
    std::string name;
    std::size_t firstRow = 0; // index into Table::rows
    std::size_t rowCount = 0;
};

// The sheets that hold `rows` data rows when one sheet takes `maxDataRows` under its header; an
// empty table still gets one sheet (header only).
std::vector<SheetPart> splitIntoSheets(const std::string& sheetName, std::size_t rows,
                                       std::size_t maxDataRows);

// A name Excel accepts: characters []:*?/\ become "_", at most 31 characters (Excel's limit, room
// left for `suffix`), not empty, no leading or trailing apostrophe.
std::string sheetName(std::string_view wanted, std::string_view suffix = {});

// Excel serial of a date in the 1900 date system, which counts the non-existent 29/02/1900: days
// since 1899-12-30 from March 1900 on, one less before. Before 1900-01-01: none.
std::optional<double> excelSerial(const base::DateTime& date);

// Excel number-format codes for the number and date cells of a column ("" is General).
struct ColumnFormats {
    std::string number;
    std::string date;
    std::string dateTime;
};
ColumnFormats columnFormats(const Column& column);
inline constexpr const char* kDateFormat = "dd/mm/yyyy";
inline constexpr const char* kDateTimeFormat = "dd/mm/yyyy hh:mm:ss";

// Width of each column in characters, from its caption and its longest value.
std::vector<double> columnWidths(const Table& table);

// `text` with every ill-formed UTF-8 sequence replaced by U+FFFD.
std::string validUtf8(std::string_view text);
// Code units of `text` in UTF-16, the unit of Excel's 32,767-character cell limit.
std::size_t utf16Length(std::string_view validText);
inline constexpr std::size_t kMaxCellText = 32767;

// Raises ExportError for `path` when the table has more columns than `maxColumns` or a text that
// does not fit a cell.
void checkTable(const Table& table, std::size_t maxColumns, const std::string& path);

} // namespace spreadsheet::layout
