// The engine's errors whatever the backend: every failure says what kind it was (category), and
// keeps the backend's own code and text in its detail for the error form and the log.

#include "db/SqlError.h"
#include "EngineFixture.h"

#include <functional>

namespace {

using Category = db::SqlError::Category;

struct ErrorCase {
    const char* name;
    std::function<void(db::Connection& first, db::Connection& second)> run;
    Category category;
};

class DriverErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(DriverErrorTest, AFailureNamesItsCategoryAndKeepsTheBackendsCode)
{
    testdb::Options options;
    options.onFile = true;
    testdb::TestDatabase t(options);
    t.execute("CREATE TABLE KELVO.T_ERRO (ID NUMBER(9) PRIMARY KEY, NOME VARCHAR2(20) NOT NULL)");
    t.execute("INSERT INTO KELVO.T_ERRO (ID, NOME) VALUES (1, 'um')");
    db::ConnectionOptions impatient;
    impatient.busyTimeoutMs = 0;
    auto second = db::Connection::open(t.file(), impatient);
    t.conn().routines().addFunction("KELVO.FN_FALHA", 0, 0, [](db::Connection&, const std::vector<db::Value>&) -> db::Value {
        throw db::SqlError("ORA-20001: a falha da rotina");
    });
    t.conn().installRoutines();
    try {
        GetParam().run(t.conn(), *second);
        ADD_FAILURE() << "no error raised";
    } catch (const db::SqlError& e) {
        EXPECT_EQ(e.category(), GetParam().category) << e.what() << "\n" << e.detail();
        EXPECT_NE(e.code(), 0) << e.what();
        EXPECT_NE(e.detail().find(t.conn().driver().backendName()), std::string::npos) << e.detail();
        EXPECT_NE(e.detail().find(std::to_string(e.code())), std::string::npos) << e.detail();
    }
    EXPECT_FALSE(t.conn().inTransaction());
    if (t.conn().driver().inTransaction())
        t.conn().driver().rollback();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DriverErrorTest,
    ::testing::Values(
        ErrorCase{"DuplicateKey",
                  [](db::Connection& c, db::Connection&) { c.execute("INSERT INTO KELVO.T_ERRO (ID, NOME) VALUES (1, 'de novo')"); },
                  Category::Constraint},
        ErrorCase{"MissingValue",
                  [](db::Connection& c, db::Connection&) { c.execute("INSERT INTO KELVO.T_ERRO (ID) VALUES (2)"); },
                  Category::Constraint},
        ErrorCase{"UnknownTable",
                  [](db::Connection& c, db::Connection&) { c.execute("DELETE FROM KELVO.T_NENHUMA"); },
                  Category::NoSuchObject},
        ErrorCase{"UnknownColumn",
                  [](db::Connection& c, db::Connection&) { c.execute("UPDATE KELVO.T_ERRO SET NADA = 1"); },
                  Category::NoSuchObject},
        ErrorCase{"BackendSyntax", [](db::Connection& c, db::Connection&) { c.executeNative("SELEC 1"); },
                  Category::Syntax},
        ErrorCase{"AnotherWriterHoldsTheLock",
                  [](db::Connection& c, db::Connection& other) {
                      c.driver().begin();
                      c.driver().exec("INSERT INTO \"KELVO.T_ERRO\" (ID, NOME) VALUES (3, 'tres')");
                      try {
                          other.execute("INSERT INTO KELVO.T_ERRO (ID, NOME) VALUES (4, 'quatro')");
                      } catch (...) {
                          c.driver().rollback();
                          throw;
                      }
                      c.driver().rollback();
                  },
                  Category::Busy},
        ErrorCase{"RoutineFailure",
                  [](db::Connection& c, db::Connection&) { c.execute("UPDATE KELVO.T_ERRO SET NOME = KELVO.FN_FALHA()"); },
                  Category::Other}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

} // namespace
