// The two note views over the invoice tables: one row per fiscal line with the names the
// assessment reads, and zero amounts for cancelled, denied and voided documents.

#include "NotasDeJunho.h"

#include "database/demo/NotaBuilder.h"
#include "testdb/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

using namespace database::demo;

// Each test starts from its own database holding company 1 in SP and entity 10 in RJ, the two
// parties of the notes written here. A test writes a note through NotaWriter and then reads it
// back through a view by its ID_NOTA_FISCAL, so both the writing and the view have to be right for
// the expected row to appear.
class NotaViews : public ::testing::Test {
protected:
    void SetUp() override
    {
        t.execute("INSERT INTO KELVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, UF) VALUES (1, 'Demo', 'SP')");
        t.execute("INSERT INTO KELVO_VEN.ENTIDADE (ID_ENTIDADE, NOME, UF, TIPO_ENTIDADE, CPF_CNPJ) "
                  "VALUES (10, 'Cliente RJ', 'RJ', 'J', '11222333000181')");
    }
    // Writes a note of two lines, 10 x 100 = 1000 and 1 x 50 with an IPI rate of 10 %, and returns
    // the id the views are filtered by. The CFOP follows the direction, since an exit needs a 6xxx
    // code and an entry a 2xxx one.
    std::int64_t nota(const std::string& situacao, bool saida)
    {
        Nota n = saida ? notaSaida(1, "SP", 10, "RJ", junho(3)) : notaEntrada(1, "SP", 10, "RJ", junho(4));
        n.numero = 77;
        n.situacao = situacao;
        n.itens.push_back(Item{.quantidade = 10, .valorUnitario = 100, .cfop = saida ? 6102 : 2102});
        n.itens.push_back(Item{.quantidade = 1, .valorUnitario = 50, .cfop = saida ? 6102 : 2102, .aliquotaIpi = 10});
        return NotaWriter(t.conn()).grava(n);
    }
    testdb::TestDatabase t;
};

TEST_F(NotaViews, OneRowPerLineWithTheNamesTheAssessmentReads)
{
    const auto id = nota("A", true);
    // SP to RJ is taxed at 12 %, so the lines carry 120 and 6. The 1050 is the total of the note
    // and repeats on both rows. The second line stays at 50 because its IPI adds nothing under
    // CFOP 6102.
    EXPECT_EQ(t.rows("SELECT DOCUMENTO, COD_SIT, UF, UF_EMPRESA, RAZAO_SOCIAL, CFOP, VALOR_ICMS, VALOR_CONTABIL, "
                     "VALOR_TOTAL, REGISTRO_EFD, FORMA_EMISSAO, DESCRICAO_CONSUMIDOR_FINAL FROM KELVO_FIS.V_NOTA_SAIDA_ICMS "
                     "WHERE ID_NOTA_FISCAL = :ID ORDER BY ID_ITEM_NOTA",
                     {{"ID", db::Value(id)}}),
              (std::vector<std::string>{"77|00|RJ|SP|Cliente RJ|6102|120|1000|1050|C100|Normal|0 - Normal",
                                        "77|00|RJ|SP|Cliente RJ|6102|6|50|1050|C100|Normal|0 - Normal"}));
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM KELVO_FIS.V_NOTA_ENTRADA_ICMS").toInt(), 0) << "exits only in the exit view";
}

TEST_F(NotaViews, VoidDocumentsShowTheirKeysAndNoAmounts)
{
    struct Case {
        const char* situacao;
        const char* codSit;
        bool zero;
    } cases[] = {{"A", "00", false}, {"C", "02", true}, {"G", "04", true}, {"I", "05", true}, {"D", "00", false}};
    // The amounts of these notes are not negative, so the one total is 0 only if each column is 0.
    // A column that is NULL on both lines would make the total NULL, which is why the views have
    // to give zeros.
    const char* amounts = "SUM(VALOR_CONTABIL) + SUM(VALOR_TOTAL) + SUM(BASE_CALCULO_ICMS) + SUM(VALOR_ICMS) + "
                          "SUM(VALOR_ICMS_OUTRAS) + SUM(VALOR_ICMS_ISENTAS) + SUM(TOTAL_ITEM) + SUM(VALOR_IPI_OUTRAS)";
    for (const Case& c : cases) {
        for (bool saida : {true, false}) {
            const auto id = nota(c.situacao, saida);
            const std::string view = saida ? "KELVO_FIS.V_NOTA_SAIDA_ICMS" : "KELVO_FIS.V_NOTA_ENTRADA_ICMS";
            // An aggregate without GROUP BY returns one row even when nothing matches, so the
            // count of 2 in the expected prefix is what catches a missing line.
            const auto row = t.rows("SELECT COUNT(*), MIN(COD_SIT), MIN(SITUACAO), MIN(DOCUMENTO), " + std::string(amounts)
                                        + " FROM " + view + " WHERE ID_NOTA_FISCAL = :ID",
                                    {{"ID", db::Value(id)}});
            ASSERT_EQ(row.size(), 1u);
            const std::string expected = std::string("2|") + c.codSit + "|" + c.situacao + "|77|";
            EXPECT_EQ(row[0].substr(0, expected.size()), expected) << view << " " << c.situacao;
            // Past the prefix only the total is left, as in "2|02|C|77|0". The comparison works
            // both ways: a voided note must give exactly 0 and a live one must not.
            EXPECT_EQ(row[0].substr(expected.size()) == "0", c.zero) << view << " " << c.situacao << ": " << row[0];
        }
    }
}

TEST_F(NotaViews, ComplementaryNoteIsCodSit06)
{
    Nota n = notaSaida(1, "SP", 10, "RJ", junho(3));
    n.finalidade = 2;
    n.itens.push_back(Item{.quantidade = 1, .valorUnitario = 10, .cfop = 6102});
    const auto id = NotaWriter(t.conn()).grava(n);
    EXPECT_EQ(t.scalar("SELECT COD_SIT FROM KELVO_FIS.V_NOTA_SAIDA_ICMS WHERE ID_NOTA_FISCAL = :ID", {{"ID", db::Value(id)}})
                  .toString(),
              "06");
}

TEST_F(NotaViews, ModuleRowsLinkTheLines)
{
    const auto saida = nota("A", true);
    const auto entrada = nota("A", false);
    // A line without its module row would lower the count and a doubled match would raise it, so 2
    // means one module row for each line.
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM KELVO_FIS.V_NOTA_SAIDA_ICMS v JOIN KELVO_VEN.ITEM_SAIDA_PRODUTO p "
                       "ON p.ID_ITEM_NOTA = v.ID_ITEM_NOTA AND p.SEQUENCIAL_NOTA_SAIDA = v.SEQUENCIAL_NOTA "
                       "WHERE v.ID_NOTA_FISCAL = :ID",
                       {{"ID", db::Value(saida)}})
                  .toInt(),
              2);
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM KELVO_FIS.V_NOTA_ENTRADA_ICMS v JOIN KELVO_MAT.ITEM_ENTRADA p "
                       "ON p.ID_ITEM_NOTA = v.ID_ITEM_NOTA AND p.SEQUENCIAL_NOTA_ENTRADA = v.SEQUENCIAL_NOTA "
                       "WHERE v.ID_NOTA_FISCAL = :ID",
                       {{"ID", db::Value(entrada)}})
                  .toInt(),
              2);
}

} // namespace
