// The blocks that the module's code sends, word for word, against small stand-in procedures.

#include "BlockFixture.h"

using db::Value;

namespace {

// The names are registered in upper case while some blocks below call them in lower case, as in
// grava_inconsistencia, so these tests also depend on a routine being found whatever its case.
const char* const kNls = "KELVO.SET_NLS_PARAMETERS";
const char* const kSetEmpresa = "KELVO.PKG_KELVO.SET_EMPRESA";
const char* const kGrava = "KELVO_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA";
const char* const kZera = "KELVO_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA";

// The lines are kept apart so that two tests can join them with different line ends. The inner
// begin/end carries the handler, so an error in the insert or the commit is caught inside the
// block. The views point at string literals and stay valid after the vector is returned.
std::vector<std::string_view> auditLines()
{
    return {"begin",
            " begin",
            "  insert into KELVO.LOG_KELVO (USUARIO, DATA, FORM, ACTION, OBSERVACAO)",
            "    values (USER, sysdate, :form, :action, :log ); ",
            "  commit;",
            " EXCEPTION WHEN others THEN",
            "   null;",
            " end;",
            "end;"};
}

// Every line, the last included, gets CR LF, so the block text also ends with a line break.
std::string auditBlock()
{
    std::string out;
    for (std::string_view l : auditLines()) {
        out += l;
        out += "\r\n";
    }
    return out;
}

// OBSERVACAO is narrow and NOT NULL so that a test can make the insert fail in two ways. The
// default text of auditParams has exactly 20 characters and just fits, provided the width is
// counted in characters: its accented letter takes two bytes in UTF-8.
const char* const kAuditTable = "CREATE TABLE KELVO.LOG_KELVO (USUARIO VARCHAR2(30), DATA DATE, FORM VARCHAR2(60), "
                                "ACTION VARCHAR2(60), OBSERVACAO VARCHAR2(20) NOT NULL)";

// Only the log text varies between tests, because it alone decides whether the table takes the
// row.
Params auditParams(std::string log = "Inventário carregado")
{
    return {{"form", Value("F_ExportacaoEFD")}, {"action", Value("Insert")}, {"log", Value(std::move(log))}};
}

} // namespace

class ModuleBlocks : public BlockTest {
protected:
    void SetUp() override
    {
        // The base set-up goes first, since all that follows works on conn.
        BlockTest::SetUp();
        conn->routines().addProcedure(kNls, 0, 0, [](db::Connection& c, std::vector<Value>&) {
            c.setSessionValue("KELVO.NLS_DATE_FORMAT", Value("DD/MM/YYYY"));
        });
        // The argument is stored as it arrives, without conversion, so the test can check its kind
        // as well as its number.
        conn->routines().addProcedure(kSetEmpresa, 1, 1, [](db::Connection& c, std::vector<Value>& args) {
            c.setSessionValue("KELVO.PKG_KELVO.EMPRESA", args[0]);
        });
        // Two rows are written, so a count of 2 means that the procedure ran once; a second run
        // would give 4.
        conn->routines().addProcedure(kGrava, 0, 0, [](db::Connection& c, std::vector<Value>&) {
            c.execute("INSERT INTO KELVO_FIS.INCONSISTENCIA_CONTABILIZACAO (ID_EXECUCAO, DESCRICAO_ERRO) "
                      "VALUES (1, 'sem conta')");
            c.execute("INSERT INTO KELVO_FIS.INCONSISTENCIA_CONTABILIZACAO (ID_EXECUCAO, DESCRICAO_ERRO) "
                      "VALUES (2, 'sem centro')");
        });
        // The audit table of each test is its own (kAuditTable), or none.
        conn->execute("DROP TABLE KELVO.LOG_KELVO");
        // This one only sets a mark and deletes nothing. Rows that vanish in the test were
        // therefore removed by the block's own DELETE.
        conn->routines().addProcedure(kZera, 0, 0, [](db::Connection& c, std::vector<Value>&) {
            c.setSessionValue("KELVO_FIS.INCONSISTENCIAS_ZERADAS", Value(true));
        });
    }

