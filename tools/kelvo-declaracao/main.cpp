#include "tools/kelvo-declaracao/DeclaracaoConsole.h"

#include <iostream>

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    return tools::declaracaoConsoleMain(args, std::cout, std::cerr);
}
