#include "db/UpdateSql.h"

#include "base/Decimal.h"
#include "base/Text.h"
#include "db/BlockRunner.h"
#include "db/Connection.h"
#include "db/Params.h"
#include "db/Query.h"
#include "db/SqlError.h"
#include "SqlTokenizer.h"
#include "db/Statement.h"
#include "db/Transaction.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace db {
namespace {

const char* kindName(UpdateKind kind)
{
    switch (kind) {
    case UpdateKind::Modify: return "modify";
    case UpdateKind::Insert: return "insert";
    case UpdateKind::Delete: return "delete";
    }
    return "?";
}

// What a plain modify or delete statement says of its row: the table as written (with its alias),
// the columns set from one parameter each, and its WHERE clause.
struct TargetRow {
    std::string table;
    std::vector<std::pair<std::string, std::string>> setFrom; // column, parameter (upper case, no colon)
    std::string where;
};

bool word(const SqlToken& t, std::string_view w)
{
    return t.kind == SqlToken::Kind::Identifier && base::text::equalsIgnoreCase(t.text, w);
}

// UPDATE <table> [alias] SET c = :P, ... WHERE ... or DELETE [FROM] <table> [alias] WHERE ...;
// nothing for another text (a block, a statement without WHERE, a set-based write).
std::optional<TargetRow> targetRow(std::string_view sql)
{
    std::vector<SqlToken> tokens;
    try {
        tokens = SqlTokenizer::tokenize(sql);
    } catch (const SqlError&) {
        return std::nullopt;
    }
    if (tokens.empty())
        return std::nullopt;
    const bool update = word(tokens[0], "UPDATE");
    if (!update && !word(tokens[0], "DELETE"))
        return std::nullopt;
    std::size_t i = 1;
    if (!update && i < tokens.size() && word(tokens[i], "FROM"))
        ++i;
    const std::size_t tableStart = i;
    while (i < tokens.size() && !word(tokens[i], update ? "SET" : "WHERE"))
        ++i;
    if (i == tableStart || i == tokens.size())
        return std::nullopt;
    TargetRow row;
    row.table = std::string(sql.substr(tokens[tableStart].offset, tokens[i - 1].end() - tokens[tableStart].offset));
    if (update) {
        // The assignments up to the WHERE at depth 0; only "column = :parameter" ones are kept.
        ++i;
        int depth = 0;
        std::size_t start = i;
        for (; i <= tokens.size(); ++i) {
            const bool atEnd = i == tokens.size() || (depth == 0 && (tokens[i].isOperator(",") || word(tokens[i], "WHERE")));
            if (!atEnd) {
                if (tokens[i].isOperator("("))
                    ++depth;
                else if (tokens[i].isOperator(")"))
                    --depth;
                continue;
            }
            const std::size_t n = i - start;
            if (n >= 3 && tokens[i - 2].isOperator("=") && tokens[i - 1].kind == SqlToken::Kind::Parameter
                && tokens[i - 3].kind == SqlToken::Kind::Identifier && (n == 3 || (n == 5 && tokens[start + 1].isOperator("."))))
                row.setFrom.emplace_back(base::text::upper(tokens[i - 3].text), base::text::upper(tokens[i - 1].text.substr(1)));
            if (i == tokens.size() || word(tokens[i], "WHERE"))
                break;
            start = i + 1;
        }
        if (i == tokens.size())
            return std::nullopt;
    }
    std::string_view where = sql.substr(tokens[i].offset);
    while (!where.empty() && (where.back() == ';' || std::isspace(static_cast<unsigned char>(where.back()))))
        where.remove_suffix(1);
    row.where = std::string(where);
    return row;
}

// The statement of a text that finds the record's row: the text itself, or for a block of plain
// writes (BEGIN DELETE ...; DELETE ...; END;) its last UPDATE or DELETE, the one over the row
// itself after what hangs on it. Empty for a block that calls a procedure, nests a block or does
// anything else, whose writes cannot be read from its text.
std::string rowStatement(std::string_view sql)
{
    if (!isAnonymousBlock(sql))
        return std::string(sql);
    std::vector<SqlToken> tokens;
    try {
        tokens = SqlTokenizer::tokenize(sql);
    } catch (const SqlError&) {
        return {};
    }
    // BEGIN <statement>; ... <statement>; END [;]
    std::size_t last = tokens.size();
    if (last > 0 && tokens[last - 1].isOperator(";"))
        --last;
    if (tokens.size() < 3 || !word(tokens[0], "BEGIN") || !word(tokens[last - 1], "END"))
        return {};
    const std::size_t endAt = last - 1;
    std::string row;
    bool unreadable = false;
    // The statement of tokens [from, to), when there is one.
    const auto statement = [&](std::size_t from, std::size_t to) {
        if (from == to)
            return;
        const SqlToken& first = tokens[from];
        if (word(first, "UPDATE") || word(first, "DELETE"))
            row = std::string(sql.substr(first.offset, tokens[to - 1].end() - first.offset));
        else if (!word(first, "INSERT"))
            unreadable = true;
    };
    std::size_t start = 1;
    for (std::size_t i = 1; i < endAt; ++i)
        if (tokens[i].isOperator(";")) {
            statement(start, i);
            start = i + 1;
        }
    statement(start, endAt);
    if (unreadable)
        return {};
    return row;
}

bool absent(const Value& v)
{
    return v.isNull() || (v.kind() == Kind::String && v.stringRef().empty());
}

// Whether a stored value is the one a record was read with: numbers by value, dates as dates,
// the empty text as NULL.
bool sameStored(const Value& stored, const Value& old)
{
    if (absent(stored) || absent(old))
        return absent(stored) == absent(old);
    const auto numeric = [](const Value& v) { return v.isNumber() || v.kind() == Kind::Bool; };
    try {
        if (numeric(stored) && numeric(old))
            return base::decimal::normalize(stored.toDouble()) == base::decimal::normalize(old.toDouble());
        if (stored.kind() == Kind::DateTime || old.kind() == Kind::DateTime)
            return stored.toDateTime() == old.toDateTime();
    } catch (const SqlError&) {
        return false;
    }
    return stored.toString() == old.toString();
}

// Refuses the write of `text` when the row it finds by the record's old values is gone, or a column
// `modifyText` sets from a field no longer holds the field's old value.
void checkRow(Connection& connection, const std::string& text, const std::string& modifyText,
              const std::vector<std::string>& fieldNames, const std::vector<Value>& oldValues, const std::string& who)
{
    const std::optional<TargetRow> target = targetRow(text);
    const std::optional<TargetRow> modify = targetRow(modifyText);
    if (!target)
        return;
    // The columns the modify statement sets from a field, with the field each one comes from.
    std::vector<std::pair<std::string, std::size_t>> columns;
    if (modify && base::text::equalsIgnoreCase(modify->table, target->table))
        for (const auto& [column, param] : modify->setFrom) {
            if (param.compare(0, 4, "OLD_") == 0)
                continue;
            const auto at = std::find(fieldNames.begin(), fieldNames.end(), param);
            if (at != fieldNames.end())
                columns.emplace_back(column, static_cast<std::size_t>(at - fieldNames.begin()));
        }
    std::string select = "SELECT ";
    if (columns.empty())
        select += "1";
    for (std::size_t i = 0; i < columns.size(); ++i)
        select += (i ? ", " : "") + columns[i].first;
    select += " FROM " + target->table + " " + target->where;

    std::vector<std::pair<std::string, Value>> bound;
    for (const auto& param : Params::namesIn(select)) {
        std::string key = upper(param);
        const bool old = key.size() > 4 && key.compare(0, 4, "OLD_") == 0;
        const std::string field = old ? key.substr(4) : key;
        auto at = std::find(fieldNames.begin(), fieldNames.end(), field);
        if (at == fieldNames.end() || !old)
            return; // a WHERE that reads the new values finds no stored row to compare
        bound.emplace_back(key, oldValues[static_cast<std::size_t>(at - fieldNames.begin())]);
    }
    // Locked first on a server, so that no other session writes it between the reading and the write.
    if (connection.inTransaction())
        connection.lockRows(select, bound);
    Statement st(connection, select);
    for (const auto& [name, value] : bound)
        st.bind(name, value);
    if (!st.execute())
        throw SqlError(who + ": the record was removed by another session since it was read", text, {}, 0,
                       SqlError::Category::Stale);
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (!sameStored(st.value(static_cast<int>(i)), oldValues[columns[i].second]))
            throw SqlError(who + ": the record was changed by another session since it was read (" + columns[i].first
                               + ")",
                           text, {}, 0, SqlError::Category::Stale);
    st.reset();
}

} // namespace

