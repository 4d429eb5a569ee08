// Partial assessments: the period rules, the grid and form of the detail's "Apuração Parcial" tab
// (new-row defaults, the save's validations, the link), the delete of a partial with everything it
// holds, its summaries with the credit carried in, and the write-back of its totals.
#include "ApuracaoFixture.h"

#include "assessment/ApuracaoParcial.h"
#include "assessment/Consultas.h"
#include "assessment/GradeResumo.h"
#include "assessment/LinksDetalhes.h"
#include "assessment/TF_ApuracaoICMSCadHistorico.h"
#include "assessment/TF_Apuracao_icms_ipi.h"
#include "assessment/RegrasParcial.h"
#include "assessment/TF_ApuracaoIcmsIPIDetalheApuracaoParcial.h"
#include "db/Query.h"
#include "ui/DBDateEdit.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>

#include <functional>

using namespace assessment;
using testsupport::DialogScript;

// Each case is checked against a principal of 1 to 30 June. Both ends belong to the period, so 1
// to 15 and 16 to 30 are accepted, and so is the single day 10 to 10, because start and end may be
// equal.
TEST(RegrasParcial, ThePeriodMustLieInsideThePrincipalsUnequalAndOrdered)
{
    const char* dentro = "Não é permitido informar um período que não esteja dentro do período da Apuração Principal! "
                         "Por favor, verifique!";
    const char* igual = "Não é permitido informar um período parcial que seja igual ao da Apuração Principal! Por favor, "
                        "verifique!";
    const char* ordem = "Período Inválido! Data Inicial maior que a Data Final! Por favor, verifique!";
    struct Caso {
        base::DateTime inicio, fim;
        const char* mensagem; // nullptr: accepted
    };
    // The two refusals for lying outside each break one end: 25 May starts too early and 1 July
    // ends too late. In the ordering case both 20 and 10 June lie inside the month, so the order
    // of the dates is the one rule it breaks. The last row starts at 13:00 and is still accepted,
    // so a time of day on the first date does not get in the way.
    const Caso casos[] = {
        {dia(2024, 6, 1), dia(2024, 6, 15), nullptr},
        {dia(2024, 6, 16), dia(2024, 6, 30), nullptr},
        {dia(2024, 6, 10), dia(2024, 6, 10), nullptr},
        {dia(2024, 6, 1), dia(2024, 6, 30), igual},
        {dia(2024, 5, 25), dia(2024, 6, 10), dentro},
        {dia(2024, 6, 20), dia(2024, 7, 1), dentro},
        {dia(2024, 6, 20), dia(2024, 6, 10), ordem},
        {base::DateTime::fromParts(2024, 6, 1, 13, 0, 0), dia(2024, 6, 15), nullptr},
    };
    for (const Caso& c : casos) {
        // The principal's period goes first, then the partial's. The result holds a message only
        // on refusal. Reading it with an empty default makes a missing refusal fail the comparison
        // instead of throwing.
        auto r = periodoParcialInvalido(dia(2024, 6, 1), dia(2024, 6, 30), c.inicio, c.fim);
        if (!c.mensagem)
            EXPECT_FALSE(r.has_value()) << c.inicio.toBrDate() << " " << (r ? r->toStdString() : "");
        else
            EXPECT_EQ(r.value_or(QString()), QString::fromUtf8(c.mensagem)) << c.inicio.toBrDate();
    }
}

// Base fixture for the partial tests. It keeps the key of company 1's June assessment, the
// principal, gives that row values a new partial should inherit, and adds partials through the
// form. The derived fixtures store their partial by SQL instead, so they don't depend on the save
// working.
class Parcial : public ApuracaoFixture {
protected:
    void SetUp() override
    {
        ApuracaoFixture::SetUp();
        // Looked up before any partial exists. The query has no filter on TIPO, and a partial of
        // June carries MES = 6 as well, so the same query run later could return the partial's
        // key.
        principal_ = t.scalar("SELECT ID_APURACAO_ICMS FROM KELVO_FIS.APURACAO_ICMS WHERE CODIGO_EMPRESA = 1 AND MES = 6").toInt();
        lista();
        // These two values are the markers that AddedFromTheTabWithThePrincipalsDefaultsAndLinked
        // expects to find copied into the new row, as "1" and "Ana".
        t.execute("UPDATE KELVO_FIS.APURACAO_ICMS SET GERA_BLOCO_K = 1, NOME_CONTADOR = 'Ana' WHERE ID_APURACAO_ICMS = :I",
                  {{"I", db::Value(principal_)}});
        // The update above went past the form's dataset, so the list is opened again to read the
        // new values before a detail is built on them.
        lista().MainTable.close();
        lista().MainTable.open();
    }
    TF_ApuracaoIcmsIPIDetalheApuracaoParcial& parcial()
    {
        // detalhe() has to run first, because the partial's form is reached through a global
        // pointer that is dereferenced on the next line.
        detalhe();
        return *F_ApuracaoIcmsIPIDetalheApuracaoParcial;
    }
    // Adds a partial through the tab's button with the period typed; `erro`: the save's refusal.
    void adiciona(const base::DateTime& inicio, const base::DateTime& fim, const char* erro = nullptr)
    {
        // The answers are queued before the click, since the modal form runs inside it. The lambda
        // stands in for the user while the form is open, and its return value is the form's modal
        // result.
        DialogScript dialogs;
        dialogs.expectModal(QStringLiteral("F_ApuracaoIcmsIPIDetalheApuracaoParcial"), [&](QDialog&) {
            auto& p = parcial();
            EXPECT_EQ(p.dtpDataInicial->text(), QStringLiteral("01/06/2024")) << "the principal's period first";
            // Both dates overwrite the defaults taken from the principal. Without this the new row
            // would still hold 1 to 30 June, which the save refuses as equal to the principal's
            // period.
            p.Q_ApuracaoParcial.fieldByName("DATA_INICIAL").setValue(db::Value(inicio));
            p.Q_ApuracaoParcial.fieldByName("DATA_FINAL").setValue(db::Value(fim));
            // The save is called directly, not through the button's click, so ui::Abort comes
            // straight back to this catch.
            try {
                p.B_GravaClick();
            } catch (const ui::Abort&) {
                // the refusal said so in its dialog; the row stays in editing
                EXPECT_EQ(p.Q_ApuracaoParcial.state(), db::DataSetState::Insert);
            }
            // A refused row is still in insert state. Cancelling it and dropping its cached
            // updates keeps it from being posted later or from disturbing the next call of this
            // helper in the same test.
            if (p.Q_ApuracaoParcial.state() != db::DataSetState::Browse) {
                p.Q_ApuracaoParcial.cancel();
                p.Q_ApuracaoParcial.cancelUpdates();
            }
            return ui::mrCancel;
        });
        // Queued after the form's own entry because the refusal appears while that form is already
        // open. Without `erro` no error dialog is expected.
        if (erro)
            dialogs.expectError(QString::fromUtf8(erro));
        parcial().B_IncluiApuracaoParcial->click();
    }
    int principal_ = 0;
};

