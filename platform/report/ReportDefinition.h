#pragma once
// A band report: page setup, the bands and the grouping levels. Printed in this order: title
// (first page), page header, column header, then per row the headers of the groups that start,
// the detail and its sub-details in their order, the footers of the groups that end; the summary after the last row; the page footer
// at the bottom of every page.

#include "report/Band.h"
#include "report/Group.h"
#include "report/PageSetup.h"

#include <optional>
#include <vector>

namespace report {

class ReportDefinition {
public:
    QString title;
    PageSetup page;
    std::optional<Band> titleBand;
    std::optional<Band> pageHeader;
    std::optional<Band> columnHeader;
    std::optional<Band> detail;
    std::vector<Band> subDetails;       // printed after the detail of every row, in this order
    std::optional<Band> summary;
    std::optional<Band> pageFooter;
    std::vector<Group> groups;          // outermost first
    bool printWhenEmpty = true;
    int firstPageNumber = 1;            // books that continue an earlier volume start later

    // The element of that name in any band, or nullptr.
    Element* element(const QString& name);
    // The band of that name, or nullptr.
    Band* band(const QString& name);
    // Sets the text of the named label (a run-time caption such as the company's name).
    void setText(const QString& elementName, const QString& text);

    template <typename F>
    void forEachBand(F&& f)
    {
        for (auto* b : {&titleBand, &pageHeader, &columnHeader, &detail})
            if (*b)
                f(**b);
        for (auto& b : subDetails)
            f(b);
        for (auto* b : {&summary, &pageFooter})
            if (*b)
                f(**b);
        for (auto& g : groups) {
            if (g.header)
                f(*g.header);
            if (g.footer)
                f(*g.footer);
        }
    }
};

} // namespace report
