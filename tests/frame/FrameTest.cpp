/*
 * Exercises a module that works on a database connection lent by its host: loading, syncing,
 * running forms and unloading. The fixture loads the module before each of its tests and unloads
 * it afterwards, so those tests start with the global instances present and no database handle.
 * Configuration travels as rows of KELVO_SESSION, which DBSync consumes and turns into parameters
 * of the module's database and the translator's language. ExecutaFormulario then compares the
 * server clock with the local one before it shows a modal form. The translator, the application
 * object and the form globals outlive a single test, so the teardown has to reset them.
 */
#include "frame/Frame.h"

#include "database/Schema.h"
#include "database/packages/PkgKelvo.h"
#include "db/BlockRunner.h"
#include "db/Connection.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/SqlError.h"
#include "db/Statement.h"
#include "framework/GlobalForms.h"
#include "framework/RotinasBanco.h"
#include "framework/TDataModule_Library.h"
#include "framework/TF_Erro.h"
#include "framework/TF_PesquisaGlobal.h"
#include "framework/TF_PesquisaGlobal2.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "framework/TF_PesquisaGlobal5Report.h"
#include "testdb/TestDatabase.h"
#include "ui/Form.h"
#include "ui/ModuleApplication.h"
#include "ui/ScriptedDialogs.h"
#include "ui/Translator.h"

#include <QPointer>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace framework;

namespace {

// A feature form in the place of the module's own.
class TF_Teste : public ui::Form {
public:
    TF_Teste() : ui::Form(QStringLiteral("F_Teste")) {}
    // Records whether the global already pointed at this very object when the handler ran. A
    // global still null, or left over from an earlier form, gives false.
    void formCreate() { createdWhileGlobalSet = (global != nullptr && global == this); }
    static inline TF_Teste* global = nullptr;
    bool createdWhileGlobalSet = false;
};
// A reference rather than a second pointer: what ExecutaFormulario assigns through F_Teste is what
// formCreate compares as TF_Teste::global.
TF_Teste*& F_Teste = TF_Teste::global;

const char* const kClockWarning = "Data/hora do servidor é muito diferente do computador local.";

// The host's connection: a database of the run's backend with no component of its own (the
// module's data module holds "Data_Base").
testdb::Options hostDatabase()
{
    testdb::Options options;
    options.databaseName.clear();
    return options;
}

// Member order matters. The dialogs exist before the scope that refers to them, and the database
// before the connection taken from it. Destruction runs the other way, after the destructor's
// body, so LibExit still finds the host's connection open.
class FrameTest : public ::testing::Test {
protected:
    // A failure reported by the scripted dialogs becomes a test failure through the callback, so
    // tests that expect no dialog need no check of their own.
    FrameTest()
        : dialogs([](const QString& failure) { ADD_FAILURE() << failure.toStdString(); }), scope(dialogs)
    {
        frame::InicializaModulo();
    }
    ~FrameTest() override
    {
        dialogs.verify();
        // Drops the fixed clock that clocks() may have installed, which would otherwise carry over
        // into the next test.
        frame::DefineRelogioLocal(nullptr);
        // A test that called LibExit itself has left this pointer null, and the module must not be
        // unloaded twice.
        if (DataModule_Library)
            frame::LibExit();
        // Still needed after LibExit, which leaves the report search form with the application.
        ui::ModuleApplication::instance().shutdown();
        // Tests leave the translator at 2 or 3. 1 is the language a sync without a LANGUAGE row
        // gives.
        ui::Translator::instance().setLanguage(1);
    }

