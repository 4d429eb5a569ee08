#include "tools/kelvo-efd/EfdConsole.h"

#include "framework/RotinasBanco.h"

#include <iostream>

int main(int argc, char** argv)
{
    // The state-registration library is written with the module libraries, in the folder "host"
    // beside this program.
    framework::CaminhoDllInscricao = "host";
    std::vector<std::string> args(argv + 1, argv + argc);
    return tools::efdConsoleMain(args, std::cout, std::cerr);
}
