// The demo generator: its options, the company group, valid registrations, the smallest demo and
// the same rows for the same seed.

#include "database/apuracao/EscritaApuracao.h"
#include "database/demo/DemoData.h"
#include "database/demo/Documentos.h"
#include "database/demo/Gerador.h"
#include "inscricao/Inscricao.h"
#include "db/Statement.h"
#include "testdb/TestDatabase.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using namespace database::demo;

TEST(GeradorOpcoes, RefusesBadOptionsWithAClearMessage)
{
    // The limits are tried from both sides: 12 and 1000000 pass, 11 and 1000001 are refused, and
    // 2008-12 is the month just before the first one allowed. 12a must be refused whole, not read
    // as 12.
    struct Case {
        std::vector<std::string> args;
        const char* mensagem; // nullptr: accepted
    } cases[] = {
        {{"--notas", "12"}, nullptr},
        {{"--notas", "1000000", "--mes", "2025-01", "--seed", "7", "--inconsistencias"}, nullptr},
        {{"--notas", "11"}, "--notas 11: o número de documentos é um número inteiro de 12 a 1000000."},
        {{"--notas", "1000001"}, "--notas 1000001: o número de documentos é um número inteiro de 12 a 1000000."},
        {{"--notas", "12a"}, "--notas 12a: o número de documentos é um número inteiro de 12 a 1000000."},
        {{"--notas"}, "A opção --notas precisa de um valor: o número de documentos, de 12 a 1000000."},
        {{"--mes", "2024-13"}, "--mes 2024-13: o mês se escreve AAAA-MM, de 2009-01 em diante (2024-06)."},
        {{"--mes", "06/2024"}, "--mes 06/2024: o mês se escreve AAAA-MM, de 2009-01 em diante (2024-06)."},
        {{"--mes", "2008-12"}, "--mes 2008-12: o mês se escreve AAAA-MM, de 2009-01 em diante (2024-06)."},
        {{"--seed", "-1"}, "--seed -1: a semente é um número inteiro de 0 para cima."},
        {{"--seed", "x"}, "--seed x: a semente é um número inteiro de 0 para cima."},
        {{"--parcial"}, nullptr},
        {{"--fecha-mes"}, nullptr},
        {{"--parcela"}, "A opção --parcela não existe."},
    };
    for (const Case& c : cases) {
        Opcoes o;
        const auto erro = leOpcoes(c.args, o);
        // leOpcoes hands back the refusal text, or nothing when it accepts. With value_or, a bad
        // option that gets accepted shows up as "(accepted)" against the expected message instead
        // of reading an empty optional.
        if (c.mensagem)
            EXPECT_EQ(erro.value_or("(accepted)"), c.mensagem) << c.args[0];
        else
            EXPECT_FALSE(erro) << *erro;
    }
    Opcoes o;
    ASSERT_FALSE(leOpcoes({"--notas", "500", "--mes", "2023-02", "--seed", "99"}, o));
    EXPECT_EQ(o.notas, 500);
    EXPECT_EQ(o.ano, 2023);
    EXPECT_EQ(o.mes, 2);
    EXPECT_EQ(o.semente, 99u);
    EXPECT_FALSE(o.parcial);
    EXPECT_FALSE(o.fechaMes) << "the month stays open for \"&Apurar\"";
    ASSERT_FALSE(leOpcoes({"--parcial", "--fecha-mes"}, o));
    EXPECT_TRUE(o.parcial);
    EXPECT_TRUE(o.fechaMes);
}

