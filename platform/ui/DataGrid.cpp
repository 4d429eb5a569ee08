/*
 * Shows a dataset's records in a table and keeps the current row and the dataset's cursor in step.
 * Records and column definitions are reached through model_, while this class looks after the
 * view's side: widths, hidden marks, the sort mark and the footer laid over the viewport. A
 * dataset move arrives in followDataSet, a user's move in currentChanged, and syncing_ keeps the
 * first from setting off the second. Summary changes reach updateFooter, which asks for a new
 * layout when the footer appears or goes.
 */
#include "ui/DataGrid.h"

#include "db/Query.h"
#include "ui/GridModel.h"
#include "ui/Handlers.h"
#include "BandedHeader.h"
#include "GridFooter.h"

#include <QHeaderView>
#include <QScrollBar>

#include <algorithm>

namespace ui {

// header_ is built from model_, so model_ must stay declared before it: members are initialized in
// declaration order.
DataGrid::DataGrid(QWidget* parent)
    : QTableView(parent), model_(new GridModel(this)), header_(new BandedHeader(model_, this)), footer_(new GridFooter(this))
{
    setHorizontalHeader(header_);
    setModel(model_);
    // A title click is the form's (it re-sorts the query), not a column selection.
    disconnect(header_, &QHeaderView::sectionPressed, this, nullptr);
    // Without this, dragging across the titles would select columns too. Both disconnects must
    // follow setHorizontalHeader, which makes these connections.
    disconnect(header_, &QHeaderView::sectionEntered, this, nullptr);
    header_->setSectionsClickable(true);
    header_->setHighlightSections(false);
    header_->setSectionsMovable(true);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setWordWrap(false);
    footer_->hide();

    connect(model_, &GridModel::currentRowChanged, this, &DataGrid::followDataSet);
    connect(model_, &GridModel::columnsRebuilt, this, &DataGrid::columnsRebuilt);
    connect(model_, &GridModel::summariesChanged, footer_, qOverload<>(&QWidget::update));
    connect(header_, &QHeaderView::sectionClicked, this, &DataGrid::titleClick);
    // The footer is a widget of its own, so resizing, moving or scrolling columns does not repaint
    // it unless asked.
    connect(header_, &QHeaderView::sectionResized, footer_, qOverload<>(&QWidget::update));
    connect(header_, &QHeaderView::sectionMoved, footer_, qOverload<>(&QWidget::update));
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, footer_, qOverload<>(&QWidget::update));
}

DataGrid::~DataGrid() = default;

void DataGrid::setDataSource(db::DataSource* source)
{
    // The name is passed again here, in addColumn and in setAutoColumns, since objectName may have
    // been set after construction and binding errors name the grid.
    model_->setGridName(objectName());
    model_->setDataSource(source);
}

db::DataSource* DataGrid::dataSource() const
{
    return model_->dataSource();
}

db::Query* DataGrid::query() const
{
    return model_->query();
}

int DataGrid::addColumn(GridColumn column)
{
    model_->setGridName(objectName());
    // These are read before the column is moved into the model; afterwards it may be empty.
    const int width = column.width;
    const bool visible = column.visible;
    const bool summary = column.summary.kind != SummaryKind::None;
    const int index = model_->addColumn(std::move(column));
    setColumnWidth(index, width);
    setColumnHidden(index, !visible);
    if (summary)
        updateFooter();
    return index;
}

void DataGrid::clearColumns()
{
    model_->removeColumns();
    updateFooter();
}

void DataGrid::setAutoColumns(bool on, QStringList hiddenFields, std::function<void(GridColumn&, const db::Field&)> adjust)
{
    model_->setGridName(objectName());
    model_->setAutoColumns(on, std::move(hiddenFields), std::move(adjust));
}

bool DataGrid::autoColumns() const
{
    return model_->autoColumns();
}

// The header keeps its sections' sizes and hidden marks across a model reset: the new columns'
// own settings are applied here.
void DataGrid::columnsRebuilt()
{
    for (int i = 0; i < columns(); ++i) {
        setColumnHidden(i, !column(i).visible);
        // Only sections the user can resize get a width; other modes size themselves. The largest
        // of three wins: with 60 set, contents needing 85 and a title needing 70, the column gets
        // 85.
        if (header_->sectionResizeMode(i) == QHeaderView::Interactive)
            setColumnWidth(i, std::max({column(i).width, sizeHintForColumn(i), header_->sectionSizeHint(i)}));
    }
    updateFooter();
}

int DataGrid::columns() const
{
    return model_->columns();
}

const GridColumn& DataGrid::column(int index) const
{
    return model_->column(index);
}

