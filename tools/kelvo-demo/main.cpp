/*
 * Passes the arguments, without the program's name, to demoConsoleMain.
 */
#include "tools/kelvo-demo/DemoConsole.h"

#include <iostream>

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    return tools::demoConsoleMain(args, std::cout, std::cerr);
}
