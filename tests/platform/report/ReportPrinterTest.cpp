/*
 * Prints a prerendered four-page document to a PDF file and reads the text back with pdftotext, to
 * check which pages ReportPrinter sends. A callback takes the place of the print dialog: it may
 * change the printer, and its result decides whether anything is printed.
 */
#include "report/Prerenderer.h"
#include "report/ReportPrinter.h"
#include "testsupport/PdfTools.h"
#include "ReportSamples.h"

#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace report;
using namespace report::samples;
using namespace report::testing;

class Printing : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!havePdfToText())
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
        ASSERT_TRUE(dir.isValid());
        auto ds = numberedRows(150);
        doc = prerender(listing(), ds);
        ASSERT_EQ(doc.pageCount(), 4);
        path = dir.filePath(QStringLiteral("impresso.pdf"));
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
    }

    // Declared first and so destroyed last, after the printer that writes into it.
    QTemporaryDir dir;
    Document doc;
    QString path;
    QPrinter printer{QPrinter::HighResolution};
};

TEST_F(Printing, PrintsThePageRangeChosenInTheDialog)
{
    int asked = 0;
    bool printed = ReportPrinter::print(doc, printer, [&](QPrinter& p) {
        ++asked;
        p.setPrintRange(QPrinter::PageRange);
        // Both ends are included and count from 1, so 2 to 3 gives two pages. Their footers still
        // say "de 4", the total of the whole document.
        p.setFromTo(2, 3);
        return true;
    });
    EXPECT_TRUE(printed);
    EXPECT_EQ(asked, 1);
    const QString text = pdfText(path);
    EXPECT_EQ(pdfPageCount(text), 2);
    EXPECT_TRUE(text.contains(QStringLiteral("Página 2 de 4")));
    EXPECT_TRUE(text.contains(QStringLiteral("Página 3 de 4")));
    EXPECT_FALSE(text.contains(QStringLiteral("Página 1 de 4")));
}

TEST_F(Printing, CancelledDialogPrintsNothing)
{
    EXPECT_FALSE(ReportPrinter::print(doc, printer, [](QPrinter&) { return false; }));
    // Cancelling must come before any output begins, since not even an empty file may appear.
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(Printing, WithoutADialogPrintsEveryPage)
{
    EXPECT_TRUE(ReportPrinter::print(doc, printer));
    EXPECT_EQ(pdfPageCount(pdfText(path)), 4);
}
