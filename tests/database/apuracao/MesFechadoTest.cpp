// The closing without a form (database::fechamento::fecha): its refusals in the form's order and
// the payment data it asks for; and the demo's months run and closed through it: the month before
// always, the demo month with --fecha-mes, a refusal leaving the database as it was.

#include "base/DateTime.h"
#include "base/ScopeExit.h"
#include "database/Schema.h"
#include "database/apuracao/EscritaApuracao.h"
#include "database/demo/DemoData.h"
#include "database/demo/Gerador.h"
#include "db/SqlError.h"
#include "db/Statement.h"
#include "testdb/TestDatabase.h"
#include "tools/kelvo-demo/DemoConsole.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <stdexcept>

#include <unistd.h>

namespace {

using database::demo::Opcoes;
namespace fechamento = database::fechamento;

base::DateTime dia(int a, int m, int d, int h = 0)
{
    return base::DateTime::fromParts(a, m, d, h);
}

fechamento::Leitor leitorDe(const std::map<std::string, db::Value>& campos)
{
    // The map is captured by copy, so the reader stays valid after the caller's temporary map is
    // gone. A name not in the map reads as a null value, the same as a null column.
    return [campos](const char* c) {
        const auto i = campos.find(c);
        return i == campos.end() ? db::Value() : i->second;
    };
}

TEST(FaltaPagamento, NamesThePieceMissingFirstAndTheTax)
{
    const db::Value vencimento(dia(2024, 7, 20));
    const std::string obrigacao = "Operação não permitida! Por favor informe o Código Obrigação para o ";
    const std::string receita = "Operação não permitida! Por favor informe o Código Receita para o ";
    const std::string data = "Operação não permitida! Por favor informe a Data do Vencimento do recolhimento para o ";
    // After the first case, each one has its first gap at a chosen piece, in the order obligation,
    // revenue code, due date. Case "obligation 0" lacks all three and must name the obligation
    // alone; "revenue code blank" lacks the last two and must name the revenue code. Zero and
    // blanks count as missing, not just null.
    struct Caso {
        const char* onde;
        db::Value obrigacao, receita, vencimento;
        std::string imposto;
        std::string mensagem; // empty: nothing missing
    } casos[] = {
        {"all given", db::Value(1), db::Value("046-2"), vencimento, "ICMS Próprio", ""},
        {"obligation null", db::Value(), db::Value("046-2"), vencimento, "ICMS Próprio", obrigacao + "ICMS Próprio."},
        {"obligation 0", db::Value(0), db::Value(), db::Value(), "ICMS ST (SP)", obrigacao + "ICMS ST (SP)."},
        {"revenue code null", db::Value(3), db::Value(), vencimento, "ICMS ST (SP)", receita + "ICMS ST (SP)."},
        {"revenue code blank", db::Value(3), db::Value("  "), db::Value(), "DIFAL (RJ)", receita + "DIFAL (RJ)."},
        {"due date null", db::Value(4), db::Value("100102"), db::Value(), "FCP (RJ)", data + "FCP (RJ)."},
        {"due date stored as 0", db::Value(4), db::Value("100102"), db::Value(base::DateTime::fromDays(0)), "FCP (RJ)",
         data + "FCP (RJ)."},
        {"due date as the number 0", db::Value(1), db::Value("046-2"), db::Value(0.0), "ICMS Próprio",
         data + "ICMS Próprio."},
    };
    for (const Caso& c : casos) {
        const auto falta = fechamento::faltaPagamento(
            leitorDe({{"ID_TABELA_OBRIGACAO_ICMS", c.obrigacao}, {"CODIGO_RECEITA_EFD", c.receita},
                      {"DATA_VENCIMENTO_RECOLHER", c.vencimento}}),
            c.imposto);
        EXPECT_EQ(falta.value_or(""), c.mensagem) << c.onde;
    }
}

// The smallest demo: May closed, June open and not run.
class FechaSemFormulario : public ::testing::Test {
protected:
    // Runs before every test on a new database, since t is a member and each test gets its own
    // fixture object. The ids can be read only once geraDemo has written the assessments.
    void SetUp() override
    {
        Opcoes o;
        o.notas = 12;
        database::demo::geraDemo(t.conn(), o);
        junho = id(6);
        maio = id(5);
    }
    // Company 1's assessment of one month. Company and month are enough here because the fixture
    // asks for no partial, which would be a second row of the same month.
    std::int64_t id(int mes)
    {
        return t.scalar("SELECT ID_APURACAO_ICMS FROM KELVO_FIS.APURACAO_ICMS WHERE CODIGO_EMPRESA = 1 AND MES = :M",
                        {{"M", db::Value(mes)}})
            .toInt64();
    }
    // Run on 3 July at 09:00. The closing below is two days later, and the refusals depend on how
    // the run compares with May's closing date.
    void apuraJunho() { fechamento::apura(t.conn(), junho, db::Value(dia(2024, 7, 3, 9)), database::demo::kDemoUser); }
    void fechaJunho() { fechamento::fecha(t.conn(), junho, db::Value(dia(2024, 7, 5, 10)), database::demo::kDemoUser); }
    // What the closing writes: the row, its IPI row and its state rows.
    std::vector<std::string> gravado()
    {
        std::vector<std::string> r =
            t.rows("SELECT * FROM KELVO_FIS.APURACAO_ICMS WHERE ID_APURACAO_ICMS = :ID", {{"ID", db::Value(junho)}});
        for (const char* tabela : {"KELVO_FIS.APURACAO_ICMS_ST", "KELVO_FIS.APURACAO_DIFAL"})
            for (const std::string& l : t.rows(std::string("SELECT * FROM ") + tabela + " WHERE ID_APURACAO_ICMS = :ID "
                                                                                   "ORDER BY 1",
                                               {{"ID", db::Value(junho)}}))
                r.push_back(l);
        for (const std::string& l :
             t.rows("SELECT * FROM KELVO_FIS.APURACAO_IPI WHERE ID_APURACAO_IPI = :ID", {{"ID", db::Value(junho)}}))
            r.push_back(l);
        return r;
    }
    // Every state row of the table gets payment data, but for `sem` ("receita", "vencimento").
    void pagamentos(const char* tabela, const std::string& sem = "")
    {
        // An obligation code already there is kept and a null one becomes 1. The piece named in
        // sem is written as null, even over a value from before; the default empty text fills
        // both.
        t.execute(std::string("UPDATE ") + tabela + " SET ID_TABELA_OBRIGACAO_ICMS = NVL(ID_TABELA_OBRIGACAO_ICMS, 1), "
                      "CODIGO_RECEITA_EFD = :R, DATA_VENCIMENTO_RECOLHER = :V WHERE ID_APURACAO_ICMS = :ID",
                  {{"R", sem == "receita" ? db::Value() : db::Value("100048")},
                   {"V", sem == "vencimento" ? db::Value() : db::Value(dia(2024, 7, 9))},
                   {"ID", db::Value(junho)}});
    }
    testdb::TestDatabase t;
    std::int64_t junho = 0;
    std::int64_t maio = 0;
};

TEST_F(FechaSemFormulario, RefusesInTheFormsOrderAndWritesNothing)
{
    std::string recusa;
    // Runs one step between two readings of the closing's rows and keeps its message in recusa. A
    // step that goes through leaves "(closed)", so the EXPECT_EQ after it fails with a readable
    // text instead of matching an old message.
    auto tenta = [&](const char* passo, const std::function<void()>& f) {
        const auto antes = gravado();
        try {
            f();
            recusa = "(closed)";
        } catch (const std::runtime_error& e) {
            recusa = e.what();
        }
        EXPECT_EQ(gravado(), antes) << passo << ": a refusal writes nothing";
    };
    // The steps share one database state: what a step was refused for is put right before going
    // on, so the next check in line becomes the one that refuses. Moving or dropping a step
    // changes the messages of those after it.
    tenta("never run", [&] { fechaJunho(); });
    EXPECT_EQ(recusa, "Atenção! A apuração deste período ainda não foi executada: os valores de ICMS ST e DIFAL não "
                      "serão gravados no fechamento.");
    apuraJunho();

    // An earlier period open, then closed after this one's run.
    t.execute("UPDATE KELVO_FIS.APURACAO_ICMS SET DATA_FECHAMENTO = NULL WHERE ID_APURACAO_ICMS = :ID", {{"ID", db::Value(maio)}});
    tenta("May open", [&] { fechaJunho(); });
    EXPECT_EQ(recusa, "Operação não permitida! Existem períodos anteriores em aberto.");
    // May now closes on 4 July at midnight, after June's run of 3 July 09:00, so that run may have
    // started from a May that was not final and the closing asks for a new one.
    t.execute("UPDATE KELVO_FIS.APURACAO_ICMS SET DATA_FECHAMENTO = :D WHERE ID_APURACAO_ICMS = :ID",
              {{"D", db::Value(dia(2024, 7, 4))}, {"ID", db::Value(maio)}});
    tenta("May closed after June's run", [&] { fechaJunho(); });
    EXPECT_EQ(recusa, "Operação não permitida! Por favor apure novamente o período pois existem lançamentos anteriores "
                      "fechados após a apuração atual.");
    // The new run is given the same 3 July 09:00, still earlier than 4 July. What settles the
    // order is the update after it, which puts May's closing back to 5 June 10:00.
    apuraJunho();
    t.execute("UPDATE KELVO_FIS.APURACAO_ICMS SET DATA_FECHAMENTO = :D WHERE ID_APURACAO_ICMS = :ID",
              {{"D", db::Value(dia(2024, 6, 5, 10))}, {"ID", db::Value(maio)}});

    // The ICMS to pay (a typed debit beyond every credit) without its payment data.
    t.execute("INSERT INTO KELVO_FIS.APURACAO_ICMS_ITEM (ID_APURACAO_ICMS_ITEM, ID_APURACAO_ICMS, ID_HISTORICO_ICMS, VALOR, "
              "ORIGEM, AUTOMATICO) VALUES (KELVO_FIS.SQ_APURACAO_ICMS_ITEM.NEXTVAL, :ID, 1, 9000000, 'M', 0)",
              {{"ID", db::Value(junho)}});
    // The debit was typed after the run, yet the closing already counts it, so the amount to pay
    // is worked out at closing time. The obligation is named before the due date, which is missing
    // too.
    tenta("ICMS to pay", [&] { fechaJunho(); });
    EXPECT_EQ(recusa, "Operação não permitida! Por favor informe o Código Obrigação para o ICMS Próprio.");
    t.execute("UPDATE KELVO_FIS.APURACAO_ICMS SET ID_TABELA_OBRIGACAO_ICMS = 1, CODIGO_RECEITA_EFD = '046-2' "
              "WHERE ID_APURACAO_ICMS = :ID",
              {{"ID", db::Value(junho)}});
    tenta("ICMS without its due date", [&] { fechaJunho(); });
    EXPECT_EQ(recusa, "Operação não permitida! Por favor informe a Data do Vencimento do recolhimento para o ICMS Próprio.");
    t.execute("UPDATE KELVO_FIS.APURACAO_ICMS SET DATA_VENCIMENTO_RECOLHER = DATE '2024-07-20' WHERE ID_APURACAO_ICMS = :ID",
              {{"ID", db::Value(junho)}});

    // The states: ST first, then DIFAL, then FCP; the run leaves the revenue codes to the user.
    const std::string uf = t.scalar("SELECT MIN(UF) FROM KELVO_FIS.APURACAO_ICMS_ST WHERE ID_APURACAO_ICMS = :ID "
                                    "AND IMPOSTO_RECOLHER > 0",
                                    {{"ID", db::Value(junho)}})
                               .toString();
    // MIN over no rows is null, so an empty uf means no state has ST to pay and the steps below
    // would have nothing to refuse. The alphabetically first state is taken because the closing
    // names that one first.
    ASSERT_FALSE(uf.empty()) << "the ST sales leave ST to pay";
    // The refusal is for the revenue code and not the obligation: after the run the row already
    // has its obligation code.
    tenta("ST", [&] { fechaJunho(); });
    EXPECT_EQ(recusa, "Operação não permitida! Por favor informe o Código Receita para o ICMS ST (" + uf + ").");
    pagamentos("KELVO_FIS.APURACAO_ICMS_ST", "vencimento");
    tenta("ST without its due date", [&] { fechaJunho(); });
    EXPECT_EQ(recusa, "Operação não permitida! Por favor informe a Data do Vencimento do recolhimento para o ICMS ST (" +
                          uf + ").");
    pagamentos("KELVO_FIS.APURACAO_ICMS_ST");
    tenta("DIFAL", [&] { fechaJunho(); });
    EXPECT_EQ(recusa, "Operação não permitida! Por favor informe o Código Receita para o DIFAL (RJ).");
    // DIFAL and FCP rows share this table. Only origin D gets its data here, so the FCP is still
    // incomplete and refuses next; pagamentos then fills both kinds.
    t.execute("UPDATE KELVO_FIS.APURACAO_DIFAL SET CODIGO_RECEITA_EFD = '100102', DATA_VENCIMENTO_RECOLHER = DATE '2024-07-15' "
              "WHERE ID_APURACAO_ICMS = :ID AND ORIGEM = 'D'",
              {{"ID", db::Value(junho)}});
    tenta("FCP", [&] { fechaJunho(); });
    EXPECT_EQ(recusa, "Operação não permitida! Por favor informe o Código Receita para o FCP (RJ).");
    pagamentos("KELVO_FIS.APURACAO_DIFAL");

    fechaJunho();
    EXPECT_EQ(t.rows("SELECT USUARIO_FECHAMENTO, TO_CHAR(DATA_FECHAMENTO, 'DD/MM/YYYY HH24:MI') FROM KELVO_FIS.APURACAO_ICMS "
                     "WHERE ID_APURACAO_ICMS = :ID",
                     {{"ID", db::Value(junho)}}),
              (std::vector<std::string>{"KELVO_USER_DEMO|05/07/2024 10:00"}));
    EXPECT_GT(t.scalar("SELECT IMPOSTO_RECOLHER FROM KELVO_FIS.APURACAO_ICMS WHERE ID_APURACAO_ICMS = :ID",
                       {{"ID", db::Value(junho)}})
                  .toDouble(),
              0)
        << "the frozen ICMS to pay";
    tenta("run once closed", [&] { apuraJunho(); });
    EXPECT_EQ(recusa, "Atenção! Para Apurar o ICMS é necessario reabrir a Apuração! Por favor, verifique! ");
}

TEST_F(FechaSemFormulario, AnAssessmentWithNothingToPayClosesWithoutPaymentData)
{
    const std::int64_t campinas =
        t.scalar("SELECT ID_APURACAO_ICMS FROM KELVO_FIS.APURACAO_ICMS WHERE CODIGO_EMPRESA = 2 AND MES = 6").toInt64();
    fechamento::apura(t.conn(), campinas, db::Value(dia(2024, 7, 3, 9)), database::demo::kDemoUser);
    // A precondition, hence ASSERT: with ST to pay, the closing below would be refused for missing
    // payment data and the test would say nothing about an assessment that owes nothing.
    ASSERT_EQ(t.scalar("SELECT COUNT(*) FROM KELVO_FIS.APURACAO_ICMS_ST WHERE ID_APURACAO_ICMS = :ID AND IMPOSTO_RECOLHER > 0",
                       {{"ID", db::Value(campinas)}})
                  .toInt(),
              0);
    fechamento::fecha(t.conn(), campinas, db::Value(dia(2024, 7, 5, 10)), database::demo::kDemoUser);
    EXPECT_FALSE(t.scalar("SELECT DATA_FECHAMENTO FROM KELVO_FIS.APURACAO_ICMS WHERE ID_APURACAO_ICMS = :ID",
                          {{"ID", db::Value(campinas)}})
                     .isNull());
    EXPECT_TRUE(t.scalar("SELECT CODIGO_RECEITA_EFD FROM KELVO_FIS.APURACAO_ICMS WHERE ID_APURACAO_ICMS = :ID",
                         {{"ID", db::Value(campinas)}})
                    .isNull());
}

// A summary's rows as column -> value.
std::vector<fechamento::Linha> resumo(testdb::TestDatabase& t, const char* nome, std::int64_t id)
{
    return fechamento::linhas(t.conn(), fechamento::sql(nome), {{"P_ID_APURACAO_ICMS", db::Value(id)}});
}

// Each closed assessment as the closing leaves it: its frozen totals its summary's, the credit of
// the month before carried in, every tax to pay with its payment data, the IPI row closed too.
void confereFechadas(testdb::TestDatabase& t, int meses)
{
    // NOT EXISTS leaves out the partials, which are closed along with their principal and would
    // break the count of five per month.
    const auto apuracoes = fechamento::linhas(
        t.conn(),
        "SELECT * FROM KELVO_FIS.APURACAO_ICMS a WHERE DATA_FECHAMENTO IS NOT NULL AND NOT EXISTS (SELECT 1 FROM "
        "KELVO_FIS.RELACIONAMENTO_APURACAO_ICMS r WHERE r.ID_APURACAO_ICMS_PARCIAL = a.ID_APURACAO_ICMS) "
        "ORDER BY DATA_INICIAL, CODIGO_EMPRESA",
        {});
    // One month gives 5 rows and two give 10. Company 3, which shares company 1's registration,
    // has none of its own. ASSERT keeps an empty result from passing as a loop with nothing to
    // check.
    ASSERT_EQ(apuracoes.size(), static_cast<std::size_t>(5 * meses)) << "companies 1, 2 and the three branches";
    for (const auto& a : apuracoes) {
        const std::string onde = "company " + a.at("CODIGO_EMPRESA").toString() + ", " + a.at("MES").toString();
        const db::Value id = a.at("ID_APURACAO_ICMS");
        EXPECT_EQ(a.at("USUARIO_FECHAMENTO").toString(), database::demo::kDemoUser) << onde;
        EXPECT_FALSE(a.at("DATA_APURACAO").isNull()) << onde;
        // The summary is worked out again after the closing and set against the stored totals.
        // front() needs the query to give at least one row.
        const auto r = fechamento::linhas(t.conn(), fechamento::sql("QryResumo"),
                                          {{"DATA_INICIAL", a.at("DATA_INICIAL")}, {"DATA_FINAL", a.at("DATA_FINAL")},
                                           {"CODIGO_EMPRESA", a.at("CODIGO_EMPRESA")}, {"ID_APURACAO", id}})
                           .front();
        for (const auto& [coluna, origem] : fechamento::kTotaisFechamento)
            EXPECT_NEAR(a.at(coluna).toDouble(), r.at(origem).toDouble(), 0.001) << onde << " " << coluna;
        // Payment data is asked for just when there is tax to pay; an assessment that owes nothing
        // may close with these columns null, as the Campinas test shows.
        if (fechamento::aPagar(r.at("IMPOSTO_RECOLHER_ICMS"))) {
            EXPECT_EQ(fechamento::faltaPagamento(leitorDe(a), "ICMS Próprio").value_or(""), "") << onde;
        }
        EXPECT_FALSE(t.scalar("SELECT DATA_FECHAMENTO FROM KELVO_FIS.APURACAO_IPI WHERE ID_APURACAO_IPI = :ID", {{"ID", id}})
                         .isNull())
            << onde;
        int estadosAPagar = 0;
        for (const auto& [nome, coluna] : {std::pair{"Q_ResumoIcmsST", "IMPOSTO_RECOLHER_ICMS"},
                                           std::pair{"Q_ResumoDIFAL", "IMPOSTO_RECOLHER_DIFAL"},
                                           std::pair{"Q_ResumoFCP", "IMPOSTO_RECOLHER_DIFAL"}})
            for (const auto& e : resumo(t, nome, id.toInt64()))
                if (fechamento::aPagar(e.at(coluna))) {
                    ++estadosAPagar;
                    // The summary row itself is read through leitorDe, so it has to carry the
                    // obligation, revenue code and due date columns; a missing column would read
                    // as null and be reported as not given.
                    EXPECT_EQ(fechamento::faltaPagamento(leitorDe(e), std::string(nome) + " " + e.at("UF").toString())
                                  .value_or(""),
                              "")
                        << onde;
                }
        // Company 1 in June is expected to owe ST and DIFAL, so a zero here means the loop above
        // had nothing to check. With one month closed, June is not among the rows and this is
        // skipped.
        if (a.at("CODIGO_EMPRESA").toInt() == 1 && a.at("MES").toInt() == 6) {
            EXPECT_GT(estadosAPagar, 0) << onde << ": ST and DIFAL to pay, with what they need";
        }
        // The state rows hold what their summary shows (the closing's write-back).
        for (const auto& e : resumo(t, "Q_ResumoIcmsST", id.toInt64()))
            EXPECT_NEAR(t.scalar("SELECT IMPOSTO_RECOLHER FROM KELVO_FIS.APURACAO_ICMS_ST WHERE ID_APURACAO_ICMS_ST = :ID",
                                 {{"ID", e.at("ID_APURACAO_ICMS_ST")}})
                            .toDouble(),
                        e.at("IMPOSTO_RECOLHER_ICMS").toDouble(), 0.001)
                << onde;
    }
    // Takes both ends of the period, so the partial of 1 to 15 June is not mistaken for the whole
    // month.
    auto saldo = [&](const char* coluna, int empresa, const char* inicio, const char* fim) {
        return t.scalar(std::string("SELECT ") + coluna + " FROM KELVO_FIS.APURACAO_ICMS WHERE CODIGO_EMPRESA = :E "
                        "AND DATA_INICIAL = DATE '" + inicio + "' AND DATA_FINAL = DATE '" + fim + "'",
                        {{"E", db::Value(empresa)}})
            .toDouble();
    };
    for (int empresa : {1, 2, 4, 5, 6}) {
        if (meses == 2) {
            EXPECT_NEAR(saldo("SALDO_CREDOR_PERIODO_ANTERIOR", empresa, "2024-06-01", "2024-06-30"),
                        saldo("SALDO_CREDOR_TRANSPORTAR", empresa, "2024-05-01", "2024-05-31"), 0.001)
                << "company " << empresa << ": June opens with the credit May carries";
        }
    }
}

TEST(MesFechado, WithoutTheOptionTheMonthBeforeIsClosedAndTheMonthRunAndOpen)
{
    testdb::TestDatabase t;
    Opcoes o;
    // 200 is the lowest count at which the branches outside São Paulo exist, giving the five
    // assessments per month that confereFechadas expects.
    o.notas = 200;
    database::demo::geraDemo(t.conn(), o);
    confereFechadas(t, 1);
    // The run date is set and the closing date reads '-'. At 12 documents the demo leaves June
    // without a run, so this state needs the larger demo. Company 3 is absent from the list.
    EXPECT_EQ(t.rows("SELECT CODIGO_EMPRESA, NVL(TO_CHAR(DATA_APURACAO, 'DD/MM/YYYY'), '-'), "
                     "NVL(TO_CHAR(DATA_FECHAMENTO), '-') FROM KELVO_FIS.APURACAO_ICMS WHERE MES = 6 ORDER BY 1"),
              (std::vector<std::string>{"1|03/07/2024|-", "2|03/07/2024|-", "4|03/07/2024|-", "5|03/07/2024|-",
                                        "6|03/07/2024|-"}))
        << "open for \"&Apurar\"";
}

TEST(MesFechado, WithTheOptionBothMonthsAreRunAndClosedByTheProductsRoutines)
{
    testdb::TestDatabase t;
    Opcoes o;
    o.notas = 200;
    o.fechaMes = true;
    o.parcial = true;
    database::demo::geraDemo(t.conn(), o);
    // With the closing asked for, the run moves to 5 July as well, where the demo left open has 3
    // July. The partial also belongs to month 6, so NOT EXISTS keeps it out of the list.
    EXPECT_EQ(t.rows("SELECT CODIGO_EMPRESA, TO_CHAR(DATA_APURACAO, 'DD/MM/YYYY'), TO_CHAR(DATA_FECHAMENTO, 'DD/MM/YYYY') "
                     "FROM KELVO_FIS.APURACAO_ICMS a WHERE MES = 6 AND NOT EXISTS (SELECT 1 FROM "
                     "KELVO_FIS.RELACIONAMENTO_APURACAO_ICMS r WHERE r.ID_APURACAO_ICMS_PARCIAL = a.ID_APURACAO_ICMS) "
                     "ORDER BY 1"),
              (std::vector<std::string>{"1|05/07/2024|05/07/2024", "2|05/07/2024|05/07/2024", "4|05/07/2024|05/07/2024",
                                        "5|05/07/2024|05/07/2024", "6|05/07/2024|05/07/2024"}));
    confereFechadas(t, 2);
    // The whole link table is read, so the single expected row also shows that one partial was
    // written. Its ICMS and IPI rows both carry the principal's closing date.
    EXPECT_EQ(t.rows("SELECT TO_CHAR(a.DATA_FECHAMENTO, 'DD/MM/YYYY'), TO_CHAR(i.DATA_FECHAMENTO, 'DD/MM/YYYY') "
                     "FROM KELVO_FIS.RELACIONAMENTO_APURACAO_ICMS r "
                     "JOIN KELVO_FIS.APURACAO_ICMS a ON a.ID_APURACAO_ICMS = r.ID_APURACAO_ICMS_PARCIAL "
                     "JOIN KELVO_FIS.APURACAO_IPI i ON i.ID_APURACAO_IPI = r.ID_APURACAO_ICMS_PARCIAL"),
              (std::vector<std::string>{"05/07/2024|05/07/2024"}))
        << "the partial follows its principal";
}

// A database without companies that holds an assessment left open by an earlier system: the
// closing it blocks refuses, and the demo writes nothing.
TEST(MesFechado, AClosingRefusedLeavesTheDatabaseAsItWas)
{
    // January lies before May, so the closing of May is already refused. 10 to 20 May does not
    // come before the period of May, so May closes, but it does come before June: the same row
    // refuses with --fecha-mes and blocks nothing without it.
    struct Caso {
        bool fechaMes;
        base::DateTime inicio, fim;
        const char* recusa; // nullptr: written
    } casos[] = {
        {false, dia(2024, 1, 1), dia(2024, 1, 31), "Operação não permitida! Existem períodos anteriores em aberto."},
        {true, dia(2024, 5, 10), dia(2024, 5, 20), "Operação não permitida! Existem períodos anteriores em aberto."},
        {false, dia(2024, 5, 10), dia(2024, 5, 20), nullptr},
    };
    for (const Caso& c : casos) {
        testdb::TestDatabase t;
        // Company 1, id 900 and no closing date, which makes it an open period. The company itself
        // does not exist, so the demo's own check for companies lets the database through.
        t.execute("INSERT INTO KELVO_FIS.APURACAO_ICMS (ID_APURACAO_ICMS, CODIGO_EMPRESA, TIPO, DATA_INICIAL, DATA_FINAL) "
                  "VALUES (900, 1, 'P', :I, :F)",
                  {{"I", db::Value(c.inicio)}, {"F", db::Value(c.fim)}});
        Opcoes o;
        o.notas = 12;
        o.fechaMes = c.fechaMes;
        const std::string onde = c.inicio.toBrDate() + (c.fechaMes ? " --fecha-mes" : "");
        if (!c.recusa) {
            database::demo::geraDemo(t.conn(), o);
            // May of companies 1 and 2; the smallest demo has no branches, and row 900 stays open.
            EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM KELVO_FIS.APURACAO_ICMS WHERE DATA_FECHAMENTO IS NOT NULL").toInt(), 2)
                << onde;
            continue;
        }
        try {
            database::demo::geraDemo(t.conn(), o);
            ADD_FAILURE() << onde << ": written";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), c.recusa) << onde;
        }
        // The refusal comes from the closing, after the rows it closes have been written, so empty
        // tables show that the whole generation was undone and not just its last step.
        for (const char* tabela : {"KELVO_FIS.EMPRESA", "KELVO.CONFIG_KELVO", "KELVO_NFE.NOTA_FISCAL",
                                   "KELVO_FIS.APURACAO_ICMS_ST", "KELVO_FIS.APURACAO_IPI"})
            EXPECT_EQ(t.scalar(std::string("SELECT COUNT(*) FROM ") + tabela).toInt(), 0) << onde << " " << tabela;
        EXPECT_EQ(t.rows("SELECT ID_APURACAO_ICMS FROM KELVO_FIS.APURACAO_ICMS"), (std::vector<std::string>{"900"})) << onde;
    }
}

