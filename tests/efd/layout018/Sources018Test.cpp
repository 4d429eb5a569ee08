// The sources of block 0's units and items beyond the listed notes on fixture F1: the lines the
// notes of registers C197 and D197 name (0200), the material a livestock line is received as
// (0200), and the inventory's units of block H, from the stored rows of the base date (0190).

#include "layout018/Layout018Fixture.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace {

class Sources018Test : public efdtest::Layout018Fixture {
protected:
    bool hasItem(const std::string& bytes, const std::string& code)
    {
        for (const std::string& l : linesOf(bytes, "0200"))
            if (l.rfind("|0200|" + code + "|", 0) == 0)
                return true;
        return false;
    }
};

TEST_F(Sources018Test, TheLinesOfTheC197NotesAreItemsThoughTheirNotesListNone)
{
    month = efdtest::buildF1(db().conn());
    // The supplier's entry (with a book observation) and an own model-55 output, neither of which
    // lists its items: a rate differential on the entry's line, a FUNDERSUL value on the output's.
    const db::Value entrada = db().scalar("SELECT MIN(ID_NOTA_FISCAL) FROM KELVO_NFE.NOTA_FISCAL WHERE OBSERVACOES LIKE '%4411%'");
    ASSERT_EQ(db().scalar("SELECT COUNT(*) FROM KELVO_FIS.OBSERVACAO_LIVRO WHERE ID_NOTA_FISCAL = :n", {{"n", entrada}}).toInt64(), 1);
    db().execute("UPDATE KELVO_NFE.NOTA_FISCAL SET GERAREGISTROITEM = 0 WHERE ID_NOTA_FISCAL = :n", {{"n", entrada}});
    db().execute("UPDATE KELVO_NFE.ITEM_NOTA SET CODIGO_PRODUTO = 'P-DIFAL', DIFERENCIAL_ALIQUOTA_ICMS = 6 "
                 "WHERE ID_NOTA_FISCAL = :n",
                 {{"n", entrada}});
    const db::Value saida = db().scalar("SELECT MIN(ID_NOTA_FISCAL) FROM KELVO_NFE.NOTA_FISCAL WHERE ID_ENTIDADE = :e",
                                        {{"e", db::Value(efdtest::f1::kIsento)}});
    ASSERT_EQ(db().scalar("SELECT GERAREGISTROITEM FROM KELVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :n", {{"n", saida}}).toInt64(), 0);
    db().execute("UPDATE KELVO_NFE.ITEM_NOTA SET CODIGO_PRODUTO = 'P-FUNDERSUL', VALOR_FUNDERSUL = 12.5 WHERE ID_NOTA_FISCAL = :n",
                 {{"n", saida}});

    // A company that does not write C197 lists neither.
    std::string bytes = write();
    EXPECT_FALSE(hasItem(bytes, "P-DIFAL"));
    EXPECT_FALSE(hasItem(bytes, "P-FUNDERSUL"));

    db().execute("UPDATE KELVO_FIS.EMPRESA SET GERAR_REGISTRO_C197 = 1 WHERE CODIGO_EMPRESA = 1");
    bytes = write();
    EXPECT_TRUE(hasItem(bytes, "P-DIFAL"));
    EXPECT_TRUE(hasItem(bytes, "P-FUNDERSUL"));
    // Without its book observation the entry's line is not one of them.
    db().execute("DELETE FROM KELVO_FIS.OBSERVACAO_LIVRO WHERE ID_NOTA_FISCAL = :n", {{"n", entrada}});
    bytes = write();
    EXPECT_FALSE(hasItem(bytes, "P-DIFAL"));
    EXPECT_TRUE(hasItem(bytes, "P-FUNDERSUL"));
    EXPECT_EQ(findings(bytes), "");
}

