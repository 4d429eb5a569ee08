#pragma once
// Read-back check of a finished XLSX file before it replaces the target. libxlsxwriter writes
// every part through temporary files whose write errors it does not check, so a full temporary
// folder yields a well-formed zip of cut-off XML parts, reported as success. This check inflates
// every member, compares size and CRC with the zip directory and requires each XML part to end
// with the closing tag of its root element.

#include <string>

namespace spreadsheet {

class XlsxVerifier {
public:
    // Raises ExportError naming `reportedPath` when `file` is not a complete XLSX package.
    static void verify(const std::string& file, const std::string& reportedPath);
};

} // namespace spreadsheet
