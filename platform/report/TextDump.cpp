/*
 * Turns pages into text, with the primitives in their stored order. The listing of a document is
 * the listings of its pages joined, and each line is built with the helpers for kind names and
 * rounding.
 */
#include "report/TextDump.h"

#include <cmath>

namespace report {
namespace {

QString kindName(Primitive::Kind k)
{
    switch (k) {
    case Primitive::Kind::Text: return QStringLiteral("text");
    case Primitive::Kind::Line: return QStringLiteral("line");
    case Primitive::Kind::Rect: return QStringLiteral("rect");
    case Primitive::Kind::Image: return QStringLiteral("image");
    case Primitive::Kind::Bars: return QStringLiteral("bars");
    }
    return {};
}

QString mm(double v)
{
    // Halves round away from zero, so 2.5 gives 3; going through an integer also makes -0.4 print
    // as 0 and not -0.
    return QString::number(static_cast<long long>(std::llround(v)));
}

} // namespace

QString TextDump::dump(const Page& page)
{
    QString out;
    const QString number = QString::number(page.number);
    for (const Primitive& p : page.primitives) {
        out += number + u' ' + kindName(p.kind) + u' ' + mm(p.rectMm.x()) + u',' + mm(p.rectMm.y()) + u' ' +
               mm(p.rectMm.width()) + u'x' + mm(p.rectMm.height());
        if (p.kind == Primitive::Kind::Text) {
            QString text = p.text;
            // A line break in the text would split the entry over two lines.
            text.replace(u'\n', u'|');
            out += u' ' + text;
        }
        out += u'\n';
    }
    return out;
}

QString TextDump::dump(const Document& doc)
{
    QString out;
    for (const Page& p : doc.pages)
        out += dump(p);
    return out;
}

} // namespace report
