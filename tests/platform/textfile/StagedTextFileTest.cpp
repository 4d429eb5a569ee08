// The staged mode of the text files: the target holds either what it held before or the complete
// new file, never a part of it, and no temporary file stays beside it.

#include "textfile/FileError.h"
#include "textfile/StagedTextFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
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

// A file rewritten keeps its permission bits, whatever the writer's default; a new file gets the
// process's default.
TEST_F(StagedTextFileTest, TheNewFileTakesTheTargetsPermissions)
{
    const mode_t mask = ::umask(022);
    for (const mode_t mode : {mode_t(0600), mode_t(0640), mode_t(0444), mode_t(0755)}) {
        fs::remove(target());
        std::ofstream(target()) << "antigo";
        ::chmod(target().c_str(), mode);
        StagedTextFile f(target());
        EXPECT_EQ(fs::status(f.tempPath()).permissions(), fs::perms(mode)) << std::oct << mode;
        f.file().writeLine("novo");
        f.commit();
        EXPECT_EQ(fs::status(target()).permissions(), fs::perms(mode)) << std::oct << mode;
        EXPECT_EQ(read(target()), "novo\r\n");
    }
    fs::remove(target());
    {
        StagedTextFile f(target());
        f.commit();
    }
    EXPECT_EQ(fs::status(target()).permissions(), fs::perms(0644));
    ::umask(mask);
}

// A link at the target stays a link: its destination, in the destination's own folder, gets the
// new file; a link to a link is followed to its end, a relative one from the link's folder.
TEST_F(StagedTextFileTest, ALinkAtTheTargetIsFollowedAndKept)
{
    fs::create_directories(dir_ / "real");
    const fs::path destination = dir_ / "real" / "efd-final.txt";
    std::ofstream(destination) << "antigo";
    ::chmod(destination.c_str(), 0600);
    fs::create_symlink("efd-final.txt", dir_ / "real" / "meio.txt");
    fs::create_symlink(fs::path("real") / "meio.txt", target());
    {
        StagedTextFile f(target());
        EXPECT_EQ(fs::path(f.tempPath()).parent_path(), dir_ / "real");
        f.file().writeLine("novo");
        f.commit();
    }
    EXPECT_TRUE(fs::is_symlink(target()));
    EXPECT_TRUE(fs::is_symlink(dir_ / "real" / "meio.txt"));
    EXPECT_EQ(read(destination.string()), "novo\r\n");
    EXPECT_EQ(fs::status(destination).permissions(), fs::perms(0600));
    EXPECT_EQ(entries(), 2); // the link and the folder

    // A link whose destination does not exist yet: the destination is made.
    fs::remove(destination);
    {
        StagedTextFile f(target());
        f.file().writeLine("criado");
        f.commit();
    }
    EXPECT_TRUE(fs::is_symlink(target()));
    EXPECT_EQ(read(destination.string()), "criado\r\n");
}

// The temporary files a killed writer left are removed by the next writer of the same target:
// those of a process that no longer runs. One of a running process, one of another target and a
// name that only looks alike stay.
TEST_F(StagedTextFileTest, AWriterRemovesTheLeftoversOfDeadWritersOfItsTarget)
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0); // a process that ran and no longer runs
    const std::string dead = "." + fs::path(target()).filename().string() + ".tmp-" + std::to_string(child) + "-0-0";
    const std::string live = "." + fs::path(target()).filename().string() + ".tmp-" + std::to_string(::getppid()) + "-3-0";
    const std::string other = ".gia.txt.tmp-" + std::to_string(child) + "-0-0";
    const std::string alike = "." + fs::path(target()).filename().string() + ".tmp-nota";
    for (const std::string& name : {dead, live, other, alike})
        std::ofstream(dir_ / name) << "metade";
    std::ofstream(target()) << "antigo";
    {
        StagedTextFile f(target());
        EXPECT_FALSE(fs::exists(dir_ / dead));
        f.file().writeLine("novo");
        f.commit();
    }
    EXPECT_FALSE(fs::exists(dir_ / dead));
    for (const std::string& name : {live, other, alike})
        EXPECT_TRUE(fs::exists(dir_ / name)) << name;
    EXPECT_EQ(read(target()), "novo\r\n");
}

} // namespace