TEST(Gerador, TheSmallestDemoIsTheTwelveFixedDocuments)
{
    testdb::TestDatabase t;
    Opcoes o;
    // 12 is the lowest count leOpcoes accepts; the other options keep their defaults, whose month
    // is June 2024, as the filter below relies on.
    o.notas = 12;
    geraDemo(t.conn(), o);
    // The demo month; the month before is the closed one it carries its credit from.
    const char* junho = " WHERE DATA_SAIDA_ENTRADA >= DATE '2024-06-01'";
    EXPECT_EQ(t.scalar(std::string("SELECT COUNT(*) FROM KELVO_NFE.NOTA_FISCAL") + junho).toInt(), 12);
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM KELVO_FIS.EMPRESA").toInt(), 3) << "no branches outside São Paulo below 200";
    EXPECT_EQ(t.scalar(std::string("SELECT COUNT(*) FROM KELVO_NFE.NOTA_FISCAL") + junho + " AND SITUACAO = 'C'").toInt(), 1);
    // Both document kinds must be present even at the minimum size: in the national layout 55 is
    // the NF-e and 57 the CT-e.
    EXPECT_EQ(t.rows(std::string("SELECT DISTINCT MODELO FROM KELVO_NFE.NOTA_FISCAL") + junho + " ORDER BY MODELO"),
              (std::vector<std::string>{"55", "57"}));
    // Sums above zero, since a row whose amount is zero would still be counted. These five queries
    // name no period, so an amount in the month before counts as well.
    EXPECT_GT(t.scalar("SELECT SUM(VLR_ICMS_INTER_UF_DESTINO_TOT) FROM KELVO_FIS.V_NOTA_SAIDA_ICMS").toDouble(), 0);
    EXPECT_GT(t.scalar("SELECT SUM(VALOR_ICMS_DIFERENCIAL) FROM KELVO_FIS.V_NOTA_ENTRADA_ICMS").toDouble(), 0);
    EXPECT_GT(t.scalar("SELECT SUM(VALOR_DESONERACAO_ICMS) FROM KELVO_FIS.V_NOTA_SAIDA_ICMS").toDouble(), 0);
    EXPECT_GT(t.scalar("SELECT SUM(VALOR_ICMS_ST) FROM KELVO_FIS.V_NOTA_SAIDA_ICMS").toDouble(), 0);
    EXPECT_GT(t.scalar("SELECT SUM(VALOR_CREDITO_PRESUMIDO) FROM KELVO_FIS.V_NOTA_ENTRADA_ICMS").toDouble(), 0)
        << "the return of the presumed-credit sale";
}

TEST(Gerador, TheCompanyGroupAndItsRegistrations)
{
    testdb::TestDatabase t;
    Opcoes o;
    o.notas = 400;
    geraDemo(t.conn(), o);
    // Ordered by code, so e[k] below is company k + 1: e[0] is the head office and e[2] company 3.
    const auto empresas = t.rows("SELECT CODIGO_EMPRESA, CGC, INSCRICAO_ESTADUAL, UF FROM KELVO_FIS.EMPRESA ORDER BY 1");
    ASSERT_EQ(empresas.size(), 6u);
    std::vector<std::vector<std::string>> e;
    for (const std::string& r : empresas) {
        std::vector<std::string> campos;
        std::size_t p = 0;
        // Cuts the row at each bar. For "1|A|B|SP" p goes 0, 2, 4, 6 and the loop adds 1, A and B;
        // two bars side by side give an empty field, so the columns keep their positions.
        for (std::size_t q; (q = r.find('|', p)) != std::string::npos; p = q + 1)
            campos.push_back(r.substr(p, q - p));
        campos.push_back(r.substr(p));
        EXPECT_TRUE(cnpjValido(campos[1])) << r;
        EXPECT_TRUE(inscricao::valida(campos[2], campos[3])) << r;
        e.push_back(campos);
    }
    EXPECT_EQ(e[0][1], e[2][1]) << "company 3 is the head office's establishment";
    EXPECT_EQ(e[0][2], e[2][2]);
    // Index 2 is left out: company 3 shares the head office's number and would fail the second
    // check.
    for (int k : {1, 3, 4, 5}) {
        // The first 8 of a CNPJ's 14 digits are the root shared by the establishments of one
        // company; the rest tells them apart.
        EXPECT_EQ(e[k][1].substr(0, 8), e[0][1].substr(0, 8)) << "branches on the same root";
        EXPECT_NE(e[k][1], e[0][1]);
    }
    EXPECT_EQ(e[3][3], "MS");
    EXPECT_EQ(e[4][3], "GO");
    EXPECT_EQ(e[5][3], "MT");
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM KELVO.USUARIO_EMPRESA WHERE USUARIO = :U", {{"U", db::Value(kDemoUser)}}).toInt(), 6);
    // Company 3 has documents under its own code although it has no assessment of its own, as the
    // count of 10 below shows.
    EXPECT_GT(t.scalar("SELECT COUNT(*) FROM KELVO_NFE.NOTA_FISCAL WHERE CODIGO_EMPRESA = 3").toInt(), 0);
    for (const std::string& doc : t.rows("SELECT CPF_CNPJ FROM KELVO_VEN.ENTIDADE WHERE CPF_CNPJ IS NOT NULL"))
        EXPECT_TRUE(doc.size() == 14 ? cnpjValido(doc) : cpfValido(doc)) << doc;
    // All valid but the two doubtful customers of the month before, whom the PGVAT's report lists.
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM KELVO_VEN.ENTIDADE WHERE NOME IN ('Comercial Dígito Trocado Ltda', "
                       "'Distribuidora Inscrição Curta Ltda')").toInt(), 2);
    for (const std::string& r : t.rows("SELECT RG_INSCRICAO || '|' || UF FROM KELVO_VEN.ENTIDADE WHERE RG_INSCRICAO IS NOT NULL "
                                       "AND NOME NOT IN ('Comercial Dígito Trocado Ltda', 'Distribuidora Inscrição Curta Ltda')")) {
        const auto bar = r.find('|');
        EXPECT_TRUE(inscricao::valida(r.substr(0, bar), r.substr(bar + 1))) << r;
    }
    // The office is an active supplier, as the assessment's save requires.
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM KELVO_FIS.APURACAO_ICMS a JOIN KELVO_MAT.FORNECEDOR f "
                       "ON f.ID_ENTIDADE = a.ID_ENTIDADE_ESCRITORIO AND f.SITUACAO = 'A'")
                  .toInt(),
              10)
        << "companies 1, 2 and the three branches, the demo month and the month before";
    // The notas option counts the demo month alone; the documents of the month before come on top.
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM KELVO_NFE.NOTA_FISCAL WHERE DATA_SAIDA_ENTRADA >= DATE '2024-06-01'").toInt(),
              400);
}

