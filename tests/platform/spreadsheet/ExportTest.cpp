/*
 * Checks the XLS and XLSX writers against the same expectations by running the tests once per
 * format. A test builds a Table, writes it through its Format parameter into a directory of its
 * own, reads the file back with the matching reader from sheettest and compares names, sizes and
 * cells. In what is read back, row 0 holds the captions, so the first data row is row 1. The
 * failure tests provoke an error instead, then look at the exception and at what is left in the
 * directory. Where the two readers report different details, isXls() selects the comparison.
 */
#include "spreadsheet/Export.h"
#include "spreadsheet/ExportError.h"
#include "SpreadsheetReaders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using base::DateTime;
using spreadsheet::Cell;
using spreadsheet::Column;
using spreadsheet::ColumnKind;
using spreadsheet::ExportError;
using spreadsheet::Table;
using sheettest::ReadSheet;

// Ties a writer to the reader that can open its output, so that a test body needs no knowledge of
// the format. The arguments of write are the table, the target path and the sheet name, in that
// order.
struct Format {
    const char* name;
    const char* extension;
    std::function<void(const Table&, const std::string&, const std::string&)> write;
    std::function<std::vector<ReadSheet>(const std::string&)> read;
    // The widest table the writer must accept; one column more has to be refused.
    std::size_t maxColumns;
};

// GoogleTest finds this by argument-dependent lookup and shows the name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const Format& format, std::ostream* out)
{
    *out << format.name;
}

const Format kXls{"Xls", ".xls", spreadsheet::exportXls, sheettest::readXls, 256};
const Format kXlsx{"Xlsx", ".xlsx", spreadsheet::exportXlsx, sheettest::readXlsx, 16384};

class ExportTest : public testing::TestWithParam<Format> {
protected:
    // The process id and the test name together keep test processes that run at the same time out
    // of each other's directories.
    void SetUp() override
    {
        std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        // With the slash kept, dir_ would be a nested directory and TearDown would remove its
        // inner part but leave the parent behind.
        std::replace(name.begin(), name.end(), '/', '_'); // "Case/Xls"
        dir_ = std::filesystem::temp_directory_path() /
               ("kelvo_sheet_" + std::to_string(::getpid()) + "_" + name);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Adds the extension of the format under test, so path("out") ends in out.xls or out.xlsx.
    std::string path(const std::string& stem) const
    {
        return (dir_ / (stem + GetParam().extension)).string();
    }
    // The file is "out" on every call, so a second call within a test overwrites the first export.
    // The sheet name test depends on that replacement working.
    std::vector<ReadSheet> exportAndRead(const Table& table, const std::string& sheetName = "Dados")
    {
        const std::string file = path("out");
        GetParam().write(table, file, sheetName);
        return GetParam().read(file);
    }
    bool isXls() const { return std::string(GetParam().name) == "Xls"; }
    // Lists subdirectories as well as files, in no defined order, so the tests compare the result
    // only when they expect one entry or none.
    std::vector<std::string> filesInDir() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir_))
            names.push_back(entry.path().filename().string());
        return names;
    }

    std::filesystem::path dir_;
};

// Row numbers in the tests count from the header: the first entry of t.rows is sheet row 1, the
// all-null one is row 3. Rows 4 and 5 have four and three cells for six columns, which exercises
// rows shorter than the header. Changing a value here affects several tests that repeat it
// literally.
Table sampleTable()
{
    Table t;
    t.columns = {{"Código", ColumnKind::Integer},
                 {"Descrição", ColumnKind::Text},
                 {"Valor", ColumnKind::Number, 2},
                 {"Emissão", ColumnKind::Date},
                 {"Registro", ColumnKind::DateTime},
                 {"Ativo", ColumnKind::Boolean}};
    t.rows = {
        {1.0, std::string("Açúcar refinado – caixa"), 1234.5, DateTime::fromParts(2024, 1, 15),
         DateTime::fromParts(2024, 1, 15, 13, 45, 30), true},
        {2.0, std::string("€ “aspas” ção"), -0.01, DateTime::fromParts(1900, 3, 1),
         DateTime::fromParts(2023, 12, 31, 23, 59, 59), false},
        {Cell{}, Cell{}, Cell{}, Cell{}, Cell{}, Cell{}},
        {4.0, std::string("Ünïcödé 😀 日本"), 9.99e12, DateTime::fromParts(1900, 2, 28)},
        {5.0, std::string(""), 0.0},
    };
    return t;
}

