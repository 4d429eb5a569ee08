// The routines behind the invoice review: the item-code triggers, the CAT 66 ordinance refresh, the
// presumed-credit bulk change over key 99 and the accounting account of an entry item.

#include "database/demo/NotaBuilder.h"
#include "database/packages/PkgRevisaoNotas.h"
#include "database/packages/PkgErro.h"
#include "db/BlockRunner.h"
#include "db/Connection.h"
#include "db/SqlError.h"
#include "testdb/TestDatabase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

using database::demo::Item;
using database::demo::Nota;

// Sets up two companies of one registration and a third apart, customers in five states and an
// open June assessment for company 1. Tests write notes with nota(), run the refresh with
// portaria() and read the outcome with ajustes(). The helpers taking a connection exist so that a
// second session can run the same routine.
class Revisao : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Company 1 has only the C197 flag and company 3 only the D197 flag. As both belong to one
        // group, a test picks the flag that applies by picking the company that issues the note.
        t.execute("INSERT INTO KELVO_FIS.EMPRESA (CODIGO_EMPRESA, CGC, INSCRICAO_ESTADUAL, UF, GERA_REGISTRO_C197_PCAT66, "
                  "GERA_REGISTRO_D197_PCAT66) VALUES (1, '11222333000181', '110042490114', 'SP', 1, 0)");
        t.execute("INSERT INTO KELVO_FIS.EMPRESA (CODIGO_EMPRESA, CGC, INSCRICAO_ESTADUAL, UF, GERA_REGISTRO_C197_PCAT66, "
                  "GERA_REGISTRO_D197_PCAT66) VALUES (3, '11222333000181', '110042490114', 'SP', 0, 1)");
        t.execute("INSERT INTO KELVO_FIS.EMPRESA (CODIGO_EMPRESA, CGC, INSCRICAO_ESTADUAL, UF) VALUES (2, '11222333000262', '244003411112', 'SP')");
        // GIA codes of the states as this test states them.
        for (auto [uf, gia] : {std::pair{"SP", "25"}, {"RJ", "19"}, {"GO", "09"}, {"MT", "11"}, {"SE", "26"}})
            t.execute("INSERT INTO KELVO_MAT.ESTADO (UF, NOME, CODIGO_UF_GIA) VALUES (:U, :U, :G)", {{"U", uf}, {"G", gia}});
        // The ids run from 1 in the order of this list. entidade() repeats the list and returns
        // the position plus one, so the two have to be changed together.
        int id = 1;
        for (const char* uf : {"SP", "RJ", "GO", "MT", "SE"})
            t.execute("INSERT INTO KELVO_VEN.ENTIDADE (ID_ENTIDADE, NOME, UF, TIPO_ENTIDADE) VALUES (:I, :N, :U, 'J')",
                      {{"I", id++}, {"N", std::string("Cliente ") + uf}, {"U", uf}});
        t.execute("INSERT INTO KELVO_FIS.HISTORICO_ICMS (ID_HISTORICO_ICMS, DESCRICAO, TIPO) VALUES (10, 'Crédito presumido', 'C')");
        t.execute("INSERT INTO KELVO_FIS.HISTORICO_ICMS (ID_HISTORICO_ICMS, DESCRICAO, TIPO) VALUES (20, 'Outros débitos', 'D')");
        apuracao(100, 1, false);
    }
    // The period is June 2024 for whichever company is given. A closed assessment has both a
    // closing date and a user, while an open one gets NULL in both.
    void apuracao(int id, int empresa, bool fechada)
    {
        t.execute("INSERT INTO KELVO_FIS.APURACAO_ICMS (ID_APURACAO_ICMS, CODIGO_EMPRESA, TIPO, DATA_INICIAL, DATA_FINAL, "
                  "DATA_FECHAMENTO, USUARIO_FECHAMENTO) VALUES (:I, :E, 'P', DATE '2024-06-01', DATE '2024-06-30', :F, :U)",
                  {{"I", id},
                   {"E", empresa},
                   {"F", fechada ? db::Value(base::DateTime::fromParts(2024, 7, 10)) : db::Value()},
                   {"U", fechada ? db::Value("KELVO_USER_DEMO") : db::Value()}});
    }
    // Returns 0 for a state that is not in the list, which is not the id of any entity created in
    // SetUp.
    static int entidade(const std::string& uf)
    {
        static const char* ufs[] = {"SP", "RJ", "GO", "MT", "SE"};
        for (int i = 0; i < 5; ++i)
            if (uf == ufs[i])
                return i + 1;
        return 0;
    }
    // Each call takes the next document number, so the notes of a test differ in number even when
    // everything else is equal. The defaults describe an authorised NF-e of 10 June.
    std::int64_t nota(int empresa, bool saida, const std::string& uf, std::vector<Item> itens, int dia = 10,
                      const char* modelo = "55", const char* especie = "NFE", const char* situacao = "A")
    {
        using namespace database::demo;
        const auto d = base::DateTime::fromParts(2024, 6, dia);
        Nota n = saida ? notaSaida(empresa, "SP", entidade(uf), uf, d) : notaEntrada(empresa, "SP", entidade(uf), uf, d);
        n.numero = ++numero;
        n.modelo = modelo;
        n.especie = especie;
        n.situacao = situacao;
        n.itens = std::move(itens);
        return NotaWriter(t.conn()).grava(n);
    }
    // The quantity is 1, so the total of the line is simply the value passed in, and the expected
    // texts can state it directly.
    static Item item(int cfop, const char* cst, double valor = 100)
    {
        Item i;
        i.quantidade = 1;
        i.valorUnitario = valor;
        i.cfop = cfop;
        i.cst = cst;
        return i;
    }
    // Shorthand for the fixture's own connection and assessment 100, the one ajustes() reads.
    void portaria(const char* tipo, int apuracao = 100) { portaria(t.conn(), tipo, apuracao); }
    // The call passes company 1, the whole of June and the consolidation flag whichever assessment
    // is given, so it covers the notes of company 3 as well. The block has no COMMIT: on a
    // connection with an open transaction, the rows and their locks stay pending until the caller
    // commits.
    static void portaria(db::Connection& c, const char* tipo, int apuracao)
    {
        db::runBlock(c,
                     "BEGIN KELVO_FIS.PKG_APURACAO_ICMS.ATUALIZA_PORTARIA_CAT66(:P_CODIGO_EMPRESA, :P_ID_APURACAO_ICMS, "
                     ":P_DATA_INICIAL, :P_DATA_FINAL, :P_CONSOLIDAR_EMPRESA_CNPJ, :P_TIPO_NOTA); END;",
                     {{"P_CODIGO_EMPRESA", db::Value(1.0)},
                      {"P_ID_APURACAO_ICMS", db::Value(double(apuracao))},
                      {"P_DATA_INICIAL", db::Value(base::DateTime::fromParts(2024, 6, 1))},
                      {"P_DATA_FINAL", db::Value(base::DateTime::fromParts(2024, 6, 30))},
                      {"P_CONSOLIDAR_EMPRESA_CNPJ", db::Value(1.0)},
                      {"P_TIPO_NOTA", db::Value(tipo)}});
    }
    // Gives one text for each adjustment, such as "040 5102 SP90090104 100.00", ordered by CFOP
    // and code. Only rows of kind PC under assessment 100 are read; those of another assessment do
    // not show here.
    std::vector<std::string> ajustes(std::int64_t nota)
    {
        return t.rows("SELECT a.CST || ' ' || a.CFOP || ' ' || a.COD_AJUSTE || ' ' || TO_CHAR(a.OUTROS_VALORES, 'FM9990.00') "
                      "FROM KELVO_NFE.NOTA_FISCAL_AJUSTE a WHERE a.ID_NOTA_FISCAL = :N AND a.TIPO_AJUSTE = 'PC' "
                      "AND a.ID_APURACAO_ICMS = 100 ORDER BY a.CFOP, a.COD_AJUSTE",
                      {{"N", db::Value(nota)}});
    }
    std::int64_t numero = 0;
    // On a file, so that a second session works on the same database.
    testdb::TestDatabase t{[] {
        testdb::Options o;
        o.onFile = true;
        return o;
    }()};
};

