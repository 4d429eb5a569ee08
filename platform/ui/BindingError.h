#pragma once

#include <QString>

#include <stdexcept>

namespace ui {

// A data-aware control or grid column bound to a field that its dataset does not have: a fault
// of the form definition, reported with the names that locate it.
class BindingError : public std::runtime_error {
public:
    explicit BindingError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

} // namespace ui
