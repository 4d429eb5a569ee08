#pragma once

#include "Connection.h"
#include "Database.h"
#include "Schema.h"
#include "Statement.h"
#include "SchemaFiles.h"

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
