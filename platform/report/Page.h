#pragma once
// A pre-rendered page: its number as printed, its size and what is drawn on it.

#include "report/Primitive.h"

#include <QSizeF>

#include <vector>

namespace report {

class Page {
public:
    int number = 1;
    QSizeF sizeMm;
    std::vector<Primitive> primitives;
};

} // namespace report
