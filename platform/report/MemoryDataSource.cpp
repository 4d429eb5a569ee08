/*
 * Rows are plain vectors, and a hash turns a field name into a position inside them. `first` and
 * `next` move a cursor that `value` reads from, after checking both the name and the cursor.
 */
#include "report/MemoryDataSource.h"

#include "report/ReportError.h"

namespace report {

MemoryDataSource::MemoryDataSource(QStringList fieldNames) : names_(std::move(fieldNames))
{
    // For a repeated name the last position wins, since insert() replaces the earlier one.
    for (int i = 0; i < names_.size(); ++i)
        index_.insert(names_[i], i);
}

void MemoryDataSource::addRow(std::vector<QVariant> values)
{
    // This check lets `value` index a row without testing its length.
    if (values.size() != static_cast<size_t>(names_.size()))
        throw ReportError(QStringLiteral("A linha %1 tem %2 valores para %3 campos.")
                              .arg(rows_.size() + 1)
                              .arg(values.size())
                              .arg(names_.size()));
    rows_.push_back(std::move(values));
}

QVariant MemoryDataSource::value(const QString& fieldName) const
{
    auto it = index_.constFind(fieldName);
    if (it == index_.constEnd())
        throw ReportError(QStringLiteral("Os dados do relatório não têm o campo \"%1\".").arg(fieldName));
    if (pos_ >= rows_.size())
        throw ReportError(QStringLiteral("Leitura do campo \"%1\" depois da última linha.").arg(fieldName));
    return rows_[pos_][static_cast<size_t>(*it)];
}

} // namespace report
