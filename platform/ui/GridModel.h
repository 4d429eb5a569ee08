#pragma once

#include "db/DataSource.h"
#include "db/Field.h"
#include "base/DisplayFormat.h"
#include "ui/GridColumn.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace db {
class Query;
}

namespace ui {

// The model of a DataGrid over the dataset of a data source. It holds no copy of the data: every
// cell is read from the dataset's row cache when the view asks and formatted then; rows appear as
// the dataset fetches them (canFetchMore/fetchMore). Edits go through the data source, so the
// dataset's edit, post and events run as for any data-aware control.
class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The value of a cell as the dataset holds it (a QVariant of int, qlonglong, double, QDateTime,
    // QString, bool or QByteArray; null for SQL NULL).
    static constexpr int ValueRole = Qt::UserRole + 1;
    // Light yellow, the editable-column style of the module's grids ($00CAFFFF).
    static const QColor editableColor;

    explicit GridModel(QObject* parent = nullptr);
    ~GridModel() override;

    // Errors name this grid.
    void setGridName(const QString& name) { gridName_ = name; }

    void setDataSource(db::DataSource* source);
    db::DataSource* dataSource() const { return source_; }
    db::Query* query() const;

    int addColumn(GridColumn column);
    void removeColumns();

    // Adjusts a column built from a field before it joins the grid.
    using AutoColumnHook = std::function<void(GridColumn&, const db::Field&)>;
    // Columns from the dataset's fields: on every open the columns are dropped and one column per
    // field is built, in field order, under the field's display label, formatted and aligned by
    // the field's display format and type. A field that is not visible, or whose name is in
    // `hiddenFields` (any letter case), gets a hidden column. Turning it on while the dataset is
    // open builds the columns at once.
    void setAutoColumns(bool on, QStringList hiddenFields = {}, AutoColumnHook adjust = {});
    bool autoColumns() const { return autoColumns_; }

    // The text colour of a whole row (counted from 0); nullopt: the view's own.
    using RowColor = std::function<std::optional<QColor>(int row)>;
    void setRowTextColor(RowColor color);
    std::optional<QColor> rowTextColor(int row) const;

    // How the column titles are aligned (left by default).
    void setTitleAlignment(Qt::Alignment alignment);
    int columns() const { return static_cast<int>(columns_.size()); }
    const GridColumn& column(int index) const { return columns_.at(static_cast<std::size_t>(index)).def; }
    void setColumnEditable(int index, bool editable);
    void setColumnCaption(int index, const QString& caption);
    void setColumnDisplayFormat(int index, const std::string& format);
    void setColumnSummary(int index, GridSummary summary);

    int addBand(GridBand band);
    const std::vector<GridBand>& bands() const { return bands_; }
    void setBandCaption(int index, const QString& caption);

    // The whole grid's switch: read-only makes every column read-only (and drops the editable style).
    void setReadOnly(bool readOnly);
    bool readOnly() const { return readOnly_; }
    // The editable style applies; the cell takes edits when the dataset can be modified too.
    bool columnEditable(int index) const;

    // The dataset field of a column, nullptr while closed.
    db::Field* field(int index) const;
    db::Value value(int row, int column) const;
    QString displayText(int row, int column) const;
    bool isNumeric(int column) const;
    bool isDate(int column) const;
    Qt::Alignment alignment(int column) const;

    // Reads the rest of the dataset, so every record is a row.
    void fetchAll();

    // The footer summary's value over every record (fetching all); nullopt without a summary or
    // values to summarise. footerText formats it with the summary's format.
    std::optional<double> summaryValue(int column);
    QString footerText(int column);

    // QAbstractTableModel
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    void multiData(const QModelIndex& index, QModelRoleDataSpan roleDataSpan) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

signals:
    // The dataset's current record is now at `row` (-1: none).
    void currentRowChanged(int row);
    // A change that the footer shows: data, columns or summaries.
    void summariesChanged();
    // A band was added or renamed.
    void bandsChanged();
    // The columns were built anew from the dataset's fields (auto columns).
    void columnsRebuilt();

private:
    struct Column {
        GridColumn def;
        int fieldIndex = -1;
        db::FieldType type = db::FieldType::Unknown;
        base::DisplayFormat format;
    };

    void onEvent(const db::DataEvent& event);
    void reset(bool rebuildColumns = false);
    void buildColumnsFromFields();
    void resolveFields();
    void checkFields() const;
    void syncRows();
    void currentRowDataChanged();
    void invalidateSummaries();
    QVariant foreground(int row) const;
    QVariant cellData(const Column& c, const db::Value& v, int role) const;
    QString format(const Column& c, const db::Value& v) const;
    QString editText(const Column& c, const db::Value& v) const;
    db::Value parseEdit(const Column& c, const QString& text) const;
    bool isChecked(const Column& c, const db::Value& v) const;
    void writeCell(int row, int column, const db::Value& value, bool post);

    QString gridName_;
    db::DataSource* source_ = nullptr;
    db::DataSource::Subscription subscription_;
    std::vector<Column> columns_;
    std::vector<GridBand> bands_;
    int rows_ = 0;
    bool readOnly_ = false;
    bool autoColumns_ = false;
    QStringList hiddenFields_;
    AutoColumnHook adjustColumn_;
    RowColor rowTextColor_;
    Qt::Alignment titleAlignment_ = Qt::AlignLeft | Qt::AlignVCenter;
    mutable std::vector<std::optional<double>> summaries_;
    mutable bool summariesValid_ = false;
};

} // namespace ui