// -- Triggers ---------------------------------------------------------------------------------

TEST_F(Revisao, EachModuleItemTableCopiesItsCodesToTheFiscalLine)
{
    const std::int64_t entrada = nota(1, false, "SP", {item(1102, "00")});
    // The service line gives the exit note a row in KELVO_MAT.ITEM_NOTA_SERVICO, so one note
    // covers two of the three tables.
    Item servico = item(5933, "41");
    servico.servico = true;
    const std::int64_t saida = nota(1, true, "SP", {item(5102, "00"), servico});
    struct Case {
        const char* tabela;
        std::int64_t nota;
        int linha; // the item of the note, from 0
    } cases[] = {{"KELVO_MAT.ITEM_ENTRADA", entrada, 0}, {"KELVO_VEN.ITEM_SAIDA_PRODUTO", saida, 0}, {"KELVO_MAT.ITEM_NOTA_SERVICO", saida, 1}};
    for (const Case& c : cases) {
        // The notes have at most two items, so the lowest id is the first line and the highest the
        // second. This relies on the ids rising in the order in which the items were written.
        const db::Value id = t.scalar("SELECT MIN(ID_ITEM_NOTA) FROM KELVO_NFE.ITEM_NOTA WHERE ID_NOTA_FISCAL = :N",
                                      {{"N", db::Value(c.nota)}});
        const db::Value item = c.linha == 0 ? id : t.scalar("SELECT MAX(ID_ITEM_NOTA) FROM KELVO_NFE.ITEM_NOTA WHERE ID_NOTA_FISCAL = :N",
                                                            {{"N", db::Value(c.nota)}});
        // Only the module's table is updated, and the fiscal line is read afterwards. Whatever
        // arrives there was carried over by the trigger.
        t.execute(std::string("UPDATE ") + c.tabela + " SET COD_AJUSTE_CREDITO_PRESUMIDO = 'SP10000001', "
                      "ID_HISTORICO_CRED_PRESUMIDO = 10, COD_AJUSTE_PRESUMIDO_APURACAO = 'SP020701', "
                      "COD_AJUSTE_ICMS_DESONERADO = 'SP40000007' WHERE ID_ITEM_NOTA = :I",
                  {{"I", item}});
        EXPECT_EQ(t.rows("SELECT COD_AJUSTE_CREDITO_PRESUMIDO, ID_HISTORICO_CRED_PRESUMIDO, COD_AJUSTE_PRESUMIDO_APURACAO, "
                         "COD_AJUSTE_ICMS_DESONERADO FROM KELVO_NFE.ITEM_NOTA WHERE ID_ITEM_NOTA = :I",
                         {{"I", item}}),
                  std::vector<std::string>{"SP10000001|10|SP020701|SP40000007"})
            << c.tabela;
        // Clearing two of the codes shows that a NULL is copied like any other value, and that the
        // code left alone survives. The expected text is two dashes followed by SP020701.
        t.execute(std::string("UPDATE ") + c.tabela + " SET COD_AJUSTE_CREDITO_PRESUMIDO = NULL, ID_HISTORICO_CRED_PRESUMIDO = NULL "
                      "WHERE ID_ITEM_NOTA = :I",
                  {{"I", item}});
        EXPECT_EQ(t.rows("SELECT NVL(COD_AJUSTE_CREDITO_PRESUMIDO, '-') || NVL(TO_CHAR(ID_HISTORICO_CRED_PRESUMIDO), '-') || "
                         "COD_AJUSTE_PRESUMIDO_APURACAO FROM KELVO_NFE.ITEM_NOTA WHERE ID_ITEM_NOTA = :I",
                         {{"I", item}}),
                  std::vector<std::string>{"--SP020701"})
            << c.tabela << ": a cleared code is cleared on the fiscal line";
    }
}

