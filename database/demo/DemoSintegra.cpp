/*
 * Completes documents that already exist with what the Sintegra records need: switches on the
 * order and entry categories, headers of the entry notes, products, prices, stock and a cattle
 * purchase. The work is a fixed run of SQL statements over the whole database, with the month
 * before the demo month as the period for the dated rows. Later statements lean on earlier ones,
 * as the prices read the products inserted just before them. The notes, categories and materials
 * must therefore be in place first, and since several rows take fixed keys such as 1, it is meant
 * for one run on a fresh demo.
 */
#include "database/demo/DemoSintegra.h"

#include "base/DateTime.h"
#include "db/Connection.h"
#include "db/Statement.h"

#include <string>
#include <utility>
#include <vector>

namespace database::demo {

namespace {

// Returns the first column of the first row, or a null value when the query gives no row. An
// aggregate such as MIN gives a row even when nothing matches, with null in it, so the callers can
// test isNull() in both cases.
db::Value um(db::Connection& c, const char* sql, std::vector<std::pair<std::string, db::Value>> p = {})
{
    db::Statement q(c, sql);
    for (const auto& [n, v] : p)
        q.bind(n, v);
    if (!q.execute())
        return db::Value();
    // The value is taken out before reset(), which ends the query it was read from.
    db::Value v = q.value(0);
    q.reset();
    return v;
}

} // namespace

void completaSintegra(db::Connection& c, int ano, int mes)
{
    const base::DateTime atual = base::DateTime::fromParts(ano, mes, 1);
    const base::DateTime anterior = atual.addMonths(-1);

    // The switches: every category writes its documents' items, products and records 88, the exit
    // categories their IPI (record 51) and exports (85, 86). A switch a category already holds (the
    // transport, communication and consumer-sale categories of the month before) is kept.
    const char* switches = "REGISTRO_50 = NVL(REGISTRO_50, 1), REGISTRO_51 = NVL(REGISTRO_51, 1), "
                           "REGISTRO_53 = NVL(REGISTRO_53, 1), REGISTRO_54 = NVL(REGISTRO_54, 1), "
                           "TIPO_REGISTRO_54 = NVL(TIPO_REGISTRO_54, 'I'), REGISTRO_75 = NVL(REGISTRO_75, 1), "
                           "TIPO_REGISTRO_75 = NVL(TIPO_REGISTRO_75, 'I'), REGISTRO_88 = NVL(REGISTRO_88, 1), "
                           "TIPO_REGISTRO_88 = NVL(TIPO_REGISTRO_88, 'I'), LIVRO_FISCAL = NVL(LIVRO_FISCAL, 1)";
    // NVL fills only the fields that are null. The transport category of the month before was
    // written with REGISTRO_50 = 0, which is not null, so it stays 0, while a category that nobody
    // set gets 1.
    c.execute(std::string("UPDATE KELVO_VEN.CATEGORIA_PEDIDO SET ") + switches +
              ", INCIDE_IPI = NVL(INCIDE_IPI, 1), REGISTRO_85 = NVL(REGISTRO_85, 1), REGISTRO_86 = NVL(REGISTRO_86, 1)");
    c.execute(std::string("UPDATE KELVO_MAT.CATEGORIA_NOTA_ENTRADA SET ") + switches);
    c.execute("UPDATE KELVO_MAT.CATEGORIA_NOTA_ENTRADA SET REGISTRO_70 = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 6");
    c.execute("UPDATE KELVO_MAT.CATEGORIA_NOTA_ENTRADA SET REGISTRO_88_GRF = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1");
    // Category 2 is also the one the cattle purchase further down is looked up by, so the two
    // places must change together.
    c.execute("UPDATE KELVO_MAT.CATEGORIA_NOTA_ENTRADA SET REGISTRO_88ST = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 2");

    // The entry notes' own header, from their note; the suppliers' CNPJ from their entity.
    c.execute("UPDATE KELVO_MAT.NOTA_ENTRADA SET "
              "CODIGO_EMPRESA = (SELECT n.CODIGO_EMPRESA FROM KELVO_NFE.NOTA_FISCAL n WHERE n.ID_NOTA_FISCAL = KELVO_MAT.NOTA_ENTRADA.ID_NOTA_FISCAL), "
              "NOTA_ENTRADA = (SELECT n.NUMERO_DOCUMENTO FROM KELVO_NFE.NOTA_FISCAL n WHERE n.ID_NOTA_FISCAL = KELVO_MAT.NOTA_ENTRADA.ID_NOTA_FISCAL), "
              "SERIE = (SELECT n.SERIE FROM KELVO_NFE.NOTA_FISCAL n WHERE n.ID_NOTA_FISCAL = KELVO_MAT.NOTA_ENTRADA.ID_NOTA_FISCAL), "
              "DATA_EMISSAO = (SELECT n.DATA_EMISSAO FROM KELVO_NFE.NOTA_FISCAL n WHERE n.ID_NOTA_FISCAL = KELVO_MAT.NOTA_ENTRADA.ID_NOTA_FISCAL), "
              "DATA_ENTRADA = (SELECT n.DATA_SAIDA_ENTRADA FROM KELVO_NFE.NOTA_FISCAL n WHERE n.ID_NOTA_FISCAL = KELVO_MAT.NOTA_ENTRADA.ID_NOTA_FISCAL), "
              "DATA_LIVRO = (SELECT n.DATA_SAIDA_ENTRADA FROM KELVO_NFE.NOTA_FISCAL n WHERE n.ID_NOTA_FISCAL = KELVO_MAT.NOTA_ENTRADA.ID_NOTA_FISCAL), "
              "ESPECIE = 'NFE', SITUACAO = 'A', TIPO_FRETE = 'C', CODIGO_TRANSPORTADORA = 1, ID_MODALIDADE_TRANSPORTE = 1");
    c.execute("UPDATE KELVO_MAT.FORNECEDOR SET CGC = (SELECT e.CPF_CNPJ FROM KELVO_VEN.ENTIDADE e "
              "WHERE e.ID_ENTIDADE = KELVO_MAT.FORNECEDOR.ID_ENTIDADE)");
    // The key 1 is the carrier code that the update of the entry notes' headers has just written
    // on them.
    c.execute("INSERT INTO KELVO_VEN.TRANSPORTADORA (CODIGO_TRANSPORTADORA, NOME, CGC, UF, INSCRICAO_ESTADUAL, PLACA_VEICULO, "
              "UF_PLACA) VALUES (1, 'Transportadora Demonstração Ltda', '11444777000161', 'SP', '110042490114', 'DEM1A23', 'SP')");

    // The materials' products, GRF codes, stock at the head office and the stock price table.
    // (After the products of the notes' item codes: their sequentials come first.)
    const db::Value ultimo = um(c, "SELECT NVL(MAX(SEQUENCIAL_PRODUTO), 0) FROM KELVO_VEN.PRODUTO");
    // The new key is the highest existing product key plus the material code: with 40 as the
    // highest, material 3 becomes product 43. This keeps the keys apart as long as the material
    // codes are positive and unique.
    c.execute("INSERT INTO KELVO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, CODIGO_MATERIAL, PRINCIPAL, DESCRICAO, "
              "CODIGO_UNIDADE_MEDIDA) SELECT :u + m.CODIGO_MATERIAL, TO_CHAR(m.CODIGO_MATERIAL), m.CODIGO_MATERIAL, 1, m.NOME, "
              "m.CODIGO_UNIDADE_MEDIDA FROM KELVO_MAT.MATERIAL m",
              {{"u", ultimo}});
    c.execute("INSERT INTO KELVO_FIS.PRODUTO_SEFAZ_GRF (CODIGO_MATERIAL, CODIGO_PRODUTO_GRF) "
              "SELECT m.CODIGO_MATERIAL, 'GRF' || TO_CHAR(m.CODIGO_MATERIAL) FROM KELVO_MAT.MATERIAL m");
    c.execute("INSERT INTO KELVO_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, NUMERO_TABELA, DESCRICAO) VALUES (1, 1, 'Estoque')");
    // The price is 10 plus the material code, so material 3 costs 13. It takes effect one month
    // before the closed month starts (1 April for a demo month of June), so it is already in force
    // during all of that month. Products without a material get no price.
    c.execute("INSERT INTO KELVO_VEN.PRECO_TABELA_PRODUTO (SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, DATA_VIGENCIA, PRECO) "
              "SELECT 1, p.SEQUENCIAL_PRODUTO, :d, 10 + p.CODIGO_MATERIAL FROM KELVO_VEN.PRODUTO p "
              "WHERE p.CODIGO_MATERIAL IS NOT NULL",
              {{"d", db::Value(anterior.addMonths(-1))}});
    // One movement for each material on the third day of the month before, with the material code
    // as its key and 100 plus the code as its quantity: material 3 gets movement 3 with 103 units.
    c.execute("INSERT INTO KELVO_MAT.MOVIMENTACAO_ESTOQUE (ID_MOVIMENTACAO_ESTOQUE, CODIGO_EMPRESA, CODIGO_MATERIAL, "
              "DATA_MOVIMENTACAO, QUANTIDADE) SELECT m.CODIGO_MATERIAL, 1, m.CODIGO_MATERIAL, :d, 100 + m.CODIGO_MATERIAL "
              "FROM KELVO_MAT.MATERIAL m",
              {{"d", db::Value(anterior.addDays(2))}});
    // The generator's own tables give a parameter row to company 5, not to company 1. The row is
    // created when it is absent, because the UPDATE that follows would otherwise change nothing
    // and the stock would have no price table.
    if (um(c, "SELECT COUNT(*) FROM KELVO_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 1").toInt() == 0)
        c.execute("INSERT INTO KELVO_VEN.PARAMETROS (CODIGO_EMPRESA) VALUES (1)");
    c.execute("UPDATE KELVO_VEN.PARAMETROS SET TABELA_PRECO_ESTOQUE = 1 WHERE CODIGO_EMPRESA = 1");

    // A voided transport-document number of the month before.
    c.execute("INSERT INTO KELVO_FIS.CTE_INUTILIZACAO (ID_CTE_INUTILIZACAO, CODIGO_EMPRESA, SERIE, NUMERO, DATA_CRIACAO) "
              "VALUES (1, 1, '1', 900001, :d)",
              {{"d", db::Value(anterior.addDays(5))}});

    // Company 4's first entry of the month before, of the production-input category, made a cattle
    // purchase from a rural producer.
    const db::Value nota = um(c, "SELECT MIN(n.ID_NOTA_FISCAL) FROM KELVO_NFE.NOTA_FISCAL n "
                                 "JOIN KELVO_MAT.NOTA_ENTRADA ne ON ne.ID_NOTA_FISCAL = n.ID_NOTA_FISCAL "
                                 "WHERE n.CODIGO_EMPRESA = 4 AND ne.SEQUENCIAL_CATEGORIA_ENTRADA = 2 "
                                 "AND n.DATA_SAIDA_ENTRADA >= :i AND n.DATA_SAIDA_ENTRADA < :f",
                              {{"i", db::Value(anterior)}, {"f", db::Value(atual)}});
    // Company 4 exists only in the larger demos, so a null here is an ordinary case and the whole
    // cattle chain is left out.
    if (!nota.isNull()) {
        // The property takes the next free key because the generator has already used fixed keys
        // in this table; the order, receipt, weighing and producer invoice below take key 1.
        const db::Value propriedade = um(c, "SELECT NVL(MAX(ID_PROPRIEDADE_RURAL), 0) + 1 FROM KELVO_PEC.PROPRIEDADE_RURAL");
        c.execute("INSERT INTO KELVO_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, INSCRICAO_PRODUTOR) VALUES (:p, '283456789')",
                  {{"p", propriedade}});
        c.execute("INSERT INTO KELVO_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, ID_PROPRIEDADE_RURAL) "
                  "VALUES (1, 4, :p)",
                  {{"p", propriedade}});
        c.execute("INSERT INTO KELVO_PEC.RECEBIMENTO_GADO (ID_RECEBIMENTO_GADO, ID_ORDEM_COMPRA_GADO, DATA_RECEBIMENTO) "
                  "VALUES (1, 1, :d)",
                  {{"d", db::Value(anterior.addDays(3))}});
        c.execute("INSERT INTO KELVO_PEC.PESAGEM_GADO (ID_PESAGEM_GADO, ID_RECEBIMENTO_GADO, PESO) VALUES (1, 1, 5400)");
        c.execute("INSERT INTO KELVO_PEC.NOTA_FISCAL_PRODUTOR (ID_NOTA_FISCAL_PRODUTOR, ID_ORDEM_COMPRA_GADO, "
                  "ID_PROPRIEDADE_RURAL, NUMERO_NOTA_FISCAL_PRODUTOR) VALUES (1, 1, :p, 1234)",
                  {{"p", propriedade}});
        // This closes the chain: the entry note points to order 1, and the receipt, the weighing
        // and the producer invoice are all reached from that order.
        c.execute("UPDATE KELVO_MAT.NOTA_ENTRADA SET ORIGEM = 'F', ID_ORDEM_COMPRA_GADO = 1 WHERE ID_NOTA_FISCAL = :n",
                  {{"n", nota}});
    }

    // The software house of record 88 "SF".
    c.execute("UPDATE KELVO.CONFIG_KELVO SET SOFTWARE_HOUSE_NOME = 'Kelvo Sistemas Demonstração Ltda', "
              "SOFTWARE_HOUSE_CNPJ = '11222333000181', SOFTWARE_HOUSE_CPF_TECNICO = '52998224725', "
              "SOFTWARE_HOUSE_FONE = '1140041234', SOFTWARE_HOUSE_EMAIL = 'suporte@kelvo.com.br'");
}

} // namespace database::demo
