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
    // When set, the band prints only on rows where this field holds something: not null, not 0,
    // not false and not an empty text (a book prints a section only when it has something to
    // show; one data source can carry lines of several kinds, each printed by its own band).
    // A detail band that does not print still counts its row into the totals.
    QString printWhenField;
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
