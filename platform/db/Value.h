#pragma once
// The value of a field, a parameter or a routine argument: the kinds the module's code tells
// apart (null, boolean, 32- and 64-bit integers, float, currency, date-time, string, blob).
// Text forms are the module's own: decimal comma, "dd/mm/yyyy"; the process locale never plays.

#include "base/DateTime.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace db {

enum class Kind { Null, Bool, Int32, Int64, Float, Currency, DateTime, String, Blob };

const char* kindName(Kind kind);

// A fixed-point amount with four decimals, as the suite's currency type holds it.
struct Currency {
    std::int64_t scaled = 0; // value * 10000
    static Currency fromDouble(double v);
    double toDouble() const { return static_cast<double>(scaled) / 10000.0; }
    auto operator<=>(const Currency&) const = default;
};

struct Blob {
    std::string bytes;
    bool operator==(const Blob&) const = default;
};

class Value {
public:
    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool v) : v_(v) {}
    Value(std::int32_t v) : v_(v) {}
    Value(std::int64_t v) : v_(v) {}
    Value(double v) : v_(v) {}
    Value(Currency v) : v_(v) {}
    Value(base::DateTime v) : v_(v) {}
    Value(std::string v) : v_(std::move(v)) {}
    Value(std::string_view v) : v_(std::string(v)) {}
    Value(const char* v) : v_(std::string(v)) {}
    Value(Blob v) : v_(std::move(v)) {}

    Kind kind() const { return static_cast<Kind>(v_.index()); }
    bool isNull() const { return kind() == Kind::Null; }
    bool isNumber() const;
    // Null, or a text of nothing but blanks: what a user left empty in an edit.
    bool isBlank() const;

    // Conversions as the dataset fields' As... accessors do them. Null gives 0, false, an empty
    // text or the zero date. A text that is no number or date raises db::SqlError.
    bool toBool() const;
    std::int32_t toInt() const;
    std::int64_t toInt64() const;
    double toDouble() const;
    Currency toCurrency() const;
    base::DateTime toDateTime() const;
    // The module's text form: "1,5", "-0,25", "dd/mm/yyyy" (with " hh:mm:ss" when the time is not
    // midnight), "True"/"False", the bytes of a blob, "" for null.
    std::string toString() const;
    const std::string& stringRef() const; // the string of a String value (empty otherwise)

    const base::DateTime* dateTimeIf() const { return std::get_if<base::DateTime>(&v_); }

    // Same kind and same value (null equals null). Numbers of different kinds compare by value.
    bool operator==(const Value& other) const;

private:
    std::variant<std::monostate, bool, std::int32_t, std::int64_t, double, Currency, base::DateTime,
                 std::string, Blob>
        v_;
};

} // namespace db
