#pragma once
// A fault of a layout's declaration (an unknown node, a hook that does not exist, a bind the SQL
// lacks...): found when the registry resolves the layout, before any file is written.

#include <stdexcept>
#include <string>

namespace efd {

class LayoutError : public std::runtime_error {
public:
    explicit LayoutError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace efd
