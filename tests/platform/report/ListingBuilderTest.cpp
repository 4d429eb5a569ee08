/*
 * Checks how ListingBuilder turns a list of column widths into a report definition. A
 * parameterised test builds a listing from each case, reads the kept columns back from the detail
 * band, then prerenders one row of data to see where the page number lands. A separate test looks
 * up the title, footer text and logo elements by name in the built definition.
 */
#include "report/ListingBuilder.h"
#include "report/MemoryDataSource.h"
#include "report/Prerenderer.h"
#include "ReportSamples.h"

#include <gtest/gtest.h>

using namespace report;

namespace {

// Widths are in millimetres; A4 with 10 mm margins offers 190 mm upright and 277 mm in landscape.
struct ListingCase {
    const char* name;
    std::vector<double> widths;
    bool landscape;
    std::vector<int> kept;  // indexes of the columns that print
};

class Listing : public ::testing::TestWithParam<ListingCase> {};

ListingBuilder::Column column(int i, double width)
{
    return {QStringLiteral("C%1").arg(i), QStringLiteral("F%1").arg(i), width, i % 2 == 1, {}};
}

TEST_P(Listing, TurnsLandscapeOnceAndLeavesOutColumnsThatDoNotFit)
{
    const ListingCase& c = GetParam();
    ListingBuilder b;
    QStringList fields;
    for (size_t i = 0; i < c.widths.size(); ++i) {
        b.addColumn(column(int(i), c.widths[i]));
        fields << QStringLiteral("F%1").arg(i);
    }
    ReportDefinition def = b.build();
    EXPECT_EQ(def.page.orientation == PageSetup::Orientation::Landscape, c.landscape) << c.name;

    std::vector<int> kept;
    double expectedLeft = 0;
    for (const Element& e : def.detail->elements) {
        // The digits after the F give back the column's index, so F3 yields 3 even when column 2
        // was left out.
        int i = e.fieldName.mid(1).toInt();
        kept.push_back(i);
        // Kept columns touch with no gap where one was dropped: widths 100, 100, 100, 50 put the
        // lefts at 0, 100 and 200.
        EXPECT_DOUBLE_EQ(e.rectMm.left(), expectedLeft) << c.name;
        EXPECT_EQ(bool(e.style.alignment & Qt::AlignRight), i % 2 == 1) << "numeric columns are right-aligned";
        expectedLeft += e.rectMm.width();
    }
    EXPECT_EQ(kept, c.kept) << c.name;
    EXPECT_EQ(def.columnHeader->elements.size(), c.kept.size());
    EXPECT_EQ(b.leftOut().size(), static_cast<qsizetype>(c.widths.size() - c.kept.size()));

    // The footer's page number stays at the right edge of whichever sheet it got.
    MemoryDataSource ds(fields);
    ds.addRow(std::vector<QVariant>(fields.size(), QVariant(1)));
    Document doc = prerender(def, ds);
    const Primitive* page = nullptr;
    for (const Primitive& p : doc.pages[0].primitives)
        if (p.element == QStringLiteral("QRSysData2"))
            page = &p;
    ASSERT_NE(page, nullptr);
    EXPECT_DOUBLE_EQ(page->rectMm.right(), doc.pageSizeMm.width() - 10);
    EXPECT_EQ(page->text, QStringLiteral("1"));
}

// In the third case 100 + 100 + 100 exceeds 277 mm, so index 2 is dropped, while 100 + 100 + 50 =
// 250 still fits. A single 300 mm column leaves nothing to print although the sheet is turned.
INSTANTIATE_TEST_SUITE_P(Columns, Listing,
                         ::testing::Values(ListingCase{"fits portrait", {40, 50, 100}, false, {0, 1, 2}},
                                           ListingCase{"one column past portrait", {100, 50, 50}, true, {0, 1, 2}},
                                           ListingCase{"a later narrower column takes the place", {100, 100, 100, 50}, true, {0, 1, 3}},
                                           ListingCase{"wider than landscape", {300}, true, {}}));

TEST(ListingBuilderTest, TitleAndFooterTextsAreSetByTheFormsNames)
{
    ListingBuilder b;
    b.setTitle(QStringLiteral("Categorias de Entrada")).setProductLine(QStringLiteral("Kelvo ERP"));
    b.addColumn(column(0, 30));
    ReportDefinition def = b.build();
    ASSERT_NE(def.element(QStringLiteral("QRLabel1")), nullptr);
    EXPECT_EQ(def.element(QStringLiteral("QRLabel1"))->text, QStringLiteral("Categorias de Entrada"));
    EXPECT_EQ(def.element(QStringLiteral("QRLabel4"))->text, QStringLiteral("Kelvo ERP"));
    EXPECT_EQ(def.element(QStringLiteral("QRImage1")), nullptr) << "no logo given, no picture";
    EXPECT_EQ(def.columnHeader->background, QColor(192, 192, 192));
    EXPECT_TRUE(def.printWhenEmpty);
}

} // namespace