// The command: a refusal prints its message and ends with status 1, the file keeping what it held.
TEST(MesFechado, TheCommandPrintsTheRefusalAndEndsWithStatusOne)
{
    KELVO_SQLITE_ONLY("the command is given a database file");
    // The process id in the name keeps two test processes running at once from sharing a file.
    const std::string arquivo =
        (std::filesystem::temp_directory_path() / ("kelvo-demo-" + std::to_string(::getpid()) + ".db")).string();
    // SQLite may leave its write-ahead log, shared memory and journal next to the file, and one
    // left over could be taken for part of the new database. Removing a file that is not there is
    // no error.
    auto remove = [&] {
        for (const char* s : {"", "-wal", "-shm", "-journal"})
            std::filesystem::remove(arquivo + s);
    };
    remove();
    // Cleans up however the test ends, an ASSERT that returns early included.
    const base::ScopeExit limpa(remove);
    database::openDatabase(arquivo)->execute(
        "INSERT INTO KELVO_FIS.APURACAO_ICMS (ID_APURACAO_ICMS, CODIGO_EMPRESA, TIPO, DATA_INICIAL, DATA_FINAL) "
        "VALUES (900, 1, 'P', DATE '2024-05-10', DATE '2024-05-20')");
    auto roda = [&](std::vector<std::string> args, std::string& saida, std::string& erro) {
        std::ostringstream out, err;
        const int status = tools::demoConsoleMain(args, out, err);
        saida = out.str();
        erro = err.str();
        return status;
    };
    std::string out, err;
    EXPECT_EQ(roda({"--database", arquivo, "--notas", "12", "--fecha-mes"}, out, err), 1);
    EXPECT_EQ(err, "kelvo-demo: Operação não permitida! Existem períodos anteriores em aberto.\n");
    EXPECT_EQ(out, "");
    {
        // The block ends this connection before the next run needs the file.
        auto conn = database::openDatabase(arquivo);
        // Two counts in one number: assessments times 1000 plus companies. One assessment and no
        // company give 1000; a demo written in part would give another value.
        db::Statement st(*conn, "SELECT (SELECT COUNT(*) FROM KELVO_FIS.APURACAO_ICMS) * 1000 + "
                                "(SELECT COUNT(*) FROM KELVO_FIS.EMPRESA) FROM DUAL");
        ASSERT_TRUE(st.execute());
        EXPECT_EQ(st.value(0).toInt(), 1000) << "the one assessment it held, no company";
        // Taking the open period away removes the cause of the refusal, so the same command now
        // ends with status 0.
        conn->execute("DELETE FROM KELVO_FIS.APURACAO_ICMS");
    }
    EXPECT_EQ(roda({"--database", arquivo, "--notas", "12", "--fecha-mes"}, out, err), 0) << err;
    EXPECT_NE(out.find("12 documentos de 06/2024 (fechado) gravados em"), std::string::npos) << out;
    EXPECT_EQ(roda({"--database", arquivo, "--fecha-mes"}, out, err), 1);
    EXPECT_EQ(err, "kelvo-demo: O banco de dados " + arquivo +
                   " já tem empresas: a demonstração só é escrita num banco novo, e nada foi escrito.\n");
}

} // namespace
