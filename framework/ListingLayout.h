#pragma once
// The column layout of the default listing of a grid: which columns of the grid print, how each is
// aligned, where it stands on the page, whether the page turns to landscape, and which columns are
// left out for want of width.
//
// Widths are the grid's column widths in screen pixels (96 per inch), laid left to right on a
// detail band as wide as an A4 page inside 10 mm margins (190 mm portrait, 277 mm landscape). The
// first column whose right edge passes the portrait band turns the page to landscape once, and the
// footer's date and page-number texts move right by the difference of the two widths; a column
// whose right edge still passes the band is left out, and the next, narrower one may take its place.

#include "db/Field.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace framework {

// The three grids a list form can hand to its listing. They differ in which columns print and in
// which field types count as numeric (right-aligned): a plain grid aligns integers and floats
// right; the table and banded views of the grid suite align texts and dates right as well.
enum class ListingGridKind { PlainGrid, TableView, BandedView };

struct ListingColumn {
    QString caption;
    QString fieldName;
    int widthPx = 64;
    bool visible = true;
    db::FieldType type = db::FieldType::String;
};

struct ListingPlacedColumn {
    QString caption;
    QString fieldName;
    int leftPx = 0;
    int widthPx = 0;
    double leftMm = 0;
    double widthMm = 0;
    bool alignRight = false;
};

struct ListingLayoutResult {
    bool landscape = false;
    std::vector<ListingPlacedColumn> columns;
    QStringList leftOut;        // captions of the columns that did not fit
    double footerShiftMm = 0;   // how far the footer's right-hand texts moved
    int bandWidthPx = 0;        // the detail band's width in the final orientation
};

class ListingLayout {
public:
    static constexpr double pixelsPerMm = 96.0 / 25.4;

    static ListingLayoutResult compute(ListingGridKind kind, const std::vector<ListingColumn>& columns);

    // Whether a field of this type prints right-aligned in this kind of grid.
    static bool alignsRight(ListingGridKind kind, db::FieldType type);
    // Whether the column prints at all: a banded view lists only its visible columns.
    static bool prints(ListingGridKind kind, const ListingColumn& column);

    // The detail band's width in pixels for the orientation.
    static int bandWidthPx(bool landscape);
    // The footer texts move this far when the page turns (328 pixels).
    static int footerShiftPx();
    static double toMm(int pixels) { return pixels / pixelsPerMm; }
};

} // namespace framework
