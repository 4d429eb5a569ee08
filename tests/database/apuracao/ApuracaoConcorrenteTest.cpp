// Several users on one assessment of the demo month at once, each on a session of their own: two
// runs give one run's rows, the second run waits for the first, the unique keys refuse a second
// row per state, two creations of one month store it once, and the database holds the overlap
// rule of a company's periods whoever writes.

#include "database/Schema.h"
#include "database/demo/Gerador.h"
#include "database/packages/ApuracaoComum.h"
#include "database/packages/PkgErro.h"
#include "db/Connection.h"
#include "db/SqlError.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "testdb/TestDatabase.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// Runs the ICMS assessment and creates periods from several sessions on one database, and checks
// who waits, who is refused and which rows remain. The fixture builds the demo data and keeps
// June's id; one helper runs the steps and another takes the generated rows as text, so two
// outcomes can be compared. The waiting tests hold a transaction open on the main thread, run the
// second session on another thread, poll until it is blocked, then end the first transaction and
// join. How a wait is noticed depends on the engine: a callback for the file, the lock view for
// the server.
bool onServer(db::Connection& c)
{
    return std::string_view(c.driver().backendName()) == "PostgreSQL";
}

class ApuracaoConcorrente : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A dozen invoices are enough as long as they give June entries, a DIFAL row and ST rows
        // of at least two states; the unique key test asserts this before relying on it.
        database::demo::Opcoes o;
        o.notas = 12;
        database::demo::geraDemo(t.conn(), o);
        // Found by its exact first and last day, so a partial inside June could not be picked up
        // in its place.
        id = t.scalar("SELECT ID_APURACAO_ICMS FROM KELVO_FIS.APURACAO_ICMS WHERE CODIGO_EMPRESA = 1 "
                      "AND DATA_INICIAL = DATE '2024-06-01' AND DATA_FINAL = DATE '2024-06-30'")
                 .toInt();
        // A fatal failure in SetUp keeps the test body from running, so no test works with an id
        // that matches no assessment.
        ASSERT_GT(id, 0);
    }

    // The run's steps that write rows per assessment, as the detail form calls them; the text the
    // error form shows, empty on success.
    std::string apura(db::Connection& c)
    {
        // Company and period repeat what SetUp searched for, and A carries the id found there, so
        // the three steps work on the same assessment.
        const testdb::Params seis = {{"E", 1.0},
                                     {"I", base::DateTime::fromParts(2024, 6, 1)},
                                     {"F", base::DateTime::fromParts(2024, 6, 30)},
                                     {"A", static_cast<double>(id)},
                                     {"P", 0.0},
                                     {"C", 1.0}};
        // The first step refused ends the run, and the later ones are not called. Only SqlError
        // becomes a text; any other exception passes on to the caller.
        try {
            c.execute("begin kelvo_fis.pkg_apuracao_icms.gerar_apuracao_icms(:E, :I, :F, :A, :P, :C); end;", seis);
            c.execute("begin kelvo_fis.pkg_apuracao_icms_st.apurar_icms_st(:A); end;", {{"A", static_cast<double>(id)}});
            c.execute("begin kelvo_fis.pkg_apuracao_difal.apurar_difal(:A); end;", {{"A", static_cast<double>(id)}});
        } catch (const db::SqlError& e) {
            // The raw engine text goes through the same translation the screens use, which lets
            // the tests compare whole Portuguese messages whichever engine raised them.
            return database::mensagemErro(e.what());
        }
        return {};
    }

    // What the run generated, one text per row: the entries, the ST rows and the DIFAL rows.
    std::vector<std::string> gerado()
    {
        std::vector<std::string> out;
        // The generated primary keys are neither selected nor used for sorting: two runs draw
        // different ones, and their rows must still compare equal. Ordering by the content columns
        // makes the lists comparable, the leading literal tells the three kinds apart, and
        // AUTOMATICO = 1 leaves typed entries out.
        for (const char* sql :
             {"SELECT 'item', NVL(TIPO_AJUSTE, '-'), NVL(ORIGEM, '-'), ID_HISTORICO_ICMS, NVL(CODIGO_AJUSTE, '-'), "
              "TO_CHAR(VALOR, 'FM999999990.00') FROM KELVO_FIS.APURACAO_ICMS_ITEM WHERE ID_APURACAO_ICMS = :A "
              "AND AUTOMATICO = 1 ORDER BY 2, 3, 4, 5, 6",
              "SELECT 'st', UF, TO_CHAR(VALOR_SAIDA, 'FM999999990.00'), TO_CHAR(IMPOSTO_RECOLHER, 'FM999999990.00') "
              "FROM KELVO_FIS.APURACAO_ICMS_ST WHERE ID_APURACAO_ICMS = :A ORDER BY UF",
              "SELECT 'difal', UF, ORIGEM, TO_CHAR(VALOR_SAIDA_DIFAL, 'FM999999990.00'), "
              "TO_CHAR(IMPOSTO_RECOLHER, 'FM999999990.00') FROM KELVO_FIS.APURACAO_DIFAL WHERE ID_APURACAO_ICMS = :A "
              "ORDER BY UF, ORIGEM"})
            for (std::string& linha : t.rows(sql, {{"A", id}}))
                out.push_back(std::move(linha));
        return out;
    }

    // Whether another session waits for a lock (a server's row lock, the file's write lock) within
    // twenty seconds.
    bool esperaTrava(const std::function<bool()>& esperando)
    {
        // A steady clock, so that a change of the system time cannot shorten or stretch the limit.
        // The twenty seconds are used up only when nobody waits; otherwise the loop ends at the
        // first sighting.
        const auto fim = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < fim) {
            if (esperando())
                return true;
            // A short pause between looks leaves processor time to the session being watched.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    // A session that tells when it waits for the file's write lock; on a server, a look at the
    // server's locks that nobody was granted yet.
    std::shared_ptr<db::Connection> sessaoQueEspera(std::atomic<bool>& esperou)
    {
        // The callback keeps a reference to the flag, so the flag must outlive the session; the
        // tests declare it first. It is atomic because the session works on one thread while
        // another polls. Nothing sets it back to false, so a wait that has already ended still
        // counts.
        db::ConnectionOptions options;
        options.onBusyWait = [&esperou](int) { esperou = true; };
        return database::openDatabase(t.file(), options);
    }
    bool servidorEspera(db::Connection& observador)
    {
        // In PostgreSQL a session blocked by another's row change shows up as waiting for that
        // transaction's id, or for the tuple when others queue for the same row; advisory locks
        // are a type of their own. The filter leaves out waits of other kinds.
        const std::string sql =
            "SELECT COUNT(*) FROM pg_locks WHERE NOT granted AND locktype IN ('transactionid', 'tuple', 'advisory')";
        // Prepared on the driver itself, since the query reads a PostgreSQL view and is sent only
        // when onServer holds.
        auto st = observador.driver().prepare(sql, sql);
        // The count is read only after step has delivered a row; the order of the two conditions
        // matters.
        return st->step(sql) && st->integerAt(0) > 0;
    }

    // The options must be set before the member is constructed, hence the lambda called on the
    // spot. The database lies on file because the other sessions open it again through t.file().
    testdb::TestDatabase t{[] {
        testdb::Options o;
        o.onFile = true;
        return o;
    }()};
    int id = 0;
};


