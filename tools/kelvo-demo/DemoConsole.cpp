#include "tools/kelvo-demo/DemoConsole.h"

#include "database/Schema.h"
#include "database/demo/Gerador.h"

#include <chrono>
#include <ostream>

namespace tools {

namespace {

constexpr const char* kUso =
    "Usage: kelvo-demo --database FILE-OR-URL [--notas N] [--mes AAAA-MM] [--seed S] [--inconsistencias] [--parcial]\n"
    "                  [--fecha-mes]\n"
    "Writes the demo company group and a month of its documents into a new database, after a month\n"
    "run and closed:\n"
    "  --notas N            documents of the month, 12 to 1000000 (default 1000)\n"
    "  --mes AAAA-MM        the month (default 2024-06)\n"
    "  --seed S             the same seed and size give the same rows (default 1)\n"
    "  --inconsistencias    adds a note still being keyed and an unauthorised contingency note\n"
    "  --parcial            adds a partial assessment of days 1 to 15 for company 1, with a typed entry, run\n"
    "  --fecha-mes          runs and closes the month too (without it the month stays open for \"&Apurar\")\n";

} // namespace

int demoConsoleMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    for (const std::string& a : args)
        if (a == "-h" || a == "--help") {
            out << kUso;
            return 0;
        }
    database::demo::Opcoes opcoes;
    std::string path;
    if (auto erro = database::demo::leOpcoes(args, opcoes, &path)) {
        err << "kelvo-demo: " << *erro << " (try --help)\n";
        return 2;
    }
    if (path.empty()) {
        err << "kelvo-demo: give the database with --database FILE-OR-URL (try --help)\n";
        return 2;
    }
    const auto inicio = std::chrono::steady_clock::now();
    if (opcoes.notas >= 10000)
        opcoes.progresso = [&err](int feitos, int total) {
            err << "\rkelvo-demo: " << feitos << " of " << total << " documents" << (feitos >= total ? "\n" : "")
                << std::flush;
        };
    try {
        auto conn = database::openDatabase(path);
        database::demo::geraDemo(*conn, opcoes);
    } catch (const std::exception& e) {
        err << "kelvo-demo: " << e.what() << '\n';
        return 1;
    }
    const double segundos =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    out << "kelvo-demo: " << opcoes.notas << " documents of " << opcoes.mes / 10 << opcoes.mes % 10 << '/'
        << opcoes.ano << (opcoes.fechaMes ? " (closed)" : "") << " written to " << path << " in " << static_cast<int>(segundos * 10) / 10.0 << " s\n";
    return 0;
}

} // namespace tools
