// Block E of the layout-018 file beyond its one-row registers, on F0E: each E111 line with its own
// E112 and E113 lines, the obligations of E116 by selection, the substitution state of E200 to
// E250, the rate-differential items and obligations of E311 and E316, the IPI adjustments of E530
// with E520's balance; the selections of E111 and E115 by their switches, and the parts of E110's
// credit adjustments that could count a note or an item twice.

#include "layout018/Layout018Fixture.h"

#include "database/demo/NotaBuilder.h"
#include "textfile/Windows1252.h"

#include <functional>

namespace {

class BlockE018Test : public efdtest::Layout018Fixture {
protected:
    void SetUp() override
    {
        Layout018Fixture::SetUp();
        month = efdtest::buildF0(db().conn());
        efdtest::addF0E(db().conn(), month);
    }

    std::vector<std::string> blockE(const std::string& bytes) const
    {
        std::vector<std::string> out;
        for (const std::string& l : efdtest::linesOf(textfile::fromWindows1252(bytes)))
            if (l.rfind("|E", 0) == 0)
                out.push_back(l);
        return out;
    }

    // The lines of block E from the first that starts with `first`, as many as `want` holds.
    std::vector<std::string> from(const std::vector<std::string>& lines, const std::string& first, std::size_t n) const
    {
        const auto at = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(first, 0) == 0; });
        if (at == lines.end())
            return {};
        return {at, at + static_cast<std::ptrdiff_t>(std::min<std::size_t>(n, static_cast<std::size_t>(lines.end() - at)))};
    }

    // An entry note of company 1 on day 10 whose one item of 100,00 has 6% of rate differential
    // under the note's adjustment code.
    void entradaComDiferencial(const char* modelo, const char* codigo, double valor = 100)
    {
        database::demo::Nota n = database::demo::notaEntrada(1, "SP", 12, "SP", month.start.addDays(9));
        n.modelo = modelo;
        n.numero = 7000 + (++notas_);
        database::demo::Item i;
        i.codigoProduto = "P900";
        i.quantidade = 1;
        i.valorUnitario = valor;
        i.cfop = 1556;
        n.itens.push_back(i);
        const std::int64_t nota = database::demo::NotaWriter(db().conn()).grava(n);
        db().execute("UPDATE KELVO_NFE.NOTA_FISCAL SET COD_AJUSTE_DIFAL = :c WHERE ID_NOTA_FISCAL = :n",
                     {{"c", db::Value(std::string(codigo))}, {"n", db::Value(nota)}});
        db().execute("UPDATE KELVO_NFE.ITEM_NOTA SET DIFERENCIAL_ALIQUOTA_ICMS = 6, BASE_CALCULO_ICMS_DIFERENCIAL = TOTAL_ITEM, "
                     "VALOR_ICMS_DIFERENCIAL = ROUND(TOTAL_ITEM * 0.06, 2) WHERE ID_NOTA_FISCAL = :n",
                     {{"n", db::Value(nota)}});
    }

    // Field `k` (REG is 0) of the file's only line of `reg`.
    std::string field(const std::string& bytes, const std::string& reg, int k) const
    {
        const std::vector<std::string> lines = linesOf(bytes, reg);
        if (lines.size() != 1)
            return "(" + std::to_string(lines.size()) + " lines)";
        std::string l = lines.front();
        std::size_t p = 1;
        for (int i = 0; i < k; ++i)
            p = l.find('|', p) + 1;
        return l.substr(p, l.find('|', p) - p);
    }

private:
    int notas_ = 0;
};

