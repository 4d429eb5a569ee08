/*
 * Paints a strip of column summaries for a grid. Each paint takes positions and widths from the
 * grid's horizontal header and texts from its model, so nothing about the layout is stored here.
 */
#include "GridFooter.h"

#include "ui/DataGrid.h"
#include "ui/GridModel.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyleOptionHeader>

namespace ui {

GridFooter::GridFooter(DataGrid* grid) : QWidget(grid), grid_(grid)
{
    setObjectName(QStringLiteral("qt_gridfooter"));
}

QSize GridFooter::sizeHint() const
{
    return {0, fontMetrics().height() + 8};
}

void GridFooter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    painter.setPen(palette().mid().color());
    painter.drawLine(0, 0, width(), 0);
    QHeaderView* header = grid_->horizontalHeader();
    GridModel* model = grid_->gridModel();
    // Section positions count from the grid's viewport; with the viewport at x 30 and the footer
    // at 0, a section at 100 is drawn at 130.
    const int offset = grid_->viewport()->x() - x();
    painter.setPen(palette().windowText().color());
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        // The bound keeps column() to indexes the model has, whatever the header's count.
        if (header->isSectionHidden(column) || column >= model->columns())
            continue;
        if (model->column(column).summary.kind == SummaryKind::None)
            continue;
        const QRect cell(offset + header->sectionViewportPosition(column), 1, header->sectionSize(column), height() - 1);
        if (cell.right() < 0 || cell.left() > width())
            continue;
        // After an invalidation the first call fetches the remaining records and computes every
        // column; later calls read the stored results.
        const QString text = model->footerText(column);
        const Qt::Alignment align = (model->alignment(column) & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
        painter.drawText(cell.adjusted(3, 0, -3, 0), static_cast<int>(align), text);
        painter.save();
        painter.setPen(palette().mid().color());
        painter.drawLine(cell.topRight(), cell.bottomRight());
        painter.restore();
    }
}

} // namespace ui
