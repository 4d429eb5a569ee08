/*
 * Generates the EFD file of one assessment from the command line, under the same preconditions as
 * the assessment's button. The options fill local variables, the database is opened, and a
 * snapshot is taken before the assessment's row is read, so the checks and the file see one state.
 * The row then gives the layout and the inputs, the block H options adjust the defaults, and
 * efd::Run writes the file. The snapshot is ended before the generation is recorded, which is done
 * for a final file and not for a draft.
 */
#include "tools/kelvo-efd/EfdConsole.h"

#include "efd/engine/Run.h"
#include "efd/forms/GeracaoApuracao.h"
#include "efd/layouts/Layouts.h"

#include "db/Database.h"
#include "db/Snapshot.h"
#include "db/Statement.h"
#include "framework/RotinasBanco.h"
#include "textfile/FileError.h"
#include "tools/console/AssessmentArgs.h"
#include "tools/console/ConsoleDialogs.h"
#include "ui/Abort.h"
#include "ui/Dialogs.h"

#include <QDate>
#include <QString>

#include <iostream>
#include <optional>
#include <memory>

namespace tools {

namespace {

constexpr const char* kUsage =
    "Uso: kelvo-efd --database BANCO --apuracao ID --arquivo CAMINHO [--usuario USUARIO] [--rascunho]\n"
    "                 [--aceita-contingencia] [--bloco-h [--data-base AAAA-MM-DD] [--valor-unitario 0..3] [--tabela-preco N] [--conta N]]\n"
    "Grava em CAMINHO o arquivo da EFD ICMS/IPI da apuração ID, no leiaute que o seu período pede, com as\n"
    "opções padrão do formulário. BANCO é um arquivo que existe ou um endereço postgresql://. As mensagens\n"
    "vão para a saída de erros, e também, depois do arquivo gravado, as inconsistências encontradas (título,\n"
    "código, nome, detalhe, UF e quantidade, uma por linha). Saída: 0 arquivo gravado; 1 a geração falhou\n"
    "ou foi recusada; 2 erro de uso.\n"
    "A apuração deve estar fechada; com --rascunho uma apuração aberta é gravada como rascunho, com\n"
    "\"-RASCUNHO\" antes da extensão de CAMINHO.\n"
    "Antes do arquivo valem as condições do botão da apuração, na mesma ordem e com os mesmos textos:\n"
    "documentos inconsistentes, notas em contingência (a pergunta é respondida Não, salvo com\n"
    "--aceita-contingencia), apuração fechada, ordens de produção abertas com o bloco K, o e-mail do\n"
    "contador no leiaute 007. O arquivo gravado fica na apuração com o usuário e a data da geração,\n"
    "como o botão o guarda (um rascunho não).\n"
    "--bloco-h gera o bloco H (inventário físico) com o estoque do sistema na data base (padrão: o último\n"
    "dia da apuração), valorado por --valor-unitario: 0 custo do produto (padrão), 1 custo médio ponderado,\n"
    "2 tabela de preço de estoque (--tabela-preco N, o número da tabela), 3 última entrada; --conta N é a\n"
    "conta contábil (CODIGO_CONTA_CONTABIL) do inventário, no lugar da conta da apuração.\n";

// The draft's name: "-RASCUNHO" before the extension of the file's name ("efd.txt" gives
// "efd-RASCUNHO.txt").
std::string nomeDeRascunho(const std::string& path)
{
    // The dot counts as an extension only when it lies in the last path component and is not that
    // component's first character. In "out.d/efd" the dot is before the slash, and in "dir/.efd"
    // it follows it directly, so both get the suffix at the end: "out.d/efd-RASCUNHO" and
    // "dir/.efd-RASCUNHO".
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
    bool aceitaContingencia = false;
    bool blocoH = false;
    // dataBase and conta are optional so that "not given" can be told from a value; for
    // tabelaPreco zero means not given, which works because its handler accepts nothing below 1.
    std::optional<base::DateTime> dataBase;
    int valorUnitario = 0;
    double tabelaPreco = 0;
    std::optional<int> conta;
    // Accepts a whole number within the range and nothing after it: for "3x" stoi reads 3 but uses
    // one character of two, so the answer is false. Empty text and overflow make stoi throw and
    // also give false. valor is written before the range is tested, so it is good only after a
    // true answer.
    const auto inteiro = [](const std::string& texto, int minimo, int maximo, int& valor) {
        try {
            std::size_t usados = 0;
            valor = std::stoi(texto, &usados);
            return usados == texto.size() && valor >= minimo && valor <= maximo;
        } catch (const std::exception&) {
            return false;
        }
    };
    const std::vector<ConsoleOption> proprias = {
        {"--rascunho", [&](const std::string&) { rascunho = true; return std::string(); }, false, true},
        {"--aceita-contingencia", [&](const std::string&) { aceitaContingencia = true; return std::string(); }, false, true},
        {"--bloco-h", [&](const std::string&) { blocoH = true; return std::string(); }, false, true},
        {"--data-base",
         [&](const std::string& v) {
             // isValid also refuses dates that do not exist, such as 2024-02-30.
             const QDate d = QDate::fromString(QString::fromStdString(v), QStringLiteral("yyyy-MM-dd"));
             if (!d.isValid())
                 return std::string("--data-base pede uma data AAAA-MM-DD");
             dataBase = base::DateTime::fromParts(d.year(), d.month(), d.day());
             return std::string();
         }},
        {"--valor-unitario",
         [&](const std::string& v) {
             return inteiro(v, 0, 3, valorUnitario) ? std::string() : std::string("--valor-unitario pede 0, 1, 2 ou 3");
         }},
        {"--tabela-preco",
         [&](const std::string& v) {
             // The number is read into a local first, so tabelaPreco changes only when the value
             // is accepted.
             int n = 0;
             if (!inteiro(v, 1, 999999999, n))
                 return std::string("--tabela-preco pede o número de uma tabela");
             tabelaPreco = n;
             return std::string();
         }},
        {"--conta",
         [&](const std::string& v) {
             int n = 0;
             if (!inteiro(v, 1, 999999999, n))
                 return std::string("--conta pede o código de uma conta contábil");
             conta = n;
             return std::string();
         }},
    };
    AssessmentArgs options("kelvo-efd", kUsage);
    // Rules that involve two options are left until after this call, since the options may come in
    // any order.
    if (const auto status = options.read(args, proprias, out, err))
        return *status;
    const int id = options.apuracao();

    // dialogs must outlive scope, which the order of declaration ensures.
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
        // The row and the button's preconditions, in its order and with its texts (one routine
        // for both): a draft of an open month skips only the closed check.
        const std::optional<efd::ApuracaoEfd> apuracao = efd::leApuracaoEfd(*conn, id);
        if (!apuracao) {
            err << "Erro: Não existe a apuração " << id << ".\n";
            return 1;
        }
        // An open assessment is let through only as a draft. This test comes before the shared
        // checks so that the message can mention --rascunho.
        if (apuracao->dataFechamento.isNull() && !rascunho) {
            err << "Erro: A apuração " << id << " não está fechada: feche a apuração antes de gerar o arquivo, "
                << "ou gere um rascunho com --rascunho.\n";
            return 1;
        }
        // The checks run on a copy. For a draft of an open month the copy gets the period's last
        // day as its closing date, which satisfies the closed check and leaves the others in
        // force; the row in apuracao keeps its null date.
        efd::ApuracaoEfd verificada = *apuracao;
        if (rascunho && verificada.dataFechamento.isNull())
            verificada.dataFechamento = db::Value(verificada.dataFinal);
        // The last argument is the answer to the question about contingency notes: No unless
        // --aceita-contingencia was given.
        efd::verificaGeracaoEfd(*conn, verificada, ui::Dialogs::instance(), aceitaContingencia ? ui::mrYes : ui::mrNo);
        const std::string version = apuracao->versaoEfd;
        // Tested before efd::layout is asked for this version further down.
        if (!efd::hasLayout(version)) {
            err << "Erro: " << efd::leiauteNaoGerado(version) << "\n";
            return 1;
        }
        efd::Inputs inputs;
        inputs.company = apuracao->empresa;
        inputs.assessment = id;
        inputs.start = apuracao->dataInicial;
        inputs.end = apuracao->dataFinal;
        inputs.account = apuracao->contaContabil;
        inputs.geraBloco1010 = apuracao->geraBloco1010;
        // The name depends on --rascunho alone: a closed assessment run with it also gets the
        // draft name, and its generation is not recorded.
        inputs.path = rascunho ? nomeDeRascunho(options.arquivo()) : options.arquivo();
        // Replaces the assessment's account for this run; without --bloco-h the option is refused
        // further down, before anything is generated.
        if (conta)
            inputs.account = db::Value(*conta);
        efd::OptionValues defaults;
        // The base date starts as the last day of the period, and --data-base replaces it only
        // inside the block H branch.
        defaults.baseDate = inputs.end;
        if (blocoH) {
            // Basis 2 values the stock by a price table, so it cannot go on without one.
            if (valorUnitario == 2 && tabelaPreco == 0) {
                err << "Erro: --valor-unitario 2 pede --tabela-preco.\n";
                return 1;
            }
            if (tabelaPreco != 0) {
                // The table by its number, as the form's price-table edit takes it.
                db::Statement t(*conn, "SELECT SEQUENCIAL_TABELA_PRECO FROM KELVO_VEN.TABELA_PRECO "
                                       "WHERE NUMERO_TABELA = :numero AND CANCELADO = 0");
                // Up to here tabelaPreco holds the number the user typed, at most 999999999, which
                // a double keeps exactly, so the cast loses nothing.
                t.bind("numero", db::Value(static_cast<std::int64_t>(tabelaPreco)));
                if (!t.execute()) {
                    err << "Erro: Tabela de Preço não cadastrada ou está cancelada!\n";
                    return 1;
                }
                // From here on the same variable holds the table's sequential key instead of its
                // number, and that key is what goes to defaults.priceTable.
                tabelaPreco = t.value(0).toDouble();
            }
            defaults.blockH = true;
            defaults.unitBasis = valorUnitario;
            defaults.priceTable = tabelaPreco;
            if (dataBase)
                defaults.baseDate = *dataBase;
        } else if (dataBase || valorUnitario != 0 || tabelaPreco != 0 || conta) {
            err << "Erro: --data-base, --valor-unitario, --tabela-preco e --conta valem só com --bloco-h.\n";
            return 2;
        }
        efd::Run run(*conn, efd::layout(version), inputs, defaults, ui::Dialogs::instance());
        // The console asks nothing: the inconsistencies found go to the error output as rows.
        run.setReportOutput(&err);
        // An exception here skips the recording below, so a failed run leaves no record of a
        // generation.
        const efd::Result result = run.execute();
        // The reading is over, so the snapshot is closed before the record is written to the same
        // connection.
        snapshot.end();
        // The declaration's record, as the button keeps it: who generated it, when, and the file.
        if (!rascunho)
            efd::gravaGeracaoEfd(*conn, id, result.path, apuracao->contaContabil, framework::UsuarioBanco());
        out << result.path << ": " << result.lines << " linhas, " << result.bytes << " bytes (leiaute " << version << ")\n";
        return 0;
    } catch (const ui::Abort&) {
        // An abort sets the status and adds no message here; other exceptions are printed below.
        return 1;
    } catch (const std::exception& e) {
        err << "Erro: " << e.what() << '\n';
        return 1;
    }
}

} // namespace tools
