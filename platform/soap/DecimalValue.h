#pragma once
// A decimal value object: an XML Schema decimal kept exact, as its text ("-12.50", "0.0001",
// "+3"), never as a binary floating-point number. A record owns the decimal objects of its members.

#include "soap/LiveObjects.h"

#include <memory>
#include <string>
#include <string_view>

namespace soap {

class DecimalValue : private detail::Counted {
public:
    // Refuses a text that is not an XML Schema decimal, quoting it and the place of the fault.
    explicit DecimalValue(std::string_view text);
    static std::unique_ptr<DecimalValue> parse(std::string_view text);

    const std::string& text() const { return text_; }

private:
    std::string text_;
};

} // namespace soap
