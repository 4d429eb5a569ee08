/*
 * Adds assets with their ICMS credit instalments, and an inventory of three materials in three
 * warehouses, to the demo data of company 1. completaBlocosGH works out the first and last day of
 * the month and passes them to blocoG and then blocoH. The first writes each new asset through
 * bem, from entry note to asset to instalment; the second builds families, materials, warehouses,
 * stock and prices in the order they refer to one another. Both start from an entity found in
 * existing rows and leave without changes when there is none.
 */
#include "database/demo/DemoBlocosGH.h"

#include "database/demo/NotaBuilder.h"

#include "base/DateTime.h"
#include "db/Connection.h"
#include "db/Statement.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace database::demo {

namespace {

using Params = std::vector<std::pair<std::string, db::Value>>;

// Returns null both when no row comes back and when the value itself is null, so callers need a
// single isNull test. Those that go straight to toInt64 put NVL in their query.
db::Value valor(db::Connection& c, const char* sql, const Params& p = {})
{
    db::Statement st(c, sql);
    for (const auto& [nome, v] : p)
        st.bind(nome, v);
    return st.execute() ? st.value(0) : db::Value();
}

// An asset bought from `fornecedor` on `compra`, from its own entry note of one line of the
// asset material, with the month's instalment `parcela` of `valorParcela`.
void bem(db::Connection& c, NotaWriter& writer, std::int64_t fornecedor, int id, const char* codigo, const char* descricao,
         const base::DateTime& compra, double preco, int parcela, double valorParcela, const base::DateTime& inicio,
         std::int64_t numero)
{
    // Supplier and company are both in SP, which agrees with CFOP 1551, the purchase of a fixed
    // asset within the state, and with the 18% rate below.
    Nota n = notaEntrada(1, "SP", fornecedor, "SP", compra);
    n.numero = numero;
    Item i;
    i.codigoMaterial = 7;
    i.descricao = descricao;
    i.unidade = "UN";
    i.quantidade = 1;
    i.valorUnitario = preco;
    i.cfop = 1551;
    i.aliquotaIcms = 18;
    n.itens.push_back(i);
    const std::int64_t nota = writer.grava(n);
    // The asset is linked to its purchase by looking up the entry line of the note just written.
    // The note must keep a single line, since a second would select a second row with the same
    // ID_BEM. The full credit is 48 instalments: 37.50 * 48 = 1800, which is 18% of the price of
    // 10000.
    c.execute("INSERT INTO KELVO_FIS.BEM (ID_BEM, CODIGO_EMPRESA, CODIGO_BEM, DESCRICAO, DATA_AQUISICAO, VALOR_ORIGINAL_CIAP, "
              "VIDA_UTIL, SEQUENCIAL_ITEM_ENTRADA) SELECT :id, 1, :codigo, :descricao, :d, :icms, 10, ie.SEQUENCIAL_ITEM_ENTRADA "
              "FROM KELVO_MAT.ITEM_ENTRADA ie JOIN KELVO_NFE.ITEM_NOTA i ON i.ID_ITEM_NOTA = ie.ID_ITEM_NOTA "
              "WHERE i.ID_NOTA_FISCAL = :nota",
              {{"id", db::Value(id)}, {"codigo", db::Value(codigo)}, {"descricao", db::Value(descricao)},
               {"d", db::Value(compra)}, {"icms", db::Value(valorParcela * 48)}, {"nota", db::Value(nota)}});
    // Only the instalment of the demo month is written, not the earlier ones, and it takes the
    // asset's id as its own.
    c.execute("INSERT INTO KELVO_FIS.CONTA_CORRENTE_CIAP (ID_CONTA_CORRENTE_CIAP, ID_BEM, DATA_REFERENCIA, NUMERO_PARCELA, "
              "VALOR, ATIVO) VALUES (:id, :id, :d, :p, :v, 1)",
              {{"id", db::Value(id)}, {"d", db::Value(inicio)}, {"p", db::Value(parcela)}, {"v", db::Value(valorParcela)}});
}

void blocoG(db::Connection& c, const base::DateTime& inicio, const base::DateTime& fim)
{
    // The supplier of the month's packing machine sells the other two as well.
    const db::Value fornecedor = valor(c, "SELECT MIN(n.ID_ENTIDADE) FROM KELVO_FIS.BEM b "
                                          "JOIN KELVO_MAT.ITEM_ENTRADA ie ON ie.SEQUENCIAL_ITEM_ENTRADA = b.SEQUENCIAL_ITEM_ENTRADA "
                                          "JOIN KELVO_NFE.ITEM_NOTA i ON i.ID_ITEM_NOTA = ie.ID_ITEM_NOTA "
                                          "JOIN KELVO_NFE.NOTA_FISCAL n ON n.ID_NOTA_FISCAL = i.ID_NOTA_FISCAL WHERE b.ID_BEM = 1");
    // Asset 1 must exist and be tied to an entry note. If not, MIN gives null and the block is
    // left as it was.
    if (fornecedor.isNull())
        return;
    // Sets the credit total of the existing asset directly, in the same column that bem fills with
    // 48 instalments.
    c.execute("UPDATE KELVO_FIS.BEM SET VALOR_ORIGINAL_CIAP = 22200 WHERE ID_BEM = 1");
    NotaWriter writer(c);
    // The instalment number counts the purchase month as the first. In a June run this asset is
    // bought on 5 March, so June is its 4th; the next one, bought on 10 January, is at its 6th.
    bem(c, writer, fornecedor.toInt64(), 3, "ATV-0003", "Câmara fria", inicio.addMonths(-3).addDays(4), 10000, 4, 37.50,
        inicio, 990101);
    bem(c, writer, fornecedor.toInt64(), 4, "ATV-0004", "Forno elétrico", inicio.addMonths(-5).addDays(9), 16000, 6, 60.00,
        inicio, 990102);
    // Has to follow the insert of asset 4. The write-off falls inside the month, 15 days before
    // its end: 15 June when the month ends on the 30th.
    c.execute("UPDATE KELVO_FIS.BEM SET DATA_BAIXA = :d WHERE ID_BEM = 4", {{"d", db::Value(fim.addDays(-15))}});
}

void blocoH(db::Connection& c, const base::DateTime& inicio, const base::DateTime& fim)
{
    const db::Value terceiro = valor(c, "SELECT MIN(n.ID_ENTIDADE) FROM KELVO_NFE.NOTA_FISCAL n "
                                        "JOIN KELVO_VEN.ENTIDADE e ON e.ID_ENTIDADE = n.ID_ENTIDADE "
                                        "WHERE n.CODIGO_EMPRESA = 1 AND n.TIPO_DOCUMENTO = 0 AND e.UF = 'SP' "
                                        "AND e.TIPO_ENTIDADE = 'J' AND n.DATA_SAIDA_ENTRADA BETWEEN :ini AND :fim",
                                     {{"ini", db::Value(inicio)}, {"fim", db::Value(fim)}});
    // Without an SP legal entity on a company 1 note of the month, the outside warehouse would
    // have no owner, so none of the inventory is created.
    if (terceiro.isNull())
        return;
    // Families and materials after those the demo has (block K's among them).
    const std::int64_t familia0 = valor(c, "SELECT NVL(MAX(CODIGO_FAMILIA), 0) FROM KELVO_MAT.FAMILIA").toInt64();
    const std::int64_t material0 = valor(c, "SELECT NVL(MAX(CODIGO_MATERIAL), 0) FROM KELVO_MAT.MATERIAL").toInt64();
    const db::Value acabados(familia0 + 1), insumos(familia0 + 2), consumo(familia0 + 3);
    const db::Value biscoito(material0 + 1), fermento(material0 + 2), luvas(material0 + 3);
    c.execute("INSERT INTO KELVO_MAT.FAMILIA (CODIGO_FAMILIA, DESCRICAO, IMPRIME_INVENTARIO) VALUES (:f, 'Produtos acabados', 1)",
              {{"f", acabados}});
    c.execute("INSERT INTO KELVO_MAT.FAMILIA (CODIGO_FAMILIA, DESCRICAO, IMPRIME_INVENTARIO) VALUES (:f, 'Insumos', 1)",
              {{"f", insumos}});
    // The one family with IMPRIME_INVENTARIO at 0. Its gloves still receive stock below, and their
    // material has no EFD item type.
    c.execute("INSERT INTO KELVO_MAT.FAMILIA (CODIGO_FAMILIA, DESCRICAO, IMPRIME_INVENTARIO) VALUES (:f, 'Uso e consumo', 0)",
              {{"f", consumo}});
    // Selecting from TIPO_ITEM_EFD turns the code '04' into its id. If the code were not
    // registered, the select would be empty and no material would be inserted, so those types must
    // be loaded first.
    c.execute("INSERT INTO KELVO_MAT.MATERIAL (CODIGO_MATERIAL, NOME, SITUACAO, CODIGO_UNIDADE_MEDIDA, NCM, CODIGO_FAMILIA, "
              "TIPO_MATERIAL, ID_TIPO_ITEM_EFD) SELECT :m, 'Biscoito recheado 140 g', 'A', 'CX', '19053100', :f, 'P', "
              "t.ID_TIPO_ITEM_EFD FROM KELVO_FIS.TIPO_ITEM_EFD t WHERE t.CODIGO_TIPO_EFD = '04'",
              {{"m", biscoito}, {"f", acabados}});
    // The yeast has no product and carries its cost on the material, in CUSTO_MERCADO, whereas the
    // biscuit gets its cost and price through its product further down.
    c.execute("INSERT INTO KELVO_MAT.MATERIAL (CODIGO_MATERIAL, NOME, SITUACAO, CODIGO_UNIDADE_MEDIDA, NCM, CODIGO_FAMILIA, "
              "TIPO_MATERIAL, ID_TIPO_ITEM_EFD, CUSTO_MERCADO) SELECT :m, 'Fermento biológico', 'A', 'KG', '21021090', :f, "
              "'M', t.ID_TIPO_ITEM_EFD, 12.4 FROM KELVO_FIS.TIPO_ITEM_EFD t WHERE t.CODIGO_TIPO_EFD = '01'",
              {{"m", fermento}, {"f", insumos}});
    c.execute("INSERT INTO KELVO_MAT.MATERIAL (CODIGO_MATERIAL, NOME, SITUACAO, CODIGO_UNIDADE_MEDIDA, NCM, CODIGO_FAMILIA, "
              "TIPO_MATERIAL) VALUES (:m, 'Luvas descartáveis', 'A', 'CX', '40151900', :f, 'M')",
              {{"m", luvas}, {"f", consumo}});
    const db::Value produto = valor(c, "SELECT NVL(MAX(SEQUENCIAL_PRODUTO), 0) + 1 FROM KELVO_VEN.PRODUTO");
    c.execute("INSERT INTO KELVO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, CODIGO_MATERIAL, PRINCIPAL, DESCRICAO, "
              "CODIGO_UNIDADE_MEDIDA, DATA_CADASTRO) VALUES (:p, 'PA-091', :m, 1, 'Biscoito recheado 140 g', 'CX', :cad)",
              {{"p", produto}, {"m", biscoito}, {"cad", db::Value(base::DateTime::fromParts(2020, 2, 3))}});

    // The warehouses after those the demo has (block K's among them).
    const std::int64_t almoxarifado0 = valor(c, "SELECT NVL(MAX(CODIGO_ALMOXARIFADO), 0) FROM KELVO_MAT.ALMOXARIFADO").toInt64();
    const db::Value central(almoxarifado0 + 1), expedicao(almoxarifado0 + 2), armazem(almoxarifado0 + 3);
    c.execute("INSERT INTO KELVO_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, DESCRICAO, TERCEIROS) "
              "VALUES (:a, 1, 'Almoxarifado central', 0)",
              {{"a", central}});
    c.execute("INSERT INTO KELVO_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, DESCRICAO, TERCEIROS) "
              "VALUES (:a, 1, 'Expedição', 0)",
              {{"a", expedicao}});
    c.execute("INSERT INTO KELVO_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, DESCRICAO, TERCEIROS, "
              "ID_ENTIDADE_RELACIONADA) VALUES (:a, 1, 'Armazém geral de terceiro', 1, :e)",
              {{"a", armazem}, {"e", terceiro}});
    // Material, warehouse, quantity at the month's end, in the stock account block K reads too.
    const std::vector<std::tuple<db::Value, db::Value, double>> estoques = {
        {biscoito, central, 120}, {biscoito, expedicao, 80}, {biscoito, armazem, 40},
        {fermento, central, 35.5}, {fermento, armazem, 10}, {luvas, central, 50}};
    // The last id in use; the loop raises it before each insert, so the first new movement gets
    // the next number.
    std::int64_t id = valor(c, "SELECT NVL(MAX(ID_CONTA_CORRENTE_ESTOQUE), 0) FROM KELVO_MAT.CONTA_CORRENTE_ESTOQUE").toInt64();
    for (const auto& [material, almoxarifado, quantidade] : estoques) {
        // A plain insert is enough because a pair of material and warehouse appears once in the
        // list, and both numbers are new.
        c.execute("INSERT INTO KELVO_MAT.ESTOQUE (CODIGO_MATERIAL, CODIGO_ALMOXARIFADO) VALUES (:m, :a)",
                  {{"m", material}, {"a", almoxarifado}});
        // One movement on the 21st makes up the whole balance, with the same figure as quantity
        // and weight. The biscuit ends with 120 + 80 + 40 = 240 over the three warehouses.
        c.execute("INSERT INTO KELVO_MAT.CONTA_CORRENTE_ESTOQUE (ID_CONTA_CORRENTE_ESTOQUE, CODIGO_EMPRESA, "
                  "CODIGO_ALMOXARIFADO, CODIGO_MATERIAL, DATA_MOVIMENTO, QUANTIDADE, PESO) VALUES (:id, 1, :a, :m, :d, :q, :q)",
                  {{"id", db::Value(++id)}, {"m", material}, {"d", db::Value(inicio.addDays(20))},
                   {"q", db::Value(quantidade)}, {"a", almoxarifado}});
    }
    c.execute("INSERT INTO KELVO_PCP.CUSTO_PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_ALMOXARIFADO, DATA_CUSTO, CUSTO) "
              "VALUES (:p, 0, :d, 6.85)",
              {{"p", produto}, {"d", db::Value(inicio)}});
    // The price table has the fixed id 9, repeated by the price row below, so it must be inserted
    // first.
    c.execute("INSERT INTO KELVO_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, NUMERO_TABELA, DESCRICAO, CANCELADO) "
              "VALUES (9, 90, 'Inventário', 0)");
    c.execute("INSERT INTO KELVO_VEN.PRECO_TABELA_PRODUTO (SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, DATA_VIGENCIA, PRECO) "
              "VALUES (9, :p, :d, 9.90)",
              {{"p", produto}, {"d", db::Value(inicio)}});
    // Changes an account that is expected to exist already; if company 1 has no account 1.1.01,
    // nothing is updated.
    c.execute("UPDATE KELVO_FIS.CONTA_CONTABIL SET ATIVA = 1, GRUPO_CONTAS = '01', DATA_CRIACAO = :d "
              "WHERE CLASSIFICACAO = '1.1.01' AND CODIGO_EMPRESA = 1",
              {{"d", db::Value(base::DateTime::fromParts(2015, 1, 2))}});
}

} // namespace

// Runs after block K's data, whose families, materials and warehouses are counted when the new
// numbers are chosen.
void completaBlocosGH(db::Connection& c, int ano, int mes)
{
    const base::DateTime inicio = base::DateTime::fromParts(ano, mes, 1);
    // Going one month ahead and one day back gives the right last day for months of any length:
    // February 2024 leads to 1 March and then 29 February.
    const base::DateTime fim = inicio.addMonths(1).addDays(-1);
    blocoG(c, inicio, fim);
    blocoH(c, inicio, fim);
}

} // namespace database::demo
