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
    // Appends the pages of `other` after these (many slips in one file); the page numbers go on
    // from the last page here. The first document joined into an empty one gives its title and size.
    void append(Document other)
    {
        if (pages.empty() && title.isEmpty())
            title = other.title;
        if (pageSizeMm.isEmpty())
            pageSizeMm = other.pageSizeMm;
        const int offset = pages.empty() ? 0 : pages.back().number;
        const int first = other.pages.empty() ? 1 : other.pages.front().number;
        for (Page& p : other.pages) {
            if (offset > 0)
                p.number = offset + p.number - first + 1;
            pages.push_back(std::move(p));
        }
    }
    static Document join(std::vector<Document> docs)
    {
        Document out;
        for (Document& d : docs)
            out.append(std::move(d));
        return out;
    }

    bool landscape() const { return pageSizeMm.width() > pageSizeMm.height(); }
};

} // namespace report
