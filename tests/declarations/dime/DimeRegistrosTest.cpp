// The DIME's records against the table transcribed from its layout, their refusals of values that
// do not fit, the items of record 30 case by case, and the checker's counts and totals.

#include "declarations/dime/ItensApuracao.h"
#include "declarations/dime/Registros.h"

#include "declcheck/RecordFileChecker.h"

#include "base/DateTime.h"
#include "base/Money.h"
#include "textfile/RecordLayout.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using declaracoes::dime::registros;
using testsupport::linhaDoRegistro;

// Both the comparison of the layouts and the checker further down read this table.
const std::string kTabela = std::string(KELVO_TEST_DATA) + "/declaracoes/dime/registros.tsv";

// Amounts are written as decimal text, so a case shows the very digits it means instead of a
// double close to them.
base::Money m(const char* texto)
{
    return base::Money::fromText(texto);
}

TEST(DimeRegistros, EveryRecordEqualsTheLayoutsTable)
{
    // The function returns the differences as texts, so a failure prints what differs; an empty
    // vector means the layouts and the table agree.
    EXPECT_EQ(testsupport::diferencasDaTabela(registros().todos(), kTabela), std::vector<std::string>{});
    // Just the types whose length is not 24 are listed. An item line has 24 characters: 2 of type,
    // 2 of quadro, 3 of item and 17 of amount.
    const std::map<std::string, int> comprimentos = {{"20", 65}, {"21", 85}, {"22", 94}, {"23", 94}, {"33", 54},
                                                     {"46", 41}, {"47", 26}, {"49", 91}, {"50", 108}, {"98", 9},
                                                     {"99", 14}};
    for (const textfile::RecordLayout* l : registros().todos()) {
        // The record type is the last word of the layout's name. A layout whose name ended
        // otherwise would miss the map and be held to 24.
        const std::string tipo = l->name().substr(l->name().rfind(' ') + 1);
        const auto c = comprimentos.find(tipo);
        EXPECT_EQ(l->length(), c == comprimentos.end() ? 24 : c->second) << l->name() << " (an item line otherwise)";
    }
}

TEST(DimeRegistros, ValuesAreWrittenInTheirFormsAndOneThatDoesNotFitIsRefused)
{
    const auto& r = registros();
    // Amounts are written in cents, padded with zeros on the left: 1234.5 in an item line gives
    // 00000000000123450. 1.0e15 is refused because in cents it takes 18 digits. Names are padded
    // with blanks to 50 characters, and dates in record 33 go day first, 10062024. Values a case
    // does not give can come from the layout itself, such as the 12 after the type in record 33 or
    // the final 00001 of record 99.
    const struct Caso {
        const char* caso;
        const textfile::RecordLayout* layout;
        std::vector<std::pair<std::string, textfile::FieldValue>> valores;
        std::string esperado; // the line, or the start of the refusal
    } casos[] = {
        {"the accountant", &r.r20, {{"CPF", "12345678909"}, {"NOME", "Maria Aparecida Souza"}},
         "20  12345678909Maria Aparecida Souza" + std::string(29, ' ')},
        {"the header", &r.r21,
         {{"INSCRICAO_ESTADUAL", "251234567"}, {"RAZAO_SOCIAL", "Filial Florianopolis"},
          {"PERIODO", base::DateTime::fromParts(2024, 5, 1)}, {"TIPO_DECLARACAO", 1}, {"REGIME_APURACAO", 2},
          {"PORTE_EMPRESA", 3}, {"APURACAO_CONSOLIDADA", 1}, {"APURACAO_CENTRALIZADA", 1}, {"TRANSFERENCIA_CREDITO", 1},
          {"CREDITOS_PRESUMIDOS", 2}, {"CREDITOS_INCENTIVOS_FISCAIS", 3}, {"MOVIMENTO", 3}, {"SUBSTITUTO_TRIBUTARIO", 1},
          {"ESCRITA_CONTABIL", 1}, {"QUANTIDADE_TRABALHADORES", 12}},
         "2100251234567Filial Florianopolis" + std::string(30, ' ') + "0520241231112331100012"},
        {"a registration over 9 digits", &r.r21, {{"INSCRICAO_ESTADUAL", "2512345678"}}, "recusa: DIME, registro 21"},
        {"an item line", &r.r30, {{"ITEM", "075"}, {"VALOR", m("1234.5")}}, "300907500000000000123450"},
        {"an amount over 17 digits", &r.r30, {{"ITEM", "010"}, {"VALOR", 1.0e15}}, "recusa: DIME, registro 30"},
        {"a negative amount", &r.r22,
         {{"CFOP", 1102}, {"VALOR_CONTABIL", m("-1")}, {"BASE_CALCULO", m("0")}, {"IMPOSTO_CREDITADO", m("0")},
          {"ISENTAS", m("0")}, {"OUTRAS", m("0")}},
         "recusa: DIME, registro 22"},
        {"a payment of quadro 12", &r.r33,
         {{"ORIGEM", 1}, {"CODIGO_RECEITA", 1112}, {"DATA", base::DateTime::fromParts(2024, 6, 10)}, {"VALOR", m("500")},
          {"CLASSE", 1}, {"ACORDO", 0}},
         "331211112100620240000000000005000000001000000000000000"},
        {"a quadro-12 origin of two digits", &r.r33, {{"ORIGEM", 10}}, "recusa: DIME, registro 33"},
        {"a quadro-46 identification over 15 digits", &r.r46, {{"IDENT_COD_REG", "1234567890123456"}},
         "recusa: DIME, registro 46"},
        {"the end of the declaration", &r.r98, {{"QUANTIDADE_REGISTROS", 31}}, "98  00031"},
        {"the end of the file", &r.r99, {{"QUANTIDADE_LINHAS", 33}}, "99  0003300001"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caso);
        // A refusal comes back as text starting with "recusa: " instead of an exception, so one
        // expected string serves both outcomes.
        const std::string l = testsupport::linhaDoRegistro(*c.layout, c.valores);
        // rfind with position 0 tests for a prefix. A refusal is compared by its beginning, so the
        // rest of its wording may change; a written line must match to the last character.
        if (c.esperado.rfind("recusa: ", 0) == 0)
            EXPECT_EQ(l.rfind(c.esperado, 0), 0u) << l;
        else
            EXPECT_EQ(l, c.esperado);
    }
}

