#pragma once
// One drawing instruction of a pre-rendered page, in millimetres from the sheet's top left corner.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>

namespace report {

class Primitive {
public:
    enum class Kind { Text, Line, Rect, Image };

    Kind kind = Kind::Text;
    QRectF rectMm;        // Line: from the top left to the bottom right corner
    QString text;
    QString element;      // the name of the element that produced it, when it has one
    QFont font;
    int flags = 0;        // Qt alignment and text flags (Qt::TextWordWrap for memos)
    QColor color;         // text or pen; invalid: no pen
    QColor fill;          // rectangle fill; invalid: none
    double lineWidthMm = 0.0;
    QImage image;
    bool keepAspect = true;
};

} // namespace report
