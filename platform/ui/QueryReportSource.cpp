/*
 * Walks a query's records by a position of its own and reads values by record and column number.
 * eof() does the fetching, and value() calls it before reading, so a row is loaded by the time it
 * is read. Column lookups are cached until first() is called.
 */
#include "ui/QueryReportSource.h"

#include "db/Query.h"
#include "ui/ValueVariant.h"

namespace ui {

QueryReportSource::QueryReportSource(db::Query& query) : query_(query) {}

void QueryReportSource::first()
{
    position_ = 0;
    // Forgets the cached columns, so a query reopened with other fields needs first() before its
    // values are read.
    columns_.clear();
}

void QueryReportSource::next()
{
    ++position_;
}

bool QueryReportSource::eof() const
{
    if (!query_.active())
        return true;
    if (position_ < query_.fetchedRecordCount())
        return false;
    // Reached when the position has passed the fetched rows. With 256 rows fetched and position
    // 256, another block is requested; the end is reported when nothing more arrives.
    return query_.fetchMoreRecords(256) == 0 && position_ >= query_.fetchedRecordCount();
}

int QueryReportSource::column(const QString& fieldName) const
{
    const auto found = columns_.constFind(fieldName);
    if (found != columns_.constEnd())
        return *found;
    const db::Field* f = query_.active() ? query_.findField(fieldName.toStdString()) : nullptr;
    const int index = f ? f->index() : -1;
    // Misses are cached too, as -1, including those asked while the query is inactive.
    columns_.insert(fieldName, index);
    return index;
}

QVariant QueryReportSource::value(const QString& fieldName) const
{
    const int col = column(fieldName);
    if (col < 0 || eof())
        return {};
    return toVariant(query_.recordValue(position_, col));
}

bool QueryReportSource::hasField(const QString& fieldName) const
{
    return column(fieldName) >= 0;
}

} // namespace ui
