#pragma once
// One drawing instruction of a pre-rendered page, in millimetres from the sheet's top left corner.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>

#include <vector>

namespace report {

class Primitive {
public:
    // Bars: filled rectangles without outline (`bars`, in millimetres on the page), drawn without
    // antialiasing; on raster targets each edge is snapped to whole device pixels in steps of
    // `barModuleMm` (the narrow bar), so that every bar keeps its width in whole modules.
    enum class Kind { Text, Line, Rect, Image, Bars };

    Kind kind = Kind::Text;
    QRectF rectMm;        // Line: from the top left to the bottom right corner
    QString text;
    QString element;      // the name of the element that produced it, when it has one
    QFont font;
    int flags = 0;        // Qt alignment and text flags (Qt::TextWordWrap for memos)
    QColor color;         // text or pen; invalid: no pen
    QColor fill;          // rectangle fill; invalid: none
    double lineWidthMm = 0.0;
    Qt::PenStyle penStyle = Qt::SolidLine; // lines: solid, dotted or dashed
    QImage image;
    bool keepAspect = true;
    std::vector<QRectF> bars;
    double barModuleMm = 0.0;
};

} // namespace report