const std::vector<std::string>& UpdateSql::sql(UpdateKind kind) const
{
    return sql_[static_cast<int>(kind)];
}

std::string UpdateSql::sqlText(UpdateKind kind) const
{
    std::string text;
    for (const auto& line : sql(kind)) {
        if (!text.empty())
            text += '\n';
        text += line;
    }
    return text;
}

void UpdateSql::setSql(UpdateKind kind, std::string_view text)
{
    sql_[static_cast<int>(kind)] = base::text::splitLines(text);
}

void UpdateSql::setModifySql(std::string_view text) { setSql(UpdateKind::Modify, text); }
void UpdateSql::setInsertSql(std::string_view text) { setSql(UpdateKind::Insert, text); }
void UpdateSql::setDeleteSql(std::string_view text) { setSql(UpdateKind::Delete, text); }

void UpdateSql::apply(UpdateKind kind, Connection& connection, const std::vector<std::string>& fieldNames,
                      const std::vector<Value>& values, const std::vector<Value>& oldValues) const
{
    const std::string text = sqlText(kind);
    if (sqlLeadingWord(text).empty())
        return;
    const std::string who = "Update object" + (name_.empty() ? std::string() : " " + name_);

    // The index of the field a parameter names, and whether it is the field's old value.
    const auto fieldOf = [&](const std::string& param, bool& old) -> std::size_t {
        const std::string key = upper(param);
        old = key.size() > 4 && key.compare(0, 4, "OLD_") == 0;
        std::string fieldKey = old ? key.substr(4) : key;
        std::size_t i = 0;
        while (i < fieldNames.size() && fieldNames[i] != fieldKey)
            ++i;
        if (i == fieldNames.size()) {
            // OLD_X names field OLD_X when the dataset has one.
            fieldKey = key;
            old = false;
            i = 0;
            while (i < fieldNames.size() && fieldNames[i] != fieldKey)
                ++i;
        }
        return i;
    };
    const auto bind = [&](const std::string& sql, UpdateKind of) {
        std::vector<std::pair<std::string, Value>> bound;
        for (const auto& param : Params::namesIn(sql)) {
            bool old = false;
            const std::size_t i = fieldOf(param, old);
            if (i == fieldNames.size())
                throw SqlError(who + ": the " + kindName(of) + " statement's parameter :" + param
                                   + " names no field of the dataset",
                               sql);
            bound.emplace_back(upper(param), old ? oldValues[i] : values[i]);
        }
        return bound;
    };
    const std::vector<std::pair<std::string, Value>> bound = bind(text, kind);

    // The stored row, checked and written in one transaction.
    Transaction transaction(connection);
    if (kind != UpdateKind::Insert)
        checkStoredRow(kind, connection, rowStatement(text), fieldNames, oldValues);
    if (isAnonymousBlock(text)) {
        runBlock(connection, text, bound);
        transaction.commit();
        return;
    }
    Statement st(connection, text);
    for (const auto& [name, value] : bound)
        st.bind(name, value);
    if (st.execute())
        while (st.next()) {
        }
    const int changed = st.changes();
    if (changed != 1)
        throw SqlError(who + ": update failed, the " + kindName(kind) + " statement changed "
                           + std::to_string(changed) + " rows instead of one (the record was changed or removed "
                           + "since it was read)",
                       text);
    transaction.commit();
}

