/*
 * Fills a new database with demonstration data and reports how much was written and how long it
 * took. Help is answered first, then the options are parsed and the path required, and only then
 * is the database opened and handed to the generator. Usage errors give 2, and an exception from
 * opening or generating gives 1.
 */
#include "tools/kelvo-demo/DemoConsole.h"

#include "database/Schema.h"
#include "database/demo/Gerador.h"

#include <chrono>
#include <ostream>

namespace tools {

namespace {

constexpr const char* kUso =
    "Uso: kelvo-demo --database BANCO [--notas N] [--mes AAAA-MM] [--seed S] [--inconsistencias] [--parcial]\n"
    "                 [--fecha-mes]\n"
    "Grava o grupo de empresas de demonstração e um mês de seus documentos num banco novo (um arquivo ou um\n"
    "endereço postgresql://), depois de um mês apurado e fechado:\n"
    "  --notas N            os documentos do mês, de 12 a 1000000 (padrão 1000)\n"
    "  --mes AAAA-MM        o mês (padrão 2024-06)\n"
    "  --seed S             a mesma semente e o mesmo tamanho dão as mesmas linhas (padrão 1)\n"
    "  --inconsistencias    acrescenta uma nota ainda em digitação e uma nota de contingência não autorizada\n"
    "  --parcial            acrescenta uma apuração parcial dos dias 1 a 15 da empresa 1, com um lançamento, já apurada\n"
    "  --fecha-mes          apura e fecha o mês também (sem ela o mês fica aberto para \"&Apurar\")\n"
    "Um banco que já tem empresas é recusado e nada é escrito.\n"
    "Saída: 0 feito; 1 o banco recusou o trabalho; 2 erro de uso.\n";

} // namespace

int demoConsoleMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    // Looked for in all the arguments before parsing, so --help works even beside options that
    // would be refused.
    for (const std::string& a : args)
        if (a == "-h" || a == "--help") {
            out << kUso;
            return 0;
        }
    database::demo::Opcoes opcoes;
    std::string path;
    // A returned text is the refusal; otherwise opcoes and path are filled.
    if (auto erro = database::demo::leOpcoes(args, opcoes, &path)) {
        err << "kelvo-demo: " << *erro << " Veja kelvo-demo --help.\n";
        return 2;
    }
    if (path.empty()) {
        err << "kelvo-demo: Falta a opção --database. Veja kelvo-demo --help.\n";
        return 2;
    }
    // Started before the database is opened, so the reported time includes opening it.
    const auto inicio = std::chrono::steady_clock::now();
    // The carriage return rewrites the same line at each call, and the line feed comes only with
    // the last one, when feitos reaches total. Smaller runs leave the callback unset.
    if (opcoes.notas >= 10000)
        opcoes.progresso = [&err](int feitos, int total) {
            err << "\rkelvo-demo: " << feitos << " de " << total << " documentos" << (feitos >= total ? "\n" : "")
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
    // The month is printed as two digits, 6 as 0 and 6, giving 06/2024. The seconds are cut, not
    // rounded, to one decimal: 12.38 becomes 123 and then 12.3.
    out << "kelvo-demo: " << opcoes.notas << " documentos de " << opcoes.mes / 10 << opcoes.mes % 10 << '/'
        << opcoes.ano << (opcoes.fechaMes ? " (fechado)" : "") << " gravados em " << path << " em "
        << static_cast<int>(segundos * 10) / 10.0 << " s\n";
    return 0;
}

} // namespace tools
