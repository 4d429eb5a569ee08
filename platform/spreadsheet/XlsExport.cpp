// XLS export: a BIFF8 workbook stream inside a compound file, both written by this library.

#include "spreadsheet/Export.h"

#include "spreadsheet/BiffWorkbook.h"
#include "spreadsheet/CompoundFile.h"
#include "spreadsheet/ExportError.h"
#include "spreadsheet/SheetLayout.h"
#include "StagedFile.h"

#include <stdexcept>

namespace spreadsheet {

// The whole workbook stream is built in memory first, then the compound-file writer hands its
// bytes to the staged file through the callback. The commit comes last, so an exception on the way
// leaves the staged file uncommitted.
void exportXls(const Table& table, const std::string& path, const std::string& sheetName)
{
    layout::checkTable(table, BiffWorkbook::kMaxColumns, path);
    StagedFile file(path);
    const auto sheets = layout::splitIntoSheets(sheetName, table.rows.size(), BiffWorkbook::kMaxRows - 1);
    try {
        const std::string workbook = BiffWorkbook::build(table, sheets);
        CompoundFile::write(u"Workbook", workbook, [&file](std::string_view data) { file.write(data); });
    } catch (const std::length_error&) {
        // Either step inside the try can end here; other exceptions pass through unchanged.
        throw ExportError("A planilha passa de 4 GB, o limite do formato XLS; exporte-a em XLSX:", path);
    }
    file.commit();
}

} // namespace spreadsheet
