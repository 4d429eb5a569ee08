/*
 * Runs SQL from -e options or standard input against one database and reports through the exit
 * status. The arguments are parsed and checked, the connection is opened, and the statements are
 * gathered with a label saying where each came from. They then pass in order through a session
 * object, which decides for each whether it ends, commits, opens or merely reads within the
 * transaction. Unless autocommit is on, the connection's transaction state is what ties the
 * statements together, so their order matters.
 */
#include "tools/kelvo-sql/SqlConsole.h"

#include "base/Text.h"
#include "database/Schema.h"
#include "db/BlockRunner.h"
#include "db/Connection.h"
#include "db/Script.h"
#include "db/SqlError.h"
#include "db/Statement.h"

#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>

namespace tools {

namespace {

constexpr const char* kUso =
    "Uso: kelvo-sql [--memory | BANCO | --create BANCO] [--user NOME] [--autocommit] [-e 'INSTRUÇÃO']...\n"
    "Executa instruções SQL num banco de dados: um arquivo, um endereço postgresql://USUARIO@SERVIDOR/BANCO\n"
    "(a senha vem de KELVO_DB_PASSWORD ou do arquivo que KELVO_DB_PASSWORD_FILE indica) ou, com --memory,\n"
    "um banco privado em memória. O banco precisa existir; --create BANCO cria um novo.\n"
    "Sem -e, as instruções vêm da entrada padrão: uma instrução termina com ';' no fim da linha, um bloco\n"
    "anônimo com uma linha só com '/'.\n"
    "As instruções correm numa transação: COMMIT a grava, ROLLBACK a desfaz, e o fim das instruções a grava\n"
    "quando todas deram certo. O primeiro erro desfaz a transação aberta e encerra (saída 1), com o erro e a\n"
    "instrução. Uma definição (CREATE, ALTER, DROP...) grava a transação aberta e a si mesma, como no Oracle.\n"
    "Com --autocommit cada instrução é gravada sozinha e um erro não interrompe as outras.\n"
    "Saída: 0 feito; 1 uma instrução ou o banco recusou o trabalho; 2 erro de uso.\n";

// COMMIT or ROLLBACK (with an optional WORK), the console's own words; nothing for any other text.
enum class Fim { Nenhum, Commit, Rollback };

// Compares whole words in upper case: "commit work" gives Commit, while "COMMIT WORK NOW" has a
// third word and gives Nenhum, so it goes on to the database as ordinary SQL.
Fim fimDeTransacao(const std::string& text)
{
    std::istringstream words(base::text::upper(text));
    std::string first, second, third;
    words >> first >> second >> third;
    if (!third.empty() || (!second.empty() && second != "WORK"))
        return Fim::Nenhum;
    return first == "COMMIT" ? Fim::Commit : first == "ROLLBACK" ? Fim::Rollback : Fim::Nenhum;
}

// A definition (CREATE, ALTER, DROP, TRUNCATE, ...): in Oracle it commits the open transaction and
// then itself, so that no ROLLBACK undoes it.
bool definicao(const std::string& text)
{
    std::istringstream words(base::text::upper(text));
    std::string first;
    words >> first;
    // Only the first word counts, and it must match in full.
    for (const char* word : {"CREATE", "ALTER", "DROP", "TRUNCATE", "RENAME", "COMMENT", "GRANT", "REVOKE"})
        if (first == word)
            return true;
    return false;
}

// One run of the console over its connection: the statements, the open transaction, the first
// failure.
class Sessao {
public:
    Sessao(db::Connection& conn, bool autocommit, std::ostream& out, std::ostream& err)
        : conn_(conn), autocommit_(autocommit), out_(out), err_(err)
    {
    }

    // Runs one statement; false when it failed (the message is written).
    bool executa(const std::string& text, const std::string& onde)
    {
        try {
            roda(text);
            return true;
        } catch (const std::exception& e) {
            // An SqlError gives its cause alone, because the statement's text is written right
            // after it; other exceptions have only what().
            const auto* sql = dynamic_cast<const db::SqlError*>(&e);
            err_ << "kelvo-sql: Erro na instrução " << onde << ": " << (sql ? sql->cause() : std::string(e.what()))
                 << "\nSQL: " << text << '\n';
            // With autocommit this session has opened no transaction, so there is nothing to undo
            // and earlier statements stay written.
            if (!autocommit_)
                desfaz();
            return false;
        }
    }

