#pragma once
// kelvo-boleto remessa and retorno: a remittance file written from a text description of its
// titles, and a return file read and listed.

#include <iosfwd>
#include <string>
#include <vector>

namespace tools {

// The arguments after the command's name; the exit status (0 done, 1 refused, 2 usage). Each
// throws nothing: refusals go to `err` as "kelvo-boleto: ..." lines.
int remessaMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int retornoMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace tools
