// The demo reaches every path of the assessment: an assessment of every company assessed in both
// months, run (and the month before closed); the head office's typed entries in every table of
// entries, documents, additional information and reimbursements, and on its state rows; and each
// fund's figure, recomputed from the branch's invoices.

#include "base/Money.h"
#include "database/apuracao/EscritaApuracao.h"
#include "database/demo/Gerador.h"
#include "inscricao/Inscricao.h"
#include "testdb/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

using base::Money;
namespace fechamento = database::fechamento;

// Generates one demo database for the whole suite and checks its contents: which assessments exist
// and in what state, what the typed entries left in the tables around them, and whether the funds'
// entries agree with the invoices. The tests read rows as texts joined by a bar and compare them
// with expected lists, or sum amounts as Money. They share the database through a static pointer
// and store nothing themselves, so their order does not matter.
class DemoCaminhos : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Made once before the first test and kept until the last one has finished; a test that
        // changed the data would change it for the others too.
        t = new testdb::TestDatabase;
        database::demo::Opcoes o;
        o.notas = 300;
        database::demo::geraDemo(t->conn(), o);
    }
    static void TearDownTestSuite()
    {
        delete t;
        // Cleared so that the pointer does not outlive the database it pointed to.
        t = nullptr;
    }
    static Money soma(const std::string& sql, const testdb::Params& p = {})
    {
        // A SUM over no rows is NULL and becomes zero here. Two empty sums would therefore compare
        // equal, which is why the fund checks first require an amount above zero.
        const db::Value v = t->scalar(sql, p);
        return v.isNull() ? Money() : Money::fromDouble(v.toDouble());
    }
    // The assessment of the company for the month (not a partial).
    static db::Value apuracao(int empresa, int mes)
    {
        // The last condition wants a period that ends with the month it begins in: 1 to 30 June
        // passes, 1 to 15 June does not.
        return t->scalar("SELECT ID_APURACAO_ICMS FROM KELVO_FIS.APURACAO_ICMS WHERE CODIGO_EMPRESA = :E AND MES = :M "
                         "AND TIPO = 'P' AND DATA_FINAL = LAST_DAY(DATA_INICIAL)",
                         {{"E", db::Value(empresa)}, {"M", db::Value(mes)}});
    }
    static inline testdb::TestDatabase* t = nullptr;
};

TEST_F(DemoCaminhos, EveryCompanyAssessedHasBothMonthsRunAndTheMonthBeforeClosed)
{
    // NVL2 turns the dates into words, so the list does not depend on the days the demo used.
    // There is no filter on company or period, so an unexpected assessment, such as one of company
    // 3, would also fail the comparison.
    EXPECT_EQ(t->rows("SELECT CODIGO_EMPRESA, MES, UF, NVL2(DATA_APURACAO, 'run', '-'), NVL2(DATA_FECHAMENTO, 'closed', 'open') "
                      "FROM KELVO_FIS.APURACAO_ICMS ORDER BY CODIGO_EMPRESA, MES"),
              (std::vector<std::string>{"1|5|SP|run|closed", "1|6|SP|run|open", "2|5|SP|run|closed", "2|6|SP|run|open",
                                        "4|5|MS|run|closed", "4|6|MS|run|open", "5|5|GO|run|closed", "5|6|GO|run|open",
                                        "6|5|MT|run|closed", "6|6|MT|run|open"}))
        << "company 3 is consolidated into the head office's";
    // One closed IPI assessment for each of the five companies listed above.
    EXPECT_EQ(t->scalar("SELECT COUNT(*) FROM KELVO_FIS.APURACAO_IPI WHERE DATA_FECHAMENTO IS NOT NULL").toInt(), 5);
}

