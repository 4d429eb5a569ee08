#pragma once
// How an element looks: font (sized in points), alignment inside its rectangle, text or line
// colour, background and frame. Line and rectangle elements take their pen width from lineWidthMm.

#include "report/Frame.h"

#include <QColor>
#include <QFont>

namespace report {

class ElementStyle {
public:
    QFont font = defaultFont();
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QColor color = Qt::black;
    QColor background;          // invalid: transparent
    Frame frame;
    double lineWidthMm = 0.2;
    Qt::PenStyle lineStyle = Qt::SolidLine; // Qt::DotLine for cut lines, Qt::DashLine

    static QFont defaultFont();
    static QFont makeFont(double pointSize, bool bold = false, const QString& family = {});

    ElementStyle& align(Qt::Alignment a) { alignment = a; return *this; }
    ElementStyle& bold(bool on = true) { font.setBold(on); return *this; }
    ElementStyle& pointSize(double pt) { font.setPointSizeF(pt); return *this; }
};

} // namespace report
