#include "tools/kelvo-efd/EfdConsole.h"

#include <iostream>

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    return tools::efdConsoleMain(args, std::cout, std::cerr);
}
