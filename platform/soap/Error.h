#pragma once
// The one error type of the SOAP layer: a wrong member, kind, value, attribute list or lookup.
// The message names the class, member, operation or text at fault.

#include <stdexcept>
#include <string>

namespace soap {

class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

} // namespace soap