// What the seed test compares: the company rows, then one row per note item with its note's key
// fields repeated. Ids and access keys are included, so the numbering has to repeat as well. A
// note without items does not appear, because of the inner join.
std::vector<std::string> conteudo(testdb::TestDatabase& t)
{
    std::vector<std::string> out = t.rows("SELECT CODIGO_EMPRESA, CGC, INSCRICAO_ESTADUAL FROM KELVO_FIS.EMPRESA ORDER BY 1");
    // Ordered by item id, as the two lists are compared position by position and the engine
    // promises no order without it.
    for (const std::string& r :
         t.rows("SELECT n.ID_NOTA_FISCAL, n.CODIGO_EMPRESA, n.TIPO_DOCUMENTO, n.DATA_EMISSAO, n.CHAVE_ACESSO, i.CFOP, "
                "i.VALOR_CONTABIL, i.VALOR_ICMS, i.VALOR_ICMS_ST FROM KELVO_NFE.NOTA_FISCAL n JOIN KELVO_NFE.ITEM_NOTA i "
                "ON i.ID_NOTA_FISCAL = n.ID_NOTA_FISCAL ORDER BY i.ID_ITEM_NOTA"))
        out.push_back(r);
    return out;
}

TEST(Gerador, TheSameSeedGivesTheSameRows)
{
    Opcoes o;
    o.notas = 60;
    o.semente = 42;
    // One database per run, because geraDemo refuses one that already has companies.
    testdb::TestDatabase a;
    testdb::TestDatabase b;
    testdb::TestDatabase c;
    geraDemo(a.conn(), o);
    geraDemo(b.conn(), o);
    o.semente = 43;
    geraDemo(c.conn(), o);
    EXPECT_EQ(conteudo(a), conteudo(b));
    EXPECT_NE(conteudo(a), conteudo(c));
}

TEST(Gerador, InconsistenciesAndTheMonth)
{
    testdb::TestDatabase t;
    Opcoes o;
    o.notas = 12;
    o.ano = 2025;
    o.mes = 2;
    o.inconsistencias = true;
    geraDemo(t.conn(), o);
    // The range is half open: from 1 January up to but not including 1 March, so a document late
    // on 28 February still counts as inside.
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM KELVO_NFE.NOTA_FISCAL WHERE DATA_SAIDA_ENTRADA < DATE '2025-01-01' "
                       "OR DATA_SAIDA_ENTRADA >= DATE '2025-03-01'")
                  .toInt(),
              0)
        << "the month and the closed month before it";
    // 12 asked for plus 2 makes 14: the inconsistent notes do not take the place of regular ones.
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM KELVO_NFE.NOTA_FISCAL WHERE DATA_SAIDA_ENTRADA >= DATE '2025-02-01'").toInt(), 14)
        << "the two inconsistent notes on top";
    EXPECT_EQ(t.rows("SELECT TIPO, DESCRICAO_INCONSISTENCIA FROM TABLE(KELVO_FIS.PKG_INCONSISTENCIA_FISCAL."
                     "PPL_INCONSISTENCIA_FISCAL(1, DATE '2025-02-01', DATE '2025-02-28'))"),
              (std::vector<std::string>{"S|Nota emitida em contingência não autorizada", "E|Nota em digitação"}));
}

