// The "Fechamento" tab: the summary of the assessment and the per-state summaries on small
// fixtures with figures computed by hand, their payment data, the run's package steps (order,
// binds, transactions) through a recording routine registry, closing and reopening with their
// refusals in order, and the picture of the tab.

#include "ApuracaoFixture.h"

#include "assessment/Consultas.h"
#include "assessment/GradeResumo.h"
#include "database/demo/NotaBuilder.h"
#include "db/Connection.h"
#include "db/Transaction.h"
#include "testsupport/FormSnapshot.h"
#include "ui/DBEdit.h"
#include "ui/DateEdit.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include <map>

namespace {

using assessment::TF_ApuracaoIcmsIPIDetalhe;
using database::demo::Item;
using testsupport::DialogScript;

// Fixture for the tests of this tab. Its helpers write assessments, entries, state rows and fiscal
// notes straight into the tables, and the tests then read the result back in two ways: resumo and
// linha run the module's own summary queries, while abre opens the real form so that a test can
// press its buttons. The keys returned by apuracao, st and difal tie the rows together, so a
// header is created before its entries. Fecha and Apura below derive from it for closing and for
// the run.
class Fechamento : public ApuracaoFixture {
protected:
    // An open assessment of the company for the month, with the accountant the saves require.
    int apuracao(int empresa, int ano, int mes, double saldoCredor = 0)
    {
        // The key is drawn first because the same number is later used for the IPI side too:
        // itemIpi and the APURACAO_IPI inserts take the ICMS assessment's key.
        const int id = static_cast<int>(t.conn().nextval("KELVO_FIS.SQ_APURACAO_ICMS"));
        // The period's end is the start plus one month less one day, which suits months of any
        // length: 2024-08-01 goes to 2024-09-01 and back to 2024-08-31.
        const base::DateTime inicio = dia(ano, mes, 1);
        // The row is an INSERT from a SELECT on company 1's June 2024 assessment, which supplies
        // the three accountant columns. If that June row is gone the statement inserts nothing,
        // yet the key is still returned, so a test that deletes assessments must keep June.
        t.execute("INSERT INTO KELVO_FIS.APURACAO_ICMS (ID_APURACAO_ICMS, CODIGO_EMPRESA, TIPO, ANO, MES, DATA_INICIAL, "
                  "DATA_FINAL, UF, TIPO_ESCRITURACAO, ATIVIDADE_PREPONDERANTE, NOME_CONTADOR, CPF_CONTADOR, CRC_CONTADOR, "
                  "SALDO_CREDOR_TRANSPORTAR, GERA_BLOCO_K) "
                  "SELECT :ID, :E, 'P', :A, :M, :I, :F, 'SP', 0, 0, a.NOME_CONTADOR, a.CPF_CONTADOR, a.CRC_CONTADOR, :S, 1 "
                  "FROM KELVO_FIS.APURACAO_ICMS a WHERE a.CODIGO_EMPRESA = 1 AND a.DATA_INICIAL = DATE '2024-06-01'",
                  {{"ID", db::Value(id)}, {"E", db::Value(empresa)}, {"A", db::Value(ano)}, {"M", db::Value(mes)},
                   {"I", db::Value(inicio)}, {"F", db::Value(inicio.addMonths(1).addDays(-1))}, {"S", db::Value(saldoCredor)}});
        return id;
    }
    // One ICMS entry of an assessment; the history number decides which line of the summary it
    // lands on. Going by the expected figures below, 1 is another debit, 3 a credit reversal, 4
    // another credit, 6 a debit reversal, 8 a deduction and 9 an extra-assessment debit. A null
    // origem is stored as SQL NULL, which is a case of its own for deductions.
    void item(int id, int historico, double valor, const char* origem = "M")
    {
        t.execute("INSERT INTO KELVO_FIS.APURACAO_ICMS_ITEM (ID_APURACAO_ICMS_ITEM, ID_APURACAO_ICMS, ID_HISTORICO_ICMS, "
                  "VALOR, ORIGEM, AUTOMATICO) VALUES (KELVO_FIS.SQ_APURACAO_ICMS_ITEM.NEXTVAL, :ID, :H, :V, :O, 0)",
                  {{"ID", db::Value(id)}, {"H", db::Value(historico)}, {"V", db::Value(valor)},
                   {"O", origem ? db::Value(origem) : db::Value()}});
    }
    // The IPI histories are numbered differently from the ICMS ones: here 1 is another credit, 2 a
    // deduction and 3 another debit. The entry needs no APURACAO_IPI header to be inserted or
    // summed, as the summary test adds none for August.
    void itemIpi(int id, int historico, double valor)
    {
        t.execute("INSERT INTO KELVO_FIS.APURACAO_IPI_ITEM (ID_APURACAO_IPI_ITEM, ID_APURACAO_IPI, ID_HISTORICO_IPI, VALOR) "
                  "VALUES (KELVO_FIS.SQ_APURACAO_IPI_ITEM.NEXTVAL, :ID, :H, :V)",
                  {{"ID", db::Value(id)}, {"H", db::Value(historico)}, {"V", db::Value(valor)}});
    }
    // One ICMS ST row for a state. The key returned is the state row's own, and itemSt needs that
    // one and not the assessment's. Entries and extra-assessment values are stored as 0, so the
    // credits in these tests come from the previous balance, the returns and the items.
    int st(int id, const char* uf, double saida, double saldoAnterior = 0, double devolucao = 0)
    {
        const int chave = static_cast<int>(t.conn().nextval("KELVO_FIS.SQ_APURACAO_ICMS_ST"));
        t.execute("INSERT INTO KELVO_FIS.APURACAO_ICMS_ST (ID_APURACAO_ICMS_ST, ID_APURACAO_ICMS, UF, VALOR_SAIDA, "
                  "VALOR_ENTRADA, SALDO_CREDOR_PERIODO_ANTERIOR, VALOR_DEVOLUCAO_ICMS_ST, VALOR_ICMS_EXTRA_APURACAO_ST) "
                  "VALUES (:K, :ID, :UF, :S, 0, :A, :D, 0)",
                  {{"K", db::Value(chave)}, {"ID", db::Value(id)}, {"UF", db::Value(uf)}, {"S", db::Value(saida)},
                   {"A", db::Value(saldoAnterior)}, {"D", db::Value(devolucao)}});
        return chave;
    }
    void itemSt(int chave, int historico, double valor)
    {
        t.execute("INSERT INTO KELVO_FIS.APURACAO_ICMS_ST_ITEM (ID_APURACAO_ICMS_ST_ITEM, ID_APURACAO_ICMS_ST, "
                  "ID_HISTORICO_ICMS, VALOR, AUTOMATICO) VALUES (KELVO_FIS.SQ_APURACAO_ICMS_ST_ITEM.NEXTVAL, :K, :H, :V, 0)",
                  {{"K", db::Value(chave)}, {"H", db::Value(historico)}, {"V", db::Value(valor)}});
    }
    // One DIFAL or FCP row; both kinds live in the same table and ORIGEM tells them apart, so a
    // state may have one of each. The stored IMPOSTO_RECOLHER and SALDO_DEVEDOR are set to -1, a
    // figure no summary should show, to prove that the queries compute theirs.
    int difal(int id, const char* uf, const char* origem, double saida, double entrada, double saldoAnterior = 0)
    {
        const int chave = static_cast<int>(t.conn().nextval("KELVO_FIS.SQ_APURACAO_DIFAL"));
        // The amounts go to the column pair of the row's own kind and the other entry column gets
        // 999 as a decoy. For ("RJ", "F", 60, 5) that is VALOR_SAIDA_FCP 60, VALOR_ENTRADA_FCP 5,
        // VALOR_SAIDA_DIFAL 0 and VALOR_ENTRADA_DIFAL 999, so a query that read the wrong pair
        // would be off by far more than the tolerance.
        const bool fcp = std::string(origem) == "F";
        t.execute("INSERT INTO KELVO_FIS.APURACAO_DIFAL (ID_APURACAO_DIFAL, ID_APURACAO_ICMS, UF, ORIGEM, "
                  "VALOR_SAIDA_DIFAL, VALOR_SAIDA_FCP, VALOR_ENTRADA_DIFAL, VALOR_ENTRADA_FCP, "
                  "SALDO_CREDOR_PERIODO_ANTERIOR, VALOR_DEVOLUCAO_DIFAL, IMPOSTO_RECOLHER, SALDO_DEVEDOR) "
                  "VALUES (:K, :ID, :UF, :O, :SD, :SF, :ED, :EF, :A, 0, -1, -1)",
                  {{"K", db::Value(chave)}, {"ID", db::Value(id)}, {"UF", db::Value(uf)}, {"O", db::Value(origem)},
                   {"SD", db::Value(fcp ? 0.0 : saida)}, {"SF", db::Value(fcp ? saida : 0.0)},
                   {"ED", db::Value(fcp ? 999.0 : entrada)}, {"EF", db::Value(fcp ? entrada : 999.0)},
                   {"A", db::Value(saldoAnterior)}});
        return chave;
    }
    void itemDifal(int chave, int historico, double valor)
    {
        t.execute("INSERT INTO KELVO_FIS.APURACAO_DIFAL_ITEM (ID_APURACAO_DIFAL_ITEM, ID_APURACAO_DIFAL, "
                  "ID_HISTORICO_ICMS, VALOR) VALUES (KELVO_FIS.SQ_APURACAO_DIFAL_ITEM.NEXTVAL, :K, :H, :V)",
                  {{"K", db::Value(chave)}, {"H", db::Value(historico)}, {"V", db::Value(valor)}});
    }
    // The lowest key of the state is taken so that each run picks the same counterpart for the
    // notes.
    std::int64_t participante(const char* uf)
    {
        return t.scalar("SELECT MIN(ID_ENTIDADE) FROM KELVO_VEN.ENTIDADE WHERE UF = :UF", {{"UF", db::Value(uf)}})
            .toInt64();
    }
    // A sale inside SP with a single item. The ICMS comes from the defaults of Item and works out
    // at 18%, so 1000.00 gives the 180.00 the tests count on; changing those defaults shifts the
    // expected figures of this file.
    void saida(int empresa, const base::DateTime& d, double valor, int cfop, double ipi = 0)
    {
        database::demo::Nota n = database::demo::notaSaida(empresa, "SP", participante("SP"), "SP", d);
        // Incremented before use, so the first note is 90001 and no two notes of one test share a
        // number, sales and purchases included.
        n.numero = ++numero_;
        Item i;
        i.valorUnitario = valor;
        i.cfop = cfop;
        // Without a rate the item keeps its default IPI fields, and the sale adds nothing to the
        // IPI debit.
        if (ipi > 0) {
            i.cstIpi = "50";
            i.aliquotaIpi = ipi;
        }
        n.itens.push_back(i);
        database::demo::NotaWriter(t.conn()).grava(n);
    }
    // A purchase with a single item, from SP unless another state is given. The adjustment code is
    // set only when passed, which leaves the default of Nota in place for ordinary purchases.
    void entrada(int empresa, const base::DateTime& d, double valor, int cfop, const char* uf = "SP",
                 const char* codAjusteDifal = nullptr)
    {
        database::demo::Nota n = database::demo::notaEntrada(empresa, "SP", participante(uf), uf, d);
        n.numero = ++numero_;
        if (codAjusteDifal)
            n.codAjusteDifal = codAjusteDifal;
        Item i;
        i.valorUnitario = valor;
        i.cfop = cfop;
        n.itens.push_back(i);
        database::demo::NotaWriter(t.conn()).grava(n);
    }
    // Runs the module's own summary query for one month and returns its current row as column name
    // to number. The key may be 0 for a company without an assessment in the month; the entries
    // are then absent but the notes and the previous balance are still read.
    std::map<std::string, double> resumo(int empresa, int id, const base::DateTime& inicio)
    {
        db::Query q;
        q.setSql(assessment::sql("QryResumo"));
        q.paramByName("DATA_INICIAL").setValue(db::Value(inicio));
        q.paramByName("DATA_FINAL").setValue(db::Value(inicio.addMonths(1).addDays(-1)));
        q.paramByName("CODIGO_EMPRESA").setValue(db::Value(empresa));
        q.paramByName("ID_APURACAO").setValue(db::Value(id));
        q.open();
        std::map<std::string, double> r;
        for (const db::Field* f : q.fields())
            r[f->name()] = f->asFloat();
        return r;
    }
    // The row of one state from a per-state summary, as column name to number. A state that is not
    // found is reported but does not stop the helper, so the figures that follow in such a failure
    // belong to another row.
    std::map<std::string, double> linha(const char* arquivo, int id, const char* uf)
    {
        db::Query q;
        q.setSql(assessment::sql(arquivo));
        q.paramByName("P_ID_APURACAO_ICMS").setValue(db::Value(id));
        q.open();
        EXPECT_TRUE(q.locate("UF", db::Value(uf))) << uf;
        std::map<std::string, double> r;
        // Text and date columns are left out because the map holds floating-point numbers only; a
        // new non-numeric column in one of these queries has to be excluded here as well.
        for (const db::Field* f : q.fields())
            if (f->name() != "UF" && f->name() != "ORIGEM" && f->name().find("DATA_") == std::string::npos
                && f->name() != "CODIGO_RECEITA_EFD")
                r[f->name()] = f->asFloat();
        return r;
    }
    // Compares only the columns listed, within a tenth of a cent, so rounding in floating point
    // passes while a difference of one cent fails.
    void confere(const std::map<std::string, double>& r, const std::vector<std::pair<const char*, double>>& esperado)
    {
        for (const auto& [coluna, valor] : esperado) {
            // The check for the column comes first because at() throws on a missing key. The
            // ASSERT leaves this helper only: the remaining columns are skipped but the calling
            // test goes on.
            ASSERT_TRUE(r.count(coluna)) << coluna;
            EXPECT_NEAR(r.at(coluna), valor, 0.001) << coluna;
        }
    }
    // Opens the detail on the list's row of `id` and runs `acao` while it is shown.
    void abre(int id, const std::function<void(TF_ApuracaoIcmsIPIDetalhe&)>& acao)
    {
        auto& l = lista();
        // The list reads the rows the test has just written.
        l.MainTable.close();
        l.MainTable.open();
        // When the row is not listed the ASSERT returns from here without running acao. A message
        // collected inside acao then stays empty, so this failure is the one to look at first.
        ASSERT_TRUE(l.MainTable.locate("ID_APURACAO_ICMS", db::Value(id))) << id;
        abreDetalhe(acao);
    }
    // The message of the error a handler raised, through the module's exception handler.
    std::string erroDe(const std::function<void()>& f)
    {
        // Cleared first, so that an error left by an earlier step is not taken for this one's.
        erros.clear();
        try {
            f();
        } catch (const std::exception& e) {
            return e.what();
        }
        // An error can reach the test in two ways: thrown out of the handler, or caught on the way
        // and stored in erros. Both end as a string, and the empty string means that f raised
        // nothing.
        return erros.empty() ? std::string() : erros.back();
    }
    // Fills the three payment fields that closing demands of the company's own ICMS when there is
    // tax to pay: obligation, revenue code and due date.
    void pagamentoIcms(int id)
    {
        t.execute("UPDATE KELVO_FIS.APURACAO_ICMS SET ID_TABELA_OBRIGACAO_ICMS = 1, CODIGO_RECEITA_EFD = '046-2', "
                  "DATA_VENCIMENTO_RECOLHER = DATE '2024-09-20' WHERE ID_APURACAO_ICMS = :ID",
                  {{"ID", db::Value(id)}});
    }

