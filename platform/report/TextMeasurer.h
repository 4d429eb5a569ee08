#pragma once
// Measures text for the pre-render: font metrics are resolved once per font on a fixed
// high-resolution device, so that every layout gives the same heights, whatever the screen.

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QString>

#include <vector>

namespace report {

class TextMeasurer {
public:
    TextMeasurer();

    // A handle of the font for the calls below; the same font always gives the same handle.
    int fontId(const QFont& font);
    double lineHeightMm(int fontId) const;
    // The height of the text word-wrapped to the width.
    double wrappedHeightMm(int fontId, double widthMm, const QString& text) const;
    double widthMm(int fontId, const QString& text) const;
    // How many characters of the text, word-wrapped to the width, fit in whole lines into the
    // height; at least one line's worth, so that a split always moves on.
    qsizetype fittingLength(int fontId, double widthMm, const QString& text, double heightMm) const;

private:
    static constexpr double kDpi = 720.0;
    static double toMm(double px) { return px * 25.4 / kDpi; }
    static double toPx(double mm) { return mm * kDpi / 25.4; }

    QImage device_;
    QHash<QString, int> ids_;
    std::vector<QFontMetricsF> metrics_;
    std::vector<QFont> fonts_;
};

} // namespace report
