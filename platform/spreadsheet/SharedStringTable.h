#pragma once
// The shared string table of a BIFF8 workbook: every distinct text once, cells refer to it by
// index (LABELSST). Written as an SST record continued over CONTINUE records, where a string's
// header and first character never end a record and each continuation of a split string starts
// with its character-width byte, followed by the EXTSST index (one entry per bucket of at least
// eight strings, at most 128 buckets) that Excel uses to find strings in a large table.

#include "ByteWriter.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace spreadsheet {

class SharedStringTable {
public:
    // Index of `text` (valid UTF-8), added when new; counts every use.
    std::uint32_t add(std::string text);

    // Appends SST, CONTINUE and EXTSST records to `out`, which holds the stream from its first
    // byte (EXTSST records stream offsets).
    void write(ByteWriter& out) const;

private:
    std::unordered_map<std::string, std::uint32_t> index_;
    std::vector<const std::string*> order_;
    std::size_t total_ = 0;
};

} // namespace spreadsheet
