#pragma once
// A pre-rendered page: its number as printed, its size and what is drawn on it.

#include "report/Primitive.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <vector>

namespace report {

class Page {
public:
    int number = 1;
    QSizeF sizeMm;
    std::vector<Primitive> primitives;
    // Where each named band was placed on this page, in millimetres from the sheet's corner.
    struct PlacedBand {
        QString name;
        QRectF rectMm;
    };
    std::vector<PlacedBand> bands;
};

} // namespace report
