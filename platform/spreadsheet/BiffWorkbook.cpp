/*
 * Builds the bytes of an XLS workbook in memory: a globals substream, then one substream for each
 * sheet. Cell formats are assigned first, column by column, because cells refer to them by index.
 * The sheets are then written to a buffer of their own, which also fills the shared string table
 * that the globals must contain. Only when the globals are complete are the sheet offsets known;
 * they are patched in and the sheet bytes appended. Strings, formats and sheet bytes accumulate in
 * the Builder, so each workbook needs a new one.
 */
#include "spreadsheet/BiffWorkbook.h"

#include "BiffRecord.h"
#include "ByteWriter.h"
#include "SharedStringTable.h"

#include <cmath>
#include <map>
#include <stdexcept>

namespace spreadsheet {
namespace {

using biff::fitsInLatin1;
using biff::record;
using biff::toUtf16;

// Record types, as [MS-XLS] numbers them.
enum Record : std::uint16_t {
    kDimensions = 0x0200, kEof = 0x000A, kCodePage = 0x0042, kWindowProtect = 0x0019,
    kProtect = 0x0012, kPassword = 0x0013, kWindow1 = 0x003D, kDateMode = 0x0022,
    kPrecision = 0x000E, kFont = 0x0031, kFormat = 0x041E, kXf = 0x00E0, kStyle = 0x0293,
    kBoundSheet = 0x0085, kBof = 0x0809,
    kColInfo = 0x007D, kNumber = 0x0203, kLabelSst = 0x00FD, kBoolErr = 0x0205,
    kWindow2 = 0x023E, kInterfaceHdr = 0x00E1, kInterfaceEnd = 0x00E2, kMms = 0x00C1,
    kBackup = 0x0040, kHideObj = 0x008D, kBookBool = 0x00DA, kCountry = 0x008C,
};

// These are positions in the XF table that writeGlobals() writes: 0 to 14 are style XFs, 15 and 16
// the two fixed cell XFs, and the column formats follow. A change in that order would give cells
// the wrong format.
constexpr std::uint16_t kDefaultCellXf = 15;
constexpr std::uint16_t kHeaderXf = 16;
// Lower numbers belong to the formats built into Excel, which need no FORMAT record.
constexpr std::uint16_t kFirstCustomFormat = 164;

// Opens a substream: 0x0005 stands for the workbook globals and 0x0010 for a worksheet. Each one
// is closed by an EOF record.
void bof(ByteWriter& out, std::uint16_t substream)
{
    ByteWriter b;
    b.u16(0x0600); // BIFF8
    b.u16(substream);
    b.u16(0x0DBB); // build and year of the Excel 97 format
    b.u16(0x07CC);
    b.u32(0);
    b.u32(0x06);   // lowest version that can read the file: BIFF8
    record(out, kBof, b);
}

void simple(ByteWriter& out, std::uint16_t type, std::uint16_t value)
{
    ByteWriter b;
    b.u16(value);
    record(out, type, b);
}

// XLUnicodeString (16-bit count) or ShortXLUnicodeString (8-bit count): count, flags, characters
// in Latin-1 when they all fit, UTF-16LE otherwise.
void unicodeString(ByteWriter& out, const std::u16string& text, bool shortCount)
{
    // The count is in UTF-16 units, so a character outside the basic plane counts as two. A short
    // count has room for at most 255 units.
    if (shortCount)
        out.u8(static_cast<std::uint8_t>(text.size()));
    else
        out.u16(static_cast<std::uint16_t>(text.size()));
    // The choice holds for the whole string: a single euro sign (U+20AC) makes every character
    // take two bytes.
    const bool compressed = fitsInLatin1(text);
    out.u8(compressed ? 0 : 1);
    for (const char16_t c : text) {
        if (compressed)
            out.u8(static_cast<std::uint8_t>(c));
        else
            out.u16(c);
    }
}

void font(ByteWriter& out, bool bold)
{
    ByteWriter b;
    b.u16(200);     // 10 points, in twentieths
    b.u16(0);       // no italic, strike-out ...
    b.u16(0x7FFF);  // the window text colour
    b.u16(bold ? 700 : 400);
    b.u16(0);       // no super- or subscript
    b.u8(0);        // no underline
    b.u8(2);        // family: Swiss
    b.u8(0);        // ANSI character set
    b.u8(0);
    unicodeString(b, u"Arial", true);
    record(out, kFont, b);
}

// An XF record: style XFs (the Normal style and the outline styles Excel expects) or cell XFs
// pointing to the Normal style.
void xf(ByteWriter& out, std::uint16_t fontIndex, std::uint16_t formatIndex, bool style)
{
    ByteWriter b;
    b.u16(fontIndex);
    b.u16(formatIndex);
    b.u16(style ? 0xFFF5 : 0x0001); // locked; style XF with no parent, or cell XF of style 0
    b.u8(0x20);                     // bottom aligned
    b.u8(0);
    b.u8(0);
    // Among the cell XFs, only the default one (font 0, format 0) takes everything from the Normal
    // style. The header and the column formats must set these bits for their own font or number
    // format to count.
    b.u8(style || (formatIndex == 0 && fontIndex == 0) ? 0x00 : 0x0C); // own format and font
    b.zeros(8);                     // no borders, no fill
    b.u16(0x20C0);                  // pattern colours: the system's fore- and background
    record(out, kXf, b);
}

class Builder {
public:
    explicit Builder(const Table& table) : table_(table)
    {
        for (const auto& column : table_.columns) {
            const auto formats = layout::columnFormats(column);
            columnXfs_.push_back({xfFor(formats.number), xfFor(formats.date), xfFor(formats.dateTime)});
        }
    }

