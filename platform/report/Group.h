#pragma once
// A level of grouping: rows with the same key form one group, opened by its header and closed by
// its footer. The data source must deliver the rows sorted by the keys, outermost first.

#include "report/Band.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace report {

class DataSource;

class Group {
public:
    using KeyFunction = std::function<QVariant(const DataSource&)>;

    QString name;
    QString fieldName;   // the key, when no key function is given
    KeyFunction key;     // an expression over the current row
    std::optional<Band> header;
    std::optional<Band> footer;
    bool keepHeaderWithFirstDetail = true;
    bool startOnNewPage = false;
    bool repeatHeaderOnNewPage = false;

    static Group byField(const QString& field)
    {
        Group g;
        g.name = field;
        g.fieldName = field;
        return g;
    }
    static Group byExpression(const QString& name, KeyFunction fn)
    {
        Group g;
        g.name = name;
        g.key = std::move(fn);
        return g;
    }
};

} // namespace report
