#pragma once
// Writer of a compound file ("OLE2", [MS-CFB] version 3, 512-byte sectors) holding one stream, as
// an XLS file holds its "Workbook" stream. The stream is padded to 4,096 bytes at least so that it
// lives in regular sectors (no mini stream needed; readers stop at the last BIFF EOF record).
// Streams whose sector table needs more than the header's 109 entries (over about 7 MB) get DIFAT
// sectors; the format's own limit of 4 GB per stream is the only one.

#include <functional>
#include <string>
#include <string_view>

namespace spreadsheet {

class CompoundFile {
public:
    using Sink = std::function<void(std::string_view)>;

    // Sends the whole file to `sink` in order: header, the stream's sectors, directory, FAT, DIFAT.
    static void write(const std::u16string& streamName, std::string_view stream, const Sink& sink);

    // The layout chosen for a stream of `size` bytes (exposed for tests of the large case).
    struct Layout {
        std::uint32_t streamSectors = 0;
        std::uint32_t fatSectors = 0;
        std::uint32_t difatSectors = 0;
    };
    static Layout layoutFor(std::size_t size);
};

} // namespace spreadsheet
