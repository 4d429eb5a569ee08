#pragma once
// The Interleaved 2 of 5 bars of a string of digits (bank slips and other FEBRABAN codes), made by
// libzint: no check digit, no human-readable text, a leading "0" for an odd count. The bars are
// returned as rectangles in millimetres, the narrow element `narrowMm` wide and the wide one
// three times that, every bar `heightMm` high, the first bar at x 0.

#include "report/Element.h"

namespace report {

// Empty bars for an empty value or one with a character that is not a digit.
Element::Bars interleaved2of5(const QString& digits, double narrowMm, double heightMm);

// A bar maker for Element::bars that draws at those sizes from the element's top left corner.
Element::BarMaker interleaved2of5Maker(double narrowMm, double heightMm);

// The pattern of the bars from the left: "0" for a narrow element and "1" for a wide one, bars
// and spaces alternating from a bar (the form that the slip's own encoder gives, for checks).
QString barPattern(const Element::Bars& bars);

} // namespace report
