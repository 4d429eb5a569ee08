/*
 * Exercises TextFile, a buffered writer that takes UTF-8 text, stores it as Windows-1252 and ends
 * lines as its options say. The tests on ordinary files write, close, and then read the raw bytes
 * back through the fixture, since data may sit in the buffer until a flush, a close or the
 * destructor. Failures are provoked with paths that cannot be opened and with /dev/full, the Linux
 * device that opens normally but fails writes with "No space left on device". They must arrive as
 * FileError, except from the destructor, which stays silent.
 */
#include "textfile/FileError.h"
#include "textfile/TextFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

using textfile::FileError;
using textfile::LineEnd;
using textfile::TextFile;
using textfile::TextFileOptions;

// Gives each test a folder of its own, named after the process and the test, so that runs in
// parallel do not touch each other's files.
class TextFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        dir_ = std::filesystem::temp_directory_path() /
               ("kelvo_textfile_" + std::to_string(::getpid()) + "_" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    static std::string contents(const std::string& file)
    {
        // Binary mode keeps "\r\n" as it is on disk. A file that cannot be opened yields an empty
        // string, so a missing file looks the same as an empty one.
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path dir_;
};

TEST_F(TextFileTest, WritesWindows1252LinesWithCrLf)
{
    const std::string file = path("out.txt");
    TextFile out(file);
    out.writeLine("|0000|017|AÇÚCAR|");
    out.writeLine("€ “x”");
    out.close();
    // The literal is split after \xDA because "CA" are hexadecimal digits too and would be read as
    // part of the escape.
    EXPECT_EQ(contents(file), "|0000|017|A\xC7\xDA" "CAR|\r\n\x80 \x93x\x94\r\n");
    EXPECT_EQ(out.linesWritten(), 2);
    // Bytes are counted after conversion and include line ends: 17 + 2 for the first line and 5 +
    // 2 for the second, 26 in all.
    EXPECT_EQ(out.bytesWritten(), contents(file).size());
}

TEST_F(TextFileTest, LineEndAndLastLineOptionsShapeTheFile)
{
    struct Case {
        LineEnd lineEnd;
        bool endLastLine;
        const char* expected;
    };
    const Case cases[] = {
        {LineEnd::CrLf, true, "a\r\nb\r\n"},
        {LineEnd::CrLf, false, "a\r\nb"},
        {LineEnd::Lf, true, "a\nb\n"},
        {LineEnd::Lf, false, "a\nb"},
        {LineEnd::None, true, "ab"},
        {LineEnd::None, false, "ab"},
    };
    int i = 0;
    for (const auto& c : cases) {
        const std::string file = path("case" + std::to_string(i++));
        TextFile out(file, TextFileOptions{c.lineEnd, c.endLastLine});
        out.writeLine("a");
        out.writeLine("b");
        out.close();
        // `i` has already been incremented, so a failure labelled 1 refers to the file "case0".
        EXPECT_EQ(contents(file), c.expected) << i;
        EXPECT_EQ(out.linesWritten(), 2);
    }
}

TEST_F(TextFileTest, PiecesAndEndLineBuildOneLine)
{
    const std::string file = path("pieces.txt");
    TextFile out(file, TextFileOptions{LineEnd::CrLf, false});
    out.write("|C100|");
    out.write("ção|");
    out.endLine();
    out.write("|9999|");
    // With endLastLine off, this end never reaches the file, yet the line still counts in
    // linesWritten().
    out.endLine();
    out.close();
    EXPECT_EQ(contents(file), "|C100|\xE7\xE3o|\r\n|9999|");
    EXPECT_EQ(out.linesWritten(), 2);
}

TEST_F(TextFileTest, TruncatesAnExistingFile)
{
    const std::string file = path("old.txt");
    // The old text is longer than the new one, so a file overwritten without being truncated would
    // show its tail.
    std::ofstream(file) << "previous contents that are longer";
    TextFile out(file);
    out.writeLine("new");
    out.close();
    EXPECT_EQ(contents(file), "new\r\n");
}

TEST_F(TextFileTest, LinesLargerThanTheBufferAndManySmallOnesArriveInOrder)
{
    const std::string file = path("big.txt");
    TextFileOptions options;
    options.bufferSize = 4096;
    TextFile out(file, options);
    std::string expected;
    const std::string longLine(10000, 'x');
    for (int i = 0; i < 3000; ++i) {
        const std::string line = i % 1000 == 7 ? longLine : "linha " + std::to_string(i) + " é";
        out.writeLine(line);
        expected += i % 1000 == 7 ? longLine : "linha " + std::to_string(i) + " \xE9";
        expected += "\r\n";
    }
    out.close();
    EXPECT_EQ(contents(file), expected);
}

TEST_F(TextFileTest, DestructorWritesWhatWasBuffered)
{
    const std::string file = path("dtor.txt");
    {
        TextFile out(file);
        out.writeLine("x");
    }
    EXPECT_EQ(contents(file), "x\r\n");
}

TEST_F(TextFileTest, MovedFileKeepsWritingToTheSamePath)
{
    const std::string file = path("moved.txt");
    TextFile first(file);
    first.writeLine("1");
    // The move happens with a line already written and the file not closed. The new object must
    // take over that text and the line count, or "1" would be lost or counted apart.
    TextFile second = std::move(first);
    second.writeLine("2");
    second.close();
    EXPECT_EQ(contents(file), "1\r\n2\r\n");
    EXPECT_EQ(second.linesWritten(), 2);
}

TEST_F(TextFileTest, UncreatablePathRaisesErrorNamingIt)
{
    const std::string file = path("missing-dir/out.txt");
    try {
        TextFile out(file);
        FAIL() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(e.path(), file);
        EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("No such file or directory"), std::string::npos)
            << e.what();
    }
}

