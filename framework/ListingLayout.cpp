/*
 * Places the columns on the print band in one left-to-right pass, in whole pixels with millimetre
 * copies for the report. compute takes the limit from bandWidthPx and asks prints and alignsRight
 * about the columns; nothing is kept between calls.
 */
#include "framework/ListingLayout.h"

#include "report/PageSetup.h"

#include <cmath>

namespace framework {

int ListingLayout::bandWidthPx(bool landscape)
{
    const auto orientation = landscape ? report::PageSetup::Orientation::Landscape : report::PageSetup::Orientation::Portrait;
    // Rounded to the nearest pixel: 190 mm gives 718 and 277 mm gives 1047.
    return static_cast<int>(std::lround(report::PageSetup::a4(orientation).contentWidthMm() * pixelsPerMm));
}

int ListingLayout::footerShiftPx()
{
    return 328;
}

bool ListingLayout::alignsRight(ListingGridKind kind, db::FieldType type)
{
    switch (type) {
    case db::FieldType::Integer:
    case db::FieldType::Float:
        return true;
    case db::FieldType::String:
    case db::FieldType::DateTime:
        return kind != ListingGridKind::PlainGrid;
    case db::FieldType::Unknown:
    case db::FieldType::Blob:
        return false;
    }
    return false;
}

bool ListingLayout::prints(ListingGridKind kind, const ListingColumn& column)
{
    return kind != ListingGridKind::BandedView || column.visible;
}

ListingLayoutResult ListingLayout::compute(ListingGridKind kind, const std::vector<ListingColumn>& columns)
{
    ListingLayoutResult result;
    result.bandWidthPx = bandWidthPx(false);
    int left = 0;
    for (const ListingColumn& column : columns) {
        if (!prints(kind, column))
            continue;
        // A negative width counts as 0, so the left edge never moves back.
        const int width = std::max(column.widthPx, 0);
        const int right = left + width;
        // Widths 400, 300 and 100 end at 800, past 718, so the third turns the page; columns
        // already placed keep their positions.
        if (right > result.bandWidthPx && !result.landscape) {
            result.landscape = true;
            result.bandWidthPx = bandWidthPx(true);
            result.footerShiftMm = toMm(footerShiftPx());
        }
        // Tested against the new limit after a turn. left stays put here: after 800, a 300 px
        // column (1100) is left out, while a following 200 px one (1000) fits.
        if (right > result.bandWidthPx) {
            result.leftOut << column.caption;
            continue;
        }
        ListingPlacedColumn placed;
        placed.caption = column.caption;
        placed.fieldName = column.fieldName;
        placed.leftPx = left;
        placed.widthPx = width;
        placed.leftMm = toMm(left);
        placed.widthMm = toMm(width);
        placed.alignRight = alignsRight(kind, column.type);
        result.columns.push_back(std::move(placed));
        left = right;
    }
    return result;
}

} // namespace framework
