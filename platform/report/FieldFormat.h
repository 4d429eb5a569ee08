#pragma once
// How a data value becomes the text of a field: plain text, a number with a fixed count of
// decimals (decimal comma, thousands dot), a date as dd/mm/yyyy, a date and time, or a function
// of the caller. Never through the process locale.

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace report {

class FieldFormat {
public:
    enum class Kind { Text, Number, Date, DateTime, Custom };
    using Formatter = std::function<QString(const QVariant&)>;

    static FieldFormat text() { return {}; }
    static FieldFormat number(int decimals, bool thousands = true, bool blankWhenZero = false);
    static FieldFormat date();
    static FieldFormat dateTime();
    static FieldFormat custom(Formatter f);

    Kind kind() const { return kind_; }
    QString format(const QVariant& value) const;

    // The text of a number as this format writes it (Text writes the shortest exact form).
    QString formatNumber(double v) const;

    // A value read as a number: numeric types, and text written with '.' (as the database
    // gives it) or with a decimal comma. Anything else: nullopt.
    static std::optional<double> toNumber(const QVariant& value);

private:
    Kind kind_ = Kind::Text;
    int decimals_ = 2;
    bool thousands_ = true;
    bool blankWhenZero_ = false;
    Formatter custom_;
};

} // namespace report
