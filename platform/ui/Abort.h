#pragma once

#include <exception>

namespace ui {

// The silent abort of the validation pattern: a handler that has already told the user what is
// wrong throws it to stop; the handler wiring swallows it and shows nothing more.
class Abort : public std::exception {
public:
    const char* what() const noexcept override { return "Operação cancelada"; }
};

} // namespace ui
