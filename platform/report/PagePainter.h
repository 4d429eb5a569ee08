#pragma once
// Draws a pre-rendered page on any painter: the preview's widget, a printer, a PDF writer.

#include "report/Page.h"

#include <QImage>

class QPainter;

namespace report {

class PagePainter {
public:
    // Draws the page with its top left corner at the painter's origin, `pixelsPerMm` device
    // pixels to the millimetre (the device's resolution / 25.4, times the zoom).
    static void paint(QPainter& painter, const Page& page, double pixelsPerMm);
    // The page as a picture of `dpi` pixels per inch on white; with `monochrome` one bit per pixel.
    static QImage toImage(const Page& page, double dpi, bool monochrome = false);
    static double devicePixelsPerMm(const QPainter& painter);
};

} // namespace report
