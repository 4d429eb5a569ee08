/*
 * Holds the rules that turn a Table into sheets: which rows go on which sheet and under what name,
 * how a column's cells are formatted and how wide it is, and what a cell may hold. columnWidths
 * estimates lengths from the formats that columnFormats picks, so the two must change together.
 * Text is handled as UTF-8 bytes, and sheetName and checkTable pass it through validUtf8 before
 * they cut or measure it. The functions keep no state between calls.
 */
#include "spreadsheet/SheetLayout.h"

#include "spreadsheet/ExportError.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace spreadsheet::layout {
namespace {

constexpr std::size_t kMaxSheetName = 31;

std::size_t characters(std::string_view text)
{
    // Continuation bytes have the form 10xxxxxx, so counting the others counts code points: "ação"
    // is 4 characters in 6 bytes.
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// Cuts `text` to at most `count` characters, never inside a character.
std::string firstCharacters(std::string_view text, std::size_t count)
{
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Stops at the lead byte of the first character that is too many: with a count of 2,
        // "ação" is cut at byte 3, giving "aç".
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && seen++ == count)
            return std::string(text.substr(0, i));
    }
    return std::string(text);
}

double displayLength(const Cell& cell, const ColumnFormats& formats)
{
    if (const auto* text = std::get_if<std::string>(&cell))
        return static_cast<double>(characters(*text));
    if (const auto* date = std::get_if<base::DateTime>(&cell))
        return *date == date->date() ? 10.0 : 19.0;
    if (std::holds_alternative<bool>(cell))
        return 10.0;
    if (const auto* number = std::get_if<double>(&cell)) {
        // Of the formats columnFormats picks, the date ones begin with 'd'; a number in such a
        // column is shown as a date and takes the format's length.
        if (!formats.number.empty() && formats.number.front() == 'd')
            return formats.number.size();
        const double magnitude = std::fabs(*number);
        const int digits = magnitude < 1 ? 1 : static_cast<int>(std::log10(magnitude)) + 1;
        const auto dot = formats.number.find('.');
        const int decimals = formats.number.empty() ? 4
                             : dot == std::string::npos
                                 ? 0
                                 : static_cast<int>(formats.number.size() - dot);
        // Digits, group separators, the point with its decimals, and a sign: -1234567.5 under
        // "#,##0.00" gives 7 + 2 + 3 + 1 = 13, the length of -1,234,567.50.
        return std::min(digits + digits / 3 + decimals + 1, 20);
    }
    return 0.0;
}

} // namespace

// With 150,000 rows and 65,535 per sheet the parts start at rows 0, 65,535 and 131,070, the last
// with 18,930 rows. `maxDataRows` must be at least 1, or `first` would not advance.
std::vector<SheetPart> splitIntoSheets(const std::string& wanted, std::size_t rows,
                                       std::size_t maxDataRows)
{
    std::vector<SheetPart> parts;
    std::size_t first = 0;
    do {
        const std::size_t count = std::min(maxDataRows, rows - first);
        const std::string suffix = parts.empty() ? "" : " (" + std::to_string(parts.size() + 1) + ")";
        parts.push_back({sheetName(wanted, suffix), first, count});
        first += count;
    } while (first < rows);
    return parts;
}

std::string sheetName(std::string_view wanted, std::string_view suffix)
{
    std::string name;
    for (const char c : validUtf8(wanted)) {
        // The cast matters where char is signed: the bytes of multi-byte characters would be
        // negative there and count as control characters.
        const bool forbidden = std::string_view("[]:*?/\\").find(c) != std::string_view::npos ||
                               static_cast<unsigned char>(c) < 0x20;
        name.push_back(forbidden ? '_' : c);
    }
    while (!name.empty() && name.front() == '\'')
        name.erase(name.begin());
    if (name.empty())
        name = "Planilha1";
    // The suffix is kept whole and the name gives way: " (2)" leaves it 27 characters. Trailing
    // apostrophes are removed after the cut, which may bring one to the end.
    name = firstCharacters(name, kMaxSheetName - characters(suffix));
    while (!name.empty() && name.back() == '\'')
        name.pop_back();
    return name + std::string(suffix);
}

std::optional<double> excelSerial(const base::DateTime& date)
{
    const double days = date.toDays();
    if (days < 2.0) // 1899-12-31 and earlier
        return std::nullopt;
    // 1900-01-01 is day 2 and becomes 1, 1900-02-28 is day 60 and becomes 59, 1900-03-01 stays 61;
    // no date gets serial 60, Excel's 29/02/1900.
    return days < 61.0 ? days - 1.0 : days;
}

