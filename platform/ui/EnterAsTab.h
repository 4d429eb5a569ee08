#pragma once

class QAbstractItemView;
class QWidget;

namespace ui {

// The grid that `widget` belongs to (itself, or the view whose cell editor it is), or nullptr.
QAbstractItemView* owningItemView(QWidget* widget, QWidget* stopAt = nullptr);

// Moves the current cell of a grid to the next visible column of the same row, from the last one
// back to the first. With no current cell the first visible cell of the first row becomes current.
void moveToNextColumn(QAbstractItemView* view);

bool isMemo(const QWidget* widget);

} // namespace ui
