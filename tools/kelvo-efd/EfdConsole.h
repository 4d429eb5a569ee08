#pragma once
// kelvo-efd: writes the EFD ICMS/IPI file of one assessment without a screen, through the same
// run and failure path as the writer form, with the form's default options. The layout is the one
// the assessment's period asks for; the form's messages go to standard error.

#include <iosfwd>
#include <string>
#include <vector>

namespace tools {

// The whole program: arguments as given to main (without the program name). 0 when the file was
// written; 1 when the run failed or was refused; 2 for bad options.
int efdConsoleMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace tools