    int inconsistencias() { return scalar("SELECT COUNT(*) FROM KELVO_FIS.INCONSISTENCIA_CONTABILIZACAO").toInt(); }
};

TEST_F(ModuleBlocks, SetNlsParametersRunsTheParameterlessProcedure)
{
    run("BEGIN KELVO.SET_NLS_PARAMETERS; END;");
    EXPECT_EQ(conn->sessionValue("KELVO.NLS_DATE_FORMAT").toString(), "DD/MM/YYYY");
    // The block has no COMMIT of its own, yet it must not leave a transaction open behind it.
    EXPECT_FALSE(conn->inTransaction());
}

TEST_F(ModuleBlocks, SetEmpresaReceivesTheBoundCompanyAsItsType)
{
    // 7.0 is bound as a floating value and must come out as Float: a whole number is not to be
    // turned into an integer on the way.
    run("BEGIN KELVO.PKG_KELVO.SET_EMPRESA(:empresa); END;", {{"empresa", Value(7.0)}});
    Value empresa = conn->sessionValue("KELVO.PKG_KELVO.EMPRESA");
    EXPECT_EQ(empresa.kind(), db::Kind::Float);
    EXPECT_EQ(empresa.toDouble(), 7.0);

    // The same with the name given as a query parameter is (colon, other case).
    run("BEGIN KELVO.PKG_KELVO.SET_EMPRESA(:empresa); END;", {{":EMPRESA", Value(12.0)}});
    EXPECT_EQ(conn->sessionValue("KELVO.PKG_KELVO.EMPRESA").toDouble(), 12.0);
}

TEST_F(ModuleBlocks, GravaInconsistenciaOneLineBlockRunsTheProcedure)
{
    // The pieces join into one line without breaks: two spaces follow BEGIN, and END comes
    // straight after the semicolon.
    std::string block = std::string("BEGIN") + "  KELVO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;" + "END;";
    run(block);
    EXPECT_EQ(inconsistencias(), 2);
    EXPECT_FALSE(conn->inTransaction());
}

TEST_F(ModuleBlocks, ZeraInconsistenciaOneLineBlockCallsAndDeletesWithoutFrom)
{
    run(std::string("BEGIN") + "  KELVO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;" + "END;");
    // Without rows to begin with, the final count of 0 would prove nothing, so the test stops here
    // if they are missing.
    ASSERT_EQ(inconsistencias(), 2);
    // Oracle lets DELETE go without FROM, and the block relies on that. Two statements share the
    // one line, and both must run.
    std::string block = std::string("BEGIN") + "  KELVO_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;"
        + "  DELETE KELVO_FIS.INCONSISTENCIA_CONTABILIZACAO;" + "END;";
    run(block);
    EXPECT_TRUE(conn->sessionValue("KELVO_FIS.INCONSISTENCIAS_ZERADAS").toBool());
    EXPECT_EQ(inconsistencias(), 0);
}

TEST_F(ModuleBlocks, AuditBlockWritesUserServerTimeAndTexts)
{
    conn->execute(kAuditTable);
    conn->setUser("FISCAL01");
    // Five days back is far more than the tolerance below, so a date taken from the local clock
    // instead of the server's would fail the test.
    conn->setClockOffsetMs(-5LL * 24 * 3600 * 1000);
    const base::DateTime expected = conn->sysdate();
    run(auditBlock(), auditParams());

    db::Statement st(*conn, "SELECT USUARIO, DATA, FORM, ACTION, OBSERVACAO FROM KELVO.LOG_KELVO");
    ASSERT_TRUE(st.execute());
    EXPECT_EQ(st.value(0).toString(), "FISCAL01");
    // Dates are compared in days, so 2.0 / 86400 allows two seconds between reading the expected
    // time and running the insert.
    EXPECT_NEAR(st.value(1).toDateTime().toDays(), expected.toDays(), 2.0 / 86400);
    EXPECT_EQ(st.value(2).toString(), "F_ExportacaoEFD");
    EXPECT_EQ(st.value(3).toString(), "Insert");
    EXPECT_EQ(st.value(4).toString(), "Inventário carregado");
    EXPECT_FALSE(st.next());
}

