// Partial assessments: the period rules, the grid and form of the detail's "Apuração Parcial" tab
// (new-row defaults, the save's validations, the link), the delete of a partial with everything it
// holds, its summaries with the credit carried in, and the write-back of its totals.
#include "ApuracaoFixture.h"

#include "assessment/ApuracaoParcial.h"
#include "assessment/RegrasParcial.h"
#include "assessment/TF_ApuracaoIcmsIPIDetalheApuracaoParcial.h"
#include "db/Query.h"
#include "ui/DBDateEdit.h"

#include <QToolButton>

using namespace assessment;
using base::Money;
using testsupport::DialogScript;

namespace {

base::DateTime dia(int a, int m, int d)
{
    return base::DateTime::fromParts(a, m, d);
}

Money m(const char* t)
{
    return Money::fromText(t);
}

} // namespace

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
        auto r = periodoParcialInvalido(dia(2024, 6, 1), dia(2024, 6, 30), c.inicio, c.fim);
        if (!c.mensagem)
            EXPECT_FALSE(r.has_value()) << c.inicio.toBrDate() << " " << (r ? r->toStdString() : "");
        else
            EXPECT_EQ(r.value_or(QString()), QString::fromUtf8(c.mensagem)) << c.inicio.toBrDate();
    }
}

