// The DIEF's records against the table transcribed from its layout, the declaration's field forms
// (amounts, phones, the accountant's document) case by case, and the address and balance
// functions its queries call, from SQL on both backends.

#include "declarations/dief/GeracaoDief.h"
#include "declarations/dief/Registros.h"

#include "declcheck/RecordFileChecker.h"

#include "base/DateTime.h"
#include "base/Money.h"
#include "db/Statement.h"
#include "testdb/TestDatabase.h"
#include "textfile/RecordLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using declaracoes::dief::registros;

// Wrapping the macro in std::string is what lets + join the two parts, as two plain character
// arrays cannot be added.
const std::string kTabela = std::string(KELVO_TEST_DATA) + "/declaracoes/dief/registros.tsv";

// diferencasDaTabela hands back one text per difference, so comparing with an empty vector makes a
// failure print the differences themselves and not just a false.
TEST(DiefRegistros, EveryRecordEqualsTheLayoutsTable)
{
    EXPECT_EQ(testsupport::diferencasDaTabela(registros().todos(), kTabela), std::vector<std::string>{});
}

// Each case is one amount pushed through record 21. The record either comes back as a whole line
// or as a text starting with "recusa: ", and the expected value says which of the two is due.
TEST(DiefRegistros, AmountsOfFourteenPositionsAndWhatDoesNotFit)
{
    // The amount goes into both VALOR and VALOR_TOTAL while RESSARCIMENTO stays zero, so a field
    // written in the wrong place shows up in the comparison of the whole line.
    const auto linha21 = [](const textfile::FieldValue& v) {
        return testsupport::linhaDoRegistro(registros().r21, {{"PERIODO", base::DateTime::fromParts(2024, 1, 1)},
                                                              {"CODIGO_RECEITA", 1113}, {"VALOR", v},
                                                              {"RESSARCIMENTO", base::Money()}, {"VALOR_TOTAL", v}});
    };
    // The 14 positions hold cents without a separator: 1234.5 becomes 123450 and is filled with
    // zeros on the left. The largest amount therefore has twelve digits before the point, and
    // 1000000000000 would need fifteen positions.
    const struct {
        const char* caso;
        textfile::FieldValue valor;
        std::string esperado; // the amount's 14 positions, or the start of the refusal
    } casos[] = {
        {"1234.5", base::Money::fromText("1234.5"), "00000000123450"},
        {"zero", base::Money(), "00000000000000"},
        {"the largest", base::Money::fromText("999999999999.99"), "99999999999999"},
        {"a negative amount", base::Money::fromText("-5"), "recusa: DIEF, registro 21"},
        {"fifteen digits", base::Money::fromText("1000000000000"), "recusa: DIEF, registro 21"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const std::string l = linha21(c.valor);
        // rfind with position 0 matches at the start or not at all, which makes it a test of the
        // prefix.
        if (c.esperado.rfind("recusa: ", 0) == 0) {
            EXPECT_EQ(l.rfind(c.esperado, 0), 0u) << l;
        } else {
            // The fixed start is 8821 and then the period as month and year, 012024. With the four
            // digits of the code and three amounts of 14 the line has 56 characters.
            EXPECT_EQ(l, "8821012024" + std::string("1113") + c.esperado + std::string(14, '0') + c.esperado);
        }
    }
    // A revenue code of five digits does not fit its four.
    EXPECT_EQ(testsupport::linhaDoRegistro(registros().r21, {{"PERIODO", base::DateTime::fromParts(2024, 1, 1)},
                                                             {"CODIGO_RECEITA", 11130}, {"VALOR", base::Money()},
                                                             {"RESSARCIMENTO", base::Money()}, {"VALOR_TOTAL", base::Money()}})
                  .rfind("recusa: DIEF, registro 21", 0),
              0u);
}

// The punctuation is dropped, the first two digits are the area code and the rest is the number.
// Input too short to fill both leaves the missing part empty and is not refused.
TEST(DiefFormas, PhonesSplitIntoAreaCodeAndNumber)
{
    // In the long case the digits after 91 are 3222110012345, and the first ten of them,
    // 3222110012, remain.
    const struct {
        const char* fone;
        const char* ddd;
        const char* numero;
    } casos[] = {
        {"(91) 3222-1100", "91", "32221100"},
        {"(91) 98888-7777", "91", "988887777"},
        {"91 3222 1100 12345", "91", "3222110012"}, // cut to ten
        {"9", "9", ""},
        {"", "", ""},
    };
    for (const auto& c : casos) {
        const auto [ddd, numero] = declaracoes::dief::formas::telefone(c.fone);
        EXPECT_EQ(ddd, c.ddd) << c.fone;
        EXPECT_EQ(numero, c.numero) << c.fone;
    }
}

// The field has 14 positions: a CNPJ fills them and a CPF of 11 digits gets three blanks on its
// left. Other lengths give no value at all, which the caller can tell from a blank field.
TEST(DiefFormas, TheAccountantsCpfOrCnpj)
{
    // The document ending in X has only ten digits, so it is refused like the one of ten, and the
    // last one fails with fifteen.
    const struct {
        const char* documento;
        std::optional<std::string> campo;
    } casos[] = {
        {"123.456.789-09", "   12345678909"},
        {"12.345.678/0001-95", "12345678000195"},
        {"12345678909", "   12345678909"},
        {"1234567890", std::nullopt},
        {"123.456.789-0X", std::nullopt},
        {"123456789012345", std::nullopt},
    };
    for (const auto& c : casos)
        EXPECT_EQ(declaracoes::dief::formas::documentoContador(c.documento), c.campo) << c.documento;
}

// The parts are asked for by letter: T for the abbreviated type, L for the street without type and
// number, N for the number. A type the function does not know gives NULL for T and stays in the
// street's name, as with Passagem.
TEST(DiefFuncoes, TheAddressPartsFromSql)
{
    testdb::TestDatabase t;
    // Three absences have different results: no number gives the text S/N, a type with no name
    // after it gives a NULL street, and an unknown letter such as X gives NULL.
    const struct {
        const char* endereco;
        const char* parte;
        const char* esperado; // nullptr: NULL
    } casos[] = {
        {"Avenida Presidente Vargas, 800", "T", "AV"},
        {"Avenida Presidente Vargas, 800", "L", "Presidente Vargas"},
        {"Avenida Presidente Vargas, 800", "N", "800"},
        {"Rua dos Mundurucus,1500, sala 2", "N", "1500"},
        {"rua dos Mundurucus", "T", "R"},
        {"Praça da República, 10", "T", "PC"},
        {"Travessa Padre Eutíquio", "N", "S/N"},
        {"Estrada Nova", "L", "Nova"},
        {"Rodovia BR-316, km 8", "T", "ROD"},
        {"Alameda Lins", "T", "AL"},
        {"Passagem Dona Maria, 12", "T", nullptr},
        {"Passagem Dona Maria, 12", "L", "Passagem Dona Maria"},
        {"Avenida, 3", "L", nullptr},
        {"Avenida Nazaré, 3", "X", nullptr},
    };
    for (const auto& c : casos) {
        db::Statement st(t.conn(), "SELECT KELVO_FIS.FORMATA_LOGRADOURO(:e, :p) V FROM DUAL");
        st.bind("e", db::Value(c.endereco));
        st.bind("p", db::Value(c.parte));
        // ASSERT ends the test here, before value(0) is read from a statement that failed.
        ASSERT_TRUE(st.execute());
        // A null pointer cannot be compared as text, so the NULL cases take their own branch
        // through isNull.
        if (c.esperado)
            EXPECT_EQ(st.value(0).toString(), c.esperado) << c.endereco << " " << c.parte;
        else
            EXPECT_TRUE(st.isNull(0)) << c.endereco << " " << c.parte << " gave " << st.value(0).toString();
    }
}

// The balance is debits less credits over the rows dated before the given day, limited to the rows
// of one establishment.
TEST(DiefFuncoes, TheOpeningBalanceOfAnAccountPerEstablishment)
{
    testdb::TestDatabase t;
    // Inserts one monthly row of account 10, dated on the first of the month. The branch is a
    // db::Value and not an int so that a row can be written with NULL.
    const auto saldo = [&](int id, const db::Value& filial, int ano, int mes, double debito, double credito) {
        t.conn().execute("INSERT INTO KELVO_FIS.SALDO_CONTA (ID_SALDO_CONTA, CODIGO_CONTA_CONTABIL, ID_FILIAL, DATA, "
                         "TOTAL_DEBITO, TOTAL_CREDITO) VALUES (:id, 10, :f, :d, :deb, :cred)",
                         {{"id", db::Value(id)}, {"f", filial}, {"d", db::Value(base::DateTime::fromParts(ano, mes, 1))},
                          {"deb", db::Value(debito)}, {"cred", db::Value(credito)}});
    };
    // Rows without a branch and rows of branch 0 both count for establishment 1: 1000 - 250.25 +
    // 100 = 849.75. The row of branch 2 is found under establishment 3, and establishment 2 has no
    // row and gets 0, not NULL.
    saldo(1, db::Value(), 2022, 5, 1000, 250.25);
    saldo(2, db::Value(0), 2022, 12, 100, 0);
    saldo(3, db::Value(2), 2022, 7, 50, 0);
    saldo(4, db::Value(), 2023, 1, 999, 0); // on the day: not before it
    const struct {
        int estabelecimento;
        double esperado;
    } casos[] = {{1, 849.75}, {3, 50}, {2, 0}};
    for (const auto& c : casos) {
        db::Statement st(t.conn(), "SELECT KELVO_FIS.PKG_CONTA_CONTABIL.SALDO_ANTERIOR(10, :d, :e, NULL, NULL, NULL) V FROM DUAL");
        st.bind("d", db::Value(base::DateTime::fromParts(2023, 1, 1)));
        st.bind("e", db::Value(c.estabelecimento));
        ASSERT_TRUE(st.execute());
        // Both sides are turned into Money first, so the comparison is between amounts and not
        // between the binary fractions of two doubles.
        EXPECT_EQ(base::Money::fromDouble(st.value(0).toDouble()), base::Money::fromDouble(c.esperado)) << c.estabelecimento;
    }
}

} // namespace
