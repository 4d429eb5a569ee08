// The shared test database itself: a fresh copy of the schema for each test, sessions on a file,
// and checks that show what failed.

#include "testdb/TestDatabase.h"
#include "db/Driver.h"
#include "db/Statement.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace {

// The first database and its rows are gone before the second one opens, because the inner block
// ends first. A copy that reused a file or a server database without clearing it would show the
// company or the key again.
TEST(TestDatabase, EachOneIsAFreshCopyOfTheSchema)
{
    {
        testdb::TestDatabase first;
        first.execute("INSERT INTO KELVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Alfa')");
        first.execute("INSERT INTO KELVO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 2)");
        EXPECT_EQ(first.scalar("SELECT COUNT(*) FROM KELVO_FIS.EMPRESA").toInt(), 1);
    }
    testdb::TestDatabase second;
    EXPECT_EQ(second.scalar("SELECT COUNT(*) FROM KELVO_FIS.EMPRESA").toInt(), 0);
    EXPECT_EQ(second.scalar("SELECT COUNT(*) FROM KELVO.CLAUSULA_IN").toInt(), 0) << "the working tables exist, empty";
    // The first number drawn is 1 as long as nothing took one while the schema was being set up; a
    // draw during the setup would show here.
    EXPECT_EQ(second.scalar("SELECT KELVO_FIS.SQ_INCONSISTENCIA_EXECUCAO.NEXTVAL FROM DUAL").toInt(), 1);
    // Compared with a null Value rather than through toInt() or toString(), since null also reads
    // as 0 and as empty text and those could not tell the results apart.
    EXPECT_EQ(second.scalar("SELECT KELVO.PKG_KELVO.GET_EMPRESA FROM DUAL"), db::Value())
        << "the stored packages are registered";
    EXPECT_EQ(second.database().connectionPtr(), second.connection());
    EXPECT_EQ(second.scalar("SELECT USER FROM DUAL").toString(), "KELVO_USER_DEMO");
}

TEST(TestDatabase, ASecondSessionSharesTheFileButNotTheWorkingTables)
{
    // The database goes on a file because under SQLite an in-memory one has a single session, as
    // the end of this test checks.
    testdb::TestDatabase t({.user = "ANA", .onFile = true});
    t.execute("INSERT INTO KELVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Alfa')");
    t.execute("INSERT INTO KELVO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 2)");
    // The inserts above ran with no transaction open, so the company is already committed when
    // this session looks for it.
    auto other = t.openSession("BETO");
    db::Statement companies(*other, "SELECT COUNT(*) FROM KELVO_FIS.EMPRESA");
    ASSERT_TRUE(companies.execute());
    EXPECT_EQ(companies.value(0).toInt(), 1);
    db::Statement keys(*other, "SELECT COUNT(*) FROM KELVO.CLAUSULA_IN");
    ASSERT_TRUE(keys.execute());
    // The count has to succeed and give zero: the new session has the working table too, without
    // the key that the first session put in its own.
    EXPECT_EQ(keys.value(0).toInt(), 0);
    EXPECT_EQ(other->user(), "BETO");
    if (t.options().backend == testdb::Backend::Sqlite)
        EXPECT_THROW(testdb::TestDatabase().openSession(), std::logic_error) << "an in-memory database has one session";
    else
        EXPECT_NE(testdb::TestDatabase().openSession(), nullptr) << "a server database always has room for another";
}

TEST(TestDatabase, AFailedStatementShowsTheStatementAndTheBackendDetail)
{
    testdb::TestDatabase t;
    const bool server = t.options().backend == testdb::Backend::Postgresql;
    // EXPECT_NONFATAL_FAILURE passes when its statement reports exactly one non-fatal failure
    // whose message contains the given text. It runs the statement itself, so checking a second
    // part of the same message means running the statement again.
    EXPECT_NONFATAL_FAILURE(t.execute("INSERT INTO KELVO.NAO_EXISTE (A) VALUES (1)"),
                            "running: INSERT INTO KELVO.NAO_EXISTE (A) VALUES (1)");
    EXPECT_NONFATAL_FAILURE(t.execute("INSERT INTO KELVO.NAO_EXISTE (A) VALUES (1)"),
                            server ? "relation \"kelvo.nao_existe\" does not exist" : "no such table");
    EXPECT_NONFATAL_FAILURE(EXPECT_SQL(t.conn().execute("SELECT * FROM KELVO.NAO_EXISTE")),
                            server ? "backend: PostgreSQL SQLSTATE 42P01" : "backend: SQLite");
    // Here the message quotes the checked expression as it is written in the source, inner quotes
    // included, since the macro is given an expression and not the SQL text.
    EXPECT_NONFATAL_FAILURE(EXPECT_SQL(t.conn().execute("SELECT * FROM KELVO.NAO_EXISTE")),
                            "running: t.conn().execute(\"SELECT * FROM KELVO.NAO_EXISTE\")");
    EXPECT_SQL(t.conn().execute("SELECT * FROM DUAL"));
}

TEST(TestDatabase, TheRunsBackendIsOneItKnowsOrTheTestFails)
{
    const char* set = std::getenv("KELVO_TEST_BACKEND");
    // The text is copied before the loop because setenv and unsetenv may invalidate what getenv
    // returned. Afterwards the pointer serves just to tell whether the variable was set.
    const std::string saved = set ? set : "";
    const struct {
        const char* setting; // nullptr: unset
        const char* backend; // nullptr: refused
    } cases[] = {
        {nullptr, "SQLite"},      {"", "SQLite"},         {"sqlite", "SQLite"},
        {"postgresql", "PostgreSQL"}, {"postgres", nullptr}, {"PostgreSQL", nullptr},
    };
    // An empty setting counts as unset, and the names must match exactly: "PostgreSQL" is refused
    // although it is the name that backendName() gives for "postgresql".
    for (const auto& c : cases) {
        if (c.setting)
            ::setenv("KELVO_TEST_BACKEND", c.setting, 1);
        else
            ::unsetenv("KELVO_TEST_BACKEND");
        const std::string name = c.setting ? c.setting : "(unset)";
        if (c.backend) {
            EXPECT_STREQ(testdb::backendName(testdb::defaultBackend()), c.backend) << name;
        } else {
            try {
                testdb::defaultBackend();
                ADD_FAILURE() << name << " must be refused";
            } catch (const std::invalid_argument& e) {
                EXPECT_NE(std::string(e.what()).find("KELVO_TEST_BACKEND=" + name + " names no backend"),
                          std::string::npos)
                    << e.what();
            }
        }
    }
    // The last case leaves a refused setting in the environment, so the run's own must be back
    // before the database below opens and before later tests of this process.
    if (set)
        ::setenv("KELVO_TEST_BACKEND", saved.c_str(), 1);
    else
        ::unsetenv("KELVO_TEST_BACKEND");
    // The test database of this run is on the run's backend.
    testdb::TestDatabase t;
    EXPECT_STREQ(t.conn().driver().backendName(), testdb::backendName(testdb::defaultBackend()));
}

} // namespace