    // The last note number used. GoogleTest builds a new fixture for each test, so the count
    // starts again every time.
    std::int64_t numero_ = 90000;
};

// Each source of the summary gets a different amount, so a column fed from the wrong one shows.
// ICMS: 270 + 10 + 5 = 285 of debits, 72 + 20 + 3 = 95 of credits, plus the 30 carried from July
// makes 125; 285 - 125 = 160 due, less the deduction of 100 leaves 60. IPI: 100 of debits less 8 +
// 4 of credits gives 88, and the deduction of 200 exceeds it by 112.
TEST_F(Fechamento, TheSummaryOfTheAssessmentColumnByColumn)
{
    // July's balance to carry, 30.00, is what August must show as SALDO_CREDOR_ICMS.
    const int julho = apuracao(1, 2024, 7, 30.00);
    apuracao(3, 2024, 7, 999.00); // same CNPJ and registration: not this company's balance
    // The IPI balance of the previous month sits in its own table under the same key as July's
    // ICMS assessment, and arrives as SALDO_CREDOR_IPI.
    t.execute("INSERT INTO KELVO_FIS.APURACAO_IPI (ID_APURACAO_IPI, CODIGO_EMPRESA, DATA_INICIAL, SALDO_CREDOR_TRANSPORTAR) "
              "VALUES (:ID, 1, DATE '2024-07-01', 4)",
              {{"ID", db::Value(julho)}});
    const int id = apuracao(1, 2024, 8);
    saida(1, dia(2024, 8, 5), 1000.00, 5101, 10); // ICMS 180.00, IPI 100.00
    saida(3, dia(2024, 8, 6), 500.00, 5102);      // consolidated: ICMS 90.00
    saida(2, dia(2024, 8, 6), 700.00, 5102);      // another registration
    saida(1, dia(2024, 9, 1), 800.00, 5102);      // another month
    entrada(1, dia(2024, 8, 10), 400.00, 1102);   // ICMS credit 72.00
    item(id, 1, 10.00);           // other debit
    item(id, 1, 11.00, "F");      // a FEEF debit is not another debit
    item(id, 3, 5.00);            // credit reversal
    item(id, 4, 20.00);           // other credit
    item(id, 6, 3.00);            // debit reversal
    item(id, 8, 100.00);          // deduction
    item(id, 8, 50.00, nullptr);  // a deduction without origin is not counted
    item(id, 9, 7.00);            // extra-assessment debit: shown only
    itemIpi(id, 1, 8.00);         // IPI other credit
    itemIpi(id, 2, 200.00);       // IPI deduction above the IPI balance

    confere(resumo(1, id, dia(2024, 8, 1)),
            {{"VALOR_IMPOSTO_ICMS_DEBITO", 270.00}, {"OUTROS_DEBITOS_ICMS", 10.00}, {"ESTORNOS_CREDITO_ICMS", 5.00},
             {"TOTAL_DEBITO_IMPOSTO_ICMS", 285.00}, {"VALOR_IMPOSTO_ICMS_CREDITO", 72.00}, {"OUTROS_CREDITO_ICMS", 20.00},
             {"ESTORNOS_DEBITO_ICMS", 3.00}, {"DEVOLUCAO_ICMS", 0}, {"SUBTOTAL_ICMS", 95.00}, {"SALDO_CREDOR_ICMS", 30.00},
             {"TOTAL_CREDITO_IMPOSTO_ICMS", 125.00}, {"SALDO_DEVEDOR_ICMS", 160.00}, {"DEDUCAO_ICMS", 100.00},
             {"IMPOSTO_RECOLHER_ICMS", 60.00}, {"SALDOCR_TRANS_SEGUINTE_ICMS", 0}, {"DEBITOS_EXTRA_APURACAO", 7.00},
             {"VALOR_IMPOSTO_IPI_DEBITO", 100.00}, {"OUTROS_DEBITOS_IPI", 0}, {"ESTORNOS_CREDITO_IPI", 0},
             {"TOTAL_DEBITO_IMPOSTO_IPI", 100.00}, {"VALOR_IMPOSTO_IPI_CREDITO", 0}, {"OUTROS_CREDITO_IPI", 8.00},
             {"ESTORNOS_DEBITO_IPI", 0}, {"DEVOLUCAO_IPI", 0}, {"SUBTOTAL_IPI", 8.00}, {"SALDO_CREDOR_IPI", 4.00},
             {"TOTAL_CREDITO_IMPOSTO_IPI", 12.00}, {"SALDO_DEVEDOR_IPI", 88.00}, {"DEDUCAO_IPI", 200.00},
             // The IPI deductions above the balance: nothing to pay and the excess carried.
             {"IMPOSTO_RECOLHER_IPI", 0}, {"SALDOCR_TRANS_SEGUINTE_IPI", 112.00}});

    item(id, 8, 200.00); // the ICMS deductions above the balance: nothing to pay, the excess carried
    // The deductions are now 100 + 200 = 300 against the 160 due, so 300 - 160 = 140 goes to the
    // next month. The extra-assessment debit stays at 7, since it takes no part in the sum.
    confere(resumo(1, id, dia(2024, 8, 1)),
            {{"DEDUCAO_ICMS", 300.00}, {"SALDO_DEVEDOR_ICMS", 160.00}, {"IMPOSTO_RECOLHER_ICMS", 0},
             {"SALDOCR_TRANS_SEGUINTE_ICMS", 140.00}, {"DEBITOS_EXTRA_APURACAO", 7.00}});
    // Company 3 shares the registration, so it sees the same consolidated debits, 180 + 90 = 270,
    // but the balance carried is its own 999.00 and not company 1's 30.00.
    confere(resumo(3, 0, dia(2024, 8, 1)), {{"SALDO_CREDOR_ICMS", 999.00}, {"VALOR_IMPOSTO_ICMS_DEBITO", 270.00}});
    // With a company that matches nothing the query still gives figures, and its totals are 0.
    confere(resumo(0, 0, dia(2024, 8, 1)), {{"TOTAL_DEBITO_IMPOSTO_ICMS", 0}, {"TOTAL_CREDITO_IMPOSTO_IPI", 0}});
}

// A partial assessment covers part of the month and is linked to a principal one. Its entries have
// to appear in the principal's summary exactly once, even after they have been copied into the
// principal.
TEST_F(Fechamento, ThePartialsEntriesCountOnceInTheirPrincipal)
{
    const int id = apuracao(1, 2024, 8);
    // The partial has the same TIPO as the principal, so only the link row below tells which of
    // the two belongs to the other.
    const int parcial = static_cast<int>(t.conn().nextval("KELVO_FIS.SQ_APURACAO_ICMS"));
    t.execute("INSERT INTO KELVO_FIS.APURACAO_ICMS (ID_APURACAO_ICMS, CODIGO_EMPRESA, TIPO, DATA_INICIAL, DATA_FINAL) "
              "VALUES (:P, 1, 'P', DATE '2024-08-01', DATE '2024-08-15')",
              {{"P", db::Value(parcial)}});
    // The values go in by position: the link's key, then the partial, then the principal. Swapping
    // the last two would reverse the relation.
    t.execute("INSERT INTO KELVO_FIS.RELACIONAMENTO_APURACAO_ICMS VALUES (1, :P, :ID)",
              {{"P", db::Value(parcial)}, {"ID", db::Value(id)}});
    item(parcial, 4, 40.00);
    // The principal's copy of the partial's entry is not counted again.
    t.execute("INSERT INTO KELVO_FIS.APURACAO_ICMS_ITEM (ID_APURACAO_ICMS_ITEM, ID_APURACAO_ICMS, ID_HISTORICO_ICMS, VALOR, "
              "ORIGEM, ID_APURACAO_ICMS_ITEM_PARCIAL, AUTOMATICO) VALUES (9999, :ID, 4, 40, 'I', 1, 1)",
              {{"ID", db::Value(id)}});
    // Entered on the partial only, with no copy in the principal, and still expected in the
    // principal's IPI debits. Together with the 40.00 above, which must not become 80.00, this
    // covers both sides of the rule.
    itemIpi(parcial, 3, 6.00);
    confere(resumo(1, id, dia(2024, 8, 1)), {{"OUTROS_CREDITO_ICMS", 40.00}, {"OUTROS_DEBITOS_IPI", 6.00}});
}

// Three states for ST and two for DIFAL, each ending differently: tax to pay, a deduction larger
// than the tax, and a plain credit balance. The result is computed from the components on every
// read, so an entry added later changes it without a new run.
TEST_F(Fechamento, ThePerStateSummariesComputeFromTheirComponents)
{
    const int id = apuracao(1, 2024, 8);
    // ST: debit 500; credits 30 (other) + 50 (previous) + 20 (returns); deductions 600.
    const int mg = st(id, "MG", 500.00, 50.00, 20.00);
    itemSt(mg, 14, 30.00);
    itemSt(mg, 8, 600.00);
    // PR ends with tax to pay: 300 + 25 + 5 = 330 of debits less 10 of credits gives 320, and the
    // deduction of 100 leaves 220. The 40.00 of history 9 appears in none of these columns.
    const int pr = st(id, "PR", 300.00);
    itemSt(pr, 1, 25.00);  // other debit
    itemSt(pr, 9, 40.00);  // extra-assessment: not another debit
    itemSt(pr, 3, 5.00);   // credit reversal
    itemSt(pr, 6, 10.00);  // debit reversal
    itemSt(pr, 8, 100.00); // deduction
    // SC has no debit and a credit of 30.00. The deduction of 10.00 has nothing to reduce, so
    // 30.00 is carried and not 40.00.
    const int sc = st(id, "SC", 0, 30.00);
    itemSt(sc, 8, 10.00); // a deduction adds nothing to a credit balance
    confere(linha("Q_ResumoIcmsST", id, "SC"), {{"IMPOSTO_RECOLHER_ICMS", 0}, {"SALDOCR_TRANS_SEGUINTE_ICMS", 30.00}});
    // MG: the credits are 30 + 50 + 20 = 100, so 500 - 100 = 400 is due; the deductions of 600
    // bring that to 0 and the other 200 is carried.
    confere(linha("Q_ResumoIcmsST", id, "MG"),
            {{"VALOR_IMPOSTO_ICMS_DEBITO", 500.00}, {"OUTROS_CREDITO_ICMS", 30.00}, {"SALDO_CREDOR_ICMS", 50.00},
             {"DEVOLUCAO_ICMS", 20.00}, {"SUBTOTAL_ICMS", 50.00}, {"TOTAL_DEBITO_IMPOSTO_ICMS", 500.00},
             {"TOTAL_CREDITO_IMPOSTO_ICMS", 100.00}, {"SALDO_DEVEDOR_ICMS", 400.00}, {"DEDUCAO_ICMS", 600.00},
             {"IMPOSTO_RECOLHER_ICMS", 0}, {"SALDOCR_TRANS_SEGUINTE_ICMS", 200.00}});
    confere(linha("Q_ResumoIcmsST", id, "PR"),
            {{"OUTROS_DEBITOS_ICMS", 25.00}, {"ESTORNOS_CREDITO_ICMS", 5.00}, {"ESTORNOS_DEBITO_ICMS", 10.00},
             {"TOTAL_DEBITO_IMPOSTO_ICMS", 330.00}, {"TOTAL_CREDITO_IMPOSTO_ICMS", 10.00},
             {"SALDO_DEVEDOR_ICMS", 320.00}, {"IMPOSTO_RECOLHER_ICMS", 220.00}, {"SALDOCR_TRANS_SEGUINTE_ICMS", 0}});

    // DIFAL and FCP: the stored to-pay figures (-1 here) are not read; an entry typed after the run counts.
    const int rj = difal(id, "RJ", "D", 300.00, 20.00, 10.00);
    // For DIFAL history 15 is a deduction: 300 - (20 + 10) = 270 due, and 270 - 50 = 220 to pay.
    itemDifal(rj, 15, 50.00);
    // A second RJ row of the other kind. Each query must pick its own by ORIGEM: Q_ResumoDIFAL
    // keeps showing 300 for RJ while Q_ResumoFCP shows 60.
    const int fcp = difal(id, "RJ", "F", 60.00, 5.00);
    // History 16 is another debit of the FCP: 60 + 15 = 75, less the credit of 5, gives 70 to pay.
    itemDifal(fcp, 16, 15.00);
    // More credit than debit: 40 - 90 leaves nothing to pay, and 50 is carried.
    const int ba = difal(id, "BA", "D", 40.00, 90.00);
    confere(linha("Q_ResumoDIFAL", id, "RJ"),
            {{"VALOR_IMPOSTO_DIFAL_DEBITO", 300.00}, {"VALOR_IMPOSTO_DIFAL_CREDITO", 20.00}, {"SALDO_CREDOR_DIFAL", 10.00},
             {"TOTAL_DEBITO_IMPOSTO_DIFAL", 300.00}, {"TOTAL_CREDITO_IMPOSTO_DIFAL", 30.00}, {"DEDUCAO_DIFAL", 50.00},
             {"SALDO_DEVEDOR_DIFAL", 270.00}, {"IMPOSTO_RECOLHER_DIFAL", 220.00}, {"SALDOCR_TRANS_SEGUINTE_DIFAL", 0}});
    confere(linha("Q_ResumoDIFAL", id, "BA"),
            {{"IMPOSTO_RECOLHER_DIFAL", 0}, {"SALDO_DEVEDOR_DIFAL", 0}, {"SALDOCR_TRANS_SEGUINTE_DIFAL", 50.00}});
    confere(linha("Q_ResumoFCP", id, "RJ"),
            {{"VALOR_IMPOSTO_DIFAL_DEBITO", 60.00}, {"VALOR_IMPOSTO_DIFAL_CREDITO", 5.00}, {"OUTROS_DEBITOS_DIFAL", 15.00},
             {"TOTAL_DEBITO_IMPOSTO_DIFAL", 75.00}, {"IMPOSTO_RECOLHER_DIFAL", 70.00}});
    (void)ba;
}

// --- Closing and reopening.

class Fecha : public Fechamento {
protected:
    // The base SetUp must come first, since the inserts need its connection and the demo's June
    // assessment. The fixture then starts from an open August 2024 with 180.00 of ICMS to pay and
    // no payment data, which is the state the refusals are built on.
    void SetUp() override
    {
        Fechamento::SetUp();
        id = apuracao(1, 2024, 8);
        saida(1, dia(2024, 8, 5), 1000.00, 5102); // ICMS 180.00 to pay
        // The run date does two jobs: with it set, closing does not ask about an assessment that
        // was never run, and it is the date against which the closing of earlier periods is
        // compared.
        t.execute("UPDATE KELVO_FIS.APURACAO_ICMS SET DATA_APURACAO = DATE '2024-09-01' WHERE ID_APURACAO_ICMS = :ID",
                  {{"ID", db::Value(id)}});
    }
    // Closes June for every company, as there is no company in the condition. The default date
    // lies before the run date of August, 2024-09-01, so the closing is accepted; a later one
    // provokes the refusal that asks for a new run. The text becomes a DATE literal and has to be
    // in year-month-day form.
    void fechaJunho(const char* quando = "2024-07-05")
    {
        t.execute(std::string("UPDATE KELVO_FIS.APURACAO_ICMS SET USUARIO_FECHAMENTO = 'ANA', DATA_FECHAMENTO = DATE '") + quando
                  + "' WHERE DATA_INICIAL = DATE '2024-06-01'");
    }
    // Presses the button that closes an open assessment and returns the refusal, or an empty
    // string when it closed. The same button reopens a closed one, so calling this after a success
    // would undo it.
    std::string fecha()
    {
        std::string mensagem;
        abre(id, [&](TF_ApuracaoIcmsIPIDetalhe& d) { mensagem = erroDe([&] { d.btnReabrirClick(); }); });
        return mensagem;
    }
    // Key of the August assessment that SetUp creates.
    int id = 0;
};

// Each step repairs only what the last message complained of, so the next message proves which
// check follows. The order is earlier periods, the run date, then obligation, revenue code and due
// date for the own ICMS, for ST, for DIFAL and for FCP.
TEST_F(Fecha, TheRefusalsInTheirOrder)
{
    const std::string prefixo = "Operação não permitida! ";
    EXPECT_EQ(fecha(), prefixo + "Existem períodos anteriores em aberto.");
    // June closed on 2024-09-02, one day after the run of August on 2024-09-01: the balance that
    // August started from may have changed since.
    fechaJunho("2024-09-02");
    EXPECT_EQ(fecha(), prefixo + "Por favor apure novamente o período pois existem lançamentos anteriores fechados após a "
                                 "apuração atual.");
    fechaJunho();
    EXPECT_EQ(fecha(), prefixo + "Por favor informe o Código Obrigação para o ICMS Próprio.");
    // A code of blanks only counts as missing, just like a null one.
    t.execute("UPDATE KELVO_FIS.APURACAO_ICMS SET ID_TABELA_OBRIGACAO_ICMS = 1, CODIGO_RECEITA_EFD = '  ' "
              "WHERE ID_APURACAO_ICMS = :ID", {{"ID", db::Value(id)}});
    EXPECT_EQ(fecha(), prefixo + "Por favor informe o Código Receita para o ICMS Próprio.");
    t.execute("UPDATE KELVO_FIS.APURACAO_ICMS SET CODIGO_RECEITA_EFD = '046-2' WHERE ID_APURACAO_ICMS = :ID",
              {{"ID", db::Value(id)}});
    EXPECT_EQ(fecha(), prefixo + "Por favor informe a Data do Vencimento do recolhimento para o ICMS Próprio.");
    // The own ICMS is now complete and no attempt is made at this point, because it would succeed
    // and close the assessment. The state rows have to exist before the next call.
    pagamentoIcms(id);

    // The negative sale leaves no tax for PR. Its row has no payment data, and if it were checked
    // a message naming PR could turn up in the steps below.
    st(id, "PR", -10.00); // nothing to pay: not checked
    const int mg = st(id, "MG", 500.00);
    EXPECT_EQ(fecha(), prefixo + "Por favor informe o Código Obrigação para o ICMS ST (MG).");
    t.execute("UPDATE KELVO_FIS.APURACAO_ICMS_ST SET ID_TABELA_OBRIGACAO_ICMS = 3 WHERE ID_APURACAO_ICMS_ST = :K",
              {{"K", db::Value(mg)}});
    EXPECT_EQ(fecha(), prefixo + "Por favor informe o Código Receita para o ICMS ST (MG).");
    t.execute("UPDATE KELVO_FIS.APURACAO_ICMS_ST SET CODIGO_RECEITA_EFD = '063-2', "
              "DATA_VENCIMENTO_RECOLHER = DATE '1899-12-30' WHERE ID_APURACAO_ICMS_ST = :K", {{"K", db::Value(mg)}});
    EXPECT_EQ(fecha(), prefixo + "Por favor informe a Data do Vencimento do recolhimento para o ICMS ST (MG).")
        << "the zero date (day 0, 1899-12-30) is a missing due date";
    t.execute("UPDATE KELVO_FIS.APURACAO_ICMS_ST SET DATA_VENCIMENTO_RECOLHER = DATE '2024-09-09' "
              "WHERE ID_APURACAO_ICMS_ST = :K", {{"K", db::Value(mg)}});

    // The DIFAL row goes in only after ST is complete, for the same reason as above: with nothing
    // left to refuse, fecha would close the assessment.
    const int rj = difal(id, "RJ", "D", 300.00, 0);
    EXPECT_EQ(fecha(), prefixo + "Por favor informe o Código Obrigação para o DIFAL (RJ).");
    t.execute("UPDATE KELVO_FIS.APURACAO_DIFAL SET ID_TABELA_OBRIGACAO_ICMS = 4, CODIGO_RECEITA_EFD = '100102', "
              "DATA_VENCIMENTO_RECOLHER = DATE '2024-09-09' WHERE ID_APURACAO_DIFAL = :K", {{"K", db::Value(rj)}});
    // The FCP row is checked apart from the DIFAL row of the same state, and the message names the
    // kind. It gets the obligation only, so the revenue code is the first thing found missing.
    const int fcp = difal(id, "RJ", "F", 60.00, 0);
    t.execute("UPDATE KELVO_FIS.APURACAO_DIFAL SET ID_TABELA_OBRIGACAO_ICMS = 4 WHERE ID_APURACAO_DIFAL = :K",
              {{"K", db::Value(fcp)}});
    EXPECT_EQ(fecha(), prefixo + "Por favor informe o Código Receita para o FCP (RJ).");
    EXPECT_TRUE(t.scalar("SELECT DATA_FECHAMENTO FROM KELVO_FIS.APURACAO_ICMS WHERE ID_APURACAO_ICMS = :ID",
                         {{"ID", db::Value(id)}}).isNull())
        << "a refusal changes nothing";
}

// One full cycle: close, compare what was stored in the ICMS, IPI, ST and DIFAL tables, then
// reopen and see that the stamps go while the totals stay.
TEST_F(Fecha, ClosingFreezesTheTotalsAndWritesTheSubAssessments)
{
    fechaJunho();
    pagamentoIcms(id);
    // Another credit of 20.00, so that the frozen figures differ from each other: 180 of debits,
    // 20 of credits, 160 to pay.
    item(id, 4, 20.00);
    const int pr = st(id, "PR", 300.00);
    itemSt(pr, 8, 100.00);
    // There is no condition, so the payment data goes to all ST rows. PR needs it because it has
    // 300 - 100 = 200 to pay.
    t.execute("UPDATE KELVO_FIS.APURACAO_ICMS_ST SET ID_TABELA_OBRIGACAO_ICMS = 3, CODIGO_RECEITA_EFD = '063-2', "
              "DATA_VENCIMENTO_RECOLHER = DATE '2024-09-09'");
    // DIFAL with a credit of 25 and no debit: nothing to pay, hence no payment data is required,
    // and the 25 must be stored as the balance to carry.
    const int rj = difal(id, "RJ", "D", 0, 25.00);
    const int parcial = static_cast<int>(t.conn().nextval("KELVO_FIS.SQ_APURACAO_ICMS"));
    t.execute("INSERT INTO KELVO_FIS.APURACAO_ICMS (ID_APURACAO_ICMS, CODIGO_EMPRESA, TIPO, DATA_INICIAL, DATA_FINAL) "
              "VALUES (:P, 1, 'P', DATE '2024-08-01', DATE '2024-08-15')", {{"P", db::Value(parcial)}});
    // The partial needs its own IPI row under the same key, since the stamp is expected there too.
    t.execute("INSERT INTO KELVO_FIS.APURACAO_IPI (ID_APURACAO_IPI, CODIGO_EMPRESA) VALUES (:P, 1)",
              {{"P", db::Value(parcial)}});
    t.execute("INSERT INTO KELVO_FIS.RELACIONAMENTO_APURACAO_ICMS VALUES (1, :P, :ID)",
              {{"P", db::Value(parcial)}, {"ID", db::Value(id)}});

    abre(id, [&](TF_ApuracaoIcmsIPIDetalhe& d) {
        // A row that is not being edited is closed all the same.
        d.MainTable->cancel();
        // The first press closes. The caption and the controls must change on the form that is
        // already open, with no reload by the user.
        d.btnReabrirClick();
        EXPECT_TRUE(erros.empty()) << (erros.empty() ? std::string() : erros.front());
        EXPECT_EQ(d.btnReabrir->text(), QStringLiteral("Reabrir"));
        EXPECT_FALSE(d.btnApurar->isEnabled());
        EXPECT_TRUE(d.dtpDataInicial->isReadOnly());
        EXPECT_FALSE(d.chkRegistro1400->isEnabled());
    });
    const std::string usuario = t.scalar("SELECT USER FROM DUAL").toString();
    // Both sides are read through the database, so numbers and nulls are turned into text in the
    // same way before they are compared.
    EXPECT_EQ(t.rows("SELECT USUARIO_FECHAMENTO, VALOR_SAIDA, VALOR_ENTRADA, TOTAL_DEBITO, TOTAL_CREDITO, SALDO_DEVEDOR, "
                     "IMPOSTO_RECOLHER, SALDO_CREDOR_TRANSPORTAR, DEDUCAO, ESTORNO_CREDITO, ESTORNO_DEBITO, "
                     "SALDO_CREDOR_PERIODO_ANTERIOR, ANO, MES FROM KELVO_FIS.APURACAO_ICMS WHERE ID_APURACAO_ICMS = :ID",
                     {{"ID", db::Value(id)}}),
              t.rows("SELECT :U, 180, 0, 180, 20, 160, 160, 0, 0, 0, 0, 0, 2024, 8 FROM DUAL", {{"U", db::Value(usuario)}}));
    EXPECT_FALSE(t.scalar("SELECT DATA_FECHAMENTO FROM KELVO_FIS.APURACAO_ICMS WHERE ID_APURACAO_ICMS = :ID",
                          {{"ID", db::Value(id)}}).isNull());
    // The fixture never inserted an IPI assessment for August. After closing there must be one,
    // stamped with the user and with the run date taken from the ICMS assessment.
    EXPECT_EQ(t.rows("SELECT USUARIO_FECHAMENTO, TOTAL_DEBITO, IMPOSTO_RECOLHER, DATA_APURACAO FROM KELVO_FIS.APURACAO_IPI "
                     "WHERE ID_APURACAO_IPI = :ID", {{"ID", db::Value(id)}}),
              t.rows("SELECT :U, 0, 0, DATE '2024-09-01' FROM DUAL", {{"U", db::Value(usuario)}}));
    EXPECT_EQ(t.rows("SELECT TOTAL_DEBITO, SALDO_DEVEDOR, DEDUCAO, IMPOSTO_RECOLHER, SALDO_CREDOR_TRANSPORTAR "
                     "FROM KELVO_FIS.APURACAO_ICMS_ST WHERE ID_APURACAO_ICMS_ST = :K", {{"K", db::Value(pr)}}),
              std::vector<std::string>{t.rows("SELECT 300, 300, 100, 200, 0 FROM DUAL").front()});
    // The -1 that difal stored as the tax to pay is replaced by the computed 0.
    EXPECT_EQ(t.rows("SELECT TOTAL_CREDITO, IMPOSTO_RECOLHER, SALDO_CREDOR_TRANSPORTAR FROM KELVO_FIS.APURACAO_DIFAL "
                     "WHERE ID_APURACAO_DIFAL = :K", {{"K", db::Value(rj)}}),
              t.rows("SELECT 25, 0, 25 FROM DUAL"));
    // The partial, in both tables, carries its principal's stamp.
    EXPECT_EQ(t.rows("SELECT i.DATA_FECHAMENTO, i.USUARIO_FECHAMENTO FROM KELVO_FIS.APURACAO_ICMS i WHERE i.ID_APURACAO_ICMS = :P "
                     "UNION ALL SELECT p.DATA_FECHAMENTO, p.USUARIO_FECHAMENTO FROM KELVO_FIS.APURACAO_IPI p "
                     "WHERE p.ID_APURACAO_IPI = :P", {{"P", db::Value(parcial)}}),
              t.rows("SELECT DATA_FECHAMENTO, USUARIO_FECHAMENTO FROM KELVO_FIS.APURACAO_ICMS WHERE ID_APURACAO_ICMS = :ID "
                     "UNION ALL SELECT DATA_FECHAMENTO, USUARIO_FECHAMENTO FROM KELVO_FIS.APURACAO_ICMS "
                     "WHERE ID_APURACAO_ICMS = :ID", {{"ID", db::Value(id)}}));

    // Reopening clears the stamps of the assessment and of its partial, in both tables, at once.
    abre(id, [&](TF_ApuracaoIcmsIPIDetalhe& d) {
        // The assessment is closed now, so the same button reopens it. No later period is closed,
        // which would be a reason to refuse.
        d.btnReabrirClick();
        EXPECT_TRUE(erros.empty()) << (erros.empty() ? std::string() : erros.front());
        EXPECT_EQ(d.btnReabrir->text(), QStringLiteral("Fechar"));
        EXPECT_TRUE(d.btnApurar->isEnabled());
        EXPECT_FALSE(d.dtpDataInicial->isReadOnly());
    });
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM KELVO_FIS.APURACAO_ICMS WHERE DATA_FECHAMENTO IS NOT NULL "
                       "AND ID_APURACAO_ICMS IN (:ID, :P)", {{"ID", db::Value(id)}, {"P", db::Value(parcial)}}).toInt(), 0);
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM KELVO_FIS.APURACAO_IPI WHERE USUARIO_FECHAMENTO IS NOT NULL "
                       "AND ID_APURACAO_IPI IN (:ID, :P)", {{"ID", db::Value(id)}, {"P", db::Value(parcial)}}).toInt(), 0);
    EXPECT_EQ(t.scalar("SELECT IMPOSTO_RECOLHER FROM KELVO_FIS.APURACAO_ICMS WHERE ID_APURACAO_ICMS = :ID",
                       {{"ID", db::Value(id)}}).toDouble(), 160.0)
        << "the frozen totals stay until the next closing";
}

