// The routines of the assessment run on small builder fixtures, called as the detail form calls
// them (an anonymous block, numbers bound as floating-point values, dates as dates), with the
// figures computed by hand: the generated entries of each kind, the three funds, the ST and
// DIFAL rows per state, re-runs, the partial's ownership, closed targets and bad input.

#include "database/demo/Gerador.h"
#include "database/demo/NotaBuilder.h"
#include "database/packages/PkgErro.h"
#include "db/SqlError.h"
#include "testdb/TestDatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using base::DateTime;
using database::demo::Item;
using database::demo::Nota;

DateTime d(int y, int m, int dia)
{
    return DateTime::fromParts(y, m, dia);
}

// Each test gets its own instance, so SetUp seeds a new TestDatabase and document numbers restart.
// A test inserts assessments with apuracao and parcial, writes documents with saida and entrada,
// may overwrite amounts with ajusta, runs a routine through chama and compares text rows from
// entradas. Ids such as 100 can therefore repeat from test to test, while company, history and
// participant ids must match the seed.
class Rotinas : public ::testing::Test {
protected:
    void SetUp() override
    {
        // 1 and 3 share CGC and registration (the group), 2 is another establishment; 4 MT, 5 MS, 6 GO.
        const struct {
            int codigo;
            const char* cgc;
            // Company 3 has the same registration as company 1 but with a blank on each side. The
            // tests expect documents of 3 inside the assessment of 1, so the match must hold
            // despite those blanks.
            const char* ie;
            const char* uf;
        } empresas[] = {{1, "11222333000181", "110042490114", "SP"}, {3, "11222333000181", " 110042490114 ", "SP"},
                        {2, "11222333000262", "244003411112", "SP"}, {4, "11222333000343", "131234567", "MT"},
                        {5, "11222333000424", "283115947", "MS"},   {6, "11222333000505", "101234567", "GO"}};
        // GERA_AJUSTE_DIFAL_E110 starts at 0, so own-use DIFAL gives no entry until a test
        // switches it on for company 1.
        for (const auto& e : empresas)
            t.execute("INSERT INTO KELVO_FIS.EMPRESA (CODIGO_EMPRESA, CGC, INSCRICAO_ESTADUAL, UF, GERA_AJUSTE_DIFAL_E110) "
                      "VALUES (:C, :CGC, :IE, :UF, 0)",
                      {{"C", e.codigo}, {"CGC", e.cgc}, {"IE", e.ie}, {"UF", e.uf}});
        const struct {
            int id;
            // Histories 10 and 11 carry no code and are bound as NULL, so FEEF and FUNDERSUL
            // entries read back with '-' in the code column.
            const char* codigo;
            // The kind decides where a typed entry counts in the per-state rows. In the ST test,
            // 20 ('D') adds to the other debits, 22 ('C') to the other credits and 21 ('E') to the
            // deductions.
            const char* tipo;
            // History 23 is a 'D' with extra 1, so its value lands in the extra-assessment column
            // and stays out of the debit total. History 20 is a 'D' with estorno 0, which is why
            // the bad-input test can use it as a reversal history that must be refused.
            int estorno, extra;
        } historicos[] = {{5, "SP020799", "C", 0, 0},  {6, "SP030899", "D", 1, 0},  {7, "SP010399", "C", 1, 0},
                          {17, "SP000299", "D", 0, 0}, {2, "SP000207", "D", 0, 0},  {10, nullptr, "D", 0, 1},
                          {11, nullptr, "D", 0, 1},    {12, "GO40000029", "T", 0, 0}, {20, "SP100299", "D", 0, 0},
                          {21, "SP140299", "E", 0, 0}, {22, "SP120799", "C", 0, 0}, {23, "SP159999", "D", 0, 1},
                          {24, "SP010301", "C", 1, 0}};
        for (const auto& h : historicos)
            t.execute("INSERT INTO KELVO_FIS.HISTORICO_ICMS (ID_HISTORICO_ICMS, DESCRICAO, CODIGO_AJUSTE, TIPO, ESTORNO, "
                      "EXTRA_APURACAO, EFD_GIA) VALUES (:ID, 'h', :C, :T, :E, :X, 1)",
                      {{"ID", h.id}, {"C", h.codigo ? db::Value(h.codigo) : db::Value()}, {"T", h.tipo},
                       {"E", h.estorno}, {"X", h.extra}});
        // Every company points at the same histories: 10 for FEEF, 11 for FUNDERSUL, 2 for own-use
        // DIFAL, 7 for reversed presumed credit and 6 for undue debits. Only company 4, the one in
        // MT, has a FEEF percentage. The last value, 4, is the obligation that new DIFAL rows
        // show.
        for (int e : {1, 2, 3, 4, 5, 6})
            t.execute("INSERT INTO KELVO_FIS.PARAMETRO_LIVROS (CODIGO_EMPRESA, PERCENTUAL_FEEF, ID_HISTORICO_FEEF, "
                      "ID_HISTORICO_FUNDERSUL, DIA_VENCIMENTO_FUNDERSUL, ID_HISTORICO_DIFAL, ID_HISTORICO_ESTORNO_CRED_PRES, "
                      "ID_HISTORICO_ESTORNO_DEB_INDEV, ID_TABELA_OBRIGACAO_DIFAL) VALUES (:E, :FEEF, 10, 11, 10, 2, 7, 6, 4)",
                      {{"E", e}, {"FEEF", e == 4 ? db::Value(15.0) : db::Value()}});
        const struct {
            // Tests pass the participant's id and its state side by side, so the two must agree
            // with this list: 3 goes with RJ, 4 with AM, 8 with MT.
            int id;
            const char* uf;
        } entidades[] = {{1, "SP"}, {2, "MG"}, {3, "RJ"}, {4, "AM"}, {5, "PR"}, {6, "GO"}, {7, "MS"}, {8, "MT"}};
        for (const auto& e : entidades)
            t.execute("INSERT INTO KELVO_VEN.ENTIDADE (ID_ENTIDADE, NOME, UF, TIPO_ENTIDADE) VALUES (:ID, 'p', :UF, 'J')",
                      {{"ID", e.id}, {"UF", e.uf}});
        // Category 3 is the own-use category of the DIFAL tests. Its CREDITA_ICMS of 0 is repeated
        // by hand in entrada, so change both together.
        t.execute("INSERT INTO KELVO_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, "
                  "CODIGO_AJUSTE_DIF_ALIQUOTA, CREDITA_ICMS) VALUES (3, 'Uso e consumo', 'SP000207', 0)");
    }

    // An assessment row; flags: SAIDA_CREDITO_REGISTRO_E110, DEVOLUCAO_SAIDA_DEBITO_E110,
    // DEVOLUCAO_SAIDA_CREDITO_E110.
    void apuracao(int id, int empresa, DateTime inicio, DateTime fim, int credito = 1, int devDebito = 0, int devCredito = 0)
    {
        // History 17 is the row's own return history: with devDebito set, returned sales are
        // booked under it instead of the company's history 7. The presumed-credit switch is on by
        // default, so tests that don't want that entry pass 0 for credito.
        t.execute("INSERT INTO KELVO_FIS.APURACAO_ICMS (ID_APURACAO_ICMS, CODIGO_EMPRESA, TIPO, DATA_INICIAL, DATA_FINAL, "
                  "SAIDA_CREDITO_REGISTRO_E110, DEVOLUCAO_SAIDA_DEBITO_E110, DEVOLUCAO_SAIDA_CREDITO_E110, ID_HISTORICO_ICMS) "
                  "VALUES (:ID, :E, 'P', :I, :F, :C, :DD, :DC, 17)",
                  {{"ID", id}, {"E", empresa}, {"I", inicio}, {"F", fim}, {"C", credito}, {"DD", devDebito}, {"DC", devCredito}});
    }
    void parcial(int id, int principal)
    {
        // The partial's id doubles as the key of the link row, so a partial can be linked to one
        // principal through this helper.
        t.execute("INSERT INTO KELVO_FIS.RELACIONAMENTO_APURACAO_ICMS (ID_RELACIONAMENTO_APURACAO, ID_APURACAO_ICMS_PARCIAL, "
                  "ID_APURACAO_ICMS_PRINCIPAL) VALUES (:ID, :P, :A)",
                  {{"ID", id}, {"P", id}, {"A", principal}});
    }

