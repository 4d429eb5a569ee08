/*
 * Passes the arguments, without the program name, to the services console.
 */
#include "tools/kelvo-services/ServicesConsole.h"

#include <iostream>

int main(int argc, char** argv)
{
    return services::runServicesConsole(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