    std::string build(const std::vector<layout::SheetPart>& sheets)
    {
        const auto widths = layout::columnWidths(table_);
        std::vector<std::size_t> sheetOffsets;
        for (std::size_t s = 0; s < sheets.size(); ++s) {
            // The start is relative to the sheet buffer, because the length of the globals that
            // will stand before it is not yet known.
            sheetOffsets.push_back(sheetsData_.size());
            writeSheet(sheets[s], widths, s == 0);
        }

        ByteWriter out;
        std::vector<std::size_t> boundSheetPositions;
        writeGlobals(out, sheets, boundSheetPositions);
        for (std::size_t s = 0; s < sheets.size(); ++s) {
            // Patching happens before the sheet bytes are appended, so out.size() is still the
            // length of the globals. With globals of 2,000 bytes, a sheet at 500 in the buffer
            // starts at 2,500 in the stream.
            const std::size_t offset = out.size() + sheetOffsets[s];
            // The offset field in the BOUNDSHEET record has 32 bits.
            if (offset > 0xFFFFFFFFull)
                throw std::length_error("XLS workbook larger than 4 GB");
            out.patchU32(boundSheetPositions[s], static_cast<std::uint32_t>(offset));
        }
        out.bytes(sheetsData_.data());
        return std::move(out.data());
    }

private:
    // The XF index for each type of value. A column may mix numbers and dates, so the cell's own
    // type picks the index when it is written.
    struct ColumnXfs {
        std::uint16_t number, date, dateTime;
    };

    // Gives the cell XF for a number format code, creating it on first use. Columns with the same
    // code share one XF, and an empty code means the default cell format.
    std::uint16_t xfFor(const std::string& code)
    {
        if (code.empty())
            return kDefaultCellXf;
        static const std::map<std::string, std::uint16_t> builtIn = {{"0", 1}, {"#,##0", 3}, {"#,##0.00", 4}};
        auto found = xfByCode_.find(code);
        if (found != xfByCode_.end())
            return found->second;
        std::uint16_t format;
        if (auto b = builtIn.find(code); b != builtIn.end()) {
            format = b->second;
        } else {
            // The first custom code gets 164, the next 165. writeGlobals() derives the same
            // numbers from the positions in customFormats_, so that list may only grow at its end.
            format = static_cast<std::uint16_t>(kFirstCustomFormat + customFormats_.size());
            customFormats_.push_back(code);
        }
        cellXfFormats_.push_back(format);
        // The size is read after the push, so the first code gets 16 + 1 = 17, the XF written
        // right after the header's.
        const auto xfIndex = static_cast<std::uint16_t>(kHeaderXf + cellXfFormats_.size());
        xfByCode_.emplace(code, xfIndex);
        return xfIndex;
    }

