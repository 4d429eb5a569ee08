/*
 * Draws a horizontal header with a row of band captions above the column captions. The bands and
 * each column's band index come from the GridModel; bandRowHeight is the one measure that sizing
 * adds to a section and painting takes off again. It is 0 when no bands are shown, and the header
 * then paints as a plain QHeaderView. A change of the bands or of their visibility asks for a new
 * layout and a repaint.
 */
#include "BandedHeader.h"

#include "ui/GridModel.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionHeader>

#include <algorithm>

namespace ui {

// model must not be null, as bandsShown reads it unchecked. It is not installed here as the view's
// own model, which is why sizeHint allows for model() being null.
BandedHeader::BandedHeader(GridModel* model, QWidget* parent) : QHeaderView(Qt::Horizontal, parent), grid_(model)
{
    connect(grid_, &GridModel::bandsChanged, this, [this] {
        updateGeometry();
        // Needed besides updateGeometry because a changed caption may leave the header's size as
        // it was.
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

// Returns -1 for a column outside the model, without a band or in a hidden band. bandsVisible_
// plays no part, so bandCaption still answers while the band row is switched off.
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

QSize BandedHeader::sizeHint() const
{
    // The base hint is built from sectionSizeFromContents, so the band row is already in it.
    QSize size = QHeaderView::sizeHint();
    const QFontMetrics metrics = fontMetrics();
    const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
    int extra = 0;
    for (int i = 0; i < count(); ++i) {
        if (isSectionHidden(i))
            continue;
        const QString caption = model() ? model()->headerData(i, Qt::Horizontal).toString() : QString();
        const int room = sectionSize(i) - 2 * margin;
        if (caption.isEmpty() || room <= 0 || metrics.horizontalAdvance(caption) <= room)
            continue;
        const int wrapped = metrics.boundingRect(QRect(0, 0, room, 1 << 16), Qt::TextWordWrap, caption).height();
        // The first text line is already in the base hint, so only the surplus counts: a caption
        // wrapped to 48 pixels at a line height of 16 needs 32 more. The tallest column decides.
        extra = std::max(extra, wrapped - metrics.height());
    }
    size.rheight() += extra;
    return size;
}

QSize BandedHeader::sectionSizeFromContents(int logicalIndex) const
{
    QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    size.rheight() += bandRowHeight();
    return size;
}

void BandedHeader::initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const
{
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    // Makes the style wrap the caption when painting, to match the wrapped height that sizeHint
    // measured.
    option->textAlignment = Qt::Alignment(option->textAlignment.toInt() | Qt::TextWordWrap);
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
    // The search runs in visual order, since columns may have been moved, and steps over hidden
    // ones. With A and C in band 0, a hidden B between them and D in band 1, painting C reaches
    // back to A and stops at D. A column without a band keeps a cell of its own, drawn with no
    // text.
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
    // The edges are those of the whole span, even where it is scrolled out of view, so every part
    // centres the caption at the same place.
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
    // Without the clip, each column would draw the whole band cell over its neighbours. The save
    // and restore around it keep the clip from the sections painted next.
    painter->setClipRect(rect.intersected(QRect(rect.left(), rect.top(), rect.width(), bandHeight)));
    style()->drawControl(QStyle::CE_Header, &opt, painter, this);
    painter->restore();
}

} // namespace ui