// A first run alone gives the reference. Each trial then lets two sessions run at once, and both
// must succeed and leave exactly the reference rows, which also shows that running again replaces
// rows instead of adding to them.
TEST_F(ApuracaoConcorrente, TwoRunsAtOnceGiveOneRunsRows)
{
    ASSERT_EQ(apura(t.conn()), "");
    const std::vector<std::string> umaVez = gerado();
    // Without rows to compare, the equality below would hold for runs that generate nothing.
    ASSERT_FALSE(umaVez.empty());
    auto a = t.openSession();
    auto b = t.openSession();
    for (int vez = 0; vez < 6; ++vez) {
        std::string erroA, erroB;
        // Counts the threads that have started. Each one adds itself and spins until the count is
        // 2, so both enter the run at nearly the same moment; a new counter per trial starts again
        // from 0.
        std::atomic<int> prontos{0};
        auto usuario = [&](db::Connection& c, std::string& erro) {
            ++prontos;
            while (prontos < 2) {
            }
            erro = apura(c);
        };
        // std::thread copies its arguments, so the session and the error text are passed with
        // std::ref; the results then land in the variables read below.
        std::thread ta(usuario, std::ref(*a), std::ref(erroA));
        std::thread tb(usuario, std::ref(*b), std::ref(erroB));
        ta.join();
        tb.join();
        // Read after both joins, when no thread writes to the texts any more.
        EXPECT_EQ(erroA, "") << "trial " << vez;
        EXPECT_EQ(erroB, "") << "trial " << vez;
        EXPECT_EQ(gerado(), umaVez) << "trial " << vez;
    }
}