    void writeGlobals(ByteWriter& out, const std::vector<layout::SheetPart>& sheets,
                      std::vector<std::size_t>& boundSheetPositions)
    {
        // Fonts and formats are written before the XFs that refer to them by number, and the XFs
        // in the order in which their indices were given out.
        bof(out, 0x0005);
        simple(out, kInterfaceHdr, 1200);
        simple(out, kMms, 0);
        record(out, kInterfaceEnd, {});
        simple(out, kCodePage, 1200); // UTF-16: the strings carry their own encoding
        simple(out, kWindowProtect, 0);
        simple(out, kProtect, 0);
        simple(out, kPassword, 0);
        simple(out, kBackup, 0);
        simple(out, kHideObj, 0);
        ByteWriter window;
        window.u16(0x0168);
        window.u16(0x001E);
        window.u16(0x3A5C);
        window.u16(0x2328);
        window.u16(0x0038); // horizontal and vertical scroll bars, sheet tabs
        window.u16(0);      // active sheet
        window.u16(0);      // first visible tab
        window.u16(1);      // selected tabs
        window.u16(0x0258);
        record(out, kWindow1, window);
        simple(out, kDateMode, 0);  // the 1900 date system
        simple(out, kPrecision, 1); // precision as displayed: off
        simple(out, kBookBool, 0);
        // Font index 4 does not exist in BIFF, so the bold font (the fifth record) is index 5.
        for (int i = 0; i < 4; ++i)
            font(out, false);
        font(out, true);
        for (std::size_t i = 0; i < customFormats_.size(); ++i) {
            ByteWriter b;
            b.u16(static_cast<std::uint16_t>(kFirstCustomFormat + i));
            unicodeString(b, toUtf16(customFormats_[i]), false);
            record(out, kFormat, b);
        }
        // XF 0 and the 14 from the loop make the 15 style XFs: 1 and 2 use font 1, 3 and 4 use
        // font 2, the rest font 0.
        xf(out, 0, 0, true);
        for (int i = 1; i < 15; ++i)
            xf(out, i < 3 ? 1 : (i < 5 ? 2 : 0), 0, true);
        xf(out, 0, 0, false);        // 15: the default cell format
        xf(out, 5, 0, false);        // 16: header, bold
        for (const std::uint16_t format : cellXfFormats_)
            xf(out, 0, format, false);
        ByteWriter style;
        style.u16(0x8000); // built-in style of XF 0
        style.u8(0);       // Normal
        style.u8(0xFF);
        record(out, kStyle, style);
        for (const auto& sheet : sheets) {
            ByteWriter b;
            b.u32(0); // stream offset of the sheet's BOF, patched later
            b.u8(0);  // visible
            b.u8(0);  // worksheet
            unicodeString(b, toUtf16(sheet.name), true);
            // Must be taken before the record is appended. The 4 skips the record's type and size,
            // so with 1,000 bytes written the offset field is at 1,004.
            boundSheetPositions.push_back(out.size() + 4);
            record(out, kBoundSheet, b);
        }
        ByteWriter country;
        country.u16(55); // Brazil, for the user interface and the settings
        country.u16(55);
        record(out, kCountry, country);
        // The table is complete only because build() has written all the sheets by now.
        strings_.write(out);
        record(out, kEof, {});
    }

