/*
 * Finds columns by name and keeps detached copies of rows. A copy owns its values but shares the
 * list of names, so it outlasts the cursor's move to another row.
 */
#include "efd/engine/Row.h"

#include "base/Text.h"
#include "db/SqlError.h"

namespace efd {

// A linear search in which the first match wins when two columns share a name.
int Row::columnIndex(std::string_view name) const
{
    const int n = columnCount();
    for (int i = 0; i < n; ++i) {
        const std::string& c = columnName(i);
        if (base::text::equalsIgnoreCase(c, name))
            return i;
    }
    return -1;
}

CopiedRow::CopiedRow(ColumnNames names, std::vector<db::Value> values, std::string label)
    : names_(std::move(names)), values_(std::move(values)), label_(std::move(label))
{
}

CopiedRow CopiedRow::of(const Row& row, ColumnNames names, std::string label)
{
    std::vector<db::Value> values;
    values.reserve(static_cast<std::size_t>(row.columnCount()));
    for (int i = 0; i < row.columnCount(); ++i)
        values.push_back(row.value(i));
    return CopiedRow(std::move(names), std::move(values), std::move(label));
}

const std::string& CopiedRow::columnName(int column) const
{
    // A default-made copy has no list of names, but its column count is 0, so a search by name
    // never gets this far.
    return names_->at(static_cast<std::size_t>(column));
}

std::string_view CopiedRow::texto(int column, std::string& espaco) const
{
    const db::Value& v = values_.at(static_cast<std::size_t>(column));
    // Strings are handed out from the copy itself. Other kinds are converted into the caller's
    // buffer, so that view holds only while the buffer is left unchanged.
    if (v.kind() == db::Kind::String)
        return v.stringRef();
    espaco = v.toString();
    return espaco;
}

void CopiedRow::semColuna(int column) const
{
    throw db::SqlError(label_ + ": no field number " + std::to_string(column));
}

} // namespace efd
