#pragma once
// The update object of a dataset: the modify, insert and delete statements that write one
// record. Their parameters are field names (the record's new values) and OLD_<FIELD> (its values
// as stored before the change). A statement of nothing but comments writes nothing, so a
// dataset can keep editable rows that live only in its cache.

#include "db/Value.h"

#include <string>
#include <string_view>
#include <vector>

namespace db {

class Connection;
enum class UpdateKind;

class UpdateSql {
public:
    explicit UpdateSql(std::string name = {}) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    const std::vector<std::string>& sql(UpdateKind kind) const;
    std::string sqlText(UpdateKind kind) const;
    void setSql(UpdateKind kind, std::string_view text);
    void setModifySql(std::string_view text);
    void setInsertSql(std::string_view text);
    void setDeleteSql(std::string_view text);

    // Runs the statement of `kind` for one record. `fieldNames` are upper case, `values` and
    // `oldValues` in the same order. A DML statement must change exactly one row (else the
    // record was changed or removed by someone else meanwhile); a block runs unchecked.
    void apply(UpdateKind kind, Connection& connection, const std::vector<std::string>& fieldNames,
               const std::vector<Value>& values, const std::vector<Value>& oldValues) const;

private:
    std::string name_;
    std::vector<std::string> sql_[3];
};

} // namespace db
