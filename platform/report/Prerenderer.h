#pragma once
// Lays a report out over its data: decides page breaks, group breaks (a group header stays with
// its first detail), the totals of groups, pages and the whole report, the totals carried from
// page to page, and page numbers and the page count (filled in once the last page is known).

#include "report/Document.h"
#include "report/ReportDataSource.h"
#include "report/ReportDefinition.h"

#include <QDateTime>

namespace report {

class Prerenderer {
public:
    Prerenderer(const ReportDefinition& definition, DataSource& data);

    // The date and time that system fields print; the computer's clock when not set.
    Prerenderer& setPrintTime(const QDateTime& when);

    // Raises ReportError when an element or a group names a field the data source lacks.
    Document run();

private:
    const ReportDefinition& definition_;
    DataSource& data_;
    QDateTime printTime_;
};

inline Document prerender(const ReportDefinition& definition, DataSource& data)
{
    return Prerenderer(definition, data).run();
}

} // namespace report
