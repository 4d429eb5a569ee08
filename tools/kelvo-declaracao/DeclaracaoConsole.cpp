#include "tools/kelvo-declaracao/DeclaracaoConsole.h"

#include "declarations/gia/GeracaoGia.h"

#include "database/Schema.h"
#include "db/Database.h"
#include "db/Statement.h"
#include "tools/console/ConsoleArgs.h"
#include "tools/console/ConsoleDialogs.h"
#include "ui/Abort.h"
#include "ui/Dialogs.h"

#include <iostream>

namespace tools {

namespace {

constexpr const char* kUsage =
    "Usage: kelvo-declaracao --database FILE-OR-URL --apuracao ID --declaracao gia --arquivo PATH\n"
    "                        [--usuario USER] [--opcao NOME=VALOR]...\n"
    "Writes the declaration of the assessment ID to PATH. The company, the period and the writer's\n"
    "class come from the assessment; --opcao sets one of the declaration's options (by its query\n"
    "parameter's name), the others keep the writer form's defaults. The writer's messages go to\n"
    "standard error.\n";

// The option's value, checked against the values its control offers.
bool opcaoValida(const std::string& nome, const std::string& valor, std::ostream& err)
{
    for (const declaracoes::gia::Opcao& o : declaracoes::gia::opcoesGia()) {
        if (o.nome != nome)
            continue;
        if (o.valores.empty())
            return true;
        for (const std::string& v : o.valores)
            if (v == valor)
                return true;
        err << "The option " << nome << " (" << o.controle << ") takes one of:";
        for (const std::string& v : o.valores)
            err << ' ' << v;
        err << "; not \"" << valor << "\".\n";
        return false;
    }
    err << "Unknown option " << nome << " for the declaration gia; it takes:";
    for (const declaracoes::gia::Opcao& o : declaracoes::gia::opcoesGia())
        err << ' ' << o.nome;
    err << ".\n";
    return false;
}

} // namespace

int declaracaoConsoleMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    std::string database, path, user, apuracao, declaracao;
    bool hasPath = false;
    std::vector<std::pair<std::string, std::string>> opcoes;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool value = i + 1 < args.size();
        if (a == "-h" || a == "--help") {
            out << kUsage;
            return 0;
        } else if (a == "--database" && value) {
            database = args[++i];
        } else if (a == "--apuracao" && value) {
            apuracao = args[++i];
        } else if (a == "--declaracao" && value) {
            declaracao = args[++i];
        } else if (a == "--arquivo" && value) {
            path = args[++i];
            hasPath = true;
        } else if (a == "--usuario" && value) {
            user = args[++i];
        } else if (a == "--opcao" && value) {
            const std::string& o = args[++i];
            const auto eq = o.find('=');
            if (eq == std::string::npos || eq == 0) {
                err << "An option is NOME=VALOR, not \"" << o << "\" (try --help)\n";
                return 2;
            }
            opcoes.emplace_back(o.substr(0, eq), o.substr(eq + 1));
        } else {
            err << "Unknown or incomplete option: " << a << " (try --help)\n";
            return 2;
        }
    }
    int id = 0;
    if (database.empty() || !hasPath || !parsePositiveId(apuracao, id) || declaracao.empty()) {
        err << (apuracao.empty() || parsePositiveId(apuracao, id) ? "" : "The assessment must be a positive number.\n")
            << kUsage;
        return 2;
    }
    if (declaracao != "gia") {
        err << "Unknown declaration \"" << declaracao << "\"; this program writes: gia.\n";
        return 2;
    }
    for (const auto& [nome, valor] : opcoes)
        if (!opcaoValida(nome, valor, err))
            return 2;

    ConsoleDialogs dialogs(err);
    ui::DialogsScope scope(dialogs);
    try {
        db::ConnectionOptions options;
        if (!user.empty())
            options.user = db::upper(user);
        auto conn = database::openDatabase(database, options);
        db::Database component("Data_Base");
        component.adoptHandle(conn);

        db::Statement clock(*conn, "SELECT SYSDATE FROM DUAL");
        clock.execute();
        declaracoes::gia::Opcoes valores = declaracoes::gia::opcoesPadrao(clock.value(0).toDateTime());
        clock.reset();
        for (const auto& [nome, valor] : opcoes)
            valores[nome] = valor;

        const auto result = declaracoes::gia::geraGiaDaApuracao(*conn, id, path, valores, ui::Dialogs::instance());
        if (!result)
            return 1;
        out << result->caminho << ": " << result->linhas << " linhas, " << result->bytes << " bytes\n";
        return 0;
    } catch (const ui::Abort&) {
        return 1;
    } catch (const std::exception& e) {
        err << "Erro: " << e.what() << '\n';
        return 1;
    }
}

} // namespace tools
