/*
 * Sends the pages of a laid-out document to a printer. The printer is set up first, then the
 * dialog may change it, and only then are the page range and the resolution read and the pages
 * painted.
 */
#include "report/ReportPrinter.h"

#include "report/PagePainter.h"
#include "report/PdfExporter.h"
#include "report/ReportError.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

namespace report {

ReportPrinter::PrintDialog ReportPrinter::systemDialog(QWidget* parent)
{
    // The parent is captured as a bare pointer, so the widget must outlive the returned function.
    return [parent](QPrinter& printer) {
        QPrintDialog dialog(&printer, parent);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        return dialog.exec() == QDialog::Accepted;
    };
}

bool ReportPrinter::print(const Document& doc, QPrinter& printer, const PrintDialog& dialog)
{
    if (doc.pages.empty())
        throw ReportError(QStringLiteral("O relatório não tem páginas para imprimir."));
    printer.setFullPage(true);
    printer.setPageLayout(PdfExporter::pageLayout(doc));
    if (!doc.title.isEmpty())
        printer.setDocName(doc.title);
    if (dialog && !dialog(printer))
        return false;

    int from = 1;
    int to = doc.pageCount();
    // Pages count from 1 by position, not by printed number. With 5 pages, 2 to 9 prints 2 to 5, 4
    // to 2 prints only 4, and 8 to 9 ends in the error below.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::max(1, printer.fromPage());
        to = std::min(doc.pageCount(), std::max(from, printer.toPage()));
    }
    if (from > doc.pageCount())
        throw ReportError(QStringLiteral("O relatório tem %1 páginas; a página %2 não existe.")
                              .arg(doc.pageCount())
                              .arg(from));

    QPainter painter;
    if (!painter.begin(&printer))
        throw ReportError(QStringLiteral("A impressora \"%1\" não pôde iniciar a impressão.").arg(printer.printerName()));
    const double pxPerMm = printer.resolution() / 25.4;
    for (int i = from; i <= to; ++i) {
        // begin has already opened the first sheet; a call for it here would put out a blank one.
        if (i > from)
            printer.newPage();
        PagePainter::paint(painter, doc.pages[static_cast<size_t>(i - 1)], pxPerMm);
    }
    painter.end();
    return true;
}

} // namespace report
