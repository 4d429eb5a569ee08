/*
 * Reads a finished XLSX file back into memory and walks its zip structure from the end: the end
 * record gives the directory, each directory entry gives a local header, and that gives the
 * member's data. Each member is unpacked, checked against its CRC and, if it is XML, checked for
 * its closing root tag. Offsets and lengths come from the file itself, so they are read through a
 * bounds-checked reader, and a failed check raises an ExportError with the path meant for the
 * user.
 */
#include "XlsxVerifier.h"

#include "spreadsheet/ExportError.h"

#include <zlib.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>

namespace spreadsheet {
namespace {

// Zip structures after PKWARE's APPNOTE: end of central directory, central directory headers,
// local headers.
constexpr std::uint32_t kEndOfDirectory = 0x06054b50;
constexpr std::uint32_t kDirectoryHeader = 0x02014b50;
constexpr std::uint32_t kLocalHeader = 0x04034b50;

// Keeps references only, so the data and the path must outlive it.
class Reader {
public:
    Reader(const std::string& data, const std::string& path) : data_(data), path_(path) {}

    std::uint32_t u16(std::size_t at) const
    {
        need(at, 2);
        // Zip numbers are little-endian: the bytes 50 4b give 0x4b50. The casts keep bytes above
        // 0x7f from turning negative where char is signed.
        return static_cast<unsigned char>(data_[at]) | static_cast<unsigned char>(data_[at + 1]) << 8;
    }
    std::uint32_t u32(std::size_t at) const { return u16(at) | u16(at + 2) << 16; }
    std::string_view bytes(std::size_t at, std::size_t n) const
    {
        need(at, n);
        return std::string_view(data_).substr(at, n);
    }
    [[noreturn]] void fail(const std::string& what) const
    {
        throw ExportError("Gravação incompleta (" + what +
                              "; verifique o espaço livre no disco e na pasta temporária) da planilha",
                          path_);
    }

private:
    void need(std::size_t at, std::size_t n) const
    {
        // Testing the offset first keeps the subtraction from wrapping, and subtracting avoids the
        // sum at + n, which could itself overflow.
        if (at > data_.size() || n > data_.size() - at)
            fail("estrutura zip truncada");
    }

    const std::string& data_;
    const std::string& path_;
};

std::string inflateMember(const Reader& zip, std::string_view compressed, std::uint32_t method,
                          std::size_t size, const std::string& name)
{
    if (method == 0)
        return std::string(compressed);
    if (method != 8)
        zip.fail("método de compressão desconhecido em " + name);
    // The buffer has exactly the size the directory states. Longer content cannot reach the end of
    // the stream, and shorter content leaves produced below size; both fail below.
    std::string out(size, '\0');
    z_stream stream{};
    // Negative window bits select raw deflate, because zip members carry no zlib header or
    // trailer.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        zip.fail("zlib");
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&stream, Z_FINISH);
    const std::size_t produced = stream.total_out;
    // Runs before the result is judged, since fail throws and would otherwise leak zlib's state.
    inflateEnd(&stream);
    if (result != Z_STREAM_END || produced != size)
        zip.fail("conteúdo comprimido inválido em " + name);
    return out;
}

// An XML part ends with the closing tag of the element it opened first.
bool xmlComplete(std::string_view xml)
{
    // Skips the XML declaration, comments and a doctype to reach the first element: in "<?xml
    // ...?><worksheet ...>" the root is "worksheet", so the part has to end with "</worksheet>".
    std::size_t open = 0;
    while ((open = xml.find('<', open)) != std::string_view::npos && open + 1 < xml.size() &&
           (xml[open + 1] == '?' || xml[open + 1] == '!'))
        ++open;
    if (open == std::string_view::npos)
        return false;
    const std::size_t nameEnd = xml.find_first_of(" \t\r\n/>", open + 1);
    if (nameEnd == std::string_view::npos)
        return false;
    const std::string_view root = xml.substr(open + 1, nameEnd - open - 1);
    // Whitespace after the root element is allowed. Only the view is shortened, so root still
    // points at valid characters.
    while (!xml.empty() && std::strchr(" \t\r\n", xml.back()) != nullptr)
        xml.remove_suffix(1);
    const std::string closing = "</" + std::string(root) + ">";
    if (xml.size() >= closing.size() && xml.substr(xml.size() - closing.size()) == closing)
        return true;
    // A root element that closes itself: <root .../> is the whole part.
    return xml.ends_with("/>") && xml.find('<', open + 1) == std::string_view::npos;
}

} // namespace

void XlsxVerifier::verify(const std::string& file, const std::string& reportedPath)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw ExportError("Não foi possível reler a planilha gravada", reportedPath, errno);
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const Reader zip(data, reportedPath);
    if (data.size() < 22)
        zip.fail("arquivo vazio");
    // The end record has 22 fixed bytes and may be followed by a comment of up to 65535, so the
    // search starts where a record without a comment would lie and steps backwards.
    std::size_t end = data.size() - 22;
    while (zip.u32(end) != kEndOfDirectory) {
        if (end == 0 || data.size() - end > 22 + 65535)
            zip.fail("sem diretório zip");
        --end;
    }
    const std::uint32_t entries = zip.u16(end + 10);
    std::size_t at = zip.u32(end + 16);
    bool sawWorkbook = false;
    for (std::uint32_t e = 0; e < entries; ++e) {
        if (zip.u32(at) != kDirectoryHeader)
            zip.fail("diretório zip inválido");
        const std::uint32_t method = zip.u16(at + 10);
        const std::uint32_t crc = zip.u32(at + 16);
        const std::uint32_t compressedSize = zip.u32(at + 20);
        const std::uint32_t size = zip.u32(at + 24);
        const std::uint32_t nameLength = zip.u16(at + 28);
        const std::uint32_t extraLength = zip.u16(at + 30);
        const std::uint32_t commentLength = zip.u16(at + 32);
        const std::uint32_t local = zip.u32(at + 42);
        const std::string name(zip.bytes(at + 46, nameLength));
        // An entry is 46 fixed bytes plus three variable fields: "xl/workbook.xml" with no extra
        // field or comment takes 46 + 15 = 61.
        at += 46 + nameLength + extraLength + commentLength;

        if (zip.u32(local) != kLocalHeader)
            zip.fail("cabeçalho zip inválido em " + name);
        // The local header has its own name and extra lengths, and its extra field may differ from
        // the directory's, so the start of the data is computed from the local values.
        const std::size_t dataAt = local + 30 + zip.u16(local + 26) + zip.u16(local + 28);
        const std::string content =
            inflateMember(zip, zip.bytes(dataAt, compressedSize), method, size, name);
        if (crc32(0, reinterpret_cast<const Bytef*>(content.data()), static_cast<uInt>(content.size())) != crc)
            zip.fail("CRC divergente em " + name);
        if ((name.ends_with(".xml") || name.ends_with(".rels")) && !xmlComplete(content))
            zip.fail("parte " + name + " cortada");
        sawWorkbook = sawWorkbook || name == "xl/workbook.xml";
    }
    // A directory with no entries skips the loop entirely and is caught here.
    if (!sawWorkbook)
        zip.fail("sem xl/workbook.xml");
}

} // namespace spreadsheet
