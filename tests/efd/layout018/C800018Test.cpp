// Registers C800 to C895 of the layout-018 file on the empty month: the electronic fiscal coupons
// one by one for a company of profile A (a cancelled one by its identification), per SAT
// equipment and day for profile B (two equipments of one day each with its own lines and
// observations), and every file sound against the guide's tables and block 0's codes.

#include "layout018/Layout018Fixture.h"

#include "database/demo/NotaBuilder.h"
#include "textfile/Windows1252.h"

using database::demo::Item;
using database::demo::Nota;

namespace {

class C800018Test : public efdtest::Layout018Fixture {
protected:
    void SetUp() override { month = efdtest::buildF0(db().conn()); }

    std::vector<std::string> c8xx(const std::string& bytes) const
    {
        std::vector<std::string> out;
        for (const std::string& l : efdtest::linesOf(textfile::fromWindows1252(bytes)))
            if (l.rfind("|C8", 0) == 0)
                out.push_back(l);
        return out;
    }

    void perfil(const char* p)
    {
        db().execute("UPDATE KELVO_FIS.EMPRESA SET PERFIL_EFD = :p", {{"p", db::Value(std::string(p))}});
    }

    void sat(int seq, const char* serie)
    {
        db().execute("INSERT INTO KELVO_FIN.PDV (SEQUENCIAL_PDV, SERIE_NOTA, CODIGO_PDV, CODIGO_EMPRESA, "
                     "SAT_NUMERO_SERIE_EQUIPAMENTO) VALUES (:s, 'SAT', :cx, 1, :sat)",
                     {{"s", db::Value(seq)}, {"cx", db::Value(std::to_string(seq))}, {"sat", db::Value(std::string(serie))}});
    }

    // A CF-e SAT of company 1 numbered `numero`, of day `dia`, from equipment `pdv`, with one line
    // of 20,00 (PIS 1,65 %, COFINS 7,6 %) and, when given, a book observation of that identifier.
    std::int64_t cfe(int numero, int dia, int pdv, const char* situacao = "A", int observacao = 0,
                     const char* texto = "")
    {
        Nota n = database::demo::notaSaida(1, "SP", 12, "SP", month.start.addDays(dia - 1));
        n.modelo = "59";
        n.especie = "CFE";
        n.serie = "SAT";
        n.numero = numero;
        n.situacao = situacao;
        Item i;
        i.codigoProduto = "P1";
        i.quantidade = 1;
        i.valorUnitario = 20;
        i.cfop = 5102;
        i.cstPis = "01";
        i.aliquotaPis = 1.65;
        i.cstCofins = "01";
        i.aliquotaCofins = 7.6;
        n.itens = {i};
        const std::int64_t id = database::demo::NotaWriter(db().conn()).grava(n);
        db().execute("UPDATE KELVO_NFE.NOTA_FISCAL SET CHAVE_ACESSO = :k WHERE ID_NOTA_FISCAL = :n",
                     {{"k", db::Value("352401112223330001815900000" + std::to_string(100000 + numero) + "00000000014")},
                      {"n", db::Value(id)}});
        db().execute("UPDATE KELVO_MAT.NOTA_SAIDA SET SEQUENCIAL_PDV = :p WHERE ID_NOTA_FISCAL = :n",
                     {{"p", db::Value(pdv)}, {"n", db::Value(id)}});
        if (observacao > 0)
            db().execute("INSERT INTO KELVO_FIS.OBSERVACAO_LIVRO (ID_OBSERVACAO_LIVRO, DESCRICAO, ID_NOTA_FISCAL) "
                         "VALUES (:o, :t, :n)",
                         {{"o", db::Value(observacao)}, {"t", db::Value(std::string(texto))}, {"n", db::Value(id)}});
        return id;
    }
};

TEST_F(C800018Test, ProfileAWritesEachCouponWithItsLinesAndObservations)
{
    perfil("A");
    sat(1, "900001234");
    cfe(501, 5, 1, "A", 77, "Venda com entrega");
    cfe(502, 5, 1, "C", 78, "Cupom cancelado");
    const std::string bytes = write();
    EXPECT_EQ(c8xx(bytes), (std::vector<std::string>{
                               "|C800|59|00|501|05012024|20,00|0,33|1,52||900001234|35240111222333000181590000010050100000000014|0,00|20,00|0,00|3,60|0|0|",
                               "|C850|000|5102|18,00|20,00|20,00|3,60||",
                               "|C855|000077|Venda com entrega|",
                               "|C800|59|02|502||||||900001234|35240111222333000181590000010050200000000014|||||||",
                           }));
    EXPECT_EQ(linesOf(bytes, "C001"), std::vector<std::string>{"|C001|0|"});
    EXPECT_EQ(findings(bytes), "");
}

TEST_F(C800018Test, ProfileBSummarisesEachEquipmentAndDayWithItsOwnObservations)
{
    perfil("B");
    sat(1, "900000001");
    sat(2, "900000002");
    cfe(601, 5, 1);
    cfe(602, 5, 1, "A", 81, "Troca em 7 dias");
    cfe(603, 5, 2, "A", 82, "Cliente fidelidade");
    cfe(604, 6, 1);
    const std::string bytes = write();
    EXPECT_EQ(c8xx(bytes), (std::vector<std::string>{
                               "|C860|59|900000001|05012024|601|602|",
                               "|C890|000|5102|18,00|40,00|40,00|7,20||",
                               "|C895|000081|Troca em 7 dias|",
                               "|C860|59|900000002|05012024|603|603|",
                               "|C890|000|5102|18,00|20,00|20,00|3,60||",
                               "|C895|000082|Cliente fidelidade|",
                               "|C860|59|900000001|06012024|604|604|",
                               "|C890|000|5102|18,00|20,00|20,00|3,60||",
                           }));
    EXPECT_EQ(findings(bytes), "");
}

} // namespace
