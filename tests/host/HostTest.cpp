/*
 * Tests the host program at three levels: its option parser and display check as plain functions,
 * runHost() called inside the test process, and the built kelvo-host program started as a child
 * process. The HostRun fixture gives each test its own folder, with the database and the role
 * password file in it; a test changes the options, calls run(), and then looks at the exit code,
 * the error text and what the database or the folder holds. Runs within one test share that
 * database, so the order of the steps matters: the first demo run writes the data and later ones
 * find it there.
 */
#include "database/Schema.h"
#include "db/Connection.h"
#include "db/Statement.h"
#include "host/HostOptions.h"
#include "host/HostProgram.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTimer>
#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

using namespace host;

namespace {

// The arguments leave out the program name, which the loop puts in front. For an accepted case the
// error text is not looked at.
struct ParseCase {
    QStringList args;
    bool ok;
    const char* error; // part of the message when refused
};

TEST(HostOptions, DefaultsAndEachOption)
{
    QString error;
    bool help = false;
    // With the program name alone, all that comes back is a default.
    auto o = parseOptions({QStringLiteral("kelvo-host")}, error, help);
    ASSERT_TRUE(o) << error.toStdString();
    EXPECT_TRUE(o->databasePath.isEmpty());
    EXPECT_FALSE(o->demo);
    EXPECT_EQ(o->user, QStringLiteral("KELVO_USER_DEMO"));
    EXPECT_EQ(o->language, 1);
    EXPECT_EQ(o->company, 1);
    EXPECT_FALSE(o->modal);
    EXPECT_EQ(o->module, QStringLiteral("taxassess"));
    // An omitted --database leaves databasePath empty; the path to fall back on comes from this
    // separate function.
    EXPECT_TRUE(defaultDatabasePath().endsWith(QStringLiteral("/kelvo/kelvo.db")));

    o = parseOptions({QStringLiteral("kelvo-host"), QStringLiteral("--database"), QStringLiteral("/tmp/x.db"),
                      QStringLiteral("--demo"), QStringLiteral("--user"), QStringLiteral("ana"),
                      QStringLiteral("--language"), QStringLiteral("3"), QStringLiteral("--company"),
                      QStringLiteral("5"), QStringLiteral("--modal"), QStringLiteral("--module"),
                      QStringLiteral("entrycat")},
                     error, help);
    ASSERT_TRUE(o) << error.toStdString();
    EXPECT_EQ(o->databasePath, QStringLiteral("/tmp/x.db"));
    EXPECT_TRUE(o->demo);
    // The user name is turned into upper case: "ana" is stored as "ANA".
    EXPECT_EQ(o->user, QStringLiteral("ANA"));
    EXPECT_EQ(o->language, 3);
    EXPECT_EQ(o->company, 5);
    EXPECT_TRUE(o->modal);
    EXPECT_EQ(o->module, QStringLiteral("entrycat"));
}

TEST(HostOptions, BadValuesAreRefusedWithOneLine)
{
    // Several values sit just outside their range: language 4 where 3 is accepted, company 0 and
    // close-after 0. The module name becomes part of a library's file name, as in libtaxassess.so,
    // so one that holds a path is refused. --modal and --modeless exclude each other, while
    // --modeless alone is accepted.
    const ParseCase cases[] = {
        {{QStringLiteral("--language"), QStringLiteral("4")}, false, "language"},
        {{QStringLiteral("--language"), QStringLiteral("x")}, false, "language"},
        {{QStringLiteral("--company"), QStringLiteral("0")}, false, "company"},
        {{QStringLiteral("--module"), QStringLiteral("../evil")}, false, "module"},
        {{QStringLiteral("--modal"), QStringLiteral("--modeless")}, false, "modal"},
        {{QStringLiteral("--user"), QStringLiteral(" ")}, false, "user"},
        {{QStringLiteral("--nonsense")}, false, "nonsense"},
        {{QStringLiteral("extra")}, false, "extra"},
        {{QStringLiteral("--modeless")}, true, ""},
        {{QStringLiteral("--close-after"), QStringLiteral("0")}, false, "close-after"},
        {{QStringLiteral("--close-after"), QStringLiteral("500")}, true, ""},
    };
    for (const auto& c : cases) {
        QString error;
        bool help = false;
        const auto o = parseOptions(QStringList{QStringLiteral("kelvo-host")} + c.args, error, help);
        EXPECT_EQ(o.has_value(), c.ok) << c.args.join(u' ').toStdString();
        if (!c.ok) {
            EXPECT_TRUE(error.contains(QString::fromUtf8(c.error))) << error.toStdString();
            // The host reports a failure as a single line, so the parser's message must not bring
            // a line break of its own.
            EXPECT_FALSE(error.contains(u'\n')) << error.toStdString();
        }
    }
}

class HostRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works with an
        // invalid folder.
        ASSERT_TRUE(dir.isValid());
        // Points the role password file into the test's folder, so a run neither reads nor
        // replaces one that belongs to the user. Child processes started by a test inherit the
        // variable as well.
        setenv("KELVO_ROLE_PASSWORD_FILE", dir.filePath(QStringLiteral("role-password")).toLocal8Bit().constData(), 1);
        options.databasePath = dir.filePath(QStringLiteral("kelvo.db"));
        options.demo = true;
        options.moduleDir = QStringLiteral(KELVO_HOST_DIR);
    }
    void TearDown() override { unsetenv("KELVO_ROLE_PASSWORD_FILE"); }
    int run()
    {
        // Empties the text of the run before, so err and lines() speak of the latest run only.
        err.str({});
        return runHost(options, err);
    }
    int lines()
    {
        const std::string e = err.str();
        return static_cast<int>(std::count(e.begin(), e.end(), '\n'));
    }
    int companies()
    {
        // Opens the database anew, apart from the host's own connection, so the count is what the
        // run left in the file.
        auto conn = database::openDatabase(options.databasePath.toStdString());
        db::Statement st(*conn, "SELECT COUNT(*) N FROM KELVO_FIS.EMPRESA");
        st.execute();
        return st.value(0, db::ColumnType::Integer).toInt();
    }

    // The folder and everything in it are deleted with the fixture object, after TearDown.
    QTemporaryDir dir;
    HostOptions options;
    std::ostringstream err;
};

