/*
 * Tests the session package of schema KELVO, its session tables, the SHA-256 digest and the
 * filling of the demo database. The package answers from the state of the connection, so a test
 * first sets the user and the company and then reads the functions back through SELECTs from DUAL.
 * The fixture's helpers all work on its one connection; a second one from openSession shows what
 * is private to a session. The tests that open a second session ask for a database on file.
 */
#include "database/Schema.h"
#include "database/demo/DemoData.h"
#include "database/packages/PkgKelvo.h"
#include "database/packages/Sha256.h"
#include "db/BlockRunner.h"
#include "db/Connection.h"
#include "db/SqlError.h"
#include "db/Statement.h"
#include "testdb/TestDatabase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

// Reads the first column of the first row. A query without rows gives a default value instead of
// an error, so a null result alone does not prove that a row was found.
db::Value selectOne(db::Connection& conn, const std::string& sql)
{
    db::Statement st(conn, sql);
    if (!st.execute())
        return {};
    return st.value(0);
}

class PkgKelvoTest : public ::testing::Test {
protected:
    testdb::TestDatabase t{{.onFile = true}};
    // Must stay below t, which hands it out. Members are destroyed in reverse order, so this
    // reference is dropped before the database.
    std::shared_ptr<db::Connection> conn = t.connection();

    void setEmpresa(const db::Value& v)
    {
        db::runBlock(*conn, "BEGIN KELVO.PKG_KELVO.SET_EMPRESA(:empresa); END;", {{"empresa", v}});
    }
    // A null company makes a row that applies to every company. The flags come in the order
    // insert, update, delete, the same order in which restrictions() reads them.
    void restrict(const char* user, db::Value company, int ni, int nu, int nd)
    {
        conn->execute("INSERT INTO KELVO.RESTRICAO_USUARIO (USUARIO, CODIGO_EMPRESA, NO_INSERT, NO_UPDATE, NO_DELETE) "
                      "VALUES (:U, :E, :I, :A, :D)",
                      {{"U", db::Value(user)}, {"E", company}, {"I", db::Value(ni)}, {"A", db::Value(nu)},
                       {"D", db::Value(nd)}});
    }
    // Packs the three answers into one text: flags 0, 0 and 1 read "001". NULL becomes 9, since it
    // would vanish in a concatenation and leave open which answer was missing. The calls differ in
    // letter case and parentheses, and each form has to work.
    std::string restrictions()
    {
        return selectOne(*conn, "SELECT TO_CHAR(NVL(KELVO.PKG_KELVO.GET_NO_INSERT, 9)) "
                                "|| TO_CHAR(NVL(KELVO.PKG_KELVO.get_NO_UPDATE, 9)) "
                                "|| TO_CHAR(NVL(KELVO.PKG_KELVO.GET_NO_DELETE(), 9)) R FROM DUAL")
            .toString();
    }
};

TEST_F(PkgKelvoTest, CompanyIsNullUntilSetAndThenKeptPerSession)
{
    EXPECT_TRUE(selectOne(*conn, "select KELVO.PKG_KELVO.Get_Empresa EMPRESA from dual").isNull());
    setEmpresa(db::Value(5.0));
    EXPECT_EQ(selectOne(*conn, "select KELVO.PKG_KELVO.Get_Empresa EMPRESA from dual").toInt(), 5);
    EXPECT_EQ(selectOne(*conn, "select KELVO.PKG_KELVO.GET_EMPRESA() EMPRESA from dual").toInt(), 5);

    // The first session still holds company 5 here, so a value shared between sessions would show
    // up.
    auto other = t.openSession();
    EXPECT_TRUE(selectOne(*other, "select KELVO.PKG_KELVO.GET_EMPRESA EMPRESA from dual").isNull());
}

TEST_F(PkgKelvoTest, RestrictionsFollowTheUserAndTheCompany)
{
    conn->setUser("ANA");
    restrict("ANA", db::Value(), 0, 0, 1);
    restrict("ANA", db::Value(2), 1, 1, 1);
    restrict("BIA", db::Value(), 1, 0, 0);

    setEmpresa(db::Value(1));
    EXPECT_EQ(restrictions(), "001") << "the row for every company applies to company 1";
    setEmpresa(db::Value(2));
    EXPECT_EQ(restrictions(), "111") << "a row of the company wins over the row for every company";
    // The company is still 2 and is not set again: the new user alone changes the answer. BIA has
    // no row for company 2, so her general row gives "100".
    conn->setUser("BIA");
    EXPECT_EQ(restrictions(), "100") << "another user reads her own restrictions";
    conn->setUser("CAIO");
    EXPECT_EQ(restrictions(), "999") << "no row: NULL, read as allowed by the callers";
}

