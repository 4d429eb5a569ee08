/*
 * Shows the visible fields of a dataset as a table and keeps the grid's current row and the
 * dataset's current record in step. A reload copies all rows into the model as text, so painting
 * reads that copy instead of moving the dataset's cursor. Data events either move the current row
 * or cause a reload, and a new current row in the grid sets the dataset's record number. Both
 * directions share syncing_, which stops one from answering the other. Rows count from 0 in the
 * grid and from 1 in the dataset.
 */
#include "QueryGrid.h"

#include "Field.h"
#include "Query.h"

#include <QAbstractTableModel>
#include <QHeaderView>

#include <vector>

namespace framework {

// The fetched rows of the dataset as display texts; reloaded as a whole, since look-up results
// are small.
class QueryGridModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(names_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        const QString& text = rows_[static_cast<std::size_t>(index.row())][static_cast<std::size_t>(index.column())];
        // A check column answers the check state alone: "1" is checked, any other text unchecked.
        // Returning nothing for the display role keeps the raw value from being drawn beside the
        // box.
        if (index.column() == checkColumn_) {
            if (role == Qt::CheckStateRole)
                return text == QStringLiteral("1") ? Qt::Checked : Qt::Unchecked;
            return {};
        }
        if (role == Qt::DisplayRole)
            return text;
        if (role == Qt::ForegroundRole && foreground && *foreground) {
            const QColor cor = (*foreground)(index.row());
            if (cor.isValid())
                return cor;
        }
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // The section test protects the titles_ lookup below; vertical headers and the other roles
        // keep Qt's defaults.
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section >= columnCount())
            return QAbstractTableModel::headerData(section, orientation, role);
        if (section == checkColumn_)
            return QString();
        return titles_[static_cast<std::size_t>(section)];
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags f = QAbstractTableModel::flags(index);
        if (index.column() == checkColumn_)
            f |= Qt::ItemIsUserCheckable;
        return f;
    }

    void load(db::Query* query, const std::string& checkField)
    {
        // The reset brackets the whole exchange, because indexes held by the view are meaningless
        // while the vectors are refilled. checkColumn_ is cleared too, so a field that is no
        // longer there leaves no check box behind.
        beginResetModel();
        rows_.clear();
        names_.clear();
        titles_.clear();
        checkColumn_ = -1;
        if (query && query->active()) {
            for (db::Field* f : query->fields()) {
                if (!f->visible())
                    continue;
                // The position counts visible fields only: with A hidden and B and C shown, check
                // field C gives column 1. It is taken before the push, while names_.size() is
                // still this field's own index.
                if (!checkField.empty() && db::upper(f->name()) == db::upper(checkField))
                    checkColumn_ = static_cast<int>(names_.size());
                names_.push_back(f->name());
                titles_.push_back(QString::fromStdString(f->displayLabel()));
            }
            // The copy walks the dataset's own cursor, so the record number is noted first and put
            // back before the controls are enabled again. Events raised meanwhile do not reach
            // this grid's handling, since reload holds syncing_.
            const int current = query->recNo();
            query->disableControls();
            for (query->first(); !query->eof(); query->next()) {
                std::vector<QString> row;
                // The same visibility test as for the titles gives each row as many cells as
                // names_, which data() relies on when it indexes without a range check.
                for (db::Field* f : query->fields())
                    if (f->visible())
                        row.push_back(QString::fromStdString(f->displayText()));
                rows_.push_back(std::move(row));
            }
            if (current > 0)
                query->setRecNo(current);
            query->enableControls();
        }
        endResetModel();
    }

    const std::vector<std::string>& names() const { return names_; }
    // Points at the grid's rowForeground member rather than a copy, so a handler assigned later
    // takes effect without telling the model.
    const std::function<QColor(int)>* foreground = nullptr;

private:
    std::vector<std::vector<QString>> rows_;
    std::vector<std::string> names_;
    std::vector<QString> titles_;
    int checkColumn_ = -1;
};

namespace {
// The name is kept in a dynamic property of the widget; while it is unset this gives an empty
// string, which load takes as no check column.
std::string checkFieldOf(const QueryGrid* grid)
{
    return grid->property("kelvoCheckField").toString().toStdString();
}
} // namespace

