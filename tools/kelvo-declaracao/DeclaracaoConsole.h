#pragma once
// kelvo-declaracao: writes a state declaration of one assessment without a screen, through the
// same generation as the assessment's dispatch (its checks and refusals, the writer's failure
// policy); the company, the period and the writer's class come from the assessment, the options
// from --opcao NOME=VALOR (the declaration's query parameters), else the form's defaults. The
// writer's messages go to standard error.

#include <iosfwd>
#include <string>
#include <vector>

namespace tools {

// The whole program: arguments as given to main (without the program name). 0 when the file was
// written; 1 when the run failed or was refused; 2 for bad options (an unknown option name lists
// the names the declaration takes; a value outside the control's lists its values).
int declaracaoConsoleMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace tools
