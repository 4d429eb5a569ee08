#pragma once
// The border drawn around an element: any of its four sides, width in millimetres.

#include <QColor>

namespace report {

class Frame {
public:
    enum Side { None = 0, Left = 1, Top = 2, Right = 4, Bottom = 8, All = 15 };

    int sides = None;
    double widthMm = 0.2;
    QColor color = Qt::black;

    static Frame all(double widthMm = 0.2) { Frame f; f.sides = All; f.widthMm = widthMm; return f; }
    bool empty() const { return sides == None; }
};

} // namespace report
