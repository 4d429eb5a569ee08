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
    // record was changed or removed by someone else meanwhile).
    //
    // Before a modify or delete statement of the form UPDATE <table> SET <column> = :<FIELD>, ...
    // WHERE ... (DELETE FROM <table> WHERE ...), or a block of plain writes whose last UPDATE or
    // DELETE has that form (the row's own, after what hangs on it), the stored row is read by that
    // WHERE and each
    // column the modify statement sets from a field is compared with the field's old value, in
    // the same transaction as the write (the row locked on a server): a row another session
    // changed since it was read, or removed, is refused with SqlError category Stale ("... was
    // changed by another session ..." / "... was removed by another session ..."), and nothing
    // is written, so that a save never overwrites what another user stored meanwhile.
    void apply(UpdateKind kind, Connection& connection, const std::vector<std::string>& fieldNames,
               const std::vector<Value>& values, const std::vector<Value>& oldValues) const;

    // The fields whose old values the modify statement's WHERE reads (":OLD_ID" gives "ID"), upper
    // case: what finds the record again after a reload.
    std::vector<std::string> keyFields() const;

    // The same check for a write the caller runs itself (a block of its own before the post):
    // `statement` is an UPDATE or DELETE of that form, or such a block, and the columns compared
    // are those it sets from a field. Raises the same Stale refusals; a statement of another kind
    // is not checked.
    void checkStoredRow(Connection& connection, std::string_view statement, const std::vector<std::string>& fieldNames,
                        const std::vector<Value>& oldValues) const;

private:
    // Refuses the write when the row the statement finds is no longer the one the record was read from.
    void checkStoredRow(UpdateKind kind, Connection& connection, const std::string& text,
                        const std::vector<std::string>& fieldNames, const std::vector<Value>& oldValues) const;

    std::string name_;
    std::vector<std::string> sql_[3];
};

} // namespace db
