/*
 * Turns a dataset value into the QVariant of the matching Qt type, with currency as a double and
 * SQL NULL as a null variant.
 */
#include "ui/ValueVariant.h"

#include <QDateTime>

namespace ui {

QVariant toVariant(const db::Value& value)
{
    switch (value.kind()) {
    case db::Kind::Null: return {};
    case db::Kind::Bool: return value.toBool();
    case db::Kind::Int32: return value.toInt();
    case db::Kind::Int64: return static_cast<qlonglong>(value.toInt64());
    case db::Kind::Float:
    case db::Kind::Currency: return value.toDouble();
    case db::Kind::DateTime: {
        const base::DateTime d = *value.dateTimeIf();
        return QDateTime(QDate(d.year(), d.month(), d.day()), QTime(d.hour(), d.minute(), d.second(), d.msec()));
    }
    case db::Kind::String: return QString::fromStdString(value.stringRef());
    case db::Kind::Blob: {
        const std::string bytes = value.toString();
        // The length is passed along because a blob may contain zero bytes, where a bare pointer
        // would end.
        return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }
    }
    return {};
}

} // namespace ui
