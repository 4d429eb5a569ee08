// Handlers, transactions and the atomicity of statements and of the block as a whole.

#include "BlockFixture.h"

using db::Value;

namespace {

// Inserts one row per call and fails after it when asked to.
void addWriter(db::Connection& c)
{
    c.routines().addProcedure("KELVO.PKG_TESTE.GRAVA", 2, 2, [](db::Connection& conn, std::vector<Value>& args) {
        conn.execute("INSERT INTO KELVO.ITEM (ID, NOME) VALUES (:id, 'proc')", {{"id", args[0]}});
        if (args[1].toBool())
            throw db::SqlError("ORA-20001: CTB_ONLINE falha na contabilização");
    });
}

} // namespace

TEST_F(BlockTest, HandlerKeepsTheWorkBeforeTheErrorAndOnlyTheFailedStatementIsUndone)
{
    run(lines({"BEGIN",
               "  INSERT INTO KELVO.ITEM (ID) VALUES (1);",
               "  BEGIN",
               "    INSERT INTO KELVO.ITEM (ID) VALUES (2);",
               "    INSERT INTO KELVO.ITEM (ID) SELECT 3 FROM DUAL UNION ALL SELECT 1 FROM DUAL;",
               "    INSERT INTO KELVO.ITEM (ID) VALUES (4);",
               "  EXCEPTION WHEN OTHERS THEN",
               "    INSERT INTO KELVO.ITEM (ID) VALUES (5);",
               "  END;",
               "  INSERT INTO KELVO.ITEM (ID) VALUES (6);",
               "END;"}));
    // 3 went in with the failing statement and out with it; 4 never ran.
    EXPECT_EQ(ids(), (std::vector<int>{1, 2, 5, 6}));
    EXPECT_FALSE(conn->inTransaction());
}

TEST_F(BlockTest, ProcedureWorkBeforeItsErrorStaysWhenHandled)
{
    addWriter(*conn);
    run("BEGIN BEGIN KELVO.PKG_TESTE.GRAVA(1, 1); EXCEPTION WHEN OTHERS THEN NULL; END; "
        "KELVO.PKG_TESTE.GRAVA(2, 0); END;");
    EXPECT_EQ(ids(), (std::vector<int>{1, 2}));
}

TEST_F(BlockTest, OuterLevelHandlerTakesTheError)
{
    addWriter(*conn);
    run("BEGIN KELVO.PKG_TESTE.GRAVA(1, 1); INSERT INTO KELVO.ITEM (ID) VALUES (2); "
        "EXCEPTION WHEN OTHERS THEN INSERT INTO KELVO.ITEM (ID) VALUES (3); END;");
    EXPECT_EQ(ids(), (std::vector<int>{1, 3}));
}

TEST_F(BlockTest, UnhandledErrorUndoesTheWholeBlockAndNamesIt)
{
    addWriter(*conn);
    const std::string block = lines({"BEGIN", "  INSERT INTO KELVO.ITEM (ID) VALUES (1);",
                                     "  KELVO.PKG_TESTE.GRAVA(2, 1);", "END;"});
    try {
        run(block);
        FAIL() << "the block should fail";
    } catch (const db::SqlError& e) {
        EXPECT_NE(e.cause().find("ORA-20001: CTB_ONLINE falha na contabilização"), std::string::npos) << e.cause();
        EXPECT_NE(e.cause().find("line 3"), std::string::npos) << e.cause();
        EXPECT_NE(e.cause().find("KELVO.PKG_TESTE.GRAVA(2, 1)"), std::string::npos) << e.cause();
        EXPECT_EQ(e.statement(), block);
    }
    EXPECT_TRUE(ids().empty());
    EXPECT_FALSE(conn->inTransaction());
}

TEST_F(BlockTest, UnhandledErrorInsideTheCallersTransactionKeepsTheCallersWork)
{
    conn->startTransaction();
    conn->execute("INSERT INTO KELVO.ITEM (ID) VALUES (1)");
    EXPECT_THROW(run("BEGIN INSERT INTO KELVO.ITEM (ID) VALUES (2); INSERT INTO KELVO.ITEM (ID) VALUES (1); END;"),
                 db::SqlError);
    ASSERT_TRUE(conn->inTransaction());
    EXPECT_EQ(ids(), std::vector<int>{1});
    conn->rollback();
    EXPECT_TRUE(ids().empty());
}

TEST_F(BlockTest, BlockInsideTheCallersTransactionLeavesItOpen)
{
    conn->startTransaction();
    run("BEGIN INSERT INTO KELVO.ITEM (ID) VALUES (1); END;");
    EXPECT_TRUE(conn->inTransaction());
    conn->rollback();
    EXPECT_TRUE(ids().empty());
}

TEST_F(BlockTest, ErrorAfterCommitKeepsTheCommittedWork)
{
    EXPECT_THROW(run("BEGIN INSERT INTO KELVO.ITEM (ID) VALUES (1); COMMIT; "
                     "INSERT INTO KELVO.ITEM (ID) VALUES (2); INSERT INTO KELVO.ITEM (ID) VALUES (2); END;"),
                 db::SqlError);
    EXPECT_EQ(ids(), std::vector<int>{1});
    EXPECT_FALSE(conn->inTransaction());
}