TEST_P(ExportTest, HeaderRowHoldsTheCaptions)
{
    const auto sheets = exportAndRead(sampleTable());
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0].name, "Dados");
    const char* captions[] = {"Código", "Descrição", "Valor", "Emissão", "Registro", "Ativo"};
    for (std::size_t c = 0; c < 6; ++c) {
        EXPECT_EQ(sheets[0].at(0, c).kind, "text");
        EXPECT_EQ(sheets[0].at(0, c).text, captions[c]);
    }
}

TEST_P(ExportTest, NumbersStayNumbers)
{
    const auto sheet = exportAndRead(sampleTable()).at(0);
    // The last case matters for zero: 0.0 has to come back as a number and not as an empty cell.
    // Row 3 is absent because it holds nulls.
    const struct {
        std::size_t row, col;
        double value;
    } cases[] = {{1, 0, 1}, {2, 0, 2}, {1, 2, 1234.5}, {2, 2, -0.01}, {4, 2, 9.99e12}, {5, 2, 0}};
    for (const auto& c : cases) {
        const auto cell = sheet.at(c.row, c.col);
        EXPECT_EQ(cell.kind, "number") << c.row << "," << c.col;
        EXPECT_DOUBLE_EQ(cell.number, c.value) << c.row << "," << c.col;
    }
}

// Row 4 is the hardest case, since the emoji lies outside the Basic Multilingual Plane and takes
// two UTF-16 units.
TEST_P(ExportTest, TextsKeepTheirAccentsAndSymbols)
{
    const auto sheet = exportAndRead(sampleTable()).at(0);
    EXPECT_EQ(sheet.at(1, 1).text, "Açúcar refinado – caixa");
    EXPECT_EQ(sheet.at(2, 1).text, "€ “aspas” ção");
    EXPECT_EQ(sheet.at(4, 1).text, "Ünïcödé 😀 日本");
}

TEST_P(ExportTest, NullsAndEmptyTextsAreEmptyCells)
{
    const auto sheet = exportAndRead(sampleTable()).at(0);
    for (std::size_t c = 0; c < 6; ++c)
        EXPECT_EQ(sheet.at(3, c).kind, "null") << c;
    EXPECT_EQ(sheet.at(5, 1).kind, "null"); // "" is null, as in the database
    EXPECT_EQ(sheet.at(5, 3).kind, "null"); // short row
}

TEST_P(ExportTest, DatesAreSerialsWithADateFormat)
{
    const auto sheet = exportAndRead(sampleTable()).at(0);
    // The serial is the day count plus the elapsed part of the day: 13:45:30 is 49,530 seconds, so
    // 49530 / 86400 = 0.57326 is added to 45306. The two dates of 1900 stand on either side of
    // serial 60, the 29 February that did not exist, hence 59 and 61.
    const struct {
        std::size_t row, col;
        double serial;
        const char* iso;
    } cases[] = {
        {1, 3, 45306, "2024-01-15"},
        {1, 4, 45306 + (13 * 3600 + 45 * 60 + 30) / 86400.0, "2024-01-15 13:45:30"},
        {2, 3, 61, "1900-03-01"},
        {2, 4, 45291 + (86399.0 / 86400.0), "2023-12-31 23:59:59"},
        {4, 3, 59, "1900-02-28"}, // Excel counts 29/02/1900, so days before March are one less
    };
    for (const auto& c : cases) {
        const auto cell = sheet.at(c.row, c.col);
        EXPECT_EQ(cell.kind, "date") << c.iso;
        // The XLS reader delivers a date as ready text and leaves number at 0, while the XLSX
        // reader delivers the raw serial and the format code. Each branch checks what its reader
        // fills in.
        if (isXls()) {
            EXPECT_EQ(cell.text, c.iso);
        } else {
            // A tolerance of 1e-9 days is about 0.09 milliseconds, far below the one second the
            // values resolve.
            EXPECT_NEAR(cell.number, c.serial, 1e-9) << c.iso;
            EXPECT_EQ(cell.format, c.col == 3 ? "dd/mm/yyyy" : "dd/mm/yyyy hh:mm:ss") << c.iso;
        }
    }
}

