/*
 * Connects the SQL console to the process's arguments and standard streams.
 */
#include "tools/kelvo-sql/SqlConsole.h"

#include <iostream>

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    return tools::sqlConsoleMain(args, std::cin, std::cout, std::cerr);
}