ColumnFormats columnFormats(const Column& column)
{
    ColumnFormats formats{"", kDateFormat, kDateTimeFormat};
    switch (column.kind) {
    case ColumnKind::Number:
        // Negative decimals leave the format empty, that is General; 2 gives "#,##0.00".
        if (column.decimals >= 0) {
            formats.number = "#,##0";
            if (column.decimals > 0)
                formats.number += "." + std::string(static_cast<std::size_t>(std::min(column.decimals, 30)), '0');
        }
        break;
    case ColumnKind::Integer:
        formats.number = "0";
        break;
    case ColumnKind::Date:
        formats.number = kDateFormat;
        break;
    case ColumnKind::DateTime:
        formats.number = kDateTimeFormat;
        formats.date = kDateTimeFormat;
        break;
    case ColumnKind::Text:
    case ColumnKind::Boolean:
        break;
    }
    return formats;
}

std::vector<double> columnWidths(const Table& table)
{
    std::vector<double> widths;
    widths.reserve(table.columns.size());
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
        const ColumnFormats formats = columnFormats(table.columns[c]);
        double longest = static_cast<double>(characters(table.columns[c].caption));
        for (const auto& row : table.rows) {
            // A row may have fewer cells than the table has columns.
            if (c < row.size())
                longest = std::max(longest, displayLength(row[c], formats));
        }
        widths.push_back(std::clamp(longest + 2.0, 8.0, 60.0));
    }
    return widths;
}

std::string validUtf8(std::string_view text)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    std::string out;
    out.reserve(text.size());
    while (p < end) {
        const unsigned char b0 = *p;
        if (b0 < 0x80) {
            out.push_back(static_cast<char>(b0));
            ++p;
            continue;
        }
        int length = 0;
        // Four lead bytes narrow the range of the second byte: E0 and F0 would otherwise admit
        // overlong forms, ED surrogates, and F4 values above U+10FFFF.
        unsigned char lo = 0x80, hi = 0xBF;
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            length = 2;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            length = 3;
            lo = b0 == 0xE0 ? 0xA0 : 0x80;
            hi = b0 == 0xED ? 0x9F : 0xBF;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            length = 4;
            lo = b0 == 0xF0 ? 0x90 : 0x80;
            hi = b0 == 0xF4 ? 0x8F : 0xBF;
        }
        int taken = 1;
        bool ok = length > 0;
        for (; ok && taken < length; ++taken) {
            if (p + taken >= end || p[taken] < (taken == 1 ? lo : 0x80) ||
                p[taken] > (taken == 1 ? hi : 0xBF)) {
                ok = false;
                break;
            }
        }
        if (ok)
            out.append(reinterpret_cast<const char*>(p), static_cast<std::size_t>(length));
        else
            out += "\xEF\xBF\xBD";
        // A broken sequence is skipped up to its first wrong byte, which is then read afresh: E2
        // 82 41 gives one U+FFFD and then "A".
        p += ok ? length : taken;
    }
    return out;
}

std::size_t utf16Length(std::string_view validText)
{
    std::size_t units = 0;
    for (const char c : validText) {
        const auto b = static_cast<unsigned char>(c);
        // A lead byte from F0 on starts a four-byte character, which UTF-16 stores as a surrogate
        // pair.
        if ((b & 0xC0) != 0x80)
            units += b >= 0xF0 ? 2 : 1;
    }
    return units;
}

void checkTable(const Table& table, std::size_t maxColumns, const std::string& path)
{
    if (table.columns.size() > maxColumns) {
        throw ExportError("A tabela tem " + std::to_string(table.columns.size()) +
                              " colunas e este formato de planilha aceita no máximo " +
                              std::to_string(maxColumns) + "; não foi possível exportar",
                          path);
    }
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        const auto& row = table.rows[r];
        for (std::size_t c = 0; c < row.size() && c < table.columns.size(); ++c) {
            const auto* text = std::get_if<std::string>(&row[c]);
            // Spares most texts the conversion: even after repair a text has at most one UTF-16
            // unit per byte, so one within the limit in bytes fits.
            if (text == nullptr || text->size() <= kMaxCellText)
                continue;
            if (utf16Length(validUtf8(*text)) > kMaxCellText) {
                throw ExportError("O texto da linha " + std::to_string(r + 1) + ", coluna \"" +
                                      table.columns[c].caption +
                                      "\", passa de 32767 caracteres, o limite de uma célula; "
                                      "não foi possível exportar",
                                  path);
            }
        }
    }
}

} // namespace spreadsheet::layout
