#pragma once
// Export of a table to a spreadsheet file: one header row of captions (bold), then the rows;
// numbers, dates and booleans as such, texts as texts, nulls and empty texts as empty cells.
//
// Both functions write to a temporary file beside `path` and rename it over `path` only when
// everything was written (and, for XLSX, read back complete), so a failure (disk full, no
// permission) leaves no half-written file and an earlier file of that name untouched; they raise
// ExportError naming `path`.
//
// Rows beyond one sheet's capacity (65,535 data rows under the header in XLS, 1,048,575 in XLSX)
// continue on further sheets named "<sheetName> (2)", "(3)", ..., each with its own header row.
// More columns than a sheet holds (256 in XLS, 16,384 in XLSX), or a text longer than a cell holds
// (32,767 characters), is an error: nothing is cut silently.
//
// Dates are Excel serial numbers with a date format, in Excel's 1900 date system: days since
// 1899-12-30 from 1900-03-01 on; Excel counts a 29/02/1900, so January and February 1900 are one
// less. Dates before 1900, which Excel cannot show, are written as "dd/mm/yyyy" text. Numbers
// that are not finite (NaN, infinity) have no spreadsheet form and are left empty.

#include "spreadsheet/Table.h"

#include <string>

namespace spreadsheet {

void exportXlsx(const Table& table, const std::string& path, const std::string& sheetName);
void exportXls(const Table& table, const std::string& path, const std::string& sheetName);

} // namespace spreadsheet