TEST_F(HostRun, LoadsEachModuleOnANewDemoDatabaseAndShutsDown)
{
    // Ends the run after 200 ms, as nobody is there to close a window.
    options.closeAfterMs = 200;
    for (const char* module : {"taxassess", "entrycat"}) {
        options.module = QString::fromUtf8(module);
        EXPECT_EQ(run(), ExitOk) << module << ": " << err.str();
        // The exit code alone would not tell that a module was loaded without an entry to open, so
        // the text is searched for that notice.
        EXPECT_EQ(err.str().find("ainda não exporta a entrada"), std::string::npos) << err.str();
    }
    // Both runs asked for the demo on the same file; a second writing of the group would not leave
    // the count at 6.
    EXPECT_EQ(companies(), 6) << "the demo group is written once";
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("role-password"))));
    // Masks out all but the read rights of the group and of others; the empty set that must remain
    // means neither can read the password.
    EXPECT_EQ(QFile(dir.filePath(QStringLiteral("role-password"))).permissions()
                  & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());
}

// The close timer may fire before the first window is shown (a loaded machine: 1 ms stands for
// that), while the list's form processes events in its show handler, or long after.
TEST_F(HostRun, TheCategoryListOpensModelessAndModallyOnTheDemoDatabaseAndClosesUnattended)
{
    options.module = QStringLiteral("entrycat");
    // Four runs on one database: the first writes the demo, the other three open it as it stands.
    for (int ms : {1, 200}) {
        for (bool modal : {false, true}) {
            options.closeAfterMs = ms;
            options.modal = modal;
            EXPECT_EQ(run(), ExitOk) << ms << " ms, modal " << modal << ": " << err.str();
            // Stricter than the exit code: a run that ends well but prints a notice fails here.
            EXPECT_EQ(err.str(), "") << ms << " ms, modal " << modal;
        }
    }
    auto conn = database::openDatabase(options.databasePath.toStdString());
    db::Statement st(*conn, "SELECT COUNT(*) N FROM KELVO_MAT.CATEGORIA_NOTA_ENTRADA");
    st.execute();
    EXPECT_GE(st.value(0, db::ColumnType::Integer).toInt(), 12);
}

TEST_F(HostRun, FeatureFormRunsModelessInTheEventLoopAndModally)
{
    // Only the folder changes. The module keeps its default name, so the host loads a library
    // called libtaxassess.so from the test modules instead of the real one.
    options.moduleDir = QStringLiteral(KELVO_TEST_MODULE_DIR);
    for (bool modal : {false, true}) {
        options.modal = modal;
        EXPECT_EQ(run(), ExitOk) << modal << ": " << err.str();
        EXPECT_EQ(err.str(), "") << modal;
    }
}