// Without a run date closing first asks for confirmation. Answering no ends in ui::Abort, which
// stops the handler without an error message, and the assessment remains open.
TEST_F(Fecha, ANeverRunAssessmentAsksBeforeClosing)
{
    fechaJunho();
    pagamentoIcms(id);
    t.execute("UPDATE KELVO_FIS.APURACAO_ICMS SET DATA_APURACAO = NULL WHERE ID_APURACAO_ICMS = :ID", {{"ID", db::Value(id)}});
    abre(id, [&](TF_ApuracaoIcmsIPIDetalhe& d) {
        DialogScript dialogs;
        dialogs.expectConfirm(QStringLiteral("ainda não foi executada"), ui::mrNo);
        EXPECT_THROW(d.btnReabrirClick(), ui::Abort);
    });
    EXPECT_TRUE(t.scalar("SELECT DATA_FECHAMENTO FROM KELVO_FIS.APURACAO_ICMS WHERE ID_APURACAO_ICMS = :ID",
                         {{"ID", db::Value(id)}}).isNull());
}

// Reopening is bound by the start of the period and not by the day it was closed: all cases are
// closed on 2012-03-01, yet December 2011 is refused and January 2012 is accepted.
TEST_F(Fecha, ReopeningFromJanuary2012OnWhenNoLaterPeriodIsClosed)
{
    struct Case {
        int ano, mes;
        bool posteriorFechado;
        const char* mensagem; // nullptr: reopened
    } cases[] = {{2011, 12, false, "Operação não permitida! Só é possível reabrir a apuração apartir do ano de 2012."},
                 {2012, 1, false, nullptr},
                 {2012, 1, true, "Operação não permitida! Existem períodos de apuração posterior ao atual já fechados."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.ano) + "-" + std::to_string(c.mes) + (c.posteriorFechado ? " with a later one" : ""));
        // Removes the rows of the previous case and also the closed months of the demo, such as
        // May 2024, which would count as later closed periods and refuse the case that expects
        // success. June 2024 is open and survives, as apuracao needs it for the accountant.
        t.execute("DELETE FROM KELVO_FIS.APURACAO_ICMS WHERE DATA_INICIAL < DATE '2013-01-01' OR DATA_FECHAMENTO IS NOT NULL");
        const int antiga = apuracao(1, c.ano, c.mes);
        t.execute("UPDATE KELVO_FIS.APURACAO_ICMS SET USUARIO_FECHAMENTO = 'ANA', DATA_FECHAMENTO = DATE '2012-03-01' "
                  "WHERE ID_APURACAO_ICMS = :ID", {{"ID", db::Value(antiga)}});
        // February 2012 is closed as the following period, so January, which the case before could
        // reopen, is now refused.
        if (c.posteriorFechado) {
            const int seguinte = apuracao(1, 2012, 2);
            t.execute("UPDATE KELVO_FIS.APURACAO_ICMS SET DATA_FECHAMENTO = DATE '2012-03-02' WHERE ID_APURACAO_ICMS = :ID",
                      {{"ID", db::Value(seguinte)}});
        }
        std::string mensagem;
        abre(antiga, [&](TF_ApuracaoIcmsIPIDetalhe& d) { mensagem = erroDe([&] { d.btnReabrirClick(); }); });
        EXPECT_EQ(mensagem, c.mensagem ? c.mensagem : "");
        // Compares two truth values: the stamp is gone exactly when no message was expected. A
        // refusal that cleared the stamp would fail here, as would a silent success that left it.
        EXPECT_EQ(t.scalar("SELECT DATA_FECHAMENTO FROM KELVO_FIS.APURACAO_ICMS WHERE ID_APURACAO_ICMS = :ID",
                           {{"ID", db::Value(antiga)}}).isNull(), c.mensagem == nullptr);
    }
}

