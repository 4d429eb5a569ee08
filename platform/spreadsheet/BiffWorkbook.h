#pragma once
// The "Workbook" stream of an XLS file in BIFF8 ([MS-XLS]), the format that Excel 97 to 2003
// write: workbook globals (fonts, number formats, cell formats, sheet list, shared strings) and
// one substream per sheet with NUMBER, LABELSST and BOOLERR cells.
//
// A sheet holds 65,536 rows and 256 columns; the caller splits the rows into sheets
// (layout::splitIntoSheets) and checks the columns. Texts go to the shared string table,
// continued over CONTINUE records when it passes a record's 8,224 bytes, with the EXTSST index
// that Excel uses to find them.

#include "spreadsheet/SheetLayout.h"
#include "spreadsheet/Table.h"

#include <string>
#include <vector>

namespace spreadsheet {

class BiffWorkbook {
public:
    static constexpr std::size_t kMaxRows = 65536;
    static constexpr std::size_t kMaxColumns = 256;

    static std::string build(const Table& table, const std::vector<layout::SheetPart>& sheets);
};

} // namespace spreadsheet