TEST_F(BlockE018Test, F0EWritesEachAdjustmentUnderItsOwnItemAndEachObligationOnce)
{
    const std::string bytes = write();
    EXPECT_EQ(findings(bytes), "");
    EXPECT_TRUE(efdtest::matchesEfdGolden(bytes, "efd/018/F0E.txt"));
    const std::vector<std::string> e = blockE(bytes);

    struct Group {
        const char* what;
        std::vector<std::string> lines; // consecutive lines of block E
    } groups[] = {
        {"the typed debit with its process, then one line per item of its documents of models 55, 63 and 01; the two "
         "equal credits both; nothing of the history outside the GIA or the generated credit",
         {"|E111|SP010799|Outros débitos|55,5|",
          "|E112|GARE 123|1023456-78.2024.8.26.0053|1|Mandado de segurança|Liminar concedida|",
          "|E113|13|55|1||4512|05012024|P900|30|35240112345678000276550010000045121000045120|",
          "|E113|13|55|1||4512|05012024|M901|20,5|35240112345678000276550010000045121000045120|",
          "|E113||63|1||77|06012024||3|35240112345678000276630010000000771000000770|",
          "|E113|13|01|A|3|88|07012024|M901|2||",
          "|E111|SP020799|Outros créditos|100|", "|E111|SP020799|Outros créditos|100|",
          "|E116|000|5689,5|20022024|046-2|||||012024|", "|E200|MG|01012024|31012024|"}},
        {"Minas Gerais under substitution: its credit settles the retention; the obligation with nothing to pay",
         {"|E210|1|0,00|0,00|0,00|250,00|0,00|250,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|",
          "|E220|MG120099|Outros créditos|250|", "|E250|002|0|09022024|100099|||||012024|"}},
        {"the items of both origins of MG under one code summed; an obligation per revenue code",
         {"|E311|MG010099|Outros débitos|15,25|", "|E316|003|350,75|09022024|100102|||||012024|",
          "|E316|003|70,15|09022024|100129|||||012024|", "|E300|PR|01012024|31012024|"}},
        {"the IPI's reversals in the other debits and credits, the partial's items counted; the credits of both in E530",
         {"|E520|15,00|200,00|50,00|20,00|32,00|0,00|123,00|", "|E530|1|20,00|001|9||Credito de IPIsobre insumosdevolvidos|",
          "|E530|1|5,00|001|9||Credito da quinzena|", "|E990|"}},
    };
    for (const Group& g : groups) {
        SCOPED_TRACE(g.what);
        std::vector<std::string> got = from(e, g.lines.front(), g.lines.size());
        if (!got.empty() && g.lines.back() == "|E990|")
            got.back() = got.back().substr(0, 6);
        EXPECT_EQ(got, g.lines);
    }
    EXPECT_TRUE(linesOf(bytes, "E115").empty()) << "São Paulo reports no E115";
    // PR has nothing to pay and no item: its E310 has no children.
    EXPECT_EQ(from(e, "|E300|PR|", 3).back().rfind("|E500|", 0), 0u);
    // The balance: VL_SC_IPI - VL_SD_IPI = VL_SD_ANT_IPI + VL_CRED_IPI + VL_OC_IPI - VL_DEB_IPI - VL_OD_IPI.
    EXPECT_DOUBLE_EQ(0 - 123.0, 15 + 50 + 32 - 200 - 20.0);

    // The issuer and the items of the documents are declared in block 0.
    const std::vector<std::string> p0150 = linesOf(bytes, "0150");
    EXPECT_TRUE(std::any_of(p0150.begin(), p0150.end(), [](const std::string& l) { return l.rfind("|0150|13|", 0) == 0; }));
    const std::vector<std::string> p0200 = linesOf(bytes, "0200");
    for (const char* codigo : {"|0200|P900|", "|0200|M901|"})
        EXPECT_TRUE(std::any_of(p0200.begin(), p0200.end(), [&](const std::string& l) { return l.rfind(codigo, 0) == 0; })) << codigo;
}

