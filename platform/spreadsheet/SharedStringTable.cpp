/*
 * Stores each distinct text once and emits the texts in order of first use. add hands out the
 * indexes; write fills `body` up to the record limit, flushes it as SST or CONTINUE, and notes
 * where each bucket of strings starts for EXTSST. Texts must be added before write, which puts the
 * counts at the front of the first record.
 */
#include "SharedStringTable.h"

#include "BiffRecord.h"

#include <algorithm>

namespace spreadsheet {
namespace {

constexpr std::uint16_t kSst = 0x00FC;
constexpr std::uint16_t kExtSst = 0x00FF;

} // namespace

using biff::fitsInLatin1;
using biff::kMaxRecordData;
using biff::record;
using biff::toUtf16;

std::uint32_t SharedStringTable::add(std::string text)
{
    ++total_;
    auto [it, inserted] = index_.try_emplace(std::move(text), static_cast<std::uint32_t>(order_.size()));
    // Keys of an unordered_map stay where they are when it rehashes, so the pointers in order_
    // remain valid as the table grows.
    if (inserted)
        order_.push_back(&it->first);
    return it->second;
}

void SharedStringTable::write(ByteWriter& out) const
{
    const std::size_t unique = order_.size();
    // 2,000 texts make 125 buckets of 16; up to 1,024 texts the size stays 8. With at most 128
    // buckets EXTSST takes 2 + 128 * 8 = 1,026 bytes, within one record.
    const std::size_t perBucket = std::max<std::size_t>(8, (unique + 127) / 128);
    struct Bucket {
        std::uint32_t streamPos;
        std::uint16_t recordOffset;
    };
    std::vector<Bucket> buckets;

    ByteWriter body;
    std::uint16_t type = kSst;
    std::size_t recordStart = out.size();
    body.u32(static_cast<std::uint32_t>(total_));
    body.u32(static_cast<std::uint32_t>(unique));
    const auto flush = [&] {
        record(out, type, body);
        body.clear();
        type = biff::kContinue;
        recordStart = out.size();
    };
    for (std::size_t i = 0; i < unique; ++i) {
        const std::u16string text = toUtf16(*order_[i]);
        const bool compressed = fitsInLatin1(text);
        const std::size_t charSize = compressed ? 1 : 2;
        // A string's header and its first character never end a record.
        if (body.size() + 3 + charSize > kMaxRecordData)
            flush();
        // Taken after a possible flush, so the position belongs to the record that holds the
        // string's header; the 4 is the record's own type and length fields.
        if (i % perBucket == 0) {
            const std::size_t offset = 4 + body.size();
            buckets.push_back({static_cast<std::uint32_t>(recordStart + offset),
                               static_cast<std::uint16_t>(offset)});
        }
        body.u16(static_cast<std::uint16_t>(text.size()));
        body.u8(compressed ? 0 : 1);
        std::size_t next = 0;
        while (next < text.size()) {
            if (body.size() + charSize > kMaxRecordData) {
                // The rest goes on in a CONTINUE record that repeats the character width.
                flush();
                body.u8(compressed ? 0 : 1);
            }
            // Rounding down keeps a two-byte unit from being split between records.
            const std::size_t room = (kMaxRecordData - body.size()) / charSize;
            const std::size_t end = std::min(text.size(), next + room);
            for (; next < end; ++next) {
                if (compressed)
                    body.u8(static_cast<std::uint8_t>(text[next]));
                else
                    body.u16(text[next]);
            }
        }
    }
    flush();

    ByteWriter ext;
    ext.u16(static_cast<std::uint16_t>(perBucket));
    for (const auto& bucket : buckets) {
        ext.u32(bucket.streamPos);
        ext.u16(bucket.recordOffset);
        ext.u16(0);
    }
    record(out, kExtSst, ext);
}

} // namespace spreadsheet