// -- ATUALIZA_PORTARIA_CAT66 -----------------------------------------------------------------

TEST_F(Revisao, PortariaCAT66WritesTheGiaAmountsOfTheDocumentsItAppliesTo)
{
    // A case differs from a counted one in one respect where possible, so a failure points at its
    // rule. Exempt and other amounts both go out under SP90090104. Interstate notes with GIA
    // states 09, 11 and 26 are left out, except for the CT-e entry with a 6xxx code. The two flag
    // cases set a document against the company that lacks its flag.
    struct Case {
        const char* caso;
        bool saida;
        int empresa;
        const char* uf;
        int cfop;
        const char* cst;
        const char* modelo;
        const char* especie;
        const char* situacao;
        std::vector<std::string> esperado;
    } cases[] = {
        {"exempt internal exit", true, 1, "SP", 5102, "40", "55", "NFE", "A", {"040 5102 SP90090104 100.00"}},
        {"other interstate exit", true, 1, "RJ", 6102, "90", "55", "NFE", "A", {"090 6102 SP90090104 100.00"}},
        {"taxed exit: nothing the C190 lacks", true, 1, "SP", 5102, "00", "55", "NFE", "A", {}},
        {"CFOP 5602 is left out", true, 1, "SP", 5602, "40", "55", "NFE", "A", {}},
        {"CFOP 1602 is left out", false, 1, "SP", 1602, "40", "55", "NFE", "A", {}},
        {"CFOP 5927 counts in SP", true, 1, "SP", 5927, "40", "55", "NFE", "A", {"040 5927 SP90090104 100.00"}},
        {"interstate to GIA state 09", true, 1, "GO", 6102, "40", "55", "NFE", "A", {}},
        {"interstate to GIA state 11", true, 1, "MT", 6102, "40", "55", "NFE", "A", {}},
        {"interstate to GIA state 26", true, 1, "SE", 6102, "40", "55", "NFE", "A", {}},
        {"entry from GIA state 26", false, 1, "SE", 2102, "40", "55", "NFE", "A", {}},
        {"CT-e 6xxx entry from GIA state 26 counts", false, 3, "SE", 6352, "40", "57", "CTE", "A", {"040 6352 SP90090104 100.00"}},
        {"cancelled exit", true, 1, "SP", 5102, "40", "55", "NFE", "C", {}},
        {"D100 document without the D197 flag", true, 1, "SP", 5102, "40", "57", "CTE", "A", {}},
        {"C100 document without the C197 flag", true, 3, "SP", 5102, "40", "55", "NFE", "A", {}},
        {"another registration", true, 2, "SP", 5102, "40", "55", "NFE", "A", {}},
    };
    for (const Case& c : cases) {
        // Notes of earlier cases stay in the database and are refreshed again each time. That does
        // no harm, as ajustes() looks at the note of the current case alone.
        const std::int64_t n = nota(c.empresa, c.saida, c.uf, {item(c.cfop, c.cst)}, 10, c.modelo, c.especie, c.situacao);
        // One call handles one direction, so the type has to match the note; an exit would not be
        // reached by a refresh of entries.
        portaria(c.saida ? "S" : "E");
        EXPECT_EQ(ajustes(n), c.esperado) << c.caso;
    }
}

TEST_F(Revisao, PortariaCAT66OfEntriesCarriesTheSubstitutedSTAndReplacesItsEarlierRows)
{
    // With 40 % of MVA on 100 the substituted tax is 140 x 18 % = 25.20 less 18, that is 7.20.
    Item st = item(1403, "60");
    st.mva = 40;
    const std::int64_t n = nota(1, false, "SP", {st, item(1556, "90", 50)});
    const std::int64_t saida = nota(1, true, "SP", {item(5102, "40")});
    // The exits are refreshed first so that their rows already exist when the entries are run,
    // twice. The check at the end then shows that neither run removed them.
    portaria("S");
    portaria("E");
    const auto primeira = ajustes(n);
    // Without this, two empty lists would compare as equal further down and the second run would
    // prove nothing.
    ASSERT_FALSE(primeira.empty());
    // The amount is taken from the stored line with the same number mask the helper uses, so the
    // texts can match character by character.
    EXPECT_NE(std::find(primeira.begin(), primeira.end(), "060 1403 SP90090278 " + t.scalar(
        "SELECT TO_CHAR(SUM(VALOR_ICMS_ST_SUBSTITUIDO), 'FM9990.00') FROM KELVO_NFE.ITEM_NOTA WHERE CFOP = 1403").toString()),
              primeira.end());
    portaria("E");
    EXPECT_EQ(ajustes(n), primeira) << "a second run replaces the rows";
    EXPECT_EQ(ajustes(saida), std::vector<std::string>{"040 5102 SP90090104 100.00"}) << "the exits' rows stay";
    // Both lines of the note yield adjustments, but they have to point at a single observation.
    EXPECT_EQ(t.scalar("SELECT COUNT(DISTINCT ID_OBSERVACAO_LIVRO) FROM KELVO_NFE.NOTA_FISCAL_AJUSTE WHERE ID_NOTA_FISCAL = :N",
                       {{"N", db::Value(n)}}).toInt(), 1);
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM KELVO_FIS.OBSERVACAO_LIVRO WHERE ID_NOTA_FISCAL = :N", {{"N", db::Value(n)}}).toInt(), 1)
        << "the note keeps one CAT 66 observation";
}

