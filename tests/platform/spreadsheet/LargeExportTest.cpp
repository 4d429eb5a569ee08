/*
 * Exports tables big enough to cross structural limits of the formats and checks them after
 * reading them back. Cell values are computed from the row index, so the expected contents come
 * from the same formulas and need no stored copy. The XLS tests cover the split into a second
 * sheet and files whose sector table outgrows the header, and the XLSX test covers the same row
 * count on a single sheet. The last test needs no file: it checks the sector arithmetic of
 * CompoundFile::layoutFor at its exact boundaries.
 */
#include "spreadsheet/CompoundFile.h"
#include "spreadsheet/Export.h"
#include "SpreadsheetReaders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

using base::DateTime;
using spreadsheet::Cell;
using spreadsheet::ColumnKind;
using spreadsheet::CompoundFile;
using spreadsheet::Table;

class LargeExportTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Names of TEST_F tests contain no slash, so they can be used in the path as they are.
        dir_ = std::filesystem::temp_directory_path() /
               ("kelvo_sheet_large_" + std::to_string(::getpid()) + "_" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    std::filesystem::path dir_;
};

// Every row has its own texts, so the shared string table runs over many CONTINUE records, half
// of them in Latin-1 and half with a dash that needs UTF-16.
std::string itemText(std::size_t i)
{
    return "Item " + std::to_string(i) + (i % 2 ? " — descrição" : " - descrição");
}

// The dates repeat after 1,500 days and run from 2020-01-01 to 2024-02-08.
DateTime itemDate(std::size_t i)
{
    return DateTime::fromParts(2020, 1, 1).addDays(static_cast<std::int64_t>(i % 1500));
}

Table seventyThousandRows()
{
    Table t;
    t.columns = {{"Número", ColumnKind::Integer}, {"Descrição"}, {"Data", ColumnKind::Date},
                 {"Valor", ColumnKind::Number, 2}};
    // Multiples of 0.25 are exact in binary, so a difference after reading back cannot come from
    // rounding in the table itself.
    for (std::size_t i = 0; i < 70000; ++i)
        t.rows.push_back({static_cast<double>(i), itemText(i), itemDate(i), i * 0.25});
    return t;
}

TEST_F(LargeExportTest, XlsContinuesPastSixtyFiveThousandRowsOnASecondSheet)
{
    const std::string file = path("big.xls");
    spreadsheet::exportXls(seventyThousandRows(), file, "Notas");
    const auto sheets = sheettest::readXls(file);
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(sheets[0].name, "Notas");
    EXPECT_EQ(sheets[1].name, "Notas (2)");
    EXPECT_EQ(sheets[0].rows, 65536u);
    // A sheet has 65,536 rows and the header takes one, which leaves 65,535 for data. The other
    // 4,465 go to the second sheet, which repeats the header and so has 4,466 rows.
    EXPECT_EQ(sheets[1].rows, 1u + 70000u - 65535u);
    for (const auto& sheet : sheets)
        EXPECT_EQ(sheet.at(0, 1).text, "Descrição") << sheet.name;
    for (std::size_t i = 0; i < 70000; ++i) {
        // Item 65,534 is in the last row of the first sheet; item 65,535 is in row 1 of the
        // second.
        const auto& sheet = sheets[i < 65535 ? 0 : 1];
        const std::size_t row = (i < 65535 ? i : i - 65535) + 1;
        // ASSERT stops at the first difference, where EXPECT could report many thousands.
        ASSERT_EQ(sheet.at(row, 0).number, static_cast<double>(i)) << i;
        ASSERT_EQ(sheet.at(row, 1).text, itemText(i)) << i;
        ASSERT_EQ(sheet.at(row, 2).text, itemDate(i).toIsoDate()) << i;
        ASSERT_DOUBLE_EQ(sheet.at(row, 3).number, i * 0.25) << i;
    }
}

TEST_F(LargeExportTest, XlsxKeepsSeventyThousandRowsOnOneSheet)
{
    const std::string file = path("big.xlsx");
    spreadsheet::exportXlsx(seventyThousandRows(), file, "Notas");
    const auto sheets = sheettest::readXlsx(file);
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0].rows, 70001u);
    for (std::size_t i = 0; i < 70000; ++i) {
        ASSERT_EQ(sheets[0].at(i + 1, 0).number, static_cast<double>(i)) << i;
        ASSERT_EQ(sheets[0].at(i + 1, 1).text, itemText(i)) << i;
        // Whole days have no fraction, so the serial can be compared exactly.
        ASSERT_EQ(sheets[0].at(i + 1, 2).number, itemDate(i).toDays()) << i;
        ASSERT_EQ(sheets[0].at(i + 1, 2).kind, "date") << i;
    }
}