TEST_F(ApuracaoConcorrente, ASecondRunWaitsForTheFirstsTransactionAndGivesTheSameRows)
{
    ASSERT_EQ(apura(t.conn()), "");
    const std::vector<std::string> umaVez = gerado();
    // Declared before the session whose callback refers to it, and so destroyed after it.
    std::atomic<bool> esperou{false};
    auto primeiro = t.openSession();
    auto segundo = sessaoQueEspera(esperou);
    // A third session for looking at the locks, as the first holds the open transaction and the
    // second is in use by the other thread.
    auto observador = t.openSession();
    // The first user's run is under way: its transaction is open with the steps done.
    primeiro->startTransaction();
    ASSERT_EQ(apura(*primeiro), "");
    // A value that is neither success nor an engine message, so a run that never finished cannot
    // pass for the empty text of a good one.
    std::string erro = "not run";
    std::thread outro([&] { erro = apura(*segundo); });
    // EXPECT rather than ASSERT: an early return would skip the commit and the join, and
    // destroying a thread that is still joinable ends the whole process.
    EXPECT_TRUE(esperaTrava([&] { return onServer(*observador) ? servidorEspera(*observador) : esperou.load(); }))
        << "the second run never waited for the first";
    // The commit has to come before the join, because the other thread is waiting for locks that
    // only this transaction's end releases.
    primeiro->commit();
    outro.join();
    EXPECT_EQ(erro, "");
    EXPECT_EQ(gerado(), umaVez);
}

TEST_F(ApuracaoConcorrente, ARunThatWaitsLongerThanTheBusyTimeoutIsRefusedInPortuguese)
{
    db::ConnectionOptions impaciente;
    // With this short limit the second session gives up by itself, so the test can call it on the
    // same thread while the first transaction stays open.
    impaciente.busyTimeoutMs = 200;
    auto primeiro = t.openSession();
    auto segundo = database::openDatabase(t.file(), impaciente);
    primeiro->startTransaction();
    // Takes just the assessment's lock without running any step, which is enough to block the
    // other session.
    database::apuracao::travaApuracao(*primeiro, id);
    const std::string erro = apura(*segundo);
    // Ended before the checks, so the last run below finds the assessment free.
    primeiro->rollback();
    // The two engines refuse at different points. The server lets the second transaction begin and
    // stops it at the assessment's lock, where the message can name the assessment; the file has
    // one write lock for everything, so only the general text is possible.
    if (onServer(t.conn()))
        EXPECT_EQ(erro, "A apuração " + std::to_string(id)
                            + " está sendo apurada, fechada, reaberta ou excluída por outro usuário. Tente novamente em "
                              "instantes.");
    else // the file's write lock, met already when the step's transaction begins
        EXPECT_EQ(erro, "O registro está sendo alterado por outro usuário. Tente novamente em instantes.");
    EXPECT_EQ(apura(*segundo), "") << "free again once the first user is done";
}

