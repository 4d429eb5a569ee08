#pragma once
// The pre-rendered report: every page with its primitives, ready for any renderer.

#include "report/Page.h"

#include <QString>

#include <vector>

namespace report {

class Document {
public:
    QString title;
    QSizeF pageSizeMm;
    std::vector<Page> pages;

    int pageCount() const { return static_cast<int>(pages.size()); }
    bool landscape() const { return pageSizeMm.width() > pageSizeMm.height(); }
};

} // namespace report
