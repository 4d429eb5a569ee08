/*
 * The primitives of a page, given in millimetres, are drawn in list order, so later ones cover
 * earlier ones. `paint` scales rectangles, pens and fonts to the target and passes bars to
 * `paintBars`, which works in device pixels. `toImage` runs the same `paint` on a white bitmap.
 */
#include "report/PagePainter.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>

#include <cmath>

namespace report {
namespace {

QRectF scaled(const QRectF& r, double s)
{
    return QRectF(r.x() * s, r.y() * s, r.width() * s, r.height() * s);
}

QPen penFor(const Primitive& p, double s)
{
    // Without a valid colour or a width there is no outline, which is how a background rectangle
    // is drawn as a fill alone.
    if (!p.color.isValid() || p.lineWidthMm <= 0)
        return Qt::NoPen;
    QPen pen(p.color);
    // At least one pixel wide: 0.1 mm at 96 dpi would be 0.38 of a pixel and is drawn as 1.
    pen.setWidthF(std::max(1.0, p.lineWidthMm * s));
    pen.setCapStyle(Qt::FlatCap);
    pen.setStyle(p.penStyle);
    return pen;
}

// Bars without outline and without antialiasing. On a raster target the narrow bar becomes a whole
// number of device pixels and every bar and gap a whole number of narrow bars, so that the ratio
// of the widths holds exactly on the pixels; vector targets get the exact rectangles.
void paintBars(QPainter& painter, const Primitive& p, double s)
{
    const QColor color = p.color.isValid() ? p.color : QColor(Qt::black);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    const bool raster = painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Raster;
    if (!raster || p.barModuleMm <= 0) {
        for (const QRectF& b : p.bars)
            painter.fillRect(scaled(b, s), color);
        painter.restore();
        return;
    }
    const QTransform t = painter.worldTransform();
    // Pixels are computed by hand from here on, so the painter's offset and scale are read first
    // and then taken out; otherwise they would apply twice.
    painter.resetTransform();
    // Bars are counted from the left edge of their rectangle, so that edge is part of the x
    // origin. Their top and bottom stay in page coordinates, so the y origin is the offset alone.
    const double originX = t.dx() + p.rectMm.left() * s * t.m11();
    const double originY = t.dy();
    const double sx = s * t.m11();
    const double sy = s * t.m22();
    // At 300 dpi a 0.33 mm module is 3.9 pixels and becomes 4, so a wide bar of three modules
    // takes exactly 12. The whole code may thus come out slightly wider or narrower than its
    // nominal size.
    const int module = std::max(1, static_cast<int>(std::lround(p.barModuleMm * sx)));
    const int x0 = static_cast<int>(std::lround(originX));
    for (const QRectF& b : p.bars) {
        // Start and width are whole modules before they are multiplied, so rounding errors do not
        // add up along the code.
        const long start = std::lround((b.left() - p.rectMm.left()) / p.barModuleMm);
        const long width = std::max(1L, std::lround(b.width() / p.barModuleMm));
        const int top = static_cast<int>(std::lround(originY + b.top() * sy));
        const int bottom = static_cast<int>(std::lround(originY + b.bottom() * sy));
        painter.fillRect(QRect(x0 + static_cast<int>(start) * module, top, static_cast<int>(width) * module,
                               std::max(1, bottom - top)),
                         color);
    }
    painter.restore();
}

} // namespace

QImage PagePainter::toImage(const Page& page, double dpi, bool monochrome)
{
    const double pxPerMm = dpi / 25.4;
    // A4 at 300 dpi gives 2480 x 3508 pixels.
    const QSize size(static_cast<int>(std::lround(page.sizeMm.width() * pxPerMm)),
                     static_cast<int>(std::lround(page.sizeMm.height() * pxPerMm)));
    QImage image(size, QImage::Format_RGB32);
    const int dotsPerMeter = static_cast<int>(std::lround(dpi / 0.0254));
    // `paint` reads this resolution back for the fonts; with it the font scale comes to about 1
    // and point sizes stay as given.
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is returned or converted.
        QPainter painter(&image);
        paint(painter, page, pxPerMm);
    }
    if (!monochrome)
        return image;
    // A fixed threshold rather than dithering: text and bars stay solid black on white.
    return image.convertToFormat(QImage::Format_Mono, Qt::MonoOnly | Qt::ThresholdDither | Qt::AvoidDither);
}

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
            // The comparison uses the unscaled font, so a run of texts in one font sets it once.
            if (!haveFont || !(p.font == lastFont)) {
                QFont f = p.font;
                // A QFont has its size either in points or in pixels, and the unused one reads as
                // -1. At twice the device's resolution, 10 points become 20.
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
            // The rectangle's corners are the ends of the line, so a height of 0 draws a
            // horizontal one.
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
                // A 400 x 200 picture in a 40 x 15 box is drawn 30 x 15 at the box's top left
                // corner, not centred.
                QSizeF fitted = QSizeF(p.image.size()).scaled(r.size(), Qt::KeepAspectRatio);
                target = QRectF(r.topLeft(), fitted);
            }
            painter.drawImage(target, p.image);
            break;
        }
        case Primitive::Kind::Bars:
            paintBars(painter, p, s);
            break;
        }
    }
    painter.restore();
}

} // namespace report