    // Writes an outgoing document and returns its id, which ajusta needs to overwrite amounts
    // afterwards. The situation defaults to "A"; tests pass "C" for a cancelled document.
    std::int64_t saida(int empresa, const char* uf, int entidade, const char* ufPart, DateTime dia, std::vector<Item> itens,
                       const char* situacao = "A", std::int64_t categoria = 0)
    {
        Nota n = database::demo::notaSaida(empresa, uf, entidade, ufPart, dia);
        // Exits and entries draw from the same counter, so the first document of a test is number
        // 1 and error texts such as "documento 1/1" can be foretold.
        n.numero = ++numero_;
        n.situacao = situacao;
        n.categoria = categoria;
        n.itens = std::move(itens);
        return database::demo::NotaWriter(t.conn()).grava(n);
    }
    std::int64_t entrada(int empresa, const char* uf, int entidade, const char* ufPart, DateTime dia, std::vector<Item> itens,
                         std::int64_t categoria = 0, const char* codAjusteDifal = "")
    {
        Nota n = database::demo::notaEntrada(empresa, uf, entidade, ufPart, dia);
        n.numero = ++numero_;
        // The issue date is moved three days before dia, so the two dates of an entry differ: an
        // entry of 8 June was issued on 5 June.
        n.emissao = dia.addDays(-3);
        n.categoria = categoria;
        n.codAjusteDifal = codAjusteDifal;
        // Mirrors the CREDITA_ICMS of the seeded categories: 3 gives no ICMS credit, other values
        // do.
        n.creditaIcms = categoria != 3;
        n.itens = std::move(itens);
        return database::demo::NotaWriter(t.conn()).grava(n);
    }
    // Sets amounts of a note's lines directly (the ST and DIFAL figures, which the tests state
    // rather than derive from the states' rates).
    void ajusta(std::int64_t nota, const std::string& atribuicoes)
    {
        // The assignments are pasted into the statement as SQL text and hit every line of the
        // document, so a document of two lines set to 10 totals 20. Call it after the document is
        // written and before the routine runs, since it replaces what the writer stored.
        t.execute("UPDATE KELVO_NFE.ITEM_NOTA SET " + atribuicoes + " WHERE ID_NOTA_FISCAL = :N", {{"N", nota}});
    }

    // Calls a routine as the run does; returns the error's text, empty on success.
    std::string chama(const std::string& chamada, const testdb::Params& binds)
    {
        // Database errors become text so that tests can compare whole messages. An exception of
        // another type is not caught here and fails the test by itself.
        try {
            t.conn().execute("begin " + chamada + "; end;", binds);
        } catch (const db::SqlError& e) {
            // The text the error form shows.
            return database::mensagemErro(e.what());
        }
        return {};
    }
    // Builds the six binds shared by three of the routines; the names must match the placeholders
    // in their calls. A parcial of 0 means that no partial is involved, and since no caller passes
    // consolidar, :C is always 1.
    static testdb::Params seis(int empresa, DateTime i, DateTime f, int apuracao, int parcial, int consolidar = 1)
    {
        return {{"E", static_cast<double>(empresa)}, {"I", i}, {"F", f}, {"A", static_cast<double>(apuracao)},
                {"P", static_cast<double>(parcial)}, {"C", static_cast<double>(consolidar)}};
    }
    // For a partial run, apuracao stays the principal and parcial names the partial, while the
    // dates must lie inside the partial. With any other pairing the routine answers with an error
    // text.
    std::string gerar(int empresa, DateTime i, DateTime f, int apuracao, int parcial = 0)
    {
        return chama("kelvo_fis.pkg_apuracao_icms.gerar_apuracao_icms(:E, :I, :F, :A, :P, :C)",
                     seis(empresa, i, f, apuracao, parcial));
    }
    std::string feef(int empresa, DateTime i, DateTime f, int apuracao, int parcial = 0)
    {
        return chama("kelvo_fis.pkg_apuracao_icms.apurar_feef(:E, :I, :F, :A, :P, :C)", seis(empresa, i, f, apuracao, parcial));
    }
    std::string fundersul(int empresa, DateTime i, DateTime f, int apuracao)
    {
        return chama("kelvo_fis.pkg_apuracao_icms.apurar_fundersul(:E, :I, :F, :A, :P, :C)", seis(empresa, i, f, apuracao, 0));
    }
    // Takes a due date where the other two funds take the consolidation flag. The default is a
    // null value, which leaves the routine to work out the date from the company's parameter.
    std::string fundeinfra(int empresa, DateTime i, DateTime f, int apuracao, db::Value vencimento = {}, int parcial = 0)
    {
        return chama("kelvo_fis.pkg_apuracao_icms.apurar_fundeinfra(:E, :I, :F, :A, :P, :V)",
                     {{"E", static_cast<double>(empresa)}, {"I", i}, {"F", f}, {"A", static_cast<double>(apuracao)},
                      {"P", static_cast<double>(parcial)}, {"V", vencimento}});
    }
    // Takes just the id, so the company and period come from the assessment row. A partial is run
    // by passing its own id, unlike gerar, which wants the principal and the partial together.
    std::string st(int apuracao)
    {
        return chama("kelvo_fis.pkg_apuracao_icms_st.apurar_icms_st(:A)", {{"A", static_cast<double>(apuracao)}});
    }
    std::string difal(int apuracao)
    {
        return chama("kelvo_fis.pkg_apuracao_difal.apurar_difal(:A)", {{"A", static_cast<double>(apuracao)}});
    }

    // The entries of an assessment: "TIPO_AJUSTE|ORIGEM|history|code|value|due date|copy?", by kind and value.
    std::vector<std::string> entradas(int apuracao)
    {
        // Nulls become '-', which sorts ahead of the letters, so typed entries without a kind lead
        // the expected lists. The fixed mask makes the comparison exact to the cent: 40 reads back
        // as "40.00".
        return t.rows("SELECT NVL(TIPO_AJUSTE, '-'), NVL(ORIGEM, '-'), ID_HISTORICO_ICMS, NVL(CODIGO_AJUSTE, '-'), "
                      "TO_CHAR(VALOR, 'FM999990.00'), NVL(TO_CHAR(DATA_VENCIMENTO, 'DD/MM/YYYY'), '-'), "
                      "CASE WHEN ID_APURACAO_ICMS_ITEM_PARCIAL IS NULL THEN 'proprio' ELSE 'copia' END "
                      "FROM KELVO_FIS.APURACAO_ICMS_ITEM WHERE ID_APURACAO_ICMS = :A "
                      "ORDER BY NVL(TIPO_AJUSTE, '-'), NVL(ORIGEM, '-'), NVL(CODIGO_AJUSTE, '-'), VALOR",
                      {{"A", apuracao}});
    }
    void digitada(int apuracao, int historico, double valor)
    {
        // A typed entry has no kind and carries AUTOMATICO 0. ORIGEM can't tell it from a
        // generated one, because the entries of gerar also show 'M', so a re-run has to spare
        // typed entries by something other than the origin.
        t.execute("INSERT INTO KELVO_FIS.APURACAO_ICMS_ITEM (ID_APURACAO_ICMS_ITEM, ID_APURACAO_ICMS, ID_HISTORICO_ICMS, "
                  "OBSERVACAO, VALOR, ORIGEM, AUTOMATICO) VALUES (KELVO_FIS.SQ_APURACAO_ICMS_ITEM.NEXTVAL, :A, :H, "
                  "'digitada', :V, 'M', 0)",
                  {{"A", apuracao}, {"H", historico}, {"V", valor}});
    }

    // Leaves the quantity at the Item's default; the hand-made figures count on a single unit, so
    // that a line of 1000 at 18 % has an ICMS of 180.00.
    static Item venda(double valor, int cfop = 5102)
    {
        Item i;
        i.valorUnitario = valor;
        i.cfop = cfop;
        return i;
    }
    // Makes a line with presumed credit: 1000 at 3 % gives 30.00. The default code is the one
    // seeded for history 5, but a test may pass another, and the code of the line is what the
    // entry then shows.
    static Item comCredito(double valor, double aliquota, const char* codigo = "SP020799", int historico = 5)
    {
        Item i = venda(valor);
        i.aliquotaCreditoPresumido = aliquota;
        i.historicoCreditoPresumido = historico;
        i.codAjustePresumidoApuracao = codigo;
        i.codAjusteCreditoPresumido = codigo;
        return i;
    }

    testdb::TestDatabase t;
    std::int64_t numero_ = 0;
};

const DateTime kJun1 = d(2024, 6, 1), kJun30 = d(2024, 6, 30);

