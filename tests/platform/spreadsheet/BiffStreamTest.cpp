// Decodes the workbook stream after [MS-XLS] (records, SST with CONTINUE, EXTSST, LABELSST) to
// check what libfreexl does not read: strings spanning many records and the EXTSST index.

#include "spreadsheet/BiffWorkbook.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

using spreadsheet::BiffWorkbook;
using spreadsheet::ColumnKind;
using spreadsheet::Table;

struct RawRecord {
    std::uint16_t type;
    std::size_t pos; // stream offset of the record header
    std::string body;
};

std::uint16_t u16(const std::string& s, std::size_t at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(s[at]) |
                                      static_cast<unsigned char>(s[at + 1]) << 8);
}

std::uint32_t u32(const std::string& s, std::size_t at)
{
    return u16(s, at) | static_cast<std::uint32_t>(u16(s, at + 2)) << 16;
}

std::vector<RawRecord> records(const std::string& stream)
{
    std::vector<RawRecord> out;
    for (std::size_t p = 0; p + 4 <= stream.size();) {
        const std::uint16_t type = u16(stream, p);
        const std::uint16_t size = u16(stream, p + 2);
        EXPECT_LE(size, 8224u);
        out.push_back({type, p, stream.substr(p + 4, size)});
        p += 4 + size;
    }
    return out;
}

std::string utf8(std::uint32_t cp)
{
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | cp >> 6);
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += static_cast<char>(0xE0 | cp >> 12);
        s += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | cp >> 18);
        s += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
        s += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

struct DecodedSst {
    std::vector<std::string> strings;
    std::vector<std::pair<std::size_t, std::size_t>> starts; // (stream pos, offset in record)
    std::uint32_t total = 0;
    std::uint16_t bucketSize = 0;
    std::vector<std::pair<std::size_t, std::size_t>> buckets;
    std::map<std::pair<int, int>, std::uint32_t> labels; // first sheet: (row, col) -> SST index
};

DecodedSst decode(const std::string& stream)
{
    const auto all = records(stream);
    DecodedSst sst;
    std::size_t i = 0;
    while (i < all.size() && all[i].type != 0x00FC)
        ++i;
    if (i == all.size()) {
        ADD_FAILURE() << "no SST";
        return sst;
    }
    std::size_t rec = i, off = 8;
    sst.total = u32(all[rec].body, 0);
    const std::uint32_t unique = u32(all[rec].body, 4);
    const auto need = [&](std::size_t bytes) {
        if (off + bytes > all[rec].body.size()) {
            ADD_FAILURE() << "string item split inside its header or a character";
            throw std::runtime_error("bad SST");
        }
    };
    for (std::uint32_t s = 0; s < unique; ++s) {
        if (off == all[rec].body.size()) {
            ++rec;
            off = 0;
            EXPECT_EQ(all[rec].type, 0x003C);
        }
        sst.starts.emplace_back(all[rec].pos + 4 + off, 4 + off);
        need(3);
        std::size_t count = u16(all[rec].body, off);
        bool wide = all[rec].body[off + 2] & 1;
        EXPECT_EQ(all[rec].body[off + 2] & ~1, 0) << "rich text or phonetic flags";
        off += 3;
        std::u16string units;
        while (count > 0) {
            if (off == all[rec].body.size()) {
                ++rec;
                EXPECT_EQ(all[rec].type, 0x003C);
                wide = all[rec].body[0] & 1; // each continuation repeats the character width
                off = 1;
            }
            need(wide ? 2 : 1);
            units.push_back(wide ? u16(all[rec].body, off) : static_cast<unsigned char>(all[rec].body[off]));
            off += wide ? 2 : 1;
            --count;
        }
        std::string text;
        for (std::size_t u = 0; u < units.size(); ++u) {
            std::uint32_t cp = units[u];
            if (cp >= 0xD800 && cp < 0xDC00 && u + 1 < units.size())
                cp = 0x10000 + ((cp - 0xD800) << 10) + (units[++u] - 0xDC00);
            text += utf8(cp);
        }
        sst.strings.push_back(text);
    }
    EXPECT_EQ(off, all[rec].body.size()) << "bytes left after the last string";
    ++rec;
    EXPECT_EQ(all[rec].type, 0x00FF) << "EXTSST follows the SST";
    sst.bucketSize = u16(all[rec].body, 0);
    for (std::size_t p = 2; p + 8 <= all[rec].body.size(); p += 8)
        sst.buckets.emplace_back(u32(all[rec].body, p), u16(all[rec].body, p + 4));

    int bofs = 0;
    for (const auto& r : all) {
        if (r.type == 0x0809)
            ++bofs;
        if (r.type == 0x00FD && bofs == 2)
            sst.labels[{u16(r.body, 0), u16(r.body, 2)}] = u32(r.body, 6);
    }
    return sst;
}

Table textTable(const std::vector<std::string>& texts)
{
    Table t;
    t.columns = {{"Texto", ColumnKind::Text}};
    for (const auto& text : texts)
        t.rows.push_back({text});
    return t;
}

std::string build(const Table& t)
{
    return BiffWorkbook::build(t, {{"Dados", 0, t.rows.size()}});
}

TEST(BiffStream, StringsSpanningManyContinueRecordsDecodeIntact)
{
    std::string wide;
    for (int i = 0; i < 16383; ++i)
        wide += i % 3 ? "€" : "a";
    const std::vector<std::string> texts = {
        std::string(32767, 'x'), wide + "😀", std::string(8205, 'b'), std::string(8206, 'c'), "curto", "ção"};
    const auto sst = decode(build(textTable(texts)));
    ASSERT_EQ(sst.strings.size(), texts.size() + 1);
    EXPECT_EQ(sst.strings[0], "Texto");
    for (std::size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(sst.strings[i + 1], texts[i]) << i;
    for (std::size_t r = 0; r < texts.size(); ++r)
        EXPECT_EQ(sst.strings.at(sst.labels.at({static_cast<int>(r + 1), 0})), texts[r]) << r;
}

TEST(BiffStream, RepeatedTextsAreStoredOnce)
{
    const auto sst = decode(build(textTable({"a", "b", "a", "a", "Texto"})));
    EXPECT_EQ(sst.total, 6u); // header included
    EXPECT_EQ(sst.strings, (std::vector<std::string>{"Texto", "a", "b"}));
    EXPECT_EQ(sst.labels.at({3, 0}), sst.labels.at({1, 0}));
    EXPECT_EQ(sst.labels.at({5, 0}), 0u);
}

TEST(BiffStream, ExtSstPointsAtTheFirstStringOfEachBucket)
{
    for (const std::size_t count : {3u, 1000u, 20000u}) {
        std::vector<std::string> texts;
        for (std::size_t i = 0; i < count; ++i)
            texts.push_back("texto número " + std::to_string(i) + std::string(i % 37, i % 2 ? 'z' : '-'));
        const auto sst = decode(build(textTable(texts)));
        const std::size_t unique = sst.strings.size();
        ASSERT_EQ(unique, count + 1);
        EXPECT_GE(sst.bucketSize, 8u);
        const std::size_t expectedBuckets = (unique + sst.bucketSize - 1) / sst.bucketSize;
        ASSERT_EQ(sst.buckets.size(), expectedBuckets) << count;
        EXPECT_LE(sst.buckets.size(), 128u);
        for (std::size_t b = 0; b < sst.buckets.size(); ++b)
            EXPECT_EQ(sst.buckets[b], sst.starts[b * sst.bucketSize]) << count << " bucket " << b;
    }
}

} // namespace
