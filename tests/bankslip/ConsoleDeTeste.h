#pragma once
// The slip console run in the test's own process: its status and what it wrote to each stream.

#include "tools/kelvo-boleto/BoletoConsole.h"

#include <sstream>
#include <string>
#include <vector>

struct Saida {
    int status;
    std::string out;
    std::string err;
};

inline Saida executar(const std::vector<std::string>& args)
{
    std::ostringstream out, err;
    const int status = tools::boletoConsoleMain(args, out, err);
    return {status, out.str(), err.str()};
}
