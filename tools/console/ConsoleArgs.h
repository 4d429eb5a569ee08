#pragma once
// The argument forms the headless consoles share.

#include <string>

namespace tools {

// A positive whole number written in full ("12"; not "12a", "-1" or "0").
bool parsePositiveId(const std::string& text, int& id);

} // namespace tools
