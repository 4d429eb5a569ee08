/*
 * Checks the column arithmetic of ListingLayout on its own, with no dataset and no drawing.
 * compute receives a grid kind and a list of columns and returns the placed columns, the captions
 * left out, the orientation, the band width and the footer shift. Columns go from left to right in
 * pixels at 96 dpi; the first one that overflows portrait turns the page, and one that does not
 * fit landscape either is skipped. Two tables cover widths and alignment, and a separate test
 * covers hidden columns.
 */
#include "framework/ListingLayout.h"

#include <gtest/gtest.h>

namespace {

using framework::ListingColumn;
using framework::ListingGridKind;
using framework::ListingLayout;

// The caption doubles as the field name. The braces fill ListingColumn by position, so they depend
// on the order of its fields.
ListingColumn col(const char* caption, int width, db::FieldType type = db::FieldType::String, bool visible = true)
{
    return {QString::fromUtf8(caption), QString::fromUtf8(caption), width, visible, type};
}

QStringList captions(const framework::ListingLayoutResult& r)
{
    QStringList l;
    for (const auto& c : r.columns)
        l << c.caption;
    return l;
}

TEST(ListingLayout, BandWidthsAreTheA4WidthsInsideTenMillimetreMargins)
{
    // 190 mm is 718.1 pixels and 277 mm is 1046.9, so the expected values are rounded to the
    // nearest pixel, not cut off.
    EXPECT_EQ(ListingLayout::bandWidthPx(false), 718); // 190 mm at 96 dpi
    EXPECT_EQ(ListingLayout::bandWidthPx(true), 1047); // 277 mm
}

// One list of widths and its expected layout. leftOut names columns by caption, C1 being the first
// of widths.
struct WidthCase {
    const char* name;
    std::vector<int> widths;
    bool landscape;
    std::vector<int> placedLefts; // left edge of each placed column, in order
    QStringList leftOut;
};

class ListingWidths : public ::testing::TestWithParam<WidthCase> {};

TEST_P(ListingWidths, PlacesColumnsLeftToRightTurningAndDroppingByWidth)
{
    const WidthCase& c = GetParam();
    std::vector<ListingColumn> cols;
    // Numbers follow the position in the input, so a dropped column does not rename those after
    // it.
    for (std::size_t i = 0; i < c.widths.size(); ++i)
        cols.push_back(col(("C" + std::to_string(i + 1)).c_str(), c.widths[i]));
    const auto r = ListingLayout::compute(ListingGridKind::PlainGrid, cols);
    EXPECT_EQ(r.landscape, c.landscape);
    ASSERT_EQ(r.columns.size(), c.placedLefts.size());
    for (std::size_t i = 0; i < r.columns.size(); ++i) {
        EXPECT_EQ(r.columns[i].leftPx, c.placedLefts[i]) << i;
        // Converts at 96 pixels to 25.4 mm: a left edge of 300 pixels lies at 79.375 mm.
        EXPECT_NEAR(r.columns[i].leftMm, c.placedLefts[i] * 25.4 / 96, 1e-9);
    }
    EXPECT_EQ(r.leftOut, c.leftOut);
    EXPECT_EQ(r.bandWidthPx, c.landscape ? 1047 : 718);
    // The footer moves by a fixed 328 pixels when the page turns, whatever the columns need, and
    // stays put in portrait.
    EXPECT_NEAR(r.footerShiftMm, c.landscape ? 328 * 25.4 / 96 : 0.0, 1e-9);
}

// A column may end exactly on the edge: 318 + 400 = 718 stays upright, and 318 + 401 = 719 turns.
// With 600, 400, 100 and 47, the third would end at 1100 and is dropped, and the fourth starts at
// 1000 and ends at exactly 1047. The 1100-pixel column still turns the page although it is itself
// left out.
INSTANTIATE_TEST_SUITE_P(
    Table, ListingWidths,
    ::testing::Values(
        WidthCase{"FitsPortrait", {100, 200, 300}, false, {0, 100, 300}, {}},
        WidthCase{"EndsExactlyAtThePortraitEdge", {318, 400}, false, {0, 318}, {}},
        WidthCase{"OnePixelPastPortraitTurnsLandscape", {318, 401}, true, {0, 318}, {}},
        WidthCase{"TurnsOnceAndKeepsLaterColumnsThatFit", {500, 300, 200}, true, {0, 500, 800}, {}},
        WidthCase{"ColumnWiderThanLandscapeIsLeftOut", {1100, 100}, true, {0}, {QStringLiteral("C1")}},
        WidthCase{"LaterNarrowerColumnTakesTheFreedPlace", {600, 400, 100, 47}, true, {0, 600, 1000}, {QStringLiteral("C3")}},
        WidthCase{"EndsExactlyAtTheLandscapeEdge", {700, 347}, true, {0, 700}, {}},
        WidthCase{"NoColumns", {}, false, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ListingLayout, BandedViewListsOnlyVisibleColumnsOthersListHiddenToo)
{
    const std::vector<ListingColumn> cols = {col("A", 100), col("B", 100, db::FieldType::String, false), col("C", 100)};
    EXPECT_EQ(captions(ListingLayout::compute(ListingGridKind::BandedView, cols)), (QStringList{QStringLiteral("A"), QStringLiteral("C")}));
    EXPECT_EQ(captions(ListingLayout::compute(ListingGridKind::TableView, cols)), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    EXPECT_EQ(captions(ListingLayout::compute(ListingGridKind::PlainGrid, cols)), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    // The hidden column of a banded view takes no width either.
    EXPECT_EQ(ListingLayout::compute(ListingGridKind::BandedView, cols).columns[1].leftPx, 100);
}

struct AlignCase {
    ListingGridKind kind;
    db::FieldType type;
    bool right;
};

class ListingAlignment : public ::testing::TestWithParam<AlignCase> {};

// Asks the rule directly and again through compute, so the two cannot drift apart.
TEST_P(ListingAlignment, NumericFieldsOfTheGridKindAlignRight)
{
    const auto& c = GetParam();
    EXPECT_EQ(ListingLayout::alignsRight(c.kind, c.type), c.right);
    const auto r = ListingLayout::compute(c.kind, {col("X", 50, c.type)});
    ASSERT_EQ(r.columns.size(), 1u);
    EXPECT_EQ(r.columns[0].alignRight, c.right);
}

using K = ListingGridKind;
using T = db::FieldType;
// A plain grid aligns only integers and floats to the right. In the two view kinds strings are
// right-aligned as well, and so are dates in a table view, while the blob and unknown cases stay
// left.
INSTANTIATE_TEST_SUITE_P(
    Table, ListingAlignment,
    ::testing::Values(AlignCase{K::PlainGrid, T::Integer, true}, AlignCase{K::PlainGrid, T::Float, true},
                      AlignCase{K::PlainGrid, T::String, false}, AlignCase{K::PlainGrid, T::DateTime, false},
                      AlignCase{K::PlainGrid, T::Blob, false}, AlignCase{K::TableView, T::Integer, true},
                      AlignCase{K::TableView, T::String, true}, AlignCase{K::TableView, T::DateTime, true},
                      AlignCase{K::TableView, T::Blob, false}, AlignCase{K::BandedView, T::Float, true},
                      AlignCase{K::BandedView, T::String, true}, AlignCase{K::BandedView, T::Unknown, false}));

} // namespace
