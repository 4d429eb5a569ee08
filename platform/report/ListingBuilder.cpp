/*
 * The texts, logo and columns collected by the setters become a ReportDefinition made of page
 * header, column header, detail and page footer bands. `place` settles the orientation and the
 * left edge of each column that fits, and both `build` and `leftOut` run it afresh, so the two
 * agree as long as no column is added between the calls.
 */
#include "report/ListingBuilder.h"

namespace report {
namespace {

constexpr double kHeaderHeight = 22;
constexpr double kColumnHeaderHeight = 6;
constexpr double kDetailHeight = 4.5;
constexpr double kFooterHeight = 9;

} // namespace

ListingBuilder::Placement ListingBuilder::place() const
{
    // The placed entries point into columns_, so a Placement must not be kept across addColumn(),
    // which may move the columns.
    Placement p;
    const double portraitWidth = PageSetup::a4().contentWidthMm();
    const double landscapeWidth = PageSetup::a4(PageSetup::Orientation::Landscape).contentWidthMm();
    double left = 0;
    for (const Column& c : columns_) {
        double right = left + c.widthMm;
        // A4 leaves 190 mm upright and 277 mm lying. Widths of 100, 80 and 30 reach 210, so the
        // page turns; a further 80 would reach 290 and is left out, while a 60 after it ends at
        // 270 and is placed.
        if (right > portraitWidth + 1e-9 && !p.landscape)
            p.landscape = true;
        if (right > (p.landscape ? landscapeWidth : portraitWidth) + 1e-9) {
            p.leftOut << c.caption;
            // `left` stays where it was, so a skipped column leaves no gap.
            continue;
        }
        p.placed.emplace_back(&c, left);
        left = right;
    }
    return p;
}

QStringList ListingBuilder::leftOut() const
{
    return place().leftOut;
}

ReportDefinition ListingBuilder::build() const
{
    const Placement p = place();
    ReportDefinition def;
    def.title = QStringLiteral("Visualização");
    def.page = PageSetup::a4(p.landscape ? PageSetup::Orientation::Landscape : PageSetup::Orientation::Portrait);
    def.printWhenEmpty = true;
    // Taken after the orientation is chosen, because the title and the footer are laid out from
    // the right edge.
    const double width = def.page.contentWidthMm();

    def.pageHeader = Band(kHeaderHeight);
    if (!logo_.isNull())
        def.pageHeader->add(Element::image(logo_, {0, 0, 40, 15}, false).named(QStringLiteral("QRImage1")));
    def.pageHeader->add(Element::label(title_, {45, 8, width - 45, 8})
                            .named(QStringLiteral("QRLabel1"))
                            .withFont(ElementStyle::makeFont(14))
                            .aligned(Qt::AlignRight | Qt::AlignVCenter));

    def.columnHeader = Band(kColumnHeaderHeight);
    def.columnHeader->background = QColor(192, 192, 192);
    def.detail = Band(kDetailHeight);
    // Caption and field share left edge, width and alignment, which keeps each caption over its
    // values.
    for (const auto& [column, left] : p.placed) {
        const Qt::Alignment align = (column->numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        def.columnHeader->add(Element::label(column->caption, {left, 0, column->widthMm, kColumnHeaderHeight})
                                  .withFont(ElementStyle::makeFont(9, true))
                                  .aligned(align));
        def.detail->add(Element::field(column->fieldName, {left, 0, column->widthMm, kDetailHeight}, column->format)
                            .named(column->fieldName)
                            .aligned(align));
    }

    def.pageFooter = Band(kFooterHeight);
    def.pageFooter->add(Element::line({0, 0.5, width, 0}).named(QStringLiteral("ShapeRodape")));
    const QFont footerFont = ElementStyle::makeFont(10);
    // On a 190 mm wide page the product line ends at 70, the print time runs from 75 to 135 and
    // the page number from 145 to 190.
    def.pageFooter->add(Element::label(product_, {0, 2, width - 120, 5}).named(QStringLiteral("QRLabel4")).withFont(footerFont));
    def.pageFooter->add(Element::label(QStringLiteral("Emissão:"), {width - 115, 2, 18, 5}).named(QStringLiteral("QRLabel5")).withFont(footerFont));
    def.pageFooter->add(Element::system(Element::SystemValue::PrintDateTime, {width - 97, 2, 42, 5})
                            .named(QStringLiteral("QRSysData1"))
                            .withFont(footerFont));
    def.pageFooter->add(Element::label(QStringLiteral("Página:"), {width - 45, 2, 17, 5}).named(QStringLiteral("QRLabel6")).withFont(footerFont));
    def.pageFooter->add(Element::system(Element::SystemValue::PageNumber, {width - 28, 2, 28, 5})
                            .named(QStringLiteral("QRSysData2"))
                            .withFont(footerFont)
                            .aligned(Qt::AlignRight | Qt::AlignVCenter));
    return def;
}

} // namespace report
