#pragma once
// Paper, orientation and margins of a report, all lengths in millimetres.

#include <QMarginsF>
#include <QRectF>
#include <QSizeF>

namespace report {

class PageSetup {
public:
    enum class Paper { A4, Letter, Custom };
    enum class Orientation { Portrait, Landscape };

    Paper paper = Paper::A4;
    Orientation orientation = Orientation::Portrait;
    QSizeF customSize;                       // portrait width x height, used with Paper::Custom
    QMarginsF margins{10.0, 10.0, 10.0, 10.0}; // left, top, right, bottom

    static PageSetup a4(Orientation o = Orientation::Portrait);
    static PageSetup letter(Orientation o = Orientation::Portrait);
    static PageSetup custom(QSizeF portraitSizeMm, Orientation o = Orientation::Portrait);

    // The sheet as it lies: width and height swapped for landscape.
    QSizeF sizeMm() const;
    // The area inside the margins, in page coordinates.
    QRectF contentRectMm() const;
    double contentWidthMm() const { return contentRectMm().width(); }
};

} // namespace report