TEST_F(ApuracaoConcorrente, TheUniqueKeysRefuseWhatWouldDoubleAnAssessment)
{
    ASSERT_EQ(apura(t.conn()), "");
    // Each statement copies existing rows under new primary keys, so only the unique key on the
    // content can refuse it. The partial's case repeats the number 999999 once per ST row and
    // collides from the second row on. The last case stores VALOR + 1 and must still be refused: a
    // different amount does not make it a different entry.
    const struct {
        const char* what;
        const char* sql;
    } cases[] = {
        {"a second ST row of a state",
         "INSERT INTO KELVO_FIS.APURACAO_ICMS_ST (ID_APURACAO_ICMS_ST, ID_APURACAO_ICMS, UF) "
         "SELECT KELVO_FIS.SQ_APURACAO_ICMS_ST.NEXTVAL, ID_APURACAO_ICMS, UF FROM KELVO_FIS.APURACAO_ICMS_ST "
         "WHERE ID_APURACAO_ICMS = :A"},
        {"a second DIFAL row of a state and origin",
         "INSERT INTO KELVO_FIS.APURACAO_DIFAL (ID_APURACAO_DIFAL, ID_APURACAO_ICMS, UF, ORIGEM) "
         "SELECT KELVO_FIS.SQ_APURACAO_DIFAL.NEXTVAL, ID_APURACAO_ICMS, UF, ORIGEM FROM KELVO_FIS.APURACAO_DIFAL "
         "WHERE ID_APURACAO_ICMS = :A"},
        {"a second copy of a partial's entry",
         "INSERT INTO KELVO_FIS.APURACAO_ICMS_ITEM (ID_APURACAO_ICMS_ITEM, ID_APURACAO_ICMS, ID_APURACAO_ICMS_ITEM_PARCIAL) "
         "SELECT KELVO_FIS.SQ_APURACAO_ICMS_ITEM.NEXTVAL, :A, 999999 FROM KELVO_FIS.APURACAO_ICMS_ST "
         "WHERE ID_APURACAO_ICMS = :A"},
        {"a second assessment of the company's month",
         "INSERT INTO KELVO_FIS.APURACAO_ICMS (ID_APURACAO_ICMS, CODIGO_EMPRESA, TIPO, DATA_INICIAL, DATA_FINAL) "
         "SELECT KELVO_FIS.SQ_APURACAO_ICMS.NEXTVAL, CODIGO_EMPRESA, TIPO, DATA_INICIAL, DATA_FINAL "
         "FROM KELVO_FIS.APURACAO_ICMS WHERE ID_APURACAO_ICMS = :A"},
        {"a second copy of each entry the run generated",
         "INSERT INTO KELVO_FIS.APURACAO_ICMS_ITEM (ID_APURACAO_ICMS_ITEM, ID_APURACAO_ICMS, ID_HISTORICO_ICMS, OBSERVACAO, "
         "VALOR, CODIGO_AJUSTE, ORIGEM, AUTOMATICO, TIPO_AJUSTE) SELECT KELVO_FIS.SQ_APURACAO_ICMS_ITEM.NEXTVAL, "
         "ID_APURACAO_ICMS, ID_HISTORICO_ICMS, OBSERVACAO, VALOR + 1, CODIGO_AJUSTE, ORIGEM, 1, TIPO_AJUSTE "
         "FROM KELVO_FIS.APURACAO_ICMS_ITEM WHERE ID_APURACAO_ICMS = :A AND AUTOMATICO = 1 "
         "AND ID_APURACAO_ICMS_ITEM_PARCIAL IS NULL"},
    };
    // An INSERT fed by a SELECT without rows succeeds and stores nothing. These three checks
    // therefore name the real cause when the demo data, and not a key, is what is lacking.
    ASSERT_GT(t.scalar("SELECT COUNT(*) FROM KELVO_FIS.APURACAO_ICMS_ITEM WHERE ID_APURACAO_ICMS = :A AND AUTOMATICO = 1 "
                       "AND ID_APURACAO_ICMS_ITEM_PARCIAL IS NULL",
                       {{"A", id}})
                  .toInt(),
              0)
        << "the demo month's run generates entries";
    // More than one, because the case with number 999999 inserts one row per ST row and needs two
    // of them to collide.
    ASSERT_GT(t.scalar("SELECT COUNT(*) FROM KELVO_FIS.APURACAO_ICMS_ST WHERE ID_APURACAO_ICMS = :A", {{"A", id}}).toInt(), 1)
        << "the demo month has ST rows of several states";
    ASSERT_GT(t.scalar("SELECT COUNT(*) FROM KELVO_FIS.APURACAO_DIFAL WHERE ID_APURACAO_ICMS = :A", {{"A", id}}).toInt(), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            t.conn().execute(c.sql, {{"A", id}});
            // Reached only when the insert went through. It records the failure and the loop goes
            // on to the next case.
            ADD_FAILURE() << "no refusal";
        } catch (const db::SqlError& e) {
            // The category shows that a constraint refused the row; a mistake in the statement
            // would also raise an SqlError, but of another kind.
            EXPECT_EQ(e.category(), db::SqlError::Category::Constraint) << e.what();
            EXPECT_EQ(database::mensagemErro(e.what()), "Já existe um registro com esta chave. Verifique os dados informados.");
        }
    }
}