TEST_F(Fecha, TheStateQueriesReadTheStoredRow)
{
    abre(id, [&](TF_ApuracaoIcmsIPIDetalhe& d) {
        // Read the result with care: ApuracaoFechada returns true while the assessment is open and
        // false once it is closed.
        EXPECT_TRUE(d.ApuracaoFechada()) << "open";
        EXPECT_EQ(d.ReabrirOuFechar(), QStringLiteral("Fechar"));
        // Written directly to the table while the form is open, so the form's own row stays as it
        // was loaded. The two queries must notice the change all the same.
        t.execute("UPDATE KELVO_FIS.APURACAO_ICMS SET DATA_FECHAMENTO = DATE '2024-09-05' WHERE ID_APURACAO_ICMS = :ID",
                  {{"ID", db::Value(id)}});
        EXPECT_FALSE(d.ApuracaoFechada());
        EXPECT_EQ(d.ReabrirOuFechar(), QStringLiteral("Reabrir"));
        EXPECT_TRUE(d.MainTable->fieldByName("DATA_FECHAMENTO").isNull()) << "the row on screen is not what decides";
    });
}

// --- The run, on a registry that records the package steps.

class Apura : public Fechamento {
protected:
    // Every step procedure records its name and arguments ("F" a floating-point number, "D" a
    // date, "N" null); `falha` writes an entry and then fails.
    void gravador(const std::string& falha = {})
    {
        // Full routine name and number of arguments. The count is given as both limits below, so a
        // call with more or fewer arguments does not fit. The order in this table is not what the
        // tests check; that comes from the calls the form makes.
        const std::pair<const char*, int> passos[] = {
            {"KELVO_FIS.PKG_APURACAO_ICMS.APURAR_FEEF", 6},          {"KELVO_FIS.PKG_APURACAO_ICMS.APURAR_FUNDERSUL", 6},
            {"KELVO_FIS.PKG_APURACAO_ICMS.APURAR_FUNDEINFRA", 6},    {"KELVO_FIS.PKG_APURACAO_ICMS_ST.APURAR_ICMS_ST", 1},
            {"KELVO_FIS.PKG_APURACAO_DIFAL.APURAR_DIFAL", 1},        {"KELVO_FIS.PKG_APURACAO_ICMS.GERAR_APURACAO_ICMS", 6}};
        for (const auto& [nome, n] : passos) {
            // Keeps what follows the last dot: "KELVO_FIS.PKG_APURACAO_ICMS.APURAR_FEEF" becomes
            // "APURAR_FEEF".
            const std::string curto = std::string(nome).substr(std::string(nome).rfind('.') + 1);
            // The name and the failing step are captured by value because the routine runs long
            // after gravador has returned. The fixture is captured by pointer, since the calls are
            // collected in its passos_.
            t.conn().routines().addProcedure(nome, n, n, [this, curto, falha](db::Connection& c, std::vector<db::Value>& a) {
                std::string s = curto + "(";
                for (std::size_t i = 0; i < a.size(); ++i) {
                    if (i)
                        s += ",";
                    // The kind is recorded along with the value, so a key bound as another type
                    // shows as "?" and fails the comparison even if the number is right. Company 1
                    // bound as floating point gives "F1", and a date gives "D2024-06-01".
                    if (a[i].isNull())
                        s += "N";
                    else if (a[i].kind() == db::Kind::DateTime)
                        s += "D" + a[i].toDateTime().toIsoDate();
                    else if (a[i].kind() == db::Kind::Float)
                        s += "F" + a[i].toString();
                    else
                        s += "?" + a[i].toString();
                }
                // Recorded before the failure below, so a failing step is in the list too and the
                // count tells where the run stopped.
                passos_.push_back(s + ")");
                if (curto == falha) {
                    // The row is a marker: it is written inside the step and must have vanished
                    // after the exception if the step was rolled back.
                    db::Statement(c, "INSERT INTO KELVO_FIS.APURACAO_ICMS_ITEM (ID_APURACAO_ICMS_ITEM, ID_APURACAO_ICMS, "
                                     "VALOR) VALUES (777, 1, 1)")
                        .execute();
                    throw std::runtime_error("falha do passo " + curto);
                }
            });
        }
        t.conn().installRoutines();
    }
    // The demo's June 2024 assessment, which the run tests use because it is open and already has
    // notes and parameters around it.
    int junhoDaEmpresa1()
    {
        return t.scalar("SELECT ID_APURACAO_ICMS FROM KELVO_FIS.APURACAO_ICMS WHERE CODIGO_EMPRESA = 1 "
                        "AND DATA_INICIAL = DATE '2024-06-01'")
            .toInt();
    }
    // The calls in the order they arrived. It is not emptied between runs, so a test that runs
    // twice has to clear it.
    std::vector<std::string> passos_;
};