TEST(Gerador, APartialOfTheFirstFortnightRunThroughItsStepsWithItsTotalsWritten)
{
    testdb::TestDatabase t;
    Opcoes o;
    o.notas = 12;
    o.parcial = true;
    geraDemo(t.conn(), o);
    // Reaches both assessments through the link row: a is the partial, p the principal, fixed to
    // company 1 and the full month of June. NVL turns a null run date into '-', which is how a
    // principal not yet run reads.
    const auto vinculo = t.rows("SELECT TO_CHAR(a.DATA_INICIAL, 'DD/MM/YYYY'), TO_CHAR(a.DATA_FINAL, 'DD/MM/YYYY'), a.TIPO, "
                                "a.USUARIO_APURACAO, TO_CHAR(a.DATA_APURACAO, 'DD/MM/YYYY'), "
                                "NVL(TO_CHAR(p.DATA_APURACAO, 'DD/MM/YYYY'), '-') "
                                "FROM KELVO_FIS.RELACIONAMENTO_APURACAO_ICMS r "
                                "JOIN KELVO_FIS.APURACAO_ICMS a ON a.ID_APURACAO_ICMS = r.ID_APURACAO_ICMS_PARCIAL "
                                "JOIN KELVO_FIS.APURACAO_ICMS p ON p.ID_APURACAO_ICMS = r.ID_APURACAO_ICMS_PRINCIPAL "
                                "WHERE p.CODIGO_EMPRESA = 1 AND p.DATA_INICIAL = DATE '2024-06-01' "
                                "AND p.DATA_FINAL = DATE '2024-06-30'");
    ASSERT_EQ(vinculo.size(), 1u) << "one partial, linked to June's assessment of company 1";
    EXPECT_EQ(vinculo[0], "01/06/2024|15/06/2024|P|KELVO_USER_DEMO|16/06/2024|-") << "run; its principal is not";
    // Neither this query nor the next has a filter, which works as long as the demo links a single
    // partial. Both ids come from the same row then.
    const db::Value parcial = t.scalar("SELECT ID_APURACAO_ICMS_PARCIAL FROM KELVO_FIS.RELACIONAMENTO_APURACAO_ICMS");
    const db::Value principal = t.scalar("SELECT ID_APURACAO_ICMS_PRINCIPAL FROM KELVO_FIS.RELACIONAMENTO_APURACAO_ICMS");
    // AUTOMATICO 0 picks the entries typed by hand. t.rows writes a decimal comma, so 486.75 reads
    // 486,75.
    EXPECT_EQ(t.rows("SELECT ORIGEM, VALOR FROM KELVO_FIS.APURACAO_ICMS_ITEM WHERE ID_APURACAO_ICMS = :P AND AUTOMATICO = 0",
                     {{"P", parcial}}),
              (std::vector<std::string>{"M|486,75"}))
        << "its typed entry";
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM KELVO_FIS.APURACAO_ICMS_ITEM c JOIN KELVO_FIS.APURACAO_ICMS_ITEM s "
                       "ON s.ID_APURACAO_ICMS_ITEM = c.ID_APURACAO_ICMS_ITEM_PARCIAL WHERE c.ID_APURACAO_ICMS = :ID "
                       "AND c.ORIGEM = 'I' AND s.ID_APURACAO_ICMS = :P AND s.VALOR = 486.75",
                       {{"ID", principal}, {"P", parcial}})
                  .toInt(),
              1)
        << "copied into the principal";

    // The totals on its row and on its IPI row are its summary's.
    db::Statement resumo(t.conn(), database::fechamento::sql("QryResumoParcial"));
    resumo.bind("DATA_INICIAL", db::Value(base::DateTime::fromParts(2024, 6, 1)));
    resumo.bind("DATA_FINAL", db::Value(base::DateTime::fromParts(2024, 6, 15)));
    resumo.bind("CODIGO_EMPRESA", db::Value(1));
    resumo.bind("ID_APURACAO", parcial);
    resumo.bind("ID_APURACAO_PRINCIPAL", principal);
    ASSERT_TRUE(resumo.execute());
    auto coluna = [&](const char* nome) {
        for (int i = 0; i < resumo.columnCount(); ++i)
            if (resumo.columnName(i) == nome)
                return resumo.value(i).toDouble();
        ADD_FAILURE() << nome;
        return 0.0;
    };
    for (const auto& [gravada, origem] : database::fechamento::kTotaisFechamento)
        EXPECT_NEAR(t.scalar(std::string("SELECT ") + gravada + " FROM KELVO_FIS.APURACAO_ICMS WHERE ID_APURACAO_ICMS = :P",
                             {{"P", parcial}})
                        .toDouble(),
                    coluna(origem), 0.00001)
            << gravada;
    // At least the typed 486.75 must be in the credits; the limit sits a cent lower to leave room
    // for the rounding of the double.
    EXPECT_GT(coluna("OUTROS_CREDITO_ICMS"), 486.74);
    EXPECT_NEAR(coluna("SALDO_CREDOR_ICMS"),
                t.scalar("SELECT SALDO_CREDOR_TRANSPORTAR FROM KELVO_FIS.APURACAO_ICMS WHERE CODIGO_EMPRESA = 1 "
                         "AND DATA_INICIAL = DATE '2024-05-01'")
                    .toDouble(),
                0.00001)
        << "the credit May carries";
    // Without this, two zeros would satisfy the comparison above.
    EXPECT_GT(coluna("SALDO_CREDOR_ICMS"), 0);
    // The IPI row has the same id as its assessment, so :P finds it by ID_APURACAO_IPI. The pairs
    // again go from stored column to summary column.
    for (const auto& [gravada, origem] : {std::pair{"SALDO_CREDOR_PERIODO_ANTERIOR", "SALDO_CREDOR_IPI"},
                                          std::pair{"IMPOSTO_RECOLHER", "IMPOSTO_RECOLHER_IPI"},
                                          std::pair{"SALDO_CREDOR_TRANSPORTAR", "SALDOCR_TRANS_SEGUINTE_IPI"},
                                          std::pair{"TOTAL_DEBITO", "TOTAL_DEBITO_IMPOSTO_IPI"}})
        EXPECT_NEAR(t.scalar(std::string("SELECT ") + gravada + " FROM KELVO_FIS.APURACAO_IPI WHERE ID_APURACAO_IPI = :P "
                                                                "AND CODIGO_EMPRESA = 1",
                             {{"P", parcial}})
                        .toDouble(),
                    coluna(origem), 0.00001)
            << "IPI " << gravada;
}