int DataGrid::columnIndex(const QString& nameOrField) const
{
    // Two passes, so that a name beats a field: if column 0 shows field TOTAL and column 2 is
    // named Total, "total" gives 2.
    for (int i = 0; i < columns(); ++i)
        if (column(i).name.compare(nameOrField, Qt::CaseInsensitive) == 0)
            return i;
    for (int i = 0; i < columns(); ++i)
        if (column(i).fieldName.compare(nameOrField, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

std::vector<int> DataGrid::visibleColumns() const
{
    std::vector<int> out;
    // Titles can be dragged, so visual and logical order differ: with column 2 moved to the front
    // of three, the result is 2, 0, 1.
    for (int visual = 0; visual < header_->count(); ++visual) {
        const int logical = header_->logicalIndex(visual);
        if (!isColumnHidden(logical))
            out.push_back(logical);
    }
    return out;
}

void DataGrid::setColumnVisible(int index, bool visible)
{
    // Changes the view only. The column's own visible setting stays as it was, and columnsRebuilt
    // applies that one again.
    setColumnHidden(index, !visible);
    footer_->update();
}

void DataGrid::setColumnEditable(int index, bool editable)
{
    model_->setColumnEditable(index, editable);
}

bool DataGrid::columnEditable(int index) const
{
    return model_->columnEditable(index);
}

void DataGrid::setColumnCaption(int index, const QString& caption)
{
    model_->setColumnCaption(index, caption);
}

QString DataGrid::columnCaption(int index) const
{
    return model_->headerData(index, Qt::Horizontal).toString();
}

void DataGrid::setColumnSummary(int index, GridSummary summary)
{
    model_->setColumnSummary(index, std::move(summary));
    updateFooter();
}

int DataGrid::addBand(const QString& caption)
{
    const int band = model_->addBand(GridBand{caption, true});
    // The base layout reserves the header's height, which a caption row can change.
    updateGeometries();
    return band;
}

void DataGrid::setBandsVisible(bool visible)
{
    header_->setBandsVisible(visible);
    updateGeometries();
}

bool DataGrid::banded() const
{
    return header_->bandsShown();
}

QString DataGrid::bandCaption(int column) const
{
    return header_->bandCaption(column);
}

void DataGrid::setReadOnly(bool readOnly)
{
    // An editor still open on the current cell is closed before the model turns read-only, and its
    // text is not committed here.
    if (readOnly && state() == QAbstractItemView::EditingState)
        if (QWidget* editor = indexWidget(currentIndex()))
            closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    model_->setReadOnly(readOnly);
}

bool DataGrid::readOnly() const
{
    return model_->readOnly();
}

void DataGrid::setMultiSelect(bool on)
{
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

bool DataGrid::multiSelect() const
{
    return selectionMode() == QAbstractItemView::ExtendedSelection;
}

std::vector<int> DataGrid::selectedRows() const
{
    std::vector<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows.push_back(index.row());
    // The selection model promises no row order, so callers get ascending rows from this sort.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void DataGrid::setRowTextColor(std::function<std::optional<QColor>(int row)> color)
{
    model_->setRowTextColor(std::move(color));
}

std::optional<QColor> DataGrid::rowTextColor(int row) const
{
    return model_->rowTextColor(row);
}

void DataGrid::setTitleAlignment(Qt::Alignment alignment)
{
    model_->setTitleAlignment(alignment);
}

void DataGrid::setFooterVisible(bool visible)
{
    // From the first call on, the explicit choice overrules the summaries for good; nothing here
    // clears footerSet_.
    footerSet_ = true;
    footerForced_ = visible;
    updateFooter();
}

bool DataGrid::footerVisible() const
{
    // Answers from the flag, because a child widget's isVisible() is false until the grid itself
    // is on screen.
    return footerWanted_;
}

QString DataGrid::footerText(int column) const
{
    return model_->footerText(column);
}

void DataGrid::updateFooter()
{
    bool anySummary = false;
    for (int i = 0; i < columns(); ++i)
        anySummary = anySummary || column(i).summary.kind != SummaryKind::None;
    // Without an explicit choice a single summary is enough to show the footer; with one,
    // footerForced_ decides even if summaries exist.
    const bool want = footerSet_ ? footerForced_ : anySummary;
    if (want == footerWanted_) {
        footer_->update();
        return;
    }
    footerWanted_ = want;
    footer_->setVisible(want);
    // Needed both ways: a new footer must be placed and given its scroll room, and after a hidden
    // one the base range must return.
    updateGeometries();
}

// The footer stands at the bottom of the rows, above the horizontal scroll bar when it shows. (The
// scroll area lays its scroll bars out over the whole widget, whatever its contents margins, and
// the table view resets the viewport's margins to its headers' at every layout: the footer covers
// the bottom of the viewport.) The vertical range is made for the room above the footer, so that
// the last row scrolls clear of it.
void DataGrid::updateGeometries()
{
    // Runs first, as it sets the viewport's geometry used below and a scroll range that is then
    // replaced.
    QTableView::updateGeometries();
    if (!footerWanted_)
        return;
    const int h = footer_->sizeHint().height();
    const QRect v = viewport()->geometry();
    const int fw = frameWidth();
    // QRect::bottom() is the last pixel inside, hence the +1: a viewport from y 24 with height 300
    // has bottom 323, so a footer 20 high starts at 304 and ends on that same pixel.
    footer_->setGeometry(fw, v.bottom() + 1 - h, v.right() + 1 - fw, h);
    footer_->raise();
    footer_->update();

    // Scrolled per item, a table view puts its last row at the viewport's bottom, under the
    // footer; so a grid with a footer scrolls per pixel, over the room above the footer.
    if (verticalScrollMode() != ScrollPerPixel)
        setVerticalScrollMode(ScrollPerPixel);
    // With rows 1000 high, a viewport of 300 and a footer of 20, room is 280 and the range ends at
    // 720; there the last row ends just above the footer. Rows that fit in the room give the range
    // 0 to 0.
    const int room = std::max(0, viewport()->height() - h);
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, std::max(0, verticalHeader()->length() - room));
    bar->setPageStep(room);
}

void DataGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // Vertical scrolling leaves the columns in place, so only a horizontal move repaints.
    if (dx != 0 && footerWanted_)
        footer_->update();
}

void DataGrid::setSortOrder(int column, SortOrder order)
{
    // -1 matches no real column, so sortOrder then answers None for each of them.
    sortColumn_ = order == SortOrder::None ? -1 : column;
    sortOrder_ = order;
    header_->setSortIndicatorShown(order != SortOrder::None);
    if (order != SortOrder::None)
        header_->setSortIndicator(column, order == SortOrder::Ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

SortOrder DataGrid::sortOrder(int column) const
{
    return column == sortColumn_ ? sortOrder_ : SortOrder::None;
}

void DataGrid::fetchAll()
{
    model_->fetchAll();
}

void DataGrid::scrollToBottom()
{
    // Must come before the scroll, which only knows loaded rows. Qt's scrollToBottom is not
    // virtual, so a call through a QTableView pointer skips this fetch.
    model_->fetchAll();
    QTableView::scrollToBottom();
}

QModelIndex DataGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    // Ctrl+End goes to the last row, so every record must be loaded first; End alone stays in its
    // row.
    if (cursorAction == MoveEnd && (modifiers & Qt::ControlModifier))
        model_->fetchAll();
    return QTableView::moveCursor(cursorAction, modifiers);
}

void DataGrid::titleClick(int section)
{
    if (section < 0 || section >= columns())
        return;
    // A copy, since a handler may reopen the query and so rebuild the columns while the name is
    // still in use.
    const QString field = column(section).fieldName;
    emit titleClicked(section, field);
    if (onTitleClick)
        guarded(this, [&] { onTitleClick(section, field); });
}

// The dataset's cursor moved: the grid's current row follows.
void DataGrid::followDataSet(int row)
{
    if (syncing_)
        return;
    // setCurrentIndex below calls currentChanged, which would otherwise try to move the dataset in
    // turn.
    syncing_ = true;
    // A position outside the model's rows, such as -1, leaves no current cell. When the user
    // caused the move, the current row already matches and nothing more happens.
    if (row < 0 || row >= model_->rowCount()) {
        selectionModel()->clearCurrentIndex();
    } else if (currentIndex().row() != row) {
        // The current column is kept. Without one, the first visible column in visual order is
        // used, so the current cell is not a hidden one; 0 is the fallback when all are hidden.
        int col = currentIndex().isValid() ? currentIndex().column() : -1;
        if (col < 0) {
            const std::vector<int> visible = visibleColumns();
            col = visible.empty() ? 0 : visible.front();
        }
        const QModelIndex index = model_->index(row, col);
        // Selects the whole row and replaces the previous selection, also in multi-select mode.
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(index);
    }
    syncing_ = false;
}

// The user moved to another row: the dataset's cursor follows (posting the record being edited).
// When the dataset refuses (a post that fails its checks), the grid goes back to its record.
void DataGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (syncing_ || !current.isValid())
        return;
    db::Query* q = query();
    // A move between columns of one row ends here, so it does not post the record.
    if (!q || !q->active() || q->currentPosition() == current.row())
        return;
    const int row = current.row();
    // Rows count from 0 and record numbers from 1: row 4 is record 5.
    const bool moved = guarded(this, [&] { q->setRecNo(row + 1); });
    // Takes the position the dataset now reports, not `previous`, so the grid shows where the
    // cursor really is. The nested currentChanged returns early on syncing_.
    if (!moved)
        followDataSet(q->currentPosition());
}

} // namespace ui
