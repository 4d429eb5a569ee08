#pragma once
// A row the walker reads: the current row of a forward-only cursor, or a copy of one row (a kept
// node, a buffered cursor). The line writer writes it; binds, conditions and key effects read its
// columns by name.

#include "framework/LinhaRegistro.h"

#include "db/Value.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace efd {

class Row : public framework::LinhaRegistro {
public:
    virtual bool isNull(int column) const = 0;
    virtual db::Value value(int column) const = 0;
    virtual int columnCount() const = 0;
    virtual const std::string& columnName(int column) const = 0;
    // The column of that name (without regard to case), or -1.
    int columnIndex(std::string_view name) const;

    int colunas() const override { return columnCount(); }
};

// The column names of a result, shared by its copies.
using ColumnNames = std::shared_ptr<const std::vector<std::string>>;

class CopiedRow final : public Row {
public:
    CopiedRow() = default;
    CopiedRow(ColumnNames names, std::vector<db::Value> values, std::string label);
    // A copy of the current row of `row`.
    static CopiedRow of(const Row& row, ColumnNames names, std::string label);

    bool isNull(int column) const override { return values_.at(static_cast<std::size_t>(column)).isNull(); }
    db::Value value(int column) const override { return values_.at(static_cast<std::size_t>(column)); }
    int columnCount() const override { return static_cast<int>(values_.size()); }
    const std::string& columnName(int column) const override;
    std::string_view texto(int column, std::string& espaco) const override;
    [[noreturn]] void semColuna(int column) const override;

private:
    ColumnNames names_;
    std::vector<db::Value> values_;
    std::string label_;
};

} // namespace efd
