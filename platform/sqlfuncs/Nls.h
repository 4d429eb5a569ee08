#pragma once
// The session's NLS settings (NLS_NUMERIC_CHARACTERS, NLS_DATE_FORMAT), as the Oracle functions
// and the engine's session read them.

#include <string>

namespace sqlfuncs {

struct Nls {
    char decimal = ',';
    char group = '.';
    std::string dateFormat = "DD/MM/YYYY";
};

} // namespace sqlfuncs