TEST_F(ApuracaoConcorrente, TwoCreationsOfTheSameMonthStoreOneRow)
{
    std::atomic<bool> esperou{false};
    auto primeiro = t.openSession();
    auto segundo = sessaoQueEspera(esperou);
    auto observador = t.openSession();
    // The creation's check, under the company's lock, and its insert, as the list's save makes them.
    auto cria = [](db::Connection& c, std::int64_t novo) {
        // The lock comes before the count. Two sessions counting first would both find 0 and both
        // insert.
        database::apuracao::travaPeriodosEmpresa(c, 1);
        // Two periods share a day when each begins no later than the other ends. June stays out of
        // the count, since its end of 30/06 is not on or after 01/07; a row from 15/07 to 14/08
        // would be counted.
        db::Statement q(c, "SELECT COUNT(*) FROM KELVO_FIS.APURACAO_ICMS WHERE CODIGO_EMPRESA = 1 AND TIPO = 'P' "
                           "AND DATA_INICIAL <= DATE '2024-07-31' AND DATA_FINAL >= DATE '2024-07-01'");
        q.execute();
        if (q.value(0).toInt() > 0)
            return false;
        // Finishes the open query before the same connection writes.
        q.reset();
        c.execute("INSERT INTO KELVO_FIS.APURACAO_ICMS (ID_APURACAO_ICMS, CODIGO_EMPRESA, TIPO, ANO, MES, DATA_INICIAL, "
                  "DATA_FINAL) VALUES (:ID, 1, 'P', 2024, 7, DATE '2024-07-01', DATE '2024-07-31')",
                  {{"ID", db::Value(novo)}});
        return true;
    };
    // Opened by hand, as it has to stay open while the other thread starts and runs into it.
    primeiro->startTransaction();
    ASSERT_TRUE(cria(*primeiro, 9001));
    // Starts as true, the value the test does not want, so only a check that really ran and found
    // the month can turn it to false.
    bool criou = true;
    std::string erro;
    std::thread outro([&] {
        try {
            // Lock, count and insert share one transaction, so the count runs after the first
            // user's commit and sees row 9001.
            db::Transaction tx(*segundo);
            criou = cria(*segundo, 9002);
            tx.commit();
        } catch (const std::exception& e) {
            erro = e.what();
        }
    });
    EXPECT_TRUE(esperaTrava([&] { return onServer(*observador) ? servidorEspera(*observador) : esperou.load(); }))
        << "the second creation never waited for the first";
    primeiro->commit();
    outro.join();
    EXPECT_EQ(erro, "");
    EXPECT_FALSE(criou) << "the second user's check saw the first one's month";
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM KELVO_FIS.APURACAO_ICMS WHERE CODIGO_EMPRESA = 1 AND MES = 7").toInt(), 1);
}

