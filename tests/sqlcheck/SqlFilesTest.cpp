// Every SQL text the code holds in a .sql file must prepare against the schema, on each backend,
// so that a wrong table or column name fails here and not in front of a user. The files are walked
// as the program holds them: every embedded set, each statement as that set sees it (its bases'
// files and its own fragments included).

#include "db/BlockRunner.h"
#include "db/SqlError.h"
#include "db/SqlSet.h"
#include "db/Statement.h"
#include "testdb/TestDatabase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace fs = std::filesystem;

TEST(SqlFiles, EveryStatementOfEverySetPreparesAgainstTheSchema)
{
    testdb::TestDatabase t({.databaseName = {}});
    db::Connection* conn = &t.conn();
    for (const db::SqlSet* set : db::SqlSet::all()) {
        for (const auto& statement : set->statements()) {
            try {
                const auto file = set->file(statement);
                SCOPED_TRACE(set->name() + ": " + file.path);
                try {
                    if (db::isAnonymousBlock(file.text))
                        db::checkBlock(*conn, file.text);
                    else
                        db::Statement(*conn, file.text).check();
                } catch (const db::SqlError& e) {
                    // A server reads a text without values by typing its parameters from the text
                    // alone, and may then find a literal of the wrong type beside one
                    // (TRUNC(:D - 1, 'MM') with :D taken for a number): such a data exception names
                    // no wrong object, and the run with its values bound types them right.
                    if (e.detail().rfind("PostgreSQL SQLSTATE 22", 0) != 0)
                        ADD_FAILURE() << file.path << " (as " << set->name() << " sees it): " << e.what();
                } catch (const std::exception& e) {
                    ADD_FAILURE() << file.path << " (as " << set->name() << " sees it): " << e.what();
                }
            } catch (const std::exception& e) {
                ADD_FAILURE() << set->name() << ", " << statement << ": " << e.what();
            }
        }
    }
}

// A .sql file of the system outside every embedded set is a query nobody can reach (or a set
// not declared with kelvo_sql): the safety net of the walk above.
TEST(SqlFiles, EverySqlFileOfTheSystemBelongsToASet)
{
    std::set<fs::path> folders;
    for (const db::SqlSet* set : db::SqlSet::all())
        folders.insert(fs::path(KELVO_SOURCE_DIR) / set->folder());
    const fs::path root(KELVO_SOURCE_DIR);
    for (const auto& top : fs::directory_iterator(root)) {
        const std::string name = top.path().filename().string();
        if (!top.is_directory() || name.starts_with("build") || name.starts_with(".") || name == "tests")
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(top.path())) {
            if (!entry.is_regular_file() || entry.path().extension() != ".sql")
                continue;
            // The schema files (and the server's own, in PostgreSQL's SQL) are read by the schema
            // loader; the PostgreSQL driver's script of the engine's objects is no module SQL.
            const fs::path rel = fs::relative(entry.path(), root);
            if (rel.string().starts_with("database/schema/") || rel.string().starts_with("platform/db/postgresql/"))
                continue;
            fs::path folder = entry.path().parent_path();
            if (folder.filename() == "_fragments")
                folder = folder.parent_path();
            EXPECT_TRUE(folders.contains(folder))
                << fs::relative(entry.path(), root).string() << " is in no SQL set (kelvo_sql in its CMakeLists)";
        }
    }
}
