#pragma once
// Readers of exported files that share no code with the writers: libfreexl for XLS and the
// unzip program with a small XML scan for XLSX.

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sheettest {

// A cell as a reader reports it. kind: "null", "number", "text", "date" (XLS: a number with a date
// format, text is "YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS"), "bool" (XLSX only).
struct ReadCell {
    std::string kind = "null";
    double number = 0;
    std::string text;
    std::string format; // XLSX: the number-format code of the cell's style
};

struct ReadSheet {
    std::string name;
    std::size_t rows = 0;
    std::size_t columns = 0;
    std::map<std::pair<std::size_t, std::size_t>, ReadCell> cells; // (row, column) -> non-null cell

    ReadCell at(std::size_t row, std::size_t column) const
    {
        auto found = cells.find({row, column});
        return found == cells.end() ? ReadCell{} : found->second;
    }
};

std::vector<ReadSheet> readXls(const std::string& path);
std::vector<ReadSheet> readXlsx(const std::string& path);

// Whole member of a zip file, through `unzip -p`.
std::string unzipMember(const std::string& zip, const std::string& member);

} // namespace sheettest
