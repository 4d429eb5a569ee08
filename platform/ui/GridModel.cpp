/*
 * Presents a dataset's fetched records as a Qt table. Dataset events arrive in onEvent, which
 * either resets the model or extends and repaints it; rows_ is the count the view has been told of
 * and changes only between the begin and end calls. Columns are tied to fields by resolveFields,
 * and a column without a field reads as Null. Reading goes from data or multiData through value
 * and cellData, editing from setData through parseEdit and writeCell back to the source. Footer
 * summaries are computed together on first request and kept until invalidateSummaries.
 */
#include "ui/GridModel.h"

#include "base/Decimal.h"
#include "base/Money.h"
#include "db/Query.h"
#include "ui/BindingError.h"
#include "ui/Handlers.h"
#include "ui/ValueVariant.h"
#include "FieldText.h"

#include <QBrush>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace ui {

namespace {

// Rows read ahead each time the view reaches the end of what is fetched.
constexpr int fetchBatch = 1024;

} // namespace

const QColor GridModel::editableColor = QColor(0xFF, 0xFF, 0xCA);

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent) {}

GridModel::~GridModel() = default;

db::Query* GridModel::query() const
{
    return source_ ? source_->dataSet() : nullptr;
}

void GridModel::setDataSource(db::DataSource* source)
{
    // The old subscription goes before the source changes, so its events cannot reach a model that
    // already reads from the new one. checkFields comes last: it may throw, and it relies on the
    // field indexes that reset() has just resolved.
    subscription_.reset();
    source_ = source;
    if (source_)
        subscription_ = source_->subscribe([this](const db::DataEvent& e) { onEvent(e); });
    reset();
    checkFields();
}

int GridModel::addColumn(GridColumn column)
{
    const int at = columns();
    beginInsertColumns({}, at, at);
    Column c;
    c.def = std::move(column);
    c.format = base::DisplayFormat(c.def.displayFormat);
    columns_.push_back(std::move(c));
    // Resolved before endInsertColumns(), because views may ask for the new column's cells and
    // alignment as soon as the insertion is announced.
    resolveFields();
    endInsertColumns();
    invalidateSummaries();
    checkFields();
    return at;
}

void GridModel::removeColumns()
{
    // With no columns the range below would be 0 to -1, which Qt does not accept.
    if (columns_.empty())
        return;
    beginRemoveColumns({}, 0, columns() - 1);
    columns_.clear();
    endRemoveColumns();
    invalidateSummaries();
}

void GridModel::setAutoColumns(bool on, QStringList hiddenFields, AutoColumnHook adjust)
{
    autoColumns_ = on;
    hiddenFields_ = std::move(hiddenFields);
    adjustColumn_ = std::move(adjust);
    db::Query* q = query();
    // With a closed dataset the settings are only stored; the next Opened event builds the
    // columns. Turning the mode off leaves the present columns in place.
    if (on && q && q->active()) {
        reset(true);
        checkFields();
    }
}

void GridModel::setRowTextColor(RowColor color)
{
    rowTextColor_ = std::move(color);
    if (rows_ > 0 && !columns_.empty())
        emit dataChanged(index(0, 0), index(rows_ - 1, columns() - 1), {Qt::ForegroundRole});
}

std::optional<QColor> GridModel::rowTextColor(int row) const
{
    if (!rowTextColor_ || row < 0 || row >= rows_)
        return std::nullopt;
    return rowTextColor_(row);
}

void GridModel::setTitleAlignment(Qt::Alignment alignment)
{
    titleAlignment_ = alignment;
    if (!columns_.empty())
        emit headerDataChanged(Qt::Horizontal, 0, columns() - 1);
}

void GridModel::setColumnEditable(int index, bool editable)
{
    columns_.at(static_cast<std::size_t>(index)).def.editable = editable;
    if (rows_ > 0)
        emit dataChanged(this->index(0, index), this->index(rows_ - 1, index));
}

void GridModel::setColumnCaption(int index, const QString& caption)
{
    columns_.at(static_cast<std::size_t>(index)).def.caption = caption;
    emit headerDataChanged(Qt::Horizontal, index, index);
}

void GridModel::setColumnDisplayFormat(int index, const std::string& format)
{
    Column& c = columns_.at(static_cast<std::size_t>(index));
    c.def.displayFormat = format;
    // While the dataset is open this rebuilds the effective format, which falls back to the
    // field's own mask when the new one is empty.
    resolveFields();
    if (rows_ > 0)
        emit dataChanged(this->index(0, index), this->index(rows_ - 1, index));
}

