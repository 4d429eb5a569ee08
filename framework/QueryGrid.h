#pragma once
// A read-only grid over a dataset, through a data source: one column per field (hidden fields
// and hidden columns left out of sight), the dataset's current record as the grid's current row
// and back, title clicks reported with the column's field name. It stands in for the platform's
// data grid in the framework's look-up and listing dialogs.

#include "DataSource.h"

#include <QColor>
#include <QTableView>

#include <functional>
#include <string>

namespace db {
class Query;
}

namespace framework {

class QueryGridModel;

class QueryGrid : public QTableView {
    Q_OBJECT
public:
    explicit QueryGrid(QWidget* parent = nullptr);
    ~QueryGrid() override;

    void setDataSource(db::DataSource* source);
    db::DataSource* dataSource() const { return source_; }
    db::Query* dataSet() const { return source_ ? source_->dataSet() : nullptr; }

    // The field shown in a grid column; empty when none.
    std::string fieldName(int column) const;
    int columnOfField(std::string_view name) const; // -1 when absent
    // The rows as the grid shows them (display texts), for tests and pictures.
    int rowCount() const;
    QString cellText(int row, int column) const;

    // A title click, with the column's field name.
    std::function<void(const std::string& fieldName)> onTitleClick;
    // The text colour of a row (counted from 0) outside the current row; invalid: the default.
    std::function<QColor(int row)> rowForeground;
    // A row of a selection-flag column toggled by the user (row counted from 0).
    std::function<void(int row)> onCheckToggle;

    // Reloads the rows from the dataset (the data source does this on every change of it).
    void reload();
    // Makes the column of this field a check box (value "1" checked); empty: none.
    void setCheckField(std::string name);

private:
    void dataEvent(const db::DataEvent& event);
    void followDataSet();

    db::DataSource* source_ = nullptr;
    db::DataSource::Subscription subscription_;
    QueryGridModel* model_;
    bool syncing_ = false;
};

} // namespace framework
