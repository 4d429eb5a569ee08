#pragma once
// One call of a registered function: typed access to its arguments with Oracle's conversions
// (empty text is NULL, a number used as text takes its TO_CHAR form, a DATE is an ISO text) and
// the ways to set its result.

#include "base/DateTime.h"
#include "sqlfuncs/SqlFunctions.h"
#include "Number.h"

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sqlfuncs {

class FunctionCall {
public:
    FunctionCall(sqlite3_context* context, int argc, sqlite3_value** argv, const Nls& nls)
        : context_(context), argc_(argc), argv_(argv), nls_(nls) {}

    int count() const { return argc_; }
    const Nls& nls() const { return nls_; }
    sqlite3_value* raw(int i) const { return argv_[i]; }

    // NULL, or a text of no characters (Oracle has no empty text).
    bool isNull(int i) const;
    // Stored as an integer or a double.
    bool isNumeric(int i) const;
    // Whether any argument is NULL.
    bool anyNull() const;

    // The argument as text; a number gives its TO_CHAR form without format. NULL: nullopt.
    std::optional<std::string> text(int i) const;
    // The argument as a number; a text must read as one with '.' as decimal point (SQLite's
    // own number text) or, as Oracle's implicit conversion does, with the session decimal
    // character; else ORA-01722. NULL: nullopt.
    std::optional<Number> number(int i) const;
    // The argument as a whole number, truncated towards zero as Oracle does for positions and
    // counts. NULL: nullopt.
    std::optional<std::int64_t> integer(int i) const;
    // The argument as a DATE: an ISO text, or a text in the session's date format. A number is
    // ORA-00932. NULL: nullopt.
    std::optional<base::DateTime> date(int i) const;
    // Whether the argument is a text that holds an ISO date.
    bool isDateText(int i) const;

    void setNull();
    void setText(std::string_view text); // an empty text becomes NULL
    void setInteger(std::int64_t value);
    void setReal(double value);
    void setNumber(const Number& value);
    // A whole-valued double as an integer when it fits, else the double.
    void setWhole(double value);
    void setDate(const base::DateTime& value); // 'YYYY-MM-DD HH:MM:SS'
    void setArgument(int i);                   // the argument unchanged

private:
    sqlite3_context* context_;
    int argc_;
    sqlite3_value** argv_;
    const Nls& nls_;
};

using Implementation = void (*)(FunctionCall&);

} // namespace sqlfuncs