// The items of record 30 that the file writes (those above zero), in its order.
std::string escritos(const std::vector<declaracoes::dime::Item>& itens)
{
    // The items left out are those escreveItem rejects, so this string shows what reaches the
    // file, while the vector holds the zero items too.
    std::string s;
    for (const auto& i : itens)
        if (declaracoes::dime::escreveItem(i))
            s += (s.empty() ? "" : " ") + std::string(i.codigo) + "=" + i.valor.toString();
    return s;
}

TEST(DimeItensApuracao, OnlyThePositiveSideOfEachBalanceIsWritten)
{
    // In the third case, credits of 300 plus the 200 of quadro 46 give 080=500, and 1000 - 500
    // gives 120=500; 999=300 is the 500 to pay less the 200. In the fourth, 900 + 200 = 1100
    // exceeds the debits of 1000 by 100, so the balance moves from 120 to 140 and 190, and 998=300
    // equals the carried 100 plus the 200.
    const struct Caso {
        const char* caso;
        const char *debitos, *creditos, *dcip, *recolher;
        // An empty optional means that there is no balance to carry at all, which is not the same
        // input as "0". The fifth case repeats the third with this one difference and expects the
        // same items.
        std::optional<const char*> saldoCredor;
        const char* itens;
    } casos[] = {
        {"debits above credits", "1000", "300", "0", "700", "0", "010=1000 040=1000 050=300 080=300 120=700 999=700"},
        {"credits above debits", "300", "1000", "0", "0", "700", "010=300 040=300 050=1000 080=1000 140=700 190=700 998=700"},
        {"the quadro-46 credit on the credit side", "1000", "300", "200", "500", "0",
         "010=1000 040=1000 075=200 050=300 080=500 120=500 999=300"},
        {"a quadro-46 credit that turns the balance", "1000", "900", "200", "0", "100",
         "010=1000 040=1000 075=200 050=900 080=1100 140=100 190=100 998=300"},
        {"no balance to carry: 998 is zero whatever the credit", "1000", "300", "200", "500", std::nullopt,
         "010=1000 040=1000 075=200 050=300 080=500 120=500 999=300"},
        {"debits equal to credits", "500", "500", "0", "0", "0", "010=500 040=500 050=500 080=500"},
        {"a month without movement", "0", "0", "0", "0", std::nullopt, ""},
        {"half a cent is no cent", "0.004", "0", "0", "0", "0", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caso);
        const auto saldo = c.saldoCredor ? std::optional<base::Money>(m(*c.saldoCredor)) : std::nullopt;
        const auto itens = declaracoes::dime::itensApuracao(m(c.debitos), m(c.creditos), m(c.dcip), m(c.recolher), saldo);
        std::string ordem;
        for (const auto& i : itens)
            ordem += std::string(i.codigo) + " ";
        // The ten items are returned in this order whatever their amounts, zeros included. The
        // order is the file's own and not that of the codes: 075 comes before 050, and 999 before
        // 140.
        EXPECT_EQ(ordem, "010 040 075 050 080 120 999 140 190 998 ");
        EXPECT_EQ(escritos(itens), c.itens);
    }
}

