/*
 * Turns typed text into a field value, turns a value back into the text it is edited as, and
 * compares two values loosely. Blank input becomes Null whatever the type; numbers and dates that
 * cannot be read throw std::runtime_error with a message quoting the typed text.
 */
#include "FieldText.h"

#include "base/Decimal.h"
#include "base/DisplayFormat.h"

#include <cmath>
#include <stdexcept>

namespace ui {

db::Value parseFieldText(db::FieldType type, const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    const std::string s = trimmed.toStdString();
    switch (type) {
    case db::FieldType::Integer:
    case db::FieldType::Float: {
        // Text that fails with '.' as group separator gets a second try without one.
        auto number = base::decimal::parse(s, ',', '.');
        if (!number)
            number = base::decimal::parse(s, ',');
        if (!number)
            throw std::runtime_error("\"" + s + "\" não é um número válido.");
        if (type == db::FieldType::Integer) {
            // 2,5 differs from its floor of 2 and is refused instead of being cut; 2,0 passes as
            // 2.
            if (*number != std::floor(*number))
                throw std::runtime_error("\"" + s + "\" não é um número inteiro válido.");
            return db::Value(static_cast<std::int64_t>(*number));
        }
        return db::Value(*number);
    }
    case db::FieldType::DateTime: {
        const auto d = base::DateTime::parseBr(s);
        if (!d)
            throw std::runtime_error("\"" + s + "\" não é uma data válida (dd/mm/aaaa).");
        return db::Value(*d);
    }
    // Texts keep their outer blanks: the trimmed copy only decided whether the input was empty.
    default: return db::Value(text.toStdString());
    }
}

QString fieldEditText(const db::Value& value)
{
    if (value.isNull())
        return {};
    if (value.isNumber())
        return QString::fromStdString(base::DisplayFormat().number(value.toDouble()));
    return QString::fromStdString(value.toString());
}

bool sameFieldValue(const db::Value& a, const db::Value& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    // One text side is enough to compare both as text.
    if (a.kind() == db::Kind::String || b.kind() == db::Kind::String)
        return QString::fromStdString(a.toString()).compare(QString::fromStdString(b.toString()), Qt::CaseInsensitive) == 0;
    return a == b;
}

} // namespace ui
