/*
 * Drives a PreviewDialog built on a real four-page document and checks that page number, buttons,
 * zoom list, scroll bar and status text agree with each other. The tests reach the controls by
 * object name and act on them as a user would, then compare the dialog's own state with what the
 * widgets show. Printing, errors and the choice of a PDF file go through handlers that the fixture
 * sets before each test, so no modal window opens; a test may replace a handler for its own case.
 */
#include "report/PageView.h"
#include "report/Prerenderer.h"
#include "report/PreviewDialog.h"
#include "report/ReportError.h"
#include "ReportSamples.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using namespace report;
using namespace report::samples;

class Preview : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tests rely on 150 rows filling exactly 4 pages: page 4 is the last, and 99 clamps to
        // it. If the count differs, the fatal assertion ends SetUp and the test body does not run,
        // so a null dialog is never used.
        auto ds = numberedRows(150);
        Document doc = prerender(listing(), ds);
        ASSERT_EQ(doc.pageCount(), 4);
        dialog = std::make_unique<PreviewDialog>(std::move(doc));
        dialog->setErrorHandler([this](const QString& m) { errors << m; });
        dialog->setPrintHandler([this](const Document&) { ++prints; });
        dialog->setPdfFileNameProvider([](const QString&) { return QString(); });
    }

    template <typename T>
    T* control(const char* name)
    {
        T* w = dialog->findChild<T*>(QString::fromLatin1(name));
        // ASSERT_NE cannot stand in a function that returns a value, so a wrong name is reported
        // here and the null still reaches the caller.
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // QToolButton::click() does nothing on a disabled button, so a page change after a click also
    // shows that the button was enabled.
    void click(const char* name) { control<QToolButton>(name)->click(); }

    std::unique_ptr<PreviewDialog> dialog;
    QStringList errors;
    int prints = 0;
};

TEST_F(Preview, NavigatesWithTheButtonsAndKeepsThemInStep)
{
    auto* number = control<QSpinBox>("NumEdit1");
    EXPECT_EQ(dialog->currentPage(), 1);
    EXPECT_FALSE(control<QToolButton>("SpeedButton4")->isEnabled());
    EXPECT_FALSE(control<QToolButton>("SpeedButton3")->isEnabled());
    click("SpeedButton5");
    EXPECT_EQ(dialog->currentPage(), 2);
    EXPECT_EQ(number->value(), 2);
    click("SpeedButton6");
    EXPECT_EQ(dialog->currentPage(), 4);
    EXPECT_FALSE(control<QToolButton>("SpeedButton5")->isEnabled());
    EXPECT_EQ(control<QLabel>("L_Status")->text(), QStringLiteral("Página 4 de 4"));
    // Pages count from 1 in the dialog and from 0 in the vector, so page 4 is pages[3]. Comparing
    // addresses shows that the view points into the dialog's own document.
    EXPECT_EQ(dialog->pageView()->page(), &dialog->document().pages[3]);
    click("SpeedButton4");
    EXPECT_EQ(dialog->currentPage(), 3);
    click("SpeedButton3");
    EXPECT_EQ(dialog->currentPage(), 1);
}

TEST_F(Preview, PageNumberFieldGoesToTheTypedPageAndClampsToTheDocument)
{
    auto* number = control<QSpinBox>("NumEdit1");
    number->setValue(3);
    EXPECT_EQ(dialog->currentPage(), 3);
    dialog->goToPage(99);
    EXPECT_EQ(dialog->currentPage(), 4);
    EXPECT_EQ(number->value(), 4);
    dialog->goToPage(0);
    EXPECT_EQ(dialog->currentPage(), 1);
}

TEST_F(Preview, ZoomListOffersPageWidthWholePageAndPercentages)
{
    dialog->resize(800, 600);
    dialog->show();
    auto* zoom = control<QComboBox>("AdrockComboBox1");
    EXPECT_EQ(zoom->currentText(), QStringLiteral("Largura da Página"));
    const int viewport = control<QScrollArea>("ppViewer1")->viewport()->width();
    EXPECT_LE(dialog->pageView()->width(), viewport);
    // The lower bound keeps a page that is merely small from passing as fitted to the width.
    EXPECT_GT(dialog->pageView()->width(), viewport * 3 / 4);

    zoom->setCurrentIndex(zoom->findText(QStringLiteral("50%")));
    EXPECT_EQ(dialog->zoomMode(), PreviewDialog::ZoomMode::Percent);
    EXPECT_DOUBLE_EQ(dialog->zoom(), 0.5);

    zoom->setCurrentIndex(zoom->findText(QStringLiteral("Página Inteira")));
    // Measured again, since scroll bars that come or go with the zoom change the viewport's size.
    const QSize area = control<QScrollArea>("ppViewer1")->viewport()->size();
    EXPECT_LE(dialog->pageView()->height(), area.height());
    EXPECT_LE(dialog->pageView()->width(), area.width());

    dialog->setZoomPercent(125);
    EXPECT_EQ(zoom->currentText(), QStringLiteral("125%"));
    EXPECT_DOUBLE_EQ(dialog->zoom(), 1.25);
}

