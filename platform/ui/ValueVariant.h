#pragma once

#include "db/Value.h"

#include <QVariant>

namespace ui {

// A dataset value as Qt carries it: int, qlonglong, double (currency too), QDateTime, QString,
// bool or QByteArray; a null QVariant for SQL NULL.
QVariant toVariant(const db::Value& value);

} // namespace ui