    // The order goes into N_VALUE, which decides the sequence of the parameters. The value is
    // bound, so a default db::Value() stores a null.
    void sessionRow(const std::string& name, const db::Value& value, double order)
    {
        conn->execute("INSERT INTO KELVO.KELVO_SESSION (NAME, C_VALUE, N_VALUE) VALUES (:N, :C, :O)",
                      {{"N", db::Value(name)}, {"C", value}, {"O", db::Value(order)}});
    }
    // Sorted by name, not by N_VALUE, so expected lists are independent of the order of insertion.
    std::vector<std::string> sessionNames()
    {
        std::vector<std::string> names;
        db::Statement st(*conn, "SELECT NAME FROM KELVO.KELVO_SESSION ORDER BY NAME");
        for (bool row = st.execute(); row; row = st.next())
            names.push_back(st.value(0).toString());
        return names;
    }
    // The server clock at `local` plus `offsetSecs`, and the local clock fixed at `local`: both
    // exact to the millisecond for the short time a test runs.
    void clocks(std::int64_t offsetSecs)
    {
        const auto local = base::DateTime::fromParts(2026, 3, 10, 12, 0, 0);
        // The offset is counted from the real time, not from the fixed local time. With a real
        // time of 11:00 and offsetSecs 3600, it is 13:00 minus 11:00, or 7200000 ms, and the
        // server then reads 13:00 against a local 12:00.
        conn->setClockOffsetMs(local.addSecs(offsetSecs).msecs() - base::DateTime::now().msecs());
        frame::DefineRelogioLocal([local] { return local; });
    }
    // Valid only while the module is loaded: after LibExit the data module pointer is null.
    db::Database& database() { return DataModule_Library->Database1; }

    ui::ScriptedDialogs dialogs;
    ui::DialogsScope scope;
    testdb::TestDatabase t{hostDatabase()};
    std::shared_ptr<db::Connection> conn = t.connection();
};

TEST_F(FrameTest, LoadCreatesTheGlobalInstancesAndLibExitFreesAllButTheReportSearch)
{
    auto& app = ui::ModuleApplication::instance();
    EXPECT_NE(F_PesquisaGlobal, nullptr);
    EXPECT_NE(F_PesquisaGlobal2, nullptr);
    EXPECT_NE(F_PesquisaGlobal5, nullptr);
    EXPECT_NE(F_PesquisaGlobal5Report, nullptr);
    EXPECT_NE(F_Erro, nullptr);
    ASSERT_NE(DataModule_Library, nullptr);
    // The five forms above plus the data module. Later tests rely on this count to show that a
    // feature form was freed.
    EXPECT_EQ(app.ownedCount(), 6u);
    EXPECT_TRUE(app.owns(DataModule_Library));
    EXPECT_FALSE(database().connected()) << "no handle until DBSync";
    EXPECT_FALSE(app.hasExceptionHandler());
    // The lookup ignores case: the component is registered as "Data_Base".
    EXPECT_EQ(db::Database::find("data_base"), &database());

    frame::DBSync(conn.get());
    EXPECT_TRUE(app.hasExceptionHandler());
    // A QPointer turns null when its object is deleted, so it proves that the form itself
    // survives, which a global that is merely not null would not.
    QPointer<TF_PesquisaGlobal5Report> report = F_PesquisaGlobal5Report;
    frame::LibExit();
    EXPECT_FALSE(app.hasExceptionHandler());
    EXPECT_EQ(F_PesquisaGlobal, nullptr);
    EXPECT_EQ(F_PesquisaGlobal2, nullptr);
    EXPECT_EQ(F_PesquisaGlobal5, nullptr);
    EXPECT_EQ(F_Erro, nullptr);
    EXPECT_EQ(DataModule_Library, nullptr);
    EXPECT_EQ(db::Database::find("Data_Base"), nullptr);
    EXPECT_NE(F_PesquisaGlobal5Report, nullptr);
    EXPECT_TRUE(report);
    EXPECT_EQ(app.ownedCount(), 1u);
    EXPECT_NO_THROW(conn->execute("DELETE FROM KELVO.CLAUSULA_IN")) << "the host's connection stays open";
}

// A connection of another build is refused before anything is read of it: the session rows stay,
// the module has no handle and no exception handler; the same connection with this build's stamp
// is taken.
TEST_F(FrameTest, AConnectionOfAnotherBuildIsRefusedNamingTheCause)
{
    sessionRow("*BDE*LANGUAGE", db::Value("3"), 1);
    // The stamp is changed in place because DBSync reads it from the connection it is handed.
    auto& stamp = const_cast<db::AbiStamp&>(conn->abiStamp());
    const db::AbiStamp own = stamp;
    struct Case {
        const char* what;
        void (*change)(db::AbiStamp&);
        const char* cause;
    };
    // Each entry spoils one field and leaves the others right, so the cause in the message can be
    // tied to that field. The build case picks a character that differs from whatever is there.
    const std::vector<Case> cases{
        {"no stamp", [](db::AbiStamp& s) { s.magic = 0; }, "no connection of this engine"},
        {"engine version", [](db::AbiStamp& s) { ++s.engineVersion; }, "engine version"},
        {"build tree", [](db::AbiStamp& s) { s.build[0] = s.build[0] == 'x' ? 'y' : 'x'; }, "another build"},
        {"layout", [](db::AbiStamp& s) { s.connectionSize += 8; }, "another build"},
    };
    for (const Case& c : cases) {
        c.change(stamp);
        try {
            frame::DBSync(conn.get());
            ADD_FAILURE() << c.what << ": taken";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.cause), std::string::npos) << c.what << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find("não aceita a conexão"), std::string::npos) << e.what();
        }
        // Restored before the checks and the next case, so that changes never add up.
        stamp = own;
        EXPECT_FALSE(database().connected()) << c.what;
        EXPECT_FALSE(ui::ModuleApplication::instance().hasExceptionHandler()) << c.what;
        EXPECT_EQ(sessionNames(), std::vector<std::string>{"*BDE*LANGUAGE"}) << c.what;
    }
    // An empty mismatch text means the stamps agree, which confirms the restore before the
    // connection is handed over for real.
    EXPECT_TRUE(db::AbiStamp::current().mismatch(conn->abiStamp()).empty());
    // Where every build looks for it: right under the table pointer at the start of the object.
    EXPECT_EQ(reinterpret_cast<const char*>(&conn->abiStamp()) - reinterpret_cast<const char*>(conn.get()),
              static_cast<std::ptrdiff_t>(sizeof(void*)));
    frame::DBSync(conn.get());
    EXPECT_TRUE(database().connected());
    EXPECT_EQ(database().param("LANGUAGE"), "3");
}

