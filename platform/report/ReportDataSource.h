#pragma once
// The rows a report prints, read forward: first(), then value() per field until eof(), next().

#include <QString>
#include <QVariant>

namespace report {

class DataSource {
public:
    virtual ~DataSource() = default;

    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;
    // The value of the field on the current row; a null QVariant for SQL NULL.
    virtual QVariant value(const QString& fieldName) const = 0;
    virtual bool hasField(const QString& fieldName) const = 0;
};

} // namespace report
