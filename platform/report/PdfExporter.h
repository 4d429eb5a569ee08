#pragma once
// Writes a pre-rendered document as a PDF file. The file appears only complete: it is written
// aside and moved over the target at the end, so a failure leaves the old file (or none).

#include "report/Document.h"

#include <QString>

class QPageLayout;

namespace report {

class PdfExporter {
public:
    // Raises ReportError naming the path when it cannot be written.
    static void exportPdf(const Document& doc, const QString& path);
    // The sheet of the document as a page layout without margins (for PDF writers and printers).
    static QPageLayout pageLayout(const Document& doc);
};

inline void exportPdf(const Document& doc, const QString& path)
{
    PdfExporter::exportPdf(doc, path);
}

} // namespace report