// The routines of a handed connection are the host's: the module's whole life (DBSync, its data
// module connecting, LibExit) adds, replaces and removes none, and they still answer afterwards.
TEST_F(FrameTest, TheModuleRegistersNoRoutineOnTheHostsConnection)
{
    // The revision is kept beside the name so that a routine registered again under the same name
    // shows up as a difference, not only one added or removed.
    auto registered = [this] {
        std::vector<std::pair<std::string, std::uint64_t>> out;
        for (const auto& [name, def] : conn->routines().all())
            out.emplace_back(name, def.revision);
        return out;
    };
    const auto before = registered();
    // Two empty lists would compare equal and prove nothing.
    ASSERT_FALSE(before.empty());
    frame::DBSync(conn.get());
    EXPECT_EQ(registered(), before);
    frame::LibExit();
    EXPECT_EQ(registered(), before);
    db::Statement st(*conn, "SELECT KELVO.PKG_ERRO.MENSAGEM_ERRO('x') FROM DUAL");
    EXPECT_NO_THROW(st.execute());
}

TEST_F(FrameTest, SessionRowsBecomeParametersInOrderAndAreConsumed)
{
    // Inserted out of sequence on purpose: LANGUAGE has order 2 and DEFAULT COMPANY order 1, so
    // the expected list shows sorting by N_VALUE.
    sessionRow("*BDE*LANGUAGE", db::Value("3"), 2);
    sessionRow("*BDE*DEFAULT COMPANY", db::Value("5"), 1);
    sessionRow("*BDE*A*BDE*B", db::Value("x"), 3);
    sessionRow("*BDE*VAZIO", db::Value(), 4);
    sessionRow("HOST*BDE*", db::Value("1"), 0);
    sessionRow("OUTRA", db::Value("1"), 0);
    sessionRow("*bde*MINUSCULA", db::Value("1"), 0);

    frame::DBSync(conn.get());
    // Every "*BDE*" in a name is removed, not just the leading one, so "*BDE*A*BDE*B" becomes
    // "AB". A null value still yields a parameter, with nothing after the equals sign.
    EXPECT_EQ(database().params(), (std::vector<std::string>{"DEFAULT COMPANY=5", "LANGUAGE=3", "AB=x", "VAZIO="}));
    EXPECT_EQ(ui::Translator::instance().language(), 3);
    EXPECT_EQ(sessionNames(), (std::vector<std::string>{"*bde*MINUSCULA", "HOST*BDE*", "OUTRA"}))
        << "a name that only ends with the marker, or holds it in other case, is neither read nor deleted";
    EXPECT_TRUE(database().connected());
    EXPECT_EQ(&database().connection(), conn.get());
}