void GridModel::setColumnSummary(int index, GridSummary summary)
{
    columns_.at(static_cast<std::size_t>(index)).def.summary = std::move(summary);
    invalidateSummaries();
}

int GridModel::addBand(GridBand band)
{
    bands_.push_back(std::move(band));
    emit bandsChanged();
    return static_cast<int>(bands_.size()) - 1;
}

void GridModel::setBandCaption(int index, const QString& caption)
{
    bands_.at(static_cast<std::size_t>(index)).caption = caption;
    emit bandsChanged();
}

void GridModel::setReadOnly(bool readOnly)
{
    if (readOnly == readOnly_)
        return;
    readOnly_ = readOnly;
    if (rows_ > 0 && !columns_.empty())
        emit dataChanged(index(0, 0), index(rows_ - 1, columns() - 1));
}

bool GridModel::columnEditable(int index) const
{
    return !readOnly_ && columns_.at(static_cast<std::size_t>(index)).def.editable;
}

db::Field* GridModel::field(int index) const
{
    const Column& c = columns_.at(static_cast<std::size_t>(index));
    db::Query* q = query();
    // Stored indexes mean something only while the dataset is open, so a closed one gives null
    // whatever the column holds.
    if (!q || !q->active() || c.fieldIndex < 0)
        return nullptr;
    return &q->field(c.fieldIndex);
}

// ---------------------------------------------------------------------------------------------
// Following the dataset

void GridModel::onEvent(const db::DataEvent& event)
{
    using K = db::DataEvent::Kind;
    switch (event.kind) {
    case K::Opened:
        // Of the events, only Opened may rebuild automatic columns; the others keep them, so
        // captions and formats set in between last until the next opening.
        reset(autoColumns_);
        checkFields();
        return;
    case K::Closed:
    case K::DataSetChanged:
        reset();
        return;
    case K::Scrolled:
        // Moving may have fetched more records. They are added first, so that the row announced
        // next exists in the model.
        syncRows();
        emit currentRowChanged(query()->currentPosition());
        return;
    case K::StateChanged:
    case K::RecordChanged:
        syncRows();
        currentRowDataChanged();
        invalidateSummaries();
        return;
    }
}

void GridModel::reset(bool rebuildColumns)
{
    beginResetModel();
    db::Query* q = query();
    rows_ = 0;
    const bool rebuilt = rebuildColumns && q && q->active();
    if (rebuilt)
        buildColumnsFromFields();
    resolveFields();
    if (q && q->active()) {
        // Tops up to one batch: with 200 records already fetched it asks for 824 more, and with
        // 1024 or more for none.
        const int have = q->fetchedRecordCount();
        if (have < fetchBatch && !q->allRecordsFetched())
            q->fetchMoreRecords(fetchBatch - have);
        rows_ = q->fetchedRecordCount();
    }
    endResetModel();
    // Signals wait until the reset has ended, since their receivers may read the model. A closed
    // or missing dataset announces row -1.
    if (rebuilt)
        emit columnsRebuilt();
    invalidateSummaries();
    emit currentRowChanged(q && q->active() ? q->currentPosition() : -1);
}

// Runs inside a model reset: the view learns of the new columns from the reset itself.
void GridModel::buildColumnsFromFields()
{
    columns_.clear();
    for (const db::Field* f : query()->fields()) {
        const QString name = QString::fromStdString(f->name());
        GridColumn def(name, QString::fromStdString(f->displayLabel()));
        // Hidden names match without regard to case. The hook runs after this and can still change
        // the visibility or anything else in the definition.
        def.visible = f->visible() && !hiddenFields_.contains(name, Qt::CaseInsensitive);
        if (adjustColumn_)
            adjustColumn_(def, *f);
        Column c;
        c.def = std::move(def);
        c.format = base::DisplayFormat(c.def.displayFormat);
        columns_.push_back(std::move(c));
    }
}

void GridModel::resolveFields()
{
    db::Query* q = query();
    const bool open = q && q->active();
    for (Column& c : columns_) {
        // Every column starts unbound, so after a close or a change of fields no stale index or
        // type remains. The format is left as it was until a field is found.
        c.fieldIndex = -1;
        c.type = db::FieldType::Unknown;
        if (!open)
            continue;
        db::Field* f = q->findField(c.def.fieldName.toStdString());
        if (!f)
            continue;
        c.fieldIndex = f->index();
        c.type = f->dataType();
        c.format = base::DisplayFormat(!c.def.displayFormat.empty() ? c.def.displayFormat : f->displayFormat());
    }
}