    void writeSheet(const layout::SheetPart& part, const std::vector<double>& widths, bool active)
    {
        ByteWriter& out = sheetsData_;
        const std::size_t columns = table_.columns.size();
        bof(out, 0x0010);
        for (std::size_t c = 0; c < columns; ++c) {
            ByteWriter b;
            // The first and last column of the range are the same, as each column has its own
            // record.
            b.u16(static_cast<std::uint16_t>(c));
            b.u16(static_cast<std::uint16_t>(c));
            // The unit is 1/256 of a character width, so 10.5 characters become 2,688.
            b.u16(static_cast<std::uint16_t>(std::lround(widths[c] * 256)));
            b.u16(kDefaultCellXf);
            b.u16(0);
            b.u16(0);
            record(out, kColInfo, b);
        }
        ByteWriter dims;
        dims.u32(0);
        // This is one past the last used row. With 10 data rows and the caption row, rows 0 to 10
        // are used and the value is 11.
        dims.u32(static_cast<std::uint32_t>(part.rowCount + 1));
        dims.u16(0);
        dims.u16(static_cast<std::uint16_t>(columns));
        dims.u16(0);
        record(out, kDimensions, dims);

        // Every sheet repeats the captions in row 0, so its data starts at row 1.
        for (std::size_t c = 0; c < columns; ++c)
            writeText(0, c, kHeaderXf, table_.columns[c].caption);
        // firstRow counts in the whole table, while r restarts for each sheet.
        for (std::size_t r = 0; r < part.rowCount; ++r) {
            const auto& row = table_.rows[part.firstRow + r];
            // A short row leaves its last cells without a record. Values beyond the last column
            // are dropped, as they have no entry in columnXfs_.
            for (std::size_t c = 0; c < row.size() && c < columns; ++c)
                cell(r + 1, c, row[c]);
        }

        ByteWriter window;
        // Just the first sheet is selected, which must agree with the active sheet 0 and the one
        // selected tab in the WINDOW1 record.
        window.u16(active ? 0x06B6 : 0x00B6); // grid, headers, zeros, outline; selected and shown
        window.u16(0);
        window.u16(0);
        window.u16(0x40); // gridline colour: automatic
        window.u16(0);
        window.u16(0);
        window.u16(0);
        window.u32(0);
        record(out, kWindow2, window);
        record(out, kEof, {});
    }

    // Writes the record that suits the value's type. An empty text or a non-finite number writes
    // nothing, so the cell stays blank.
    void cell(std::size_t row, std::size_t col, const Cell& value)
    {
        const ColumnXfs& xfs = columnXfs_[col];
        if (const auto* number = std::get_if<double>(&value)) {
            // A NUMBER record cannot hold NaN or infinity.
            if (std::isfinite(*number))
                writeNumber(row, col, xfs.number, *number);
        } else if (const auto* s = std::get_if<std::string>(&value)) {
            if (!s->empty())
                writeText(row, col, kDefaultCellXf, *s);
        } else if (const auto* date = std::get_if<base::DateTime>(&value)) {
            // A date without a serial number is kept as text in the default format, so it still
            // shows in the sheet.
            const auto serial = layout::excelSerial(*date);
            if (serial)
                writeNumber(row, col, *date == date->date() ? xfs.date : xfs.dateTime, *serial);
            else
                writeText(row, col, kDefaultCellXf, date->toBr());
        } else if (const auto* flag = std::get_if<bool>(&value)) {
            ByteWriter b;
            address(b, row, col, kDefaultCellXf);
            b.u8(*flag ? 1 : 0);
            b.u8(0); // a Boolean, not an error value
            record(sheetsData_, kBoolErr, b);
        }
    }

    void writeNumber(std::size_t row, std::size_t col, std::uint16_t xfIndex, double value)
    {
        ByteWriter b;
        address(b, row, col, xfIndex);
        b.f64(value);
        record(sheetsData_, kNumber, b);
    }

    void writeText(std::size_t row, std::size_t col, std::uint16_t xfIndex, const std::string& value)
    {
        ByteWriter b;
        address(b, row, col, xfIndex);
        // The cell stores only an index into the shared string table; the text itself goes out
        // with the globals.
        b.u32(strings_.add(layout::validUtf8(value)));
        record(sheetsData_, kLabelSst, b);
    }

    // Row, column and XF index open every cell record. Both positions are cut to 16 bits, so a
    // sheet part must already fit the format's 65,536 rows and 256 columns.
    static void address(ByteWriter& b, std::size_t row, std::size_t col, std::uint16_t xfIndex)
    {
        b.u16(static_cast<std::uint16_t>(row));
        b.u16(static_cast<std::uint16_t>(col));
        b.u16(xfIndex);
    }

    // Held by reference, so the table must outlive the Builder.
    const Table& table_;
    std::vector<ColumnXfs> columnXfs_;
    std::map<std::string, std::uint16_t> xfByCode_;
    std::vector<std::string> customFormats_;
    std::vector<std::uint16_t> cellXfFormats_;
    SharedStringTable strings_;
    // The substreams of all sheets, one after another, in the order of the sheet list.
    ByteWriter sheetsData_;
};

} // namespace

std::string BiffWorkbook::build(const Table& table, const std::vector<layout::SheetPart>& sheets)
{
    // A new Builder for each call keeps the strings and formats of one workbook out of the next.
    return Builder(table).build(sheets);
}

} // namespace spreadsheet