TEST_F(BlockTest, CommitInsideTheCallersTransactionStartsANewOneForTheRest)
{
    conn->startTransaction();
    conn->execute("INSERT INTO KELVO.ITEM (ID) VALUES (1)");
    run("begin insert into kelvo.item (id) values (2); commit work; insert into kelvo.item (id) values (3); end;");
    ASSERT_TRUE(conn->inTransaction());
    conn->rollback();
    EXPECT_EQ(ids(), (std::vector<int>{1, 2}));
}

TEST_F(BlockTest, RollbackUndoesTheTransactionSoFar)
{
    run("BEGIN INSERT INTO KELVO.ITEM (ID) VALUES (1); ROLLBACK; INSERT INTO KELVO.ITEM (ID) VALUES (2); END;");
    EXPECT_EQ(ids(), std::vector<int>{2});
    EXPECT_FALSE(conn->inTransaction());

    // Inside the caller's transaction it takes the caller's work too, as on the server.
    conn->startTransaction();
    conn->execute("INSERT INTO KELVO.ITEM (ID) VALUES (3)");
    run("BEGIN INSERT INTO KELVO.ITEM (ID) VALUES (4); ROLLBACK; INSERT INTO KELVO.ITEM (ID) VALUES (5); END;");
    conn->commit();
    EXPECT_EQ(ids(), (std::vector<int>{2, 5}));
}

TEST_F(BlockTest, RaiseInsideTheHandlerReRaisesTheOriginalError)
{
    addWriter(*conn);
    const std::string message = errorOf("BEGIN KELVO.PKG_TESTE.GRAVA(1, 0); "
                                        "BEGIN KELVO.PKG_TESTE.GRAVA(2, 1); "
                                        "EXCEPTION WHEN OTHERS THEN INSERT INTO KELVO.ITEM (ID) VALUES (3); RAISE; END; "
                                        "END;");
    EXPECT_NE(message.find("CTB_ONLINE"), std::string::npos) << message;
    EXPECT_NE(message.find("GRAVA(2, 1)"), std::string::npos) << message;
    EXPECT_TRUE(ids().empty());

    // An outer handler takes what the inner one re-raised.
    run("BEGIN BEGIN KELVO.PKG_TESTE.GRAVA(1, 1); EXCEPTION WHEN OTHERS THEN RAISE; END; "
        "EXCEPTION WHEN OTHERS THEN INSERT INTO KELVO.ITEM (ID) VALUES (9); END;");
    EXPECT_EQ(ids(), (std::vector<int>{1, 9}));
}

TEST_F(BlockTest, ErrorInsideAHandlerGoesToTheEnclosingHandler)
{
    run("BEGIN BEGIN INSERT INTO KELVO.NADA (ID) VALUES (1); "
        "EXCEPTION WHEN OTHERS THEN INSERT INTO KELVO.NADA (ID) VALUES (2); END; "
        "EXCEPTION WHEN OTHERS THEN INSERT INTO KELVO.ITEM (ID) VALUES (7); END;");
    EXPECT_EQ(ids(), std::vector<int>{7});
}

TEST_F(BlockTest, ProcedureThatCommitsItselfKeepsTheBlockWhole)
{
    conn->routines().addProcedure("KELVO.PKG_TESTE.FECHA", 0, 0,
                                  [](db::Connection& c, std::vector<Value>&) { c.commit(); });
    EXPECT_THROW(run("BEGIN INSERT INTO KELVO.ITEM (ID) VALUES (1); KELVO.PKG_TESTE.FECHA; "
                     "INSERT INTO KELVO.ITEM (ID) VALUES (2); INSERT INTO KELVO.ITEM (ID) VALUES (2); END;"),
                 db::SqlError);
    EXPECT_EQ(ids(), std::vector<int>{1});
    EXPECT_FALSE(conn->inTransaction());

    run("BEGIN INSERT INTO KELVO.ITEM (ID) VALUES (3); KELVO.PKG_TESTE.FECHA(); "
        "INSERT INTO KELVO.ITEM (ID) VALUES (4); END;");
    EXPECT_EQ(ids(), (std::vector<int>{1, 3, 4}));
    EXPECT_FALSE(conn->inTransaction());
}

TEST_F(BlockTest, OutArgumentsReachTheCallerAndTheRestOfTheBlock)
{
    conn->routines().addProcedure("KELVO.PKG_TESTE.PROXIMO", 2, 2, [](db::Connection&, std::vector<Value>& args) {
        args[1] = Value(args[0].toInt64() + 1);
    });
    std::map<std::string, Value> out;
    db::runBlock(*conn,
                 "BEGIN KELVO.PKG_TESTE.PROXIMO(:atual, :proximo); "
                 "INSERT INTO KELVO.ITEM (ID) VALUES (:proximo); END;",
                 {{"atual", Value(41)}, {"proximo", Value()}}, &out);
    EXPECT_EQ(out.at("PROXIMO"), Value(42));
    EXPECT_EQ(out.at("ATUAL"), Value(41));
    EXPECT_EQ(ids(), std::vector<int>{42});
}

