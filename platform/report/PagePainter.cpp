#include "report/PagePainter.h"

#include <QPaintDevice>
#include <QPainter>

namespace report {
namespace {

QRectF scaled(const QRectF& r, double s)
{
    return QRectF(r.x() * s, r.y() * s, r.width() * s, r.height() * s);
}

QPen penFor(const Primitive& p, double s)
{
    if (!p.color.isValid() || p.lineWidthMm <= 0)
        return Qt::NoPen;
    QPen pen(p.color);
    pen.setWidthF(std::max(1.0, p.lineWidthMm * s));
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

} // namespace

double PagePainter::devicePixelsPerMm(const QPainter& painter)
{
    return painter.device()->logicalDpiX() / 25.4;
}

void PagePainter::paint(QPainter& painter, const Page& page, double pixelsPerMm)
{
    const double s = pixelsPerMm;
    // Point sizes are converted by the device's own resolution; the zoom scales them further.
    const double fontScale = pixelsPerMm * 25.4 / painter.device()->logicalDpiY();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    QFont lastFont;
    bool haveFont = false;
    for (const Primitive& p : page.primitives) {
        const QRectF r = scaled(p.rectMm, s);
        switch (p.kind) {
        case Primitive::Kind::Text: {
            if (p.text.isEmpty())
                break;
            if (!haveFont || !(p.font == lastFont)) {
                QFont f = p.font;
                if (f.pointSizeF() > 0)
                    f.setPointSizeF(f.pointSizeF() * fontScale);
                else if (f.pixelSize() > 0)
                    f.setPixelSize(std::max(1, static_cast<int>(f.pixelSize() * fontScale + 0.5)));
                painter.setFont(f);
                lastFont = p.font;
                haveFont = true;
            }
            painter.setPen(p.color.isValid() ? p.color : QColor(Qt::black));
            painter.drawText(r, p.flags, p.text);
            break;
        }
        case Primitive::Kind::Line:
            painter.setPen(penFor(p, s));
            painter.drawLine(r.topLeft(), r.bottomRight());
            break;
        case Primitive::Kind::Rect:
            painter.setPen(penFor(p, s));
            painter.setBrush(p.fill.isValid() ? QBrush(p.fill) : QBrush(Qt::NoBrush));
            painter.drawRect(r);
            painter.setBrush(Qt::NoBrush);
            break;
        case Primitive::Kind::Image: {
            if (p.image.isNull())
                break;
            QRectF target = r;
            if (p.keepAspect) {
                QSizeF fitted = QSizeF(p.image.size()).scaled(r.size(), Qt::KeepAspectRatio);
                target = QRectF(r.topLeft(), fitted);
            }
            painter.drawImage(target, p.image);
            break;
        }
        }
    }
    painter.restore();
}

} // namespace report