// A message box at load, a form that processes events while it is shown, and a question asked
// when the form closes: the unattended close ends each of them, whenever its timer fires.
TEST_F(HostRun, AnUnattendedCloseEndsMessagesAtLoadAndQuestionsAskedOnClose)
{
    options.moduleDir = QStringLiteral(KELVO_TEST_MODULE_DIR);
    options.module = QStringLiteral("entrycat");
    // Each delay is tried with both ways of opening, because the timer can fire while the message
    // at load is still up (1 ms) or later (50 ms).
    for (int ms : {1, 50}) {
        for (bool modal : {false, true}) {
            options.closeAfterMs = ms;
            options.modal = modal;
            EXPECT_EQ(run(), ExitOk) << ms << " ms, modal " << modal << ": " << err.str();
            EXPECT_EQ(err.str(), "") << ms << " ms, modal " << modal;
        }
    }
}

TEST_F(HostRun, EveryFailureIsOneLineAndANonZeroExit)
{
    // The three failures build on the same options, so each step must set right what the step
    // before broke.
    options.moduleDir = dir.filePath(QStringLiteral("nowhere"));
    EXPECT_EQ(run(), ExitModule);
    EXPECT_NE(err.str().find("kelvo-host: A biblioteca do módulo " + dir.filePath(QStringLiteral("nowhere")).toStdString()
                             + "/libtaxassess.so não existe."),
              std::string::npos)
        << err.str();
    EXPECT_EQ(lines(), 1);

    // Here the library exists and loads, but lacks the entry points, so the message names the
    // missing export and not a missing file.
    options.moduleDir = QStringLiteral(KELVO_NOEXPORTS_DIR);
    options.module = QStringLiteral("entrycat");
    EXPECT_EQ(run(), ExitModule);
    EXPECT_NE(err.str().find("não exporta DBSync."), std::string::npos) << err.str();
    EXPECT_EQ(lines(), 1);

    // Back to the real modules, so that only the database path can be the cause: it names the
    // test's folder, which exists but is no file.
    options.moduleDir = QStringLiteral(KELVO_HOST_DIR);
    options.databasePath = dir.path();
    EXPECT_EQ(run(), ExitDatabase);
    EXPECT_EQ(err.str(), "kelvo-host: O banco de dados " + dir.path().toStdString() + " é uma pasta, não um arquivo.\n");
}

// Every file under a folder with its bytes, to tell that a refused run changed nothing there.
std::map<std::string, std::string> contentsOf(const QString& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder.toStdString())) {
        std::ifstream in(e.path(), std::ios::binary);
        // A folder gets a fixed marker instead of bytes, so that even a new empty folder makes two
        // results differ. The map is ordered by path, so the order in which the folder is walked
        // does not matter.
        files[e.path().string()] = e.is_directory() ? "(folder)" : std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}

// A path that does not exist is no new, empty database: the host names it and creates neither
// the file nor its folders. With --demo the database is made.
TEST_F(HostRun, AMissingDatabaseIsRefusedAndNothingIsCreated)
{
    options.demo = false;
    options.databasePath = dir.filePath(QStringLiteral("falta/kelvo.db"));
    // Taken before the run; neither "falta" nor the file in it exists yet.
    const auto before = contentsOf(dir.path());
    EXPECT_EQ(run(), ExitDatabase);
    EXPECT_EQ(err.str(), "kelvo-host: O banco de dados " + options.databasePath.toStdString() + " não existe.\n");
    EXPECT_EQ(contentsOf(dir.path()), before);

    // The path stays the same, so this run has to create the missing folder as well as the
    // database.
    options.demo = true;
    options.closeAfterMs = 200;
    EXPECT_EQ(run(), ExitOk) << err.str();
    EXPECT_EQ(companies(), 6);
}

// --demo on a database that holds a company of its own writes nothing into it, and leaves every
// file of its folder byte for byte as it was; on one that holds the demo already it opens.
TEST_F(HostRun, TheDemoIsNotAddedToADatabaseOfItsOwn)
{
    {
        // The connection goes out of scope before the folder is read, so its work on the files is
        // over when their bytes are taken.
        auto conn = database::openDatabase(options.databasePath.toStdString());
        conn->execute("INSERT INTO KELVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Metalúrgica Real Ltda')");
    }
    const auto before = contentsOf(dir.path());
    options.closeAfterMs = 200;
    EXPECT_EQ(run(), ExitDatabase);
    EXPECT_EQ(err.str(), "kelvo-host: O banco de dados " + options.databasePath.toStdString()
                             + " já tem empresas: a demonstração só é escrita num banco novo, e nada foi escrito.\n");
    // Compared before companies() is called, because that opens the database itself and could
    // touch its files.
    EXPECT_EQ(contentsOf(dir.path()), before);
    EXPECT_EQ(companies(), 1);
}

