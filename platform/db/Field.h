#pragma once
// One column of an open dataset, found by name (without regard to case) or by index. Reading
// gives the current record's value (the edit buffer while editing or inserting); writing needs
// the dataset in edit or insert state. Field objects live as long as their dataset: reopening
// with a column of the same name reuses the object, so display settings and pointers held by
// controls survive a reopen.

#include "db/Statement.h"
#include "db/Value.h"

#include <functional>
#include <string>
#include <string_view>

namespace db {

class Query;

using FieldType = ColumnType;

const char* fieldTypeName(FieldType type);

class Field {
public:
    Field(Query& query, std::string name, int index);
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    Query& dataSet() const { return *query_; }
    const std::string& name() const { return name_; }
    int index() const { return index_; }
    // Integer, Float, DateTime, String or Blob. An expression column takes the kind of the first
    // non-null value of the result (fetching ahead when needed); without any it reads as String.
    FieldType dataType() const;
    bool isBlob() const { return dataType() == FieldType::Blob; }
    int size() const { return size_; } // declared length of a text column, 0 otherwise

    Value value() const;    // the current value (Null on an empty dataset)
    Value oldValue() const; // the record as last stored (before pending cached updates); Null when inserting
    Value newValue() const; // the value being edited, or the current one
    bool isNull() const;
    bool isBlank() const { return value().isBlank(); } // Null or nothing but blanks

    std::string asString() const { return value().toString(); }
    std::int32_t asInteger() const { return value().toInt(); }
    std::int64_t asLargeInt() const { return value().toInt64(); }
    double asFloat() const { return value().toDouble(); }
    Currency asCurrency() const { return value().toCurrency(); }
    base::DateTime asDateTime() const { return value().toDateTime(); }
    bool asBoolean() const { return value().toBool(); }

    // Converted to the field's kind; an empty text stores Null. Raises when the dataset is not
    // being edited, the field is read-only or the value does not convert.
    void setValue(const Value& value);
    void setAsString(std::string_view v) { setValue(Value(v)); }
    void setAsInteger(std::int32_t v) { setValue(Value(v)); }
    void setAsLargeInt(std::int64_t v) { setValue(Value(v)); }
    void setAsFloat(double v) { setValue(Value(v)); }
    void setAsCurrency(Currency v) { setValue(Value(v)); }
    void setAsDateTime(base::DateTime v) { setValue(Value(v)); }
    void setAsBoolean(bool v) { setValue(Value(v)); }
    void clear() { setValue(Value()); }

    // The text a control shows: displayFormat applied to numbers ("#,##0.00") and dates
    // ("dd/mm/yyyy hh:nn:ss") by base::DisplayFormat, as the grids do; otherwise the module's
    // text form.
    std::string displayText() const;

    bool required() const { return required_; }
    void setRequired(bool v) { required_ = v; }
    bool readOnly() const { return readOnly_; }
    void setReadOnly(bool v) { readOnly_ = v; }
    bool visible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }
    const std::string& displayLabel() const { return displayLabel_.empty() ? name_ : displayLabel_; }
    void setDisplayLabel(std::string v) { displayLabel_ = std::move(v); }
    const std::string& displayFormat() const { return displayFormat_; }
    void setDisplayFormat(std::string v) { displayFormat_ = std::move(v); }
    int displayWidth() const { return displayWidth_; }
    void setDisplayWidth(int v) { displayWidth_ = v; }
    // Set when a blob's content was written in the current edit; cleared by post and cancel.
    bool modified() const { return modified_; }
    void setModified(bool v);

    // Runs after a new value was stored in the field.
    std::function<void(Field&)> onChange;

private:
    friend class Query;
    Value convert(const Value& v) const;

    Query* query_;
    std::string name_;
    int index_;
    int size_ = 0;
    bool required_ = false;
    bool readOnly_ = false;
    bool visible_ = true;
    bool modified_ = false;
    int displayWidth_ = 0;
    std::string displayLabel_;
    std::string displayFormat_;
};

} // namespace db
