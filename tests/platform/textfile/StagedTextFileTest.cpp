// The staged mode of the text files: the target holds either what it held before or the complete
// new file, never a part of it, and no temporary file stays beside it.

#include "textfile/FileError.h"
#include "textfile/StagedTextFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using textfile::FileError;
using textfile::StagedTextFile;

class StagedTextFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("kelvo_staged_" + std::to_string(::getpid()) + "_" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string target() const { return (dir_ / "efd.txt").string(); }
    std::string read(const std::string& p) const
    {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    int entries() const { return static_cast<int>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator())); }

    fs::path dir_;
};

TEST_F(StagedTextFileTest, TheTargetChangesOnlyAtTheCommit)
{
    std::ofstream(target()) << "antigo";
    {
        StagedTextFile f(target());
        f.file().writeLine("|0000|ação|");
        EXPECT_EQ(read(target()), "antigo");
        EXPECT_EQ(fs::path(f.tempPath()).parent_path(), dir_);
        EXPECT_EQ(fs::path(f.tempPath()).filename().string()[0], '.');
        f.commit();
        EXPECT_TRUE(f.committed());
    }
    EXPECT_EQ(read(target()), "|0000|a\xE7\xE3o|\r\n");
    EXPECT_EQ(entries(), 1);
}

TEST_F(StagedTextFileTest, AnAbandonedFileLeavesTheTargetAndNoTemporary)
{
    std::ofstream(target()) << "antigo";
    {
        StagedTextFile f(target());
        f.file().writeLine("metade");
        f.abandon();
        f.abandon();
    }
    {
        StagedTextFile f(target());
        f.file().writeLine("metade");
    }
    EXPECT_EQ(read(target()), "antigo");
    EXPECT_EQ(entries(), 1);
}

TEST_F(StagedTextFileTest, TwoWritersOfOneTargetDoNotShareTheirTemporaryFile)
{
    StagedTextFile a(target());
    StagedTextFile b(target());
    EXPECT_NE(a.tempPath(), b.tempPath());
    a.file().writeLine("a");
    b.file().writeLine("b");
    a.commit();
    b.commit();
    EXPECT_EQ(read(target()), "b\r\n");
}

TEST_F(StagedTextFileTest, AFolderThatRefusesNamesTheTarget)
{
    for (const std::string& bad : {(dir_ / "falta" / "efd.txt").string(), std::string()}) {
        try {
            StagedTextFile f(bad);
            ADD_FAILURE() << "created " << bad;
        } catch (const FileError& e) {
            EXPECT_EQ(e.path(), bad);
            EXPECT_NE(std::string(e.what()).find("Não foi possível criar o arquivo"), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(entries(), 0);
}

} // namespace
