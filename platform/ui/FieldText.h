#pragma once

#include "db/Field.h"
#include "db/Value.h"

#include <QString>

namespace ui {

// The text a user types for a field, read as the field's kind: numbers with the decimal comma
// (groups of '.' allowed), dates as dd/mm/yyyy (with an optional time), texts as typed; an empty
// text is Null. A text that is no such value raises an error saying what was expected.
db::Value parseFieldText(db::FieldType type, const QString& text);

// The text a value is edited as: numbers in the plain decimal-comma form, dates dd/mm/yyyy.
QString fieldEditText(const db::Value& value);

// Values compared as a check box or radio group compares its configured values: texts without
// regard to case, numbers by value.
bool sameFieldValue(const db::Value& a, const db::Value& b);

} // namespace ui