// The recorder stands in for the six package routines, so this test is about what the form itself
// does: the order of the calls, the type and value of the arguments, and the rows it writes around
// them.
TEST_F(Apura, TheStepsInTheirOrderWithTheirBinds)
{
    gravador();
    const int junho = junhoDaEmpresa1();
    abre(junho, [&](TF_ApuracaoIcmsIPIDetalhe& d) {
        d.PageControl1->setCurrentWidget(d.TabSheet4);
        // A row that is not being edited is run all the same.
        d.MainTable->cancel();
        d.btnApurarClick();
        EXPECT_TRUE(erros.empty()) << (erros.empty() ? std::string() : erros.front());
        EXPECT_EQ(d.MainTable->state(), db::DataSetState::Edit);
        EXPECT_EQ(d.btnReabrir->text(), QStringLiteral("Fechar"));
    });
    const std::string id = "F" + std::to_string(junho);
    // The arguments shared by the four steps with six binds: company, first and last day, key of
    // the assessment and a 0. The sixth differs: 1 for three of them and a due date for
    // FUNDEINFRA. The ST and DIFAL steps take the key alone.
    const std::string periodo = "F1,D2024-06-01,D2024-06-30," + id + ",F0,";
    // The due date of the FUNDEINFRA panel, the one the contribution's routine computes.
    EXPECT_EQ(passos_, (std::vector<std::string>{"APURAR_FEEF(" + periodo + "F1)", "APURAR_FUNDERSUL(" + periodo + "F1)",
                                                 "APURAR_FUNDEINFRA(" + periodo + "D2024-07-31)", "APURAR_ICMS_ST(" + id + ")",
                                                 "APURAR_DIFAL(" + id + ")", "GERAR_APURACAO_ICMS(" + periodo + "F1)"}));
    EXPECT_EQ(t.rows("SELECT ANO, MES, USUARIO_APURACAO FROM KELVO_FIS.APURACAO_ICMS WHERE ID_APURACAO_ICMS = :ID",
                     {{"ID", db::Value(junho)}}),
              t.rows("SELECT 2024, 6, USER FROM DUAL"));
    // The IPI assessment of the run: inserted, open, with the summary's IPI figures.
    EXPECT_EQ(t.rows("SELECT DATA_FECHAMENTO, DATA_APURACAO, DEDUCAO, OUTROS FROM (SELECT DATA_FECHAMENTO, DATA_APURACAO, "
                     "DEDUCAO, 0 OUTROS FROM KELVO_FIS.APURACAO_IPI WHERE ID_APURACAO_IPI = :ID)",
                     {{"ID", db::Value(junho)}}),
              t.rows("SELECT NULL, DATE '2026-12-17', 45.9, 0 FROM DUAL"));
    // A second run on the same assessment. The key already has an IPI row from the first run, so
    // the count must remain 1.
    passos_.clear();
    abre(junho, [&](TF_ApuracaoIcmsIPIDetalhe& d) { d.btnApurarClick(); });
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM KELVO_FIS.APURACAO_IPI WHERE ID_APURACAO_IPI = :ID", {{"ID", db::Value(junho)}})
                  .toInt(),
              1)
        << "a second run updates the row";
}

