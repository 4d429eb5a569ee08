#pragma once
// The parameters of a dataset's SQL text: one entry per distinct ":name" (matched without regard
// to case), in order of first appearance. A parameter that was never given a value is unbound;
// one set to Null counts as bound.

#include "db/Value.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace db {

class Param {
public:
    explicit Param(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; } // as first written, without the colon
    const Value& value() const { return value_; }
    bool isNull() const { return value_.isNull(); }
    bool bound() const { return bound_; }

    void setValue(Value value);
    void clear(); // Null; counts as bound
    void setAsInteger(std::int32_t v) { setValue(Value(v)); }
    void setAsLargeInt(std::int64_t v) { setValue(Value(v)); }
    void setAsFloat(double v) { setValue(Value(v)); }
    void setAsCurrency(Currency v) { setValue(Value(v)); }
    void setAsBoolean(bool v) { setValue(Value(v)); }
    void setAsString(std::string_view v) { setValue(Value(v)); }
    void setAsDateTime(base::DateTime v) { setValue(Value(v)); }

    std::int32_t asInteger() const { return value_.toInt(); }
    double asFloat() const { return value_.toDouble(); }
    std::string asString() const { return value_.toString(); }
    base::DateTime asDateTime() const { return value_.toDateTime(); }

private:
    friend class Params;
    std::string name_;
    Value value_;
    bool bound_ = false;
};

class Params {
public:
    // `owner` names the dataset in messages.
    explicit Params(std::string owner = {}) : owner_(std::move(owner)) {}

    int count() const { return static_cast<int>(items_.size()); }
    bool empty() const { return items_.empty(); }
    Param& operator[](int index) { return *items_.at(static_cast<std::size_t>(index)); }
    const Param& operator[](int index) const { return *items_.at(static_cast<std::size_t>(index)); }

    Param* find(std::string_view name);
    const Param* find(std::string_view name) const;
    // Raises an error naming the parameter (and the SQL `context`) when the text lacks it.
    Param& byName(std::string_view name, std::string_view context = {});

    // Rebuilds the list from a SQL text; names that remain keep their values.
    void rebuild(std::string_view sql);
    // The first parameter that was never given a value, or nullptr.
    const Param* firstUnbound() const;
    // Every parameter as (upper-case name, value), for a statement or block runner.
    std::vector<std::pair<std::string, Value>> namedValues() const;

    void setOwner(std::string owner) { owner_ = std::move(owner); }

    // The distinct parameter names of a SQL text, in order, as first written. Strings, quoted
    // names and comments are skipped; "::" is a literal colon and ":=" an assignment. An
    // unterminated string or comment ends the scan without error (texts are built line by line).
    static std::vector<std::string> namesIn(std::string_view sql);

private:
    std::vector<std::unique_ptr<Param>> items_;
    std::string owner_;
};

// The first word of a SQL text outside comments, in upper case ("SELECT", "BEGIN"...); empty
// when the text holds nothing but blanks and comments.
std::string sqlLeadingWord(std::string_view sql);

} // namespace db