TEST_F(Rotinas, PresumedCreditOfExitsPerHistoryAndCodeOfTheGroupsValidDocuments)
{
    // The default arguments leave the presumed-credit switch on, which the second half of this
    // test turns off.
    apuracao(100, 1, kJun1, kJun30);
    saida(1, "SP", 1, "SP", d(2024, 6, 3), {comCredito(1000, 3)});        // 30.00
    // Dated on the last day of the period, so it also checks that the end date is included.
    saida(3, "SP", 1, "SP", d(2024, 6, 30), {comCredito(500, 2)});        // 10.00, second code of the group
    // Same history with another code: the entries are split by code as well, so the 3.00 stays
    // apart from the 40.00.
    saida(1, "SP", 1, "SP", d(2024, 6, 12), {comCredito(200, 1.5, "SP020798")}); // 3.00
    saida(1, "SP", 1, "SP", d(2024, 6, 12), {comCredito(900, 3)}, "C");   // cancelled
    saida(2, "SP", 1, "SP", d(2024, 6, 12), {comCredito(900, 3)});        // another establishment
    saida(1, "SP", 1, "SP", d(2024, 7, 1), {comCredito(900, 3)});         // July
    ASSERT_EQ(gerar(1, kJun1, kJun30, 100), "");
    // 30.00 of company 1 and 10.00 of company 3 make the 40.00. Each of the three documents left
    // out carries 27.00, so letting in any one of them would show at once.
    EXPECT_EQ(entradas(100), (std::vector<std::string>{"CP|M|5|SP020798|3.00|-|proprio", "CP|M|5|SP020799|40.00|-|proprio"}));

    // Without the switch of the row, no presumed-credit entry.
    t.execute("UPDATE KELVO_FIS.APURACAO_ICMS SET SAIDA_CREDITO_REGISTRO_E110 = 0 WHERE ID_APURACAO_ICMS = 100");
    // The second run also has to remove the two entries of the first, otherwise the list would not
    // be empty.
    ASSERT_EQ(gerar(1, kJun1, kJun30, 100), "");
    EXPECT_TRUE(entradas(100).empty());
}

TEST_F(Rotinas, EachKindOfGeneratedEntry)
{
    struct Caso {
        const char* nome;
        // The first two go to the assessment row, the third to the company.
        int devDebito, devCredito, difalE110;
        std::vector<std::string> esperado;
    } casos[] = {
        {"reversal of an undue debit, always", 0, 0, 0, {"DI|M|6|SP030899|180.00|-|proprio"}},
        {"returned sales, credit switch: reversal of credits", 0, 1, 0,
         {"DI|M|6|SP030899|180.00|-|proprio", "EP|M|7|SP010399|30.00|-|proprio"}},
        {"returned sales, debit switch: the row's return history", 1, 0, 0,
         {"DI|M|6|SP030899|180.00|-|proprio", "EP|M|17|SP000299|30.00|-|proprio"}},
        {"own-use DIFAL booked in the assessment", 0, 0, 1,
         {"DA|M|2|SP000207|60.00|-|proprio", "DI|M|6|SP030899|180.00|-|proprio"}},
    };
    int id = 200;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const int empresa = 1;
        // Lines go before the documents they belong to. Without this clean-up the documents of the
        // earlier cases would add to the figures of the next.
        t.execute("DELETE FROM KELVO_NFE.ITEM_NOTA");
        t.execute("DELETE FROM KELVO_NFE.NOTA_FISCAL");
        t.execute("UPDATE KELVO_FIS.EMPRESA SET GERA_AJUSTE_DIFAL_E110 = :G WHERE CODIGO_EMPRESA = 1", {{"G", c.difalE110}});
        // Each case on a June of its own: the company holds one assessment of a month.
        t.execute("DELETE FROM KELVO_FIS.APURACAO_ICMS WHERE ID_APURACAO_ICMS = :ID", {{"ID", id}});
        // The presumed-credit switch is off, so the lists hold just the kinds under test. The ids
        // run from 201 to 204, one per case.
        apuracao(++id, empresa, kJun1, kJun30, 0, c.devDebito, c.devCredito);
        Item indevido = venda(1000);
        // Gives 180.00 under history 6 in all four cases, since no switch governs it.
        indevido.estornaDebitoIndevido = true; // the ICMS of the line, 18 % of 1000
        saida(1, "SP", 1, "SP", d(2024, 6, 5), {indevido});
        // The 30.00 depends on the row's switches: the credit switch books it under history 7, the
        // debit switch under 17, and with both off it makes no entry.
        Item devolucao = comCredito(1000, 3); // the returned sale's 3 %
        devolucao.cfop = 1202;
        entrada(1, "SP", 1, "SP", d(2024, 6, 8), {devolucao});
        Item consumo = venda(1000, 2556); // from MG at 12 %: SP's 18 % - 12 % = 6 % of 1000
        entrada(1, "SP", 2, "MG", d(2024, 6, 9), {consumo}, 3);
        // Its 6 % would be 30.00, so if it were counted the DIFAL entry would read 90.00 instead
        // of 60.00.
        Item especial = venda(500, 2556); // a special debit (third character '7'): no entry
        entrada(1, "SP", 2, "MG", d(2024, 6, 9), {especial}, 3, "SP700000");
        ASSERT_EQ(gerar(empresa, kJun1, kJun30, id), "");
        EXPECT_EQ(entradas(id), c.esperado);
    }
}

TEST_F(Rotinas, OwnUseDifalSumsEachDocumentsStoredCents)
{
    t.execute("UPDATE KELVO_FIS.EMPRESA SET GERA_AJUSTE_DIFAL_E110 = 1 WHERE CODIGO_EMPRESA = 1");
    apuracao(100, 1, kJun1, kJun30, 0);
    const auto a = entrada(1, "SP", 2, "MG", d(2024, 6, 9), {venda(100, 2556), venda(100, 2556)}, 3);
    // Belongs to company 3, so the month's sum also has to cross the group.
    const auto b = entrada(3, "SP", 2, "MG", d(2024, 6, 19), {venda(100, 2556)}, 3);
    // Applies to both lines of the first document, which is where its 20.02 comes from.
    ajusta(a, "VALOR_ICMS_DIFERENCIAL = 10.005");
    ajusta(b, "VALOR_ICMS_DIFERENCIAL = 5.559");
    ASSERT_EQ(gerar(1, kJun1, kJun30, 100), "");
    // VALOR_ICMS_DIFERENCIAL is a NUMBER(15,2): each line keeps 10.01 and 5.56 as stored, so the
    // documents book 20.02 and 5.56, 25.58 (the three decimals as written would give 20.01 and
    // 5.55 per document, cut to cents, or 25.57 for the month's sum rounded).
    EXPECT_EQ(entradas(100), std::vector<std::string>{"DA|M|2|SP000207|25.58|-|proprio"});
}

TEST_F(Rotinas, ReRunReplacesOnlyWhatItWroteAndKeepsTypedEntries)
{
    apuracao(100, 1, kJun1, kJun30);
    digitada(100, 20, 12.34);
    saida(1, "SP", 1, "SP", d(2024, 6, 3), {comCredito(1000, 3)});
    ASSERT_EQ(gerar(1, kJun1, kJun30, 100), "");
    // Run twice with nothing changed in between: the credit must stay at 30.00, neither doubled to
    // 60.00 nor written as a second row.
    ASSERT_EQ(gerar(1, kJun1, kJun30, 100), "");
    EXPECT_EQ(entradas(100), (std::vector<std::string>{"-|M|20|-|12.34|-|proprio", "CP|M|5|SP020799|30.00|-|proprio"}));
    // Adds 3 % of 100, so the entry has to move from 30.00 to 33.00. This shows that a re-run
    // computes the month afresh.
    saida(1, "SP", 1, "SP", d(2024, 6, 4), {comCredito(100, 3)});
    ASSERT_EQ(gerar(1, kJun1, kJun30, 100), "");
    EXPECT_EQ(entradas(100), (std::vector<std::string>{"-|M|20|-|12.34|-|proprio", "CP|M|5|SP020799|33.00|-|proprio"}));
    EXPECT_TRUE(t.scalar("SELECT DATA_APURACAO FROM KELVO_FIS.APURACAO_ICMS WHERE ID_APURACAO_ICMS = 100").isNull())
        << "the routines never write the assessment row";
}