TEST_F(ModuleBlocks, AuditBlockCommitsSoAnotherSessionSeesTheRow)
{
    testdb::Options options;
    // The database is on file so that a second session can open it and see only what was
    // committed.
    options.onFile = true;
    options.databaseName.clear();
    testdb::TestDatabase shared(options);
    auto writer = shared.connection();
    prepare(*writer);
    auto reader = shared.openSession();

    // The caller's own open transaction is committed with it, as the server's COMMIT does.
    writer->startTransaction();
    writer->execute("INSERT INTO KELVO.ITEM (ID, NOME) VALUES (1, 'antes')");
    db::runBlock(*writer, auditBlock(), auditParams());
    // By now there is nothing left to undo. Had the block's commit not taken effect, this would
    // remove both the audit row and the ITEM row, and the reader would find neither.
    writer->rollback();

    db::Statement st(*reader, "SELECT COUNT(*) FROM KELVO.LOG_KELVO");
    ASSERT_TRUE(st.execute());
    EXPECT_EQ(st.value(0).toInt(), 1);
    EXPECT_EQ(ids(reader.get()), std::vector<int>{1});
}

TEST_F(ModuleBlocks, AuditBlockSwallowsItsOwnErrors)
{
    // No audit table at all.
    EXPECT_NO_THROW(run(auditBlock(), auditParams()));

    // A row the table refuses: the empty text binds NULL into a NOT NULL column, and a text
    // too long for the column.
    conn->execute(kAuditTable);
    // The server refuses a text too long for its column, as Oracle does; the embedded file keeps
    // it, and is given a trigger that refuses it.
    if (!server())
        conn->executeNative("CREATE TRIGGER LOG_KELVO_LEN BEFORE INSERT ON \"KELVO.LOG_KELVO\" "
                            "WHEN length(NEW.OBSERVACAO) > 20 BEGIN SELECT RAISE(ABORT, 'value too large'); END");
    // EXPECT_NO_THROW alone can't tell a swallowed error from a row that was stored, so the count
    // after these two runs must be 0.
    EXPECT_NO_THROW(run(auditBlock(), auditParams("")));
    EXPECT_NO_THROW(run(auditBlock(), auditParams(std::string(30, 'x'))));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KELVO.LOG_KELVO").toInt(), 0);
    EXPECT_FALSE(conn->inTransaction());

    // A good row afterwards shows that the table does accept rows and that the swallowed errors
    // left the session usable.
    run(auditBlock(), auditParams("ok"));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KELVO.LOG_KELVO").toInt(), 1);
}

TEST_F(ModuleBlocks, AuditBlockLinesJoinedByLineFeedsRunTheSame)
{
    // Same lines, ended by LF alone: the line end must not change how the block is read.
    conn->execute(kAuditTable);
    std::string block;
    for (std::string_view l : auditLines()) {
        block += l;
        block += '\n';
    }
    run(block, auditParams("lf"));
    EXPECT_EQ(scalar("SELECT OBSERVACAO FROM KELVO.LOG_KELVO").toString(), "lf");
}

