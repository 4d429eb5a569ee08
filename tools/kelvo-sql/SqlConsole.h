#pragma once
// The project's console for its database: runs statements and anonymous blocks of the SQL subset
// and prints result rows as '|'-separated text under a header line.

#include "db/Connection.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace tools {

// Runs one statement or block; rows go to `out`. Returns false (after writing the message to
// `err`) when it fails.
bool runSqlText(db::Connection& conn, const std::string& text, std::ostream& out, std::ostream& err);

// Runs every statement of a script (';' at a line end, '/' alone on a line after a block).
// Returns the number of statements that failed.
int runSqlScript(db::Connection& conn, const std::string& script, std::ostream& out, std::ostream& err);

// The whole program: arguments as given to main (without the program name).
int sqlConsoleMain(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

} // namespace tools