TEST_F(Rotinas, APartialOwnsItsSubPeriodAndThePrincipalGetsCopies)
{
    apuracao(100, 1, kJun1, kJun30);
    apuracao(101, 1, kJun1, d(2024, 6, 15));
    parcial(101, 100);
    // Each assessment gets a typed entry of its own, to show that the partial's is copied up and
    // the principal's is left alone.
    digitada(101, 20, 5.00);
    digitada(100, 22, 1.00);
    saida(1, "SP", 1, "SP", d(2024, 6, 10), {comCredito(1000, 3)}); // 30.00: the partial's
    saida(1, "SP", 1, "SP", d(2024, 6, 20), {comCredito(500, 2)});  // 10.00: the principal's
    // The principal is run over the whole month, yet it takes just the 10.00 of 20 June, because
    // the days to 15 June belong to the linked partial. The partial has not been run, so there are
    // no copies so far.
    ASSERT_EQ(gerar(1, kJun1, kJun30, 100), "");
    EXPECT_EQ(entradas(100), (std::vector<std::string>{"-|M|22|-|1.00|-|proprio", "CP|M|5|SP020799|10.00|-|proprio"}));
    // The second pass must replace the copies in the principal; if it added to them, the list
    // would grow by two rows.
    for (int vez = 0; vez < 2; ++vez) {
        ASSERT_EQ(gerar(1, kJun1, d(2024, 6, 15), 100, 101), "");
        EXPECT_EQ(entradas(101), (std::vector<std::string>{"-|M|20|-|5.00|-|proprio", "CP|M|5|SP020799|30.00|-|proprio"}));
        // Copies carry origin 'I' and point at the partial's entry they came from, the typed 5.00
        // included. The principal's own 10.00 and 1.00 come through the partial's run unchanged.
        EXPECT_EQ(entradas(100), (std::vector<std::string>{"-|I|20|-|5.00|-|copia", "-|M|22|-|1.00|-|proprio",
                                                           "CP|I|5|SP020799|30.00|-|copia",
                                                           "CP|M|5|SP020799|10.00|-|proprio"}));
    }
    // What the principal's summary adds (its entries and its partials', copies left out): each
    // invoice's credit once.
    EXPECT_EQ(t.scalar("SELECT TO_CHAR(SUM(VALOR), 'FM990.00') FROM KELVO_FIS.APURACAO_ICMS_ITEM WHERE "
                       "ID_APURACAO_ICMS IN (100, 101) AND TIPO_AJUSTE = 'CP' AND ID_APURACAO_ICMS_ITEM_PARCIAL IS NULL")
                  .toString(),
              "40.00");
    // Every copy names an entry of the partial.
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM KELVO_FIS.APURACAO_ICMS_ITEM c WHERE c.ID_APURACAO_ICMS = 100 AND "
                       "c.ID_APURACAO_ICMS_ITEM_PARCIAL IS NOT NULL AND c.ID_APURACAO_ICMS_ITEM_PARCIAL NOT IN "
                       "(SELECT ID_APURACAO_ICMS_ITEM FROM KELVO_FIS.APURACAO_ICMS_ITEM WHERE ID_APURACAO_ICMS = 101)")
                  .toInt(),
              0);

    // A partial of another principal, and dates outside the partial, are refused.
    apuracao(102, 1, d(2024, 6, 16), kJun30);
    // No parcial call links 102 to 100, and that link is what the routine checks.
    EXPECT_EQ(gerar(1, d(2024, 6, 16), kJun30, 100, 102), "A apuração parcial 102 não pertence à apuração 100.");
    // The end date of 20 June passes the partial's 15 June, and the message gives both periods.
    EXPECT_EQ(gerar(1, kJun1, d(2024, 6, 20), 100, 101),
              "O período de 01/06/2024 a 20/06/2024 não está dentro da apuração 101 (01/06/2024 a 15/06/2024).");
}

TEST_F(Rotinas, FeefOfMatoGrosso)
{
    apuracao(100, 4, kJun1, kJun30, 0);
    // The relieved ICMS counts towards the FEEF base just as presumed credit does. The CST and the
    // relief reason set below are what mark the line as relieved.
    Item suframa = venda(1000, 6109); // relieved: MT to AM at 12 % of 1000 = 120.00
    suframa.cst = "40";
    suframa.motivoDesoneracao = "7";
    saida(4, "MT", 4, "AM", d(2024, 6, 5), {suframa});
    saida(4, "MT", 8, "MT", d(2024, 6, 6), {comCredito(1000, 3)}); // presumed credit 30.00
    ASSERT_EQ(feef(4, kJun1, kJun30, 100), "");
    // (120.00 + 30.00) x 15 % = 22.50, due on day 5 of the next month.
    EXPECT_EQ(entradas(100), std::vector<std::string>{"-|F|10|-|22.50|05/07/2024|proprio"});
    EXPECT_EQ(t.scalar("SELECT OBSERVACAO FROM KELVO_FIS.APURACAO_ICMS_ITEM WHERE ID_APURACAO_ICMS = 100").toString(),
              "FEEF/MT - 01/06/2024 a 30/06/2024");
    // The same run again must leave a single entry.
    ASSERT_EQ(feef(4, kJun1, kJun30, 100), "");
    EXPECT_EQ(entradas(100).size(), 1u);

    // A company outside Mato Grosso: its old FEEF entries go, none is written.
    apuracao(200, 1, kJun1, kJun30, 0);
    // Origin 'F' and AUTOMATICO 1 make this look like an entry an earlier FEEF run wrote, so the
    // routine has to clear it even though the company is in SP.
    t.execute("INSERT INTO KELVO_FIS.APURACAO_ICMS_ITEM (ID_APURACAO_ICMS_ITEM, ID_APURACAO_ICMS, ID_HISTORICO_ICMS, VALOR, "
              "ORIGEM, AUTOMATICO) VALUES (9000, 200, 10, 1, 'F', 1)");
    ASSERT_EQ(feef(1, kJun1, kJun30, 200), "");
    EXPECT_TRUE(entradas(200).empty());
}

TEST_F(Rotinas, APartialsFundEntriesAndItsPrincipals)
{
    apuracao(100, 4, kJun1, kJun30, 0);
    apuracao(101, 4, kJun1, d(2024, 6, 15), 0);
    parcial(101, 100);
    saida(4, "MT", 8, "MT", d(2024, 6, 5), {comCredito(1000, 3)}); // 30.00: the partial's
    // Falls after the partial's last day, so its 120.00 counts for the principal alone.
    Item suframa = venda(1000, 6109);                                // 120.00 relieved: the principal's
    suframa.cst = "40";
    suframa.motivoDesoneracao = "7";
    saida(4, "MT", 4, "AM", d(2024, 6, 20), {suframa});
    ASSERT_EQ(feef(4, kJun1, d(2024, 6, 15), 100, 101), "");
    // 30.00 x 15 % = 4.50. The due date is still 5 July, because it follows the month in which the
    // partial ends.
    EXPECT_EQ(entradas(101), std::vector<std::string>{"-|F|10|-|4.50|05/07/2024|proprio"});
    // One call for the partial also writes the principal's entry, for the days outside the
    // partial: 120.00 x 15 % = 18.00. Fund entries are not copied upwards; the month's 22.50 is
    // split between the two assessments.
    EXPECT_EQ(entradas(100), std::vector<std::string>{"-|F|10|-|18.00|05/07/2024|proprio"});
    ASSERT_EQ(feef(4, kJun1, kJun30, 100), "");
    // Run by itself over the full month, the principal arrives at the same 18.00. A result of
    // 22.50 would mean the partial's share had been counted twice.
    EXPECT_EQ(entradas(100), std::vector<std::string>{"-|F|10|-|18.00|05/07/2024|proprio"});
}

TEST_F(Rotinas, APartialsPerStateBalanceComesFromTheLatestEarlierPartial)
{
    apuracao(90, 1, d(2024, 5, 1), d(2024, 5, 31));
    // May leaves 12.00 of credit for SP. There are no documents in this test, so this balance
    // alone is what makes the June rows appear.
    t.execute("INSERT INTO KELVO_FIS.APURACAO_ICMS_ST (ID_APURACAO_ICMS_ST, ID_APURACAO_ICMS, UF, SALDO_CREDOR_TRANSPORTAR) "
              "VALUES (900, 90, 'SP', 12)");
    apuracao(100, 1, kJun1, kJun30);
    apuracao(101, 1, kJun1, d(2024, 6, 10));
    apuracao(102, 1, d(2024, 6, 11), d(2024, 6, 20));
    parcial(101, 100);
    parcial(102, 100);
    const auto saldoAnterior = [&](int id) {
        return t.rows("SELECT UF || ':' || TO_CHAR(SALDO_CREDOR_PERIODO_ANTERIOR, 'FM990.00') FROM KELVO_FIS.APURACAO_ICMS_ST "
                      "WHERE ID_APURACAO_ICMS = :A",
                      {{"A", id}});
    };
    ASSERT_EQ(st(101), "");
    EXPECT_EQ(saldoAnterior(101), std::vector<std::string>{"SP:12.00"}) << "the first partial: the previous month";
    // Sets the first partial's closing balance by hand to a value different from May's 12.00, so
    // the next check can tell the two sources apart. It has to come after the run of 101, which
    // writes that row, and before the run of 102, which reads it.
    t.execute("UPDATE KELVO_FIS.APURACAO_ICMS_ST SET SALDO_CREDOR_TRANSPORTAR = 5 WHERE ID_APURACAO_ICMS = 101");
    ASSERT_EQ(st(102), "");
    EXPECT_EQ(saldoAnterior(102), std::vector<std::string>{"SP:5.00"}) << "the latest earlier partial";
    ASSERT_EQ(st(100), "");
    EXPECT_EQ(saldoAnterior(100), std::vector<std::string>{"SP:12.00"}) << "the principal: the previous month";
}

