#pragma once
// The project's console for its database: runs statements and anonymous blocks of the SQL subset
// and prints result rows as '|'-separated text under a header line.
//
// The statements run in one transaction, as in Oracle's own tools: COMMIT ends it, ROLLBACK undoes
// it, and a script or list of -e statements that ends without either commits at its end when
// every statement succeeded; the first failure undoes the open transaction and ends the run (exit
// 1), naming the error and the statement. A definition (CREATE, ALTER, DROP, ...) commits the
// open transaction and itself, as in Oracle. With --autocommit every statement commits by itself
// and a failure does not stop the others.

#include <iosfwd>
#include <string>
#include <vector>

namespace tools {

// The whole program: arguments as given to main (without the program name). 0 done; 1 a
// statement or the database refused the work; 2 a usage error.
int sqlConsoleMain(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

} // namespace tools
