/*
 * Reads an id strictly: "12a" stops before the end and is refused, as is "0".
 */
#include "tools/console/ConsoleArgs.h"

#include <charconv>

namespace tools {

bool parsePositiveId(const std::string& text, int& id)
{
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, id);
    return ec == std::errc() && p == end && id > 0;
}

} // namespace tools