TEST_F(Preview, PageDownAtTheBottomShowsTheTopOfTheNextPageAndPageUpTheReverse)
{
    dialog->resize(800, 600);
    dialog->show();
    dialog->setZoomPercent(150);
    QScrollBar* bar = control<QScrollArea>("ppViewer1")->verticalScrollBar();
    // Without something to scroll, the first Page Down would turn the page at once and the steps
    // below would prove nothing.
    ASSERT_GT(bar->maximum(), 0);
    auto* number = control<QSpinBox>("NumEdit1");

    // A focused QSpinBox takes Page Up and Page Down as ten steps of its value, so sending the
    // keys to it checks that the dialog's paging comes first.
    QTest::keyClick(number, Qt::Key_PageDown);
    EXPECT_EQ(dialog->currentPage(), 1) << "first it scrolls within the page";
    EXPECT_GT(bar->value(), 0);
    bar->setValue(bar->maximum());
    QTest::keyClick(number, Qt::Key_PageDown);
    EXPECT_EQ(dialog->currentPage(), 2);
    EXPECT_EQ(bar->value(), 0);
    QTest::keyClick(number, Qt::Key_PageUp);
    EXPECT_EQ(dialog->currentPage(), 1);
    EXPECT_EQ(bar->value(), bar->maximum());
    QTest::keyClick(number, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(dialog->currentPage(), 4);
    QTest::keyClick(number, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(dialog->currentPage(), 1);
}

TEST_F(Preview, PrintButtonHandsTheDocumentToThePrintHandler)
{
    click("B_Imprime");
    EXPECT_EQ(prints, 1);
    // Replaces the counting handler. The ReportError must be caught inside the dialog and its
    // message passed to the error handler.
    dialog->setPrintHandler([this](const Document&) { throw ReportError(QStringLiteral("impressora desligada")); });
    click("B_Imprime");
    EXPECT_EQ(errors, QStringList{QStringLiteral("impressora desligada")});
}

TEST_F(Preview, SaveAsPdfWritesTheChosenFileOrNothingWhenCancelled)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString suggested;
    QString target;
    // Captures by reference, so each click sees the target set just before it.
    dialog->setPdfFileNameProvider([&](const QString& s) {
        suggested = s;
        return target;
    });
    QStringList saved;
    QObject::connect(dialog.get(), &PreviewDialog::pdfSaved, [&](const QString& p) { saved << p; });

    click("B_SalvaPdf");
    EXPECT_TRUE(saved.isEmpty());
    EXPECT_EQ(suggested, QStringLiteral("Listagem.pdf"));

    target = dir.filePath(QStringLiteral("previa.pdf"));
    click("B_SalvaPdf");
    EXPECT_EQ(saved, QStringList{target});
    EXPECT_TRUE(QFile::exists(target));
    EXPECT_TRUE(errors.isEmpty());

    // The folder does not exist, so writing fails: one error naming the path, and no further
    // pdfSaved signal.
    target = dir.filePath(QStringLiteral("nao/existe/previa.pdf"));
    click("B_SalvaPdf");
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(target));
    EXPECT_EQ(saved.size(), 1);
}

TEST_F(Preview, PaintsThePageIntoAnImage)
{
    PageView view;
    view.setPage(&dialog->document().pages[0]);
    view.setZoom(0.5);
    QImage img(view.size(), QImage::Format_RGB32);
    // Qt::gray has a grey level of 160: too light to count as dark below, and not white, so the
    // final check fails unless the view paints the sheet.
    img.fill(Qt::gray);
    view.render(&img);
    int dark = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            dark += qGray(img.pixel(x, y)) < 128;
    EXPECT_GT(dark, 200) << "the page's texts and lines were drawn";
    EXPECT_EQ(img.pixel(img.width() - 8, img.height() / 2), qRgb(255, 255, 255)) << "a white sheet in the margin";
}
