#pragma once
// kelvo-boleto: builds the barcode and digitable line of one collection title from the command
// line (codigo), and checks a barcode or digitable line that someone typed or read (valida).
// Results go to `out` as "chave=valor" lines in a fixed order; each problem is one line on `err`.
// Exit status: 0 done; 1 input refused or a check failed; 2 usage error (with the usage line).

#include <iosfwd>
#include <string>
#include <vector>

namespace tools {

// The whole program: the arguments as given to main, without the program's name.
int boletoConsoleMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace tools