TEST(HostOptions, ADisplayIsNeededUnlessAPlatformIsNamed)
{
    // An empty variable counts as unset, as the second case shows. Either display is enough, and
    // so is a named platform without one.
    struct Case {
        const char* platform;
        const char* display;
        const char* wayland;
        bool missing;
    } cases[] = {
        {nullptr, nullptr, nullptr, true}, {"", "", "", true},           {nullptr, ":0", nullptr, false},
        {nullptr, nullptr, "wayland-0", false}, {"offscreen", nullptr, nullptr, false},
    };
    for (const auto& c : cases) {
        // A static variable can be used in the lambda without a capture, and a lambda without
        // captures still converts to a plain function pointer.
        static const Case* current;
        current = &c;
        // The lookup is passed in, so the cases need no change to the real environment of the test
        // process.
        const QString line = missingDisplay([](const char* name) -> const char* {
            const std::string n = name;
            return n == "QT_QPA_PLATFORM" ? current->platform : n == "DISPLAY" ? current->display
                   : n == "WAYLAND_DISPLAY"   ? current->wayland
                                              : nullptr;
        });
        EXPECT_EQ(!line.isEmpty(), c.missing) << (c.platform ? c.platform : "-") << " " << (c.display ? c.display : "-");
        if (c.missing) {
            EXPECT_TRUE(line.contains(QStringLiteral("QT_QPA_PLATFORM=offscreen"))) << line.toStdString();
        }
    }
}

// Without any display: the options and the help still answer, and a run says in one line what
// it needs instead of the window system's own failure.
TEST(HostProgram, WithoutADisplayHelpAndRefusalsAnswerAndARunSaysWhatItNeeds)
{
    auto env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(QString::fromLatin1(name));
    // out may stand anywhere in the standard output, while err must be the beginning of the error
    // output; an empty string matches any text. The usage cases show that the options are checked
    // before the display: --language 9 ends with ExitUsage although there is no display either.
    struct Case {
        QStringList args;
        int exitCode;
        const char* out;
        const char* err;
    } cases[] = {
        {{QStringLiteral("--help")}, ExitOk, "-d, --database BANCO", ""},
        {{QStringLiteral("--language"), QStringLiteral("9")}, ExitUsage, "", "kelvo-host: O idioma (--language) é 1, 2 ou 3"},
        {{QStringLiteral("--nada")}, ExitUsage, "", "kelvo-host: A opção --nada não existe. Veja kelvo-host --help.\n"},
        {{QStringLiteral("--database")}, ExitUsage, "", "kelvo-host: A opção --database precisa de um valor."},
        {{QStringLiteral("--module"), QStringLiteral("entrycat")}, ExitNoDisplay, "",
         "kelvo-host: Não há tela para abrir as janelas"},
    };
    for (const auto& c : cases) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(KELVO_HOST_DIR "/kelvo-host"), c.args);
        ASSERT_TRUE(p.waitForFinished(30000));
        // Reading empties the process's buffers, so both texts are kept for the trace and for the
        // checks that follow.
        const std::string out = p.readAllStandardOutput().toStdString();
        const std::string err = p.readAllStandardError().toStdString();
        SCOPED_TRACE(c.args.join(u' ').toStdString() + "\nout: " + out + "\nerr: " + err);
        EXPECT_EQ(p.exitCode(), c.exitCode);
        EXPECT_NE(out.find(c.out), std::string::npos);
        // rfind with position 0 finds a match only at the very start, so nothing may be printed
        // before the expected line.
        EXPECT_EQ(err.rfind(c.err, 0), 0u);
        if (!err.empty()) {
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
        }
    }
}

TEST_F(HostRun, ProgramStartsLoadsAndExitsCleanly)
{
    for (const char* module : {"taxassess", "entrycat"}) {
        QProcess p;
        // Copies the current environment, including the role password file set in SetUp, so the
        // child writes that file into the test's folder too.
        auto env = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the program open its windows on a machine without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(KELVO_HOST_DIR "/kelvo-host"),
                {QStringLiteral("--database"), options.databasePath, QStringLiteral("--demo"), QStringLiteral("--module"),
                 QString::fromUtf8(module), QStringLiteral("--close-after"), QStringLiteral("300")});
        ASSERT_TRUE(p.waitForFinished(30000)) << module;
        // Tells a crash apart from an orderly end; the exit code means something only after a
        // normal exit.
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << module;
        EXPECT_EQ(p.exitCode(), 0) << module << ": " << p.readAllStandardError().toStdString();
    }
    QProcess p;
    // An unknown module name is refused as a usage error, so this start needs no database,
    // platform or close timer.
    p.start(QStringLiteral(KELVO_HOST_DIR "/kelvo-host"), {QStringLiteral("--module"), QStringLiteral("x")});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), ExitUsage);
}

} // namespace