// The checker finds a count or a total that the lines do not give.
TEST(DimeChecker, RecomputesTheCountsAndTotals)
{
    const auto& r = registros();
    const auto item = [&](const textfile::RecordLayout& l, const char* codigo, const char* valor) {
        return linhaDoRegistro(l, {{"ITEM", codigo}, {"VALOR", m(valor)}});
    };
    // Sequence 990 is the total line of quadro 46, written with identification 0; the lines before
    // it must add up to its amount.
    const auto q46 = [&](int seq, const char* valor) {
        return linhaDoRegistro(r.r46, {{"SEQUENCIA", seq}, {"IDENT_COD_REG", seq == 990 ? "0" : "123"}, {"VALOR", m(valor)}, {"ORIGEM", 0}});
    };
    // The state "TT" is the total line of quadro 49. The same amount goes into the accounting
    // value and the tax base, and the other columns stay zero.
    const auto q49 = [&](const char* uf, const char* valor) {
        return linhaDoRegistro(r.r49, {{"UF", uf}, {"VALOR_CONTABIL", m(valor)}, {"BASE_CALCULO", m(valor)}, {"OUTRAS", m("0")},
                             {"ICMS_ST_ENERGIA_PETROLEO", m("0")}, {"ICMS_ST_OUTROS_PRODUTOS", m("0")}});
    };
    // Record 98 counts the records before it and record 99 all the lines, itself included: the
    // good file has 6 records, so 98 says 6 and 99 says 8. In the second case one record calls for
    // 1 and 3, but the file says 0 and 2, which makes two faults. The last two cases have right
    // counts, so their single fault is the total.
    const struct Caso {
        const char* caso;
        std::vector<std::string> linhas;
        std::size_t faltas;
    } casos[] = {
        {"a good file",
         {item(r.r30, "010", "5"), q46(1, "2"), q46(2, "3"), q46(990, "5"), q49("PR", "4"), q49("TT", "4"),
          linhaDoRegistro(r.r98, {{"QUANTIDADE_REGISTROS", 6}}), linhaDoRegistro(r.r99, {{"QUANTIDADE_LINHAS", 8}})},
         0},
        {"counts one short",
         {item(r.r30, "010", "5"), linhaDoRegistro(r.r98, {{"QUANTIDADE_REGISTROS", 0}}), linhaDoRegistro(r.r99, {{"QUANTIDADE_LINHAS", 2}})}, 2},
        {"a wrong quadro-46 total", {q46(1, "2"), q46(990, "3"), linhaDoRegistro(r.r98, {{"QUANTIDADE_REGISTROS", 2}}),
                                     linhaDoRegistro(r.r99, {{"QUANTIDADE_LINHAS", 4}})}, 1},
        {"a state line without its TT", {q49("PR", "4"), linhaDoRegistro(r.r98, {{"QUANTIDADE_REGISTROS", 1}}),
                                         linhaDoRegistro(r.r99, {{"QUANTIDADE_LINHAS", 3}})}, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caso);
        // The process id keeps test processes that run at the same time from sharing the file; the
        // cases of one process use the same path in turn.
        const std::string caminho = (std::filesystem::path(::testing::TempDir()) / ("dime-checker-" + std::to_string(::getpid()) + ".txt")).string();
        {
            // Binary mode writes the line ends as given on any platform. The block closes the
            // stream, so the content is on disk before the checker opens the file.
            std::ofstream out(caminho, std::ios::binary);
            for (const std::string& l : c.linhas)
                out << l << "\r\n";
        }
        const auto faltas = testsupport::checkerDime(kTabela).verifica(caminho);
        EXPECT_EQ(faltas.size(), c.faltas) << ::testing::PrintToString(faltas);
        std::filesystem::remove(caminho);
    }
}

} // namespace
