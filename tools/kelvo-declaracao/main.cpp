#include "tools/kelvo-declaracao/DeclaracaoConsole.h"

#include "framework/RotinasBanco.h"

#include <iostream>

int main(int argc, char** argv)
{
    // The state-registration library (the PGVAT's participants) is written with the module
    // libraries, in the folder "host" beside this program.
    framework::CaminhoDllInscricao = "host";
    std::vector<std::string> args(argv + 1, argv + argc);
    return tools::declaracaoConsoleMain(args, std::cout, std::cerr);
}
