#pragma once
// A date-time value object: an XML Schema dateTime kept in its lexical form
// ("2024-03-01T08:30:00", "2024-03-01T08:30:00.5-03:00"), checked when it is made. A record owns
// the date-time objects of its members.

#include "soap/LiveObjects.h"

#include <memory>
#include <string>
#include <string_view>

namespace soap {

class DateTimeValue : private detail::Counted {
public:
    // Refuses a text that is not an XML Schema dateTime, quoting it and the place of the fault.
    explicit DateTimeValue(std::string_view text);
    static std::unique_ptr<DateTimeValue> parse(std::string_view text);

    const std::string& text() const { return text_; }

private:
    std::string text_;
};

} // namespace soap
