// The consoles' one convention (README, "One convention for every console"), held by every console
// run as a user runs it: --help (and each kelvo-boleto command's), an unknown option, an option
// without its value, a missing file, a folder given as a file, a missing password file, a read-only
// database, each with its exit status and its message, and nothing left on disk by a refusal.

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// A console under test: the name its messages start with and the path of its built executable,
// which comes in as a macro from the build.
struct Program {
    const char* name;
    const char* path;
};

// The name is more than a label: the tests compare it with the start of the usage line and of each
// error, so it has to be what the program calls itself.
const Program sql{"kelvo-sql", KELVO_SQL_PROGRAM};
const Program demo{"kelvo-demo", KELVO_DEMO_PROGRAM};
const Program efd{"kelvo-efd", KELVO_EFD_PROGRAM};
const Program declaracao{"kelvo-declaracao", KELVO_DECLARACAO_PROGRAM};
const Program boleto{"kelvo-boleto", KELVO_BOLETO_PROGRAM};
const Program services{"kelvo-services", KELVO_SERVICES_PROGRAM};
const Program host{"kelvo-host", KELVO_HOST_PROGRAM};

// exitCode stays -1 when the console did not end or crashed, which matches none of the statuses
// the tests expect (0, 1 and 2).
struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Two folders are kept apart: dir holds the files named on the command line and is the one
// entries() scans, while home takes whatever a console or Qt writes for the user. With a single
// folder, a settings file would count as something left behind by a refusal.
class Consoles : public testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no console is started with
    // paths in a folder that was never made.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Only builds the name and creates nothing, so it also serves for files that must be missing.
    std::string path(const char* name) const { return dir.filePath(QString::fromUtf8(name)).toStdString(); }

    // Runs a console in a clean environment: no password setting but `extra`, a home of its own in
    // the test's folder, windows offscreen.
    Outcome run(const Program& p, const std::vector<std::string>& args, const std::vector<std::string>& extra = {})
    {
        // The rest of the system's environment is kept, since the programs may need it to find
        // their libraries.
        auto env = QProcessEnvironment::systemEnvironment();
        // keys() returns a list of its own, so removing from env inside the loop is sound. The
        // prefix PGPASS covers both PGPASSWORD and PGPASSFILE, so a developer's own password
        // settings cannot change an outcome.
        for (const QString& key : env.keys())
            if (key.startsWith(QStringLiteral("KELVO_")) || key.startsWith(QStringLiteral("PGPASS")))
                env.remove(key);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        // As a desktop session gives it: the window system's folder, the user's alone.
        const std::filesystem::path runtime = home.filePath(QStringLiteral("runtime")).toStdString();
        // A test calls run() many times with the same home; create_directories accepts a folder
        // that is already there.
        std::filesystem::create_directories(runtime);
        // Mode 0700. Qt warns on standard error about a runtime folder with other permissions, and
        // that line would break the tests that compare standard error exactly.
        std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(runtime.string()));
        // Applied after the clean-up above, so a KELVO_ setting given by the test reaches the
        // console.
        for (const std::string& e : extra) {
            // Splits at the first '=', so a value may hold further ones. Each entry needs an '=':
            // "KELVO_DB_PASSWORD_FILE=/tmp/x/senha" gives the name before it and the path after
            // it.
            const auto equal = e.find('=');
            env.insert(QString::fromStdString(e.substr(0, equal)), QString::fromStdString(e.substr(equal + 1)));
        }
        QStringList list;
        for (const std::string& a : args)
            list << QString::fromStdString(a);
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(QString::fromUtf8(p.path), list);
        Outcome o;
        // Waits up to two minutes. False also comes back when the program could not be started, so
        // a wrong path ends here too, as a failure with exitCode -1.
        if (!process.waitForFinished(120000)) {
            ADD_FAILURE() << p.name << " did not end";
            process.kill();
            // Waits for the killed process to end, so that the QProcess is not destroyed while its
            // program still runs.
            process.waitForFinished();
            return o;
        }
        // exitCode() means something only after a normal exit; a crash is turned into -1 so that
        // it cannot pass for a status of the convention.
        o.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        // The two channels are kept separate, which lets a test require that one of them is empty.
        o.out = process.readAllStandardOutput().toStdString();
        o.err = process.readAllStandardError().toStdString();
        return o;
    }

    // The names under the test's folder, to tell that a refusal created nothing.
    std::set<std::string> entries() const
    {
        // A set, because the order of a directory iteration is unspecified. It holds full paths at
        // every depth but no contents: a file that is rewritten in place goes unnoticed here.
        std::set<std::string> names;
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path().toStdString()))
            names.insert(e.path().string());
        return names;
    }

    QTemporaryDir dir;
    QTemporaryDir home;
};