TEST_F(DemoCaminhos, TheTypedEntriesFillEveryTableOfEntries)
{
    // The head office is company 1; the queries below on its entries use this June assessment.
    const db::Value junho = apuracao(1, 6);
    // Sorted as numbers, which puts 18 after 9; as text it would follow 1.
    EXPECT_EQ(t->rows("SELECT ID_HISTORICO_ICMS FROM KELVO_FIS.APURACAO_ICMS_ITEM WHERE ID_APURACAO_ICMS = :ID "
                      "AND ORIGEM = 'M' AND AUTOMATICO = 0 ORDER BY 1",
                      {{"ID", junho}}),
              (std::vector<std::string>{"1", "3", "4", "6", "8", "9", "18"}));
    // The IPI assessment is looked up with the ICMS assessment's id, so the two must carry the
    // same number.
    EXPECT_EQ(t->scalar("SELECT COUNT(*) FROM KELVO_FIS.APURACAO_IPI_ITEM WHERE ID_APURACAO_IPI = :ID", {{"ID", junho}}).toInt(),
              3)
        << "a credit and a deduction before the run, a credit reversal after it";

    // The document of the import credit: an NF-e of a supplier, its two materials sharing the entry's value.
    EXPECT_EQ(t->rows("SELECT i.ID_HISTORICO_ICMS, m.CODIGO, d.TIPO, COUNT(x.ID_DOC_ITEM), SUM(x.VALOR_AJUSTE), i.VALOR "
                      "FROM KELVO_FIS.HISTORICO_ICMS_DOC d JOIN KELVO_FIS.APURACAO_ICMS_ITEM i "
                      "ON i.ID_APURACAO_ICMS_ITEM = d.ID_APURACAO_ICMS_ITEM "
                      "JOIN KELVO_FIS.MODELO_DOCUMENTO_EFD m ON m.ID_MODELO_DOCUMENTO_EFD = d.MODELO "
                      "JOIN KELVO_MAT.FORNECEDOR f ON f.ID_ENTIDADE = d.ID_ENTIDADE_EMITENTE "
                      "JOIN KELVO_FIS.HISTORICO_ICMS_DOC_ITENS x ON x.ID_HISTORICO_ICMS_DOC = d.ID_HISTORICO_ICMS_DOC "
                      "JOIN KELVO_MAT.MATERIAL mt ON mt.CODIGO_MATERIAL = x.CODIGO_MATERIAL "
                      "GROUP BY i.ID_HISTORICO_ICMS, m.CODIGO, d.TIPO, i.VALOR"),
              (std::vector<std::string>{"4|55|E|2|940|940"}));
    // The legal process of the debit reversal.
    EXPECT_EQ(t->rows("SELECT i.ID_HISTORICO_ICMS, a.ORIGEM_PROCESSO, NVL2(a.NUMERO_PROCESSO, 'process', '-'), "
                      "NVL2(a.DESCRICAO, 'described', '-') FROM KELVO_FIS.HISTORICO_ICMS_INF_ADICIONAIS a "
                      "JOIN KELVO_FIS.APURACAO_ICMS_ITEM i ON i.ID_APURACAO_ICMS_ITEM = a.ID_APURACAO_ICMS_ITEM"),
              (std::vector<std::string>{"6|2|process|described"}));
    // The reimbursement: a line of table Q26 for the entry of sub-item 2.10, of its whole value.
    const auto ressarcimento = t->rows("SELECT r.TIPO_TABELA, h.CODIGO_SUBITEM, r.VALOR, i.VALOR, r.NOTA_FISCAL, r.IE "
                                       "FROM KELVO_FIS.RESSARCIMENTO r JOIN KELVO_FIS.APURACAO_ICMS_ITEM i "
                                       "ON i.ID_APURACAO_ICMS_ITEM = r.ID_APURACAO_ICMS_ITEM JOIN KELVO_FIS.HISTORICO_ICMS h "
                                       "ON h.ID_HISTORICO_ICMS = i.ID_HISTORICO_ICMS WHERE i.ID_APURACAO_ICMS = :ID",
                                       {{"ID", junho}});
    // ASSERT, because the lines below index the first row.
    ASSERT_EQ(ressarcimento.size(), 1u);
    // The IE is selected last, so cutting at the last bar separates it from the fixed part. The
    // sub-item is a number in the table, so 2.10 reads as 2,1 with the decimal comma.
    EXPECT_EQ(ressarcimento[0].substr(0, ressarcimento[0].rfind('|')), "Q26|2,1|128,4|128,4|004512");
    // The registration number is checked for being valid in SP, not for one particular value.
    EXPECT_TRUE(inscricao::valida(ressarcimento[0].substr(ressarcimento[0].rfind('|') + 1), "SP")) << ressarcimento[0];

    // On the state rows, and in their summaries.
    auto linha = [&](const char* consulta, const char* uf) -> fechamento::Linha {
        // Runs the named summary for June and picks the row of one state. When there is none it
        // records a failure and returns an empty row, since a fatal assertion cannot be used in a
        // lambda that returns a value.
        for (const auto& l : fechamento::linhas(t->conn(), fechamento::sql(consulta), {{"P_ID_APURACAO_ICMS", junho}}))
            if (l.at("UF").toString() == uf)
                return l;
        ADD_FAILURE() << consulta << " has no row of " << uf;
        return {};
    };
    const fechamento::Linha st = linha("Q_ResumoIcmsST", "SP");
    const fechamento::Linha difal = linha("Q_ResumoDIFAL", "RJ");
    const fechamento::Linha fcp = linha("Q_ResumoFCP", "RJ");
    // An empty row has no columns to read, and its absence is already recorded; the check lets the
    // other summaries still be compared.
    if (!st.empty()) {
        // Both sides are compared as Money, so the binary fraction of a double such as 33.21 plays
        // no part.
        EXPECT_EQ(Money::fromDouble(st.at("OUTROS_CREDITO_ICMS").toDouble()), Money::fromText("33.21"));
    }
    if (!difal.empty()) {
        EXPECT_EQ(Money::fromDouble(difal.at("DEDUCAO_DIFAL").toDouble()), Money::fromText("4.56"));
    }
    if (!fcp.empty()) {
        // The FCP summary delivers this amount in a column that carries DIFAL in its name.
        EXPECT_EQ(Money::fromDouble(fcp.at("OUTROS_DEBITOS_DIFAL").toDouble()), Money::fromText("7.89"));
    }
}