// The start of the period decides: one from 2019-02-28 to 2019-03-27 calls nothing, although most
// of it lies in March, while one from 2019-03-01 makes the call.
TEST_F(Apura, FundersulFromMarch2019)
{
    gravador();
    const int junho = junhoDaEmpresa1();
    abre(junho, [&](TF_ApuracaoIcmsIPIDetalhe& d) {
        d.GerarApuracaoFundersul(1, junho, 0, dia(2019, 2, 28), dia(2019, 3, 27));
        EXPECT_TRUE(passos_.empty());
        d.GerarApuracaoFundersul(1, junho, 0, dia(2019, 3, 1), dia(2019, 3, 31));
        EXPECT_EQ(passos_.size(), 1u);
    });
}

// The fourth of the six steps fails. What it wrote is undone, the two steps after it are not
// called, and what was stored before it stays.
TEST_F(Apura, AFailingStepRollsBackAndStopsTheRest)
{
    gravador("APURAR_ICMS_ST");
    const int junho = junhoDaEmpresa1();
    std::string mensagem;
    abre(junho, [&](TF_ApuracaoIcmsIPIDetalhe& d) {
        mensagem = erroDe([&] { d.btnApurarClick(); });
        EXPECT_EQ(d.MainTable->state(), db::DataSetState::Edit) << "back to editing";
    });
    EXPECT_NE(mensagem.find("falha do passo APURAR_ICMS_ST"), std::string::npos) << mensagem;
    // FEEF, FUNDERSUL, FUNDEINFRA and the failing ST step; DIFAL and the final generation are
    // missing. It is an ASSERT because back() below needs a list that is not empty.
    ASSERT_EQ(passos_.size(), 4u);
    EXPECT_EQ(passos_.back().substr(0, 14), "APURAR_ICMS_ST");
    // The marker row the failing step inserted before it threw.
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM KELVO_FIS.APURACAO_ICMS_ITEM WHERE ID_APURACAO_ICMS_ITEM = 777").toInt(), 0);
    // The user of the run was saved before the steps began, in work already committed, so the
    // rollback of the failed step does not reach it.
    EXPECT_FALSE(t.scalar("SELECT USUARIO_APURACAO FROM KELVO_FIS.APURACAO_ICMS WHERE ID_APURACAO_ICMS = :ID",
                          {{"ID", db::Value(junho)}}).isNull())
        << "the steps before stay";
    EXPECT_FALSE(t.conn().inTransaction());
}

