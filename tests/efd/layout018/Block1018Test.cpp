// Block 1 of the layout-018 file: 1010's indicators following the registers written after it, the
// assessment's and the company's switches of the exports, values added and card sales on F1, and
// the contingency ranges with the numbers cancelled or voided inside them.

#include "layout018/Layout018Fixture.h"

#include "database/demo/NotaBuilder.h"
#include "textfile/Windows1252.h"

#include <functional>

namespace {

class Block1018Test : public efdtest::Layout018Fixture {
protected:
    // The lines of block 1 without its opening and closing, in file order.
    std::vector<std::string> block1(const std::string& bytes) const
    {
        std::vector<std::string> out;
        for (const std::string& l : efdtest::linesOf(textfile::fromWindows1252(bytes)))
            if (l.rfind("|1", 0) == 0 && l.rfind("|1001|", 0) != 0 && l.rfind("|1990|", 0) != 0)
                out.push_back(l);
        return out;
    }

    // An own exit of model 55, series 1, in contingency form 5 under parameter 1 (or none).
    void contingencia(std::int64_t numero, const char* situacao, int dia, bool comParametro = true)
    {
        database::demo::NotaWriter writer(db().conn());
        database::demo::Nota n = database::demo::notaSaida(1, "SP", 61, "SP", month.start.addDays(dia));
        n.numero = numero;
        n.formaEmissao = 5;
        n.situacao = situacao;
        database::demo::Item i;
        i.codigoProduto = "P1";
        i.quantidade = 1;
        i.valorUnitario = 10;
        i.cfop = 5102;
        n.itens = {i};
        const std::int64_t id = writer.grava(n);
        if (comParametro)
            db().execute("UPDATE KELVO_NFE.NOTA_FISCAL SET ID_PARAMETRO_CONTINGENCIA = 1 WHERE ID_NOTA_FISCAL = :id",
                         {{"id", db::Value(id)}});
    }