TEST_F(Sources018Test, ALivestockLineIsTheMaterialItsSpeciesIsReceivedAs)
{
    month = efdtest::buildF1(db().conn());
    // The kilo line of the rice's material, without its product, is a line of cattle whose species
    // is received as material 777, with a unit of its own.
    db().execute("INSERT INTO KELVO_MAT.MATERIAL (CODIGO_MATERIAL, NOME, SITUACAO, CODIGO_UNIDADE_MEDIDA, TIPO_MATERIAL) "
                 "VALUES (777, 'Boi gordo', 'A', 'CB', 'M')");
    db().execute("INSERT INTO KELVO_PEC.ESPECIE_GADO (ID_ESPECIE_GADO, DESCRICAO, CODIGO_MATERIAL_RECEBIMENTO) "
                 "VALUES (1, 'BOVINO', 777)");
    const db::Value linha = db().scalar("SELECT MIN(ID_ITEM_NOTA) FROM KELVO_NFE.ITEM_NOTA WHERE CODIGO_MATERIAL = 501 "
                                        "AND UNIDADE_MEDIDA = 'KG'");
    db().execute("UPDATE KELVO_NFE.ITEM_NOTA SET CODIGO_PRODUTO = NULL WHERE ID_ITEM_NOTA = :i", {{"i", linha}});
    std::string bytes = write();
    EXPECT_TRUE(hasItem(bytes, "M501"));

    db().execute("INSERT INTO KELVO_PEC.ITEM_ESPECIE_NOTA (ID_ITEM_NOTA, ID_ESPECIE_GADO) VALUES (:i, 1)", {{"i", linha}});
    bytes = write();
    EXPECT_FALSE(hasItem(bytes, "M501"));
    const std::vector<std::string> lines = linesOf(bytes, "0200");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "|0200|M777|Boi gordo|||CB|07|||||18,00||"), lines.end());
}

TEST_F(Sources018Test, WithBlockHTheUnitsOfTheStoredInventoryOfTheBaseDate)
{
    month = efdtest::buildF1(db().conn());
    // Stored rows of the company for the base date, of the base date before, and of the cousin
    // (another registration).
    const char* insert = "INSERT INTO KELVO_FIS.INVENTARIO_EFD (ID_INVENTARIO_EFD, EMPRESA, DATA_INICIAL, DATA_FINAL, "
                         "DATA_BASE, COD_ITEM, DESCRICAO, UNID, QTD, VL_UNIT) VALUES (:id, :e, :ini, :fim, :base, 'P1', "
                         "'Arroz', :u, 10, 2.5)";
    for (const auto& [id, empresa, base, unidade] : std::vector<std::tuple<int, const char*, base::DateTime, const char*>>{
             {1, "1", month.end, "SC"}, {2, "2", month.end, "BD"}, {3, "1", month.end.addDays(-1), "TON"},
             {4, "3", month.end, "GF"}})
        db().execute(insert, {{"id", db::Value(id)}, {"e", db::Value(empresa)}, {"ini", db::Value(month.start)},
                              {"fim", db::Value(month.end)}, {"base", db::Value(base)}, {"u", db::Value(unidade)}});
    auto units = [&](const efd::OptionValues& o) {
        std::vector<std::string> out;
        for (const std::string& l : linesOf(write(o), "0190"))
            out.push_back(l.substr(6, l.find('|', 6) - 6));
        return out;
    };
    const std::vector<std::string> without = units({});
    EXPECT_EQ(std::count(without.begin(), without.end(), "SC"), 0);

    efd::OptionValues h;
    h.blockH = true;
    h.baseDate = month.end;
    h.editH010 = true;
    h.inclusion = 1; // "Último Processamento": the stored rows
    std::vector<std::string> with = units(h);
    // The company's and its twin's rows of the base date; without a description row, the code.
    for (const char* u : {"SC", "BD"})
        EXPECT_EQ(std::count(with.begin(), with.end(), u), 1) << u;
    for (const char* u : {"TON", "GF"})
        EXPECT_EQ(std::count(with.begin(), with.end(), u), 0) << u;
    const std::vector<std::string> lines = linesOf(write(h), "0190");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "|0190|SC|SC|"), lines.end());

    h.inclusion = 0; // "Valores do Sistema": the stock, not the stored rows
    with = units(h);
    EXPECT_EQ(std::count(with.begin(), with.end(), "SC"), 0);
}

} // namespace