// A message of the convention: after the program's name, Portuguese sentences without an English
// fragment of the engine or of a library inside.
void expectNoEnglish(const std::string& err)
{
    // A case-sensitive search for fragments. "Error" does not match the Portuguese "Erro: ", and
    // the spaces around " the " keep it from matching inside a longer word. The last entry is how
    // the C++ library names itself in some file exceptions.
    for (const char* english : {"Error", "Unknown", "Usage", "cannot", "does not", "The ", " the ", "needs", "basic_filebuf"})
        EXPECT_EQ(err.find(english), std::string::npos) << "\"" << english << "\" in: " << err;
}

void expectPortuguese(const std::string& err, const char* program)
{
    // rfind with position 0 can match only at the start, so the result is 0 when the text begins
    // with the program's name and npos otherwise.
    EXPECT_EQ(err.rfind(std::string(program) + ": ", 0), 0u) << err;
    expectNoEnglish(err);
}

TEST_F(Consoles, HelpPrintsTheUsageAndExitsZero)
{
    // Pointers to the programs, so that one loop holds all seven consoles to the same rule.
    for (const Program* p : {&sql, &demo, &efd, &declaracao, &boleto, &services, &host}) {
        SCOPED_TRACE(p->name);
        for (const char* option : {"--help", "-h"}) {
            const Outcome o = run(*p, {option});
            EXPECT_EQ(o.exitCode, 0) << o.err;
            // The usage goes to standard output and nothing to standard error, so that help can be
            // piped like any other result.
            EXPECT_EQ(o.out.rfind(std::string("Uso: ") + p->name, 0), 0u) << o.out;
            EXPECT_EQ(o.err, "");
        }
    }
}

// Each command of kelvo-boleto has its own help, wherever --help stands among its options; it
// shows that command alone.
TEST_F(Consoles, EveryCommandOfKelvoBoletoHasItsOwnHelp)
{
    // In the pdf case --help follows a complete --saida, and in the retorno case -h follows
    // --banco 341, so help has to win wherever it stands.
    const struct Case {
        std::vector<std::string> args;
        std::string usage; // the first line
        // The text need not be an option: for valida it is a phrase of the help, for retorno the
        // format value tsv.
        const char* option; // an option of the command that the help names
    } cases[] = {
        {{"codigo", "--help"}, "Uso: kelvo-boleto codigo OPÇÕES", "--nosso-numero"},
        {{"valida", "-h"}, "Uso: kelvo-boleto valida TEXTO [--hoje DATA]", "linha digitável"},
        {{"pdf", "--saida", path("b.pdf"), "--help"}, "Uso: kelvo-boleto pdf OPÇÕES --saida ARQUIVO.pdf", "--entrada"},
        {{"imagem", "--help"}, "Uso: kelvo-boleto imagem OPÇÕES --saida ARQUIVO.png [--dpi N] [--ficha | --pagina N]", "--ficha"},
        {{"remessa", "--help"}, "Uso: kelvo-boleto remessa --entrada ARQUIVO --saida ARQUIVO", "--estrito"},
        {{"retorno", "--banco", "341", "-h"}, "Uso: kelvo-boleto retorno ARQUIVO [--banco NNN]", "tsv"},
    };
    // The pdf case names an output file, so the comparison after the loop also shows that asking
    // for help did not write it.
    const auto before = entries();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        const Outcome o = run(boleto, c.args);
        EXPECT_EQ(o.exitCode, 0) << o.err;
        // Only the start is compared. The usage of retorno, for example, goes on after [--banco
        // NNN] with --layout and --formato.
        EXPECT_EQ(o.out.rfind(c.usage, 0), 0u) << o.out;
        EXPECT_NE(o.out.find(c.option), std::string::npos) << o.out;
        // Looks for the program's name followed by another command, so the bare word "remessa" or
        // "retorno" in a sentence of the help does not fail the test.
        for (const char* other : {"codigo", "valida", "pdf", "imagem", "remessa", "retorno"}) {
            if (other != c.args.front()) {
                EXPECT_EQ(o.out.find(std::string("kelvo-boleto ") + other), std::string::npos) << other << " in: " << o.out;
            }
        }
        EXPECT_EQ(o.err, "");
    }
    EXPECT_EQ(entries(), before);
}

