#pragma once
// Rows held in memory: named columns, one vector of values per row.

#include "report/ReportDataSource.h"

#include <QHash>
#include <QStringList>

#include <vector>

namespace report {

class MemoryDataSource : public DataSource {
public:
    explicit MemoryDataSource(QStringList fieldNames);

    // A row must have one value per field, in the order of the field names.
    void addRow(std::vector<QVariant> values);
    void reserve(size_t rows) { rows_.reserve(rows); }
    size_t rowCount() const { return rows_.size(); }

    void first() override { pos_ = 0; }
    void next() override { ++pos_; }
    bool eof() const override { return pos_ >= rows_.size(); }
    QVariant value(const QString& fieldName) const override;
    bool hasField(const QString& fieldName) const override { return index_.contains(fieldName); }

private:
    QStringList names_;
    QHash<QString, int> index_;
    std::vector<std::vector<QVariant>> rows_;
    size_t pos_ = 0;
};

} // namespace report