TEST_F(Parcial, AddedFromTheTabWithThePrincipalsDefaultsAndLinked)
{
    adiciona(dia(2024, 6, 1), dia(2024, 6, 15));
    ASSERT_TRUE(erros.empty()) << erros.front();
    // The columns come back joined by "|". Expecting exactly one row also proves that the save
    // wrote a single link, because the inner join would drop a partial without one and repeat a
    // partial with two.
    EXPECT_EQ(t.rows("SELECT a.TIPO, a.ANO, a.MES, a.GERA_BLOCO_K, a.NOME_CONTADOR, a.CODIGO_EMPRESA, r.ID_APURACAO_ICMS_PRINCIPAL "
                     "FROM KELVO_FIS.APURACAO_ICMS a JOIN KELVO_FIS.RELACIONAMENTO_APURACAO_ICMS r "
                     "ON r.ID_APURACAO_ICMS_PARCIAL = a.ID_APURACAO_ICMS"),
              std::vector<std::string>{"P|2024|6|1|Ana|1|" + std::to_string(principal_)});
    EXPECT_EQ(parcial().Q_ApuracaoParcial.recordCount(), 1) << "the grid shows it";
    EXPECT_EQ(lista().MainTable.recordCount(), 2) << "the list leaves partials out: June and the closed May";
}

TEST_F(Parcial, TheSaveRefusesAPeriodOverlappingAnotherPartialByOneDay)
{
    // The partial of days 1 to 15 stays stored for the whole test, and the cases below run one
    // after another on the same data. A refused case must therefore leave nothing behind, or the
    // later counts go wrong.
    adiciona(dia(2024, 6, 1), dia(2024, 6, 15));
    struct Caso {
        base::DateTime inicio, fim;
        const char* erro;
    };
    // Day 15 belongs to the stored partial, so 15 to 30 collides on that one day while 16 to 30
    // does not. The second and third periods overlap the stored partial too, yet they must give
    // the messages of the period rules, so those rules are answered before the overlap.
    const Caso casos[] = {
        {dia(2024, 6, 15), dia(2024, 6, 30), "Já existe Apuração Parcial para o Período Informado! Por favor, verifique!"},
        {dia(2024, 6, 1), dia(2024, 6, 30),
         "Não é permitido informar um período parcial que seja igual ao da Apuração Principal! Por favor, verifique!"},
        {dia(2024, 5, 25), dia(2024, 6, 10),
         "Não é permitido informar um período que não esteja dentro do período da Apuração Principal! Por favor, verifique!"},
        {dia(2024, 6, 16), dia(2024, 6, 30), nullptr},
    };
    // Starts at 1 for the partial already stored and grows only on an accepted case. Over the four
    // cases the links number 1, 1, 1 and 2, and the company's assessments 3, 3, 3 and 4.
    int linhas = 1;
    for (const Caso& c : casos) {
        if (!c.erro)
            ++linhas;
        adiciona(c.inicio, c.fim, c.erro);
        EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM KELVO_FIS.RELACIONAMENTO_APURACAO_ICMS").toInt(), linhas) << c.inicio.toBrDate();
        EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM KELVO_FIS.APURACAO_ICMS WHERE CODIGO_EMPRESA = 1").toInt(), linhas + 2) << "May, June and the partials";
    }
}

TEST_F(Parcial, TheLinkIsUpdatedWhenItExistsAndInsertedOtherwise)
{
    t.execute("INSERT INTO KELVO_FIS.APURACAO_ICMS (ID_APURACAO_ICMS, CODIGO_EMPRESA, TIPO) VALUES (9001, 1, 'P')");
    // The partial's key comes first and the principal's second. Nothing links 9001 yet, so this
    // call must insert.
    vinculaParcial(9001, 7);
    EXPECT_EQ(t.rows("SELECT ID_APURACAO_ICMS_PRINCIPAL FROM KELVO_FIS.RELACIONAMENTO_APURACAO_ICMS "
                     "WHERE ID_APURACAO_ICMS_PARCIAL = 9001"),
              std::vector<std::string>{"7"});
    // The same partial again with another principal. The single row expected below shows that the
    // existing link was changed; a second insert would return two rows.
    vinculaParcial(9001, principal_);
    EXPECT_EQ(t.rows("SELECT ID_APURACAO_ICMS_PRINCIPAL FROM KELVO_FIS.RELACIONAMENTO_APURACAO_ICMS "
                     "WHERE ID_APURACAO_ICMS_PARCIAL = 9001"),
              std::vector<std::string>{std::to_string(principal_)});
}

