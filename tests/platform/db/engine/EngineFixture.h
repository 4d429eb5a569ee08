#pragma once

#include "database/Schema.h"
#include "database/SchemaFiles.h"
#include "db/Connection.h"
#include "db/Database.h"
#include "db/Statement.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

// A fresh database built from the schema, adopted by a "Data_Base" component.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        conn = database::openDatabase(":memory:");
        base.adoptHandle(conn);
    }

    db::Value scalar(const std::string& sql)
    {
        db::Statement st(*conn, sql);
        if (!st.execute())
            return {};
        return st.value(0);
    }

    std::shared_ptr<db::Connection> conn;
    db::Database base{"Data_Base"};
};

// A database file in a temporary folder, removed at the end.
class TempDir {
public:
    TempDir()
    {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() / ("kelvo-test-" + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};
