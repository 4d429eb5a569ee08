#pragma once
// The SQLite driver's session (see db/sqlite/Sqlite.h).

#include "db/Driver.h"

#include <sqlite3.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace db::sqlite {

class SqliteDriver final : public Driver {
public:
    // Opens a database file, creating it when missing unless `create` is false; ":memory:" gives a
    // private in-memory database. Raises db::SqlError naming the file when it cannot be opened.
    static std::unique_ptr<SqliteDriver> open(const std::string& path, int busyTimeoutMs,
                                              std::function<void(int)> onBusyWait = {}, bool create = true);
    ~SqliteDriver() override;

    const char* backendName() const override { return "SQLite"; }
    const SqlDialect& dialect() const override;
    void attach(Connection& connection) override;

    std::unique_ptr<NativeStatement> prepare(const std::string& sql, const std::string& statement) override;
    // With the parameters the adapter left for the statement to round when bound.
    std::unique_ptr<NativeStatement> prepare(const AdaptedSql& adapted, const std::string& statement) override;
    void exec(const std::string& sql) override;

    void begin() override { exec("BEGIN IMMEDIATE"); }
    void commit() override { exec("COMMIT"); }
    void rollback() override { exec("ROLLBACK"); }
    bool inTransaction() const override { return sqlite3_get_autocommit(db_) == 0; }
    void savepoint(const std::string& name) override { exec("SAVEPOINT " + name); }
    void releaseSavepoint(const std::string& name) override { exec("RELEASE " + name); }
    void rollbackToSavepoint(const std::string& name) override;

    bool sequenceReadsNeedWriteLock() const override { return true; }
    void createSequence(const SequenceDef& definition) override;
    bool sequenceExists(std::string_view name) override;
    void dropSequence(std::string_view name) override;
    std::int64_t nextval(std::string_view name) override;

    void createTemporaryTable(std::string_view qualifiedName, const std::string& adaptedDdl) override;
    bool createMissingSessionTables() override;
    void runDefinition(const std::function<void()>& run) override;

    void installRoutine(const RoutineDef& routine) override;
    void uninstallRoutine(const std::string& qualifiedName, RoutineKind kind) override;

    void checkInPlace(const std::string& statement) const override;
    void copyFrom(Driver& source) override;

    sqlite3* handle() const { return db_; }

private:
    SqliteDriver(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}
    bool hasEngineTables() const;
    void registerEngineFunctions();
    void createSessionTables();
    struct TempObject {
        std::string type, name, table, sql;
    };
    std::vector<TempObject> tempObjects() const;
    void recordSessionObjects(const std::vector<TempObject>& before);
    void forgetSessionObjects(const std::vector<TempObject>& before);
    // Runs a statement of the driver's own with text parameters, to its end.
    void run(const char* sql, const std::vector<std::string>& texts, const std::string& statement = {});

    static int busyWait(void* driver, int wait);

    sqlite3* db_;
    std::string path_;
    Connection* connection_ = nullptr;
    int busyTimeoutMs_ = 0;
    std::function<void(int)> onBusyWait_;
    std::chrono::steady_clock::time_point busySince_;
};

} // namespace db::sqlite