std::vector<std::string> UpdateSql::keyFields() const
{
    std::vector<std::string> out;
    const std::optional<TargetRow> modify = targetRow(rowStatement(sqlText(UpdateKind::Modify)));
    if (!modify)
        return out;
    for (const auto& param : Params::namesIn(modify->where)) {
        const std::string key = upper(param);
        if (key.size() > 4 && key.compare(0, 4, "OLD_") == 0)
            out.push_back(key.substr(4));
    }
    return out;
}

void UpdateSql::checkStoredRow(UpdateKind kind, Connection& connection, const std::string& text,
                               const std::vector<std::string>& fieldNames, const std::vector<Value>& oldValues) const
{
    checkRow(connection, text, kind == UpdateKind::Modify ? text : rowStatement(sqlText(UpdateKind::Modify)), fieldNames,
             oldValues, "Update object" + (name_.empty() ? std::string() : " " + name_));
}

void UpdateSql::checkStoredRow(Connection& connection, std::string_view statement,
                               const std::vector<std::string>& fieldNames, const std::vector<Value>& oldValues) const
{
    const std::string row = rowStatement(statement);
    // In a transaction, as apply's check: the stored row read now, never through an older read
    // that a half-read cursor of the connection still holds.
    Transaction transaction(connection);
    checkRow(connection, row, row, fieldNames, oldValues, "Update object" + (name_.empty() ? std::string() : " " + name_));
    transaction.commit();
}

} // namespace db
