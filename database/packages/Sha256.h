#pragma once
// SHA-256 (FIPS 180-4) for the role password digests of the stand-in server.

#include <string>
#include <string_view>

namespace database {

// The digest of the bytes, as 64 lower-case hexadecimal digits.
std::string sha256Hex(std::string_view bytes);

} // namespace database
