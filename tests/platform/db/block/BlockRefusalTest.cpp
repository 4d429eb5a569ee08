// Constructs outside the runner's subset, and texts that are no valid block: refused when the
// block is parsed, so nothing of the block runs.

#include "BlockFixture.h"

using db::Value;

class BlockRefusal : public BlockTest {
protected:
    void SetUp() override
    {
        BlockTest::SetUp();
        addRecorder("KELVO.PKG_TESTE.MARCA", 0, 0);
    }

    // Refused with a message naming the construct, and neither the procedure call nor the insert
    // that come first ran.
    void expectRefused(const std::string& statement, const std::string& construct)
    {
        const std::string block = "BEGIN KELVO.PKG_TESTE.MARCA; INSERT INTO KELVO.ITEM (ID) VALUES (1); "
            + statement + " END;";
        const std::string message = errorOf(block, {{"x", Value(1)}});
        EXPECT_NE(message.find(construct), std::string::npos) << statement << "\n -> " << message;
        EXPECT_NE(message.find("line 1, column"), std::string::npos) << message;
        EXPECT_TRUE(calls.empty()) << statement;
        EXPECT_TRUE(ids().empty()) << statement;
    }
};

TEST_F(BlockRefusal, StatementsOutsideTheSubsetNameTheConstruct)
{
    struct Case {
        const char* statement;
        const char* construct;
    };
    const Case cases[] = {
        {":x := 1;", "an assignment (:=) is not supported"},
        {"v_total := 1;", "an assignment (:=) is not supported"},
        {"kelvo.pkg_teste.v_total := 1;", "an assignment (:=) is not supported"},
        {"IF :x = 1 THEN NULL; END IF;", "IF ... END IF is not supported"},
        {"LOOP NULL; END LOOP;", "LOOP ... END LOOP is not supported"},
        {"WHILE :x > 0 LOOP NULL; END LOOP;", "a WHILE loop is not supported"},
        {"FOR r IN (SELECT 1 FROM DUAL) LOOP NULL; END LOOP;", "a FOR loop is not supported"},
        {"CASE :x WHEN 1 THEN NULL; END CASE;", "a CASE statement is not supported"},
        {"OPEN c_itens;", "a cursor (OPEN) is not supported"},
        {"FETCH c_itens INTO :x;", "a cursor (FETCH) is not supported"},
        {"SELECT COUNT(*) INTO :x FROM KELVO.ITEM;", "SELECT ... INTO is not supported"},
        {"EXECUTE IMMEDIATE 'DELETE KELVO.ITEM';", "EXECUTE IMMEDIATE (dynamic SQL) is not supported"},
        {"DECLARE v NUMBER; BEGIN NULL; END;", "a DECLARE section (variables, constants, cursors) is not supported"},
        {"SAVEPOINT antes;", "SAVEPOINT is not supported"},
        {"ROLLBACK TO antes;", "ROLLBACK TO SAVEPOINT is not supported"},
        {"RETURN;", "RETURN is not supported"},
        {"GOTO fim;", "GOTO is not supported"},
        {"<<fim>> NULL;", "a label (<<name>>) is not supported"},
        {"RAISE;", "RAISE; re-raises the error being handled, so it stands only inside EXCEPTION WHEN OTHERS"},
        {"BEGIN NULL; EXCEPTION WHEN OTHERS THEN RAISE e_erro; END;", "RAISE of a named exception is not supported"},
        {"BEGIN NULL; EXCEPTION WHEN NO_DATA_FOUND THEN NULL; END;",
         "the exception handler WHEN NO_DATA_FOUND is not supported"},
        {"TRUNCATE TABLE KELVO.ITEM;", "DDL (TRUNCATE) is not supported"},
        {"DELETE KELVO.ITEM WHERE ROWNUM = 1;", "ROWNUM"},
    };
    for (const Case& c : cases)
        expectRefused(c.statement, c.construct);
}