// A partial of days 1 to 15 with something in every table that hangs on it, and the principal's
// copy of its entry beside an entry of the principal's own.
class ParcialCompleta : public Parcial {
protected:
    void SetUp() override
    {
        Parcial::SetUp();
        const std::string p = std::to_string(principal_);
        // Parents are inserted before the rows that refer to them. Entry 9101 is the partial's,
        // 9102 is the principal's copy, tied to it by ID_APURACAO_ICMS_ITEM_PARCIAL, and 9103 is
        // the principal's own. Documents and reimbursements exist for both 9101 and 9102, so a
        // delete that forgets the copy's children is noticed. The IPI row has no link column: it
        // shares the key 9001 with its assessment.
        const std::vector<std::string> fixture = {
            "INSERT INTO KELVO_FIS.APURACAO_ICMS (ID_APURACAO_ICMS, CODIGO_EMPRESA, TIPO, DATA_INICIAL, DATA_FINAL, ANO, MES, "
            "SALDO_CREDOR_TRANSPORTAR) VALUES (9001, 1, 'P', DATE '2024-06-01', DATE '2024-06-15', 2024, 6, 12.5)",
            "INSERT INTO KELVO_FIS.RELACIONAMENTO_APURACAO_ICMS (ID_RELACIONAMENTO_APURACAO, ID_APURACAO_ICMS_PARCIAL, "
            "ID_APURACAO_ICMS_PRINCIPAL) VALUES (9801, 9001, " + p + ")",
            "INSERT INTO KELVO_FIS.APURACAO_ICMS_ITEM (ID_APURACAO_ICMS_ITEM, ID_APURACAO_ICMS, VALOR, ORIGEM) "
            "VALUES (9101, 9001, 10, 'M')",
            "INSERT INTO KELVO_FIS.APURACAO_ICMS_ITEM (ID_APURACAO_ICMS_ITEM, ID_APURACAO_ICMS, VALOR, ORIGEM, "
            "ID_APURACAO_ICMS_ITEM_PARCIAL) VALUES (9102, " + p + ", 10, 'I', 9101)",
            "INSERT INTO KELVO_FIS.APURACAO_ICMS_ITEM (ID_APURACAO_ICMS_ITEM, ID_APURACAO_ICMS, VALOR, ORIGEM) "
            "VALUES (9103, " + p + ", 99, 'M')",
            "INSERT INTO KELVO_FIS.HISTORICO_ICMS_DOC (ID_HISTORICO_ICMS_DOC, ID_APURACAO_ICMS_ITEM) VALUES (9201, 9101)",
            "INSERT INTO KELVO_FIS.HISTORICO_ICMS_DOC_ITENS (ID_DOC_ITEM, ID_HISTORICO_ICMS_DOC) VALUES (9211, 9201)",
            "INSERT INTO KELVO_FIS.HISTORICO_ICMS_DOC (ID_HISTORICO_ICMS_DOC, ID_APURACAO_ICMS_ITEM) VALUES (9202, 9102)",
            "INSERT INTO KELVO_FIS.HISTORICO_ICMS_DOC_ITENS (ID_DOC_ITEM, ID_HISTORICO_ICMS_DOC) VALUES (9212, 9202)",
            "INSERT INTO KELVO_FIS.RESSARCIMENTO (ID_RESSARCIMENTO, ID_APURACAO_ICMS_ITEM) VALUES (9301, 9101)",
            "INSERT INTO KELVO_FIS.RESSARCIMENTO (ID_RESSARCIMENTO, ID_APURACAO_ICMS_ITEM) VALUES (9302, 9102)",
            "INSERT INTO KELVO_FIS.HISTORICO_ICMS_INF_ADICIONAIS (ID_HIST_ICMS_ADICIONAIS, ID_APURACAO_ICMS_ITEM) VALUES (9401, 9101)",
            "INSERT INTO KELVO_FIS.APURACAO_IPI (ID_APURACAO_IPI, CODIGO_EMPRESA) VALUES (9001, 1)",
            "INSERT INTO KELVO_FIS.APURACAO_IPI_ITEM (ID_APURACAO_IPI_ITEM, ID_APURACAO_IPI, VALOR) VALUES (9501, 9001, 1)",
            "INSERT INTO KELVO_FIS.APURACAO_ICMS_ST (ID_APURACAO_ICMS_ST, ID_APURACAO_ICMS, UF) VALUES (9601, 9001, 'SP')",
            "INSERT INTO KELVO_FIS.APURACAO_ICMS_ST_ITEM (ID_APURACAO_ICMS_ST_ITEM, ID_APURACAO_ICMS_ST, VALOR) VALUES (9611, 9601, 1)",
            "INSERT INTO KELVO_FIS.APURACAO_DIFAL (ID_APURACAO_DIFAL, ID_APURACAO_ICMS, UF, ORIGEM) VALUES (9701, 9001, 'RJ', 'F')",
            "INSERT INTO KELVO_FIS.APURACAO_DIFAL_ITEM (ID_APURACAO_DIFAL_ITEM, ID_APURACAO_DIFAL, VALOR) VALUES (9711, 9701, 1)",
            "INSERT INTO KELVO_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, ID_APURACAO_ICMS, VALOR) VALUES (9901, 9001, 10)",
            "INSERT INTO KELVO_FIN.CUSTO_TITULO_PAGAR (SEQUENCIAL_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, VALOR) "
            "VALUES (9911, 9901, 10)",
        };
        for (const std::string& s : fixture)
            t.execute(s);
    }
    // What hangs on the partial, table by table: "table=rows".
    std::vector<std::string> restos()
    {
        // Rows are counted by their fixed keys, so the demo's own data does not count, except for
        // the links, which are counted without a filter. ITEM, DOC, DOC_ITENS and RESSARCIMENTO
        // start at 2, one for the partial and one for the principal's copy. PROPRIO is the control
        // that must stay at 1. Keep the order: the failing-delete test reads RESSARCIMENTO at
        // index 5.
        const char* consultas[] = {
            "SELECT 'APURACAO_ICMS=' || COUNT(*) FROM KELVO_FIS.APURACAO_ICMS WHERE ID_APURACAO_ICMS = 9001",
            "SELECT 'RELACIONAMENTO=' || COUNT(*) FROM KELVO_FIS.RELACIONAMENTO_APURACAO_ICMS",
            "SELECT 'ITEM=' || COUNT(*) FROM KELVO_FIS.APURACAO_ICMS_ITEM WHERE ID_APURACAO_ICMS_ITEM IN (9101, 9102)",
            "SELECT 'DOC=' || COUNT(*) FROM KELVO_FIS.HISTORICO_ICMS_DOC WHERE ID_HISTORICO_ICMS_DOC IN (9201, 9202)",
            "SELECT 'DOC_ITENS=' || COUNT(*) FROM KELVO_FIS.HISTORICO_ICMS_DOC_ITENS WHERE ID_DOC_ITEM IN (9211, 9212)",
            "SELECT 'RESSARCIMENTO=' || COUNT(*) FROM KELVO_FIS.RESSARCIMENTO WHERE ID_RESSARCIMENTO IN (9301, 9302)",
            "SELECT 'ADICIONAIS=' || COUNT(*) FROM KELVO_FIS.HISTORICO_ICMS_INF_ADICIONAIS WHERE ID_HIST_ICMS_ADICIONAIS = 9401",
            "SELECT 'IPI=' || COUNT(*) FROM KELVO_FIS.APURACAO_IPI WHERE ID_APURACAO_IPI = 9001",
            "SELECT 'IPI_ITEM=' || COUNT(*) FROM KELVO_FIS.APURACAO_IPI_ITEM WHERE ID_APURACAO_IPI_ITEM = 9501",
            "SELECT 'ST=' || COUNT(*) FROM KELVO_FIS.APURACAO_ICMS_ST WHERE ID_APURACAO_ICMS_ST = 9601",
            "SELECT 'ST_ITEM=' || COUNT(*) FROM KELVO_FIS.APURACAO_ICMS_ST_ITEM WHERE ID_APURACAO_ICMS_ST_ITEM = 9611",
            "SELECT 'DIFAL=' || COUNT(*) FROM KELVO_FIS.APURACAO_DIFAL WHERE ID_APURACAO_DIFAL = 9701",
            "SELECT 'DIFAL_ITEM=' || COUNT(*) FROM KELVO_FIS.APURACAO_DIFAL_ITEM WHERE ID_APURACAO_DIFAL_ITEM = 9711",
            "SELECT 'TITULO=' || COUNT(*) FROM KELVO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 9901",
            "SELECT 'CUSTO=' || COUNT(*) FROM KELVO_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_CUSTO_TITULO_PAGAR = 9911",
            "SELECT 'PROPRIO=' || COUNT(*) FROM KELVO_FIS.APURACAO_ICMS_ITEM WHERE ID_APURACAO_ICMS_ITEM = 9103",
        };
        std::vector<std::string> out;
        for (const char* c : consultas)
            out.push_back(t.scalar(c).toString());
        return out;
    }
    void exclui()
    {
        auto& p = parcial();
        // The partial was stored by SQL, so the tab's dataset has to be read before there is a
        // current row to delete.
        p.abreParciais();
        // A failed ASSERT leaves only this helper, not the test that called it. The test then goes
        // on to its own checks with nothing deleted.
        ASSERT_EQ(p.Q_ApuracaoParcial.recordCount(), 1);
        DialogScript dialogs;
        dialogs.expectConfirm(QStringLiteral("Deseja excluir registro?"), ui::mrYes);
        p.B_ExcluiApuracaoParcial->click();
    }
};

