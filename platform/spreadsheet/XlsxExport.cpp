// XLSX export through libxlsxwriter: shared strings, one cell format per number-format code, a
// bold header row.

#include "spreadsheet/Export.h"

#include "spreadsheet/ExportError.h"
#include "spreadsheet/SheetLayout.h"
#include "StagedFile.h"
#include "XlsxVerifier.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

namespace spreadsheet {
namespace {

constexpr std::size_t kXlsxMaxRows = 1048576;
constexpr std::size_t kXlsxMaxColumns = 16384;

// Excel reads "_xHHHH_" in a cell text as the character HHHH (the form libxlsxwriter writes
// control characters in); a text that holds such a sequence itself has its underscore escaped.
std::string cellText(std::string_view text)
{
    // The text goes through validUtf8 before the search, so the positions found below stay valid
    // for the string that is returned.
    std::string valid = layout::validUtf8(text);
    const auto isHex = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    };
    // "_x0041_" becomes "_x005F_x0041_", which a reader turns back into "_x0041_". A sequence that
    // is not an escape is left alone and the search goes on one character later.
    for (std::size_t at = valid.find("_x"); at != std::string::npos; at = valid.find("_x", at + 1)) {
        // The sequence is seven characters long, so the length test has to come before the test of
        // the character at offset 6.
        if (at + 7 > valid.size() || valid[at + 6] != '_' ||
            !std::all_of(valid.begin() + at + 2, valid.begin() + at + 6, isHex))
            continue;
        valid.replace(at, 1, "_x005F_");
        // Moves to the last character of the inserted text. That underscore and the old "x0041_"
        // form the same pattern again, so a search starting on it or before it would escape it
        // without end.
        at += 6;
    }
    return valid;
}

struct WorkbookCloser {
    // An abandoned export frees the workbook without writing it.
    void operator()(lxw_workbook* workbook) const { lxw_workbook_free(workbook); }
};

// Builds one workbook in a fixed order: the constructor, writeSheet for each part, then close
// once, after which workbook_ is empty. The table and the staged file are held by reference and
// must outlive the writer.
class XlsxWriter {
public:
    XlsxWriter(const Table& table, StagedFile& file) : table_(table), file_(file)
    {
        workbook_.reset(workbook_new(file_.tempPath().c_str()));
        if (!workbook_)
            throw ExportError("Não foi possível criar a planilha", file_.target());
        header_ = workbook_add_format(workbook_.get());
        format_set_bold(header_);
        // Filled in column order, so formats_[c] belongs to table_.columns[c]; writeSheet relies
        // on the shared index.
        for (const auto& column : table_.columns)
            formats_.push_back(layout::columnFormats(column));
    }

    // Expects one width per table column, and a part whose rows all lie inside table_.rows.
    void writeSheet(const layout::SheetPart& part, const std::vector<double>& widths)
    {
        lxw_worksheet* sheet = workbook_add_worksheet(workbook_.get(), part.name.c_str());
        if (sheet == nullptr)
            throw ExportError("Nome de aba inválido (\"" + part.name + "\") na planilha", file_.target());
        for (std::size_t c = 0; c < table_.columns.size(); ++c) {
            const auto col = static_cast<lxw_col_t>(c);
            check(worksheet_set_column(sheet, col, col, widths[c], nullptr));
            check(worksheet_write_string(sheet, 0, col, cellText(table_.columns[c].caption).c_str(),
                                         header_));
        }
        for (std::size_t r = 0; r < part.rowCount; ++r) {
            const auto& row = table_.rows[part.firstRow + r];
            // Sheet row 0 holds the captions, so the part's row r lands one lower: with firstRow
            // 1048575, table row 1048575 is written to sheet row 1.
            const auto sheetRow = static_cast<lxw_row_t>(r + 1);
            for (std::size_t c = 0; c < row.size() && c < table_.columns.size(); ++c)
                writeCell(sheet, sheetRow, static_cast<lxw_col_t>(c), row[c], formats_[c]);
        }
    }

    void close()
    {
        // workbook_close writes the file and frees the workbook even when it fails, so ownership
        // is given up first; otherwise the deleter would free it a second time.
        const lxw_error error = workbook_close(workbook_.release());
        if (error != LXW_NO_ERROR)
            throw ExportError(std::string("Não foi possível gravar a planilha (") + lxw_strerror(error) + ")",
                              file_.target());
    }

private:
    void writeCell(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, const Cell& cell,
                   const layout::ColumnFormats& formats)
    {
        // A null cell matches no branch, so nothing is written for it.
        if (const auto* number = std::get_if<double>(&cell)) {
            // NaN and the infinities have no numeric form in a sheet, so such a cell stays empty.
            if (std::isfinite(*number))
                check(worksheet_write_number(sheet, row, col, *number, format(formats.number)));
        } else if (const auto* text = std::get_if<std::string>(&cell)) {
            if (!text->empty())
                check(worksheet_write_string(sheet, row, col, cellText(*text).c_str(), nullptr));
        } else if (const auto* date = std::get_if<base::DateTime>(&cell)) {
            const auto serial = layout::excelSerial(*date);
            // A value at midnight equals its own date part and takes the date format; one at 08:30
            // differs from it and takes the date-time format.
            const bool withTime = *date != date->date();
            // A date without a serial is written as text, so it still appears in the sheet.
            if (serial)
                check(worksheet_write_number(sheet, row, col, *serial,
                                             format(withTime ? formats.dateTime : formats.date)));
            else
                check(worksheet_write_string(sheet, row, col, date->toBr().c_str(), nullptr));
        } else if (const auto* flag = std::get_if<bool>(&cell)) {
            check(worksheet_write_boolean(sheet, row, col, *flag ? 1 : 0, nullptr));
        }
    }

    lxw_format* format(const std::string& code)
    {
        // A null format leaves the cell with the workbook's default one.
        if (code.empty())
            return nullptr;
        // The reference is to the map's own slot, which starts as null for a new code. Filling it
        // below makes later cells with the same code share one format instead of adding one per
        // cell.
        auto& format = byCode_[code];
        if (format == nullptr) {
            format = workbook_add_format(workbook_.get());
            format_set_num_format(format, code.c_str());
        }
        return format;
    }

    void check(lxw_error error) const
    {
        if (error != LXW_NO_ERROR)
            throw ExportError(std::string("Não foi possível montar a planilha (") + lxw_strerror(error) + ")",
                              file_.target());
    }

    const Table& table_;
    StagedFile& file_;
    std::unique_ptr<lxw_workbook, WorkbookCloser> workbook_;
    lxw_format* header_ = nullptr;
    std::vector<layout::ColumnFormats> formats_;
    // The workbook owns these formats, so the pointers are valid only until it is closed or freed.
    std::map<std::string, lxw_format*> byCode_;
};

} // namespace

void exportXlsx(const Table& table, const std::string& path, const std::string& sheetName)
{
    layout::checkTable(table, kXlsxMaxColumns, path);
    StagedFile file(path);
    file.release(); // libxlsxwriter opens the temporary file itself
    XlsxWriter writer(table, file);
    const auto widths = layout::columnWidths(table);
    // The header takes one row of each sheet, which leaves 1048575 for data; a table of 1048576
    // rows no longer fits on one.
    for (const auto& part : layout::splitIntoSheets(sheetName, table.rows.size(), kXlsxMaxRows - 1))
        writer.writeSheet(part, widths);
    // The file is complete only after close, so the verifier must run after it, and the commit
    // only once the verifier has accepted the file.
    writer.close();
    XlsxVerifier::verify(file.tempPath(), path);
    file.commit();
}

} // namespace spreadsheet