void GridModel::checkFields() const
{
    db::Query* q = query();
    // A closed dataset leaves every column unbound, which is not an error; only an open one can
    // show that a field is missing.
    if (!q || !q->active())
        return;
    for (const Column& c : columns_) {
        if (c.fieldIndex >= 0)
            continue;
        const QString dataSet = q->name().empty() ? QStringLiteral("o conjunto de dados") : QString::fromStdString(q->name());
        // A single arg() call fills all four places, so a percent sign in a name is not taken for
        // a placeholder.
        throw BindingError(QStringLiteral("%1: a coluna %2 está ligada ao campo \"%3\", que não existe em %4.")
                               .arg(parent() && !parent()->objectName().isEmpty() ? parent()->objectName() : gridName_, c.def.name.isEmpty() ? c.def.caption : c.def.name, c.def.fieldName, dataSet));
    }
}

void GridModel::syncRows()
{
    db::Query* q = query();
    const int have = q && q->active() ? q->fetchedRecordCount() : 0;
    if (have == rows_)
        return;
    // Fewer records than before give no hint which rows went, so the model resets. Growth is taken
    // as rows added at the end: from 1024 to 2048 it announces rows 1024 to 2047.
    if (have < rows_) {
        reset();
        return;
    }
    beginInsertRows({}, rows_, have - 1);
    rows_ = have;
    endInsertRows();
    invalidateSummaries();
}

void GridModel::currentRowDataChanged()
{
    db::Query* q = query();
    if (!q || columns_.empty())
        return;
    const int row = q->currentPosition();
    // The position can lie outside the rows the model knows, and then there is nothing to repaint.
    if (row >= 0 && row < rows_)
        emit dataChanged(index(row, 0), index(row, columns() - 1));
}

void GridModel::invalidateSummaries()
{
    summariesValid_ = false;
    emit summariesChanged();
}

void GridModel::fetchAll()
{
    db::Query* q = query();
    if (!q || !q->active() || q->allRecordsFetched())
        return;
    // Asks for 65536 records per call until a call brings none; the rows are announced afterwards
    // through syncRows.
    while (q->fetchMoreRecords(1 << 16) > 0) {
    }
    syncRows();
}

// ---------------------------------------------------------------------------------------------
// Cells

db::Value GridModel::value(int row, int column) const
{
    const Column& c = columns_.at(static_cast<std::size_t>(column));
    db::Query* q = query();
    // Rows beyond rows_ read as Null even if the dataset holds them, because the view has not been
    // told of them yet.
    if (!q || c.fieldIndex < 0 || row < 0 || row >= rows_)
        return {};
    return q->recordValue(row, c.fieldIndex);
}

bool GridModel::isNumeric(int column) const
{
    const auto t = columns_.at(static_cast<std::size_t>(column)).type;
    return t == db::FieldType::Integer || t == db::FieldType::Float;
}

bool GridModel::isDate(int column) const
{
    return columns_.at(static_cast<std::size_t>(column)).type == db::FieldType::DateTime;
}

Qt::Alignment GridModel::alignment(int column) const
{
    const Column& c = columns_.at(static_cast<std::size_t>(column));
    // An alignment set on the column wins, then the check box, then the field's type. Vertical
    // centring is part of every outcome.
    if (c.def.alignment)
        return c.def.alignment | Qt::AlignVCenter;
    if (c.def.checkBox)
        return Qt::AlignCenter;
    if (isNumeric(column))
        return Qt::AlignRight | Qt::AlignVCenter;
    if (isDate(column))
        return Qt::AlignCenter;
    return Qt::AlignLeft | Qt::AlignVCenter;
}

QString GridModel::format(const Column& c, const db::Value& v) const
{
    switch (v.kind()) {
    case db::Kind::Null: return {};
    case db::Kind::String: return QString::fromStdString(v.stringRef());
    case db::Kind::DateTime: return QString::fromStdString(c.format.date(*v.dateTimeIf()));
    case db::Kind::Int32:
    case db::Kind::Int64:
        // Without a mask an integer keeps all its digits; through a double, 9007199254740993 would
        // become 9007199254740992.
        if (c.format.empty())
            return QString::number(v.toInt64());
        return QString::fromStdString(c.format.number(v.toDouble()));
    case db::Kind::Float:
    case db::Kind::Currency: return QString::fromStdString(c.format.number(v.toDouble()));
    default: return QString::fromStdString(v.toString());
    }
}