    // Commits what the statements left open; false when the commit failed.
    bool conclui()
    {
        // Nothing is pending when the run only read, or when its last change was followed by
        // COMMIT, ROLLBACK or a definition.
        if (autocommit_ || !conn_.inTransaction())
            return true;
        try {
            conn_.commit();
            return true;
        } catch (const std::exception& e) {
            err_ << "kelvo-sql: A transação não pôde ser gravada: " << e.what() << '\n';
            desfaz();
            return false;
        }
    }

    bool autocommit() const { return autocommit_; }

private:
    void roda(const std::string& text)
    {
        switch (fimDeTransacao(text)) {
        case Fim::Commit:
            // COMMIT with no open transaction is accepted and still confirmed, so a script may
            // repeat it freely; ROLLBACK below behaves the same.
            if (conn_.inTransaction())
                conn_.commit();
            out_ << "Commit concluído.\n";
            return;
        case Fim::Rollback:
            if (conn_.inTransaction())
                conn_.rollback();
            out_ << "Rollback concluído.\n";
            return;
        case Fim::Nenhum:
            break;
        }
        // The commit comes before the definition runs, so earlier work stays even if the
        // definition then fails. For INSERT followed by a faulty CREATE, the INSERT is committed,
        // the CREATE throws, and desfaz finds no transaction to undo.
        if (definicao(text) && conn_.inTransaction())
            conn_.commit();
        if (db::isAnonymousBlock(text)) {
            // A block may change data, so the transaction is opened before it runs, whatever it
            // contains.
            abre();
            db::runBlock(conn_, text, {});
            out_ << "PL/SQL procedure successfully completed.\n";
            return;
        }
        // Sequences, working tables and their indexes are kept by the engine: such statements run
        // through the connection, as the schema files do.
        if (db::parseCreateSequence(text) || conn_.adapt(text).temporaryTable) {
            out_ << conn_.execute(text) << " row(s) changed.\n";
            return;
        }
        // Preparing the statement first tells its parameters and column count without running it.
        // The column count separates queries from changes.
        db::Statement st(conn_, text);
        if (!st.paramNames().empty())
            throw db::SqlError("o console não recebe parâmetros (:" + st.paramNames().front() + ").", text);
        if (st.columnCount() == 0) {
            // A definition must not open a transaction: it would then wait for a later COMMIT and
            // could be rolled back.
            if (!definicao(text))
                abre();
            out_ << conn_.execute(text) << " row(s) changed.\n";
            return;
        }
        // A query reads in the open transaction, if any, and opens none: a read-only database reads.
        bool row = st.execute();
        // The header is written even when the query yields no row. The separator goes before each
        // column but the first, as in "A|B".
        for (int i = 0; i < st.columnCount(); ++i)
            out_ << (i ? "|" : "") << st.columnName(i);
        out_ << '\n';
        // execute() has already fetched the first row, so the loop prints before it calls next().
        for (; row; row = st.next()) {
            for (int i = 0; i < st.columnCount(); ++i)
                out_ << (i ? "|" : "") << st.value(i).toString();
            out_ << '\n';
        }
    }

    // The transaction a change goes into, opened by the first change after a start, COMMIT,
    // ROLLBACK or definition.
    void abre()
    {
        // Does nothing if a transaction is already open, so a run of changes shares the one opened
        // by the first.
        if (!autocommit_ && !conn_.inTransaction())
            conn_.startTransaction();
    }

    void desfaz()
    {
        if (!conn_.inTransaction())
            return;
        // A failed rollback is reported and not rethrown: this runs inside the handlers of executa
        // and conclui, and the exception would otherwise escape their true-or-false result.
        try {
            conn_.rollback();
            err_ << "kelvo-sql: As mudanças desde o último COMMIT foram desfeitas.\n";
        } catch (const std::exception& e) {
            err_ << "kelvo-sql: A transação não pôde ser desfeita: " << e.what() << '\n';
        }
    }