TEST_F(ModuleBlocks, AssessmentStepPassesBindsInCallOrderWithTheirTypes)
{
    addRecorder("kelvo_fis.pkg_apuracao_icms.gerar_apuracao_icms", 6, 6);
    const auto inicio = base::DateTime::fromParts(2024, 3, 1);
    const auto fim = base::DateTime::fromParts(2024, 3, 31);
    // Adjacent literals merge, so the call with its six parameters is a single line between begin
    // and end.
    run(lines({"begin",
               "  kelvo_fis.pkg_apuracao_icms.gerar_apuracao_icms(:p_codigo_empresa, :p_data_inicio, :p_data_final,"
               " :p_id_apuracao_icms, :p_id_apuracao_parcial, :p_consolidar_empresa_cnpj);",
               "end;"}),
        {{"p_codigo_empresa", Value(3.0)},
         {"p_data_inicio", Value(inicio)},
         {"p_data_final", Value(fim)},
         {"p_id_apuracao_icms", Value(41.0)},
         {"p_id_apuracao_parcial", Value(0.0)},
         {"p_consolidar_empresa_cnpj", Value(1.0)}});
    // The sizes are asserted, not just expected, because the lines below index into calls and its
    // arguments.
    ASSERT_EQ(calls.size(), 1u);
    const auto& a = calls[0];
    ASSERT_EQ(a.size(), 6u);
    EXPECT_EQ(a[0], Value(3.0));
    // The kind is checked before the value is read as a date, so a date passed on as text would be
    // noticed.
    ASSERT_EQ(a[1].kind(), db::Kind::DateTime);
    EXPECT_EQ(a[1].toDateTime(), inicio);
    EXPECT_EQ(a[2].toDateTime(), fim);
    EXPECT_EQ(a[3], Value(41.0));
    EXPECT_EQ(a[4], Value(0.0));
    EXPECT_EQ(a[5], Value(1.0));
}

TEST_F(ModuleBlocks, InventoryDeleteBlockWithCommentsAndTruncCommits)
{
    // Two periods of the same company: the block is meant for January, and the February row must
    // survive it.
    conn->execute("INSERT INTO KELVO_FIS.INVENTARIO_EFD (ID_INVENTARIO_EFD, EMPRESA, DATA_INICIAL, DATA_FINAL) "
                  "VALUES (1, '1', TO_DATE('01/01/2024','DD/MM/YYYY'), TO_DATE('31/01/2024','DD/MM/YYYY'))");
    conn->execute("INSERT INTO KELVO_FIS.INVENTARIO_EFD (ID_INVENTARIO_EFD, EMPRESA, DATA_INICIAL, DATA_FINAL) "
                  "VALUES (2, '1', TO_DATE('01/02/2024','DD/MM/YYYY'), TO_DATE('29/02/2024','DD/MM/YYYY'))");
    // The block is one line with a comment inside the DELETE and spaces around it. LIKE has no
    // wildcard in its value here, so '1' matches only '1'.
    const std::string block = std::string("  BEGIN ") + "   DELETE /*PRG# 8819*/ kelvo_fis.inventario_efd "
        + "    WHERE empresa LIKE :empresa " + "      AND data_inicial = trunc(:data_inicial) "
        + "      AND data_final = trunc(:data_final); " + "   COMMIT; " + " END; ";
    conn->startTransaction();
    // The bound dates carry times, 10:30 and 18:00, while the stored ones are at midnight. Only
    // trunc makes them equal: 01/01/2024 10:30 becomes 01/01/2024 00:00.
    run(block, {{"empresa", Value("1")},
                {"data_inicial", Value(base::DateTime::fromParts(2024, 1, 1, 10, 30))},
                {"data_final", Value(base::DateTime::fromParts(2024, 1, 31, 18, 0))}});
    // The block's COMMIT has already ended the caller's transaction, so this rollback must not
    // bring the January row back.
    conn->rollback();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KELVO_FIS.INVENTARIO_EFD").toInt(), 1);
    EXPECT_EQ(scalar("SELECT TO_CHAR(DATA_INICIAL, 'DD/MM/YYYY') FROM KELVO_FIS.INVENTARIO_EFD").toString(),
              "01/02/2024");
}