// Such dates are written as text in day/month/year order. The first is the last day before the
// limit, the second lies well away from it.
TEST_P(ExportTest, DatesBeforeNineteenHundredBecomeText)
{
    Table t;
    t.columns = {{"Data", ColumnKind::Date}};
    t.rows = {{DateTime::fromParts(1899, 12, 31)}, {DateTime::fromParts(1850, 7, 4)}};
    const auto sheet = exportAndRead(t).at(0);
    EXPECT_EQ(sheet.at(1, 0).kind, "text");
    EXPECT_EQ(sheet.at(1, 0).text, "31/12/1899");
    EXPECT_EQ(sheet.at(2, 0).text, "04/07/1850");
}

TEST_P(ExportTest, NumberColumnsShowTheirDecimals)
{
    Table t;
    // A column with 0 decimals and one with no decimals given are different cases: the first gets
    // a format with thousands separators, the second does not.
    t.columns = {{"Três", ColumnKind::Number, 3}, {"Zero", ColumnKind::Number, 0},
                 {"Livre", ColumnKind::Number}, {"Inteiro", ColumnKind::Integer}};
    t.rows = {{1.2345, 1234.0, 0.1, 42.0}};
    const auto sheet = exportAndRead(t).at(0);
    for (std::size_t c = 0; c < 4; ++c)
        EXPECT_EQ(sheet.at(1, c).kind, "number") << c;
    EXPECT_DOUBLE_EQ(sheet.at(1, 0).number, 1.2345); // the value is kept, only shown rounded
    // readXls does not fill in the format, so the codes can be compared for XLSX alone.
    if (!isXls()) {
        EXPECT_EQ(sheet.at(1, 0).format, "#,##0.000");
        EXPECT_EQ(sheet.at(1, 1).format, "#,##0");
        EXPECT_EQ(sheet.at(1, 2).format, "");
        EXPECT_EQ(sheet.at(1, 3).format, "0");
    }
}

// The kind is compared with "null" rather than "bool" because readXls has no such kind; both
// readers do give 1 or 0 in number.
TEST_P(ExportTest, BooleansAreWritten)
{
    const auto sheet = exportAndRead(sampleTable()).at(0);
    const auto yes = sheet.at(1, 5);
    const auto no = sheet.at(2, 5);
    EXPECT_NE(yes.kind, "null");
    EXPECT_EQ(yes.number, 1);
    // A missing cell also reads as number 0, so this check is what tells a written false from
    // nothing at all.
    EXPECT_NE(no.kind, "null");
    EXPECT_EQ(no.number, 0);
}

TEST_P(ExportTest, EmptyTableGivesTheHeaderAlone)
{
    Table t;
    t.columns = {{"A"}, {"B"}};
    const auto sheets = exportAndRead(t);
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0].rows, 1u);
    EXPECT_EQ(sheets[0].at(0, 1).text, "B");
}