TEST_F(ParcialCompleta, DeletingAPartialLeavesNothingOfItAndKeepsThePrincipalsOwnEntries)
{
    exclui();
    ASSERT_TRUE(erros.empty()) << erros.front();
    // Everything reached from the partial goes to zero, including entry 9102, which belongs to the
    // principal but was copied from the partial. Entry 9103 on the same principal stays.
    EXPECT_EQ(restos(), (std::vector<std::string>{"APURACAO_ICMS=0", "RELACIONAMENTO=0", "ITEM=0", "DOC=0", "DOC_ITENS=0",
                                                  "RESSARCIMENTO=0", "ADICIONAIS=0", "IPI=0", "IPI_ITEM=0", "ST=0",
                                                  "ST_ITEM=0", "DIFAL=0", "DIFAL_ITEM=0", "TITULO=0", "CUSTO=0",
                                                  "PROPRIO=1"}));
    EXPECT_EQ(parcial().Q_ApuracaoParcial.recordCount(), 0);
}

TEST_F(ParcialCompleta, ADeleteThatFailsHalfWayLeavesEverythingAsItWas)
{
    // Taken before the table is dropped, because restos() reads that table and would fail without
    // it.
    const std::vector<std::string> antes = restos();
    // The reimbursements can no longer be deleted: the bill and the documents went before them.
    t.execute("DROP TABLE KELVO_FIS.RESSARCIMENTO");
    exclui();
    ASSERT_EQ(erros.size(), 1u);
    // Recreated, with just the two key columns, so that restos() can run again. It comes back
    // empty.
    t.execute("CREATE TABLE KELVO_FIS.RESSARCIMENTO (ID_RESSARCIMENTO NUMBER(12), ID_APURACAO_ICMS_ITEM NUMBER(12))");
    std::vector<std::string> depois = restos();
    // The new table counts 0 where the snapshot has 2, a difference made by the test and not by
    // the delete. That one line takes its earlier value, so the comparison judges all the other
    // tables.
    for (std::string& s : depois)
        if (s.rfind("RESSARCIMENTO=", 0) == 0)
            s = antes[5];
    EXPECT_EQ(depois, antes);
    EXPECT_EQ(parcial().Q_ApuracaoParcial.recordCount(), 1);
}

TEST_F(ParcialCompleta, ThePreviousCreditIsTheLatestEarlierRowOfTheWindowButThePrincipal)
{
    // The principal gets 50 and, below, 8 for IPI. No case expects these figures, so either of
    // them in a result would show that the principal's own credit was carried into its partial.
    t.execute("UPDATE KELVO_FIS.APURACAO_ICMS SET SALDO_CREDOR_TRANSPORTAR = 50 WHERE ID_APURACAO_ICMS = :I",
              {{"I", db::Value(principal_)}});
    // The company's May (one assessment per month: the demo's own, or one made here).
    if (t.scalar("SELECT COUNT(*) FROM KELVO_FIS.APURACAO_ICMS WHERE CODIGO_EMPRESA = 1 AND TIPO = 'P' "
                 "AND DATA_INICIAL = DATE '2024-05-01' AND DATA_FINAL = DATE '2024-05-31'")
            .toInt()
        == 0)
        t.execute("INSERT INTO KELVO_FIS.APURACAO_ICMS (ID_APURACAO_ICMS, CODIGO_EMPRESA, TIPO, DATA_INICIAL, DATA_FINAL) "
                  "VALUES (9050, 1, 'P', DATE '2024-05-01', DATE '2024-05-31')");
    // Read back by period, so the key is right whether the May row was there already or was
    // inserted just above.
    const db::Value maio = t.scalar("SELECT ID_APURACAO_ICMS FROM KELVO_FIS.APURACAO_ICMS WHERE CODIGO_EMPRESA = 1 AND TIPO = 'P' "
                                    "AND DATA_INICIAL = DATE '2024-05-01' AND DATA_FINAL = DATE '2024-05-31'");
    t.execute("UPDATE KELVO_FIS.APURACAO_ICMS SET SALDO_CREDOR_TRANSPORTAR = 30 WHERE ID_APURACAO_ICMS = :M", {{"M", maio}});
    // The fixture stored this IPI row without a start date. It needs one to be placed in time as
    // the partial before 16 June.
    t.execute("UPDATE KELVO_FIS.APURACAO_IPI SET DATA_INICIAL = DATE '2024-06-01', SALDO_CREDOR_TRANSPORTAR = 4 "
              "WHERE ID_APURACAO_IPI = 9001");
    // IPI rows that may already exist for the principal and for May are removed first, so each has
    // exactly one row with a known credit: 8 for the principal and 3 for May.
    t.execute("DELETE FROM KELVO_FIS.APURACAO_IPI WHERE ID_APURACAO_IPI IN (:I, :M)", {{"I", db::Value(principal_)}, {"M", maio}});
    t.execute("INSERT INTO KELVO_FIS.APURACAO_IPI (ID_APURACAO_IPI, CODIGO_EMPRESA, DATA_INICIAL, SALDO_CREDOR_TRANSPORTAR) "
              "VALUES (:I, 1, DATE '2024-06-01', 8)",
              {{"I", db::Value(principal_)}});
    t.execute("INSERT INTO KELVO_FIS.APURACAO_IPI (ID_APURACAO_IPI, CODIGO_EMPRESA, DATA_INICIAL, SALDO_CREDOR_TRANSPORTAR) "
              "VALUES (:M, 1, DATE '2024-05-01', 3)",
              {{"M", maio}});
    struct Caso {
        const char* nome;
        base::DateTime inicio;
        double icms;
        double ipi;
    };
    // Starting on 1 June, the stored partial begins on the same day and is not earlier, so May
    // gives 30 and 3. Starting on 16 June, the partial of 1 June is later than May and wins with
    // 12.5 and 4, although the principal also starts on 1 June. In August none of these rows is
    // near enough, and both credits read as 0.
    const Caso casos[] = {
        {"first partial: the previous month", dia(2024, 6, 1), 30, 3},
        {"later partial: the partial before it, never the principal", dia(2024, 6, 16), 12.5, 4},
        {"nothing in the window", dia(2024, 8, 1), 0, 0},
    };
    for (const Caso& c : casos) {
        // Key 9002 has no stored row; it stands for a partial still being prepared. The end date
        // repeats the start because only the credit carried in is checked here, and the expected
        // values do not depend on the end.
        auto r = consulta("QryResumoParcial", {{"DATA_INICIAL", db::Value(c.inicio)}, {"DATA_FINAL", db::Value(c.inicio)},
                                               {"CODIGO_EMPRESA", db::Value(1)}, {"ID_APURACAO", db::Value(9002)},
                                               {"ID_APURACAO_PRINCIPAL", db::Value(principal_)}});
        EXPECT_DOUBLE_EQ(r->fieldByName("SALDO_CREDOR_ICMS").asFloat(), c.icms) << c.nome;
        EXPECT_DOUBLE_EQ(r->fieldByName("SALDO_CREDOR_IPI").asFloat(), c.ipi) << c.nome;
    }
}

