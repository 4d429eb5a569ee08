/*
 * Supports moving through a grid cell by cell. One function climbs from a focused widget, possibly
 * a cell editor, to the item view around it; another advances that view's current cell along its
 * row, using the visible columns in the order shown on screen.
 */
#include "EnterAsTab.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextEdit>
#include <QTreeView>

#include <functional>
#include <vector>

namespace ui {

namespace {

std::vector<int> visibleColumns(QAbstractItemView* view, const QModelIndex& parent)
{
    std::vector<int> columns;
    // Uses the model unchecked; moveToNextColumn returns early when the view has none.
    const int count = view->model()->columnCount(parent);
    QHeaderView* header = nullptr;
    std::function<bool(int)> isHidden = [](int) { return false; };
    if (auto* table = qobject_cast<QTableView*>(view)) {
        header = table->horizontalHeader();
        isHidden = [table](int c) { return table->isColumnHidden(c); };
    } else if (auto* tree = qobject_cast<QTreeView*>(view)) {
        header = tree->header();
        isHidden = [tree](int c) { return tree->isColumnHidden(c); };
    }
    // Walks screen positions and maps them to model columns. With columns shown as 2, 0, 1 and
    // column 0 hidden, the result is {2, 1}.
    for (int visual = 0; visual < count; ++visual) {
        const int logical = header ? header->logicalIndex(visual) : visual;
        if (logical >= 0 && !isHidden(logical))
            columns.push_back(logical);
    }
    return columns;
}

} // namespace

QAbstractItemView* owningItemView(QWidget* widget, QWidget* stopAt)
{
    // The widget itself is tested first, stopAt is not tested, and the climb ends at the enclosing
    // window.
    for (QWidget* w = widget; w && w != stopAt; w = w->parentWidget()) {
        if (auto* view = qobject_cast<QAbstractItemView*>(w))
            return view;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

void moveToNextColumn(QAbstractItemView* view)
{
    QAbstractItemModel* model = view->model();
    if (!model)
        return;
    QModelIndex current = view->currentIndex();
    // Keeping the current cell's parent makes the move stay among its siblings in a tree.
    const QModelIndex parent = current.isValid() ? current.parent() : view->rootIndex();
    const std::vector<int> columns = visibleColumns(view, parent);
    if (columns.empty() || model->rowCount(parent) == 0)
        return;
    if (!current.isValid()) {
        view->setCurrentIndex(model->index(0, columns.front(), parent));
        return;
    }
    // Stays 0 when the current column is hidden, which leads to the first visible one. With {2,
    // 1}, column 2 leads to 1, and column 1 wraps to 2 because (1 + 1) % 2 is 0.
    std::size_t next = 0;
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i] == current.column())
            next = (i + 1) % columns.size();
    view->setCurrentIndex(model->index(current.row(), columns[next], parent));
}

bool isMemo(const QWidget* widget)
{
    return qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QTextEdit*>(widget);
}

} // namespace ui
