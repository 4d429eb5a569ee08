/*
 * Turns exported workbooks back into plain ReadSheet values for the tests to compare. readXls asks
 * libfreexl for the cells one by one, while readXlsx unzips the XML members and scans them with
 * string searches. For XLSX the shared strings and style formats are loaded first, because cells
 * refer to both by index. Both readers leave empty cells out of the map, so that ReadSheet::at
 * reports them as "null". Files that cannot be opened or unzipped raise an exception, which fails
 * the test.
 */
#include "SpreadsheetReaders.h"

#include <freexl.h>
#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cstdio>
#include <stdexcept>

namespace sheettest {

std::vector<ReadSheet> readXls(const std::string& path)
{
    const void* handle = nullptr;
    if (freexl_open(path.c_str(), &handle) != FREEXL_OK)
        throw std::runtime_error("freexl cannot open " + path);
    std::vector<ReadSheet> sheets;
    unsigned int count = 0;
    freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count);
    for (unsigned short s = 0; s < count; ++s) {
        ReadSheet sheet;
        const char* name = nullptr;
        freexl_get_worksheet_name(handle, s, &name);
        sheet.name = name ? name : "";
        // The size and the cell values read below refer to the active sheet, so it has to be
        // selected first.
        freexl_select_active_worksheet(handle, s);
        unsigned int rows = 0;
        unsigned short columns = 0;
        freexl_worksheet_dimensions(handle, &rows, &columns);
        sheet.rows = rows;
        sheet.columns = columns;
        for (unsigned int r = 0; r < rows; ++r) {
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue value;
                if (freexl_get_cell_value(handle, r, c, &value) != FREEXL_OK)
                    throw std::runtime_error("freexl cannot read a cell of " + path);
                ReadCell cell;
                switch (value.type) {
                case FREEXL_CELL_NULL:
                    // Continues the column loop, so nothing is stored for an empty cell.
                    continue;
                // Integers and doubles become one kind, so the tests need not know which form the
                // file uses for a number.
                case FREEXL_CELL_INT:
                    cell.kind = "number";
                    cell.number = value.value.int_value;
                    break;
                case FREEXL_CELL_DOUBLE:
                    cell.kind = "number";
                    cell.number = value.value.double_value;
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                    cell.kind = "text";
                    cell.text = value.value.text_value;
                    break;
                // libfreexl hands dates over as formatted text, so number stays 0 for them.
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    cell.kind = "date";
                    cell.text = value.value.text_value;
                    break;
                default:
                    // Stored under a kind of its own, so that an unexpected type is not mistaken
                    // for an empty cell.
                    cell.kind = "unknown";
                }
                sheet.cells[{r, c}] = cell;
            }
        }
        sheets.push_back(std::move(sheet));
    }
    freexl_close(handle);
    return sheets;
}

std::string unzipMember(const std::string& zip, const std::string& member)
{
    const std::string command = "unzip -p '" + zip + "' '" + member + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        throw std::runtime_error("cannot run unzip");
    std::string out;
    std::array<char, 65536> buffer;
    std::size_t n;
    // Appending by byte count keeps any zero bytes in the member.
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        out.append(buffer.data(), n);
    // unzip ends with a non-zero status when the archive lacks the member; sharedStrings relies on
    // the exception this causes.
    if (::pclose(pipe) != 0)
        throw std::runtime_error("unzip failed on " + member + " of " + zip);
    return out;
}