TEST_F(TextFileTest, DirectoryAsPathRaises)
{
    EXPECT_THROW(TextFile out(dir_.string()), FileError);
}

TEST_F(TextFileTest, ReadOnlyFileRaisesUnlessRunAsRoot)
{
    // Root is not bound by permission bits, so the open would succeed and the test would fail for
    // no real reason.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes read-only files";
    const std::string file = path("ro.txt");
    std::ofstream(file) << "keep";
    std::filesystem::permissions(file, std::filesystem::perms::owner_read);
    EXPECT_THROW(TextFile out(file), FileError);
    // A refused open must leave the file as it was, not truncated.
    EXPECT_EQ(contents(file), "keep");
}

TEST(TextFileFullDisk, CloseRaisesWhenTheBufferedDataCannotBeWritten)
{
    TextFile out("/dev/full");
    // Outside the try on purpose: the line fits in the buffer, so nothing is written yet and the
    // error can only appear at close().
    out.writeLine("some line");
    try {
        out.close();
        FAIL() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(e.path(), "/dev/full");
        EXPECT_NE(std::string(e.what()).find("No space left on device"), std::string::npos)
            << e.what();
    }
    // A close that fails still leaves the file closed, and a second close() does nothing instead
    // of raising the same error again.
    EXPECT_FALSE(out.isOpen());
    EXPECT_NO_THROW(out.close());
}

TEST(TextFileFullDisk, WriteRaisesOnceTheBufferFills)
{
    TextFileOptions options;
    options.bufferSize = 4096;
    TextFile out("/dev/full", options);
    const std::string line(100, 'a');
    // Each line takes 102 bytes with its end, so 4096 bytes are used up during the 41st; the error
    // comes from writeLine() itself, long before the 1000 lines end.
    EXPECT_THROW(
        {
            for (int i = 0; i < 1000; ++i)
                out.writeLine(line);
        },
        FileError);
}

TEST(TextFileFullDisk, ExplicitFlushRaises)
{
    TextFile out("/dev/full");
    out.write("x");
    EXPECT_THROW(out.flush(), FileError);
}

TEST(TextFileFullDisk, DestructorDoesNotThrow)
{
    // An exception leaving a destructor would normally end the program, so the failure is
    // swallowed and the line is lost. Code that must know whether its data arrived has to call
    // close() itself.
    EXPECT_NO_THROW({
        TextFile out("/dev/full");
        out.writeLine("lost");
    });
}

TEST_F(TextFileTest, WritingAfterCloseRaises)
{
    TextFile out(path("closed.txt"));
    out.close();
    EXPECT_THROW(out.writeLine("late"), FileError);
    EXPECT_THROW(out.write("late"), FileError);
    EXPECT_THROW(out.endLine(), FileError);
}

} // namespace