    void inutilizacao(int id, int de, int ate, int dia)
    {
        db().execute("INSERT INTO KELVO_MAT.INUTILIZACAO_NFE (ID_INUTILIZACAO_NFE, CODIGO_EMPRESA, MODELO, SERIE, "
                     "NUMERO_INICIAL, NUMERO_FINAL, DATA_CRIACAO) VALUES (:id, 1, '55', '1', :de, :ate, :d)",
                     {{"id", db::Value(id)}, {"de", db::Value(de)}, {"ate", db::Value(ate)},
                      {"d", db::Value(month.start.addDays(dia))}});
    }
};

TEST_F(Block1018Test, AMonthWithoutItsDataHas1001And1010WithEveryIndicatorN)
{
    month = efdtest::buildF0(db().conn());
    const std::string bytes = write();
    EXPECT_EQ(block1(bytes), std::vector<std::string>{"|1010|N|N|N|N|N|N|N|N|N|N|N|N|N|"});
    EXPECT_EQ(linesOf(bytes, "1001"), std::vector<std::string>{"|1001|0|"});
}

// Each switch of the assessment and the company takes its register's lines and 1010's indicator
// with them (IND_EXP is the 2nd field, IND_VA the 6th, IND_CART the 8th).
TEST_F(Block1018Test, EachSwitchTakesItsRegisterAndItsIndicator)
{
    const std::string exporta = "|1100|0|2400012345|21012024|1|240012345001|22012024|BL-778|22012024|25012024|10|063|";
    const std::string itemExportado = "|1105|55|1|1018||21012024|P100|";
    const std::string entradaIndireta = "|1110|42|55|1|1019|03012024|||100|CX|";
    const std::string valorAdicionado = "|1400|SPDIPAM25|3550308|1250,00|";
    const std::string agencia = "|1601|00000000000191||480,5|0|480,5|";
    const std::string cartoes = "|1601|40|41|300,75|0|300,75|";
    struct Case {
        const char* what;
        const char* sql;
        std::string indicadores;
        std::vector<std::string> linhas;
    } cases[] = {
        {"F1 as it is: the indirect export with its entry, the producer's values, the card and bank sales", nullptr,
         "|1010|S|N|N|N|S|N|S|N|N|N|N|N|N|",
         {exporta, itemExportado, entradaIndireta, valorAdicionado, agencia, cartoes}},
        {"exports by clearance date: the invoice cleared on the 25th is still in the month",
         "UPDATE KELVO_FIS.APURACAO_ICMS SET UTILIZA_DATA_AVERBACAO_1100 = 1", "|1010|S|N|N|N|S|N|S|N|N|N|N|N|N|",
         {exporta, itemExportado, entradaIndireta, valorAdicionado, agencia, cartoes}},
        {"no date rule: no export", "UPDATE KELVO_FIS.APURACAO_ICMS SET UTILIZA_DATA_AVERBACAO_1100 = NULL",
         "|1010|N|N|N|N|S|N|S|N|N|N|N|N|N|", {valorAdicionado, agencia, cartoes}},
        {"no cancelled-note rule: the invoice without its documents",
         "UPDATE KELVO_FIS.APURACAO_ICMS SET CONSIDERA_NOTA_CANCELADA_1100 = NULL", "|1010|S|N|N|N|S|N|S|N|N|N|N|N|N|",
         {exporta, valorAdicionado, agencia, cartoes}},
        {"a direct export: no entry of 1110", "UPDATE KELVO_VEN.CONTAINER SET EXPORTACAO_INDIRETA = 0",
         "|1010|S|N|N|N|S|N|S|N|N|N|N|N|N|",
         {"|1100|0|2400012345|21012024|0|240012345001|22012024|BL-778|22012024|25012024|10|063|", itemExportado,
          valorAdicionado, agencia, cartoes}},
        {"a simplified declaration: no registration number or date",
         "UPDATE KELVO_VEN.INVOICE SET TIPO_DECLARACAO_EXP = '1'", "|1010|S|N|N|N|S|N|S|N|N|N|N|N|N|",
         {"|1100|1|2400012345|21012024|1|||BL-778|22012024|25012024|10|063|", itemExportado, entradaIndireta,
          valorAdicionado, agencia, cartoes}},
        {"no 1400 asked for", "UPDATE KELVO_FIS.APURACAO_ICMS SET GERA_BLOCO_1400 = 0", "|1010|S|N|N|N|N|N|S|N|N|N|N|N|N|",
         {exporta, itemExportado, entradaIndireta, agencia, cartoes}},
        {"a company that writes no 1601", "UPDATE KELVO_FIS.EMPRESA SET GERAR_REGISTRO_1601 = 0",
         "|1010|S|N|N|N|S|N|N|N|N|N|N|N|N|", {exporta, itemExportado, entradaIndireta, valorAdicionado}},
        {"receipts of bills not counted: the cards alone", "UPDATE KELVO_FIS.EMPRESA SET MOV_RECEBER_1601 = 0",
         "|1010|S|N|N|N|S|N|S|N|N|N|N|N|N|", {exporta, itemExportado, entradaIndireta, valorAdicionado, cartoes}},
    };
    for (const Case& c : cases) {
        freshDatabase();
        month = efdtest::buildF1(db().conn());
        if (c.sql)
            db().execute(c.sql);
        const std::string bytes = write();
        std::vector<std::string> esperadas = {c.indicadores};
        esperadas.insert(esperadas.end(), c.linhas.begin(), c.linhas.end());
        EXPECT_EQ(block1(bytes), esperadas) << c.what;
        EXPECT_EQ(findings(bytes), "") << c.what;
    }
}

// The agency of 1601 is named by the same text of 14 digits in 0150, leading zeros kept.
TEST_F(Block1018Test, TheAgencyOf1601IsThe0150ParticipantOfTheSameText)
{
    month = efdtest::buildF1(db().conn());
    const std::string bytes = write();
    bool declarada = false;
    for (const std::string& l : linesOf(bytes, "0150"))
        declarada = declarada || l.rfind("|0150|00000000000191|", 0) == 0;
    EXPECT_TRUE(declarada);
}

// A run of contingency notes 10 to 15 with 11 cancelled and 13 to 14 voided: one 1700 range with
// the parameter's authorisation and the two inside it in 1710; a voided range elsewhere and a note
// of the month after stay out; a note without a parameter is a range of its own, authorisation 0.
TEST_F(Block1018Test, AContingencyRangeListsTheNumbersCancelledAndVoidedInsideIt)
{
    month = efdtest::buildF0(db().conn());
    db().execute("INSERT INTO KELVO_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, UF, CPF_CNPJ, TIPO_ENTIDADE, "
                 "RG_INSCRICAO) VALUES (61, 61, 'Cliente', 'SP', '04252011000110', 'J', 'ISENTO')");
    db().execute("INSERT INTO KELVO_VEN.PARAMETROS_NFE_CONTINGENCIA (ID_PARAMETRO_CONTINGENCIA, CODIGO_EMPRESA, SERIE, "
                 "FORMA_EMISSAO, DATA_INICIO, DATA_FIM, NUMERO_AUTORIZACAO) VALUES (1, 1, '1', 5, :a, :b, '7700123')",
                 {{"a", db::Value(month.start)}, {"b", db::Value(month.end)}});
    contingencia(10, "A", 2);
    contingencia(11, "C", 2);
    contingencia(12, "A", 3);
    inutilizacao(1, 13, 14, 4);
    contingencia(15, "A", 5);
    inutilizacao(2, 40, 41, 6);
    contingencia(20, "A", 6, false);
    contingencia(16, "A", 35);
    const std::string bytes = write();
    EXPECT_EQ(block1(bytes), (std::vector<std::string>{"|1010|N|N|N|N|N|N|N|S|N|N|N|N|N|",
                                                        "|1700|01|55|1||10|15|7700123|", "|1710|11|11|", "|1710|13|14|",
                                                        "|1700|01|55|1||20|20|0|"}));
    EXPECT_EQ(findings(bytes), "");
}

} // namespace