QString GridModel::displayText(int row, int column) const
{
    return format(columns_.at(static_cast<std::size_t>(column)), value(row, column));
}

QString GridModel::editText(const Column&, const db::Value& v) const
{
    return fieldEditText(v);
}

bool GridModel::isChecked(const Column& c, const db::Value& v) const
{
    return sameFieldValue(v, c.def.checkedValue);
}

QVariant GridModel::cellData(const Column& c, const db::Value& v, int role) const
{
    // The index comes from the element's address, so c must refer into columns_ itself; a copy
    // would give a meaningless number.
    const int column = static_cast<int>(&c - columns_.data());
    switch (role) {
    case Qt::DisplayRole:
        // A check-box column shows no text beside its box.
        return c.def.checkBox ? QVariant() : QVariant(format(c, v));
    case Qt::EditRole:
        return editText(c, v);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(alignment(column));
    case Qt::BackgroundRole:
        if (columnEditable(column))
            return QBrush(editableColor);
        return {};
    case Qt::CheckStateRole:
        if (!c.def.checkBox)
            return {};
        return isChecked(c, v) ? Qt::Checked : Qt::Unchecked;
    case ValueRole:
        return toVariant(v);
    default:
        return {};
    }
}

QVariant GridModel::foreground(int row) const
{
    const std::optional<QColor> color = rowTextColor(row);
    return color ? QVariant(*color) : QVariant();
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() >= columns())
        return {};
    if (role == Qt::ForegroundRole)
        return foreground(index.row());
    const Column& c = columns_[static_cast<std::size_t>(index.column())];
    // Alignment and background do not look at the value, so these requests spare the dataset a
    // read.
    const bool needsValue = role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::CheckStateRole || role == ValueRole;
    return cellData(c, needsValue ? value(index.row(), index.column()) : db::Value(), role);
}

// The view asks for every role of a cell at once when it paints it: the value is read once.
void GridModel::multiData(const QModelIndex& index, QModelRoleDataSpan roleDataSpan) const
{
    if (!index.isValid() || index.column() >= columns()) {
        for (QModelRoleData& d : roleDataSpan)
            d.clearData();
        return;
    }
    const Column& c = columns_[static_cast<std::size_t>(index.column())];
    db::Value v;
    bool read = false;
    for (QModelRoleData& d : roleDataSpan) {
        const int role = d.role();
        if (role == Qt::ForegroundRole) {
            d.setData(foreground(index.row()));
            continue;
        }
        if (role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::CheckStateRole || role == ValueRole) {
            if (!read) {
                v = value(index.row(), index.column());
                read = true;
            }
        } else if (role != Qt::TextAlignmentRole && role != Qt::BackgroundRole) {
            // Roles the model does not serve are cleared, so that the caller's span keeps nothing
            // it held before.
            d.clearData();
            continue;
        }
        d.setData(cellData(c, v, role));
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columns())
        return QAbstractTableModel::headerData(section, orientation, role);
    const GridColumn& c = column(section);
    if (role == Qt::DisplayRole)
        return c.caption.isEmpty() ? c.fieldName : c.caption;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(titleAlignment_);
    return {};
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    if (!columnEditable(index.column()))
        return f;
    db::Query* q = query();
    db::Field* fd = field(index.column());
    // An editable column is not enough: the dataset must allow changes and the field must be
    // writable. Check boxes get ItemIsUserCheckable in place of ItemIsEditable, so no text editor
    // opens on them.
    if (!q || !fd || !q->canModify() || fd->readOnly())
        return f;
    if (column(index.column()).checkBox)
        return f | Qt::ItemIsUserCheckable;
    return f | Qt::ItemIsEditable;
}

// ---------------------------------------------------------------------------------------------
// Editing

db::Value GridModel::parseEdit(const Column& c, const QString& text) const
{
    return parseFieldText(c.type, text);
}