TEST_F(ParcialCompleta, TheTotalsOfItsStateRowsAreWrittenBackFloored)
{
    // An ST deduction above the balance (the amount to pay floored, the excess carried) and an FCP
    // row whose debit is its FCP.
    t.execute("UPDATE KELVO_FIS.APURACAO_ICMS_ST SET VALOR_SAIDA = 20 WHERE ID_APURACAO_ICMS_ST = 9601");
    // An entry counts as a deduction through its history row. Type E with ESTORNO = 0 is what
    // brings the 30 below into DEDUCAO.
    t.execute("INSERT INTO KELVO_FIS.HISTORICO_ICMS (ID_HISTORICO_ICMS, TIPO, ESTORNO) VALUES (9991, 'E', 0)");
    t.execute("UPDATE KELVO_FIS.APURACAO_ICMS_ST_ITEM SET ID_HISTORICO_ICMS = 9991, VALOR = 30 WHERE ID_APURACAO_ICMS_ST_ITEM = 9611");
    t.execute("UPDATE KELVO_FIS.APURACAO_DIFAL SET VALOR_SAIDA_FCP = 8, VALOR_ENTRADA_FCP = 2 WHERE ID_APURACAO_DIFAL = 9701");
    // The fixture's DIFAL entry is removed so that the expected totals come from the two FCP
    // amounts alone.
    t.execute("DELETE FROM KELVO_FIS.APURACAO_DIFAL_ITEM");
    auto& p = parcial();
    p.abreParciais();
    // The summaries are read after the SQL above and before the two write-backs, so that the
    // current figures are the ones written.
    p.RecarregaResumos();
    p.GravaAtualizaApuracaoIcmsST();
    p.GravaAtualizaApuracaoDIFAL();
    // 20 of debit less 30 of deduction is -10: the amount to pay stops at 0 and the 10 left over
    // is carried forward. The query has no filter, so it also relies on the partial's row being
    // the only one in the table.
    EXPECT_EQ(t.rows("SELECT TOTAL_DEBITO, DEDUCAO, IMPOSTO_RECOLHER, SALDO_CREDOR_TRANSPORTAR FROM KELVO_FIS.APURACAO_ICMS_ST"),
              std::vector<std::string>{"20|30|0|10"});
    // 8 of debit less 2 of credit leaves 6 to pay.
    EXPECT_EQ(t.rows("SELECT TOTAL_DEBITO, TOTAL_CREDITO, IMPOSTO_RECOLHER FROM KELVO_FIS.APURACAO_DIFAL"),
              std::vector<std::string>{"8|2|6"});
}

// --- The partial run, its payment checks, the delete's recompute and the "Detalhes" links, on a
// stored partial of days 1 to 15 of the demo's June opened as a user opens it: the detail from
// the list, the partial from the tab.
class ParcialAberta : public Parcial {
protected:
    void SetUp() override
    {
        Parcial::SetUp();
        ASSERT_TRUE(erros.empty()) << erros.front();
        criaParcial();
    }
    void criaParcial()
    {
        // The key comes from the real sequence instead of a fixed number. The delete test calls
        // this a second time after removing the first partial, and parcial_ then holds the new
        // key.
        parcial_ = static_cast<int>(t.conn().nextval("KELVO_FIS.SQ_APURACAO_ICMS"));
        t.execute("INSERT INTO KELVO_FIS.APURACAO_ICMS (ID_APURACAO_ICMS, CODIGO_EMPRESA, TIPO, ANO, MES, DATA_INICIAL, "
                  "DATA_FINAL, TIPO_ESCRITURACAO, ATIVIDADE_PREPONDERANTE, NOME_CONTADOR, CPF_CONTADOR, CRC_CONTADOR) "
                  "SELECT :P, 1, 'P', 2024, 6, DATE '2024-06-01', DATE '2024-06-15', 0, 0, NOME_CONTADOR, CPF_CONTADOR, "
                  "CRC_CONTADOR FROM KELVO_FIS.APURACAO_ICMS WHERE ID_APURACAO_ICMS = :I",
                  {{"P", db::Value(parcial_)}, {"I", db::Value(principal_)}});
        vinculaParcial(parcial_, principal_);
    }
    // Runs `acao` on the partial form, opened from the detail's tab; the detail opened from the list.
    void abreParcial(const std::function<void(TF_ApuracaoIcmsIPIDetalheApuracaoParcial&)>& acao)
    {
        // The list is reopened because the tests change the assessments by SQL between openings,
        // and locate must work on current rows.
        auto& l = lista();
        l.MainTable.close();
        l.MainTable.open();
        ASSERT_TRUE(l.MainTable.locate("ID_APURACAO_ICMS", db::Value(principal_)));
        DialogScript dialogs;
        // Two modal forms are nested: the list's edit button opens the detail, and inside its
        // callback the tab's edit button opens the partial. Each level needs its own script,
        // queued before the click that opens its form.
        dialogs.expectModal(QStringLiteral("F_ApuracaoIcmsIPIDetalhe"), [&](QDialog&) {
            auto& p = parcial();
            p.abreParciais();
            DialogScript interno;
            interno.expectModal(QStringLiteral("F_ApuracaoIcmsIPIDetalheApuracaoParcial"), [&](QDialog&) {
                acao(p);
                // Whatever the action left in editing is discarded, so that closing the form saves
                // nothing by accident and the next opening starts from the stored rows. Inactive
                // datasets are skipped.
                for (db::Query* q : {&p.Q_ApuracaoParcial, &p.Q_ResumoIcmsST, &p.Q_ResumoDIFAL}) {
                    if (q->active() && q->state() != db::DataSetState::Browse)
                        q->cancel();
                    if (q->active())
                        q->cancelUpdates();
                }
                return ui::mrCancel;
            });
            p.B_ModificaApuracaoParcialClick();
            // The detail opens with the principal's row in editing. It is released the same way,
            // so nothing of the principal is saved by these runs.
            auto& d = detalhe();
            if (d.MainTable->state() != db::DataSetState::Browse)
                d.MainTable->cancel();
            d.MainTable->cancelUpdates();
            return ui::mrCancel;
        });
        l.B_AlteraClick();
    }
    // The message of the error the run raised.
    std::string apura()
    {
        // Stays empty when the run raises nothing, which is how the tests recognise success. The
        // exception is caught inside the action, so the clean-up in abreParcial still takes place.
        std::string mensagem;
        abreParcial([&](TF_ApuracaoIcmsIPIDetalheApuracaoParcial& p) {
            try {
                p.btnApurarClick();
            } catch (const std::exception& e) {
                mensagem = e.what();
            }
        });
        return mensagem;
    }
    // The payment data of the partial's ST and DIFAL rows (the first run creates them).
    void pagamentosPorUF()
    {
        // Updates rows that already exist and inserts none, so call it after a first apura().
        // Called earlier it would change nothing, and the next run would lack the payment data of
        // the states.
        for (const char* tabela : {"KELVO_FIS.APURACAO_ICMS_ST", "KELVO_FIS.APURACAO_DIFAL"})
            t.execute(std::string("UPDATE ") + tabela + " SET ID_TABELA_OBRIGACAO_ICMS = 3, CODIGO_RECEITA_EFD = '063-2', "
                      "DATA_VENCIMENTO_RECOLHER = DATE '2024-07-09' WHERE ID_APURACAO_ICMS = :P", {{"P", db::Value(parcial_)}});
    }
    std::string linha(const char* sql, int id)
    {
        const auto r = t.rows(sql, {{"I", db::Value(id)}});
        // A dash means that no row was found, which keeps it apart from a row whose value is
        // empty. The statement must name its parameter :I.
        return r.empty() ? std::string("-") : r.front();
    }
    // A typed ICMS entry of the partial.
    void lancamento(const char* tipo, double valor)
    {
        // Takes the lowest history row of the wanted type that is neither a reversal nor outside
        // the assessment, so the entry counts in the ordinary totals.
        const int h = t.scalar(std::string("SELECT MIN(ID_HISTORICO_ICMS) FROM KELVO_FIS.HISTORICO_ICMS WHERE TIPO = '") + tipo
                               + "' AND ESTORNO = 0 AND NVL(EXTRA_APURACAO, 0) = 0")
                          .toInt();
        // AUTOMATICO = 0 and origin M mark it as typed. The queries for generated entries in this
        // document look for AUTOMATICO = 1 and so would not count it.
        t.execute("INSERT INTO KELVO_FIS.APURACAO_ICMS_ITEM (ID_APURACAO_ICMS_ITEM, ID_APURACAO_ICMS, ID_HISTORICO_ICMS, VALOR, "
                  "ORIGEM, AUTOMATICO) VALUES (KELVO_FIS.SQ_APURACAO_ICMS_ITEM.NEXTVAL, :P, :H, :V, 'M', 0)",
                  {{"P", db::Value(parcial_)}, {"H", db::Value(h)}, {"V", db::Value(valor)}});
    }
    int parcial_ = 0;
};