TEST_F(LargeExportTest, XlsOverSevenMegabytesUsesDifatSectorsAndReadsBack)
{
    // 65,535 rows of 16 numbers: about 19 MB, a sector table of over 236 sectors, which the
    // header's 109 entries and one DIFAT sector of 127 cannot list.
    Table t;
    for (int c = 0; c < 16; ++c)
        t.columns.push_back({"N" + std::to_string(c), ColumnKind::Number, 2});
    for (std::size_t r = 0; r < 65535; ++r) {
        std::vector<Cell> row;
        // The value r * 16 + c + 0.5 is different for each cell, so a misplaced cell shows up: row
        // 1, column 2 holds 18.5.
        for (int c = 0; c < 16; ++c)
            row.emplace_back(static_cast<double>(r * 16 + static_cast<std::size_t>(c)) + 0.5);
        t.rows.push_back(std::move(row));
    }
    const std::string file = path("huge.xls");
    spreadsheet::exportXls(t, file, "Dados");
    const auto size = std::filesystem::file_size(file);
    EXPECT_GT(size, 15u * 1024 * 1024);
    // The second DIFAT sector is needed once the stream passes 29,970 sectors, or 15,344,640
    // bytes, a little under the 15 MiB required above.
    EXPECT_GE(CompoundFile::layoutFor(size).difatSectors, 2u);

    const auto sheets = sheettest::readXls(file);
    ASSERT_EQ(sheets.size(), 1u);
    ASSERT_EQ(sheets[0].rows, 65536u);
    ASSERT_EQ(sheets[0].columns, 16u);
    // Steps of 997 sample 66 rows, the last being 64,805, so the final row is checked separately
    // below.
    for (std::size_t r = 0; r < 65535; r += 997) {
        for (std::size_t c = 0; c < 16; ++c)
            ASSERT_DOUBLE_EQ(sheets[0].at(r + 1, c).number, static_cast<double>(r * 16 + c) + 0.5);
    }
    EXPECT_DOUBLE_EQ(sheets[0].at(65535, 15).number, 65534.0 * 16 + 15 + 0.5);
}

TEST(CompoundFileLayout, SectorTableIsTheSmallestThatCoversEverySector)
{
    // 109 sector-table sectors cover 13,952 sectors, their own and the directory's included; one
    // stream sector more needs a 110th table sector and the first DIFAT sector.
    const std::size_t sectorsAtHeaderLimit = 109 * 128 - 1 - 109;
    // The sizes come in pairs around a boundary. With 126 stream sectors, one directory sector and
    // one table sector the total is 128, exactly what one table sector lists; a single byte more
    // starts a 127th stream sector and forces a second table sector. The last pair does the same
    // at 236 = 109 + 127 table sectors, where the first DIFAT sector is full.
    const struct {
        std::size_t size;
        std::uint32_t fat, difat;
    } cases[] = {
        {0, 1, 0},
        {4096, 1, 0},
        {126 * 512, 1, 0},
        {126 * 512 + 1, 2, 0},
        {sectorsAtHeaderLimit * 512, 109, 0},
        {sectorsAtHeaderLimit * 512 + 1, 110, 1},
        {(236 * 128 - 1 - 236 - 1) * 512, 236, 1},
        {(236 * 128 - 1 - 236 - 1) * 512 + 1, 237, 2},
    };
    for (const auto& c : cases) {
        const auto layout = CompoundFile::layoutFor(c.size);
        EXPECT_EQ(layout.fatSectors, c.fat) << c.size;
        EXPECT_EQ(layout.difatSectors, c.difat) << c.size;
    }
    // Sizes grow by about half each time, and the added 511 varies how full the last sector is.
    for (std::size_t size = 4096; size < 200'000'000; size = size * 3 / 2 + 511) {
        const auto l = CompoundFile::layoutFor(size);
        const std::size_t total = l.streamSectors + 1u + l.fatSectors + l.difatSectors;
        EXPECT_GE(l.fatSectors * 128u, total) << size;
        // Shows the table is minimal: with one table sector fewer there would also be one sector
        // fewer to list, and the rest would still not fit.
        EXPECT_LT((l.fatSectors - 1) * 128u, total - 1) << size;
    }
}

} // namespace
