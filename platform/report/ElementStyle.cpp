#include "report/ElementStyle.h"

namespace report {

// One family that Debian's fonts-dejavu-core always provides, so that measured and printed
// text agree on every machine.
QFont ElementStyle::defaultFont()
{
    return makeFont(9.0);
}

QFont ElementStyle::makeFont(double pointSize, bool bold, const QString& family)
{
    QFont f(family.isEmpty() ? QStringLiteral("DejaVu Sans") : family);
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    f.setStyleHint(QFont::SansSerif);
    return f;
}

} // namespace report
