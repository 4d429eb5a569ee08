// The codes of the texts of registers 0450 and 0460: the last six digits of the identifier, and,
// where two identifiers of one file share them, the next code no text of the file uses for the
// later one, so that every reference names its own text.

#include "layout018/Layout018Fixture.h"

#include "efd/layouts/hooks/TextCodes.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

using Reassigned = std::vector<std::pair<std::int64_t, std::string>>;

struct CodeCase {
    const char* what;
    std::vector<std::int64_t> ids;
    Reassigned reassigned;
};

TEST(TextCodes018, TheLaterOfTwoIdentifiersWithTheSameSixDigitsTakesTheNextFreeCode)
{
    const std::vector<CodeCase> cases = {
        {"no identifier past six digits", {5, 41, 999999}, {}},
        {"two sharing their digits", {1000005, 2000005}, {{2000005, "000006"}}},
        {"three sharing, the next code used by another text", {5, 6, 1000005, 2000005}, {{1000005, "000007"}, {2000005, "000008"}}},
        {"a later text's own code is not taken", {1000005, 2000005, 3000006}, {{2000005, "000007"}}},
        {"past 999999 the codes start again at 000000", {999999, 1999999}, {{1999999, "000000"}}},
    };
    for (const CodeCase& c : cases)
        EXPECT_EQ(efd::reassignedTextCodes(c.ids), c.reassigned) << c.what;
}

class TextCodes018Test : public efdtest::Layout018Fixture {};

TEST_F(TextCodes018Test, TwoBookObservationsEndingInTheSameDigitsGetTwoLinesAndTheirOwnCodes)
{
    month = efdtest::buildF1(db().conn());
    const db::Value nota = db().scalar("SELECT ID_NOTA_FISCAL FROM KELVO_FIS.OBSERVACAO_LIVRO WHERE ID_OBSERVACAO_LIVRO = 41");
    for (const auto& [id, texto] : std::vector<std::pair<int, const char*>>{{1000005, "Primeira observação"},
                                                                             {2000005, "Segunda observação"}})
        db().execute("INSERT INTO KELVO_FIS.OBSERVACAO_LIVRO (ID_OBSERVACAO_LIVRO, DESCRICAO, ID_NOTA_FISCAL) "
                     "VALUES (:id, :d, :n)",
                     {{"id", db::Value(id)}, {"d", db::Value(texto)}, {"n", nota}});
    const std::vector<std::string> lines = linesOf(write(), "0460");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "|0460|000005|Primeira observação|");
    EXPECT_EQ(lines[1], "|0460|000006|Segunda observação|");
    EXPECT_EQ(lines[2].substr(0, 13), "|0460|000041|");
    EXPECT_EQ(lines[3], "|0460|000042|Mercadoria transportada por terceiro|");
    // The code each observation is named by in the registers that refer to it, as they read it
    // on the run's connection: its own text's.
    const auto codes = db().rows(
        "SELECT NVL(k.CARACTER, LPAD(TO_CHAR(MOD(o.ID_OBSERVACAO_LIVRO, 1000000)), 6, '0')) FROM KELVO_FIS.OBSERVACAO_LIVRO o "
        "LEFT JOIN KELVO.CLAUSULA_IN k ON k.CHAVE = 18 AND k.NUMERO = o.ID_OBSERVACAO_LIVRO "
        "WHERE o.ID_OBSERVACAO_LIVRO IN (1000005, 2000005) ORDER BY o.ID_OBSERVACAO_LIVRO");
    EXPECT_EQ(codes, (std::vector<std::string>{"000005", "000006"}));
}

// C110 names its note's text by the code register 0450 gave it: the six digits, or the code key 17
// holds for the later of two notes that share them.
TEST_F(TextCodes018Test, C110NamesTheCodeRegister0450GaveItsText)
{
    month = efdtest::buildF1(db().conn());
    const db::Value nota = db().scalar(
        "SELECT MIN(ID_NOTA_FISCAL) FROM KELVO_NFE.NOTA_FISCAL WHERE TRIM(OBSERVACOES) IS NOT NULL "
        "AND NVL(SITUACAO, 'A') NOT IN ('C', 'G', 'I') AND NOT (TIPO_DOCUMENTO = 1 AND NVL(MODELO, ' ') = '65')");
    ASSERT_FALSE(nota.isNull());
    const auto codeOfC110 = [&] {
        db::Statement st(db().conn(), efd::layout("018").sql->get("Q_RegistroC110").text().sql);
        st.bind("ID_NOTA_FISCAL", nota);
        return st.execute() ? st.value(1).toString() : std::string("no row");
    };
    char own[16];
    std::snprintf(own, sizeof own, "%06lld", static_cast<long long>(nota.toInt64() % 1000000));
    EXPECT_EQ(codeOfC110(), own);
    db().execute("INSERT INTO KELVO.CLAUSULA_IN (CHAVE, NUMERO, CARACTER) VALUES (17, :n, '000777')", {{"n", nota}});
    EXPECT_EQ(codeOfC110(), "000777");
}

} // namespace
