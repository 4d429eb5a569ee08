#include "tools/kelvo-boleto/BoletoConsole.h"

#include <iostream>

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    return tools::boletoConsoleMain(args, std::cout, std::cerr);
}
