// The stand-ins that the error form relies on: the user text of a raw message and the recording
// and reset of accounting inconsistencies.
#include "database/packages/PkgErro.h"
#include "database/packages/PkgInconsistenciaContabil.h"
#include "db/BlockRunner.h"
#include "db/Connection.h"
#include "db/Statement.h"
#include "testdb/TestDatabase.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Gives the first column of the first row. No row at all and a NULL in that column both come back
// as a Null value, so a caller cannot tell them apart.
db::Value selectOne(db::Connection& conn, const std::string& sql)
{
    db::Statement st(conn, sql);
    return st.execute() ? st.value(0) : db::Value();
}

} // namespace

// Each case runs through the rule itself and through the function in SQL, which on a server is the
// server's twin.
TEST(PkgErro, RawMessagesBecomeTextsForTheUser)
{
    testdb::TestDatabase t;
    db::Statement st(t.conn(), "SELECT KELVO.PKG_ERRO.MENSAGEM_ERRO(:1) MENSAGEM FROM DUAL");
    // Each case pairs the raw text of an exception with what the user should read. Stack lines,
    // the SQL part and the code in front go, while further lines of the message itself stay. A
    // position of the block runner is removed only at the very end and only with a number:
    // "Falhou" followed by two of them becomes "Falhou", but "(line x of ...)" or one in
    // mid-sentence is kept.
    struct Case {
        const char* raw;
        const char* text;
    } cases[] = {
        {"ORA-20001: Operação não permitida!\nORA-06512: at \"KELVO_FIS.PKG\", line 3", "Operação não permitida!"},
        {"ORA-20001: Primeira linha\nSegunda linha\nORA-06512: at line 1", "Primeira linha\nSegunda linha"},
        {"Query Q: UNIQUE constraint failed: APURACAO_ICMS.ID\nSQL: INSERT ...",
         "Já existe um registro com esta chave. Verifique os dados informados."},
        {"NOT NULL constraint failed: KELVO_FIS__EMPRESA.RAZAO_SOCIAL\nSQL: INSERT ...",
         "O campo RAZAO_SOCIAL é obrigatório."},
        {"FOREIGN KEY constraint failed", "O registro está ligado a outros registros e não pode ser gravado nem excluído desta forma."},
        {"database is locked\nSQL: UPDATE ...", "O registro está sendo alterado por outro usuário. Tente novamente em instantes."},
        // The same failures in a server's words.
        {"duplicate key value violates unique constraint \"item_pkey\" (line 1 of the anonymous block: INSERT INTO "
         "KELVO.ITEM (ID) VALUES (1))\nSQL: BEGIN INSERT INTO KELVO.ITEM (ID) VALUES (1); END;",
         "Já existe um registro com esta chave. Verifique os dados informados."},
        {"null value in column \"razao_social\" of relation \"empresa\" violates not-null constraint\nSQL: INSERT ...",
         "O campo RAZAO_SOCIAL é obrigatório."},
        {"insert or update on table \"item\" violates foreign key constraint \"fk_item\"",
         "O registro está ligado a outros registros e não pode ser gravado nem excluído desta forma."},
        {"could not obtain lock on row in relation \"empresa\"",
         "O registro está sendo alterado por outro usuário. Tente novamente em instantes."},
        {"canceling statement due to lock timeout", "O registro está sendo alterado por outro usuário. Tente novamente em instantes."},
        {"deadlock detected", "O registro está sendo alterado por outro usuário. Tente novamente em instantes."},
        // A save over a row another user changed or removed meanwhile.
        {"Update object UPD_MainTable: the record was changed by another session since it was read (VALOR)\nSQL: UPDATE ...",
         "O registro foi alterado por outro usuário. Os dados foram recarregados; confira e grave de novo."},
        {"Update object UPD_MainTable: the record was removed by another session since it was read\nSQL: UPDATE ...",
         "O registro foi excluído por outro usuário."},
        {"Update object UPD_ICMS: update failed, the modify statement changed 0 rows instead of one (the record was "
         "changed or removed since it was read)\nSQL: UPDATE ...",
         "O registro foi excluído por outro usuário."},
        {"ORA-01403: no data found", "no data found"},
        {"Mensagem simples\nSQL: SELECT 1 FROM DUAL", "Mensagem simples"},
        {"Linha um\nLinha dois", "Linha um\nLinha dois"},
        {"ORA-20002: ", ""},
        // The position the block runner appends is for the technical message only.
        {"ORA-20001: Apuração 7 fechada: reabra a apuração para apurar novamente. (line 1 of the anonymous block: "
         "kelvo_fis.pkg_apuracao_icms_st.apurar_icms_st(:p_id_apuracao_icms))\nSQL: BEGIN kelvo_fis.pkg_apuracao_icms_st."
         "apurar_icms_st(:p_id_apuracao_icms); END;",
         "Apuração 7 fechada: reabra a apuração para apurar novamente."},
        {"ORA-20001: Notas sem histórico:\n 101\n 102 (line 3 of the anonymous block: KELVO.PKG.A(1, 2))",
         "Notas sem histórico:\n101\n102"},
        {"ORA-20001: Falhou (line 1 of the anonymous block: INSERT INTO T (A) VALUES (1)) (line 2 of the anonymous "
         "block: KELVO.PKG.B(1))",
         "Falhou"},
        {"ORA-20001: Falhou\nORA-06512: at line 4 (line 1 of the anonymous block: KELVO.PKG.C)", "Falhou"},
        {"Texto (line x of the anonymous block: y)", "Texto (line x of the anonymous block: y)"},
        {"Texto (line 2 of the anonymous block: y) e mais", "Texto (line 2 of the anonymous block: y) e mais"},
        {"Texto (line 1 of the anonymous block: x) e mais (line 2 of the anonymous block: y)",
         "Texto (line 1 of the anonymous block: x) e mais"},
    };
    // One prepared statement serves all the cases, so both paths see the same raw text: first the
    // C++ function, then the function called from SQL.
    for (const auto& c : cases) {
        EXPECT_EQ(database::mensagemErro(c.raw), c.text) << c.raw;
        // The row of the previous case is still on the statement, so it is reset before the next
        // text is bound and executed.
        st.reset();
        st.bind("1", db::Value(c.raw));
        // Without a row there is no value to compare, so the test stops here and names the raw
        // message that failed.
        ASSERT_TRUE(st.execute()) << c.raw;
        // An empty text is NULL in SQL.
        EXPECT_EQ(st.value(0).toString(), c.text) << "in SQL: " << c.raw;
    }
}

