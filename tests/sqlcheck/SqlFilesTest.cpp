// Every SQL text the code holds in a .sql file must prepare against the schema, so that a wrong
// table or column name fails here and not in front of a user.

#include "database/Schema.h"
#include "db/BlockRunner.h"
#include "db/Statement.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> sqlFiles()
{
    std::vector<fs::path> out;
    fs::path root(KELVO_SOURCE_DIR);
    for (const char* top : {"frame", "framework", "assessment", "efd", "declarations", "entrycat", "services", "bankslip"}) {
        if (!fs::exists(root / top))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / top))
            if (entry.is_regular_file() && entry.path().extension() == ".sql")
                out.push_back(entry.path());
    }
    return out;
}

std::string readFile(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

} // namespace

TEST(SqlFiles, EveryQueryFilePreparesAgainstTheSchema)
{
    auto conn = database::openDatabase(":memory:");
    for (const auto& file : sqlFiles()) {
        std::string text = readFile(file);
        SCOPED_TRACE(file.string());
        try {
            if (db::isAnonymousBlock(text))
                db::checkBlock(*conn, text);
            else
                db::Statement st(*conn, text);
        } catch (const std::exception& e) {
            ADD_FAILURE() << fs::relative(file, KELVO_SOURCE_DIR).string() << ": " << e.what();
        }
    }
}