TEST_F(ParcialAberta, TheRunComputesThePartialAndRunsItsPrincipalWhenItWasNeverRun)
{
    struct Caso {
        const char* nome;
        bool principalApurada;
        const char* ipiDaPrincipal; // the principal's IPI row: written by the principal's own run only
    };
    const Caso casos[] = {{"never run: the partial's run runs it", false, "1"},
                          {"run before: left as it was", true, "0"}};
    // The result is ignored on purpose: this run is needed for the ST and DIFAL rows it creates,
    // and it may well end in a refusal because their payment data is still missing.
    apura();
    pagamentosPorUF();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Both IPI rows are removed before each case, so a row found afterwards was written by
        // this run. That is the sign used to tell whether the principal was run as well.
        t.execute("DELETE FROM KELVO_FIS.APURACAO_IPI WHERE ID_APURACAO_IPI IN (:I, :P)",
                  {{"I", db::Value(principal_)}, {"P", db::Value(parcial_)}});
        // An empty DATA_APURACAO marks the principal as never run, and any date marks it as run.
        // The two cases differ in this column alone.
        t.execute("UPDATE KELVO_FIS.APURACAO_ICMS SET DATA_APURACAO = :D WHERE ID_APURACAO_ICMS = :I",
                  {{"D", c.principalApurada ? db::Value(dia(2024, 7, 1)) : db::Value()}, {"I", db::Value(principal_)}});
        EXPECT_EQ(apura(), "");
        EXPECT_EQ(linha("SELECT COUNT(*) FROM KELVO_FIS.APURACAO_IPI WHERE ID_APURACAO_IPI = :I", principal_), c.ipiDaPrincipal);
        EXPECT_EQ(linha("SELECT COUNT(*) FROM KELVO_FIS.APURACAO_IPI WHERE ID_APURACAO_IPI = :I", parcial_), "1");
        EXPECT_NE(linha("SELECT DATA_APURACAO FROM KELVO_FIS.APURACAO_ICMS WHERE ID_APURACAO_ICMS = :I", parcial_), "");
        // The row holds its summary's totals.
        auto r = consulta("QryResumoParcial", {{"DATA_INICIAL", db::Value(dia(2024, 6, 1))}, {"DATA_FINAL", db::Value(dia(2024, 6, 15))},
                                               {"CODIGO_EMPRESA", db::Value(1)}, {"ID_APURACAO", db::Value(parcial_)},
                                               {"ID_APURACAO_PRINCIPAL", db::Value(principal_)}});
        // The stored row is compared with the summary queried afresh for the same period, not with
        // fixed amounts, so the test does not depend on the demo's exact sales.
        EXPECT_DOUBLE_EQ(t.scalar("SELECT VALOR_SAIDA FROM KELVO_FIS.APURACAO_ICMS WHERE ID_APURACAO_ICMS = :I",
                                  {{"I", db::Value(parcial_)}}).toDouble(),
                         r->fieldByName("VALOR_IMPOSTO_ICMS_DEBITO").asFloat());
        EXPECT_DOUBLE_EQ(t.scalar("SELECT SALDO_CREDOR_TRANSPORTAR FROM KELVO_FIS.APURACAO_ICMS WHERE ID_APURACAO_ICMS = :I",
                                  {{"I", db::Value(parcial_)}}).toDouble(),
                         r->fieldByName("SALDOCR_TRANS_SEGUINTE_ICMS").asFloat());
        EXPECT_GT(r->fieldByName("VALOR_IMPOSTO_ICMS_DEBITO").asFloat(), 0) << "the fixture's first half has sales";
    }
}

TEST_F(ParcialAberta, APartialWithICMSToPayNeedsItsPaymentDataAfterTheFiguresWereComputed)
{
    apura();
    pagamentosPorUF();
    // A debit this large is meant to outweigh the partial's credits, so that there is ICMS to pay
    // and the payment data is demanded.
    lancamento("D", 100000);
    const std::string prefixo = "Operação não permitida! Por favor informe ";
    struct Caso {
        // The text is placed straight after "ID_TABELA_OBRIGACAO_ICMS = ", so it opens with that
        // column's value and then goes on with the other assignments.
        const char* pagamento; // what the row holds before the run (the assignments from the first value on)
        std::string erro;
    };
    // Each case fills one more field than the one before, which brings the run to the next check:
    // obligation code, then revenue code, then due date. A revenue code of two blanks counts as
    // missing. With all three filled the run is accepted.
    const Caso casos[] = {
        {"NULL, CODIGO_RECEITA_EFD = NULL, DATA_VENCIMENTO_RECOLHER = NULL", prefixo + "o Código Obrigação para o ICMS Próprio."},
        {"1, CODIGO_RECEITA_EFD = '  ', DATA_VENCIMENTO_RECOLHER = NULL", prefixo + "o Código Receita para o ICMS Próprio."},
        {"1, CODIGO_RECEITA_EFD = '046-2', DATA_VENCIMENTO_RECOLHER = NULL",
         prefixo + "a Data do Vencimento do recolhimento para o ICMS Próprio."},
        {"1, CODIGO_RECEITA_EFD = '046-2', DATA_VENCIMENTO_RECOLHER = DATE '2024-06-20'", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.pagamento);
        // One assignment per column: the server gives a bare NULL of a subquery the type of a text.
        t.execute(std::string("UPDATE KELVO_FIS.APURACAO_ICMS SET ID_TABELA_OBRIGACAO_ICMS = ") + c.pagamento
                      + ", IMPOSTO_RECOLHER = 0, DATA_APURACAO = NULL WHERE ID_APURACAO_ICMS = :P",
                  {{"P", db::Value(parcial_)}});
        // The amount to pay and the run date were reset just above, so what is read after this
        // call was written by this run and not by the previous case.
        EXPECT_EQ(apura(), c.erro);
        // The figures were computed before the refusal.
        EXPECT_NE(linha("SELECT DATA_APURACAO FROM KELVO_FIS.APURACAO_ICMS WHERE ID_APURACAO_ICMS = :I", parcial_), "");
        EXPECT_EQ(linha("SELECT COUNT(*) FROM KELVO_FIS.APURACAO_IPI WHERE ID_APURACAO_IPI = :I", parcial_), "1");
    }
    EXPECT_GT(t.scalar("SELECT IMPOSTO_RECOLHER FROM KELVO_FIS.APURACAO_ICMS WHERE ID_APURACAO_ICMS = :P",
                       {{"P", db::Value(parcial_)}}).toDouble(), 0) << "the accepted run froze its amount to pay";
}