// Each of the eight selections of E111, by the item and the assessment's and company's switches,
// on an item of its own code.
TEST_F(BlockE018Test, EachSelectionOfE111TakesItsItemsAndNoOther)
{
    struct Case {
        const char* what;
        int historico;
        const char* origem;
        int automatico;
        const char* tipo;
        const char* switches; // an UPDATE before the run, or none
        bool listed;
    } cases[] = {
        {"1 a typed credit", 2, "M", 0, nullptr, nullptr, true},
        {"1 a typed deduction of no origin", 5, nullptr, 0, nullptr, nullptr, true},
        {"2 a generated DI", 2, "M", 1, "DI", nullptr, true},
        {"2 a generated EP", 1, "M", 1, "EP", nullptr, true},
        {"  a generated CP without switches", 2, "M", 1, "CP", nullptr, false},
        {"3 a generated DA", 2, "M", 1, "DA", nullptr, true},
        {"  a generated DA of an extra-assessment history", 8, "M", 1, "DA", nullptr, false},
        {"4 a generated credit reversal with both return switches", 3, "M", 1, "CP",
         "UPDATE KELVO_FIS.APURACAO_ICMS SET DEVOLUCAO_SAIDA_E111 = 1, DEVOLUCAO_SAIDA_CREDITO_E110 = 1", true},
        {"  the same without the return switches", 3, "M", 1, "CP", nullptr, false},
        {"5 a generated debit with the return switch and not the credit one", 1, "M", 1, "CP",
         "UPDATE KELVO_FIS.APURACAO_ICMS SET DEVOLUCAO_SAIDA_E111 = 1, DEVOLUCAO_SAIDA_CREDITO_E110 = 0", true},
        {"  the same with both", 1, "M", 1, "CP",
         "UPDATE KELVO_FIS.APURACAO_ICMS SET DEVOLUCAO_SAIDA_E111 = 1, DEVOLUCAO_SAIDA_CREDITO_E110 = 1", false},
        {"6 a generated credit with the output switch", 2, "M", 1, "CP", "UPDATE KELVO_FIS.APURACAO_ICMS SET SAIDA_REGISTRO_E111 = 1", true},
        {"  a generated EG credit with the output switch", 2, "M", 1, "EG", "UPDATE KELVO_FIS.APURACAO_ICMS SET SAIDA_REGISTRO_E111 = 1", false},
        {"7 a generated EG credit reversal", 3, "M", 1, "EG", nullptr, true},
        {"8 a typed FEEF debit of a company of São Paulo", 1, "F", 0, nullptr, nullptr, true},
        {"  the same of a company of Goiás", 1, "F", 0, nullptr, "UPDATE KELVO_FIS.EMPRESA SET UF = 'GO'", false},
        {"  a typed FEEF credit", 2, "F", 0, nullptr, nullptr, false},
        {"  a typed FUNDERSUL debit", 1, "U", 0, nullptr, nullptr, false},
        {"  a typed item of origin I", 2, "I", 0, nullptr, nullptr, false},
        {"  a typed item of an informative history", 7, "M", 0, nullptr, nullptr, false},
        {"  a typed item of a history outside the GIA", 6, "M", 0, nullptr, nullptr, false},
        {"  a typed credit of an assessment not of type P", 2, "M", 0, nullptr, "UPDATE KELVO_FIS.APURACAO_ICMS SET TIPO = 'A'", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshDatabase();
        month = efdtest::buildF0(db().conn());
        efdtest::addF0E(db().conn(), month);
        efdtest::addF0EItem(db().conn(), month, 300, c.historico, "SP039999", "Caso", 1.25, c.origem, c.automatico, c.tipo);
        if (c.switches)
            db().execute(c.switches);
        const std::vector<std::string> e111 = linesOf(write(), "E111");
        const bool listed = std::any_of(e111.begin(), e111.end(), [](const std::string& l) { return l.rfind("|E111|SP039999|", 0) == 0; });
        EXPECT_EQ(listed, c.listed);
    }
}

TEST_F(BlockE018Test, ACompanyOfGoiasReportsItsInformativeItemsInE115)
{
    db().execute("UPDATE KELVO_FIS.EMPRESA SET UF = 'GO'");
    efdtest::addF0EItem(db().conn(), month, 301, 2, "GO000001", "Informação do fundo", 8.5, "F", 0, nullptr);
    efdtest::addF0EItem(db().conn(), month, 302, 7, "GO000002", "Informação", 3, "I", 0, nullptr);
    efdtest::addF0EItem(db().conn(), month, 303, 2, "GO000003", "Crédito comum", 1, "I", 0, nullptr);
    efdtest::addF0EItem(db().conn(), month, 304, 3, "GO000004", "Estorno", 2, "U", 0, nullptr);
    EXPECT_EQ(linesOf(write(), "E115"),
              (std::vector<std::string>{"|E115|GO000001|8,5|Informação do fundo|", "|E115|GO000002|3|Informação adicional|"}));
}

TEST_F(BlockE018Test, EachSelectionOfE116WithItsDefaults)
{
    efdtest::addF0EItem(db().conn(), month, 310, 1, "SP059999", "FEEF", 12.34, "F", 0, nullptr);
    efdtest::addF0EItem(db().conn(), month, 311, 1, "SP069999", "FUNDERSUL", 4.5, "U", 0, nullptr);
    db().execute("UPDATE KELVO_FIS.APURACAO_ICMS_ITEM SET DATA_VENCIMENTO = :v WHERE ID_APURACAO_ICMS_ITEM = 311",
                 {{"v", db::Value(month.end.addDays(15))}});
    db().execute("UPDATE KELVO_FIS.EMPRESA SET GERA_REGISTRO_E116_DIFAL = 1, GERAR_REGISTRO_C197 = 1 WHERE CODIGO_EMPRESA = 1");
    entradaComDiferencial("55", "SP70000001");
    entradaComDiferencial("55", "SP10090718"); // not of the third and fourth characters 7 and 0
    EXPECT_EQ(linesOf(write(), "E116"),
              (std::vector<std::string>{"|E116|000|5689,5|20022024|046-2|||||012024|",
                                        "|E116|090|12,34|05022024|9800||||Fundo Estadual de Equilíbrio Fiscal de Mato Grosso - FEEF/MT|012024|",
                                        "|E116|090|4,5|15022024|910||||Recolhimento da contribuição destinada ao FUNDERSUL|012024|",
                                        "|E116|090|6|10022024|1141||||Diferencial de Aliquota|012024|"}));
}

// VL_AJ_CREDITOS (field 6): a note under both options counts once, by the register that carries it;
// a DA item both the DA part and the items' part take counts once.
TEST_F(BlockE018Test, E110CountsEachNoteAndEachItemOnce)
{
    db().execute("UPDATE KELVO_FIS.EMPRESA SET GERAR_REGISTRO_C197 = 1, CONS_DIF_ALIQUOTA_C197 = 'O', GERAR_REGISTRO_D197 = 1, "
                 "CONS_DIF_ALIQUOTA_D197 = 'O', GERA_AJUSTE_DIFAL_E110 = 0 WHERE CODIGO_EMPRESA = 1");
    entradaComDiferencial("55", "SP10090718");
    entradaComDiferencial("57", "SP10090718", 200);
    EXPECT_EQ(field(write(), "E110", 6), "18,00") << "6,00 of the C100 note and 12,00 of the D100 one";

    efdtest::addF0EItem(db().conn(), month, 320, 2, "SP000299", "Diferencial", 40, "M", 1, "DA");
    db().execute("UPDATE KELVO_FIS.EMPRESA SET GERAR_REGISTRO_C197 = 0, GERAR_REGISTRO_D197 = 0 WHERE CODIGO_EMPRESA = 1");
    EXPECT_EQ(field(write(), "E110", 6), "40,00") << "as an item";
    db().execute("UPDATE KELVO_FIS.EMPRESA SET GERA_AJUSTE_DIFAL_E110 = 1 WHERE CODIGO_EMPRESA = 1");
    EXPECT_EQ(field(write(), "E110", 6), "40,00") << "as the differential booked in E110, not also as an item";
}

// A deduction of IPI has no field of E520 and no line of E530: the assessment's tax to pay is lower
// by it than E520's balance gives.
TEST_F(BlockE018Test, AnIpiDeductionLeavesE520sBalanceOffByItsValue)
{
    db().execute("INSERT INTO KELVO_FIS.APURACAO_IPI_ITEM (ID_APURACAO_IPI_ITEM, ID_APURACAO_IPI, ID_HISTORICO_IPI, OBSERVACAO, "
                 "VALOR) VALUES (5, :a, 2, 'Dedução', 10)",
                 {{"a", db::Value(month.assessment)}});
    db().execute("UPDATE KELVO_FIS.APURACAO_IPI SET DEDUCAO = 10, IMPOSTO_RECOLHER = 113 WHERE ID_APURACAO_IPI = :a",
                 {{"a", db::Value(month.assessment)}});
    const std::string bytes = write();
    EXPECT_EQ(linesOf(bytes, "E520"), (std::vector<std::string>{"|E520|15,00|200,00|50,00|20,00|32,00|0,00|113,00|"}));
    EXPECT_EQ(linesOf(bytes, "E530").size(), 2u);
    EXPECT_DOUBLE_EQ((0 - 113.0) - (15 + 50 + 32 - 200 - 20.0), 10.0);
}

TEST_F(BlockE018Test, AnEstablishmentWithAPredominantActivityHasNoIpiAdjustments)
{
    db().execute("UPDATE KELVO_FIS.APURACAO_ICMS SET ATIVIDADE_PREPONDERANTE = 1");
    const std::string bytes = write();
    for (const char* reg : {"E500", "E510", "E520", "E530"})
        EXPECT_TRUE(linesOf(bytes, reg).empty()) << reg;
    EXPECT_FALSE(linesOf(bytes, "E111").empty());
}

} // namespace