// What the keys leave alone: typed entries that repeat one another, as a principal may hold one
// history in several, and a partial inside the month beside the month's own assessment.
TEST_F(ApuracaoConcorrente, TheUniqueKeysLeaveTypedEntriesAndPartialsAlone)
{
    // The two rows differ in nothing but the sequence number. The same repetition is refused for
    // entries with AUTOMATICO = 1, so the key has to tell typed entries from generated ones.
    for (int vez = 0; vez < 2; ++vez)
        t.execute("INSERT INTO KELVO_FIS.APURACAO_ICMS_ITEM (ID_APURACAO_ICMS_ITEM, ID_APURACAO_ICMS, ID_HISTORICO_ICMS, "
                  "OBSERVACAO, VALOR, CODIGO_AJUSTE, ORIGEM, AUTOMATICO) VALUES (KELVO_FIS.SQ_APURACAO_ICMS_ITEM.NEXTVAL, :A, "
                  "1, 'Ajuste digitado', 10, 'SP000001', 'M', 0)",
                  {{"A", id}});
    // Same company, type and first day as June, but it ends on the 15th. It is stored without a
    // link to June, which the overlap rule allows for a row lying inside the month.
    t.execute("INSERT INTO KELVO_FIS.APURACAO_ICMS (ID_APURACAO_ICMS, CODIGO_EMPRESA, TIPO, DATA_INICIAL, DATA_FINAL) "
              "VALUES (KELVO_FIS.SQ_APURACAO_ICMS.NEXTVAL, 1, 'P', DATE '2024-06-01', DATE '2024-06-15')");
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM KELVO_FIS.APURACAO_ICMS_ITEM WHERE ID_APURACAO_ICMS = :A "
                       "AND OBSERVACAO = 'Ajuste digitado'",
                       {{"A", id}})
                  .toInt(),
              2);
    // June itself and the partial just stored, which share their first day.
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM KELVO_FIS.APURACAO_ICMS WHERE CODIGO_EMPRESA = 1 "
                       "AND DATA_INICIAL = DATE '2024-06-01'")
                  .toInt(),
              2);
}