TEST_F(BlockRefusal, TopLevelDeclareSectionIsRefused)
{
    const std::string message = errorOf("DECLARE v_x NUMBER; BEGIN KELVO.PKG_TESTE.MARCA; END;");
    EXPECT_NE(message.find("a DECLARE section"), std::string::npos) << message;
    EXPECT_TRUE(calls.empty());

    // An empty DECLARE section declares nothing and is read as the plain block.
    run("DECLARE BEGIN KELVO.PKG_TESTE.MARCA; END;");
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(BlockRefusal, SyntaxErrorsRunNothing)
{
    struct Case {
        const char* block;
        const char* message;
    };
    const Case cases[] = {
        {"BEGIN KELVO.PKG_TESTE.MARCA; INSERT INTO KELVO.ITEM (ID) VALUES (1); END",
         "';' is missing after END"},
        {"BEGIN KELVO.PKG_TESTE.MARCA; INSERT INTO KELVO.ITEM (ID) VALUES (1);", "END; is missing"},
        {"BEGIN KELVO.PKG_TESTE.MARCA; INSERT INTO KELVO.ITEM (ID) VALUES (1) END;",
         "';' is missing at the end of the statement before END (line 1, column 69)"},
        {"BEGIN KELVO.PKG_TESTE.MARCA; INSERT INTO KELVO.ITEM (ID) VALUES (1); END; NULL;",
         "text follows the END; that closes the block"},
        {"BEGIN KELVO.PKG_TESTE.MARCA; BEGIN INSERT INTO KELVO.ITEM (ID) VALUES (1); END;",
         "END; is missing"},
        {"BEGIN KELVO.PKG_TESTE.MARCA; INSERT INTO KELVO.ITEM (ID) VALUES ('aberto); END;",
         "Unterminated string literal"},
        {"BEGIN END;", "a statement is expected here (a block that does nothing holds NULL;)"},
        {"BEGIN NULL; EXCEPTION WHEN OTHERS THEN END;", "a statement is expected here"},
        {"BEGIN KELVO.PKG_TESTE.MARCA; INSERT INTO KELVO.ITEM (ID) VALUES (:sem_valor); END;",
         "no value was given for the bind variable :SEM_VALOR"},
        {"BEGIN KELVO.PKG_TESTE.MARCA; KELVO.PKG_TESTE.NAO_EXISTE; END;",
         "unknown procedure KELVO.PKG_TESTE.NAO_EXISTE"},
        {"BEGIN KELVO.PKG_TESTE.MARCA; INSERT INTO KELVO.ITEM (ID) VALUES (1); 42; END;",
         "a statement is expected here, not '42'"},
        {"BEGIN KELVO.PKG_TESTE.MARCA; END x;", "a label after END is not supported"},
        {"KELVO.PKG_TESTE.MARCA;", "an anonymous block starts with BEGIN"},
    };
    for (const Case& c : cases) {
        const std::string message = errorOf(c.block);
        EXPECT_NE(message.find(c.message), std::string::npos) << c.block << "\n -> " << message;
        EXPECT_NE(message.find("SQL: "), std::string::npos) << "the block travels with the error: " << message;
    }
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(ids().empty());
}

TEST_F(BlockRefusal, RunMarkAfterTheBlockIsAccepted)
{
    run("BEGIN KELVO.PKG_TESTE.MARCA; END;\n/\n");
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(BlockRefusal, CaseExpressionEndIsNoBlockEnd)
{
    run("BEGIN INSERT INTO KELVO.ITEM (ID, NOME) SELECT 1, CASE WHEN :x = 1 THEN 'um' ELSE 'outro' END FROM DUAL; END;",
        {{"x", Value(1)}});
    EXPECT_EQ(scalar("SELECT NOME FROM KELVO.ITEM").toString(), "um");
}

TEST_F(BlockRefusal, CheckPreparesEveryStatementWithoutRunningOrValues)
{
    const std::string good = lines({"BEGIN", "  KELVO.PKG_TESTE.MARCA;",
                                    "  INSERT INTO KELVO.ITEM (ID, NOME) VALUES (:id, :nome);",
                                    "EXCEPTION WHEN OTHERS THEN", "  DELETE KELVO.ITEM WHERE ID = :id;", "END;"});
    EXPECT_NO_THROW(db::checkBlock(*conn, good));
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(ids().empty());

    struct Case {
        std::string block;
        const char* message;       // the embedded file's words
        const char* serverMessage; // the server's
    };
    const Case cases[] = {
        {lines({"BEGIN", "  KELVO.PKG_TESTE.MARCA;", "  UPDATE KELVO.ITEM SET PRECO = 1;", "END;"}),
         "the statement at line 3, column 3 of the block does not prepare: no such column: PRECO",
         "the statement at line 3, column 3 of the block does not prepare: column \"preco\" of relation \"item\" does not exist"},
        {lines({"BEGIN", "  BEGIN NULL; EXCEPTION WHEN OTHERS THEN", "    DELETE KELVO.NADA;", "  END;", "END;"}),
         "line 3, column 5 of the block does not prepare: no such table",
         "line 3, column 5 of the block does not prepare: relation \"kelvo.nada\" does not exist"},
        {"BEGIN KELVO.PKG_TESTE.NAO_EXISTE; END;", "unknown procedure KELVO.PKG_TESTE.NAO_EXISTE",
         "unknown procedure KELVO.PKG_TESTE.NAO_EXISTE"},
        {"BEGIN IF 1 = 1 THEN NULL; END IF; END;", "IF ... END IF is not supported", "IF ... END IF is not supported"},
    };
    for (const Case& c : cases) {
        try {
            db::checkBlock(*conn, c.block);
            ADD_FAILURE() << "no error for " << c.block;
        } catch (const db::SqlError& e) {
            EXPECT_NE(std::string(e.what()).find(server() ? c.serverMessage : c.message), std::string::npos) << e.what();
            EXPECT_EQ(e.statement(), c.block);
        }
    }
    EXPECT_TRUE(calls.empty());
}
