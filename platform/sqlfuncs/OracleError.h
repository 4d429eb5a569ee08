#pragma once
// An error that Oracle would raise: the message starts with its ORA- code, so that code reading
// the message (the error form, tests) sees what the real database says.

#include <stdexcept>
#include <string>

namespace sqlfuncs {

class OracleError : public std::runtime_error {
public:
    explicit OracleError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace sqlfuncs
