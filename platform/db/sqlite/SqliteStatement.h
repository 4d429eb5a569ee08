#pragma once
// One prepared statement of the SQLite driver: the holder of its sqlite3_stmt (finalised with it).

#include "db/Driver.h"
#include "db/SqlAdapter.h"

#include <sqlite3.h>

#include <string>
#include <vector>

namespace db::sqlite {

class SqliteStatement final : public NativeStatement {
public:
    // Takes over a prepared statement of `db`.
    SqliteStatement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
    ~SqliteStatement() override { sqlite3_finalize(stmt_); }
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // The parameters that the statement stores whole in a NUMBER(p,s) column
    // (AdaptedSql::storedParams): bound rounded to the column's scale; one beyond its precision
    // fails the next step, as the storing function fails a row.
    void storeRounded(std::vector<StoredParam> params);

    void bind(int index, const Value& value) override;
    void clearBindings() override;
    bool step(const std::string& statement) override;
    void reset() noexcept override;
    bool readOnly() const override { return sqlite3_stmt_readonly(stmt_) != 0; }
    int changes() const override { return changes_; }

    int columnCount() const override { return sqlite3_column_count(stmt_); }
    std::string columnName(int i) const override;
    std::string columnDeclType(int i) const override;

    Storage storage(int i) const override
    {
        switch (sqlite3_column_type(stmt_, i)) {
        case SQLITE_NULL: return Storage::Null;
        case SQLITE_INTEGER: return Storage::Integer;
        case SQLITE_FLOAT: return Storage::Float;
        case SQLITE_BLOB: return Storage::Blob;
        default: return Storage::Text;
        }
    }
    std::int64_t integerAt(int i) const override { return sqlite3_column_int64(stmt_, i); }
    double realAt(int i) const override { return sqlite3_column_double(stmt_, i); }
    std::string_view textAt(int i) const override;
    std::string_view blobAt(int i) const override;
    Storage cell(int i, std::string_view& bytes) const override;
    void readRow(RowSink& sink) const override;

private:
    bool bindStored(const StoredParam& stored, int n, const Value& value);

    sqlite3* db_;
    sqlite3_stmt* stmt_;
    bool running_ = false;
    sqlite3_int64 totalChangesBefore_ = 0;
    int changes_ = 0;
    std::vector<StoredParam> stored_;
    std::vector<std::string> refused_; // per stored parameter: why its bound value is refused
};

} // namespace db::sqlite
