/*
 * Exports prerendered listings to PDF files in a temporary directory and checks the result from
 * outside, with the pdftotext and pdfinfo command-line tools. The fixture skips its tests when
 * pdftotext is absent and supplies listingOf, which gives the sample report a page setup and a
 * title before laying it out. Two tests cover failure: an unwritable path must leave no file, and
 * a refused export must leave an earlier file as it was.
 */
#include "report/PdfExporter.h"
#include "report/Prerenderer.h"
#include "report/ReportError.h"
#include "testsupport/PdfTools.h"
#include "ReportSamples.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace report;
using namespace report::samples;
using namespace report::testing;

class PdfExport : public ::testing::Test {
protected:
    // A skip or a fatal failure here keeps the test body from running, so the tests can rely on
    // dir being usable.
    void SetUp() override
    {
        if (!havePdfToText())
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
        ASSERT_TRUE(dir.isValid());
    }

    Document listingOf(int rows, PageSetup page = PageSetup::a4())
    {
        auto ds = numberedRows(rows);
        ReportDefinition def = listing();
        // The page must be set before prerender, since the layout depends on the sheet size.
        def.page = page;
        def.setText(QStringLiteral("titulo"), QStringLiteral("Relação Inconsistências Contabilização"));
        return prerender(def, ds);
    }

    QTemporaryDir dir;
};

TEST_F(PdfExport, WritesEveryPageWithItsTexts)
{
    Document doc = listingOf(120);
    ASSERT_EQ(doc.pageCount(), 3);
    const QString path = dir.filePath(QStringLiteral("listagem.pdf"));
    exportPdf(doc, path);
    const QString text = pdfText(path);
    EXPECT_EQ(pdfPageCount(text), 3) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Relação Inconsistências Contabilização")));
    EXPECT_TRUE(text.contains(QStringLiteral("Página 2 de 3")));
    EXPECT_TRUE(text.contains(QStringLiteral("Item 120")));
    // Row n is worth 1.5 * n, so 120 rows add up to 120 * 121 / 2 * 1.5 = 10890.
    EXPECT_TRUE(text.contains(QStringLiteral("10.890,00"))) << "the grand total carried to the last page";
}

TEST_F(PdfExport, LandscapeDocumentGivesLandscapePages)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        GTEST_SKIP() << "pdfinfo (poppler-utils) is not installed";
    const QString path = dir.filePath(QStringLiteral("paisagem.pdf"));
    exportPdf(listingOf(10, PageSetup::a4(PageSetup::Orientation::Landscape)), path);
    const QString info = pdfInfo(path);
    QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral(R"(Page size:\s+([0-9.]+) x ([0-9.]+) pts)")).match(info);
    ASSERT_TRUE(m.hasMatch()) << info.toStdString();
    // pdfinfo reports points, 72 to the inch: 297 mm is about 841.9 and 210 mm about 595.3, with
    // the longer side first in landscape.
    EXPECT_NEAR(m.captured(1).toDouble(), 297 / 25.4 * 72, 1.0);
    EXPECT_NEAR(m.captured(2).toDouble(), 210 / 25.4 * 72, 1.0);
}

TEST_F(PdfExport, UnwritablePathRaisesAnErrorNamingItAndLeavesNoFile)
{
    const QString path = dir.filePath(QStringLiteral("falta/esta/pasta/saida.pdf"));
    try {
        exportPdf(listingOf(5), path);
        FAIL() << "no error for a path that cannot be written";
    } catch (const ReportError& e) {
        EXPECT_TRUE(e.message().contains(path)) << e.what();
    }
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(PdfExport, FailedExportKeepsTheFileThatWasThere)
{
    const QString path = dir.filePath(QStringLiteral("anterior.pdf"));
    exportPdf(listingOf(5), path);
    QFile before(path);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray old = before.readAll();
    before.close();

    Document empty;
    EXPECT_THROW(exportPdf(empty, path), ReportError);
    QFile after(path);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), old);
}