TEST_F(DemoCaminhos, EachFundHasItsFigureInBothMonths)
{
    for (int mes : {5, 6}) {
        SCOPED_TRACE("month " + std::to_string(mes));
        const testdb::Params mesDe = {{"M", db::Value(mes)}};
        auto entradas = [&](int empresa, const char* origem) {
            return soma("SELECT SUM(VALOR) FROM KELVO_FIS.APURACAO_ICMS_ITEM WHERE ID_APURACAO_ICMS = :ID AND ORIGEM = :O",
                        {{"ID", apuracao(empresa, mes)}, {"O", db::Value(origem)}});
        };
        // Appended to each query, so these must already have a WHERE, call the view v and bind :M.
        // Documents with the four listed situations are left out of the recomputed figures.
        const char* doMes = " AND EXTRACT(MONTH FROM v.DATA_EMISSAO) = :M AND v.COD_SIT NOT IN ('02', '03', '04', '05')";
        // FUNDERSUL: what the invoicing charged on Campo Grande's grain.
        const Money fundersul =
            soma(std::string("SELECT SUM(v.VALOR_FUNDERSUL) FROM KELVO_FIS.V_NOTA_SAIDA_ICMS v WHERE v.CODIGO_EMPRESA = 4") +
                     doMes,
                 mesDe);
        // Makes sure the month has a charge at all; otherwise zero would match a missing entry.
        EXPECT_GT(fundersul.sign(), 0);
        EXPECT_EQ(entradas(4, "U"), fundersul);
        // FUNDEINFRA: 1.65 % of the accounting value of each of Rio Verde's exit lines under the grain
        // category, in cents.
        const Money fundeinfra = soma(std::string("SELECT SUM(ROUND(v.VALOR_CONTABIL * 1.65 / 100, 2)) FROM "
                                                  "KELVO_FIS.V_NOTA_SAIDA_ICMS v WHERE v.CODIGO_EMPRESA = 5 "
                                                  "AND v.CATEGORIA = 3") + doMes,
                                      mesDe);
        EXPECT_GT(fundeinfra.sign(), 0);
        // Rounding happens per line before the sum, and the order matters: two lines of 1.00 give
        // 0.02 each, 0.04 together, while 1.65 % of 2.00 would give 0.03.
        EXPECT_EQ(entradas(5, "I"), fundeinfra);
        // FEEF: 15 % of the ICMS relieved on Rondonópolis's exits.
        const Money base = soma(std::string("SELECT SUM(NVL(v.VALOR_DESONERACAO_ICMS, 0)) + SUM(CASE WHEN v.VALOR_CREDITO_PRESUMIDO > 0 "
                                "THEN v.VALOR_CREDITO_PRESUMIDO ELSE 0 END) FROM KELVO_FIS.V_NOTA_SAIDA_ICMS v "
                                "WHERE v.CODIGO_EMPRESA = 6") + doMes,
                    mesDe);
        EXPECT_GT(base.sign(), 0);
        // Here the rate is applied once to the month's total and rounded afterwards, unlike the
        // line by line rounding above: a base of 100.05 gives 15.0075, stored as 15.01.
        EXPECT_EQ(entradas(6, "F"), base.times(0.15, 2));
    }
}

} // namespace