// The overlap rule as the database holds it, for writers that check nothing: each case writes on
// the demo's June (and a July of its own), in a transaction rolled back afterwards.
TEST_F(ApuracaoConcorrente, TheDatabaseHoldsTheOverlapRuleWhoeverWrites)
{
    const std::string mes = "Existem apurações no período informado, Verifique!";
    const std::string parcial = "Já existe Apuração Parcial para o Período Informado! Por favor, verifique!";
    // Through the connection itself: a refusal comes back as the engine raises it.
    auto insere = [&](int novo, int empresa, const char* inicio, const char* fim) {
        t.conn().execute(std::string("INSERT INTO KELVO_FIS.APURACAO_ICMS (ID_APURACAO_ICMS, CODIGO_EMPRESA, TIPO, DATA_INICIAL, "
                              "DATA_FINAL) VALUES (:N, :E, 'P', DATE '")
                      + inicio + "', DATE '" + fim + "')",
                  {{"N", novo}, {"E", empresa}});
    };
    auto vincula = [&](int parcialId, int principal) {
        t.conn().execute("INSERT INTO KELVO_FIS.RELACIONAMENTO_APURACAO_ICMS (ID_RELACIONAMENTO_APURACAO, ID_APURACAO_ICMS_PARCIAL, "
                  "ID_APURACAO_ICMS_PRINCIPAL) VALUES (KELVO_FIS.SQ_RELACIONA_APURACAO_ICMS.NEXTVAL, :P, :A)",
                  {{"P", parcialId}, {"A", principal}});
    };
    // The ids 9001 to 9003 repeat from case to case, which works because everything a case writes
    // is rolled back.
    const struct {
        const char* what;
        std::function<void()> arrange; // writes allowed
        std::function<void()> act;     // the write the case is about
        std::string refusal;           // empty: allowed
    } cases[] = {
        {"a month that shares days with June", [] {}, [&] { insere(9001, 1, "2024-06-20", "2024-07-19"); }, mes},
        {"another company's month on June's days", [] {}, [&] { insere(9001, 99, "2024-06-01", "2024-06-30"); }, ""},
        {"a partial's row inside June, before its link", [] {}, [&] { insere(9001, 1, "2024-06-01", "2024-06-15"); }, ""},
        {"its link to June", [&] { insere(9001, 1, "2024-06-01", "2024-06-15"); }, [&] { vincula(9001, id); }, ""},
        {"a month around a row not linked to anything",
         [&] { insere(9001, 1, "2024-07-10", "2024-07-20"); },
         [&] { insere(9002, 1, "2024-07-01", "2024-07-31"); }, ""},
        {"a row between July and its partial",
         [&] {
             // 5 to 25 July lies inside July but encloses the partial of 10 to 20 July. The case
             // before allows a month around such a row, because there the inner row has no link.
             insere(9001, 1, "2024-07-01", "2024-07-31");
             insere(9002, 1, "2024-07-10", "2024-07-20");
             vincula(9002, 9001);
         },
         [&] { insere(9003, 1, "2024-07-05", "2024-07-25"); }, mes},
        {"a second partial of June beside the first",
         [&] {
             insere(9001, 1, "2024-06-01", "2024-06-15");
             vincula(9001, id);
         },
         [&] {
             // Both writes must pass: the 16th follows the 15th directly, so the two partials
             // share no day.
             insere(9002, 1, "2024-06-16", "2024-06-30");
             vincula(9002, id);
         },
         ""},
        {"a second partial of June sharing a day with the first",
         [&] {
             // Both ends of a period belong to it, so 15 June alone is enough for a refusal.
             insere(9001, 1, "2024-06-01", "2024-06-15");
             vincula(9001, id);
         },
         [&] { insere(9002, 1, "2024-06-15", "2024-06-20"); }, mes},
        {"a row inside a partial",
         [&] {
             insere(9001, 1, "2024-06-01", "2024-06-15");
             vincula(9001, id);
         },
         [&] { insere(9002, 1, "2024-06-05", "2024-06-10"); }, mes},
        {"a row inside June linked to another month",
         [&] {
             // Row 9002 may be stored, as it lies inside June and is not linked yet. The link to
             // July is what gets refused, and with the other message.
             insere(9001, 1, "2024-07-01", "2024-07-31");
             insere(9002, 1, "2024-06-01", "2024-06-15");
         },
         [&] { vincula(9002, 9001); }, parcial},
        {"a month moved onto June's last days",
         [&] { insere(9001, 1, "2024-07-01", "2024-07-31"); },
         [&] { t.conn().execute("UPDATE KELVO_FIS.APURACAO_ICMS SET DATA_INICIAL = DATE '2024-06-25' WHERE ID_APURACAO_ICMS = 9001"); },
         mes},
        {"June's partial moved across its neighbour",
         [&] {
             // The neighbours meet without touching, 1 to 15 and 16 to 30 June; moving the first
             // one's end to the 20th makes them share 16 to 20 June.
             insere(9001, 1, "2024-06-01", "2024-06-15");
             vincula(9001, id);
             insere(9002, 1, "2024-06-16", "2024-06-30");
             vincula(9002, id);
         },
         [&] { t.conn().execute("UPDATE KELVO_FIS.APURACAO_ICMS SET DATA_FINAL = DATE '2024-06-20' WHERE ID_APURACAO_ICMS = 9001"); },
         mes},
        {"June saved with its period as it was",
         [&] {
             insere(9001, 1, "2024-06-01", "2024-06-15");
             vincula(9001, id);
         },
         [&] {
             // The period columns are written with their own values, as a save of the whole record
             // does. June must not be refused because of the partial it already holds.
             t.conn().execute("UPDATE KELVO_FIS.APURACAO_ICMS SET DATA_INICIAL = DATA_INICIAL, DATA_FINAL = DATA_FINAL, "
                              "CRC_CONTADOR = 'x' WHERE ID_APURACAO_ICMS = :A",
                              {{"A", db::Value(id)}});
         },
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        db::Transaction tx(t.conn());
        // Outside the try, so a refusal of the preparation fails the test instead of being taken
        // for the expected one.
        c.arrange();
        try {
            c.act();
            // Reached only when the write was allowed, which is right just for the cases with an
            // empty refusal.
            EXPECT_EQ(c.refusal, "") << "no refusal";
        } catch (const db::SqlError& e) {
            EXPECT_EQ(database::mensagemErro(e.what()), c.refusal) << e.what();
        }
        // Removes what both arrange and act wrote, so the next case finds the demo as it was.
        tx.rollback();
    }
}

// Two writers that check nothing create crossing months of one company at once. The first one's
// transaction is held open: the second waits for it, and is then refused once the first commits,
// or goes through once it rolls back.
TEST_F(ApuracaoConcorrente, TwoWritersOfCrossingMonthsAtOnceStoreOne)
{
    for (const bool confirma : {true, false}) {
        SCOPED_TRACE(confirma ? "the first commits" : "the first rolls back");
        std::atomic<bool> esperou{false};
        auto primeiro = t.openSession();
        auto segundo = sessaoQueEspera(esperou);
        auto observador = t.openSession();
        primeiro->startTransaction();
        // July from the 1st to the 31st against 15 July to 14 August: they share 15 to 31 July and
        // neither contains the other, so no partial could explain the overlap.
        primeiro->execute("INSERT INTO KELVO_FIS.APURACAO_ICMS (ID_APURACAO_ICMS, CODIGO_EMPRESA, TIPO, DATA_INICIAL, "
                          "DATA_FINAL) VALUES (9001, 1, 'P', DATE '2024-07-01', DATE '2024-07-31')");
        std::string erro = "not run";
        std::thread outro([&] {
            try {
                // A plain statement without a check or lock of its own; the wait has to come from
                // the database.
                segundo->execute("INSERT INTO KELVO_FIS.APURACAO_ICMS (ID_APURACAO_ICMS, CODIGO_EMPRESA, TIPO, DATA_INICIAL, "
                                 "DATA_FINAL) VALUES (9002, 1, 'P', DATE '2024-07-15', DATE '2024-08-14')");
                erro.clear();
            } catch (const db::SqlError& e) {
                erro = database::mensagemErro(e.what());
            }
        });
        EXPECT_TRUE(esperaTrava([&] { return onServer(*observador) ? servidorEspera(*observador) : esperou.load(); }))
            << "the second writer never waited for the first";
        if (confirma)
            primeiro->commit();
        else
            primeiro->rollback();
        outro.join();
        EXPECT_EQ(erro, confirma ? "Existem apurações no período informado, Verifique!" : "");
        // In both rounds exactly one of the two rows remains: the first writer's after its commit,
        // the second's after the rollback.
        EXPECT_EQ(t.rows("SELECT ID_APURACAO_ICMS FROM KELVO_FIS.APURACAO_ICMS WHERE ID_APURACAO_ICMS IN (9001, 9002)"),
                  std::vector<std::string>{confirma ? "9001" : "9002"});
        // The second round inserts the same ids again and needs July empty.
        t.execute("DELETE FROM KELVO_FIS.APURACAO_ICMS WHERE ID_APURACAO_ICMS IN (9001, 9002)");
    }
}

} // namespace