TEST_F(BlockTest, CommentsCaseAndQuotedSemicolonsAreReadAsTheServerDoes)
{
    run(lines({"-- grava os itens",
               "bEgIn /* dois itens ; e um comentário */",
               "  insert into KELVO.ITEM (ID, NOME) values (1, 'a;b''c'); -- fim; da linha",
               "  Insert Into kelvo.item (id, nome) Values (2, 'END;');",
               "  NuLl;",
               "EnD;"}));
    EXPECT_EQ(ids(), (std::vector<int>{1, 2}));
    EXPECT_EQ(scalar("SELECT NOME FROM KELVO.ITEM WHERE ID = 1").toString(), "a;b'c");
    EXPECT_EQ(scalar("SELECT NOME FROM KELVO.ITEM WHERE ID = 2").toString(), "END;");
}

TEST_F(BlockTest, DmlReceivesOnlyTheValuesItUses)
{
    // :sobra is bound but used by no statement; each statement gets only its own names.
    run("BEGIN INSERT INTO KELVO.ITEM (ID, NOME) VALUES (:id, :nome); "
        "UPDATE KELVO.ITEM SET NOME = NOME || :sufixo WHERE ID = :id; END;",
        {{"id", Value(5)}, {"nome", Value("x")}, {"sufixo", Value("y")}, {"sobra", Value(1)}});
    EXPECT_EQ(scalar("SELECT NOME FROM KELVO.ITEM WHERE ID = 5").toString(), "xy");
}

TEST(IsAnonymousBlock, RecognisesBeginAndDeclareAfterBlanksAndComments)
{
    struct Case {
        const char* text;
        bool block;
    };
    const Case cases[] = {
        {"BEGIN NULL; END;", true},
        {"  \r\n\tbegin null; end;", true},
        {"-- comentário\nBegin x; end;", true},
        {"/* a */ /* b */DECLARE BEGIN NULL; END;", true},
        {"begin", true},
        {"BEGIN(", true},
        {"BEGINNING", false},
        {"BEGIN_X", false},
        {"SELECT 1 FROM DUAL", false},
        {"", false},
        {"-- só comentário", false},
        {"/* não fechado BEGIN", false},
        {"'BEGIN'", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(db::isAnonymousBlock(c.text), c.block) << c.text;
}

TEST_F(BlockTest, ErrorsKeepTheDatabaseCodeAndAnyProcedureMessage)
{
    conn->execute("INSERT INTO KELVO.ITEM (ID) VALUES (1)");
    try {
        run("BEGIN INSERT INTO KELVO.ITEM (ID) VALUES (1); END;");
        FAIL() << "the duplicate key should fail";
    } catch (const db::SqlError& e) {
        EXPECT_NE(e.code(), 0);
        EXPECT_EQ(e.category(), db::SqlError::Category::Constraint) << e.cause();
        EXPECT_NE(e.cause().find(server() ? "duplicate key" : "UNIQUE"), std::string::npos) << e.cause();
    }

    conn->routines().addProcedure("KELVO.PKG_TESTE.VALIDA", 0, 0, [](db::Connection&, std::vector<Value>&) {
        throw std::invalid_argument("Data inválida para o período");
    });
    const std::string message = errorOf("BEGIN KELVO.PKG_TESTE.VALIDA; END;");
    EXPECT_EQ(message.rfind("Data inválida para o período (line 1 of the anonymous block: KELVO.PKG_TESTE.VALIDA)", 0),
              0u)
        << message;
    // A handler takes errors of any kind, as WHEN OTHERS does.
    EXPECT_NO_THROW(run("BEGIN KELVO.PKG_TESTE.VALIDA; EXCEPTION WHEN OTHERS THEN NULL; END;"));
}

TEST_F(BlockTest, ProcedureRunningABlockOfItsOwnNestsInsideTheCallersBlock)
{
    conn->routines().addProcedure("KELVO.PKG_TESTE.INCLUI", 1, 1, [](db::Connection& c, std::vector<Value>& args) {
        db::runBlock(c, "BEGIN INSERT INTO KELVO.ITEM (ID) VALUES (:id); END;", {{"id", args[0]}});
    });
    EXPECT_THROW(run("BEGIN KELVO.PKG_TESTE.INCLUI(1); KELVO.PKG_TESTE.INCLUI(1); END;"), db::SqlError);
    EXPECT_TRUE(ids().empty());
    EXPECT_FALSE(conn->inTransaction());

    run("BEGIN KELVO.PKG_TESTE.INCLUI(1); BEGIN KELVO.PKG_TESTE.INCLUI(1); EXCEPTION WHEN OTHERS THEN NULL; END; "
        "KELVO.PKG_TESTE.INCLUI(2); END;");
    EXPECT_EQ(ids(), (std::vector<int>{1, 2}));
    EXPECT_FALSE(conn->inTransaction());
}