// The run warns when the parameters for the rate differential are incomplete, with one text for
// both missing and one for each alone. A warning does not stop the run.
TEST_F(Apura, TheDifferentialRateParameterWarnings)
{
    gravador();
    // A purchase from another state with an adjustment code, so that June contains an entry the
    // differential's parameters apply to.
    entrada(1, dia(2024, 6, 12), 1000.00, 2556, "MG", "SP70000");
    // An obligation of 0 and a code of one blank count as missing in the first case, the same as
    // the nulls in the next two. The last case has both and expects no warning.
    struct Case {
        const char* obrigacao;
        const char* receita;
        const char* aviso; // nullptr: none
    } cases[] = {{"0", " ", "Código de Obrigação e Código Receita para o Difal não informados"},
                 {nullptr, "100102", "Código de Obrigação para o Difal não informados"},
                 {"4", nullptr, "Código Receita para o Difal não informados"},
                 {"4", "100102", nullptr}};
    const int junho = junhoDaEmpresa1();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.aviso ? c.aviso : "none");
        // A nullptr in the case becomes SQL NULL. The parameters are changed before the form is
        // opened, so each case starts from what is stored.
        t.execute("UPDATE KELVO_FIS.PARAMETRO_LIVROS SET ID_TABELA_OBRIGACAO_DIFAL = :O, CODIGO_RECEITA_DIFAL = :R "
                  "WHERE CODIGO_EMPRESA = 1",
                  {{"O", c.obrigacao ? db::Value(std::stoi(c.obrigacao)) : db::Value()},
                   {"R", c.receita ? db::Value(c.receita) : db::Value()}});
        abre(junho, [&](TF_ApuracaoIcmsIPIDetalhe& d) {
            DialogScript dialogs;
            if (c.aviso)
                dialogs.expectWarning(QString::fromUtf8(c.aviso));
            d.btnApurarClick();
        });
    }
}

// The run refuses a closed assessment before its first step: a message, then ui::Abort, and the
// recorder has seen no call.
TEST_F(Apura, AClosedAssessmentIsNotRun)
{
    gravador();
    const int junho = junhoDaEmpresa1();
    t.execute("UPDATE KELVO_FIS.APURACAO_ICMS SET DATA_FECHAMENTO = DATE '2024-07-05' WHERE ID_APURACAO_ICMS = :ID",
              {{"ID", db::Value(junho)}});
    abre(junho, [&](TF_ApuracaoIcmsIPIDetalhe& d) {
        DialogScript dialogs;
        dialogs.expectInformation(QStringLiteral("Atenção! Para Apurar o ICMS é necessario reabrir a Apuração! Por favor, verifique! "));
        EXPECT_THROW(d.btnApurarClick(), ui::Abort);
    });
    EXPECT_TRUE(passos_.empty());
}

// --- The per-state panels and their payment data.

TEST_F(Fecha, ThePanelsShowTheStatesAndWriteTheirPaymentData)
{
    // MG and PR become panels 0 and 1. The payment fields on a panel belong to the state's row in
    // the database, so the test edits one through the control and one through the dataset.
    const int mg = st(id, "MG", 500.00);
    st(id, "PR", 80.00);
    difal(id, "RJ", "D", 300.00, 0);
    abre(id, [&](TF_ApuracaoIcmsIPIDetalhe& d) {
        d.PageControl1->setCurrentWidget(d.TabSheet4);
        ASSERT_EQ(d.grdResumoIcmsST->paineis(), 2);
        // The texts are as shown on screen, with a decimal comma and two places.
        EXPECT_EQ(d.grdResumoIcmsST->texto(0, "IMPOSTO_RECOLHER_ICMS"), QStringLiteral("500,00"));
        EXPECT_EQ(d.grdResumoIcmsST->texto(1, "VALOR_IMPOSTO_ICMS_DEBITO"), QStringLiteral("80,00"));
        EXPECT_GT(d.grdResumoIcmsST->obrigacao(0)->count(), 0) << "the obligation list";
        // Pages without rows are hidden, and the ST page is in front when it has any.
        EXPECT_EQ(d.cxPageControl1->currentWidget(), d.tbsICMSST);
        EXPECT_TRUE(d.cxPageControl1->isTabVisible(d.cxPageControl1->indexOf(d.tbsDIFAL)));
        EXPECT_FALSE(d.cxPageControl1->isTabVisible(d.cxPageControl1->indexOf(d.tbsFCP))) << "no FCP row";
        EXPECT_FALSE(d.cxPageControl1->isTabVisible(d.cxPageControl1->indexOf(d.tbsFundersul)));
        EXPECT_FALSE(d.cxPageControl1->isTabVisible(d.cxPageControl1->indexOf(d.tbsFundeInfra))) << "the company pays no FUNDEINFRA";

        QLineEdit* receita = d.grdResumoIcmsST->receita(0);
        receita->setText(QStringLiteral("063-2"));
        // QLineEdit clears the modified flag in setText and does not emit editingFinished from it.
        // Both are done by hand here to imitate a user who typed the code and left the field.
        receita->setModified(true);
        emit receita->editingFinished();
        d.Q_ResumoIcmsST.post();
        EXPECT_EQ(t.scalar("SELECT CODIGO_RECEITA_EFD FROM KELVO_FIS.APURACAO_ICMS_ST WHERE ID_APURACAO_ICMS_ST = :K",
                           {{"K", db::Value(mg)}}).toString(), "063-2")
            << "written and committed at once";
        EXPECT_FALSE(t.conn().inTransaction());

        // Inside a transaction someone else opened, the write is part of it and never commits it.
        {
            // Never committed, so leaving the block ends it with a rollback. If post committed on
            // its own even inside this transaction, "999-9" would be found afterwards.
            db::Transaction outra(t.conn());
            d.Q_ResumoIcmsST.first();
            d.Q_ResumoIcmsST.edit();
            d.Q_ResumoIcmsST.fieldByName("CODIGO_RECEITA_EFD").setValue(db::Value("999-9"));
            d.Q_ResumoIcmsST.post();
            EXPECT_TRUE(t.conn().inTransaction());
        }
        // Back to the value of the first edit, which shows that the second one went away with the
        // outer transaction.
        EXPECT_EQ(t.scalar("SELECT CODIGO_RECEITA_EFD FROM KELVO_FIS.APURACAO_ICMS_ST WHERE ID_APURACAO_ICMS_ST = :K",
                           {{"K", db::Value(mg)}}).toString(), "063-2");
    });
}

