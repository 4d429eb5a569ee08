/*
 * Measures text on a private image set to kDpi and converts the pixels to millimetres. fontId must
 * be called first: it hands out the index that the other methods use, unchecked, into metrics_ or
 * fonts_. From there a caller can get the height of wrapped text, or the point at which to split
 * it for a given height.
 */
#include "report/TextMeasurer.h"

#include <QTextLayout>

namespace report {

TextMeasurer::TextMeasurer() : device_(8, 8, QImage::Format_RGB32)
{
    // Qt takes whole dots per metre: 720 / 0.0254 + 0.5 is cut to 28346.
    int dotsPerMeter = static_cast<int>(kDpi / 0.0254 + 0.5);
    device_.setDotsPerMeterX(dotsPerMeter);
    device_.setDotsPerMeterY(dotsPerMeter);
}

int TextMeasurer::fontId(const QFont& font)
{
    QString key = font.key();
    auto it = ids_.constFind(key);
    if (it != ids_.constEnd())
        return *it;
    // The next free index becomes the handle. Both vectors must grow together for it to fit
    // either, and as nothing is removed, handles stay valid.
    int id = static_cast<int>(metrics_.size());
    metrics_.emplace_back(font, &device_);
    fonts_.push_back(font);
    ids_.insert(key, id);
    return id;
}

double TextMeasurer::lineHeightMm(int fontId) const
{
    return toMm(metrics_[static_cast<size_t>(fontId)].height());
}

double TextMeasurer::widthMm(int fontId, const QString& text) const
{
    return toMm(metrics_[static_cast<size_t>(fontId)].horizontalAdvance(text));
}

double TextMeasurer::wrappedHeightMm(int fontId, double widthMm, const QString& text) const
{
    const QFontMetricsF& fm = metrics_[static_cast<size_t>(fontId)];
    // Empty text still takes the height of one line.
    if (text.isEmpty())
        return toMm(fm.height());
    double widthPx = toPx(widthMm);
    if (!text.contains(u'\n') && fm.horizontalAdvance(text) <= widthPx)
        return toMm(fm.height());
    QRectF r = fm.boundingRect(QRectF(0, 0, widthPx, 1e9), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    return toMm(r.height());
}

} // namespace report

namespace report {

qsizetype TextMeasurer::fittingLength(int fontId, double widthMm, const QString& text, double heightMm) const
{
    QString laid = text;
    laid.replace(u'\n', QChar::LineSeparator); // same length, so indexes match the text
    QTextLayout layout(laid, fonts_[static_cast<size_t>(fontId)], &device_);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    const double widthPx = toPx(widthMm);
    const double heightPx = toPx(heightMm);
    double y = 0;
    qsizetype end = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The line has no text or height to read until its width is set.
        line.setLineWidth(widthPx);
        // With lines of 40 px and a height of 100 px, two lines fit; the third would reach 120 and
        // is left out.
        if (end > 0 && y + line.height() > heightPx)
            break;
        y += line.height();
        end = line.textStart() + line.textLength();
    }
    layout.endLayout();
    return end;
}

} // namespace report