TEST_F(FrameTest, ParameterTextEndsEachLineWithCrLf)
{
    sessionRow("*BDE*A", db::Value("1"), 1);
    sessionRow("*BDE*B", db::Value("2"), 2);
    // The deleter does nothing because the fixture keeps ownership of the connection. The handle
    // is adopted directly since DBSync would already have consumed the rows.
    database().adoptHandle(std::shared_ptr<db::Connection>(conn.get(), [](db::Connection*) {}));
    EXPECT_EQ(frame::CarregaParametrosBDE(), "A=1\r\nB=2\r\n");
    // The first call deleted the rows it read, so a second one finds none.
    EXPECT_EQ(frame::CarregaParametrosBDE(), "");
}

TEST_F(FrameTest, LanguageIsOneWhenMissingEmptyOrNotAnInteger)
{
    struct Case {
        std::optional<std::string> value;
        int language;
    } cases[] = {{std::nullopt, 1}, {"", 1}, {"x", 1}, {"2.5", 1}, {"2 ", 1}, {"2", 2}, {"3", 3}};
    for (const auto& c : cases) {
        // Starting from 3 shows that an expected 1 is set by the sync and not just left over. Each
        // sync also consumes its row, so no case sees the value of the one before.
        ui::Translator::instance().setLanguage(3);
        if (c.value)
            sessionRow("*BDE*LANGUAGE", db::Value(*c.value), 1);
        frame::DBSync(conn.get());
        EXPECT_EQ(ui::Translator::instance().language(), c.language) << c.value.value_or("(missing)");
    }
}

TEST_F(FrameTest, SecondSyncWithoutNewRowsLeavesAnEmptyParameterList)
{
    sessionRow("*BDE*LANGUAGE", db::Value("2"), 1);
    frame::DBSync(conn.get());
    EXPECT_EQ(database().params().size(), 1u);
    frame::DBSync(conn.get());
    // The list is replaced, not merged, and the language falls back to 1 instead of staying at 2.
    EXPECT_TRUE(database().params().empty());
    EXPECT_EQ(ui::Translator::instance().language(), 1);
    EXPECT_TRUE(database().connected());
}

TEST_F(FrameTest, SyncClosesTheDatasetsOfTheDatabaseFirst)
{
    frame::DBSync(conn.get());
    db::Query q;
    q.setSql("SELECT DUMMY FROM DUAL");
    q.open();
    ASSERT_TRUE(q.active());
    // The same connection is handed over again, and the open query is closed all the same.
    frame::DBSync(conn.get());
    EXPECT_FALSE(q.active());
}

TEST_F(FrameTest, AdoptingTheHandleRunsNoConnectHandler)
{
    database::setRolePassword(*conn, "KELVO_USER", "QUALQUER");
    // Company 7 differs from the 5 in the session row, so the check below can tell the host's
    // setting from the parameter.
    db::runBlock(*conn, "BEGIN KELVO.PKG_KELVO.SET_EMPRESA(:e); END;", {{"e", db::Value(7)}});
    sessionRow("*BDE*DEFAULT COMPANY", db::Value("5"), 1);
    frame::DBSync(conn.get());
    EXPECT_EQ(EmpresaAtual().toInt(), 7) << "the host's company stays";
    EXPECT_EQ(database::enabledRole(*conn), "") << "no role was set";
}

