/*
 * The pages are drawn by PagePainter into a QPdfWriter whose output goes to a QSaveFile, and
 * failures that are detected become ReportError. The order at the end matters: the painter ends,
 * the writer is destroyed, and only then is the file committed.
 */
#include "report/PdfExporter.h"

#include "report/PagePainter.h"
#include "report/ReportError.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace report {

QPageLayout PdfExporter::pageLayout(const Document& doc)
{
    const QSizeF s = doc.pageSizeMm;
    // QPageSize takes the upright size and the layout turns it, so a 297 x 210 sheet is passed as
    // 210 x 297 plus Landscape.
    const QSizeF portrait(std::min(s.width(), s.height()), std::max(s.width(), s.height()));
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter), doc.landscape() ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

void PdfExporter::exportPdf(const Document& doc, const QString& path)
{
    if (path.isEmpty())
        throw ReportError(QStringLiteral("Não foi informado o arquivo PDF a gravar."));
    if (doc.pages.empty())
        throw ReportError(QStringLiteral("O relatório não tem páginas para gravar em \"%1\".").arg(path));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw ReportError(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2.").arg(path, file.errorString()));
    {
        QPdfWriter writer(&file);
        writer.setTitle(doc.title);
        writer.setCreator(QStringLiteral("Kelvo"));
        // Set before the painter begins, since beginning opens the first page with this layout.
        writer.setPageLayout(pageLayout(doc));
        QPainter painter;
        if (!painter.begin(&writer)) {
            file.cancelWriting();
            throw ReportError(QStringLiteral("Não foi possível gravar o arquivo \"%1\": o PDF não pôde ser iniciado.").arg(path));
        }
        const double pxPerMm = writer.resolution() / 25.4;
        for (size_t i = 0; i < doc.pages.size(); ++i) {
            // The first page is already open, so a new one is started only between pages.
            if (i > 0)
                writer.newPage();
            PagePainter::paint(painter, doc.pages[i], pxPerMm);
        }
        painter.end();
    }
    // commit() puts the written file in place of the target; leaving without it discards the new
    // data.
    if (file.error() != QFileDevice::NoError || !file.commit())
        throw ReportError(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2.").arg(path, file.errorString()));
}

} // namespace report
