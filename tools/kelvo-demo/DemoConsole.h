#pragma once
// kelvo-demo: writes the demo company group and a month of its documents into a new database.
//
//   kelvo-demo --database FILE-OR-URL [--notas N] [--mes AAAA-MM] [--seed S] [--inconsistencias]
//              [--parcial] [--fecha-mes]
//
// A bad option, an existing database that already holds companies or a failure (a run or a
// closing refused included) writes nothing and ends with a non-zero status; from 10,000 documents on a progress line goes to standard error.

#include <iosfwd>
#include <string>
#include <vector>

namespace tools {

int demoConsoleMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace tools