TEST_F(Fecha, ReadOnlyLocksTheRunTheClosingAndThePaymentData)
{
    st(id, "MG", 500.00);
    // The session is switched to company 2 while the assessment belongs to company 1, and that
    // makes the form read-only.
    db::runBlock(t.conn(), "BEGIN KELVO.PKG_KELVO.SET_EMPRESA(:e); END;", {{"e", db::Value(2)}});
    abre(id, [&](TF_ApuracaoIcmsIPIDetalhe& d) {
        ASSERT_TRUE(d.somenteLeitura());
        d.PageControl1->setCurrentWidget(d.TabSheet4);
        EXPECT_FALSE(d.btnApurar->isEnabled());
        EXPECT_FALSE(d.btnReabrir->isEnabled());
        ASSERT_EQ(d.grdResumoIcmsST->paineis(), 1);
        EXPECT_TRUE(d.grdResumoIcmsST->receita(0)->isReadOnly());
        EXPECT_FALSE(d.grdResumoIcmsST->obrigacao(0)->isEnabled());
        // The handler is called directly, past the disabled button, and has to refuse by itself.
        EXPECT_NE(erroDe([&] { d.btnReabrirClick(); }).find("não tem permissão"), std::string::npos);
    });
    EXPECT_TRUE(t.scalar("SELECT DATA_FECHAMENTO FROM KELVO_FIS.APURACAO_ICMS WHERE ID_APURACAO_ICMS = :ID",
                         {{"ID", db::Value(id)}}).isNull());
}

// Saves two pictures of the tab, one for each page. Only the saving is checked; the images are not
// compared with anything.
TEST_F(Fecha, PictureOfTheFechamentoTabWithTheSTAndDIFALPanels)
{
    pagamentoIcms(id);
    for (const char* uf : {"MG", "PR", "RJ"}) {
        // MG gets 1843.27 and the other two states 612.90; RJ alone has a previous credit of
        // 120.00, so the panels do not all look alike.
        const int k = st(id, uf, uf[0] == 'M' ? 1843.27 : 612.90, uf[0] == 'R' ? 120.00 : 0);
        itemSt(k, 14, 35.10);
    }
    t.execute("UPDATE KELVO_FIS.APURACAO_ICMS_ST SET ID_TABELA_OBRIGACAO_ICMS = 3, CODIGO_RECEITA_EFD = '063-2', "
              "DATA_VENCIMENTO_RECOLHER = DATE '2024-09-09'");
    for (const char* uf : {"RJ", "BA", "PE"})
        difal(id, uf, "D", uf[0] == 'R' ? 954.31 : 287.40, 0);
    abre(id, [&](TF_ApuracaoIcmsIPIDetalhe& d) {
        // A window in its normal state takes the size set next, which gives both pictures the same
        // dimensions.
        d.setWindowState(Qt::WindowNoState);
        d.resize(1440, 900);
        d.PageControl1->setCurrentWidget(d.TabSheet4);
        auto* pagina = d.cxPageControl1;
        const QString st = QStringLiteral("apuracao_fechamento_st.png");
        pagina->setCurrentWidget(d.tbsICMSST);
        EXPECT_TRUE(testsupport::FormSnapshot::save(d, testsupport::FormSnapshot::pathFor(st)));
        pagina->setCurrentWidget(d.tbsDIFAL);
        EXPECT_TRUE(testsupport::FormSnapshot::save(
            d, testsupport::FormSnapshot::pathFor(QStringLiteral("apuracao_fechamento_difal.png"))));
    });
}

// --- On the demo, with the database's own routines.

TEST_F(Fechamento, TheDemoMonthRunsWithTheCreditTheClosedMonthBeforeCarries)
{
    // This test installs no recorder, so the database's own routines do the work. The condition on
    // DATA_FECHAMENTO makes the value null if May is not closed, and the test then stops at the
    // next line.
    const db::Value maio = t.scalar("SELECT SALDO_CREDOR_TRANSPORTAR FROM KELVO_FIS.APURACAO_ICMS WHERE CODIGO_EMPRESA = 1 "
                                    "AND DATA_INICIAL = DATE '2024-05-01' AND DATA_FECHAMENTO IS NOT NULL");
    ASSERT_FALSE(maio.isNull()) << "the month before is closed";
    EXPECT_GT(maio.toDouble(), 0) << "and ends with a credit";
    EXPECT_GT(t.scalar("SELECT SALDO_CREDOR_TRANSPORTAR FROM KELVO_FIS.APURACAO_IPI WHERE CODIGO_EMPRESA = 1 "
                       "AND DATA_INICIAL = DATE '2024-05-01'").toDouble(), 0);
    const int junho = t.scalar("SELECT ID_APURACAO_ICMS FROM KELVO_FIS.APURACAO_ICMS WHERE CODIGO_EMPRESA = 1 "
                               "AND DATA_INICIAL = DATE '2024-06-01'").toInt();
    abre(junho, [&](TF_ApuracaoIcmsIPIDetalhe& d) {
        d.PageControl1->setCurrentWidget(d.TabSheet4);
        d.btnApurarClick();
        EXPECT_TRUE(erros.empty()) << (erros.empty() ? std::string() : erros.front());
        // The credit June starts with must be the balance May was closed with, to the cent.
        EXPECT_NEAR(d.QryResumo.fieldByName("SALDO_CREDOR_ICMS").asFloat(), maio.toDouble(), 0.001);
        EXPECT_GT(d.grdResumoIcmsST->paineis(), 0) << "the substitution sales of the demo";
        EXPECT_GT(d.grdResumoDIFAL->paineis(), 0) << "the sales to final consumers of other states";
        EXPECT_TRUE(d.cxPageControl1->isTabVisible(d.cxPageControl1->indexOf(d.tbsICMSST)));
        // The stored figures of the routine are the summary's.
        for (d.Q_ResumoIcmsST.first(); !d.Q_ResumoIcmsST.eof(); d.Q_ResumoIcmsST.next())
            EXPECT_NEAR(t.scalar("SELECT IMPOSTO_RECOLHER FROM KELVO_FIS.APURACAO_ICMS_ST WHERE ID_APURACAO_ICMS_ST = :K",
                                 {{"K", d.Q_ResumoIcmsST.fieldByName("ID_APURACAO_ICMS_ST").value()}}).toDouble(),
                        d.Q_ResumoIcmsST.fieldByName("IMPOSTO_RECOLHER_ICMS").asFloat(), 0.001);
    });
}

// The page depends on a company parameter that is read when the form opens, which is why the form
// is opened twice, before and after the parameter row is inserted.
TEST_F(Fecha, TheFundeinfraPageFollowsTheCompanysSwitchAndStoresItsDueDate)
{
    abre(id, [&](TF_ApuracaoIcmsIPIDetalhe& d) {
        d.PageControl1->setCurrentWidget(d.TabSheet4);
        EXPECT_FALSE(d.cxPageControl1->isTabVisible(d.cxPageControl1->indexOf(d.tbsFundeInfra)));
    });
    t.execute("INSERT INTO KELVO_VEN.PARAMETROS (CODIGO_EMPRESA, GERAR_CONTRIBUICAO_FUNDEINFRA, RECOLHIMENTO_FUNDEINFRA, "
              "DIA_VENCIMENTO_FUNDEINFRA) VALUES (1, 1, 'A', 10)");
    // The contribution is an ordinary entry of the assessment, and the due date edited on the
    // panel is stored on this row.
    item(id, 12, 16.50, "I");
    abre(id, [&](TF_ApuracaoIcmsIPIDetalhe& d) {
        d.PageControl1->setCurrentWidget(d.TabSheet4);
        EXPECT_TRUE(d.cxPageControl1->isTabVisible(d.cxPageControl1->indexOf(d.tbsFundeInfra)));
        EXPECT_EQ(d.cxPageControl1->currentWidget(), d.tbsFundeInfra) << "the only page shown";
        ASSERT_EQ(d.grdResumoFundeinfra->paineis(), 1);
        // Day 10 from the parameter in the month after the period: August 2024 gives 10/09/2024.
        EXPECT_EQ(d.grdResumoFundeinfra->vencimento(0)->text(), QStringLiteral("10/09/2024"))
            << "no contribution of the period: the computed due date";
        // The date is set from code, so the signal that editing has ended is sent by hand, as when
        // a user leaves the field.
        ui::DateEdit* vencimento = d.grdResumoFundeinfra->vencimento(0);
        vencimento->setDate(QDate(2024, 9, 12));
        emit vencimento->editingFinished();
    });
    // Read after the form has closed: the new date is in the entry itself, with no save of the
    // assessment by the test.
    EXPECT_EQ(t.scalar("SELECT DATA_VENCIMENTO FROM KELVO_FIS.APURACAO_ICMS_ITEM WHERE ID_APURACAO_ICMS = :ID AND ORIGEM = 'I'",
                       {{"ID", db::Value(id)}}).toDateTime().toBrDate(),
              "12/09/2024");
    EXPECT_FALSE(t.conn().inTransaction());
}

} // namespace
