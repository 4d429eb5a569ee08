#pragma once
// GoogleTest prints a QString as its UTF-8 text, so a failed comparison shows readable values.

#include <QString>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
