/*
 * The makers choose paper and orientation and leave the default margins. `sizeMm` turns that
 * choice into a sheet and `contentRectMm` takes the margins off; both throw ReportError rather
 * than return an area without width or height.
 */
#include "report/PageSetup.h"

#include "report/ReportError.h"

#include <utility>

namespace report {

PageSetup PageSetup::a4(Orientation o)
{
    PageSetup p;
    p.paper = Paper::A4;
    p.orientation = o;
    return p;
}

PageSetup PageSetup::letter(Orientation o)
{
    PageSetup p;
    p.paper = Paper::Letter;
    p.orientation = o;
    return p;
}

PageSetup PageSetup::custom(QSizeF portraitSizeMm, Orientation o)
{
    PageSetup p;
    p.paper = Paper::Custom;
    p.customSize = portraitSizeMm;
    p.orientation = o;
    return p;
}

QSizeF PageSetup::sizeMm() const
{
    QSizeF s;
    switch (paper) {
    case Paper::A4: s = QSizeF(210.0, 297.0); break;
    case Paper::Letter: s = QSizeF(215.9, 279.4); break;
    case Paper::Custom: s = customSize; break;
    }
    // A default QSizeF is -1 x -1, so a Custom paper whose size was not set ends here.
    if (s.width() <= 0 || s.height() <= 0)
        throw ReportError(QStringLiteral("O tamanho de papel personalizado do relatório não foi informado "
                                         "(largura e altura em milímetros)."));
    // The sides are sorted first, so the orientation alone decides: a custom 200 x 100 in portrait
    // gives 100 x 200.
    double shortSide = std::min(s.width(), s.height());
    double longSide = std::max(s.width(), s.height());
    if (orientation == Orientation::Landscape)
        return {longSide, shortSide};
    return {shortSide, longSide};
}

QRectF PageSetup::contentRectMm() const
{
    QSizeF s = sizeMm();
    // A4 portrait with 10 mm margins gives 190 x 277 at (10, 10).
    QRectF r(margins.left(), margins.top(), s.width() - margins.left() - margins.right(),
             s.height() - margins.top() - margins.bottom());
    if (r.width() <= 0 || r.height() <= 0)
        throw ReportError(QStringLiteral("As margens do relatório não deixam espaço na página."));
    return r;
}

} // namespace report
