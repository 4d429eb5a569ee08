#include "framework/BlocoSql.h"

#include "db/Query.h"
#include "testdb/TestDatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace framework;

namespace {

const std::string kLigado =
    "SELECT * FROM ITEM WHERE 1 = 1\n"
    "/*CRITERIO-A(I)*/ AND ID >= :ID_INICIAL /*CRITERIO-A(F)*/\n"
    "/*CRITERIO-B(I)*/ AND NAME = :NOME AND HORA = 'HH24::MI' /*CRITERIO-B(F)*/\n"
    "AND GROUP_ID = :GRUPO";

const std::string kADesligado =
    "SELECT * FROM ITEM WHERE 1 = 1\n"
    "/*CRITERIO-A(R) AND ID >= ::ID_INICIAL CRITERIO-A(R)*/\n"
    "/*CRITERIO-B(I)*/ AND NAME = :NOME AND HORA = 'HH24::MI' /*CRITERIO-B(F)*/\n"
    "AND GROUP_ID = :GRUPO";

TEST(AlternaBlocosSql, SwitchesMarkedBlocksByTable)
{
    struct Case {
        const char* comportamento;
        std::string sql;
        std::vector<std::string> marcadores;
        bool ativar;
        std::string esperado;
    } cases[] = {
        {"OffTurnsTheBlockIntoOneCommentWithEscapedColons", kLigado, {"CRITERIO-A"}, false, kADesligado},
        {"OnGivesTheLiveBlockBack", kADesligado, {"CRITERIO-A"}, true, kLigado},
        {"EveryBlockOfTheMarker",
         "/*X(I)*/a=:p/*X(F)*/ OR /*X(I)*/b=:q/*X(F)*/", {"X"}, false,
         "/*X(R)a=::pX(R)*/ OR /*X(R)b=::qX(R)*/"},
        {"MarkersInTheGivenOrder",
         "/*A(I)*/:a/*A(F)*/ /*B(I)*/:b/*B(F)*/", {"B", "A"}, false, "/*A(R)::aA(R)*/ /*B(R)::bB(R)*/"},
        {"SwitchingOnABlockThatIsOnChangesNothing", kLigado, {"CRITERIO-A"}, true, kLigado},
        {"AMarkerWithoutItsEndIsLeft",
         "SELECT 1 FROM DUAL /*X(I)*/ WHERE :p = 1", {"X"}, false, "SELECT 1 FROM DUAL /*X(I)*/ WHERE :p = 1"},
        {"AnEndBeforeTheStartDoesNotCount",
         "/*X(F)*/ :p /*X(I)*/", {"X"}, false, "/*X(F)*/ :p /*X(I)*/"},
        {"AnUnknownMarkerIsLeft", kLigado, {"CRITERIO-Z"}, false, kLigado},
        {"NoMarkersNoChange", kLigado, {}, false, kLigado},
        {"AnEmptyBlock", "a /*X(I)*//*X(F)*/ b", {"X"}, false, "a /*X(R)X(R)*/ b"},
        {"AnEmptyBlockBackOn", "a /*X(R)X(R)*/ b", {"X"}, true, "a /*X(I)*//*X(F)*/ b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AlternaBlocosSql(c.sql, c.marcadores, c.ativar), c.esperado) << c.comportamento;
}

TEST(AlternaBlocosSql, OffThenOnGivesBackTheTextItStartedFrom)
{
    const std::vector<std::string> todos = {"CRITERIO-A", "CRITERIO-B"};
    const std::string desligado = AlternaBlocosSql(kLigado, todos, false);
    EXPECT_EQ(desligado.find("(I)"), std::string::npos);
    EXPECT_EQ(AlternaBlocosSql(desligado, todos, true), kLigado);
}

class AtivaDesativaBlocoSQLTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        t.execute("CREATE TABLE ITEM (ID NUMBER(9), NAME VARCHAR2(20), GROUP_ID NUMBER(9))");
        t.execute("INSERT INTO ITEM (ID, NAME, GROUP_ID) VALUES (1, 'a', 1)");
        t.execute("INSERT INTO ITEM (ID, NAME, GROUP_ID) VALUES (2, 'b', 1)");
        t.execute("INSERT INTO ITEM (ID, NAME, GROUP_ID) VALUES (3, 'c', 2)");
        query.setSql("SELECT ID FROM ITEM WHERE 1 = 1\n"
                     "/*CRITERIO-A(I)*/ AND ID >= :ID_INICIAL /*CRITERIO-A(F)*/\n"
                     "AND GROUP_ID = :GRUPO\n"
                     "ORDER BY ID");
    }

    std::vector<std::string> paramNames() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < query.params().count(); ++i)
            names.push_back(query.params()[i].name());
        return names;
    }

    std::vector<int> ids()
    {
        std::vector<int> out;
        query.open();
        for (; !query.eof(); query.next())
            out.push_back(query.field(0).asInteger());
        query.close();
        return out;
    }

    testdb::TestDatabase t;
    db::Query query;
};

TEST_F(AtivaDesativaBlocoSQLTest, AParameterInsideABlockSwitchedOffIsGoneAndTheOthersKeepTheirValues)
{
    query.paramByName("ID_INICIAL").setAsInteger(2);
    query.paramByName("GRUPO").setAsInteger(1);
    EXPECT_EQ(ids(), (std::vector<int>{2}));

    AtivaDesativaBlocoSQL(query, {"CRITERIO-A"}, false);
    EXPECT_EQ(paramNames(), (std::vector<std::string>{"GRUPO"}));
    EXPECT_EQ(query.paramByName("GRUPO").asInteger(), 1);
    EXPECT_EQ(ids(), (std::vector<int>{1, 2}));

    // Back on, the parameter is there again and must be given its value anew.
    AtivaDesativaBlocoSQL(query, {"CRITERIO-A"}, true);
    EXPECT_EQ(paramNames(), (std::vector<std::string>{"ID_INICIAL", "GRUPO"}));
    EXPECT_EQ(query.paramByName("GRUPO").asInteger(), 1);
    EXPECT_FALSE(query.paramByName("ID_INICIAL").bound());
    query.paramByName("ID_INICIAL").setAsInteger(2);
    EXPECT_EQ(ids(), (std::vector<int>{2}));
}

TEST_F(AtivaDesativaBlocoSQLTest, WorksInsideTheBeforeOpenHandler)
{
    bool filtrar = false;
    query.beforeOpen = [&filtrar](db::Query& q) {
        AtivaDesativaBlocoSQL(q, {"CRITERIO-A"}, false);
        if (filtrar) {
            AtivaDesativaBlocoSQL(q, {"CRITERIO-A"}, true);
            q.paramByName("ID_INICIAL").setAsInteger(3);
        }
        q.paramByName("GRUPO").setAsInteger(2);
    };
    EXPECT_EQ(ids(), (std::vector<int>{3}));
    filtrar = true;
    EXPECT_EQ(ids(), (std::vector<int>{3}));
    query.beforeOpen = [](db::Query& q) {
        AtivaDesativaBlocoSQL(q, {"CRITERIO-A"}, false);
        q.paramByName("GRUPO").setAsInteger(1);
    };
    EXPECT_EQ(ids(), (std::vector<int>{1, 2}));
}

} // namespace
