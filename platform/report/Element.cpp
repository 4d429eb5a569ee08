/*
 * Builds the elements of a band and names them for error messages. Every factory starts from a
 * default Element, sets the kind and fills just the members that kind uses, so the rest keep the
 * defaults of the class. Alignment and pen width are written into the style, which means that a
 * later withStyle replaces them along with everything else in it.
 */
#include "report/Element.h"

namespace report {

Element Element::label(const QString& text, QRectF rectMm)
{
    Element e;
    e.kind = Kind::Label;
    e.text = text;
    e.rectMm = rectMm;
    return e;
}

Element Element::field(const QString& fieldName, QRectF rectMm, FieldFormat format)
{
    Element e;
    e.kind = Kind::Field;
    e.fieldName = fieldName;
    e.rectMm = rectMm;
    e.format = std::move(format);
    // Asks e.format, because the parameter has just been moved from. Number formats and masks with
    // digit places go to the right; other formats keep the default left alignment.
    if (e.format.numeric())
        e.style.alignment = Qt::AlignRight | Qt::AlignVCenter;
    return e;
}

Element Element::system(SystemValue what, QRectF rectMm, const QString& pattern)
{
    Element e;
    e.kind = Kind::System;
    e.systemValue = what;
    e.rectMm = rectMm;
    // The pattern shares the text member with labels and fixed texts; kind tells how it is to be
    // read.
    e.text = pattern;
    return e;
}

Element Element::memo(const QString& fieldName, QRectF rectMm, const QString& fixedText)
{
    Element e;
    e.kind = Kind::Memo;
    e.fieldName = fieldName;
    e.text = fixedText;
    e.rectMm = rectMm;
    // Top instead of the default vertical centre, so that wrapped text starts at the upper edge of
    // the rectangle.
    e.style.alignment = Qt::AlignLeft | Qt::AlignTop;
    return e;
}

Element Element::line(QRectF rectMm, double widthMm)
{
    Element e;
    e.kind = Kind::Line;
    e.rectMm = rectMm;
    e.style.lineWidthMm = widthMm;
    return e;
}

Element Element::rect(QRectF rectMm, double widthMm, QColor fill)
{
    Element e;
    e.kind = Kind::Rect;
    e.rectMm = rectMm;
    e.style.lineWidthMm = widthMm;
    e.fill = fill;
    return e;
}

Element Element::image(const QImage& picture, QRectF rectMm, bool keepAspect)
{
    Element e;
    e.kind = Kind::Image;
    e.picture = picture;
    e.rectMm = rectMm;
    e.keepAspect = keepAspect;
    return e;
}

Element Element::barcode(const QString& fieldName, QRectF rectMm, BarcodeMaker maker,
                         const QString& fixedText)
{
    Element e;
    e.kind = Kind::Barcode;
    e.fieldName = fieldName;
    e.text = fixedText;
    e.rectMm = rectMm;
    e.barcodeMaker = std::move(maker);
    // The maker receives the element's size, so the picture is meant to fill the rectangle rather
    // than keep its own proportions.
    e.keepAspect = false;
    return e;
}

Element Element::bars(const QString& fieldName, QRectF rectMm, BarMaker maker, const QString& fixedText)
{
    // Shares the Barcode kind and differs only in the maker: barcodeMaker stays empty and barMaker
    // is set. Code that handles this kind has to look at which of the two is filled.
    Element e = barcode(fieldName, rectMm, {}, fixedText);
    e.barMaker = std::move(maker);
    return e;
}

Element Element::calculated(Function fn, Scope scope, const QString& fieldName, QRectF rectMm,
                            FieldFormat format, int groupLevel)
{
    Element e;
    e.kind = Kind::Calculated;
    e.function = fn;
    e.scope = scope;
    e.fieldName = fieldName;
    e.rectMm = rectMm;
    e.format = std::move(format);
    e.groupLevel = groupLevel;
    // Right-aligned whatever the format, unlike field, which asks the format first.
    e.style.alignment = Qt::AlignRight | Qt::AlignVCenter;
    return e;
}

QString Element::displayName() const
{
    if (!name.isEmpty())
        return name;
    // Without a default label the compiler can warn when a new Kind is not handled here; the
    // return after the switch covers values outside the enum.
    switch (kind) {
    case Kind::Label: return QStringLiteral("rótulo \"%1\"").arg(text);
    case Kind::Field: return QStringLiteral("campo %1").arg(fieldName);
    case Kind::Memo: return QStringLiteral("memo %1").arg(fieldName);
    case Kind::Barcode: return QStringLiteral("código de barras %1").arg(fieldName);
    case Kind::Calculated: return QStringLiteral("total de %1").arg(fieldName);
    case Kind::System: return QStringLiteral("campo de sistema");
    case Kind::Line: return QStringLiteral("linha");
    case Kind::Rect: return QStringLiteral("retângulo");
    case Kind::Image: return QStringLiteral("imagem");
    }
    return {};
}

} // namespace report
