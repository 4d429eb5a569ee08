#pragma once
// A plain listing of the primitives of a document, one per line, for tests and diagnostics:
//   <page> <kind> <x>,<y> <width>x<height> <text>
// with positions and sizes rounded to whole millimetres and the page's printed number first.

#include "report/Document.h"

#include <QString>

namespace report {

class TextDump {
public:
    static QString dump(const Document& doc);
    static QString dump(const Page& page);
};

} // namespace report