class Parcial : public ApuracaoFixture {
protected:
    void SetUp() override
    {
        ApuracaoFixture::SetUp();
        principal_ = t.scalar("SELECT ID_APURACAO_ICMS FROM KELVO_FIS.APURACAO_ICMS WHERE CODIGO_EMPRESA = 1 AND MES = 6").toInt();
        lista();
        t.execute("UPDATE KELVO_FIS.APURACAO_ICMS SET GERA_BLOCO_K = 1, NOME_CONTADOR = 'Ana' WHERE ID_APURACAO_ICMS = :I",
                  {{"I", db::Value(principal_)}});
        lista().MainTable.close();
        lista().MainTable.open();
    }
    TF_ApuracaoIcmsIPIDetalheApuracaoParcial& parcial()
    {
        detalhe();
        return *F_ApuracaoIcmsIPIDetalheApuracaoParcial;
    }
    // Adds a partial through the tab's button with the period typed; `erro`: the save's refusal.
    void adiciona(const base::DateTime& inicio, const base::DateTime& fim, const char* erro = nullptr)
    {
        DialogScript dialogs;
        dialogs.expectModal(QStringLiteral("F_ApuracaoIcmsIPIDetalheApuracaoParcial"), [&](QDialog&) {
            auto& p = parcial();
            EXPECT_EQ(p.dtpDataInicial->text(), QStringLiteral("01/06/2024")) << "the principal's period first";
            p.Q_ApuracaoParcial.fieldByName("DATA_INICIAL").setValue(db::Value(inicio));
            p.Q_ApuracaoParcial.fieldByName("DATA_FINAL").setValue(db::Value(fim));
            try {
                p.B_GravaClick();
            } catch (const ui::Abort&) {
                // the refusal said so in its dialog; the row stays in editing
                EXPECT_EQ(p.Q_ApuracaoParcial.state(), db::DataSetState::Insert);
            }
            if (p.Q_ApuracaoParcial.state() != db::DataSetState::Browse) {
                p.Q_ApuracaoParcial.cancel();
                p.Q_ApuracaoParcial.cancelUpdates();
            }
            return ui::mrCancel;
        });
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
    EXPECT_EQ(t.rows("SELECT a.TIPO, a.ANO, a.MES, a.GERA_BLOCO_K, a.NOME_CONTADOR, a.CODIGO_EMPRESA, r.ID_APURACAO_ICMS_PRINCIPAL "
                     "FROM KELVO_FIS.APURACAO_ICMS a JOIN KELVO_FIS.RELACIONAMENTO_APURACAO_ICMS r "
                     "ON r.ID_APURACAO_ICMS_PARCIAL = a.ID_APURACAO_ICMS"),
              std::vector<std::string>{"P|2024|6|1|Ana|1|" + std::to_string(principal_)});
    EXPECT_EQ(parcial().Q_ApuracaoParcial.recordCount(), 1) << "the grid shows it";
    EXPECT_EQ(lista().MainTable.recordCount(), 2) << "the list leaves partials out: June and the closed May";
}

TEST_F(Parcial, TheSaveRefusesAPeriodOverlappingAnotherPartialByOneDay)
{
    adiciona(dia(2024, 6, 1), dia(2024, 6, 15));
    struct Caso {
        base::DateTime inicio, fim;
        const char* erro;
    };
    const Caso casos[] = {
        {dia(2024, 6, 15), dia(2024, 6, 30), "Já existe Apuração Parcial para o Período Informado! Por favor, verifique!"},
        {dia(2024, 6, 1), dia(2024, 6, 30),
         "Não é permitido informar um período parcial que seja igual ao da Apuração Principal! Por favor, verifique!"},
        {dia(2024, 5, 25), dia(2024, 6, 10),
         "Não é permitido informar um período que não esteja dentro do período da Apuração Principal! Por favor, verifique!"},
        {dia(2024, 6, 16), dia(2024, 6, 30), nullptr},
    };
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
    vinculaParcial(9001, 7);
    EXPECT_EQ(t.rows("SELECT ID_APURACAO_ICMS_PRINCIPAL FROM KELVO_FIS.RELACIONAMENTO_APURACAO_ICMS "
                     "WHERE ID_APURACAO_ICMS_PARCIAL = 9001"),
              std::vector<std::string>{"7"});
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
        p.abreParciais();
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
    EXPECT_EQ(restos(), (std::vector<std::string>{"APURACAO_ICMS=0", "RELACIONAMENTO=0", "ITEM=0", "DOC=0", "DOC_ITENS=0",
                                                  "RESSARCIMENTO=0", "ADICIONAIS=0", "IPI=0", "IPI_ITEM=0", "ST=0",
                                                  "ST_ITEM=0", "DIFAL=0", "DIFAL_ITEM=0", "TITULO=0", "CUSTO=0",
                                                  "PROPRIO=1"}));
    EXPECT_EQ(parcial().Q_ApuracaoParcial.recordCount(), 0);
}

TEST_F(ParcialCompleta, ADeleteThatFailsHalfWayLeavesEverythingAsItWas)
{
    const std::vector<std::string> antes = restos();
    // The reimbursements can no longer be deleted: the bill and the documents went before them.
    t.execute("DROP TABLE KELVO_FIS.RESSARCIMENTO");
    exclui();
    ASSERT_EQ(erros.size(), 1u);
    t.execute("CREATE TABLE KELVO_FIS.RESSARCIMENTO (ID_RESSARCIMENTO NUMBER(12), ID_APURACAO_ICMS_ITEM NUMBER(12))");
    std::vector<std::string> depois = restos();
    for (std::string& s : depois)
        if (s.rfind("RESSARCIMENTO=", 0) == 0)
            s = antes[5];
    EXPECT_EQ(depois, antes);
    EXPECT_EQ(parcial().Q_ApuracaoParcial.recordCount(), 1);
}

TEST_F(ParcialCompleta, ThePreviousCreditIsTheLatestEarlierRowOfTheWindowButThePrincipal)
{
    t.execute("UPDATE KELVO_FIS.APURACAO_ICMS SET SALDO_CREDOR_TRANSPORTAR = 50 WHERE ID_APURACAO_ICMS = :I",
              {{"I", db::Value(principal_)}});
    t.execute("INSERT INTO KELVO_FIS.APURACAO_ICMS (ID_APURACAO_ICMS, CODIGO_EMPRESA, TIPO, DATA_INICIAL, DATA_FINAL, "
              "SALDO_CREDOR_TRANSPORTAR) VALUES (9050, 1, 'P', DATE '2024-05-01', DATE '2024-05-31', 30)");
    t.execute("UPDATE KELVO_FIS.APURACAO_IPI SET DATA_INICIAL = DATE '2024-06-01', SALDO_CREDOR_TRANSPORTAR = 4 "
              "WHERE ID_APURACAO_IPI = 9001");
    t.execute("INSERT INTO KELVO_FIS.APURACAO_IPI (ID_APURACAO_IPI, CODIGO_EMPRESA, DATA_INICIAL, SALDO_CREDOR_TRANSPORTAR) "
              "VALUES (:I, 1, DATE '2024-06-01', 8)",
              {{"I", db::Value(principal_)}});
    t.execute("INSERT INTO KELVO_FIS.APURACAO_IPI (ID_APURACAO_IPI, CODIGO_EMPRESA, DATA_INICIAL, SALDO_CREDOR_TRANSPORTAR) "
              "VALUES (9050, 1, DATE '2024-05-01', 3)");
    struct Caso {
        const char* nome;
        base::DateTime inicio;
        const char* icms;
        const char* ipi;
    };
    const Caso casos[] = {
        {"first partial: the previous month", dia(2024, 6, 1), "30", "3"},
        {"later partial: the partial before it, never the principal", dia(2024, 6, 16), "12.5", "4"},
        {"nothing in the window", dia(2024, 8, 1), "0", "0"},
    };
    for (const Caso& c : casos) {
        ChaveParcial k{c.inicio, c.inicio, 1, 9002, principal_};
        const ResumoParcial r = resumoParcial(k);
        EXPECT_EQ(r.icms.saldoCredorAnterior, m(c.icms)) << c.nome;
        EXPECT_EQ(r.ipi.saldoCredorAnterior, m(c.ipi)) << c.nome;
    }
}

TEST_F(ParcialCompleta, TheTotalsOfItsStateRowsAreWrittenBackFloored)
{
    // An ST deduction above the balance (the amount to pay floored, the excess carried) and an FCP
    // row whose debit is its FCP.
    t.execute("UPDATE KELVO_FIS.APURACAO_ICMS_ST SET VALOR_SAIDA = 20 WHERE ID_APURACAO_ICMS_ST = 9601");
    t.execute("INSERT INTO KELVO_FIS.HISTORICO_ICMS (ID_HISTORICO_ICMS, TIPO, ESTORNO) VALUES (9991, 'E', 0)");
    t.execute("UPDATE KELVO_FIS.APURACAO_ICMS_ST_ITEM SET ID_HISTORICO_ICMS = 9991, VALOR = 30 WHERE ID_APURACAO_ICMS_ST_ITEM = 9611");
    t.execute("UPDATE KELVO_FIS.APURACAO_DIFAL SET VALOR_SAIDA_FCP = 8, VALOR_ENTRADA_FCP = 2 WHERE ID_APURACAO_DIFAL = 9701");
    t.execute("DELETE FROM KELVO_FIS.APURACAO_DIFAL_ITEM");
    auto& p = parcial();
    p.abreParciais();
    p.GravaAtualizaApuracaoIcmsST();
    p.GravaAtualizaApuracaoDIFAL();
    EXPECT_EQ(t.rows("SELECT TOTAL_DEBITO, DEDUCAO, IMPOSTO_RECOLHER, SALDO_CREDOR_TRANSPORTAR FROM KELVO_FIS.APURACAO_ICMS_ST"),
              std::vector<std::string>{"20|30|0|10"});
    EXPECT_EQ(t.rows("SELECT TOTAL_DEBITO, TOTAL_CREDITO, IMPOSTO_RECOLHER FROM KELVO_FIS.APURACAO_DIFAL"),
              std::vector<std::string>{"8|2|6"});
}
