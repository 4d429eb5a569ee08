#pragma once

#include "ui/GridColumn.h"

#include <QTableView>

#include <QColor>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace db {
class DataSource;
class Field;
class Query;
}

namespace ui {

class BandedHeader;
class GridFooter;
class GridModel;

enum class SortOrder { None, Ascending, Descending };

// The data grid of the module's forms: a table view (or a banded one, when bands are added) over
// the dataset of a data source. Columns show fields by name; the current row and the dataset's
// cursor follow each other; editable columns take edits through the data source (moving to
// another row posts); footer summaries cover every record. A title click only reports the column
// (titleClicked / onTitleClick): sorting is the form's business, which re-sorts the query and
// then marks the column with setSortOrder.
class DataGrid : public QTableView {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    void setDataSource(db::DataSource* source);
    db::DataSource* dataSource() const;
    db::Query* query() const;
    GridModel* gridModel() const { return model_; }

    // Returns the column's index. A field the open dataset lacks raises ui::BindingError naming
    // the grid, the column and the field (at once when open, else when the dataset opens).
    int addColumn(GridColumn column);
    // Drops every column (and its footer summary).
    void clearColumns();
    // Columns from the query's fields, for grids that show whatever an SQL text returns: on every
    // open of the dataset the columns are built anew, one per field in field order, under the
    // field's display label, aligned by type and formatted by the field's display format, and
    // sized to their contents. A field that is not visible, or named in `hiddenFields` (any
    // letter case), gets a hidden column; `adjust` may change each column before it is added.
    void setAutoColumns(bool on, QStringList hiddenFields = {},
                        std::function<void(GridColumn&, const db::Field&)> adjust = {});
    bool autoColumns() const;
    int columns() const;
    const GridColumn& column(int index) const;
    // The column named so, or showing that field (names without regard to case); -1 when none.
    int columnIndex(const QString& nameOrField) const;
    // Visible columns in their visual order.
    std::vector<int> visibleColumns() const;
    void setColumnVisible(int index, bool visible);
    bool columnVisible(int index) const { return !isColumnHidden(index); }
    void setColumnEditable(int index, bool editable);
    bool columnEditable(int index) const;
    void setColumnCaption(int index, const QString& caption);
    QString columnCaption(int index) const;
    void setColumnSummary(int index, GridSummary summary);

    // Bands: column groups with a caption row above the columns' captions.
    int addBand(const QString& caption);
    void setBandsVisible(bool visible);
    bool banded() const;
    QString bandCaption(int column) const;

    // The whole grid's switch: read-only blocks editing of every column and drops their
    // editable style; editable again gives the columns back their own settings.
    void setReadOnly(bool readOnly);
    bool readOnly() const;
    void setEditable(bool editable) { setReadOnly(!editable); }

    void setMultiSelect(bool on);
    bool multiSelect() const;
    std::vector<int> selectedRows() const;

    // The text colour of each row (counted from 0), asked when the row is drawn; nullopt keeps
    // the grid's own. A selected row keeps the selection's colours.
    void setRowTextColor(std::function<std::optional<QColor>(int row)> color);
    std::optional<QColor> rowTextColor(int row) const;

    // The alignment of the column titles (left by default).
    void setTitleAlignment(Qt::Alignment alignment);

    // The footer shows by itself once a column has a summary.
    void setFooterVisible(bool visible);
    bool footerVisible() const;
    QString footerText(int column) const;

    // The sort mark shown on a column's title; one column at a time.
    void setSortOrder(int column, SortOrder order);
    SortOrder sortOrder(int column) const;

    // Fetches every record, so scrolling to the end shows the dataset's last record.
    void fetchAll();
    void scrollToBottom();

    // Runs (guarded) when a column title is clicked, after titleClicked.
    std::function<void(int column, const QString& fieldName)> onTitleClick;

signals:
    void titleClicked(int column, const QString& fieldName);

protected:
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void followDataSet(int row);
    void titleClick(int section);
    void updateFooter();
    void columnsRebuilt();

    GridModel* model_;
    BandedHeader* header_;
    GridFooter* footer_;
    bool footerWanted_ = false;
    bool footerForced_ = false;
    bool footerSet_ = false;
    bool syncing_ = false;
    int sortColumn_ = -1;
    SortOrder sortOrder_ = SortOrder::None;
};

} // namespace ui