TEST_F(Consoles, UsageErrorsExitTwoAndSayWhatIsWrong)
{
    // This file is never created. A console that tried to open it before checking its options
    // would report a missing database with status 1 instead of the usage error with status 2.
    const std::string file = path("banco.db");
    const struct Case {
        const Program* program;
        std::vector<std::string> args;
        std::string says; // the first line of standard error, after the program's name
    } cases[] = {
        {&sql, {"--nada"}, "A opção --nada não existe. Veja kelvo-sql --help."},
        {&demo, {"--nada"}, "A opção --nada não existe. Veja kelvo-demo --help."},
        {&efd, {"--nada"}, "A opção --nada não existe. Veja kelvo-efd --help."},
        {&declaracao, {"--nada"}, "A opção --nada não existe. Veja kelvo-declaracao --help."},
        {&boleto, {"codigo", "--nada"}, "A opção --nada não existe."},
        {&services, {"--nada", "dump"}, "A opção --nada não existe. Veja kelvo-services --help."},
        {&host, {"--nada"}, "A opção --nada não existe. Veja kelvo-host --help."},
        {&sql, {file, "-e"}, "A opção -e precisa de um valor. Veja kelvo-sql --help."},
        {&sql, {"--create"}, "A opção --create precisa de um valor. Veja kelvo-sql --help."},
        {&demo, {"--database", file, "--notas"}, "A opção --notas precisa de um valor: o número de documentos, de 12 a 1000000. "
                                                 "Veja kelvo-demo --help."},
        {&efd, {"--arquivo", file, "--database"}, "A opção --database precisa de um valor. Veja kelvo-efd --help."},
        {&efd, {"--database", file, "--arquivo", file}, "Falta a opção --apuracao. Veja kelvo-efd --help."},
        {&efd, {"--database", file, "--arquivo", file, "--apuracao", "0"},
         "A apuração 0 não é um número positivo. Veja kelvo-efd --help."},
        {&declaracao, {"--database", file, "--arquivo", file, "--apuracao", "3", "--opcao"},
         "A opção --opcao precisa de um valor. Veja kelvo-declaracao --help."},
        {&declaracao, {"--database", file, "--apuracao", "3", "--declaracao", "gia"},
         "Falta a opção --arquivo. Veja kelvo-declaracao --help."},
        {&declaracao, {"--database", file, "--arquivo", file, "--apuracao", "3"},
         "Falta a opção --declaracao. Veja kelvo-declaracao --help."},
        {&declaracao, {"--database", file, "--arquivo", file, "--apuracao", "3", "--declaracao", "gia", "--opcao", "=1"},
         "A opção --opcao pede NOME=VALOR, não \"=1\". Veja kelvo-declaracao --help."},
        {&boleto, {"remessa", "--entrada"}, "A opção --entrada precisa de um valor."},
        {&services, {"dump", "--library"}, "A opção --library precisa de um valor. Veja kelvo-services --help."},
        {&host, {"--database"}, "A opção --database precisa de um valor. Veja kelvo-host --help."},
        // Options that contradict each other.
        {&sql, {"--memory", file}, "--memory não vai junto com um banco de dados. Veja kelvo-sql --help."},
        {&host, {"--modal", "--modeless"}, "--modal e --modeless não vão juntas: escolha uma."},
        {&boleto, {"imagem", "--banco", "341", "--agencia", "0057", "--conta", "12345", "--carteira", "109", "--nosso-numero",
                   "12345678", "--vencimento", "10/03/2025", "--valor", "1,00", "--saida", path("b.png"), "--ficha", "--pagina", "2"},
         "--ficha e --pagina não vão juntas: a ficha de compensação não é uma página"},
        {&boleto, {"pdf", "--entrada", path("titulos.txt"), "--banco", "341", "--saida", path("b.pdf")},
         "--entrada não vai junto com as opções de um título (--banco): os títulos vêm do arquivo"},
        {&boleto, {"remessa", "--entrada", file, "--saida", file},
         "--entrada e --saida são o mesmo arquivo (" + file + "): a remessa tomaria o lugar dos títulos de que é feita"},
    };
    // Several cases name output files (b.png, b.pdf) or a database; the same set of names after
    // the loop shows that none was created on the way to the refusal.
    const auto before = entries();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program->name) + " " + c.args.front());
        const Outcome o = run(*c.program, c.args);
        EXPECT_EQ(o.exitCode, 2) << o.err;
        // Only the first line is compared, because a console may print its usage after the
        // message, as executar does for remessa and retorno.
        EXPECT_EQ(o.err.substr(0, o.err.find('\n')), std::string(c.program->name) + ": " + c.says);
        // Checks the whole of standard error, including the lines after the first that the
        // comparison above leaves out.
        expectPortuguese(o.err, c.program->name);
        EXPECT_EQ(o.out, "");
    }
    EXPECT_EQ(entries(), before);
}