    // Borrowed, not owned: the connection and both streams must outlive the session.
    db::Connection& conn_;
    bool autocommit_;
    std::ostream& out_;
    std::ostream& err_;
};

// The statements of a script or of the -e list, in order, until the first failure unless every
// statement commits by itself; 0 when all ran and the work was committed.
int executaTodas(Sessao& sessao, const std::vector<std::pair<std::string, std::string>>& instrucoes)
{
    int falhas = 0;
    for (const auto& [texto, onde] : instrucoes) {
        if (sessao.executa(texto, onde))
            continue;
        ++falhas;
        // The work is already rolled back by executa at this point, so conclui is skipped. With
        // autocommit the loop goes on: if the second of three statements fails, the third still
        // runs and the result is 1.
        if (!sessao.autocommit())
            return 1;
    }
    if (!sessao.conclui())
        return 1;
    return falhas ? 1 : 0;
}

std::string usoErrado(const std::string& mensagem)
{
    return "kelvo-sql: " + mensagem + " Veja kelvo-sql --help.\n";
}

} // namespace

int sqlConsoleMain(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err)
{
    std::string path;
    bool memory = false;
    bool create = false;
    bool autocommit = false;
    std::vector<std::string> texts;
    db::ConnectionOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Checked once for the three options that take a value, so each args[++i] below stays
        // within the list.
        const bool takesValue = a == "-e" || a == "--user" || a == "--create";
        if (takesValue && i + 1 >= args.size()) {
            err << usoErrado("A opção " + a + " precisa de um valor.");
            return 2;
        }
        if (a == "-e") {
            texts.push_back(args[++i]);
        } else if (a == "--memory") {
            memory = true;
        } else if (a == "--autocommit") {
            autocommit = true;
        } else if (a == "--user") {
            options.user = db::upper(args[++i]);
        } else if (a == "-h" || a == "--help") {
            out << kUso;
            // Help ends the run as soon as it is reached, before the database arguments are
            // checked.
            return 0;
        } else if (a.size() > 1 && a[0] == '-' && a != "--create") {
            // A lone "-" is taken as a database name. "--create" is let through so that the next
            // branch can also refuse it when a database was already given.
            err << usoErrado("A opção " + a + " não existe.");
            return 2;
        } else if (!path.empty()) {
            err << usoErrado("Só um banco de dados pode ser dado.");
            return 2;
        } else {
            create = a == "--create";
            path = create ? args[++i] : a;
        }
    }
    // Exactly one of the two must be given. With --memory and a path both sides are true, and with
    // neither both are false; either way they are equal and the usage is refused.
    if (memory == !path.empty()) {
        err << usoErrado(memory ? "--memory não vai junto com um banco de dados."
                                : "Dê um banco de dados (arquivo ou endereço postgresql://), --create BANCO ou --memory.");
        return 2;
    }
    // A database in memory never exists beforehand, so it needs the same permission to be created
    // as --create. Otherwise a mistyped file name is refused rather than made into a new database.
    options.createMissing = create || memory;
    std::shared_ptr<db::Connection> conn;
    try {
        conn = database::openDatabase(memory ? ":memory:" : path, options);
    } catch (const std::exception& e) {
        err << "kelvo-sql: " << e.what() << '\n';
        return 1;
    }
    Sessao sessao(*conn, autocommit, out, err);
    std::vector<std::pair<std::string, std::string>> instrucoes;
    if (!texts.empty()) {
        // Each -e text is one statement and is not split; the label counts from 1, as in "2 de
        // -e".
        for (std::size_t i = 0; i < texts.size(); ++i)
            instrucoes.emplace_back(texts[i], std::to_string(i + 1) + " de -e");
    } else {
        // The whole input is read and split before the first statement runs, so a script that
        // cannot be split changes nothing. The extra parentheses keep this from being parsed as a
        // function declaration.
        const std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        try {
            for (const auto& st : db::splitScript(script))
                instrucoes.emplace_back(st.text, "da linha " + std::to_string(st.line));
        } catch (const std::exception& e) {
            err << "kelvo-sql: " << e.what() << '\n';
            return 1;
        }
    }
    return executaTodas(sessao, instrucoes);
}

} // namespace tools
