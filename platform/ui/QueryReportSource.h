#pragma once

#include "report/ReportDataSource.h"

#include <QHash>
#include <QString>

namespace db {
class Query;
}

namespace ui {

// A printed listing's rows from an open dataset: every record from the first, read by position
// (fetching as it goes), so the dataset's cursor and the grids that follow it stay where they are.
// Values come as Qt carries them (ui::toVariant): numbers, QDateTime, QString; null for NULL.
class QueryReportSource : public report::DataSource {
public:
    explicit QueryReportSource(db::Query& query);

    void first() override;
    void next() override;
    bool eof() const override;
    QVariant value(const QString& fieldName) const override;
    bool hasField(const QString& fieldName) const override;

private:
    int column(const QString& fieldName) const;

    db::Query& query_;
    int position_ = 0;
    mutable QHash<QString, int> columns_;
};

} // namespace ui
