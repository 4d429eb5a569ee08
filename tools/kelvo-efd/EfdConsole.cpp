#include "tools/kelvo-efd/EfdConsole.h"

#include "efd/engine/Run.h"
#include "efd/layouts/Layouts.h"

#include "db/Database.h"
#include "db/Snapshot.h"
#include "db/Statement.h"
#include "textfile/FileError.h"
#include "tools/console/AssessmentArgs.h"
#include "tools/console/ConsoleDialogs.h"
#include "ui/Abort.h"
#include "ui/Dialogs.h"

#include <iostream>
#include <memory>

namespace tools {

namespace {

constexpr const char* kUsage =
    "Uso: kelvo-efd --database BANCO --apuracao ID --arquivo CAMINHO [--usuario USUARIO] [--rascunho]\n"
    "Grava em CAMINHO o arquivo da EFD ICMS/IPI da apuração ID, no leiaute que o seu período pede, com as\n"
    "opções padrão do formulário. BANCO é um arquivo que existe ou um endereço postgresql://. As mensagens\n"
    "vão para a saída de erros. Saída: 0 arquivo gravado; 1 a geração falhou ou foi recusada; 2 erro de uso.\n"
    "A apuração deve estar fechada; com --rascunho uma apuração aberta é gravada como rascunho, com\n"
    "\"-RASCUNHO\" antes da extensão de CAMINHO.\n";

// The draft's name: "-RASCUNHO" before the extension of the file's name ("efd.txt" gives
// "efd-RASCUNHO.txt").
std::string nomeDeRascunho(const std::string& path)
{
    const std::size_t barra = path.find_last_of('/');
    const std::size_t ponto = path.rfind('.');
    const std::size_t corte =
        ponto != std::string::npos && (barra == std::string::npos || ponto > barra + 1) ? ponto : path.size();
    return path.substr(0, corte) + "-RASCUNHO" + path.substr(corte);
}

} // namespace

int efdConsoleMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    bool rascunho = false;
    const std::vector<ConsoleOption> proprias = {
        {"--rascunho", [&](const std::string&) { rascunho = true; return std::string(); }, false, true},
    };
    AssessmentArgs options("kelvo-efd", kUsage);
    if (const auto status = options.read(args, proprias, out, err))
        return *status;
    const int id = options.apuracao();

    ConsoleDialogs dialogs(err);
    ui::DialogsScope scope(dialogs);
    try {
        const std::shared_ptr<db::Connection> conn = options.openDatabase(err);
        if (!conn)
            return 1;
        db::Database component("Data_Base");
        component.adoptHandle(conn);
        component.makeDefault();

        // The row and every register read from one state of the database: another user who
        // reopens, changes and closes the month again meanwhile changes nothing in this file.
        db::Snapshot snapshot(*conn);
        // The layout the period start asks for, as the assessment's dispatch chooses it.
        db::Statement q(*conn, "SELECT a.CODIGO_EMPRESA, a.DATA_INICIAL, a.DATA_FINAL, a.CODIGO_CONTA_CONTABIL, "
                               "KELVO_FIS.PKG_APURACAO_ICMS.BuscaVersaoEFDFiscal(a.DATA_INICIAL) VERSAO, a.DATA_FECHAMENTO "
                               "FROM KELVO_FIS.APURACAO_ICMS a WHERE a.ID_APURACAO_ICMS = :id_apuracao_icms");
        q.bind("id_apuracao_icms", db::Value(id));
        if (!q.execute()) {
            err << "Erro: Não existe a apuração " << id << ".\n";
            return 1;
        }
        const std::string version = q.value(4).toString();
        if (!efd::hasLayout(version)) {
            err << "Erro: O leiaute " << (version.empty() ? std::string("(nenhum)") : version)
                << " da EFD ICMS/IPI, que o período da apuração pede, ainda não é gerado por este sistema.\n";
            return 1;
        }
        // The file is the declaration of a closed month, as the form's dispatch has it; an open
        // month's figures may still change, and its file is a draft by its name.
        const db::Value fechada = q.value(5);
        if (fechada.isNull() && !rascunho) {
            err << "Erro: A apuração " << id << " não está fechada: feche a apuração antes de gerar o arquivo, "
                << "ou gere um rascunho com --rascunho.\n";
            return 1;
        }
        efd::Inputs inputs;
        inputs.company = q.value(0).toInt();
        inputs.assessment = id;
        inputs.start = q.value(1).toDateTime();
        inputs.end = q.value(2).toDateTime();
        inputs.account = q.value(3);
        inputs.path = rascunho ? nomeDeRascunho(options.arquivo()) : options.arquivo();
        q.reset();
        efd::OptionValues defaults;
        defaults.baseDate = inputs.end;
        efd::Run run(*conn, efd::layout(version), inputs, defaults, ui::Dialogs::instance());
        const efd::Result result = run.execute();
        snapshot.end();
        out << result.path << ": " << result.lines << " linhas, " << result.bytes << " bytes (leiaute " << version << ")\n";
        return 0;
    } catch (const ui::Abort&) {
        return 1;
    } catch (const std::exception& e) {
        err << "Erro: " << e.what() << '\n';
        return 1;
    }
}

} // namespace tools