TEST_F(Rotinas, FundersulFromTheFirstOfMarch2019)
{
    // Both sales fall in March and inside this period, but the period starts before 1 March 2019.
    // The empty result shows that the start of the period decides, not the date of the sale.
    apuracao(100, 5, d(2019, 2, 28), d(2019, 3, 27), 0);
    Item grao = venda(1000, 6101);
    grao.quantidade = 8;
    // The contribution is quantity times this rate, whatever the line's price: 8 x 12.50 = 100.00.
    grao.fundersulPorTonelada = 12.50; // 100.00
    saida(5, "MS", 1, "SP", d(2019, 3, 5), {grao});
    // The same item is reused with a new quantity; the document already written keeps its 8.
    grao.quantidade = 3; // 37.50
    saida(5, "MS", 1, "SP", d(2019, 3, 6), {grao});
    ASSERT_EQ(fundersul(5, d(2019, 2, 28), d(2019, 3, 27), 100), "");
    EXPECT_TRUE(entradas(100).empty()) << "a period from 28 February 2019";
    // The company's March once that period is gone: two periods of a company share no day.
    t.execute("DELETE FROM KELVO_FIS.APURACAO_ICMS WHERE ID_APURACAO_ICMS = 100");
    apuracao(101, 5, d(2019, 3, 1), d(2019, 3, 31), 0);
    ASSERT_EQ(fundersul(5, d(2019, 3, 1), d(2019, 3, 31), 101), "");
    // 100.00 + 37.50 = 137.50, due on day 10 of the following month, the day seeded for each
    // company.
    EXPECT_EQ(entradas(101), std::vector<std::string>{"-|U|11|-|137.50|10/04/2019|proprio"});

    // A re-run updates the value and keeps the entry and the due date the user changed.
    const auto item = t.scalar("SELECT ID_APURACAO_ICMS_ITEM FROM KELVO_FIS.APURACAO_ICMS_ITEM WHERE ID_APURACAO_ICMS = 101");
    t.execute("UPDATE KELVO_FIS.APURACAO_ICMS_ITEM SET DATA_VENCIMENTO = DATE '2019-04-20' WHERE ID_APURACAO_ICMS = 101");
    grao.quantidade = 1; // 12.50
    saida(5, "MS", 1, "SP", d(2019, 3, 7), {grao});
    ASSERT_EQ(fundersul(5, d(2019, 3, 1), d(2019, 3, 31), 101), "");
    EXPECT_EQ(entradas(101), std::vector<std::string>{"-|U|11|-|150.00|20/04/2019|proprio"});
    // The entry is updated in place: a routine that deleted and inserted again would give it a new
    // id and lose the changed due date.
    EXPECT_EQ(t.scalar("SELECT ID_APURACAO_ICMS_ITEM FROM KELVO_FIS.APURACAO_ICMS_ITEM WHERE ID_APURACAO_ICMS = 101"), item);
}

TEST_F(Rotinas, FundeinfraOfGoiasAndItsDueDate)
{
    t.execute("INSERT INTO KELVO_VEN.PARAMETROS (CODIGO_EMPRESA, GERAR_CONTRIBUICAO_FUNDEINFRA, RECOLHIMENTO_FUNDEINFRA, "
              "DIA_VENCIMENTO_FUNDEINFRA) VALUES (6, 1, 'A', 10)");
    t.execute("INSERT INTO KELVO_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO) VALUES (3, 'Grãos')");
    // Joins order category 3 and state GO to history 12, its code and the 1.65 % rate. A document
    // whose category has no such row brings no contribution.
    t.execute("INSERT INTO KELVO_VEN.CATEGORIA_AJUSTES_EFD (FINALIDADE, SEQUENCIAL_CATEGORIA_PEDIDO, UF, ID_HISTORICO_ICMS, "
              "CODIGO_AJUSTE, ALIQUOTA) VALUES ('FI', 3, 'GO', 12, 'GO40000029', 1.65)");
    apuracao(100, 6, kJun1, kJun30, 0);
    // 1.65 % of 1000.00 = 16.50 and of 333.33 = 5.499945 -> 5.50, per line: 22.00.
    saida(6, "GO", 6, "GO", d(2024, 6, 5), {venda(1000), venda(333.33)}, "A", 3);
    // 1.65 % of 999 would add 16.48 to the 22.00 if this document were counted.
    saida(6, "GO", 6, "GO", d(2024, 6, 5), {venda(999)}, "A", 1); // no FUNDEINFRA category
    ASSERT_EQ(fundeinfra(6, kJun1, kJun30, 100), "");
    EXPECT_EQ(entradas(100), std::vector<std::string>{"-|I|12|GO40000029|22.00|10/07/2024|proprio"});
    // A due date passed by the caller wins over the parameter's day 10, and the run still leaves a
    // single entry.
    ASSERT_EQ(fundeinfra(6, kJun1, kJun30, 100, d(2024, 7, 15)), "");
    EXPECT_EQ(entradas(100), std::vector<std::string>{"-|I|12|GO40000029|22.00|15/07/2024|proprio"});

    // The date function is called directly here. A missing day gives the last day of the next
    // month, a day that month lacks falls back to its last one (31 after January 2025 gives
    // 28/02/2025), and December rolls over into the next year.
    struct Caso {
        const char* dia; // null: the parameter is missing
        DateTime fim;
        const char* esperado;
    } casos[] = {{"10", kJun30, "10/07/2024"},          {nullptr, kJun30, "31/07/2024"},
                 {"31", d(2025, 1, 31), "28/02/2025"},  {"31", d(2024, 12, 31), "31/01/2025"}};
    for (const Caso& c : casos) {
        t.execute("UPDATE KELVO_VEN.PARAMETROS SET DIA_VENCIMENTO_FUNDEINFRA = :D",
                  {{"D", c.dia ? db::Value(std::stoi(c.dia)) : db::Value()}});
        EXPECT_EQ(t.scalar("SELECT TO_CHAR(kelvo_fis.pkg_apuracao_icms.calcula_vencimento_fundeinfra(6, :F), 'DD/MM/YYYY') "
                           "V FROM DUAL",
                           {{"F", c.fim}})
                      .toString(),
                  c.esperado);
    }

    // Without the contribution switch, no entry (and the old ones go).
    t.execute("UPDATE KELVO_VEN.PARAMETROS SET GERAR_CONTRIBUICAO_FUNDEINFRA = 0");
    ASSERT_EQ(fundeinfra(6, kJun1, kJun30, 100), "");
    EXPECT_TRUE(entradas(100).empty());
}

// "UF|saida|devolucao|anterior|extra|total debito|outro debito|total credito|outro credito|deducao|
// saldo devedor|a recolher|a transportar|obrigacao|receita"
std::vector<std::string> linhasSt(testdb::TestDatabase& t, int apuracao)
{
    // The left join keeps states without an obligation, which then show '-'. The mask has room for
    // three digits before the point, so the fixtures must keep each amount below 1000.
    return t.rows("SELECT s.UF, TO_CHAR(s.VALOR_SAIDA, 'FM990.00'), TO_CHAR(s.VALOR_DEVOLUCAO_ICMS_ST, 'FM990.00'), "
                  "TO_CHAR(s.SALDO_CREDOR_PERIODO_ANTERIOR, 'FM990.00'), TO_CHAR(s.VALOR_ICMS_EXTRA_APURACAO_ST, 'FM990.00'), "
                  "TO_CHAR(s.TOTAL_DEBITO, 'FM990.00'), TO_CHAR(s.OUTRO_DEBITO, 'FM990.00'), "
                  "TO_CHAR(s.TOTAL_CREDITO, 'FM990.00'), TO_CHAR(s.OUTRO_CREDITO, 'FM990.00'), "
                  "TO_CHAR(s.DEDUCAO, 'FM990.00'), TO_CHAR(s.SALDO_DEVEDOR, 'FM990.00'), "
                  "TO_CHAR(s.IMPOSTO_RECOLHER, 'FM990.00'), TO_CHAR(s.SALDO_CREDOR_TRANSPORTAR, 'FM990.00'), "
                  "NVL(o.CODIGO_OBRIGACAO, '-'), NVL(s.CODIGO_RECEITA_EFD, '-') "
                  "FROM KELVO_FIS.APURACAO_ICMS_ST s LEFT JOIN KELVO_FIS.TABELA_OBRIGACAO_ICMS o "
                  "ON o.ID_TABELA_OBRIGACAO_ICMS = s.ID_TABELA_OBRIGACAO_ICMS "
                  "WHERE s.ID_APURACAO_ICMS = :A ORDER BY s.UF",
                  {{"A", apuracao}});
}