TEST_P(ExportTest, LongTextsSurviveIntact)
{
    Table t;
    t.columns = {{"Texto"}};
    // At one byte per character, latin needs 9,000 bytes and so exceeds one record of 8,224. The
    // euro sign is outside Latin-1, so wide needs two bytes per character, 12,000 in all.
    std::string latin, wide, maximal;
    for (int i = 0; i < 9000; ++i)
        latin += static_cast<char>('a' + i % 26);
    for (int i = 0; i < 6000; ++i)
        wide += i % 2 ? "ç" : "€";
    // libfreexl reads no string that spans more than two BIFF records (8,224 bytes each),
    // so the XLS form of the longest text is checked by BiffStreamTest.
    maximal = isXls() ? std::string(8000, 'y') : std::string(32767, 'x');
    // The fourth text differs from the first in its last character alone, so the two must not be
    // merged. The short one at the end shows that reading is still in step after the long ones.
    t.rows = {{latin}, {wide}, {maximal}, {latin + "!"}, {std::string("fim")}};
    const auto sheet = exportAndRead(t).at(0);
    EXPECT_EQ(sheet.at(1, 0).text, latin);
    EXPECT_EQ(sheet.at(2, 0).text, wide);
    EXPECT_EQ(sheet.at(3, 0).text, maximal);
    EXPECT_EQ(sheet.at(4, 0).text, latin + "!");
    EXPECT_EQ(sheet.at(5, 0).text, "fim");
}