QueryGrid::QueryGrid(QWidget* parent) : QTableView(parent), model_(new QueryGridModel(this))
{
    // Must come before the currentRowChanged connection below, because setModel gives the view a
    // new selection model.
    setModel(model_);
    model_->foreground = &rowForeground;
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setDefaultSectionSize(20);
    verticalHeader()->hide();
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setStretchLastSection(true);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (onTitleClick)
            onTitleClick(fieldName(section));
    });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) {
                db::Query* q = dataSet();
                if (syncing_ || !current.isValid() || !q || !q->active())
                    return;
                // Grid row 0 is record 1. The flag makes dataEvent ignore the scroll that setRecNo
                // may raise, which would otherwise come back as a move of the current row.
                syncing_ = true;
                q->setRecNo(current.row() + 1);
                syncing_ = false;
            });
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        // The click does not change the model: the tick follows when the handler changes the
        // dataset and the rows are reloaded.
        if (index.isValid() && model_->flags(index).testFlag(Qt::ItemIsUserCheckable) && onCheckToggle)
            onCheckToggle(index.row());
    });
}

QueryGrid::~QueryGrid() = default;

void QueryGrid::setDataSource(db::DataSource* source)
{
    // The old subscription goes first, so the previous source can no longer call into this grid. A
    // null source leaves the grid empty, since dataSet() is then null.
    subscription_.reset();
    source_ = source;
    if (source_)
        subscription_ = source_->subscribe([this](const db::DataEvent& e) { dataEvent(e); });
    reload();
}

void QueryGrid::setCheckField(std::string name)
{
    setProperty("kelvoCheckField", QString::fromStdString(name));
    reload();
}

void QueryGrid::dataEvent(const db::DataEvent& event)
{
    if (syncing_)
        return;
    // A move of the cursor needs no new rows and a state change alters nothing shown; the
    // remaining kinds reload everything.
    switch (event.kind) {
    case db::DataEvent::Kind::Scrolled:
        followDataSet();
        return;
    case db::DataEvent::Kind::StateChanged:
        return;
    default:
        reload();
    }
}

void QueryGrid::reload()
{
    syncing_ = true;
    model_->load(dataSet(), checkFieldOf(this));
    syncing_ = false;
    if (horizontalHeader()->sectionResizeMode(0) == QHeaderView::Interactive)
        resizeColumnsToContents();
    // The model reset has cleared the current index, so the row is set again from the dataset,
    // after syncing_ is released because followDataSet raises and clears it itself.
    followDataSet();
}

void QueryGrid::followDataSet()
{
    db::Query* q = dataSet();
    if (!q || !q->active() || q->isEmpty())
        return;
    syncing_ = true;
    const int row = q->recNo() - 1;
    // A scroll keeps the user's column. Without a current index, as after a reset, column() is -1
    // and becomes 0.
    const int column = std::max(0, currentIndex().column());
    setCurrentIndex(model_->index(row, std::min(column, std::max(0, model_->columnCount() - 1))));
    syncing_ = false;
}

std::string QueryGrid::fieldName(int column) const
{
    const auto& names = model_->names();
    if (column < 0 || column >= static_cast<int>(names.size()))
        return {};
    return names[static_cast<std::size_t>(column)];
}

int QueryGrid::columnOfField(std::string_view name) const
{
    const auto& names = model_->names();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (db::upper(names[i]) == db::upper(name))
            return static_cast<int>(i);
    return -1;
}

int QueryGrid::rowCount() const
{
    return model_->rowCount();
}

QString QueryGrid::cellText(int row, int column) const
{
    const QModelIndex index = model_->index(row, column);
    // A position outside the grid gives an invalid index with column -1, which skips this branch
    // and ends as an empty text. A check column reads "1" or "0", whatever the field's own text
    // was.
    if (index.column() >= 0 && model_->flags(index).testFlag(Qt::ItemIsUserCheckable))
        return model_->data(index, Qt::CheckStateRole).toInt() == Qt::Checked ? QStringLiteral("1")
                                                                               : QStringLiteral("0");
    return model_->data(index, Qt::DisplayRole).toString();
}

} // namespace framework