// A file or database that is not there, a folder given as one, a password file that the setting
// names and that does not exist: exit 1, named with the cause, nothing created.
TEST_F(Consoles, AMissingFileOrAFolderIsRefusedWithItsNameAndNothingIsCreated)
{
    const std::string missing = path("nada.db");
    // The test's own folder, which certainly exists, so the refusal has to come from its being a
    // folder and not from a missing path.
    const std::string folder = dir.path().toStdString();
    const std::string notThere = "O banco de dados " + missing + " não existe.";
    const std::string isFolder = "O banco de dados " + folder + " é uma pasta, não um arquivo.";
    // The expected refusal is about the password file, so no server has to be listening at this
    // address.
    const std::string server = "postgresql://kelvo@localhost/kelvo";
    const std::string passwordFile = path("senha");
    // Passed to run() as `extra`; the file it names is never created.
    const std::vector<std::string> noPassword = {"KELVO_DB_PASSWORD_FILE=" + passwordFile};
    const std::string noPasswordSays = "O arquivo de senha " + passwordFile + ", que KELVO_DB_PASSWORD_FILE indica, não existe.";
    const std::string text = path("leia-me.txt");
    // The temporary stream is closed at the end of the statement, so the text is on disk before a
    // console reads it. It is written before the snapshot of entries(), which therefore counts it
    // as already there.
    std::ofstream(text) << "Este arquivo é um texto, não um banco de dados.\n";
    const std::string notADatabase = "O banco de dados " + text + " não pôde ser aberto: o arquivo não é um banco de dados.";
    const struct Case {
        const Program* program;
        std::vector<std::string> args;
        std::string says;
        // Empty by default, so only the server cases have to name a setting.
        std::vector<std::string> env = {};
    } cases[] = {
        {&sql, {missing, "-e", "select 1 from dual"}, notThere},
        {&efd, {"--database", missing, "--apuracao", "1", "--arquivo", path("efd.txt")}, notThere},
        {&declaracao, {"--database", missing, "--apuracao", "1", "--declaracao", "gia", "--arquivo", path("gia.txt")}, notThere},
        {&host, {"--database", missing}, notThere},
        {&sql, {folder, "-e", "select 1 from dual"}, isFolder},
        {&efd, {"--database", folder, "--apuracao", "1", "--arquivo", path("efd.txt")}, isFolder},
        {&declaracao, {"--database", folder, "--apuracao", "1", "--declaracao", "gia", "--arquivo", path("gia.txt")}, isFolder},
        {&host, {"--database", folder}, isFolder},
        {&demo, {"--database", folder}, isFolder},
        {&sql, {text, "-e", "select 1 from dual"}, notADatabase},
        {&efd, {"--database", text, "--apuracao", "1", "--arquivo", path("efd.txt")}, notADatabase},
        {&declaracao, {"--database", text, "--apuracao", "1", "--declaracao", "gia", "--arquivo", path("gia.txt")}, notADatabase},
        {&boleto, {"retorno", missing}, "O arquivo " + missing + " não foi localizado"},
        {&boleto, {"retorno", folder}, folder + " é uma pasta, não um arquivo de retorno"},
        {&boleto, {"remessa", "--entrada", folder, "--saida", path("r.rem")}, folder + ": é uma pasta, não um arquivo de títulos"},
        {&sql, {server, "-e", "select 1 from dual"}, noPasswordSays, noPassword},
        {&efd, {"--database", server, "--apuracao", "1", "--arquivo", path("efd.txt")}, noPasswordSays, noPassword},
        {&declaracao, {"--database", server, "--apuracao", "1", "--declaracao", "gia", "--arquivo", path("gia.txt")},
         noPasswordSays, noPassword},
        {&demo, {"--database", server}, noPasswordSays, noPassword},
        {&host, {"--database", server}, noPasswordSays, noPassword},
    };
    const auto before = entries();
    for (const Case& c : cases) {
        // The last argument is included because the program and its first argument repeat between
        // cases.
        SCOPED_TRACE(std::string(c.program->name) + " " + c.args.front() + " " + c.args.back());
        const Outcome o = run(*c.program, c.args, c.env);
        EXPECT_EQ(o.exitCode, 1) << o.err;
        // The whole of standard error is compared, so the refusal must be exactly one line,
        // without a usage text or a library's warning after it.
        EXPECT_EQ(o.err, std::string(c.program->name) + ": " + c.says + "\n");
        expectPortuguese(o.err, c.program->name);
        // Checked within the loop, so that the trace names the very case that left a file behind.
        EXPECT_EQ(entries(), before);
    }
}

