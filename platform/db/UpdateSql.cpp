#include "db/UpdateSql.h"

#include "base/Text.h"
#include "db/BlockRunner.h"
#include "db/Connection.h"
#include "db/Params.h"
#include "db/Query.h"
#include "db/SqlError.h"
#include "db/Statement.h"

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

    std::vector<std::pair<std::string, Value>> bound;
    for (const auto& param : Params::namesIn(text)) {
        std::string key = upper(param);
        bool old = key.size() > 4 && key.compare(0, 4, "OLD_") == 0;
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
        if (i == fieldNames.size())
            throw SqlError(who + ": the " + kindName(kind) + " statement's parameter :" + param
                               + " names no field of the dataset",
                           text);
        bound.emplace_back(key, old ? oldValues[i] : values[i]);
    }

    if (isAnonymousBlock(text)) {
        runBlock(connection, text, bound);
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
}

} // namespace db
