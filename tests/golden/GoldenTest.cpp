/*
 * Checks the golden-file comparison against small files that the tests write themselves. Each test
 * gets a scratch folder: write() puts a golden text there, compare() runs the comparison with one
 * path for the golden file and one for the copy of the produced text, and read() shows what was
 * left on disk. KELVO_UPDATE_GOLDEN switches from checking to rewriting, so it must be unset when
 * a test starts.
 */
#include "testsupport/Golden.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class Golden : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        root = fs::temp_directory_path() / ("golden-test-" + std::to_string(getpid()));
        fs::create_directories(root);
        // A value inherited from the shell would make the comparisons rewrite the golden files and
        // pass.
        unsetenv("KELVO_UPDATE_GOLDEN");
    }
    void TearDown() override
    {
        unsetenv("KELVO_UPDATE_GOLDEN");
        fs::remove_all(root);
    }
    void write(const std::string& name, const std::string& text)
    {
        // Binary mode keeps the line ends as given. The temporary stream closes at the end of the
        // statement, so the text is on disk before compare() reads it.
        std::ofstream(root / name, std::ios::binary) << text;
    }
    std::string read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    ::testing::AssertionResult compare(const std::string& produced, const std::string& name = "g.txt")
    {
        return testsupport::compareWithGolden(produced, root / name, root / "actual" / name);
    }
    fs::path root;
};

TEST_F(Golden, EqualTextPassesAndLeavesNoCopy)
{
    write("g.txt", "0000|LECD|\r\n9999|2|\r\n");
    EXPECT_TRUE(compare("0000|LECD|\r\n9999|2|\r\n"));
    EXPECT_FALSE(fs::exists(root / "actual" / "g.txt"));
}

TEST_F(Golden, TheFirstDifferingLineIsNamedWithBothTexts)
{
    write("g.txt", "0000|A|\r\n0001|Conceição|\r\n0002|B|\r\n9999|3|\r\n");
    // Columns count bytes from 1: "0000|A|" fills columns 1 to 7, so a lost carriage return shows
    // at 8, and "0001|Concei" fills 11, so the first byte of the accented letter differs at 12.
    struct Case {
        std::string produced;
        std::string message;
    } cases[] = {
        {"0000|A|\r\n0001|Conceição|\r\n0002|C|\r\n9999|3|\r\n",
         "line 3 differs at column 6\n  expected: \"0002|B|\\r\"\n       got: \"0002|C|\\r\""},
        // A line end that lost its carriage return, and an accented letter in another encoding.
        {"0000|A|\n", "line 1 differs at column 8\n  expected: \"0000|A|\\r\"\n       got: \"0000|A|\""},
        {"0000|A|\r\n0001|Concei\xE7\xE3o|\r\n",
         "line 2 differs at column 12\n  expected: \"0001|Concei\\xC3\\xA7\\xC3\\xA3o|\\r\"\n       got: \"0001|Concei\\xE7\\xE3o|\\r\""},
        {"0000|A|\r\n0001|Conceição|\r\n", "line 3 differs\n  expected: \"0002|B|\\r\"\n       got: (end of file)"},
        {"0000|A|\r\n0001|Conceição|\r\n0002|B|\r\n9999|3|\r\nextra\r\n",
         "line 5 differs\n  expected: (end of file)\n       got: \"extra\\r\""},
        // Every line equal, the final line feed missing.
        {"0000|A|\r\n0001|Conceição|\r\n0002|B|\r\n9999|3|\r",
         "the last line ends with a line feed in the golden file and without one in the produced text"},
    };
    for (const auto& c : cases) {
        auto result = compare(c.produced);
        EXPECT_FALSE(result);
        EXPECT_NE(std::string(result.message()).find(c.message), std::string::npos) << result.message();
    }
    // The produced text is left for a diff.
    EXPECT_EQ(read(root / "actual" / "g.txt"), cases[std::size(cases) - 1].produced);
}

TEST_F(Golden, AMissingGoldenFileFailsAndIsNotWritten)
{
    auto result = compare("texto\r\n", "novo/g.txt");
    EXPECT_FALSE(result);
    EXPECT_NE(std::string(result.message()).find("is missing"), std::string::npos) << result.message();
    EXPECT_FALSE(fs::exists(root / "novo" / "g.txt"));
}

TEST_F(Golden, TheUpdateVariableRewritesDifferingAndMissingFiles)
{
    write("g.txt", "velho\r\n");
    setenv("KELVO_UPDATE_GOLDEN", "1", 1);
    EXPECT_TRUE(compare("novo\r\n"));
    EXPECT_TRUE(compare("outro\r\n", "sub/h.txt"));
    unsetenv("KELVO_UPDATE_GOLDEN");
    EXPECT_EQ(read(root / "g.txt"), "novo\r\n");
    // With the variable unset, this passes only if the update above really wrote sub/h.txt.
    EXPECT_TRUE(compare("outro\r\n", "sub/h.txt"));
    // "0" does not rewrite.
    setenv("KELVO_UPDATE_GOLDEN", "0", 1);
    EXPECT_FALSE(compare("terceiro\r\n"));
}

TEST_F(Golden, AMissingProducedFileFails)
{
    // The test creates neither file, so the message also shows that the unreadable produced file
    // is the one reported.
    auto result = testsupport::fileMatchesGolden(root / "nao-existe.txt", "qualquer.txt");
    EXPECT_FALSE(result);
    EXPECT_NE(std::string(result.message()).find("cannot be read"), std::string::npos);
}

} // namespace
