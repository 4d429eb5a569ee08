/*
 * Reads, writes and formats one column by passing its index to the owning Query. A negative index
 * means that the open result lacks the column, and data access then raises through the query.
 * Writes go through convert() first, so the query receives a value that already fits the column's
 * type.
 */
#include "db/Field.h"

#include "base/DisplayFormat.h"
#include "db/Query.h"
#include "db/RecordCache.h"
#include "db/SqlError.h"
#include "RowStore.h"

namespace db {

const char* fieldTypeName(FieldType type)
{
    switch (type) {
    case FieldType::Unknown: return "Unknown";
    case FieldType::Integer: return "Integer";
    case FieldType::Float: return "Float";
    case FieldType::DateTime: return "DateTime";
    case FieldType::String: return "String";
    case FieldType::Blob: return "Blob";
    }
    return "?";
}

Field::Field(Query& query, std::string name, int index) : query_(&query), name_(std::move(name)), index_(index) {}

FieldType Field::dataType() const
{
    if (index_ < 0)
        query_->fail("field " + name_ + " is not in the open result");
    return query_->columnType(index_);
}

Value Field::value() const
{
    const Query& q = *query_;
    // The walk over a browsed result reads here: one call from the field to the stored cell.
    if (q.state_ == DataSetState::Browse && q.cur_ >= 0 && index_ >= 0) {
        const RecordCache& cache = *q.cache_;
        // The test of cur_ above must come first, because a negative position would turn into a
        // huge index in this cast. When the cache answers none, the read falls through to
        // fieldValue() below.
        const std::uint32_t row = cache.untouchedRow(static_cast<std::size_t>(q.cur_));
        if (row != RecordCache::none)
            return cache.store().value(row, index_, cache.types()[static_cast<std::size_t>(index_)]);
    }
    if (index_ < 0)
        q.fail("field " + name_ + " is not in the open result");
    return q.fieldValue(index_);
}

bool Field::isNull() const
{
    if (index_ < 0)
        query_->fail("field " + name_ + " is not in the open result");
    return query_->fieldIsNull(index_);
}

Value Field::oldValue() const
{
    if (index_ < 0)
        query_->fail("field " + name_ + " is not in the open result");
    return query_->oldFieldValue(index_);
}

void Field::setModified(bool v)
{
    modified_ = v;
    // Only ever raised here: clearing one field's flag says nothing about the query's other
    // fields.
    if (v)
        query_->blobModified_ = true;
}

Value Field::newValue() const
{
    return value();
}

Value Field::convert(const Value& v) const
{
    if (v.isNull())
        return {};
    if (v.kind() == Kind::String && v.stringRef().empty())
        return {}; // as the database stores an empty text
    // A conversion error does not know the column, so it is raised again with the field's name and
    // type in front of its cause.
    try {
        switch (dataType()) {
        case FieldType::Integer: {
            // The smaller kind is used where the number fits: 2147483647 becomes a 32-bit value,
            // 2147483648 stays a 64-bit one.
            const std::int64_t i = v.toInt64();
            if (i >= INT32_MIN && i <= INT32_MAX)
                return Value(static_cast<std::int32_t>(i));
            return Value(i);
        }
        case FieldType::Float: return Value(v.toDouble());
        case FieldType::DateTime: return v.kind() == Kind::DateTime ? v : Value(v.toDateTime());
        case FieldType::String: return v.kind() == Kind::String ? v : Value(v.toString());
        case FieldType::Blob: return v.kind() == Kind::Blob ? v : Value(Blob{v.toString()});
        case FieldType::Unknown: return v;
        }
    } catch (const SqlError& e) {
        query_->fail("field " + name_ + " (" + fieldTypeName(dataType()) + "): " + e.cause());
    }
    return v;
}

void Field::setValue(const Value& value)
{
    if (index_ < 0)
        query_->fail("field " + name_ + " is not in the open result");
    // The conversion runs first, so a value that does not convert raises before the query is asked
    // to store anything.
    query_->setFieldValue(*this, convert(value));
}

std::string Field::displayText() const
{
    const Value v = value();
    if (v.isNull())
        return {};
    if (displayFormat_.empty())
        return v.toString();
    const base::DisplayFormat format(displayFormat_);
    // The format applies to numbers and dates only. A text value is shown unchanged even when a
    // format is set.
    if (v.isNumber())
        return format.number(v.toDouble());
    if (const auto* d = v.dateTimeIf())
        return format.date(*d);
    return v.toString();
}

} // namespace db