namespace {

// Returns the raw value, with XML entities still in place, or an empty string when the attribute
// is absent.
std::string attribute(const std::string& tag, const std::string& name)
{
    // The leading space makes the whole name match: a search for "t" cannot stop at the end of a
    // longer name such as "count".
    const std::string key = " " + name + "=\"";
    const auto at = tag.find(key);
    if (at == std::string::npos)
        return {};
    const auto begin = at + key.size();
    return tag.substr(begin, tag.find('"', begin) - begin);
}

// Excel's escape of characters XML cannot hold: "_xHHHH_" is the character HHHH.
std::string unescapeExcel(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned code = 0;
        // Seven characters must be left and all four between the marks must be hexadecimal;
        // otherwise the underscore is copied as ordinary text.
        if (text.compare(i, 2, "_x") == 0 && i + 7 <= text.size() && text[i + 6] == '_' &&
            std::from_chars(text.data() + i + 2, text.data() + i + 6, code, 16).ptr == text.data() + i + 6) {
            out += static_cast<char>(code); // the escaped characters are all ASCII
            // Together with the loop's own step this passes over the full seven characters. So
            // "_x005F_x0041_" gives "_x0041_": the decoded underscore is not joined with the rest
            // to form a second escape.
            i += 6;
            continue;
        }
        out += text[i];
    }
    return out;
}

std::string unescapeXml(std::string text)
{
    // The ampersand comes last, so that "&amp;lt;" ends as the text "&lt;" and is not decoded a
    // second time into "<".
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    for (const auto& [from, to] : entities) {
        // The search resumes after the replaced character, which turns "&amp;amp;" into "&amp;"
        // and stops there.
        for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + 1))
            text.replace(at, std::string_view(from).size(), to);
    }
    return text;
}

// The text of every <t> element between `begin` and `end`, joined (rich text runs included).
std::string joinedText(const std::string& xml, std::size_t begin, std::size_t end)
{
    std::string text;
    for (auto t = xml.find("<t", begin); t != std::string::npos && t < end; t = xml.find("<t", t + 1)) {
        // Skips other elements whose names merely begin with t.
        if (xml[t + 2] != '>' && xml[t + 2] != ' ')
            continue;
        const auto open = xml.find('>', t) + 1;
        text += xml.substr(open, xml.find("</t>", open) - open);
    }
    // XML entities go first because Excel's escape lies inside the XML text. In the other order
    // "_x0026_lt;" would become "&lt;" and then "<".
    return unescapeExcel(unescapeXml(text));
}

// Converts a reference such as "AB12" to a zero-based row and column. The letters are digits 1 to
// 26 in base 26, so AB is 1 * 26 + 2 = 28 and the result is {11, 27}.
std::pair<std::size_t, std::size_t> cellAddress(const std::string& ref)
{
    std::size_t col = 0, i = 0;
    for (; i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z'; ++i)
        col = col * 26 + static_cast<std::size_t>(ref[i] - 'A' + 1);
    std::size_t row = 0;
    std::from_chars(ref.data() + i, ref.data() + ref.size(), row);
    return {row - 1, col - 1};
}

std::vector<std::string> sharedStrings(const std::string& zip)
{
    std::vector<std::string> strings;
    std::string xml;
    // A workbook need not have this member, for instance when its texts are inline, so a failed
    // unzip counts as an empty list.
    try {
        xml = unzipMember(zip, "xl/sharedStrings.xml");
    } catch (const std::exception&) {
        return strings;
    }
    // The position in the list is the index that cells use, so entries keep their order,
    // duplicates included.
    for (auto si = xml.find("<si>"); si != std::string::npos; si = xml.find("<si>", si + 1))
        strings.push_back(joinedText(xml, si, xml.find("</si>", si)));
    return strings;
}

// The number-format code of each cell style (index of <xf> under <cellXfs>).
std::vector<std::string> styleFormats(const std::string& zip)
{
    const std::string xml = unzipMember(zip, "xl/styles.xml");
    // Built-in formats are used by number without being declared in styles.xml, so their codes are
    // entered here; declared formats are added after them.
    std::map<int, std::string> codes = {{0, ""}, {1, "0"}, {2, "0.00"}, {3, "#,##0"}, {4, "#,##0.00"},
                                        {14, "mm-dd-yy"}, {22, "m/d/yy h:mm"}};
    for (auto at = xml.find("<numFmt "); at != std::string::npos; at = xml.find("<numFmt ", at + 1)) {
        const std::string tag = xml.substr(at, xml.find('>', at) - at);
        codes[std::stoi(attribute(tag, "numFmtId"))] = unescapeXml(attribute(tag, "formatCode"));
    }
    std::vector<std::string> formats;
    const auto begin = xml.find("<cellXfs");
    const auto end = xml.find("</cellXfs>");
    // The search stays within <cellXfs>, since <xf> elements also occur under <cellStyleXfs> and
    // would shift the indexes.
    for (auto at = xml.find("<xf ", begin); at != std::string::npos && at < end; at = xml.find("<xf ", at + 1)) {
        const std::string tag = xml.substr(at, xml.find('>', at) - at);
        const std::string id = attribute(tag, "numFmtId");
        // An id without a known code yields an empty format.
        formats.push_back(codes[id.empty() ? 0 : std::stoi(id)]);
    }
    return formats;
}

} // namespace