TEST_F(PkgKelvoTest, RoleNeedsItsPasswordAndNeverShowsIt)
{
    // The name is given in lower case here and in upper case to SET_ROLE below, so the role has to
    // be found whatever the case.
    database::setRolePassword(*conn, "kelvo_user", "SENHA29CARACTERESMAIUSCULAS01");
    const char* block = "BEGIN KELVO.PKG_KELVO.SET_ROLE(:papel, :senha); END;";

    try {
        db::runBlock(*conn, block, {{"papel", db::Value("KELVO_USER")}, {"senha", db::Value("ERRADA")}});
        FAIL() << "a wrong password was accepted";
    } catch (const db::SqlError& e) {
        // ORA-01979 is Oracle's error for a missing or invalid role password. Neither the message
        // nor the detail may repeat the password that was tried.
        EXPECT_NE(std::string(e.what()).find("ORA-01979"), std::string::npos) << e.what();
        EXPECT_EQ(std::string(e.what()).find("ERRADA"), std::string::npos);
        EXPECT_EQ(e.detail().find("ERRADA"), std::string::npos);
    }
    EXPECT_EQ(database::enabledRole(*conn), "");
    EXPECT_THROW(db::runBlock(*conn, block, {{"papel", db::Value("KELVO_USER")}, {"senha", db::Value()}}),
                 db::SqlError);
    EXPECT_THROW(db::runBlock(*conn, block, {{"papel", db::Value("OUTRO")}, {"senha", db::Value("X")}}),
                 db::SqlError);

    db::runBlock(*conn, block, {{"papel", db::Value("KELVO_USER")}, {"senha", db::Value("SENHA29CARACTERESMAIUSCULAS01")}});
    EXPECT_EQ(database::enabledRole(*conn), "KELVO_USER");

    // A SHA-256 digest has 32 bytes, hence 64 hexadecimal digits. The search for the first
    // characters of the password shows that its text is not in the column.
    const auto stored = selectOne(*conn, "SELECT RESUMO FROM KELVO.PAPEL_SENHA").toString();
    EXPECT_EQ(stored.size(), 64u);
    EXPECT_EQ(stored.find("SENHA29"), std::string::npos);
}

TEST_F(PkgKelvoTest, NlsProcedureSetsTheSuiteFormats)
{
    // Starts from the other separator, so that the comma below can only come from the procedure.
    conn->nls().decimal = '.';
    db::runBlock(*conn, "BEGIN KELVO.SET_NLS_PARAMETERS; END;", {});
    EXPECT_EQ(conn->nls().decimal, ',');
    EXPECT_EQ(conn->nls().dateFormat, "DD/MM/RRRR");
}

TEST(Sha256, KnownDigests)
{
    // The lengths reach different paths of the padding, which adds at least 9 bytes to blocks of
    // 64. The 56-byte text needs 65 and spills into a second block; 1000 bytes fill 15 blocks and
    // leave 40, which still fit with the padding in the 16th.
    struct Case {
        std::string in;
        const char* out;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000, 'a'), "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(database::sha256Hex(c.in), c.out) << c.in.size();
}

TEST(SessionTables, KeyListAndSessionRowsArePrivateToEachConnection)
{
    testdb::TestDatabase t({.onFile = true});
    {
        // The inner scope closes both connections before the database t goes away.
        auto a = t.connection();
        auto b = t.openSession();
        a->execute("INSERT INTO KELVO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (2, 10)");
        a->execute("INSERT INTO KELVO.KELVO_SESSION (NAME, C_VALUE, N_VALUE) VALUES ('*BDE*LANGUAGE', '3', 1)");
        EXPECT_EQ(selectOne(*a, "SELECT COUNT(*) N FROM KELVO.CLAUSULA_IN").toInt(), 1);
        EXPECT_EQ(selectOne(*b, "SELECT COUNT(*) N FROM KELVO.CLAUSULA_IN").toInt(), 0);
        EXPECT_EQ(selectOne(*b, "SELECT COUNT(*) N FROM KELVO.KELVO_SESSION").toInt(), 0);
        // One row was there before the transaction and one is added in it, so a table emptied on
        // commit would not count 2.
        a->startTransaction();
        a->execute("INSERT INTO KELVO.CLAUSULA_IN (CHAVE, CARACTER) VALUES (2, 'C100')");
        a->commit();
        EXPECT_EQ(selectOne(*a, "SELECT COUNT(*) N FROM KELVO.CLAUSULA_IN").toInt(), 2) << "rows survive a commit";
    }
}

TEST(DemoData, FillsANewDatabaseOnce)
{
    testdb::TestDatabase t;
    auto conn = t.connection();
    EXPECT_TRUE(database::demo::fillDemoDatabase(*conn));
    // The second call has to report that it did nothing. The counts come after both calls, so rows
    // added twice would show.
    EXPECT_FALSE(database::demo::fillDemoDatabase(*conn));
    EXPECT_EQ(selectOne(*conn, "SELECT COUNT(*) N FROM KELVO_FIS.EMPRESA").toInt(), 6) << "the group of the 1,000-document demo";
    EXPECT_EQ(selectOne(*conn, "SELECT COUNT(*) N FROM KELVO.CONFIG_KELVO").toInt(), 1);
    EXPECT_EQ(selectOne(*conn, "SELECT ATIVA_LOG_AUDITORIA FROM KELVO.CONFIG_KELVO").toInt(), 0);

    // Restrictions belong to a user, so the demo user comes first. The same user may insert in
    // company 1 and not in company 2.
    conn->setUser(database::demo::kDemoUser);
    db::runBlock(*conn, "BEGIN KELVO.PKG_KELVO.SET_EMPRESA(:e); END;", {{"e", db::Value(1.0)}});
    EXPECT_EQ(selectOne(*conn, "SELECT KELVO.PKG_KELVO.GET_NO_INSERT N FROM DUAL").toInt(), 0);
    db::runBlock(*conn, "BEGIN KELVO.PKG_KELVO.SET_EMPRESA(:e); END;", {{"e", db::Value(2.0)}});
    EXPECT_EQ(selectOne(*conn, "SELECT KELVO.PKG_KELVO.GET_NO_INSERT N FROM DUAL").toInt(), 1);
}

} // namespace
