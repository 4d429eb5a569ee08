/*
 * Digits go through libzint's vector output and come back as rectangles counted in whole narrow
 * elements, so nothing of libzint's own scale remains in the result. `interleaved2of5` does that
 * work, `interleaved2of5Maker` binds its two sizes so that an element can call it later with a
 * value, and `barPattern` goes the other way, from finished rectangles to a string of widths.
 */
#include "report/Interleaved2of5.h"

#include <zint.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace report {
namespace {

struct SymbolDeleter {
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};

} // namespace

Element::Bars interleaved2of5(const QString& digits, double narrowMm, double heightMm)
{
    Element::Bars out;
    out.moduleMm = narrowMm;
    // ASCII digits alone pass, so toLatin1() below gives one byte per digit. A refused value still
    // returns with moduleMm set, but without rectangles.
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return out;
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol)
        return out;
    symbol->symbology = BARCODE_C25INTER;
    symbol->option_2 = 0;  // no check digit
    symbol->show_hrt = 0;  // no text under the bars
    symbol->whitespace_width = 0;
    symbol->whitespace_height = 0;
    symbol->border_width = 0;
    symbol->scale = 1.0f;
    symbol->height = 50.0f;
    const QByteArray data = digits.toLatin1();
    if (ZBarcode_Encode_and_Buffer_Vector(symbol.get(), reinterpret_cast<const unsigned char*>(data.constData()),
                                          static_cast<int>(data.size()), 0) >= ZINT_ERROR
        || !symbol->vector)
        return out;

    // libzint's coordinates are in its own units (a multiple of the X-dimension): the narrowest
    // bar is one narrow element, and the bars' top and bottom give the height.
    float unit = 0, left = 0, top = 0, bottom = 0;
    bool first = true;
    for (const zint_vector_rect* r = symbol->vector->rectangles; r; r = r->next) {
        if (first) {
            unit = r->width;
            left = r->x;
            top = r->y;
            bottom = r->y + r->height;
            first = false;
            continue;
        }
        unit = std::min(unit, r->width);
        left = std::min(left, r->x);
        top = std::min(top, r->y);
        bottom = std::max(bottom, r->y + r->height);
    }
    if (first || unit <= 0 || bottom <= top)
        return out;
    for (const zint_vector_rect* r = symbol->vector->rectangles; r; r = r->next) {
        // Rounding to whole units removes float noise before the scale to millimetres. With a unit
        // of 2, a rectangle 10 from the left edge and 6 wide lands at 5 * narrowMm and is 3 *
        // narrowMm wide.
        const double x = std::round((r->x - left) / unit) * narrowMm;
        const double w = std::round(r->width / unit) * narrowMm;
        out.rects.emplace_back(x, (r->y - top) / (bottom - top) * heightMm, w, r->height / (bottom - top) * heightMm);
    }
    // `barPattern` takes each gap from the right edge of the bar before, so the order from left to
    // right must hold.
    std::sort(out.rects.begin(), out.rects.end(), [](const QRectF& a, const QRectF& b) { return a.left() < b.left(); });
    return out;
}

Element::BarMaker interleaved2of5Maker(double narrowMm, double heightMm)
{
    return [narrowMm, heightMm](const QString& value, QSizeF) { return interleaved2of5(value, narrowMm, heightMm); };
}

QString barPattern(const Element::Bars& bars)
{
    QString out;
    if (bars.rects.empty() || bars.moduleMm <= 0)
        return out;
    auto modules = [&](double mm) { return std::lround(mm / bars.moduleMm); };
    // Two modules or more count as wide: 0.99 mm at a module of 0.33 mm is 3, hence "1".
    auto code = [&](long m) { out += m >= 2 ? u'1' : u'0'; };
    double x = bars.rects.front().left();
    for (const QRectF& b : bars.rects) {
        // Half a module of tolerance skips the zero gap before the first bar.
        if (b.left() - x > bars.moduleMm / 2)
            code(modules(b.left() - x));
        code(modules(b.width()));
        x = b.right();
    }
    return out;
}

} // namespace report
