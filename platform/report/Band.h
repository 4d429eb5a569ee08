#pragma once
// A horizontal strip of a report with its elements. A stretching band grows with the text of its
// memos; elements that stand below a memo move down with it. One that outgrows a whole page
// continues its memos at the top of the following pages.

#include "report/Element.h"

#include <QColor>
#include <QString>

#include <vector>

namespace report {

class Band {
public:
    double heightMm = 5.0;
    bool stretch = false;
    // For the page header, the column header and the page footer: whether they print on the
    // first page, and (page footer only) on the last.
    bool printOnFirstPage = true;
    bool printOnLastPage = true;
    QColor background;   // invalid: none
    bool enabled = true; // a disabled band prints nothing and takes no room
    QString name;
    std::vector<Element> elements;

    Band() = default;
    explicit Band(double height, bool stretches = false) : heightMm(height), stretch(stretches) {}

    Band& add(Element e)
    {
        elements.push_back(std::move(e));
        return *this;
    }
};

} // namespace report