TEST_F(Revisao, PortariaCAT66RefusesAClosedAssessmentAndWritesNothing)
{
    // The company's June, closed (one assessment of a month: the open one goes).
    t.execute("DELETE FROM KELVO_FIS.APURACAO_ICMS WHERE ID_APURACAO_ICMS = 100");
    apuracao(101, 1, true);
    const std::int64_t n = nota(1, true, "SP", {item(5102, "40")});
    try {
        portaria("S", 101);
        FAIL() << "a closed assessment was refreshed";
    } catch (const db::SqlError& e) {
        // The message has to name the assessment by its id, so an unrelated error does not pass
        // for the refusal.
        EXPECT_NE(std::string(e.what()).find("Apuração 101 fechada"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(ajustes(n).empty());
}

// What the keys refuse: a second copy of the refresh's rows, and a second CAT 66 observation of a
// note. What they leave alone: a row of another kind of amount under the same code (exempt and
// other amounts share one), a row written without a kind, the note's other observations.
TEST_F(Revisao, TheCat66KeysRefuseASecondCopyAndLeaveTheRestAlone)
{
    const std::int64_t n = nota(1, true, "SP", {item(5102, "40")});
    portaria("S");
    // The statements below copy this row by SELECT. If it were missing they would insert nothing,
    // and a refusal could not happen.
    ASSERT_EQ(ajustes(n), std::vector<std::string>{"040 5102 SP90090104 100.00"});
    // The copy adds 1 to the amount, which shows that a different amount does not get round the
    // key. Changing TIPO_VALOR to OUTRAS does make a row of its own. The two statements that read
    // KELVO_MAT.ESTADO use it only as a source of two rows, so that each inserts a pair of equal
    // rows at once.
    const struct {
        const char* what;
        const char* sql;
        bool refused;
    } cases[] = {
        {"a second copy of the refresh's row",
         "INSERT INTO KELVO_NFE.NOTA_FISCAL_AJUSTE (ID_NOTA_FISCAL_AJUSTE, ID_NOTA_FISCAL, ID_APURACAO_ICMS, "
         "ID_OBSERVACAO_LIVRO, COD_AJUSTE, ALIQUOTA_ICMS, OUTROS_VALORES, CFOP, CST, TIPO_AJUSTE, TIPO_VALOR) "
         "SELECT KELVO_NFE.SQ_NOTA_FISCAL_AJUSTE.NEXTVAL, ID_NOTA_FISCAL, ID_APURACAO_ICMS, ID_OBSERVACAO_LIVRO, "
         "COD_AJUSTE, ALIQUOTA_ICMS, OUTROS_VALORES + 1, CFOP, CST, TIPO_AJUSTE, TIPO_VALOR "
         "FROM KELVO_NFE.NOTA_FISCAL_AJUSTE WHERE ID_NOTA_FISCAL = :N AND TIPO_AJUSTE = 'PC'",
         true},
        {"a second CAT 66 observation of the note",
         "INSERT INTO KELVO_FIS.OBSERVACAO_LIVRO (ID_OBSERVACAO_LIVRO, DESCRICAO, ID_NOTA_FISCAL) "
         "SELECT KELVO_FIS.SQ_OBSERVACAO_LIVRO.NEXTVAL, DESCRICAO, ID_NOTA_FISCAL FROM KELVO_FIS.OBSERVACAO_LIVRO "
         "WHERE ID_NOTA_FISCAL = :N",
         true},
        {"the other amount of the same group, under the same code",
         "INSERT INTO KELVO_NFE.NOTA_FISCAL_AJUSTE (ID_NOTA_FISCAL_AJUSTE, ID_NOTA_FISCAL, ID_APURACAO_ICMS, "
         "COD_AJUSTE, ALIQUOTA_ICMS, OUTROS_VALORES, CFOP, CST, TIPO_AJUSTE, TIPO_VALOR) "
         "SELECT KELVO_NFE.SQ_NOTA_FISCAL_AJUSTE.NEXTVAL, ID_NOTA_FISCAL, ID_APURACAO_ICMS, COD_AJUSTE, ALIQUOTA_ICMS, "
         "5, CFOP, CST, TIPO_AJUSTE, 'OUTRAS' FROM KELVO_NFE.NOTA_FISCAL_AJUSTE WHERE ID_NOTA_FISCAL = :N "
         "AND TIPO_AJUSTE = 'PC'",
         false},
        {"two rows written without a kind",
         "INSERT INTO KELVO_NFE.NOTA_FISCAL_AJUSTE (ID_NOTA_FISCAL_AJUSTE, ID_NOTA_FISCAL, COD_AJUSTE, OUTROS_VALORES, "
         "CFOP, CST, TIPO_AJUSTE) SELECT KELVO_NFE.SQ_NOTA_FISCAL_AJUSTE.NEXTVAL, :N, 'SP90090104', 1, 1352, '000', 'PC' "
         "FROM KELVO_MAT.ESTADO WHERE UF IN ('SP', 'RJ')",
         false},
        {"two other observations of one text",
         "INSERT INTO KELVO_FIS.OBSERVACAO_LIVRO (ID_OBSERVACAO_LIVRO, DESCRICAO, ID_NOTA_FISCAL) "
         "SELECT KELVO_FIS.SQ_OBSERVACAO_LIVRO.NEXTVAL, 'Frete de mercadorias para uso e consumo', :N "
         "FROM KELVO_MAT.ESTADO WHERE UF IN ('SP', 'RJ')",
         false},
    };
    // The order of the cases matters: the third one adds a PC row to the note, which the first
    // would then copy along with the original.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            t.conn().execute(c.sql, {{"N", db::Value(n)}});
            // Reached only when the statement went through, so it fails the cases that should have
            // been refused. The check in the handler covers the opposite mistake.
            EXPECT_FALSE(c.refused) << "no refusal";
        } catch (const db::SqlError& e) {
            EXPECT_TRUE(c.refused) << e.what();
            // The category separates a key violation from other SQL errors; a misspelt column, for
            // example, would otherwise count as the expected refusal.
            EXPECT_EQ(e.category(), db::SqlError::Category::Constraint) << e.what();
            EXPECT_EQ(database::mensagemErro(e.what()), "Já existe um registro com esta chave. Verifique os dados informados.");
        }
    }
    // The refresh clears the rows of its assessment before writing, so the added OUTRAS row
    // disappears. The two rows without a kind carry no assessment, and ajustes() does not list
    // them.
    portaria("S");
    EXPECT_EQ(ajustes(n), std::vector<std::string>{"040 5102 SP90090104 100.00"}) << "the refresh writes its rows again";
}

// Two users refresh the ordinance's rows at once: of one assessment, and of the assessments of two
// companies of one group (whose refreshes share the notes, and so their observations). The first
// user's transaction is held open; the second waits for it and then writes over what it left:
// nothing doubled, nothing refused.
TEST_F(Revisao, TwoRefreshesAtOnceDoubleNothing)
{
    // Company 3 belongs to the group of company 1, so the refreshes of 100 and 103 work on the
    // same notes while writing under different assessments.
    apuracao(103, 3, false);
    const std::int64_t propria = nota(1, true, "SP", {item(5102, "40"), item(6102, "90")});
    const std::int64_t daOutra = nota(3, false, "SE", {item(6352, "40")}, 10, "57", "CTE");
    // The order counts here. In the first round no note has an observation yet, so both sessions
    // would have to create it. In the second round the observations and the rows of assessment 100
    // already exist and are replaced.
    const struct {
        const char* what;
        int primeira, segunda;
    } cases[] = {{"two assessments of one group, the notes without an observation yet", 100, 103},
                 {"one assessment", 100, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto a = t.openSession();
        auto b = t.openSession();
        // Only the first session opens a transaction explicitly. What it writes stays uncommitted
        // until the commit below, and this is what the second session runs into.
        a->startTransaction();
        portaria(*a, "S", c.primeira);
        portaria(*a, "E", c.primeira);
        // The starting text makes the later comparison with an empty string fail if the thread
        // never got to its end. The string needs no lock because it is read only after the join;
        // the flag is atomic because it is read while the thread runs.
        std::string erro = "not run";
        std::atomic<bool> terminou{false};
        std::thread outro([&] {
            // An exception that leaves a thread's function ends the whole process, so it is kept
            // as text and checked in the main thread.
            try {
                portaria(*b, "S", c.segunda);
                portaria(*b, "E", c.segunda);
                erro.clear();
            } catch (const std::exception& e) {
                erro = e.what();
            }
            terminou = true;
        });
        // Gives the second session time to finish if nothing holds it back. The check after it
        // must not leave the test, because destroying a thread that has not been joined terminates
        // the program.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        EXPECT_FALSE(terminou) << "the second refresh did not wait for the first";
        // The commit has to come before the join: the thread waits for this transaction, and the
        // join waits for the thread.
        a->commit();
        outro.join();
        EXPECT_EQ(erro, "");
        for (std::int64_t n : {propria, daOutra}) {
            EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM KELVO_FIS.OBSERVACAO_LIVRO WHERE ID_NOTA_FISCAL = :N", {{"N", db::Value(n)}})
                          .toInt(),
                      1)
                << "note " << n;
            // The difference is the number of rows beyond the first for the same CFOP, CST and
            // kind of amount, so 0 means nothing is doubled. It is also 0 for a note without rows,
            // which is why the complete lists are compared at the end.
            for (int apuracao : {c.primeira, c.segunda})
                EXPECT_EQ(t.scalar("SELECT COUNT(*) - COUNT(DISTINCT CFOP || '/' || CST || '/' || TIPO_VALOR) "
                                   "FROM KELVO_NFE.NOTA_FISCAL_AJUSTE WHERE ID_NOTA_FISCAL = :N AND ID_APURACAO_ICMS = :A "
                                   "AND TIPO_AJUSTE = 'PC'",
                                   {{"N", db::Value(n)}, {"A", apuracao}})
                              .toInt(),
                          0)
                    << "note " << n << ", assessment " << apuracao;
        }
    }
    EXPECT_EQ(ajustes(propria), (std::vector<std::string>{"040 5102 SP90090104 100.00", "090 6102 SP90090104 100.00"}));
    EXPECT_EQ(ajustes(daOutra), std::vector<std::string>{"040 6352 SP90090104 100.00"});
}

// -- ALTERA_CREDPRESUMIDO_OUTORGADO ------------------------------------------------------------

class BulkChange : public Revisao {
protected:
    // The base has to run first, since the notes need its companies and customers. The exit has
    // two items so that one can be marked while the other shows that unmarked items stay as they
    // were.
    void SetUp() override
    {
        Revisao::SetUp();
        saida = nota(1, true, "SP", {item(5102, "00", 200), item(5102, "00", 300)});
        entrada = nota(1, false, "SP", {item(1102, "00", 400)});
        itensSaida = ids(saida);
        itensEntrada = ids(entrada);
    }
    // Sorted by id, so index 0 is the first item written.
    std::vector<std::int64_t> ids(std::int64_t n)
    {
        std::vector<std::int64_t> out;
        for (const std::string& r : t.rows("SELECT ID_ITEM_NOTA FROM KELVO_NFE.ITEM_NOTA WHERE ID_NOTA_FISCAL = :N ORDER BY 1",
                                           {{"N", db::Value(n)}}))
            out.push_back(std::stoll(r));
        return out;
    }
    // Replaces the list under key 99 as this connection sees it. The bulk change takes its items
    // from that list, so marking comes before altera() and on the same connection.
    static void marca(db::Connection& c, const std::vector<std::int64_t>& itens)
    {
        c.execute("DELETE FROM KELVO.CLAUSULA_IN WHERE CHAVE = 99");
        for (std::int64_t i : itens)
            c.execute("INSERT INTO KELVO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (99, :N)", {{"N", db::Value(i)}});
    }
    // Expects exactly ten values and does not check the count. They are four pairs of flag and
    // value, for the credit code, the assessment code, the history and the rate, followed by the
    // recalculation flag and the note type. The block commits its work, but an error raised by the
    // procedure leaves the block before the COMMIT.
    static void altera(db::Connection& c, std::vector<db::Value> v)
    {
        db::runBlock(c,
                     "BEGIN kelvo_fis.pkg_apuracao_icms.altera_credpresumido_outorgado(:p1, :p2, :p3, :p4, :p5, :p6, :p7, :p8, "
                     ":p9, :p10); COMMIT; END;",
                     {{"p1", v[0]}, {"p2", v[1]}, {"p3", v[2]}, {"p4", v[3]}, {"p5", v[4]}, {"p6", v[5]}, {"p7", v[6]},
                      {"p8", v[7]}, {"p9", v[8]}, {"p10", v[9]}});
    }
    // Shows the credit code, assessment code, history, rate, base and value in that order, with a
    // dash for NULL. An untouched line reads "- - - - 0.00 0.00". An unknown item id throws
    // through at(0).
    std::string linha(std::int64_t item)
    {
        return t.rows("SELECT NVL(COD_AJUSTE_CREDITO_PRESUMIDO, '-') || ' ' || NVL(COD_AJUSTE_PRESUMIDO_APURACAO, '-') || ' ' || "
                      "NVL(TO_CHAR(ID_HISTORICO_CRED_PRESUMIDO), '-') || ' ' || NVL(TO_CHAR(ALIQUOTA_CREDITO_PRESUMIDO, 'FM990.00'), '-') "
                      "|| ' ' || NVL(TO_CHAR(BASE_CREDITO_PRESUMIDO, 'FM99990.00'), '-') || ' ' || "
                      "NVL(TO_CHAR(VALOR_CREDITO_PRESUMIDO, 'FM99990.00'), '-') FROM KELVO_NFE.ITEM_NOTA WHERE ID_ITEM_NOTA = :I",
                      {{"I", db::Value(item)}})
            .at(0);
    }
    std::int64_t saida = 0, entrada = 0;
    std::vector<std::int64_t> itensSaida, itensEntrada;
};

TEST_F(BulkChange, EachFlagChangesItsColumnOnTheMarkedItemsOfTheNoteType)
{
    using V = db::Value;
    // The entry item is marked as well, so that leaving it alone during the change for exits is
    // the work of the note type and not of the list.
    marca(t.conn(), {itensSaida[0], itensEntrada[0]});
    // A fiscal line whose relief code is not its item's takes the item's with the change.
    t.execute("UPDATE KELVO_NFE.ITEM_NOTA SET COD_AJUSTE_ICMS_DESONERADO = 'SP40000007' WHERE ID_ITEM_NOTA = :I", {{"I", V(itensSaida[0])}});
    altera(t.conn(), {V(1.0), V("SP10000001"), V(1.0), V("SP020701"), V(1.0), V(10.0), V(1.0), V(2.5), V(1.0), V("S")});
    EXPECT_TRUE(t.scalar("SELECT COD_AJUSTE_ICMS_DESONERADO FROM KELVO_NFE.ITEM_NOTA WHERE ID_ITEM_NOTA = :I", {{"I", V(itensSaida[0])}})
                    .isNull());
    // The expected base and value are computed from the line itself: for the item of 200 the
    // credit at 2.5 % is 5.00.
    EXPECT_EQ(linha(itensSaida[0]), "SP10000001 SP020701 10 2.50 " + t.scalar(
        "SELECT TO_CHAR(BASE_CALCULO_ICMS, 'FM99990.00') || ' ' || TO_CHAR(ROUND(BASE_CALCULO_ICMS * 0.025, 2), 'FM99990.00') "
        "FROM KELVO_NFE.ITEM_NOTA WHERE ID_ITEM_NOTA = :I", {{"I", V(itensSaida[0])}}).toString());
    EXPECT_EQ(linha(itensSaida[1]), "- - - - 0.00 0.00") << "an unmarked item";
    EXPECT_EQ(linha(itensEntrada[0]), "- - - - 0.00 0.00") << "an entry item under an exit change";
    EXPECT_EQ(t.rows("SELECT COD_AJUSTE_CREDITO_PRESUMIDO || ' ' || ID_HISTORICO_CRED_PRESUMIDO FROM KELVO_VEN.ITEM_SAIDA_PRODUTO "
                     "WHERE ID_ITEM_NOTA = :I", {{"I", V(itensSaida[0])}}),
              std::vector<std::string>{"SP10000001 10"}) << "the module's item table too";

    // Only the recalculation: base and value follow the stored rate.
    t.execute("UPDATE KELVO_NFE.ITEM_NOTA SET ALIQUOTA_CREDITO_PRESUMIDO = 10 WHERE ID_ITEM_NOTA = :I", {{"I", V(itensSaida[0])}});
    // The flags are 0 for the four values, so the NULLs and zeros beside them must be ignored and
    // not written as blanks. Only the recalculation runs, now at the 10 % stored just before.
    altera(t.conn(), {V(0.0), V(), V(0.0), V(), V(0.0), V(0.0), V(0.0), V(0.0), V(1.0), V("S")});
    // The 28 characters end right after the rate; base and value are left to the next check.
    EXPECT_EQ(linha(itensSaida[0]).substr(0, 28), "SP10000001 SP020701 10 10.00");
    EXPECT_EQ(t.scalar("SELECT VALOR_CREDITO_PRESUMIDO - ROUND(BASE_CALCULO_ICMS / 10, 2) FROM KELVO_NFE.ITEM_NOTA WHERE ID_ITEM_NOTA = :I",
                       {{"I", V(itensSaida[0])}}).toDouble(), 0.0);

    // Blank values clear: empty codes, history 0, rate 0 (the value then is 0).
    altera(t.conn(), {V(1.0), V(""), V(1.0), V(""), V(1.0), V(0.0), V(1.0), V(0.0), V(1.0), V("S")});
    EXPECT_EQ(linha(itensSaida[0]), "- - - - 0.00 0.00");

    // The entries: the purchase item and its fiscal line; the exit item keeps its codes.
    altera(t.conn(), {V(1.0), V("SP10000009"), V(0.0), V(), V(1.0), V(10.0), V(1.0), V(4.0), V(1.0), V("E")});
    // The flag of the assessment code is 0 this time, so its place keeps the dash. On the entry of
    // 400 the credit at 4 % comes to 16.00.
    EXPECT_EQ(linha(itensEntrada[0]), "SP10000009 - 10 4.00 " + t.scalar(
        "SELECT TO_CHAR(BASE_CALCULO_ICMS, 'FM99990.00') || ' ' || TO_CHAR(ROUND(BASE_CALCULO_ICMS * 0.04, 2), 'FM99990.00') "
        "FROM KELVO_NFE.ITEM_NOTA WHERE ID_ITEM_NOTA = :I", {{"I", V(itensEntrada[0])}}).toString());
    EXPECT_EQ(t.rows("SELECT COD_AJUSTE_CREDITO_PRESUMIDO || ' ' || ID_HISTORICO_CRED_PRESUMIDO FROM KELVO_MAT.ITEM_ENTRADA "
                     "WHERE ID_ITEM_NOTA = :I", {{"I", V(itensEntrada[0])}}),
              std::vector<std::string>{"SP10000009 10"});
    // The exit item is still marked, yet a change of type E passes it by.
    EXPECT_EQ(linha(itensSaida[0]), "- - - - 0.00 0.00");
}

TEST_F(BulkChange, RefusalsChangeNothing)
{
    using V = db::Value;
    marca(t.conn(), {itensSaida[0]});
    // The history cases send a valid code along with the bad history, so a change applied halfway
    // would show in the line. The long codes have 11 characters, one more than allowed.
    struct Case {
        const char* caso;
        std::vector<db::Value> args;
        const char* mensagem;
    } cases[] = {
        {"unregistered history", {V(1.0), V("SP1"), V(0.0), V(), V(1.0), V(99.0), V(0.0), V(0.0), V(0.0), V("S")}, "Código Histórico 99 inválido"},
        {"a debit history", {V(1.0), V("SP1"), V(0.0), V(), V(1.0), V(20.0), V(0.0), V(0.0), V(0.0), V("S")}, "não é um histórico de crédito"},
        {"code over 10 characters", {V(1.0), V("SP123456789"), V(0.0), V(), V(0.0), V(), V(0.0), V(0.0), V(0.0), V("S")}, "mais de 10 caracteres"},
        {"assessment code over 10", {V(0.0), V(), V(1.0), V("SP123456789"), V(0.0), V(), V(0.0), V(0.0), V(0.0), V("S")}, "mais de 10 caracteres"},
    };
    for (const Case& c : cases) {
        try {
            altera(t.conn(), c.args);
            // Records the failure without leaving the loop, so the line is still compared and the
            // remaining cases still run.
            ADD_FAILURE() << c.caso << " was accepted";
        } catch (const db::SqlError& e) {
            EXPECT_NE(std::string(e.what()).find(c.mensagem), std::string::npos) << c.caso << ": " << e.what();
        }
        EXPECT_EQ(linha(itensSaida[0]), "- - - - 0.00 0.00") << c.caso;
    }
    // A closed assessment of the group (company 3 shares the registration) covers the item's date.
    apuracao(200, 3, true);
    try {
        altera(t.conn(), {V(1.0), V("SP1"), V(0.0), V(), V(0.0), V(), V(0.0), V(0.0), V(0.0), V("S")});
        ADD_FAILURE() << "an item of a closed period was changed";
    } catch (const db::SqlError& e) {
        EXPECT_NE(std::string(e.what()).find("apuração 200, que está fechada"), std::string::npos) << e.what();
    }
    EXPECT_EQ(linha(itensSaida[0]), "- - - - 0.00 0.00");
}

// Two sessions mark different items under the same key and then change them in turn. If the list
// were common to both, the second change would reach both lines and leave SP0000000B on each.
TEST(BulkChangeSessions, EachConnectionChangesTheItemsItMarked)
{
    testdb::Options o;
    o.onFile = true;
    testdb::TestDatabase t(o);
    t.execute("INSERT INTO KELVO_FIS.EMPRESA (CODIGO_EMPRESA, CGC, INSCRICAO_ESTADUAL, UF) VALUES (1, '1', '1', 'SP')");
    using namespace database::demo;
    Nota n = notaSaida(1, "SP", 0, "SP", base::DateTime::fromParts(2024, 6, 3));
    n.numero = 1;
    for (double v : {100.0, 200.0}) {
        Item i;
        i.valorUnitario = v;
        i.cfop = 5102;
        n.itens.push_back(i);
    }
    NotaWriter(t.conn()).grava(n);
    const auto itens = t.rows("SELECT ID_ITEM_NOTA FROM KELVO_NFE.ITEM_NOTA ORDER BY 1");
    // The ids are used by index below, so the test cannot go on without both.
    ASSERT_EQ(itens.size(), 2u);
    auto outra = t.openSession("KELVO_USER_DOIS");
    // Both users mark before either changes: each list stays its own.
    t.conn().execute("INSERT INTO KELVO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (99, :N)", {{"N", db::Value(std::int64_t(std::stoll(itens[0])))}});
    outra->execute("INSERT INTO KELVO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (99, :N)", {{"N", db::Value(std::int64_t(std::stoll(itens[1])))}});
    // Sets only the credit code; the other flags are 0. The COMMIT ends each session's change
    // before the next one starts and makes it visible to the reading connection.
    auto muda = [](db::Connection& c, const char* codigo) {
        db::runBlock(c,
                     "BEGIN kelvo_fis.pkg_apuracao_icms.altera_credpresumido_outorgado(1, :C, 0, NULL, 0, 0, 0, 0, 0, 'S'); COMMIT; END;",
                     {{"C", db::Value(codigo)}});
    };
    muda(t.conn(), "SP0000000A");
    muda(*outra, "SP0000000B");
    EXPECT_EQ(t.rows("SELECT COD_AJUSTE_CREDITO_PRESUMIDO FROM KELVO_NFE.ITEM_NOTA ORDER BY ID_ITEM_NOTA"),
              (std::vector<std::string>{"SP0000000A", "SP0000000B"}));
}

// -- CONTA_CONTABIL_ITEM ----------------------------------------------------------------------

TEST_F(Revisao, TheAccountOfAnEntryItemIsItsOwnElseItsCategorys)
{
    t.execute("INSERT INTO KELVO_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CONTA, DESCRICAO, CODIGO_EMPRESA) VALUES (1, '1.1.3.01', 'Estoque', 1)");
    t.execute("INSERT INTO KELVO_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CONTA, DESCRICAO, CODIGO_EMPRESA) VALUES (2, '3.1.1.05', 'Consumo', 1)");
    // Category 7 points to account 2, while account 1 is later given to one item directly. The two
    // accounts differ so that the result tells which way it was found.
    t.execute("INSERT INTO KELVO_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, CODIGO_CONTA_CONTABIL) VALUES (7, 'Uso', 2)");
    Item a = item(1102, "00");
    a.codigoMaterial = 11;
    Item b = item(1556, "90");
    b.codigoMaterial = 12;
    const std::int64_t n = nota(1, false, "SP", {a, b});
    // The function identifies a line by the entry's sequence number and the material, not by
    // ID_NOTA_FISCAL, so the sequence is looked up first.
    const db::Value seq = t.scalar("SELECT SEQUENCIAL_NOTA_ENTRADA FROM KELVO_MAT.NOTA_ENTRADA WHERE ID_NOTA_FISCAL = :N", {{"N", db::Value(n)}});
    auto conta = [&](int material) {
        return t.scalar("SELECT KELVO_FIS.CONTA_CONTABIL_ITEM(:S, :M) V FROM DUAL", {{"S", seq}, {"M", material}});
    };
    // Has to be checked before the updates below, while neither the item nor a category supplies
    // an account.
    EXPECT_TRUE(conta(11).isNull()) << "no account anywhere";
    t.execute("UPDATE KELVO_MAT.NOTA_ENTRADA SET SEQUENCIAL_CATEGORIA_ENTRADA = 7 WHERE SEQUENCIAL_NOTA_ENTRADA = :S", {{"S", seq}});
    // Material 11 now has both an account of its own and the category's, and its own wins.
    // Material 12 has none and falls back to the category.
    t.execute("UPDATE KELVO_MAT.ITEM_ENTRADA SET CODIGO_CONTA_CONTABIL = 1 WHERE CODIGO_MATERIAL = 11");
    EXPECT_EQ(conta(11).toString(), "1.1.3.01 - Estoque");
    EXPECT_EQ(conta(12).toString(), "3.1.1.05 - Consumo");
    // A material that is not on the note gives NULL even though the note's category has an
    // account.
    EXPECT_TRUE(conta(99).isNull());
}

} // namespace