TEST_F(Rotinas, IcmsStOneRowPerStateOfDestination)
{
    // May, closed with 12.00 of ST credit for SP.
    apuracao(90, 1, d(2024, 5, 1), d(2024, 5, 31));
    t.execute("INSERT INTO KELVO_FIS.APURACAO_ICMS_ST (ID_APURACAO_ICMS_ST, ID_APURACAO_ICMS, UF, SALDO_CREDOR_TRANSPORTAR) "
              "VALUES (900, 90, 'SP', 12)");
    apuracao(100, 1, kJun1, kJun30);
    Item st = venda(1000, 5403); // internal: 1000 x 1.40 x 18 % - 180.00 = 72.00
    st.cst = "10";
    st.mva = 40;
    saida(1, "SP", 1, "SP", d(2024, 6, 3), {st});
    // Issued by company 3, so the MG row depends on the whole group and not just on company 1.
    const auto mg = saida(3, "SP", 2, "MG", d(2024, 6, 4), {venda(1000, 6403)});
    ajusta(mg, "VALOR_ICMS_ST = 150");
    // Its 30.00 must show up neither among the exits nor among the returns of MG.
    const auto compra = saida(1, "SP", 2, "MG", d(2024, 6, 4), {venda(100, 6202)}); // a purchase's return: not ours
    ajusta(compra, "VALOR_ICMS_ST = 30");
    // A sale coming back from MG: its 50.00 lowers what is owed to that state.
    const auto devolvida = entrada(1, "SP", 2, "MG", d(2024, 6, 6), {venda(100, 2411)});
    ajusta(devolvida, "VALOR_ICMS_ST = 50");
    // The only document for PR is cancelled, so no row for PR may come out of the first run.
    const auto cancelada = saida(1, "SP", 5, "PR", d(2024, 6, 4), {venda(1000, 6403)}, "C");
    ajusta(cancelada, "VALOR_ICMS_ST = 99");
    // The local Item named st hides the fixture's method, hence the explicit this.
    ASSERT_EQ(this->st(100), "");
    // MG owes 150.00 - 50.00 = 100.00 and SP owes 72.00 less the 12.00 carried from May, 60.00. No
    // credit of one state offsets the debit of another.
    EXPECT_EQ(linhasSt(t, 100), (std::vector<std::string>{
                                    "MG|150.00|50.00|0.00|0.00|150.00|0.00|50.00|0.00|0.00|100.00|100.00|0.00|999|-",
                                    "SP|72.00|0.00|12.00|0.00|72.00|0.00|12.00|0.00|0.00|60.00|60.00|0.00|002|-",
                                }));

    // The user keeps payment data and entries; a re-run keeps the rows, their data and entries.
    const std::vector<std::string> ids = t.rows("SELECT ID_APURACAO_ICMS_ST FROM KELVO_FIS.APURACAO_ICMS_ST "
                                                "WHERE ID_APURACAO_ICMS = 100 ORDER BY UF");
    // Stands for payment data entered by hand; the re-run must recompute the amounts around it and
    // leave it as it is.
    t.execute("UPDATE KELVO_FIS.APURACAO_ICMS_ST SET CODIGO_RECEITA_EFD = '100099' WHERE ID_APURACAO_ICMS = 100 AND UF = 'MG'");
    // One entry per treatment in the MG row: 20 adds 10 to the debits, 21 deducts 200 after the
    // balance is struck, and 23 is reported apart as 7.00 outside the debit total.
    const struct {
        int historico;
        double valor;
    } itens[] = {{20, 10}, {21, 200}, {23, 7}};
    for (const auto& i : itens)
        t.execute("INSERT INTO KELVO_FIS.APURACAO_ICMS_ST_ITEM (ID_APURACAO_ICMS_ST_ITEM, ID_APURACAO_ICMS_ST, ID_APURACAO_ICMS, "
                  "ID_HISTORICO_ICMS, VALOR) SELECT KELVO_FIS.SQ_APURACAO_ICMS_ST_ITEM.NEXTVAL, ID_APURACAO_ICMS_ST, 100, :H, :V "
                  "FROM KELVO_FIS.APURACAO_ICMS_ST WHERE ID_APURACAO_ICMS = 100 AND UF = 'MG'",
                  {{"H", i.historico}, {"V", i.valor}});
    // A state with an entry and no movement stays; one with neither goes.
    t.execute("INSERT INTO KELVO_FIS.APURACAO_ICMS_ST (ID_APURACAO_ICMS_ST, ID_APURACAO_ICMS, UF) VALUES (950, 100, 'PR')");
    // A credit of 4 with nothing owed is carried forward whole, so PR ends with 4.00 to transport.
    t.execute("INSERT INTO KELVO_FIS.APURACAO_ICMS_ST_ITEM (ID_APURACAO_ICMS_ST_ITEM, ID_APURACAO_ICMS_ST, ID_APURACAO_ICMS, "
              "ID_HISTORICO_ICMS, VALOR) VALUES (951, 950, 100, 22, 4)");
    // RJ has neither documents nor entries, so the next run must remove it.
    t.execute("INSERT INTO KELVO_FIS.APURACAO_ICMS_ST (ID_APURACAO_ICMS_ST, ID_APURACAO_ICMS, UF) VALUES (960, 100, 'RJ')");
    ASSERT_EQ(this->st(100), "");
    // MG: debit 150 + 10 = 160, credit 50, R = 110; deduction 200: nothing to pay, 90 carried.
    EXPECT_EQ(linhasSt(t, 100), (std::vector<std::string>{
                                    "MG|150.00|50.00|0.00|7.00|160.00|10.00|50.00|0.00|200.00|110.00|0.00|90.00|999|100099",
                                    "PR|0.00|0.00|0.00|0.00|0.00|0.00|4.00|4.00|0.00|0.00|0.00|4.00|-|-",
                                    "SP|72.00|0.00|12.00|0.00|72.00|0.00|12.00|0.00|0.00|60.00|60.00|0.00|002|-",
                                }));
    // The rows of MG and SP must keep their ids, because typed entries hang on them. PR is left
    // out since it was added after the ids were read.
    EXPECT_EQ(t.rows("SELECT ID_APURACAO_ICMS_ST FROM KELVO_FIS.APURACAO_ICMS_ST WHERE ID_APURACAO_ICMS = 100 "
                     "AND UF <> 'PR' ORDER BY UF"),
              ids);
}

// "UF|ORIGEM|saida difal|saida fcp|entrada difal|entrada fcp|a recolher|a transportar"
std::vector<std::string> linhasDifal(testdb::TestDatabase& t, int apuracao)
{
    // DIFAL and FCP of a state live in separate rows, told apart by ORIGEM 'D' and 'F', each with
    // its own balance. The last column is the obligation id, or '-' when there is none.
    return t.rows("SELECT UF, ORIGEM, TO_CHAR(VALOR_SAIDA_DIFAL, 'FM990.00'), TO_CHAR(VALOR_SAIDA_FCP, 'FM990.00'), "
                  "TO_CHAR(VALOR_ENTRADA_DIFAL, 'FM990.00'), TO_CHAR(VALOR_ENTRADA_FCP, 'FM990.00'), "
                  "TO_CHAR(IMPOSTO_RECOLHER, 'FM990.00'), TO_CHAR(SALDO_CREDOR_TRANSPORTAR, 'FM990.00'), "
                  "NVL(TO_CHAR(ID_TABELA_OBRIGACAO_ICMS), '-') FROM KELVO_FIS.APURACAO_DIFAL "
                  "WHERE ID_APURACAO_ICMS = :A ORDER BY UF, ORIGEM",
                  {{"A", apuracao}});
}

TEST_F(Rotinas, DifalAndFcpRowsPerState)
{
    apuracao(100, 1, kJun1, kJun30);
    const auto rj = saida(1, "SP", 3, "RJ", d(2024, 6, 3), {venda(1000, 6108)});
    // The origin state's share is set to 0 so that no row for SP joins the expected list.
    ajusta(rj, "VALOR_ICMS_INTER_UF_DESTINO = 80, VALOR_FCP_UF_DESTINO = 20, VALOR_ICMS_INTER_UF_REM = 0");
    const auto mg = saida(3, "SP", 2, "MG", d(2024, 6, 4), {venda(1000, 6108)});
    ajusta(mg, "VALOR_ICMS_INTER_UF_DESTINO = 60, VALOR_FCP_UF_DESTINO = 0, VALOR_ICMS_INTER_UF_REM = 0");
    // Goods back from RJ reduce both rows of that state: 80.00 - 8.00 = 72.00 and 20.00 - 2.00 =
    // 18.00.
    const auto volta = entrada(1, "SP", 3, "RJ", d(2024, 6, 10), {venda(100, 2202)});
    ajusta(volta, "VALOR_ICMS_INTER_UF_DESTINO = 8, VALOR_FCP_UF_DESTINO = 2");
    ASSERT_EQ(difal(100), "");
    // MG has no FCP, so it gets a 'D' row and no 'F' row. The obligation 4 comes from the
    // company's parameter.
    EXPECT_EQ(linhasDifal(t, 100), (std::vector<std::string>{"MG|D|60.00|0.00|0.00|0.00|60.00|0.00|4",
                                                             "RJ|D|80.00|0.00|8.00|0.00|72.00|0.00|4",
                                                             "RJ|F|0.00|20.00|0.00|2.00|18.00|0.00|4"}));
    // Re-run: same rows, obligation changed by the user kept; a deduction entry typed on RJ 'D'.
    const auto idRj = t.scalar("SELECT ID_APURACAO_DIFAL FROM KELVO_FIS.APURACAO_DIFAL WHERE UF = 'RJ' AND ORIGEM = 'D'");
    t.execute("UPDATE KELVO_FIS.APURACAO_DIFAL SET ID_TABELA_OBRIGACAO_ICMS = 3 WHERE ID_APURACAO_DIFAL = :ID", {{"ID", idRj}});
    // The deduction of 100 is larger than the 72.00 due, so the re-run must show nothing to pay
    // and carry 28.00 forward. The FCP row keeps its 18.00, as the entry hangs on the 'D' row
    // alone.
    t.execute("INSERT INTO KELVO_FIS.APURACAO_DIFAL_ITEM (ID_APURACAO_DIFAL_ITEM, ID_APURACAO_DIFAL, ID_HISTORICO_ICMS, VALOR) "
              "VALUES (1, :ID, 21, 100)",
              {{"ID", idRj}});
    ASSERT_EQ(difal(100), "");
    EXPECT_EQ(linhasDifal(t, 100), (std::vector<std::string>{"MG|D|60.00|0.00|0.00|0.00|60.00|0.00|4",
                                                             "RJ|D|80.00|0.00|8.00|0.00|0.00|28.00|3",
                                                             "RJ|F|0.00|20.00|0.00|2.00|18.00|0.00|4"}));
    EXPECT_EQ(t.scalar("SELECT ID_APURACAO_DIFAL FROM KELVO_FIS.APURACAO_DIFAL WHERE UF = 'RJ' AND ORIGEM = 'D'"), idRj);
}