TEST_F(ParcialAberta, DeletingARunPartialGivesItsDatesBackToThePrincipalsGeneratedEntries)
{
    // Totals of the principal's generated entries by kind of adjustment, or by origin where there
    // is none. Copies that came from a partial are left out by the IS NULL test. The fixed order
    // lets two results be compared as whole vectors.
    const char* geradas = "SELECT NVL(TIPO_AJUSTE, ORIGEM) || '=' || SUM(VALOR) FROM KELVO_FIS.APURACAO_ICMS_ITEM "
                          "WHERE ID_APURACAO_ICMS = :I AND ID_APURACAO_ICMS_ITEM_PARCIAL IS NULL AND NVL(AUTOMATICO, 0) = 1 "
                          "GROUP BY NVL(TIPO_AJUSTE, ORIGEM) ORDER BY 1";
    // The principal run over the whole month, with no partial.
    t.execute("DELETE FROM KELVO_FIS.RELACIONAMENTO_APURACAO_ICMS");
    // The fixture has already stored a partial. It is removed, its link first, so that the first
    // run covers all of June and gives the reference figures.
    t.execute("DELETE FROM KELVO_FIS.APURACAO_ICMS WHERE ID_APURACAO_ICMS = :P", {{"P", db::Value(parcial_)}});
    {
        auto& l = lista();
        DialogScript dialogs;
        dialogs.expectModal(QStringLiteral("F_ApuracaoIcmsIPIDetalhe"), [&](QDialog&) {
            // The run is started while the detail is open, as a user would do it. The edit still
            // open on the principal is then cancelled before the form closes.
            detalhe().btnApurarClick();
            detalhe().MainTable->cancel();
            return ui::mrCancel;
        });
        l.B_AlteraClick();
    }
    ASSERT_TRUE(erros.empty()) << erros.front();
    // The reference for the whole test: the totals must differ from it while the partial exists
    // and equal it again after the delete.
    const auto mesInteiro = t.rows(geradas, {{"I", db::Value(principal_)}});
    ASSERT_FALSE(mesInteiro.empty()) << "the demo's month has generated entries";
    // Creates a partial under a new key. Two runs follow: the first makes the rows by state, and
    // the second, with their payment data filled in, must finish without an error.
    criaParcial();
    apura();
    pagamentosPorUF();
    EXPECT_EQ(apura(), "");
    ASSERT_TRUE(erros.empty()) << erros.front();
    EXPECT_NE(t.rows(geradas, {{"I", db::Value(principal_)}}), mesInteiro) << "the partial holds days 1 to 15";
    {
        auto& l = lista();
        DialogScript dialogs;
        dialogs.expectModal(QStringLiteral("F_ApuracaoIcmsIPIDetalhe"), [&](QDialog&) {
            // The delete is done inside the open detail, not on the tab alone, so the principal's
            // recompute takes place while its row is in editing.
            auto& p = parcial();
            p.abreParciais();
            DialogScript pergunta;
            pergunta.expectConfirm(QStringLiteral("Deseja excluir registro?"), ui::mrYes);
            p.B_ExcluiApuracaoParcialClick();
            detalhe().MainTable->cancel();
            return ui::mrCancel;
        });
        l.B_AlteraClick();
    }
    ASSERT_TRUE(erros.empty()) << erros.front();
    EXPECT_EQ(linha("SELECT COUNT(*) FROM KELVO_FIS.APURACAO_ICMS WHERE ID_APURACAO_ICMS = :I", parcial_), "0");
    EXPECT_EQ(t.rows(geradas, {{"I", db::Value(principal_)}}), mesInteiro) << "the whole month is the principal's again";
}