void GridModel::writeCell(int row, int column, const db::Value& value, bool post)
{
    db::Query* q = query();
    if (!q || !q->active())
        throw std::runtime_error("O conjunto de dados da grade não está aberto.");
    // Positions count from 0 and record numbers from 1, so row 4 is record 5. The cursor must
    // stand on the row first, because setFieldValue names no record and writes the current one.
    if (q->currentPosition() != row)
        q->setRecNo(row + 1); // leaving the record being edited posts it
    source_->setFieldValue(columns_[static_cast<std::size_t>(column)].def.fieldName.toStdString(), value);
    if (post)
        q->post();
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    const Column& c = columns_[static_cast<std::size_t>(index.column())];
    const int row = index.row();
    const int column = index.column();
    // Parsing and dataset errors are raised inside guarded(), whose result is the answer given to
    // the view.
    return guarded(parent(), [&] {
        // A click on a check box is posted at once. Typed text stays in the record being edited,
        // and is posted by a later post or by leaving the record.
        if (role == Qt::CheckStateRole && c.def.checkBox) {
            const bool checked = value.toInt() == Qt::Checked;
            writeCell(row, column, checked ? c.def.checkedValue : c.def.uncheckedValue, true);
        } else if (role == Qt::EditRole && !c.def.checkBox) {
            writeCell(row, column, parseEdit(c, value.toString()), false);
        }
    });
}

int GridModel::rowCount(const QModelIndex& parent) const
{
    // A table's cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : rows_;
}

int GridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columns();
}

bool GridModel::canFetchMore(const QModelIndex& parent) const
{
    db::Query* q = query();
    return !parent.isValid() && q && q->active() && !q->allRecordsFetched();
}

void GridModel::fetchMore(const QModelIndex& parent)
{
    db::Query* q = query();
    if (parent.isValid() || !q || !q->active())
        return;
    // The dataset fetches first and syncRows then announces whatever arrived, so a short last
    // batch needs no special case.
    q->fetchMoreRecords(fetchBatch);
    syncRows();
}

// ---------------------------------------------------------------------------------------------
// Footer

std::optional<double> GridModel::summaryValue(int column)
{
    // All columns are computed in one go, after the last record is fetched. fetchAll can itself
    // invalidate the summaries through syncRows, which is why the flag is set only at the end.
    if (!summariesValid_) {
        fetchAll();
        summaries_.assign(columns_.size(), std::nullopt);
        db::Query* q = query();
        // A closed dataset leaves all results empty; opening one invalidates them again through
        // reset().
        for (std::size_t i = 0; q && q->active() && i < columns_.size(); ++i) {
            const Column& c = columns_[i];
            const SummaryKind kind = c.def.summary.kind;
            if (kind == SummaryKind::None || c.fieldIndex < 0)
                continue;
            // Exact in money, so that a long column of amounts sums to its cents.
            base::MoneySum sum;
            double low = 0, high = 0;
            int count = 0;
            for (int row = 0; row < rows_; ++row) {
                // Nulls count for nothing: 10, Null and 20 give a count of 2 and an average of 15.
                if (q->recordIsNull(row, c.fieldIndex))
                    continue;
                const db::Value v = q->recordValue(row, c.fieldIndex);
                // A text adds 0 but still counts as a record, so Count works on text columns.
                const double x = v.kind() == db::Kind::String ? 0 : v.toDouble();
                // The first value seeds both ends. Starting from 0 would make the minimum of 5 and
                // 8 come out as 0.
                low = count == 0 ? x : std::min(low, x);
                high = count == 0 ? x : std::max(high, x);
                sum.add(x);
                ++count;
            }
            switch (kind) {
            // Without a single value Min, Max and Average stay empty and their footer blank, while
            // Sum and Count still store a result.
            case SummaryKind::Sum: summaries_[i] = sum.value(); break;
            case SummaryKind::Count: summaries_[i] = count; break;
            case SummaryKind::Min: if (count) summaries_[i] = low; break;
            case SummaryKind::Max: if (count) summaries_[i] = high; break;
            case SummaryKind::Average: if (count) summaries_[i] = base::decimal::normalize(sum.value() / count); break;
            case SummaryKind::None: break;
            }
        }
        summariesValid_ = true;
    }
    if (column < 0 || column >= static_cast<int>(summaries_.size()))
        return std::nullopt;
    return summaries_[static_cast<std::size_t>(column)];
}

QString GridModel::footerText(int column)
{
    const std::optional<double> v = summaryValue(column);
    if (!v)
        return {};
    const Column& c = columns_.at(static_cast<std::size_t>(column));
    const SummaryKind kind = c.def.summary.kind;
    // The smallest or largest date was kept as a number of days and has to be turned back into a
    // date before the mask applies.
    if (isDate(column) && (kind == SummaryKind::Min || kind == SummaryKind::Max))
        return QString::fromStdString(base::DisplayFormat(c.def.summary.format).date(base::DateTime::fromDays(*v)));
    return QString::fromStdString(base::DisplayFormat(c.def.summary.format).number(*v));
}

} // namespace ui
