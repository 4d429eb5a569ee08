// Block K of the layout-018 file on the empty month: the switches of the assessment (whether the
// block has content and which layout it declares), the stock at the period end in K200 with its
// items, units and participants declared in block 0, and a database error inside the block's
// preparation.

#include "Layout018Fixture.h"

#include "textfile/Windows1252.h"

#include <filesystem>
#include <functional>

namespace {

// The writer's company (1), its twin (2) and a cousin (3, the same CNPJ under another
// registration), each with a warehouse; company 1 also keeps goods at a third party's store.
void addStock(testdb::TestDatabase& t)
{
    t.execute("INSERT INTO KELVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, INSCRICAO_ESTADUAL, UF) "
              "VALUES (3, 'Kelvo Alimentos Ltda - Filial', '12345678000195', '110042490115', 'SP')");
    t.execute("INSERT INTO KELVO_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ, RG_INSCRICAO, TIPO_ENTIDADE, UF, CEP, "
              "ENDERECO, NUMERO, BAIRRO) VALUES (60, 'Entreposto Frigorífico Ltda', '11222333000181', 'ISENTO', 'J', "
              "'SP', '01001000', 'Rua do Entreposto', '10', 'Centro')");
    t.execute("INSERT INTO KELVO_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) VALUES ('KG', 'Quilograma')");
    t.execute("INSERT INTO KELVO_FIS.CLASSIFICACAO_FISCAL (ID_CLASSIFICACAO_FISCAL, CODIGO_NCM, DESCRICAO) "
              "VALUES (900, '02013000', 'Carne bovina desossada')");
    t.execute("INSERT INTO KELVO_FIS.CLASSIFICACAO_FISCAL (ID_CLASSIFICACAO_FISCAL, CODIGO_NCM, DESCRICAO) "
              "VALUES (901, '25010020', 'Sal')");
    const char* material = "INSERT INTO KELVO_MAT.MATERIAL (CODIGO_MATERIAL, NOME, SITUACAO, CODIGO_UNIDADE_MEDIDA, "
                           "TIPO_MATERIAL, ID_TIPO_ITEM_EFD, ID_CLASSIFICACAO_FISCAL) VALUES (:m, :n, 'A', 'KG', :t, :efd, :cf)";
    // A product item (type 04), a raw material (01), a material of use and consumption (07) and a
    // material without an EFD item type.
    t.execute(material, {{"m", 901}, {"n", "Picanha"}, {"t", "P"}, {"efd", 5}, {"cf", 900}});
    t.execute(material, {{"m", 902}, {"n", "Sal grosso"}, {"t", "M"}, {"efd", 2}, {"cf", 901}});
    t.execute(material, {{"m", 903}, {"n", "Luva descartável"}, {"t", "M"}, {"efd", 8}, {"cf", 901}});
    t.execute(material, {{"m", 905}, {"n", "Sem tipo"}, {"t", "M"}, {"efd", db::Value()}, {"cf", 901}});
    t.execute("INSERT INTO KELVO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, CODIGO_MATERIAL, PRINCIPAL, DESCRICAO, "
              "CODIGO_UNIDADE_MEDIDA, ID_CLASSIFICACAO_FISCAL) VALUES (1, 'CORTE-1', 901, 1, 'Picanha', 'KG', 900)");
    const char* almoxarifado = "INSERT INTO KELVO_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, DESCRICAO, "
                               "TERCEIROS, ID_ENTIDADE_RELACIONADA) VALUES (:a, :e, 'Câmara', :t, :ent)";
    t.execute(almoxarifado, {{"a", 1}, {"e", 1}, {"t", db::Value()}, {"ent", db::Value()}});
    t.execute(almoxarifado, {{"a", 2}, {"e", 1}, {"t", 1}, {"ent", 60}});
    t.execute(almoxarifado, {{"a", 3}, {"e", 2}, {"t", 0}, {"ent", db::Value()}});
    t.execute(almoxarifado, {{"a", 4}, {"e", 3}, {"t", 0}, {"ent", db::Value()}});
    struct Movimento {
        int empresa, almoxarifado, material;
        const char* dia;
        double peso;
    } movimentos[] = {
        {1, 1, 901, "2023-12-20", 10.5}, {1, 1, 901, "2024-01-31", -3.25}, {1, 1, 901, "2024-02-01", 50},
        {1, 2, 901, "2024-01-05", 4},    {2, 3, 901, "2024-01-10", 2},     {3, 4, 901, "2024-01-10", 100},
        {1, 1, 902, "2024-01-02", 5},    {1, 1, 902, "2024-01-20", -5},    {1, 2, 902, "2024-01-03", 1.2346},
        {1, 1, 903, "2024-01-02", 7},    {1, 1, 905, "2024-01-02", 8},
    };
    int id = 0;
    for (const Movimento& m : movimentos) {
        t.execute("INSERT INTO KELVO_MAT.ESTOQUE (CODIGO_MATERIAL, CODIGO_ALMOXARIFADO) SELECT :m, :a FROM DUAL WHERE NOT EXISTS "
                  "(SELECT 1 FROM KELVO_MAT.ESTOQUE x WHERE x.CODIGO_MATERIAL = :m AND x.CODIGO_ALMOXARIFADO = :a)",
                  {{"m", m.material}, {"a", m.almoxarifado}});
        t.execute("INSERT INTO KELVO_MAT.CONTA_CORRENTE_ESTOQUE (ID_CONTA_CORRENTE_ESTOQUE, CODIGO_EMPRESA, CODIGO_ALMOXARIFADO, "
                  "CODIGO_MATERIAL, DATA_MOVIMENTO, QUANTIDADE, PESO) VALUES (:id, :e, :a, :m, TO_DATE(:d, 'YYYY-MM-DD'), 1, :p)",
                  {{"id", ++id}, {"e", m.empresa}, {"a", m.almoxarifado}, {"m", m.material}, {"d", m.dia}, {"p", m.peso}});
    }
}

void switches(testdb::TestDatabase& t, db::Value gera, db::Value completo)
{
    t.execute("UPDATE KELVO_FIS.APURACAO_ICMS SET GERA_BLOCO_K = :g, BLOCO_K_COMPLETO = :c, TIPO_DOC_BLOCO_K = 0",
              {{"g", gera}, {"c", completo}});
}

class BlockK018Test : public efdtest::Layout018Fixture {
protected:
    std::vector<std::string> blockK(const std::string& bytes) const
    {
        std::vector<std::string> out;
        for (const std::string& l : efdtest::linesOf(textfile::fromWindows1252(bytes)))
            if (l.rfind("|K", 0) == 0)
                out.push_back(l);
        return out;
    }
};

const std::vector<std::string> kStock = {
    "|K200|31012024|CORTE-1|9,250|0||",
    "|K200|31012024|CORTE-1|4,000|1|60|",
    "|K200|31012024|M902|1,234|1|60|",
};

std::vector<std::string> withStock(const char* layout)
{
    std::vector<std::string> lines = {"|K001|0|", std::string("|K010|") + layout + "|", "|K100|01012024|31012024|"};
    lines.insert(lines.end(), kStock.begin(), kStock.end());
    lines.push_back("|K990|7|");
    return lines;
}

TEST_F(BlockK018Test, TheSwitchesDecideTheBlocksContentAndItsLayout)
{
    const std::vector<std::string> none = {"|K001|1|", "|K990|2|"};
    struct Case {
        const char* what;
        db::Value gera, completo;
        bool stock;
        std::vector<std::string> lines;
    } cases[] = {
        {"block K off", db::Value(0), db::Value(0), true, none},
        {"block K never chosen", db::Value(), db::Value(0), true, none},
        {"block K on without stock at the period end", db::Value(1), db::Value(0), false, none},
        {"the stock-only layout", db::Value(1), db::Value(1), true, withStock("2")},
        {"the simplified layout", db::Value(1), db::Value(2), true, withStock("0")},
        {"the complete layout", db::Value(1), db::Value(0), true, withStock("1")},
        {"no layout chosen reads as the complete one", db::Value(1), db::Value(), true, withStock("1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshDatabase();
        month = efdtest::buildF0(db().conn());
        addStock(db());
        if (!c.stock)
            db().execute("DELETE FROM KELVO_MAT.CONTA_CORRENTE_ESTOQUE");
        switches(db(), c.gera, c.completo);
        const std::string bytes = write();
        EXPECT_EQ(blockK(bytes), c.lines);
        EXPECT_EQ(findings(bytes), "");
        // The block's items reach 0200 only when the block has content.
        EXPECT_EQ(linesOf(bytes, "0200").size(), c.lines.size() > 2 ? 2u : 0u);
    }
}

TEST_F(BlockK018Test, TheStockDeclaresItsItemsUnitsAndParticipantInBlockZero)
{
    month = efdtest::buildF0(db().conn());
    addStock(db());
    switches(db(), db::Value(1), db::Value(1));
    const std::string bytes = write();
    const std::vector<std::string> i0200 = linesOf(bytes, "0200");
    ASSERT_EQ(i0200.size(), 2u);
    EXPECT_EQ(i0200[0].rfind("|0200|CORTE-1|Picanha|", 0), 0u) << i0200[0];
    EXPECT_NE(i0200[0].find("|KG|04|02013000|"), std::string::npos) << i0200[0];
    EXPECT_EQ(i0200[1].rfind("|0200|M902|Sal grosso|", 0), 0u) << i0200[1];
    EXPECT_NE(i0200[1].find("|KG|01|25010020|"), std::string::npos) << i0200[1];
    EXPECT_EQ(linesOf(bytes, "0190"), std::vector<std::string>{"|0190|KG|Quilograma|"});
    const std::vector<std::string> p0150 = linesOf(bytes, "0150");
    ASSERT_EQ(p0150.size(), 1u);
    EXPECT_EQ(p0150[0].rfind("|0150|60|Entreposto Frigorífico Ltda|", 0), 0u) << p0150[0];
    EXPECT_EQ(findings(bytes), "");
}

// The stock accounts are gone: the preparation inside block 0 fails, the run says so and leaves
// nothing at the target; an assessment without block K never reads them.
TEST_F(BlockK018Test, ADatabaseErrorInThePreparationFailsTheRunAndLeavesNothing)
{
    month = efdtest::buildF0(db().conn());
    addStock(db());
    db().execute("DROP VIEW KELVO_MAT.V_CONTA_CORRENTE_ESTOQUE");
    db().execute("DROP TABLE KELVO_MAT.CONTA_CORRENTE_ESTOQUE");
    switches(db(), db::Value(0), db::Value(0));
    EXPECT_EQ(blockK(write()), (std::vector<std::string>{"|K001|1|", "|K990|2|"}));
    std::filesystem::remove(path());

    switches(db(), db::Value(1), db::Value(0));
    bool raised = false;
    {
        testsupport::DialogScript dialogs;
        dialogs.expectInformation(QStringLiteral("Erro ao tentar gerar o arquivo!"));
        efd::Run run(db().conn(), efd::layout("018"), inputs(path()), {}, ui::Dialogs::instance());
        try {
            run.execute();
        } catch (const std::exception&) {
            raised = true;
        }
        EXPECT_FALSE(run.committed());
    }
    EXPECT_TRUE(raised);
    EXPECT_FALSE(std::filesystem::exists(path()));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path().toStdString()),
                            std::filesystem::directory_iterator()),
              0);
}

} // namespace
