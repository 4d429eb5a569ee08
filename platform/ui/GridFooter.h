#pragma once

#include <QWidget>

namespace ui {

class DataGrid;

// The footer row of a DataGrid: each column's summary under the column, in the column's
// alignment, following the horizontal scroll.
class GridFooter : public QWidget {
    Q_OBJECT
public:
    explicit GridFooter(DataGrid* grid);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DataGrid* grid_;
};

} // namespace ui