std::vector<ReadSheet> readXlsx(const std::string& path)
{
    const auto strings = sharedStrings(path);
    const auto formats = styleFormats(path);
    const std::string workbook = unzipMember(path, "xl/workbook.xml");
    std::vector<ReadSheet> sheets;
    // The space after the name keeps the enclosing <sheets> element from matching.
    for (auto at = workbook.find("<sheet "); at != std::string::npos; at = workbook.find("<sheet ", at + 1)) {
        const std::string tag = workbook.substr(at, workbook.find('>', at) - at);
        ReadSheet sheet;
        sheet.name = unescapeXml(attribute(tag, "name"));
        // Takes the members as sheet1.xml, sheet2.xml and so on in the order of the workbook,
        // without following relationship ids.
        const std::string xml =
            unzipMember(path, "xl/worksheets/sheet" + std::to_string(sheets.size() + 1) + ".xml");
        for (auto c = xml.find("<c "); c != std::string::npos; c = xml.find("<c ", c + 1)) {
            const auto tagEnd = xml.find('>', c);
            const std::string cellTag = xml.substr(c, tagEnd - c);
            const auto [row, col] = cellAddress(attribute(cellTag, "r"));
            // The size comes from the largest cell address seen, so cells that have a style but no
            // value count as well.
            sheet.rows = std::max(sheet.rows, row + 1);
            sheet.columns = std::max(sheet.columns, col + 1);
            // A self-closing <c/> holds no value. It has no closing tag either, so the search for
            // "</c>" would run into a later cell.
            if (xml[tagEnd - 1] == '/')
                continue;
            const auto close = xml.find("</c>", tagEnd);
            const std::string type = attribute(cellTag, "t");
            const std::string style = attribute(cellTag, "s");
            ReadCell cell;
            // Without a style attribute the cell uses style 0. An index beyond the list throws,
            // which exposes a reference to an undefined style.
            cell.format = formats.at(style.empty() ? 0 : std::stoul(style));
            const auto v = xml.find("<v>", tagEnd);
            // The <v> found may belong to a later cell, so it counts only if it comes before this
            // cell's end.
            const std::string value =
                v != std::string::npos && v < close ? xml.substr(v + 3, xml.find("</v>", v) - v - 3) : "";
            if (type == "s") {
                cell.kind = "text";
                cell.text = strings.at(std::stoul(value));
            } else if (type == "inlineStr" || type == "str") {
                cell.kind = "text";
                // An inline string has its text in <t> elements, whereas "str" has it directly in
                // <v>.
                cell.text = type == "str" ? unescapeXml(value) : joinedText(xml, tagEnd, close);
            } else if (type == "b") {
                cell.kind = "bool";
                cell.number = value == "1";
            } else {
                // XLSX stores dates as plain numbers, so the format decides: "dd/mm/yyyy" contains
                // "yy" and makes the cell a date, "#,##0.00" leaves it a number.
                cell.kind = cell.format.find("yy") != std::string::npos ? "date" : "number";
                std::from_chars(value.data(), value.data() + value.size(), cell.number);
            }
            sheet.cells[{row, col}] = cell;
        }
        sheets.push_back(std::move(sheet));
    }
    return sheets;
}

} // namespace sheettest