// 32,768 characters is one more than the longest text accepted in LongTextsSurviveIntact. The
// message has to name the column and the row, where "linha 2" counts data rows from 1 without the
// header.
TEST_P(ExportTest, RefusesATextLongerThanACellHolds)
{
    Table t;
    t.columns = {{"Texto"}};
    t.rows = {{std::string("ok")}, {std::string(32768, 'x')}};
    const std::string file = path("long");
    try {
        GetParam().write(t, file, "Dados");
        FAIL() << "no error";
    } catch (const ExportError& e) {
        EXPECT_NE(std::string(e.what()).find("linha 2"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("Texto"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(std::filesystem::exists(file));
    // An empty directory also rules out a leftover under a temporary name.
    EXPECT_TRUE(filesInDir().empty());
}

TEST_P(ExportTest, BlanksControlCharactersAndEscapeLookalikesSurvive)
{
    // The literal is split after \x01 because the c that follows is a hexadecimal digit and would
    // join the escape. The text starting with "_x0041_" must be escaped by the XLSX writer, or the
    // reader would turn that part into "A".
    const std::vector<std::string> texts = {"  espaços  ", "linha 1\nlinha 2", "a\tb\x01" "c",
                                            "_x0041_ fica assim", "<&\"'>"};
    Table t;
    t.columns = {{"Texto"}};
    for (const auto& text : texts)
        t.rows.push_back({text});
    const auto sheet = exportAndRead(t).at(0);
    for (std::size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(sheet.at(i + 1, 0).text, texts[i]) << i;
}

// The byte 0xFF cannot occur in UTF-8, so it must come back as one U+FFFD with its neighbours
// untouched.
TEST_P(ExportTest, InvalidUtf8IsReplacedNotPassedOn)
{
    Table t;
    t.columns = {{"Texto"}};
    t.rows = {{std::string("a\xFF" "b")}};
    const auto sheet = exportAndRead(t).at(0);
    EXPECT_EQ(sheet.at(1, 0).text, "a\uFFFDb");
}

TEST_P(ExportTest, MaximalColumnCountIsAcceptedAndOneMoreRefused)
{
    Table t;
    t.columns.resize(GetParam().maxColumns, Column{"c"});
    t.rows = {std::vector<Cell>(GetParam().maxColumns, Cell{1.0})};
    // For XLS the last column is read back; for XLSX the check is that 16,384 columns raise no
    // error.
    if (isXls()) {
        const auto sheet = exportAndRead(t).at(0);
        EXPECT_EQ(sheet.columns, GetParam().maxColumns);
        EXPECT_EQ(sheet.at(1, GetParam().maxColumns - 1).number, 1.0);
    } else {
        EXPECT_NO_THROW(GetParam().write(t, path("wide"), "Dados"));
    }
    // The data row keeps its old width, so the column list alone, now 257 or 16,385 long, has to
    // cause the refusal.
    t.columns.push_back(Column{"demais"});
    EXPECT_THROW(GetParam().write(t, path("too-wide"), "Dados"), ExportError);
    EXPECT_FALSE(std::filesystem::exists(path("too-wide")));
}

TEST_P(ExportTest, SheetNamesAreMadeAcceptable)
{
    // Characters that a sheet name may not hold become underscores one for one, and enclosing
    // apostrophes are dropped. The last name is cut to 31 characters, counted as characters and
    // not bytes: the result takes 33 bytes in UTF-8 because ç and ã need two each.
    const struct {
        const char* wanted;
        const char* expected;
    } cases[] = {
        {"Notas: 01/2024 [entrada]?", "Notas_ 01_2024 _entrada__"},
        {"", "Planilha1"},
        {"'citado'", "citado"},
        {"Apuração do ICMS e do IPI por período", "Apuração do ICMS e do IPI por p"},
    };
    Table t;
    t.columns = {{"A"}};
    for (const auto& c : cases)
        EXPECT_EQ(exportAndRead(t, c.wanted).at(0).name, c.expected) << c.wanted;
}

TEST_P(ExportTest, UnwritablePathRaisesErrorNamingIt)
{
    // The folder "missing" is not created, so no file can be opened there. The error must carry
    // the path as the caller gave it, not that of a temporary file.
    const std::string file = (dir_ / "missing" / ("out" + std::string(GetParam().extension))).string();
    try {
        GetParam().write(sampleTable(), file, "Dados");
        FAIL() << "no error";
    } catch (const ExportError& e) {
        EXPECT_EQ(e.path(), file);
        EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
    }
}

TEST_P(ExportTest, FailedRenameLeavesNoTemporaryFile)
{
    // The target is a folder: everything is written, the final rename fails.
    const std::string target = path("folder");
    std::filesystem::create_directories(std::filesystem::path(target) / "inside");
    EXPECT_THROW(GetParam().write(sampleTable(), target, "Dados"), ExportError);
    // The one entry left must be the folder itself.
    EXPECT_EQ(filesInDir(), std::vector<std::string>{std::filesystem::path(target).filename().string()});
}

// Limits the size of every file this process writes, as a full disk would, for one scope.
class FileSizeLimit {
public:
    // Lowers the soft limit and keeps the hard one, because a process without privileges may raise
    // its soft limit again only up to the hard limit.
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        // The default action of SIGXFSZ ends the process, so the signal is ignored before the
        // limit takes effect.
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN); // so write() fails with EFBIG instead
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Undoes the constructor in reverse: the limit goes first, so that no write can exceed it once
    // the old signal handler is back.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
};

TEST_P(ExportTest, WriteFailureKeepsThePreviousFileAndLeavesNoTemporary)
{
    const std::string file = path("out");
    // The temporary stream is closed at the end of the statement, so the old contents are on disk
    // before the export starts.
    std::ofstream(file) << "previous export";
    Table t;
    t.columns = {{"Número", ColumnKind::Number, 2}, {"Texto"}};
    for (int i = 0; i < 20000; ++i)
        t.rows.push_back({i * 1.5, "linha " + std::to_string(i)});
    {
        // The export must come out larger than these 16 KiB in both formats for the write to fail.
        // The inner scope lifts the limit before the checks below.
        FileSizeLimit limit(16 * 1024);
        try {
            GetParam().write(t, file, "Dados");
            FAIL() << "no error";
        } catch (const ExportError& e) {
            EXPECT_EQ(e.path(), file);
        }
    }
    std::ifstream in(file);
    std::string contents((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(contents, "previous export");
    // The target as sole entry shows that the partly written temporary file was removed.
    EXPECT_EQ(filesInDir(), std::vector<std::string>{"out" + std::string(GetParam().extension)});
}

TEST_P(ExportTest, ReplacesAnExistingFile)
{
    const std::string file = path("out");
    std::ofstream(file) << "old contents";
    GetParam().write(sampleTable(), file, "Dados");
    EXPECT_EQ(GetParam().read(file).at(0).at(1, 1).text, "Açúcar refinado – caixa");
    EXPECT_EQ(filesInDir().size(), 1u);
}

// The returned name becomes the last part of the test name, the "Xls" that SetUp finds after the
// slash. GoogleTest accepts letters, digits and underscores here.
INSTANTIATE_TEST_SUITE_P(Formats, ExportTest, testing::Values(kXls, kXlsx),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