TEST_F(FrameTest, HandleOfAnotherEngineSessionIsRefusedAfterTheEarlierSteps)
{
    // Kept on file so that it can be opened a second time, under another engine session.
    testdb::TestDatabase elsewhere({.databaseName = {}, .onFile = true});
    db::ConnectionOptions options;
    options.engineSession = "Outra";
    auto other = database::openDatabase(elsewhere.file(), options);
    EXPECT_THROW(frame::DBSync(other.get()), db::SqlError);
    // The exception handler is installed before the handle is adopted, so it survives this
    // refusal. A wrong build stamp is refused earlier and leaves no handler.
    EXPECT_TRUE(ui::ModuleApplication::instance().hasExceptionHandler()) << "the steps done stay done";
    EXPECT_FALSE(database().connected());
    EXPECT_THROW(frame::DBSync(nullptr), db::SqlError);
}

TEST_F(FrameTest, FailingSessionQueryKeepsHandleParametersAndLanguage)
{
    sessionRow("*BDE*LANGUAGE", db::Value("2"), 1);
    frame::DBSync(conn.get());
    // Besides carrying the new value, this row is what makes the triggers below fire, as they run
    // once per deleted row.
    sessionRow("*BDE*LANGUAGE", db::Value("3"), 1);
    // The session rows read, and their delete refused (a trigger in the backend's own SQL on the
    // session's working table).
    if (t.options().backend == testdb::Backend::Postgresql) {
        conn->executeNative("CREATE FUNCTION pg_temp.sessao_falha() RETURNS trigger LANGUAGE plpgsql "
                            "AS $$BEGIN RAISE EXCEPTION 'sessão indisponível'; END$$");
        conn->executeNative("CREATE TRIGGER sessao_falha BEFORE DELETE ON pg_temp.kelvo__kelvo_session "
                            "FOR EACH ROW EXECUTE FUNCTION pg_temp.sessao_falha()");
    } else {
        conn->executeNative("CREATE TEMP TRIGGER SESSAO_FALHA BEFORE DELETE ON \"KELVO.KELVO_SESSION\" "
                            "BEGIN SELECT RAISE(ABORT, 'sessão indisponível'); END");
    }
    EXPECT_THROW(frame::DBSync(conn.get()), db::SqlError);
    EXPECT_TRUE(database().connected());
    // Still the result of the first sync: parameters and language change only once the rows have
    // been read and deleted.
    EXPECT_EQ(database().params(), (std::vector<std::string>{"LANGUAGE=2"}));
    EXPECT_EQ(ui::Translator::instance().language(), 2);
}

TEST_F(FrameTest, ModalFormIsShownWhenTheClocksDifferByExactlyThreeHours)
{
    frame::DBSync(conn.get());
    // The limit is inclusive: 10800 seconds either way still counts as agreeing.
    for (std::int64_t offset : {0LL, 3LL * 3600, -3LL * 3600}) {
        clocks(offset);
        QPointer<TF_Teste> shown;
        // Needed beside the QPointer, which is null at the end both when the form was freed and
        // when it was never shown.
        bool ran = false;
        dialogs.expectModal(QStringLiteral("F_Teste"), [&](QDialog& d) {
            shown = static_cast<TF_Teste*>(&d);
            ran = true;
            return ui::mrOk;
        });
        frame::ExecutaFormulario(F_Teste, 1);
        EXPECT_TRUE(ran) << offset << ": the form was shown";
        EXPECT_EQ(F_Teste, nullptr) << offset;
        EXPECT_FALSE(shown) << offset << ": the form was freed";
    }
}

