/*
 * The widget takes the size of its page at the current zoom and lets PagePainter fill it.
 * `setPage` and `setZoom` both resize and repaint. The view keeps only a pointer, so the page must
 * live until another one is set.
 */
#include "report/PageView.h"

#include "report/PagePainter.h"

#include <QPainter>

namespace report {

PageView::PageView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pageView"));
    // `paintEvent` fills the whole widget itself, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PageView::setPage(const Page* page)
{
    page_ = page;
    resizeToPage();
    update();
}

void PageView::setZoom(double zoom)
{
    zoom_ = std::clamp(zoom, 0.05, 8.0);
    resizeToPage();
    update();
}

double PageView::pixelsPerMm() const
{
    return logicalDpiX() / 25.4 * zoom_;
}

QSize PageView::sizeHint() const
{
    if (!page_)
        return {100, 100};
    double s = pixelsPerMm();
    // At 96 dpi and zoom 1, A4 is 794 x 1123 pixels.
    return QSize(static_cast<int>(page_->sizeMm.width() * s + 0.5), static_cast<int>(page_->sizeMm.height() * s + 0.5));
}

void PageView::resizeToPage()
{
    resize(sizeHint());
}

void PageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (!page_)
        return;
    PagePainter::paint(painter, *page_, pixelsPerMm());
    painter.setPen(QColor(Qt::darkGray));
    painter.setBrush(Qt::NoBrush);
    // One pixel less, because drawRect puts the right and bottom lines just past the given size.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace report
