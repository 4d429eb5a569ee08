#pragma once
// How a data value becomes the text of a field: plain text, a number with a fixed count of
// decimals (decimal comma, thousands dot), a date as dd/mm/yyyy, a date and time, a display mask
// as the grids and fields take it ("#,##0.00;(#,##0.00);'-'", "dd/mm/yy"), or a function of the
// caller. Every number and date is written by base::DisplayFormat, never through the process
// locale.

#include "base/DisplayFormat.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace report {

class FieldFormat {
public:
    enum class Kind { Text, Number, Date, DateTime, Mask, Custom };
    using Formatter = std::function<QString(const QVariant&)>;

    static FieldFormat text() { return {}; }
    static FieldFormat number(int decimals, bool thousands = true, bool blankWhenZero = false);
    static FieldFormat date();
    static FieldFormat dateTime();
    // Numbers and dates through a display mask (sections for positive, negative and zero,
    // quoted texts); other values as they are. Right-aligned when the mask has digit places.
    static FieldFormat mask(std::string_view displayMask);
    static FieldFormat custom(Formatter f);

    Kind kind() const { return kind_; }
    // Numbers are right-aligned: the Number kind, and a mask with digit places.
    bool numeric() const;
    QString format(const QVariant& value) const;

    // The text of a number as this format writes it (Text writes the shortest exact form).
    QString formatNumber(double v) const;

    // A value read as a number: numeric types, and text written with '.' (as the database
    // gives it) or with a decimal comma. Anything else: nullopt.
    static std::optional<double> toNumber(const QVariant& value);

private:
    Kind kind_ = Kind::Text;
    int decimals_ = 2;
    bool blankWhenZero_ = false;
    base::DisplayFormat mask_;
    Formatter custom_;
};

} // namespace report
