#pragma once
// kelvo-boleto remessa and retorno: a remittance file written from a text description of its
// titles, and a return file read and listed.

#include <iosfwd>
#include <string>
#include <vector>

namespace bankslip {
class TbsCobranca;
}

namespace tools {

// Reads the input file of `remessa` into the component's titles (and its [arquivo] values);
// false with the refusal in `erro` (naming the file and the line).
bool LerEntradaTitulos(const std::string& caminho, bankslip::TbsCobranca& cobranca, std::string& erro);

// The arguments after the command's name; the exit status (0 done, 1 refused, 2 usage). Each
// throws nothing: refusals go to `err` as "kelvo-boleto: ..." lines.
int remessaMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int retornoMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace tools