TEST(Gerador, WritesNothingIntoADatabaseWithCompanies)
{
    testdb::TestDatabase t;
    t.execute("INSERT INTO KELVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (9, 'Existente')");
    EXPECT_THROW(geraDemo(t.conn(), Opcoes{}), db::SqlError);
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM KELVO_FIS.EMPRESA").toInt(), 1);
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM KELVO.CONFIG_KELVO").toInt(), 0);
    Opcoes fora;
    // Below the minimum of 12: geraDemo checks the options itself, for callers that do not pass
    // through leOpcoes. The database is empty, so companies cannot be the cause.
    fora.notas = 5;
    testdb::TestDatabase vazia;
    EXPECT_THROW(geraDemo(vazia.conn(), fora), db::SqlError);
    EXPECT_EQ(vazia.scalar("SELECT COUNT(*) FROM KELVO_NFE.NOTA_FISCAL").toInt(), 0);
}

// Two generators on one new database at once, each on a session of its own: one writes the demo,
// the other is refused as a database with companies is, on the file and on a server alike.
TEST(Gerador, TwoGeneratorsAtOnceWriteOneDemo)
{
    testdb::TestDatabase t{[] {
        testdb::Options o;
        o.onFile = true;
        return o;
    }()};
    auto a = t.openSession();
    auto b = t.openSession();
    std::string erros[2];
    std::atomic<int> prontos{0};
    auto gera = [&](db::Connection& c, std::string& erro) {
        ++prontos;
        // Both threads spin here until the second arrives, so the two runs start as close together
        // as possible; if one came late, the first could finish and the race would not be tried.
        while (prontos < 2) {
        }
        try {
            Opcoes o;
            o.notas = 12;
            geraDemo(c, o);
        } catch (const db::SqlError& e) {
            // Each thread writes its own string, so no lock is needed. An exception of another
            // type would leave the thread function and end the process.
            erro = e.cause();
        }
    };
    // std::thread copies its arguments, so std::ref is needed to reach the real connection and
    // string.
    std::thread ta(gera, std::ref(*a), std::ref(erros[0]));
    std::thread tb(gera, std::ref(*b), std::ref(erros[1]));
    ta.join();
    tb.join();
    const std::string recusa = "O banco de dados " + a->path()
                               + " já tem empresas: a demonstração só é escrita num banco novo, e nada foi escrito.";
    // Either one may win. The winner's text is empty and the loser's is the refusal; two empty
    // texts or two refusals fail.
    EXPECT_TRUE((erros[0].empty() && erros[1] == recusa) || (erros[1].empty() && erros[0] == recusa))
        << erros[0] << " / " << erros[1];
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM KELVO_NFE.NOTA_FISCAL WHERE DATA_SAIDA_ENTRADA >= DATE '2024-06-01'").toInt(), 12);
}

} // namespace