TEST_F(Rotinas, TheOriginStatesShareOf2016To2018)
{
    // Both cases use the same amounts, 60.00 for the destination and 40.00 for the origin. The
    // origin's row, SP, is expected for December 2018 and gone in January 2019.
    struct Caso {
        DateTime inicio, fim;
        std::vector<std::string> esperado;
    } casos[] = {
        {d(2018, 12, 1), d(2018, 12, 31),
         {"RJ|D|60.00|0.00|0.00|0.00|60.00|0.00|4", "SP|D|40.00|0.00|0.00|0.00|40.00|0.00|4"}},
        {d(2019, 1, 1), d(2019, 1, 31), {"RJ|D|60.00|0.00|0.00|0.00|60.00|0.00|4"}},
    };
    int id = 100;
    for (const Caso& c : casos) {
        apuracao(++id, 1, c.inicio, c.fim);
        const auto n = saida(1, "SP", 3, "RJ", c.inicio.addDays(2), {venda(1000, 6108)});
        ajusta(n, "VALOR_ICMS_INTER_UF_DESTINO = 60, VALOR_FCP_UF_DESTINO = 0, VALOR_ICMS_INTER_UF_REM = 40");
        ASSERT_EQ(difal(id), "");
        EXPECT_EQ(linhasDifal(t, id), c.esperado) << c.inicio.toIsoDate();
    }
}

TEST_F(Rotinas, AClosedTargetIsRefusedByEveryRoutine)
{
    apuracao(100, 1, kJun1, kJun30);
    // A typed entry placed before closing, to show at the end that the refused runs changed
    // nothing.
    digitada(100, 20, 1);
    t.execute("UPDATE KELVO_FIS.APURACAO_ICMS SET DATA_FECHAMENTO = DATE '2024-07-02', USUARIO_FECHAMENTO = 'X'");
    const std::string fechada = "Apuração 100 fechada: reabra a apuração para apurar novamente.";
    // Company 1 is in SP, where none of the three funds applies, and still each fund routine
    // answers with the closed message. The check for closing must come before the look at the
    // company's state.
    EXPECT_EQ(gerar(1, kJun1, kJun30, 100), fechada);
    EXPECT_EQ(feef(1, kJun1, kJun30, 100), fechada);
    EXPECT_EQ(fundersul(1, kJun1, kJun30, 100), fechada);
    EXPECT_EQ(fundeinfra(1, kJun1, kJun30, 100), fechada);
    EXPECT_EQ(st(100), fechada);
    EXPECT_EQ(difal(100), fechada);
    EXPECT_EQ(entradas(100).size(), 1u);
}

TEST_F(Rotinas, BadInputStopsTheRoutineWithItsChangesRolledBack)
{
    apuracao(100, 1, kJun1, kJun30);
    Item indevido = venda(1000);
    indevido.estornaDebitoIndevido = true;
    // One document carries both kinds of line, so each broken setting below can point at it, and
    // the good run gives two entries: 180.00 of undue debit and 3.00 of credit.
    const auto n = saida(1, "SP", 1, "SP", d(2024, 6, 5), {indevido, comCredito(100, 3)});
    ASSERT_EQ(gerar(1, kJun1, kJun30, 100), "");
    const std::vector<std::string> antes = entradas(100);
    ASSERT_EQ(antes.size(), 2u);
    // Read back from the database so the expected messages use the number as it was stored.
    const std::string numero = t.scalar("SELECT NUMERO_DOCUMENTO FROM KELVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :N",
                                        {{"N", n}})
                                   .toString();

    struct Caso {
        const char* nome;
        // Each case breaks one thing, expects the exact message, then repairs it, so the next case
        // starts from working data.
        const char* estraga;
        // The breaking updates on ITEM_NOTA blank both lines, while the repair is limited to lines
        // with presumed credit, which puts the document back as it was written.
        const char* conserta;
        std::string esperado;
    } casos[] = {
        {"undue-debit reversal without its history",
         "UPDATE KELVO_FIS.PARAMETRO_LIVROS SET ID_HISTORICO_ESTORNO_DEB_INDEV = NULL",
         "UPDATE KELVO_FIS.PARAMETRO_LIVROS SET ID_HISTORICO_ESTORNO_DEB_INDEV = 6",
         "Parâmetro ID_HISTORICO_ESTORNO_DEB_INDEV não informado nos Parâmetros Livros Fiscais da empresa 1: "
         "há estorno de débito indevido nas saídas (documento 1/" + numero + ")."},
        {"a reversal history that is no reversal", "UPDATE KELVO_FIS.PARAMETRO_LIVROS SET ID_HISTORICO_ESTORNO_DEB_INDEV = 20",
         "UPDATE KELVO_FIS.PARAMETRO_LIVROS SET ID_HISTORICO_ESTORNO_DEB_INDEV = 6",
         "O histórico 20 do parâmetro ID_HISTORICO_ESTORNO_DEB_INDEV dos Parâmetros Livros Fiscais da empresa 1 "
         "deve ser do tipo 'D', de estorno."},
        {"a presumed-credit line without code", "UPDATE KELVO_NFE.ITEM_NOTA SET COD_AJUSTE_PRESUMIDO_APURACAO = NULL",
         "UPDATE KELVO_NFE.ITEM_NOTA SET COD_AJUSTE_PRESUMIDO_APURACAO = 'SP020799' WHERE VALOR_CREDITO_PRESUMIDO > 0",
         "Crédito presumido sem histórico ou sem código de ajuste da apuração nos itens: documento 1/" + numero + "."},
        {"a presumed-credit line without history", "UPDATE KELVO_NFE.ITEM_NOTA SET ID_HISTORICO_CRED_PRESUMIDO = NULL",
         "UPDATE KELVO_NFE.ITEM_NOTA SET ID_HISTORICO_CRED_PRESUMIDO = 5 WHERE VALOR_CREDITO_PRESUMIDO > 0",
         "Crédito presumido sem histórico ou sem código de ajuste da apuração nos itens: documento 1/" + numero + "."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        t.execute(c.estraga);
        EXPECT_EQ(gerar(1, kJun1, kJun30, 100), c.esperado);
        // A failing run must also undo its own removal of the earlier entries, otherwise the list
        // would come back empty.
        EXPECT_EQ(entradas(100), antes) << "the earlier run's entries stay";
        t.execute(c.conserta);
    }

    // Inside a transaction someone else opened: the routine's work goes, the caller's stays.
    t.execute("UPDATE KELVO_FIS.PARAMETRO_LIVROS SET ID_HISTORICO_ESTORNO_DEB_INDEV = NULL");
    t.conn().startTransaction();
    // Not yet committed when the routine fails, so a rollback of the whole transaction would lose
    // it.
    digitada(100, 20, 3);
    EXPECT_NE(gerar(1, kJun1, kJun30, 100), "");
    // The routine must leave the caller's transaction open, for the caller to commit or roll back.
    EXPECT_TRUE(t.conn().inTransaction());
    t.conn().commit();
    // The two entries of the good run plus the typed 3.00.
    EXPECT_EQ(entradas(100).size(), 3u);
}

TEST_F(Rotinas, UpToTenDocumentsAreNamed)
{
    apuracao(100, 1, kJun1, kJun30);
    // Twelve faulty documents on 1 to 12 June, numbered 1 to 12 by the fixture's counter.
    for (int i = 0; i < 12; ++i)
        saida(1, "SP", 1, "SP", d(2024, 6, 1 + i), {comCredito(100, 3, "")});
    const std::string erro = gerar(1, kJun1, kJun30, 100);
    // The list stops after the tenth document and "e outros" stands for the last two.
    EXPECT_EQ(erro, "Crédito presumido sem histórico ou sem código de ajuste da apuração nos itens: "
                    "documento 1/1, documento 1/2, documento 1/3, documento 1/4, documento 1/5, documento 1/6, "
                    "documento 1/7, documento 1/8, documento 1/9, documento 1/10 e outros.");
}

TEST_F(Rotinas, MissingFundHistoriesNameTheirParameter)
{
    apuracao(100, 4, kJun1, kJun30, 0);
    saida(4, "MT", 8, "MT", d(2024, 6, 6), {comCredito(1000, 3)});
    t.execute("UPDATE KELVO_FIS.PARAMETRO_LIVROS SET ID_HISTORICO_FEEF = NULL WHERE CODIGO_EMPRESA = 4");
    // The 30,00 is the base, not the contribution: the FEEF itself would be 4.50. Amounts in
    // messages use a decimal comma.
    EXPECT_EQ(feef(4, kJun1, kJun30, 100), "Parâmetro ID_HISTORICO_FEEF não informado nos Parâmetros Livros "
                                           "Fiscais da empresa 4: há FEEF a recolher sobre 30,00.");
    apuracao(101, 5, d(2019, 3, 1), d(2019, 3, 31), 0);
    Item grao = venda(1000, 6101);
    grao.quantidade = 2;
    grao.fundersulPorTonelada = 10;
    saida(5, "MS", 1, "SP", d(2019, 3, 5), {grao});
    t.execute("UPDATE KELVO_FIS.PARAMETRO_LIVROS SET ID_HISTORICO_FUNDERSUL = NULL WHERE CODIGO_EMPRESA = 5");
    // Here the amount is the contribution itself, 2 x 10 = 20,00.
    EXPECT_EQ(fundersul(5, d(2019, 3, 1), d(2019, 3, 31), 101),
              "Parâmetro ID_HISTORICO_FUNDERSUL não informado nos Parâmetros Livros Fiscais da empresa 5: há "
              "FUNDERSUL a recolher de 20,00.");
    EXPECT_TRUE(entradas(100).empty());
    EXPECT_TRUE(entradas(101).empty());
}

} // namespace