TEST_F(FrameTest, ModalFormIsFreedUnshownWhenTheClocksDifferByMoreThanThreeHours)
{
    frame::DBSync(conn.get());
    // One second past the limit in each direction, then thirty days.
    for (std::int64_t offset : {3LL * 3600 + 1, -3LL * 3600 - 1, 30LL * 86400}) {
        clocks(offset);
        dialogs.expectWarning(QString::fromUtf8(kClockWarning));
        // Any nonzero value asks for a modal form, not just 1.
        frame::ExecutaFormulario(F_Teste, 255);
        EXPECT_EQ(F_Teste, nullptr) << offset;
        // Checked inside the loop so that a missing warning is tied to its own offset.
        EXPECT_TRUE(dialogs.verify()) << offset;
        EXPECT_EQ(ui::ModuleApplication::instance().ownedCount(), 6u) << offset << ": the form was freed";
    }
}

TEST_F(FrameTest, ModelessFormsSkipTheClockCheckAndStay)
{
    frame::DBSync(conn.get());
    // Five hours is past the limit, yet no warning is scripted, so one that appeared would fail
    // the test.
    clocks(5 * 3600);
    frame::ExecutaFormulario(F_Teste, 0);
    TF_Teste* first = F_Teste;
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(first->createdWhileGlobalSet) << "the global is set before the create handler runs";
    // The global now points at the second form. The first stays owned by the application, which
    // keeps it alive without the global.
    frame::ExecutaFormulario(F_Teste, 0);
    ASSERT_NE(F_Teste, nullptr);
    EXPECT_NE(F_Teste, first) << "a second call creates a second form";
    EXPECT_TRUE(ui::ModuleApplication::instance().owns(first));
    EXPECT_TRUE(ui::ModuleApplication::instance().owns(F_Teste));
    EXPECT_TRUE(first->isVisible());
}

TEST_F(FrameTest, ServerTimeIsReadForModelessFormsAndItsFailureLeavesTheFormUnshown)
{
    database().detachHandle();
    // Both kinds fail alike, so the server time is read whichever is asked for. The form has been
    // created by then and stays owned, with the global set.
    for (unsigned char modal : {0, 1}) {
        EXPECT_THROW(frame::ExecutaFormulario(F_Teste, modal), db::SqlError) << int(modal);
        ASSERT_NE(F_Teste, nullptr) << int(modal);
        EXPECT_FALSE(F_Teste->isVisible()) << int(modal);
        EXPECT_TRUE(ui::ModuleApplication::instance().owns(F_Teste));
    }
}

TEST_F(FrameTest, FailingCreationClearsTheGlobalAndPassesTheError)
{
    struct TF_Falha : ui::Form {
        TF_Falha() : ui::Form(QStringLiteral("F_Falha")) {}
        void formCreate() { throw std::runtime_error("falhou"); }
    };
    // A local class cannot have a static data member, so the global is a static of the function
    // instead.
    static TF_Falha* F_Falha = nullptr;
    frame::DBSync(conn.get());
    EXPECT_THROW(frame::ExecutaFormulario(F_Falha, 1), std::runtime_error);
    EXPECT_EQ(F_Falha, nullptr);
}

TEST(RelogioConfere, ThreeHoursEitherWayIsTheLimit)
{
    // The last millisecond of a year: adding even 1 ms changes day, month and year, so the result
    // must rest on elapsed time and not on the date fields.
    const auto local = base::DateTime::fromParts(2026, 12, 31, 23, 59, 59, 999);
    struct Case {
        // Three hours are 3 * 3600 * 1000 = 10800000 ms. That value passes with either sign, and
        // one millisecond more fails.
        std::int64_t offsetMs;
        bool ok;
    } cases[] = {{0, true},           {10800000, true},   {-10800000, true}, {10800001, false},
                 {-10800001, false},  {10801000, false},  {-10801000, false}, {86400000, false}};
    for (const auto& c : cases)
        EXPECT_EQ(frame::RelogioConfere(local.addMsecs(c.offsetMs), local), c.ok) << c.offsetMs;
}

} // namespace