TEST(PkgErro, TheFunctionAnswersInSqlAndKeepsNull)
{
    testdb::TestDatabase t;
    // The function is called in lower case here and in upper case in the test above, so both
    // spellings have to reach it.
    db::Statement st(t.conn(), "select kelvo.pkg_erro.mensagem_erro(:1) mensagem from dual");
    st.bind("1", db::Value("ORA-20010: Data inválida"));
    ASSERT_TRUE(st.execute());
    EXPECT_EQ(st.value(0), db::Value("Data inválida"));
    st.reset();
    st.bind("1", db::Value());
    ASSERT_TRUE(st.execute());
    // A Null message must stay Null and not turn into an empty or a default text.
    EXPECT_TRUE(st.value(0).isNull());
}

TEST(PkgInconsistenciaContabil, EachSessionRecordsAndClearsOnlyItsOwnRun)
{
    testdb::Options options;
    // Two sessions have to see the same table. An in-memory SQLite database belongs by default to
    // the one connection that opened it, so the data goes into a file.
    options.onFile = true;
    testdb::TestDatabase t(options);
    auto a = t.connection();
    auto b = t.openSession();
    const std::string count = "SELECT COUNT(*) FROM KELVO_FIS.INCONSISTENCIA_CONTABILIZACAO";
    // Session a records through the C++ function and session b through a block in SQL. Both ways
    // only take a note for the session, as the count of 0 below shows.
    database::registraInconsistenciaContabil(*a, db::Value(1), db::Value(), "A1", "NFE", "1", "sem conta");
    database::registraInconsistenciaContabil(*a, db::Value(1), db::Value(), "A2", "NFE", "2", "sem conta");
    db::runBlock(*b, "BEGIN KELVO_FIS.PKG_INCONSISTENCIA_CONTABIL.registra_inconsistencia(2, SYSDATE, 'B1', 'CTE', "
                     "'9', 'histórico inválido'); END;", {});
    EXPECT_EQ(selectOne(*a, count).toInt(), 0) << "nothing is in the table before grava";

    db::runBlock(*a, "BEGIN KELVO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia; END;", {});
    db::runBlock(*b, "BEGIN KELVO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia; END;", {});
    // Two notes of a and one of b make three rows, and a can see the row that b wrote.
    EXPECT_EQ(selectOne(*a, count).toInt(), 3);
    const db::Value runA = selectOne(*a, "SELECT KELVO_FIS.PKG_INCONSISTENCIA_CONTABIL.id_execucao FROM DUAL");
    const db::Value runB = selectOne(*b, "SELECT KELVO_FIS.PKG_INCONSISTENCIA_CONTABIL.id_execucao FROM DUAL");
    // A Null run number would make the comparisons that follow meaningless, since in SQL nothing
    // equals NULL. The test therefore stops here if grava left none.
    ASSERT_FALSE(runA.isNull());
    EXPECT_FALSE(runA == runB);
    // The condition calls id_execucao in a's own session, so it picks a's two rows out of the
    // three.
    EXPECT_EQ(selectOne(*a, count + " WHERE ID_EXECUCAO = KELVO_FIS.PKG_INCONSISTENCIA_CONTABIL.id_execucao").toInt(), 2);
    // The block passed no user for B1, so the name found in the row has to come from the session
    // that recorded it.
    EXPECT_EQ(selectOne(*b, "SELECT USUARIO FROM KELVO_FIS.INCONSISTENCIA_CONTABILIZACAO WHERE CHAVE = 'B1'"),
              db::Value(b->user()));

    // Clearing removes the rows of a's run, 3 - 2 = 1, and forgets the run number too, so the next
    // query for it gives Null.
    db::runBlock(*a, "BEGIN KELVO_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia; END;", {});
    EXPECT_EQ(selectOne(*a, count).toInt(), 1) << "session B's row stays";
    EXPECT_TRUE(selectOne(*a, "SELECT KELVO_FIS.PKG_INCONSISTENCIA_CONTABIL.id_execucao FROM DUAL").isNull());
    // Writing again with no new notes must add nothing. If the first grava had kept its notes, a's
    // two rows would return and the count would be 3.
    db::runBlock(*a, "BEGIN KELVO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia; END;", {});
    EXPECT_EQ(selectOne(*a, count).toInt(), 1) << "the notes were consumed by the first grava";
    // Both sessions are given up explicitly while the test database still exists.
    a.reset();
    b.reset();
}