// A database the program may only read: reading works, a write is refused naming the file and the
// cause, and the file keeps its bytes. The file is opened read-only by its address here; without
// root, also by its permission bits, as a user meets it.
TEST_F(Consoles, AReadOnlyDatabaseReadsAndRefusesWrites)
{
    const std::string file = path("leitura.db");
    // The table and its single row come from kelvo-sql itself. The check is fatal because
    // everything below needs this file.
    ASSERT_EQ(run(sql, {"--create", file, "-e", "CREATE TABLE KELVO.T_LEITURA (A NUMBER(9))", "-e",
                        "INSERT INTO KELVO.T_LEITURA VALUES (7)"})
                  .exitCode,
              0);
    // A SQLite URI; mode=ro refuses writes whatever the file's permission bits say, so this case
    // also holds for root.
    std::vector<std::string> names = {"file:" + file + "?mode=ro"};
    // Root is not bound by permission bits: under it the plain path would stay writable and the
    // refusal expected below would not come.
    if (::geteuid() != 0) {
        // Replaces the file's whole mode with 0440, leaving no write permission even for the
        // owner.
        std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
        names.push_back(file);
    }
    // Reads the file anew at each call, in binary, so that two calls compare the real bytes on
    // disk.
    const auto bytes = [&] {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string before = bytes();
    for (const std::string& name : names) {
        // Built inside the loop because the arguments carry the form of the name under test. The
        // refusal must still show the plain path, even when the database was opened by its URI.
        const struct Case {
            const Program* program;
            std::vector<std::string> args;
            int exitCode;
            std::string says; // a part of standard output or error
        } cases[] = {
            {&sql, {name, "-e", "SELECT A FROM KELVO.T_LEITURA"}, 0, "7"},
            {&sql, {name, "-e", "INSERT INTO KELVO.T_LEITURA VALUES (8)"}, 1,
             "O banco de dados " + file + " está somente para leitura."},
            {&efd, {"--database", name, "--apuracao", "1", "--arquivo", path("efd.txt")}, 1, "Não existe a apuração 1."},
            {&declaracao, {"--database", name, "--apuracao", "1", "--declaracao", "gia", "--arquivo", path("gia.txt")}, 1,
             "Não existe a apuração 1."},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.program->name) + " " + name + " " + c.args.back());
            const Outcome o = run(*c.program, c.args);
            EXPECT_EQ(o.exitCode, c.exitCode) << o.err;
            // Both outputs are joined because a result comes on standard output and a refusal on
            // standard error.
            EXPECT_NE((o.out + o.err).find(c.says), std::string::npos) << o.out << o.err;
            // The program's prefix is not required here, since a successful read leaves no message
            // to carry it.
            expectNoEnglish(o.err);
        }
        // Still one row: the 7 from the setup is there and the 8 was refused.
        EXPECT_EQ(run(sql, {name, "-e", "SELECT COUNT(*) FROM KELVO.T_LEITURA"}).out, "COUNT(*)\n1\n");
    }
    // Stricter than counting rows: neither the reads nor the refused writes may have touched a
    // single byte of the file.
    EXPECT_EQ(bytes(), before);
    // The writers were refused over the assessment, and that must happen before the target file is
    // created.
    EXPECT_FALSE(std::filesystem::exists(path("efd.txt")));
    EXPECT_FALSE(std::filesystem::exists(path("gia.txt")));
}

} // namespace
