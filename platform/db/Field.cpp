#include "db/Field.h"

#include "base/Decimal.h"
#include "db/Query.h"
#include "db/SqlError.h"
#include "RowStore.h"

#include <cstdio>

namespace db {
namespace {

std::string twoDigits(int v)
{
    std::string s(2, '0');
    s[0] = static_cast<char>('0' + (v / 10) % 10);
    s[1] = static_cast<char>('0' + v % 10);
    return s;
}

// A number in a display format of the suite's kind: "#,##0.00" (',' asks for thousands groups,
// '0' after '.' a fixed decimal, '#' an optional one), written with the module's decimal comma
// and '.' between groups. Text before and after the digits is kept.
std::string formatNumber(double v, const std::string& fmt)
{
    auto first = fmt.find_first_of("#0,.");
    if (first == std::string::npos)
        return fmt;
    auto lastPos = fmt.find_last_of("#0,.");
    std::string prefix = fmt.substr(0, first);
    std::string suffix = fmt.substr(lastPos + 1);
    std::string body = fmt.substr(first, lastPos - first + 1);
    auto dot = body.find('.');
    int fixed = 0, optional = 0;
    if (dot != std::string::npos) {
        for (std::size_t i = dot + 1; i < body.size(); ++i) {
            if (body[i] == '0')
                ++fixed;
            else if (body[i] == '#')
                ++optional;
        }
    }
    const bool groups = body.substr(0, dot).find(',') != std::string::npos;
    std::string text = base::decimal::format(v, fixed + optional, ',', groups ? '.' : 0);
    if (optional > 0) {
        auto comma = text.rfind(',');
        int removable = optional;
        while (removable > 0 && !text.empty() && text.back() == '0') {
            text.pop_back();
            --removable;
        }
        if (comma != std::string::npos && text.size() == comma + 1)
            text.pop_back();
    }
    return prefix + text + suffix;
}

// A date in a display format: dd, d, mm, m, yyyy, yy, hh, h, nn, n, ss, s ("mm" right after an
// hour means minutes); text in quotes and other characters are copied.
std::string formatDate(const base::DateTime& d, const std::string& fmt)
{
    std::string out;
    bool afterHour = false;
    for (std::size_t i = 0; i < fmt.size();) {
        auto run = [&](char c) {
            std::size_t j = i;
            while (j < fmt.size() && (fmt[j] == c || fmt[j] == c - 'a' + 'A'))
                ++j;
            return j - i;
        };
        const char c = fmt[i];
        const char lc = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (c == '\'' || c == '"') {
            auto end = fmt.find(c, i + 1);
            out += fmt.substr(i + 1, (end == std::string::npos ? fmt.size() : end) - i - 1);
            i = end == std::string::npos ? fmt.size() : end + 1;
            continue;
        }
        std::size_t n = (lc == 'd' || lc == 'm' || lc == 'y' || lc == 'h' || lc == 'n' || lc == 's') ? run(lc) : 0;
        if (n == 0) {
            if (c != ':' && c != ' ')
                afterHour = false;
            out += c;
            ++i;
            continue;
        }
        switch (lc) {
        case 'd': out += n >= 2 ? twoDigits(d.day()) : std::to_string(d.day()); afterHour = false; break;
        case 'y': out += n >= 4 ? std::to_string(d.year()) : twoDigits(d.year() % 100); afterHour = false; break;
        case 'h': out += n >= 2 ? twoDigits(d.hour()) : std::to_string(d.hour()); afterHour = true; break;
        case 'n': out += n >= 2 ? twoDigits(d.minute()) : std::to_string(d.minute()); break;
        case 's': out += n >= 2 ? twoDigits(d.second()) : std::to_string(d.second()); break;
        case 'm':
            if (afterHour)
                out += n >= 2 ? twoDigits(d.minute()) : std::to_string(d.minute());
            else
                out += n >= 2 ? twoDigits(d.month()) : std::to_string(d.month());
            afterHour = false;
            break;
        }
        i += n;
    }
    return out;
}

} // namespace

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
        if (q.identity_)
            return q.store_->value(static_cast<std::uint32_t>(q.cur_), index_, q.types_[static_cast<std::size_t>(index_)]);
        const Query::Record& r = q.records_[static_cast<std::size_t>(q.cur_)];
        if (r.overlay == Query::none)
            return q.store_->value(r.row, index_, q.types_[static_cast<std::size_t>(index_)]);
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
    try {
        switch (dataType()) {
        case FieldType::Integer: {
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
    query_->setFieldValue(*this, convert(value));
}

std::string Field::displayText() const
{
    const Value v = value();
    if (v.isNull())
        return {};
    if (displayFormat_.empty())
        return v.toString();
    if (v.isNumber())
        return formatNumber(v.toDouble(), displayFormat_);
    if (const auto* d = v.dateTimeIf())
        return formatDate(*d, displayFormat_);
    return v.toString();
}

} // namespace db
