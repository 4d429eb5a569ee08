/*
 * Checks that what a connection's routine registry holds reaches SQL when installRoutines() is
 * called. Each test follows the same order: register a C++ callback under a routine's full name,
 * install, then call it from a SELECT or from TABLE(...). Registering a name again and installing
 * once more has to replace what SQL sees: the argument count, the result, the columns, and even
 * whether the name is a plain function or a row source.
 */
#include "db/SqlError.h"
#include "EngineFixture.h"

using db::Value;

namespace {

// The returned function holds its own copy of the rows and ignores its arguments, so LISTA(5)
// yields the same rows as a call without arguments.
db::PipelinedFn rowsOf(std::vector<std::vector<Value>> rows)
{
    return [rows](db::Connection&, const std::vector<Value>&) { return rows; };
}

} // namespace

TEST_F(EngineTest, ARoutineRegisteredAgainReplacesItsSqlFunction)
{
    KELVO_SQLITE_ONLY(testdb::kOwnSqlFunctions);
    auto& r = conn->routines();
    r.addFunction("KELVO.PKG_TESTE.VERSAO", 0, 0, [](db::Connection&, const std::vector<Value>&) { return Value(1); });
    conn->installRoutines();
    EXPECT_EQ(scalar("SELECT KELVO.PKG_TESTE.VERSAO FROM DUAL").toInt(), 1);

    // The same name now takes one argument instead of none. The 20 below is 2 * 10, which the
    // first version, returning 1 for everything, could not give.
    r.addFunction("KELVO.PKG_TESTE.VERSAO", 1, 1,
                  [](db::Connection&, const std::vector<Value>& a) { return Value(a[0].toInt() * 10); });
    conn->installRoutines();
    EXPECT_EQ(scalar("SELECT KELVO.PKG_TESTE.VERSAO(2) FROM DUAL").toInt(), 20);

    // Once a function, now a pipelined function: it must be usable in FROM.
    r.addPipelined("KELVO.PKG_TESTE.VERSAO", {"N"}, 0, 1, rowsOf({{Value(7)}, {Value(8)}}));
    conn->installRoutines();
    // 7 + 8 = 15, so both rows came through the new column N.
    EXPECT_EQ(scalar("SELECT SUM(N) FROM TABLE(KELVO.PKG_TESTE.VERSAO(1))").toInt(), 15);
}

TEST_F(EngineTest, APipelinedFunctionRegisteredAgainGetsItsNewColumns)
{
    KELVO_SQLITE_ONLY(testdb::kOwnSqlFunctions);
    auto& r = conn->routines();
    r.addPipelined("KELVO.PKG_TESTE.LISTA", {"A"}, 0, 0, rowsOf({{Value(1)}}));
    conn->installRoutines();
    EXPECT_EQ(scalar("SELECT A FROM TABLE(KELVO.PKG_TESTE.LISTA())").toInt(), 1);

    r.addPipelined("KELVO.PKG_TESTE.LISTA", {"A", "B"}, 0, 1, rowsOf({{Value(1), Value(2)}}));
    conn->installRoutines();
    // Both changes are used at once: the added column B and the optional argument, neither of
    // which the first registration had.
    db::Statement st(*conn, "SELECT A, B FROM TABLE(KELVO.PKG_TESTE.LISTA(5))");
    ASSERT_TRUE(st.execute());
    EXPECT_EQ(st.value(1).toInt(), 2);
}

TEST_F(EngineTest, ARoutineRegisteredAfterInstallingIsCallableOnceInstalled)
{
    KELVO_SQLITE_ONLY(testdb::kOwnSqlFunctions);
    EXPECT_THROW(scalar("SELECT KELVO.PKG_TESTE.TARDE(1) FROM DUAL"), db::SqlError);
    // Without parentheses the text reads as a column until the function exists; that reading is
    // cached and must not outlive the installation.
    EXPECT_THROW(scalar("SELECT KELVO.PKG_TESTE.AGORA FROM DUAL"), db::SqlError);
    conn->routines().addFunction("KELVO.PKG_TESTE.AGORA", 0, 0,
                                 [](db::Connection&, const std::vector<Value>&) { return Value("agora"); });
    conn->routines().addFunction("KELVO.PKG_TESTE.TARDE", 1, 1,
                                 [](db::Connection&, const std::vector<Value>& a) { return Value(a[0].toInt() + 1); });
    conn->installRoutines();
    EXPECT_EQ(scalar("SELECT KELVO.PKG_TESTE.TARDE(1) FROM DUAL").toInt(), 2);
    EXPECT_EQ(scalar("SELECT KELVO.PKG_TESTE.AGORA FROM DUAL").toString(), "agora");
}
