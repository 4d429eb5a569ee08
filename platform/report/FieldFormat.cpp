/*
 * Turns data values into printed text according to the kind chosen by a factory function. format
 * is the entry point: it deals with custom functions and nulls, then sends numbers through
 * toNumber and formatNumber, and dates through toCivil and written. A value that the Number, Date
 * or DateTime kind cannot read is printed as its own text instead of being dropped. The two fixed
 * date masks are shared by all formats, while number and mask formats carry their own.
 */
#include "report/FieldFormat.h"

#include "base/DateTime.h"
#include "base/Decimal.h"

#include <QDate>
#include <QDateTime>

#include <optional>

namespace report {
namespace {

// Decides which values count as numbers by type alone. Bool is not listed, so toNumber gives
// nullopt for it and a mask leaves it as text.
bool isNumberType(int typeId)
{
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

} // namespace

// A null variant of a numeric type gives 0 here, not nullopt; format filters nulls out before
// calling, and other callers must do so themselves if the difference matters.
std::optional<double> FieldFormat::toNumber(const QVariant& v)
{
    if (isNumberType(v.typeId()))
        return v.toDouble();
    if (v.typeId() != QMetaType::QString)
        return std::nullopt;
    QByteArray text = v.toString().toUtf8();
    std::string_view sv(text.constData(), static_cast<size_t>(text.size()));
    // The point is tried first as the decimal separator, so "1.234" reads as 1.234 and not as
    // 1234. Only text that fails this way, such as "1.234,50", is read with a decimal comma and
    // thousands dots.
    if (auto d = base::decimal::parse(sv, '.'))
        return d;
    return base::decimal::parse(sv, ',', '.');
}

namespace {

// Common ground between the Qt date types and base::DateTime. It is filled by position, so
// reordering these members of equal type would mix up values without a compile error.
struct CivilTime {
    int y, mo, d, h, mi, s;
};

// Reads a date, a date and time or a text into its parts; a plain date gets midnight and fractions
// of a second are dropped. Invalid dates, unreadable text and other types give nullopt, which
// leaves the fallback to the caller.
std::optional<CivilTime> toCivil(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QDate: {
        QDate d = v.toDate();
        if (!d.isValid())
            return std::nullopt;
        return CivilTime{d.year(), d.month(), d.day(), 0, 0, 0};
    }
    case QMetaType::QDateTime: {
        QDateTime dt = v.toDateTime();
        if (!dt.isValid())
            return std::nullopt;
        QDate d = dt.date();
        QTime t = dt.time();
        return CivilTime{d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()};
    }
    case QMetaType::QString: {
        QByteArray text = v.toString().toUtf8();
        std::string_view sv(text.constData(), static_cast<size_t>(text.size()));
        auto dt = base::DateTime::parseIso(sv);
        if (!dt)
            dt = base::DateTime::parseBr(sv);
        if (!dt)
            return std::nullopt;
        return CivilTime{dt->year(), dt->month(), dt->day(), dt->hour(), dt->minute(), dt->second()};
    }
    default:
        return std::nullopt;
    }
}

QString plainNumber(double v)
{
    return QString::fromStdString(base::DisplayFormat().number(v));
}

QString written(const base::DisplayFormat& f, const CivilTime& c)
{
    return QString::fromStdString(f.date(base::DateTime::fromParts(c.y, c.mo, c.d, c.h, c.mi, c.s)));
}

const base::DisplayFormat& brDate()
{
    static const base::DisplayFormat f("dd/mm/yyyy");
    return f;
}

const base::DisplayFormat& brDateTime()
{
    // Minutes are "nn", since "mm" already stands for the month.
    static const base::DisplayFormat f("dd/mm/yyyy hh:nn:ss");
    return f;
}

} // namespace

FieldFormat FieldFormat::number(int decimals, bool thousands, bool blankWhenZero)
{
    FieldFormat f;
    f.kind_ = Kind::Number;
    f.decimals_ = decimals;
    f.blankWhenZero_ = blankWhenZero;
    // Builds the mask from its parts: two decimals with thousands give ",0.00", no decimals
    // without thousands give "0". A count of zero or less adds no decimal part.
    std::string m = thousands ? ",0" : "0";
    if (decimals > 0)
        m += "." + std::string(static_cast<std::size_t>(decimals), '0');
    f.mask_ = base::DisplayFormat(m);
    return f;
}

FieldFormat FieldFormat::date()
{
    FieldFormat f;
    f.kind_ = Kind::Date;
    return f;
}

FieldFormat FieldFormat::dateTime()
{
    FieldFormat f;
    f.kind_ = Kind::DateTime;
    return f;
}

FieldFormat FieldFormat::mask(std::string_view displayMask)
{
    FieldFormat f;
    f.kind_ = Kind::Mask;
    f.mask_ = base::DisplayFormat(displayMask);
    return f;
}

bool FieldFormat::numeric() const
{
    // A mask counts as numeric only when it reports a count of decimals, zero included.
    // Element::field relies on this for its alignment.
    return kind_ == Kind::Number || (kind_ == Kind::Mask && mask_.fixedDecimals() >= 0);
}

FieldFormat FieldFormat::custom(Formatter fn)
{
    FieldFormat f;
    f.kind_ = Kind::Custom;
    f.custom_ = std::move(fn);
    return f;
}

QString FieldFormat::formatNumber(double v) const
{
    if (kind_ == Kind::Mask)
        return QString::fromStdString(mask_.number(v));
    if (kind_ != Kind::Number)
        return plainNumber(v);
    // Compares the rounded value, so that what would print as zero is blank as well: with two
    // decimals 0.004 rounds to 0 and prints nothing, while 0.006 prints as 0,01.
    if (blankWhenZero_ && base::decimal::round(v, decimals_) == 0.0)
        return {};
    return QString::fromStdString(mask_.number(v));
}

QString FieldFormat::format(const QVariant& value) const
{
    // Stands before the null test so that the caller's function also receives null values and can
    // choose a text for them. An empty function falls back to the value's own text.
    if (kind_ == Kind::Custom)
        return custom_ ? custom_(value) : value.toString();
    if (value.isNull() || !value.isValid())
        return {};
    switch (kind_) {
    case Kind::Number:
        if (auto d = toNumber(value))
            return formatNumber(*d);
        return value.toString();
    case Kind::Date:
        if (auto c = toCivil(value))
            return written(brDate(), *c);
        return value.toString();
    case Kind::DateTime:
        if (auto c = toCivil(value))
            return written(brDateTime(), *c);
        return value.toString();
    case Kind::Mask:
        // Goes by the type and does not parse text: a string "12.5" passes through a mask
        // unchanged, whereas the Number kind would read it as a number.
        if (isNumberType(value.typeId()))
            return formatNumber(value.toDouble());
        if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime)
            if (auto c = toCivil(value))
                return written(mask_, *c);
        return value.toString();
    case Kind::Text:
    // Custom has already returned at the top; it is listed so that the switch names every kind.
    case Kind::Custom:
        break;
    }
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    // Fractions go through DisplayFormat to get the decimal comma; integers take the default
    // branch, where toString writes plain digits.
    case QMetaType::Double:
    case QMetaType::Float:
        return plainNumber(value.toDouble());
    case QMetaType::QDate:
    case QMetaType::QDateTime: {
        auto c = toCivil(value);
        if (!c)
            return {};
        return written(base::DisplayFormat(), *c);
    }
    default:
        return value.toString();
    }
}

} // namespace report
