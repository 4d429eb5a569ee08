#pragma once
// One printable thing inside a band, placed by a rectangle in millimetres relative to the band's
// top left corner. Built through the factory functions below, then adjusted through the fluent
// setters:  Element::field(u"VALOR"_s, {150, 0, 30, 5}, FieldFormat::number(2)).named(u"Valor"_s)

#include "report/ElementStyle.h"
#include "report/FieldFormat.h"

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <vector>

namespace report {

class Element {
public:
    enum class Kind { Label, Field, System, Memo, Line, Rect, Image, Barcode, Calculated };
    enum class SystemValue { PageNumber, PageCount, PageOfPages, PrintDate, PrintTime, PrintDateTime };
    enum class Function { Sum, Count };
    // Group: the innermost open group of `groupLevel` (0 = outermost); Page: rows of this page;
    // Report: the whole report (printed before its end, the final total is filled in later);
    // Carried: the running total up to here, the value carried from one page to the next.
    enum class Scope { Group, Page, Report, Carried };
    // Makes the picture of a barcode for the value, at the element's size.
    using BarcodeMaker = std::function<QImage(const QString& value, QSizeF sizeMm)>;
    // Makes the bars of a barcode for the value, in millimetres from the element's top left
    // corner, and gives the narrow bar's width (the module that raster targets snap to).
    struct Bars {
        std::vector<QRectF> rects;
        double moduleMm = 0.0;
    };
    using BarMaker = std::function<Bars(const QString& value, QSizeF sizeMm)>;

    static Element label(const QString& text, QRectF rectMm);
    static Element field(const QString& fieldName, QRectF rectMm, FieldFormat format = {});
    // For PageOfPages the pattern holds %1 (page) and %2 (count), "%1 de %2" when empty; the other
    // values put the pattern's text, when given, in front of the value.
    static Element system(SystemValue what, QRectF rectMm, const QString& pattern = {});
    // Word-wrapped text of a field (or the fixed text when fieldName is empty); grows the band
    // when the band stretches.
    static Element memo(const QString& fieldName, QRectF rectMm, const QString& fixedText = {});
    // From the rectangle's top left to its bottom right: a height of 0 is a horizontal line.
    static Element line(QRectF rectMm, double widthMm = 0.2);
    static Element rect(QRectF rectMm, double widthMm = 0.2, QColor fill = {});
    static Element image(const QImage& picture, QRectF rectMm, bool keepAspect = true);
    // The value comes from the field, or is the fixed text when fieldName is empty.
    static Element barcode(const QString& fieldName, QRectF rectMm, BarcodeMaker maker,
                           const QString& fixedText = {});
    // A barcode drawn as vector bars (see Primitive::Kind::Bars).
    static Element bars(const QString& fieldName, QRectF rectMm, BarMaker maker, const QString& fixedText = {});
    static Element calculated(Function fn, Scope scope, const QString& fieldName, QRectF rectMm,
                              FieldFormat format = FieldFormat::number(2), int groupLevel = 0);

    Element& named(const QString& n) { name = n; return *this; }
    Element& withStyle(const ElementStyle& s) { style = s; return *this; }
    Element& withFont(const QFont& f) { style.font = f; return *this; }
    Element& aligned(Qt::Alignment a) { style.alignment = a; return *this; }
    Element& framed(const Frame& f) { style.frame = f; return *this; }
    Element& colored(const QColor& c) { style.color = c; return *this; }
    Element& hidden(bool off = true) { visible = !off; return *this; }
    Element& styled(Qt::PenStyle s) { style.lineStyle = s; return *this; }

    // The name used in error messages: the given name, else a description of the element.
    QString displayName() const;

    Kind kind = Kind::Label;
    QString name;
    bool visible = true;  // a switched-off element prints nothing and needs no field
    QRectF rectMm;
    QString text;        // label text, memo or barcode fixed text, system pattern
    QString fieldName;
    FieldFormat format;
    SystemValue systemValue = SystemValue::PageNumber;
    Function function = Function::Sum;
    Scope scope = Scope::Report;
    int groupLevel = 0;
    QImage picture;
    bool keepAspect = true;
    QColor fill;         // rectangle fill, invalid: none
    BarcodeMaker barcodeMaker;
    BarMaker barMaker;
    ElementStyle style;
};

} // namespace report
