#include "BandedHeader.h"

#include "ui/GridModel.h"

#include <QPainter>
#include <QStyleOptionHeader>

namespace ui {

BandedHeader::BandedHeader(GridModel* model, QWidget* parent) : QHeaderView(Qt::Horizontal, parent), grid_(model)
{
    connect(grid_, &GridModel::bandsChanged, this, [this] {
        updateGeometry();
        viewport()->update();
    });
}

void BandedHeader::setBandsVisible(bool visible)
{
    bandsVisible_ = visible;
    updateGeometry();
    viewport()->update();
}

bool BandedHeader::bandsShown() const
{
    return bandsVisible_ && !grid_->bands().empty();
}

int BandedHeader::bandRowHeight() const
{
    return bandsShown() ? fontMetrics().height() + 8 : 0;
}

int BandedHeader::bandOf(int logicalIndex) const
{
    if (logicalIndex < 0 || logicalIndex >= grid_->columns())
        return -1;
    const int band = grid_->column(logicalIndex).band;
    if (band < 0 || band >= static_cast<int>(grid_->bands().size()) || !grid_->bands()[static_cast<std::size_t>(band)].visible)
        return -1;
    return band;
}

QString BandedHeader::bandCaption(int logicalIndex) const
{
    const int band = bandOf(logicalIndex);
    return band < 0 ? QString() : grid_->bands()[static_cast<std::size_t>(band)].caption;
}

QSize BandedHeader::sectionSizeFromContents(int logicalIndex) const
{
    QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    size.rheight() += bandRowHeight();
    return size;
}

// Each column paints its part of its band's caption cell: the cell spans the neighbouring visible
// columns of the same band and is clipped to this column, so the parts join into one cell.
void BandedHeader::paintSection(QPainter* painter, const QRect& rect, int section) const
{
    const int bandHeight = bandRowHeight();
    if (bandHeight == 0) {
        QHeaderView::paintSection(painter, rect, section);
        return;
    }
    const QRect columnRect(rect.left(), rect.top() + bandHeight, rect.width(), rect.height() - bandHeight);
    QHeaderView::paintSection(painter, columnRect, section);

    const int band = bandOf(section);
    int firstVisual = visualIndex(section);
    int lastVisual = firstVisual;
    if (band >= 0) {
        for (int v = firstVisual - 1; v >= 0; --v) {
            const int l = logicalIndex(v);
            if (isSectionHidden(l))
                continue;
            if (bandOf(l) != band)
                break;
            firstVisual = v;
        }
        for (int v = lastVisual + 1; v < count(); ++v) {
            const int l = logicalIndex(v);
            if (isSectionHidden(l))
                continue;
            if (bandOf(l) != band)
                break;
            lastVisual = v;
        }
    }
    const int left = sectionViewportPosition(logicalIndex(firstVisual));
    const int last = logicalIndex(lastVisual);
    const int right = sectionViewportPosition(last) + sectionSize(last);
    const QRect bandRect(left, rect.top(), right - left, bandHeight);

    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = bandRect;
    opt.section = section;
    opt.text = band >= 0 ? grid_->bands()[static_cast<std::size_t>(band)].caption : QString();
    opt.textAlignment = Qt::AlignCenter;
    opt.position = QStyleOptionHeader::Middle;
    opt.state |= QStyle::State_Raised;
    painter->save();
    painter->setClipRect(rect.intersected(QRect(rect.left(), rect.top(), rect.width(), bandHeight)));
    style()->drawControl(QStyle::CE_Header, &opt, painter, this);
    painter->restore();
}

} // namespace ui