namespace {

// The demo's twelve fixed documents through the six routines in the run's order: every kind the
// month has comes out, each equal to what the views give for it summed another way.
TEST(RotinasNoDemo, TheFixedDocumentsFillEveryKind)
{
    // Runs without the fixture above: companies, parameters and histories all come from the demo
    // generator, so the ids used below are the demo's.
    testdb::TestDatabase t;
    database::demo::Opcoes o;
    o.notas = 12;
    database::demo::geraDemo(t.conn(), o);
    const db::Value id = t.scalar("SELECT ID_APURACAO_ICMS FROM KELVO_FIS.APURACAO_ICMS WHERE CODIGO_EMPRESA = 1 "
                                  "AND DATA_INICIAL = DATE '2024-06-01'");
    const db::Value inicio = t.scalar("SELECT DATA_INICIAL FROM KELVO_FIS.APURACAO_ICMS WHERE CODIGO_EMPRESA = 1 "
                                  "AND DATA_INICIAL = DATE '2024-06-01'");
    const db::Value fim = t.scalar("SELECT DATA_FINAL FROM KELVO_FIS.APURACAO_ICMS WHERE CODIGO_EMPRESA = 1 "
                                  "AND DATA_INICIAL = DATE '2024-06-01'");
    // The ids go in as floating-point values, as in the fixture, while the dates are passed on
    // just as they were read from the row.
    const testdb::Params seis = {{"E", 1.0}, {"I", inicio}, {"F", fim}, {"A", id.toDouble()}, {"P", 0.0}, {"C", 1.0}};
    const char* blocos[] = {
        "begin kelvo_fis.pkg_apuracao_icms.apurar_feef(:E, :I, :F, :A, :P, :C); end;",
        "begin kelvo_fis.pkg_apuracao_icms.apurar_fundersul(:E, :I, :F, :A, :P, :C); end;",
        "begin kelvo_fis.pkg_apuracao_icms.apurar_fundeinfra(:E, :I, :F, :A, :P, NULL); end;",
        "begin kelvo_fis.pkg_apuracao_icms_st.apurar_icms_st(:A); end;",
        "begin kelvo_fis.pkg_apuracao_difal.apurar_difal(:A); end;",
        "begin kelvo_fis.pkg_apuracao_icms.gerar_apuracao_icms(:E, :I, :F, :A, :P, :C); end;",
    };
    for (const char* b : blocos) {
        testdb::Params binds;
        // Binds just the names the block really uses. Looking for the name with its closing comma
        // or parenthesis avoids a match on a longer name; the ST and DIFAL blocks thus get A
        // alone, and the FUNDEINFRA block goes without C.
        for (const auto& [nome, valor] : seis)
            if (std::string(b).find(":" + nome + ",") != std::string::npos
                || std::string(b).find(":" + nome + ")") != std::string::npos)
                binds.emplace_back(nome, valor);
        ASSERT_NE(t.execute(b, binds), -1) << b;
    }
    const testdb::Params a = {{"A", id}};
    const testdb::Params mes = {{"I", inicio}, {"F", fim}};
    const auto soma = [&](const char* sql, const testdb::Params& p) { return t.scalar(sql, p).toString(); };
    // Presumed credit of exits and its reversal on the returned sale, as the views give them.
    EXPECT_EQ(soma("SELECT TO_CHAR(SUM(VALOR), 'FM99990.00') FROM KELVO_FIS.APURACAO_ICMS_ITEM "
                   "WHERE ID_APURACAO_ICMS = :A AND TIPO_AJUSTE = 'CP'",
                   a),
              soma("SELECT TO_CHAR(SUM(VALOR_CREDITO_PRESUMIDO), 'FM99990.00') FROM KELVO_FIS.V_NOTA_SAIDA_ICMS "
                   "WHERE CODIGO_EMPRESA IN (1, 3) AND COD_SIT = '00' AND DATA_EMISSAO BETWEEN :I AND :F",
                   mes));
    // Narrowed to history 7, since the return history of the assessment row also books under 'EP'.
    // Entries are picked by the date of entry, not of issue.
    EXPECT_EQ(soma("SELECT TO_CHAR(SUM(VALOR), 'FM99990.00') FROM KELVO_FIS.APURACAO_ICMS_ITEM "
                   "WHERE ID_APURACAO_ICMS = :A AND TIPO_AJUSTE = 'EP' AND ID_HISTORICO_ICMS = 7",
                   a),
              soma("SELECT TO_CHAR(SUM(VALOR_CREDITO_PRESUMIDO), 'FM99990.00') FROM KELVO_FIS.V_NOTA_ENTRADA_ICMS "
                   "WHERE CODIGO_EMPRESA IN (1, 3) AND COD_SIT = '00' AND DATA_SAIDA_ENTRADA BETWEEN :I AND :F",
                   mes));
    // ST per state: the exits' ST of each state.
    EXPECT_EQ(t.rows("SELECT UF || ':' || TO_CHAR(VALOR_SAIDA, 'FM99990.00') FROM KELVO_FIS.APURACAO_ICMS_ST "
                     "WHERE ID_APURACAO_ICMS = :A ORDER BY UF",
                     a),
              t.rows("SELECT UF || ':' || TO_CHAR(SUM(VALOR_ICMS_ST), 'FM99990.00') FROM KELVO_FIS.V_NOTA_SAIDA_ICMS "
                     "WHERE CODIGO_EMPRESA IN (1, 3) AND COD_SIT = '00' AND VALOR_ICMS_ST > 0 AND DATA_EMISSAO BETWEEN :I AND :F "
                     "GROUP BY UF ORDER BY UF",
                     mes));
    // DIFAL and FCP of the sale to a final consumer in Rio de Janeiro.
    EXPECT_EQ(t.rows("SELECT UF || ORIGEM FROM KELVO_FIS.APURACAO_DIFAL WHERE ID_APURACAO_ICMS = :A ORDER BY UF, ORIGEM", a),
              (std::vector<std::string>{"RJD", "RJF"}));
    EXPECT_GT(t.scalar("SELECT IMPOSTO_RECOLHER FROM KELVO_FIS.APURACAO_DIFAL WHERE ID_APURACAO_ICMS = :A AND ORIGEM = 'F'",
                       a)
                  .toDouble(),
              0);
    // The typed entries of the demo stay.
    EXPECT_GT(t.scalar("SELECT COUNT(*) FROM KELVO_FIS.APURACAO_ICMS_ITEM WHERE ID_APURACAO_ICMS = :A AND NVL(AUTOMATICO, 0) = 0",
                       a)
                  .toInt(),
              0);
}

} // namespace
