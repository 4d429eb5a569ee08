/*
 * Writes a compound file front to back in one pass. Nothing is patched afterwards, so layoutFor
 * first settles how many sectors the stream, the sector table (FAT) and its own index (DIFAT)
 * take, and write derives the sector numbers from those counts. Sector 0 is the one right after
 * the 512-byte header: the stream starts there, then come the directory, the FAT and the DIFAT.
 * The order of the sink calls must match these numbers, or the chains point at the wrong data.
 */
#include "spreadsheet/CompoundFile.h"

#include "ByteWriter.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace spreadsheet {
namespace {

constexpr std::uint32_t kSectorSize = 512;
constexpr std::uint32_t kEntriesPerSector = kSectorSize / 4;
constexpr std::uint32_t kHeaderDifatEntries = 109;
constexpr std::uint32_t kMiniStreamCutoff = 4096;
constexpr std::uint32_t kFreeSect = 0xFFFFFFFF;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFatSect = 0xFFFFFFFD;
constexpr std::uint32_t kDifSect = 0xFFFFFFFC;
constexpr std::uint32_t kNoStream = 0xFFFFFFFF;

// Writes one 128-byte entry; four of them fill the directory sector. `child` is an entry's index
// in the directory, `start` a sector number.
void directoryEntry(ByteWriter& out, const std::u16string& name, std::uint8_t type,
                    std::uint32_t child, std::uint32_t start, std::uint32_t size)
{
    const std::size_t begin = out.size();
    for (const char16_t c : name)
        out.u16(c);
    // The name field is 64 bytes with a terminating zero, so at most 31 characters fit; a longer
    // name would make this count wrap around. The length after it is in bytes and includes the
    // terminator: "Root Entry" gives 22.
    out.zeros(64 - name.size() * 2);
    out.u16(name.empty() ? 0 : static_cast<std::uint16_t>((name.size() + 1) * 2));
    out.u8(type);
    out.u8(1); // black: a tree of one node per level is a valid red-black tree
    out.u32(kNoStream); // left sibling
    out.u32(kNoStream); // right sibling
    out.u32(child);
    out.zeros(16 + 4 + 8 + 8); // CLSID, state bits, creation and modification times
    out.u32(start);
    out.u64(size);
    if (out.size() - begin != 128)
        throw std::logic_error("compound file directory entry is not 128 bytes");
}

} // namespace

// Tries growing FAT sizes until one covers itself too. A stream of 13,842 sectors still fits 109
// FAT sectors (13,842 + 1 + 109 = 109 * 128); one sector more needs 110 FAT sectors and a DIFAT
// sector.
CompoundFile::Layout CompoundFile::layoutFor(std::size_t size)
{
    Layout layout;
    const std::size_t padded = std::max<std::size_t>(size, kMiniStreamCutoff);
    layout.streamSectors = static_cast<std::uint32_t>((padded + kSectorSize - 1) / kSectorSize);
    // The sector table covers every sector, its own included, and the DIFAT sectors that list
    // its sectors beyond the header's 109.
    for (std::uint32_t fat = 1;; ++fat) {
        const std::uint32_t difat =
            fat <= kHeaderDifatEntries ? 0 : (fat - kHeaderDifatEntries + 126) / 127;
        const std::uint64_t total = std::uint64_t{layout.streamSectors} + 1 + fat + difat;
        if (std::uint64_t{fat} * kEntriesPerSector >= total) {
            layout.fatSectors = fat;
            layout.difatSectors = difat;
            return layout;
        }
    }
}

void CompoundFile::write(const std::u16string& streamName, std::string_view stream, const Sink& sink)
{
    // Leaves room to round up to a whole sector within 32 bits: the largest size, 0xFFFFFDFF,
    // becomes 0xFFFFFE00.
    if (stream.size() > 0xFFFFFFFFull - kSectorSize)
        throw std::length_error("a compound file stream holds at most 4 GB");
    if (streamName.size() > 31)
        throw std::length_error("a compound file stream name holds at most 31 characters");
    const Layout layout = layoutFor(stream.size());
    const std::uint32_t directorySector = layout.streamSectors;
    const std::uint32_t firstFat = directorySector + 1;
    const std::uint32_t firstDifat = firstFat + layout.fatSectors;
    // The directory states the padded size for a short stream: a reader would look for one under
    // 4,096 bytes in the mini stream, which is not written.
    const auto streamSize = static_cast<std::uint32_t>(std::max<std::size_t>(stream.size(), kMiniStreamCutoff));

    ByteWriter header;
    header.bytes("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
    header.zeros(16);          // CLSID
    header.u16(0x003E);        // minor version
    header.u16(0x0003);        // major version 3: 512-byte sectors
    header.u16(0xFFFE);        // byte order mark: little-endian
    header.u16(9);             // sector shift: 2^9 = 512
    header.u16(6);             // mini sector shift: 64
    header.zeros(6);
    header.u32(0);             // directory sectors: always 0 in version 3
    header.u32(layout.fatSectors);
    header.u32(directorySector);
    header.u32(0);             // transaction signature
    header.u32(kMiniStreamCutoff);
    header.u32(kEndOfChain);   // no mini FAT
    header.u32(0);
    header.u32(layout.difatSectors ? firstDifat : kEndOfChain);
    header.u32(layout.difatSectors);
    for (std::uint32_t i = 0; i < kHeaderDifatEntries; ++i)
        header.u32(i < layout.fatSectors ? firstFat + i : kFreeSect);
    sink(header.data());

    sink(stream);
    // A 1,000-byte stream takes 8 sectors, so 3,096 zeros follow it, the directory is sector 8 and
    // the FAT sector 9.
    const std::size_t padding = std::size_t{layout.streamSectors} * kSectorSize - stream.size();
    sink(std::string(padding, '\0'));

    ByteWriter directory;
    directoryEntry(directory, u"Root Entry", 5, 1, kEndOfChain, 0);
    directoryEntry(directory, streamName, 2, kNoStream, 0, streamSize);
    directoryEntry(directory, u"", 0, kNoStream, 0, 0);
    directoryEntry(directory, u"", 0, kNoStream, 0, 0);
    sink(directory.data());

    ByteWriter fat;
    for (std::uint32_t s = 0; s < layout.streamSectors; ++s)
        fat.u32(s + 1 == layout.streamSectors ? kEndOfChain : s + 1);
    fat.u32(kEndOfChain); // the directory's single sector
    for (std::uint32_t s = 0; s < layout.fatSectors; ++s)
        fat.u32(kFatSect);
    for (std::uint32_t s = 0; s < layout.difatSectors; ++s)
        fat.u32(kDifSect);
    while (fat.size() < std::size_t{layout.fatSectors} * kSectorSize)
        fat.u32(kFreeSect);
    sink(fat.data());

    ByteWriter difat;
    std::uint32_t listed = kHeaderDifatEntries;
    for (std::uint32_t d = 0; d < layout.difatSectors; ++d) {
        // The header already lists the first 109 FAT sectors, so `listed` goes on from there. Each
        // DIFAT sector takes 127 more; its last four bytes link to the next one.
        for (std::uint32_t i = 0; i < kEntriesPerSector - 1; ++i, ++listed)
            difat.u32(listed < layout.fatSectors ? firstFat + listed : kFreeSect);
        difat.u32(d + 1 == layout.difatSectors ? kEndOfChain : firstDifat + d + 1);
    }
    sink(difat.data());
}

} // namespace spreadsheet
