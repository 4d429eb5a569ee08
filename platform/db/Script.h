#pragma once
// Splits a script into statements as Oracle's console reads one: a statement ends with ';' at
// the end of a line, an anonymous block (BEGIN/DECLARE) with a line holding only '/'. Semicolons
// inside strings, quoted names and comments do not end anything.

#include <string>
#include <string_view>
#include <vector>

namespace db {

struct ScriptStatement {
    std::string text; // without the closing ';' of a statement; a block keeps its "END;"
    int line = 0;     // 1-based line where it starts
};

std::vector<ScriptStatement> splitScript(std::string_view script);

} // namespace db