// The 22 links of the partial form: the partial's entries (Parcial 1) of each total, the row saved
// first, and the section's summary read again (after "Deduções - DIFAL" it shows the deduction).
TEST_F(ParcialAberta, EveryLinkOpensThePartialsEntriesAndItsSummaryIsReadAgain)
{
    // Fixed keys for one ST row and one DIFAL row, so that each link can be checked for passing
    // the key of its own state row.
    t.execute("INSERT INTO KELVO_FIS.APURACAO_ICMS_ST (ID_APURACAO_ICMS_ST, ID_APURACAO_ICMS, UF, VALOR_SAIDA) "
              "VALUES (9601, :P, 'SP', 20)", {{"P", db::Value(parcial_)}});
    t.execute("INSERT INTO KELVO_FIS.APURACAO_DIFAL (ID_APURACAO_DIFAL, ID_APURACAO_ICMS, UF, ORIGEM, VALOR_SAIDA_DIFAL) "
              "VALUES (9701, :P, 'RJ', 'D', 50)", {{"P", db::Value(parcial_)}});
    const int deducao = t.scalar("SELECT MIN(ID_HISTORICO_ICMS) FROM KELVO_FIS.HISTORICO_ICMS WHERE TIPO = 'E' AND ESTORNO = 0")
                            .toInt();
    int vistos = 0;
    abreParcial([&](TF_ApuracaoIcmsIPIDetalheApuracaoParcial& p) {
        ASSERT_EQ(p.Q_ResumoIcmsST.recordCount(), 1);
        ASSERT_EQ(p.Q_ResumoDIFAL.recordCount(), 1);
        for (const LinkDetalhes& link : kLinksDetalhes) {
            if (link.fonte == LinkDetalhes::Fonte::LinhaFCP)
                continue; // the partial's DIFAL summary holds its FCP rows too
            SCOPED_TRACE(link.detalhe);
            const bool porUF = link.fonte != LinkDetalhes::Fonte::Apuracao;
            // Links in the state grids hand over the key of their row, 9601 or 9701; the others
            // hand over the partial's own key.
            const int esperado = link.fonte == LinkDetalhes::Fonte::LinhaST ? 9601 : link.fonte == LinkDetalhes::Fonte::LinhaDIFAL ? 9701 : parcial_;
            const bool deducaoDifal = std::string(link.detalhe) == "Deduções - DIFAL";
            // An unsaved change that is different for each link. Finding it in the database
            // afterwards proves that this click, and not an earlier one, saved the partial.
            p.Q_ApuracaoParcial.fieldByName("NOME_CONTADOR").setValue(db::Value(link.detalhe));
            // This local name hides the fixture's lista() inside the loop; here it is the script
            // for the entries form.
            DialogScript lista;
            lista.expectModal(QStringLiteral("F_ApuracaoICMSCadHistorico"), [&](QDialog&) {
                auto& l = *F_ApuracaoICMSCadHistorico;
                EXPECT_EQ(l.vTipo, QString::fromLatin1(link.tipo));
                EXPECT_EQ(l.vIdApuracao, esperado);
                EXPECT_EQ(l.vParcial, 1);
                EXPECT_EQ(l.vCodigoEmpresa, 1);
                // The deduction is inserted while the entries form is open, as if the user had
                // typed it there. The 7.5 can then appear in the summary only if it is read again
                // after the form closes.
                if (deducaoDifal)
                    t.execute("INSERT INTO KELVO_FIS.APURACAO_DIFAL_ITEM (ID_APURACAO_DIFAL_ITEM, ID_APURACAO_DIFAL, "
                              "ID_HISTORICO_ICMS, VALOR) VALUES (9711, 9701, :H, 7.5)", {{"H", db::Value(deducao)}});
                return ui::mrCancel;
            });
            QWidget* raiz = p.pnlResultadoApuracao;
            // Labels are found by name: "Detalhes_" and the column on the results panel, with the
            // grid's name in between for the labels of a grid. Renaming a grid or a column breaks
            // the search.
            QString nome = QStringLiteral("Detalhes_") + QString::fromLatin1(link.coluna);
            if (porUF) {
                GradeResumo* g = link.fonte == LinkDetalhes::Fonte::LinhaST ? p.grdResumoIcmsST : p.grdResumoDIFAL;
                raiz = g;
                nome = QStringLiteral("Detalhes_") + g->objectName() + u'_' + QString::fromLatin1(link.coluna);
            }
            auto* label = raiz->findChild<QLabel*>(nome);
            ASSERT_NE(label, nullptr) << nome.toStdString();
            // A grid's label answers to its link signal, which is sent directly, while a label on
            // the panel gets a simulated mouse click.
            if (porUF)
                emit label->linkActivated(QStringLiteral("#"));
            else
                clica(label);
            // Counted so that a link skipped by the loop, or an early return from a failed ASSERT,
            // still makes the test fail at the end.
            ++vistos;
            EXPECT_EQ(linha("SELECT NOME_CONTADOR FROM KELVO_FIS.APURACAO_ICMS WHERE ID_APURACAO_ICMS = :I", parcial_),
                      link.detalhe) << "the partial is saved first";
            EXPECT_NE(p.Q_ApuracaoParcial.state(), db::DataSetState::Browse) << "and back in editing";
            if (deducaoDifal) {
                EXPECT_DOUBLE_EQ(p.Q_ResumoDIFAL.fieldByName("DEDUCAO_DIFAL").asFloat(), 7.5);
                EXPECT_EQ(p.Q_ResumoDIFAL.state(), db::DataSetState::Edit);
                EXPECT_EQ(p.grdResumoDIFAL->texto(0, "DEDUCAO_DIFAL"), QStringLiteral("7,50"));
            }
        }
    });
    EXPECT_EQ(vistos, 21) << "with the hidden extra-assessment line of ICMS ST, the form's 22 labels";
}

TEST_F(ParcialAberta, ImprimirOpensTheBookOfThePartialsPeriod)
{
    // Set inside the book's callback. If the partial never opened, none of the checks in there
    // would run, and this flag is what makes the test fail.
    bool aberto = false;
    abreParcial([&](TF_ApuracaoIcmsIPIDetalheApuracaoParcial& p) {
        DialogScript livro;
        livro.expectModal(QStringLiteral("F_Apuracao_icms_ipi"), [&](QDialog&) {
            auto& l = *F_Apuracao_icms_ipi;
            aberto = true;
            EXPECT_EQ(l.DataInicial.toBrDate(), "01/06/2024");
            EXPECT_EQ(l.DataFinal.toBrDate(), "15/06/2024");
            EXPECT_EQ(static_cast<int>(l.CodigoEmpresa), 1);
            EXPECT_EQ(static_cast<int>(l.CodigoApuracao), parcial_);
            return ui::mrCancel;
        });
        p.btnImprimirApuracao->click();
    });
    EXPECT_TRUE(aberto);
    EXPECT_EQ(F_Apuracao_icms_ipi, nullptr) << "freed after use";
}

// The principal's row is in editing while the detail is open: saving a partial then keeps the
// partial's row and its link in one transaction (a link that cannot be written leaves no row).
TEST_F(Parcial, APartialWhoseLinkCannotBeWrittenIsNotStoredWhileThePrincipalIsBeingEdited)
{
    auto& l = lista();
    ASSERT_TRUE(l.MainTable.locate("ID_APURACAO_ICMS", db::Value(principal_)));
    std::string erro;
    DialogScript dialogs;
    dialogs.expectModal(QStringLiteral("F_ApuracaoIcmsIPIDetalhe"), [&](QDialog&) {
        auto& d = detalhe();
        // The condition the test depends on: the principal must really be in editing when the
        // partial is saved.
        EXPECT_NE(d.MainTable->state(), db::DataSetState::Browse);
        DialogScript interno;
        interno.expectModal(QStringLiteral("F_ApuracaoIcmsIPIDetalheApuracaoParcial"), [&](QDialog&) {
            auto& p = parcial();
            p.Q_ApuracaoParcial.fieldByName("DATA_INICIAL").setValue(db::Value(dia(2024, 6, 1)));
            p.Q_ApuracaoParcial.fieldByName("DATA_FINAL").setValue(db::Value(dia(2024, 6, 15)));
            // The link's next key is taken already.
            const auto chave = t.conn().nextval("KELVO_FIS.SQ_RELACIONA_APURACAO_ICMS") + 1;
            // nextval has just used up one number, say 40, so the save will ask for 41. A row with
            // key 41 is put there first, and the link's insert then fails on the duplicate key.
            // The -1 references keep this row apart from real assessments.
            t.execute("INSERT INTO KELVO_FIS.RELACIONAMENTO_APURACAO_ICMS (ID_RELACIONAMENTO_APURACAO, "
                      "ID_APURACAO_ICMS_PARCIAL, ID_APURACAO_ICMS_PRINCIPAL) VALUES (:K, -1, -1)",
                      {{"K", db::Value(static_cast<std::int64_t>(chave))}});
            // The error must come out of the save itself, so the direct call is wrapped and its
            // text kept for the check after all the forms have closed.
            try {
                p.B_GravaClick();
            } catch (const std::exception& e) {
                erro = e.what();
            }
            p.Q_ApuracaoParcial.cancel();
            p.Q_ApuracaoParcial.cancelUpdates();
            return ui::mrCancel;
        });
        parcial().B_IncluiApuracaoParcial->click();
        // The principal's edit is dropped as well, so closing the detail posts nothing that could
        // change the count below.
        d.MainTable->cancel();
        d.MainTable->cancelUpdates();
        return ui::mrCancel;
    });
    l.B_AlteraClick();
    // The message has to name the link's table or its key. This shows that the save failed at the
    // link, and not earlier on one of the period checks.
    EXPECT_NE(erro.find("RELACIONAMENTO"), std::string::npos) << "the link's write failed: " << erro;
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM KELVO_FIS.APURACAO_ICMS WHERE CODIGO_EMPRESA = 1").toInt(), 2)
        << "May and June only: the partial's row went back with its link";
}
