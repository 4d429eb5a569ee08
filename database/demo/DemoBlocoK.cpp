/*
 * Fills a demo database with one month of a meat plant of company 1: items, two warehouses, stock
 * movements and production orders with their lots, weighings and inputs. completaBlocoK numbers
 * the new materials and products after the highest existing ones, following the order of kItens,
 * then hands both bases and the cold room to producao. An item is known by its position in kItens,
 * so that table, the Item enum and the positions typed in the movements must stay in step. Rows
 * are inserted before those that refer to them, and what depends on an entry note is skipped when
 * no suitable note is found.
 */
#include "database/demo/DemoBlocoK.h"

#include "base/DateTime.h"
#include "db/Connection.h"
#include "db/Statement.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace database::demo {

namespace {

// Reads the first column of the first row without checking that a row came back. The queries given
// to it are therefore aggregates without GROUP BY, which yield one row even over an empty table,
// or the lookup of a note already found through the same join.
db::Value um(db::Connection& c, const std::string& sql)
{
    db::Statement st(c, sql);
    st.execute();
    return st.value(0);
}

// The plant's items. A product item ('P') is its material with a main product of the given code;
// the EFD item types are those of KELVO_FIS.TIPO_ITEM_EFD (4 work in progress, 5 finished, 6 by-
// product, 2 raw material, 3 packaging).
struct ItemPlanta {
    const char* produto; // null: a material item
    const char* nome;
    const char* unidade;
    // Goes straight into ID_TIPO_ITEM_EFD. The value 2 matters again in producao, which picks its
    // entry notes by lines whose material has that type.
    int tipoEfd;
};
// The order counts, because a position is added to the material and product bases. Picanha is at
// 4, so with bases of 20 and 5 it becomes material 24 and product 9. Add a new item at the end,
// here and in Item, or the positions typed in completaBlocoK's movements will point at other
// goods.
constexpr ItemPlanta kItens[] = {
    {"BOV-CARCACA", "Carcaça bovina resfriada", "KG", 4},
    {"BOV-TRASEIRO", "Traseiro bovino resfriado", "KG", 4},
    {"BOV-DIANTEIRO", "Dianteiro bovino resfriado", "KG", 4},
    {"BOV-PICANHA", "Picanha bovina embalada a vácuo", "KG", 5},
    {"BOV-ACEM", "Acém bovino embalado a vácuo", "KG", 5},
    {"BOV-RETALHO", "Retalho bovino", "KG", 5},
    {"BOV-MIUDOS", "Miúdos bovinos congelados", "KG", 6},
    {nullptr, "Sal grosso", "KG", 2},
    {nullptr, "Embalagem plástica a vácuo", "UN", 3},
    {"BOV-BOI", "Boi gordo para abate", "UN", 2},
    {"BOV-HAMBURGUER", "Hambúrguer bovino", "KG", 5},
    {"BOV-CHARQUE", "Charque bovino", "KG", 5},
};

// Positions in kItens, from 1.
enum Item { kCarcaca = 1, kTraseiro, kDianteiro, kPicanha, kAcem, kRetalho, kMiudos, kSal, kEmbalagem, kBoi,
            kHamburguer, kCharque };

// Lets a call list its binds in braces with literal names, which are copied into the vector of
// strings and values that Connection::execute receives. Binds go by name, so one of them may stand
// twice in a statement, as :id and :d do below.
void exec(db::Connection& c, const char* sql, std::initializer_list<std::pair<const char*, db::Value>> valores)
{
    std::vector<std::pair<std::string, db::Value>> binds;
    for (const auto& [nome, valor] : valores)
        binds.emplace_back(nome, valor);
    c.execute(sql, binds);
}

// The plant's month of production on two lines (slaughter and deboning, and processing by another
// party), described in DemoBlocoK.h.
void producao(db::Connection& c, const base::DateTime& inicio, std::int64_t material0, std::int64_t produto0,
              const db::Value& camara)
{
    // Days count from 1: day 1 is inicio itself and day 3 is inicio plus two days.
    const auto dia = [&](int d) { return db::Value(inicio.addDays(d - 1)); };
    // Product and material add the same position to two different bases. Salt and packaging have
    // no product row, so they are reached through material alone; produto(kSal) would give a
    // number that was not inserted.
    const auto produto = [&](int item) { return db::Value(produto0 + item); };
    const auto material = [&](int item) { return db::Value(material0 + item); };

    c.execute("INSERT INTO KELVO_PCP.GRUPO_MATERIA_PRIMA (ID_GRUPO_MATERIA_PRIMA, DESCRICAO) VALUES (1, 'Bovinos')");
    c.execute("INSERT INTO KELVO_PCP.GRUPO (ID_GRUPO, DESCRICAO, APURACAO_RENDIMENTO, ID_GRUPO_MATERIA_PRIMA) "
              "VALUES (1, 'Cortes bovinos', 1, 1)");
    c.execute("INSERT INTO KELVO_PCP.GRUPO (ID_GRUPO, DESCRICAO, APURACAO_RENDIMENTO, ID_GRUPO_MATERIA_PRIMA) "
              "VALUES (2, 'Industrializados bovinos', 0, 1)");
    // The seven items from the carcass to the offal go to group 1, the one with
    // APURACAO_RENDIMENTO set. Burgers and jerked beef go to group 2, and the live cattle item,
    // though it has a product row, is given no group.
    for (int item : {kCarcaca, kTraseiro, kDianteiro, kPicanha, kAcem, kRetalho, kMiudos})
        exec(c, "UPDATE KELVO_VEN.PRODUTO SET ID_GRUPO = 1 WHERE SEQUENCIAL_PRODUTO = :p", {{"p", produto(item)}});
    for (int item : {kHamburguer, kCharque})
        exec(c, "UPDATE KELVO_VEN.PRODUTO SET ID_GRUPO = 2 WHERE SEQUENCIAL_PRODUTO = :p", {{"p", produto(item)}});
    // The burger is the one item marked 'M'. It has no lot in the table below: its output is typed
    // as items of orders 6 and 11.
    exec(c, "UPDATE KELVO_VEN.PRODUTO SET MOVIMENTACAO_PRODUCAO = 'M' WHERE SEQUENCIAL_PRODUTO = :p",
         {{"p", produto(kHamburguer)}});
    // Family 1 serves the orders of slaughter, deboning, reclassification and reprocessing; family
    // 2, with a null ORDEM_CUSTO, serves orders 6, 8 and 11.
    c.execute("INSERT INTO KELVO_PCP.FAMILIA (ID_FAMILIA, DESCRICAO, ORDEM_CUSTO) VALUES (1, 'Abate e desossa', 10)");
    c.execute("INSERT INTO KELVO_PCP.FAMILIA (ID_FAMILIA, DESCRICAO, ORDEM_CUSTO) VALUES (2, 'Industrializados', NULL)");
    c.execute("INSERT INTO KELVO_PCP.LINHA_PRODUCAO (ID_LINHA_PRODUCAO, CODIGO_EMPRESA, DESCRICAO, TIPO_PROCESSO, "
              "DIAS_PRODUCAO) VALUES (1, 1, 'Abate e desossa', 'P', 1)");
    c.execute("INSERT INTO KELVO_PCP.LINHA_PRODUCAO (ID_LINHA_PRODUCAO, CODIGO_EMPRESA, DESCRICAO, TIPO_PROCESSO, "
              "DIAS_PRODUCAO) VALUES (2, 1, 'Beneficiamento em terceiro', 'B', 10)");
    c.execute("INSERT INTO KELVO_PCP.PARAMETRO_LOTE (ID_PARAMETRO_LOTE, DESCRICAO, ORIGEM, RENDIMENTO, SOBRA_PRODUCAO) "
              "VALUES (1, 'Produção', 'P', 1, 0)");
    // Apart from the description, this parameter differs from the first in SOBRA_PRODUCAO. Lot 6
    // is the one that uses it, together with the kind 'SOB'.
    c.execute("INSERT INTO KELVO_PCP.PARAMETRO_LOTE (ID_PARAMETRO_LOTE, DESCRICAO, ORIGEM, RENDIMENTO, SOBRA_PRODUCAO) "
              "VALUES (2, 'Sobra de desossa', 'P', 1, 1)");
    // Unlike the literal ids above, this one follows the highest in the table, and NVL makes it 1
    // when the table is empty. The slaughter lot below must use the same value.
    const db::Value especie = um(c, "SELECT NVL(MAX(ID_ESPECIE_GADO), 0) + 1 FROM KELVO_PEC.ESPECIE_GADO");
    exec(c, "INSERT INTO KELVO_PEC.ESPECIE_GADO (ID_ESPECIE_GADO, DESCRICAO, CODIGO_PRODUTO, CODIGO_MATERIAL_RECEBIMENTO, "
            "ID_GRUPO_MATERIA_PRIMA) VALUES (:e, 'Bovino', 'BOV-CARCACA', :m, 1)",
         {{"e", especie}, {"m", material(kBoi)}});

    // The orders: OPERACAO, ORIGEM, line, family, programmed and closed days (0: the next month).
    struct Ordem {
        int id;
        const char* operacao;
        const char* origem;
        int linha, familia, programada, encerrada;
        int produto; // the order's own product (a reclassification's origin)
        // 1 on orders 10 and 11, whose outputs belong together: lots of picanha and chuck in the
        // first, items of jerked beef and burgers in the second.
        int conjunta;
    };
    // The lots, weighings, items, requisitions and returns below name these orders by id and
    // repeat their days by hand. Order 2 runs from the 5th to the 6th, for example, and its lots
    // are dated on those two days, so a change here has to be carried through those tables.
    const Ordem ordens[] = {
        {1, "P", "M", 1, 1, 3, 3, 0, 0},     // slaughter and quartering, by hand: the carcasses' order
        {2, "P", "A", 1, 1, 5, 6, 0, 0},     // deboning
        {3, "P", "A", 1, 1, 12, 12, 0, 0},   // deboning again
        {4, "P", "A", 1, 1, 25, 0, 0, 0},    // deboning closed in the next month
        {5, "P", "A", 1, 1, 3, 3, 0, 0},     // the offal of the slaughter
        {6, "P", "A", 1, 2, 15, 15, 0, 0},   // burgers, entered by hand, with their inputs
        {7, "C", "A", 1, 1, 20, 20, kRetalho, 0}, // trimmings reclassified as chuck
        {8, "P", "B", 2, 2, 8, 18, 0, 0},    // jerked beef processed by another party
        {9, "R", "A", 1, 1, 22, 23, 0, 0},   // chuck reprocessed from the forequarter
        {10, "P", "A", 1, 1, 27, 27, 0, 1},  // picanha and chuck deboned together
        {11, "P", "B", 2, 2, 10, 24, 0, 1},  // jerked beef and burgers processed together by another party
    };
    // The bind :enc fills both DATA_ENCERRAMENTO and DATA_FECHAMENTO, so the two dates are equal.
    // Order 4 has 0 as its closing day and gets the first of the next month plus one day: in a
    // June run it closes on 2 July, while its lot is dated 26 June. The order's own product is
    // null except on order 7.
    for (const Ordem& o : ordens)
        exec(c, "INSERT INTO KELVO_PCP.TABELA_PCP (ID_TABELA_PCP, ID_LINHA_PRODUCAO, ID_FAMILIA, SEQUENCIAL_PRODUTO, "
                "DATA_PROGRAMACAO, DATA_ENCERRAMENTO, DATA_FECHAMENTO, SITUACAO, OPERACAO, ORIGEM, PRODUCAO_CONJUNTA) "
                "VALUES (:id, :l, :f, :p, :prog, :enc, :enc, 'C', :op, :orig, :conj)",
             {{"id", db::Value(o.id)}, {"l", db::Value(o.linha)}, {"f", db::Value(o.familia)},
              {"p", o.produto ? produto(o.produto) : db::Value()}, {"prog", dia(o.programada)},
              {"enc", o.encerrada ? dia(o.encerrada) : db::Value(inicio.addMonths(1).addDays(1))},
              {"op", db::Value(std::string(o.operacao))}, {"orig", db::Value(std::string(o.origem))},
              {"conj", db::Value(o.conjunta)}});

    // The slaughter of the 3rd: ten heads, closed, each carcass weighed in two halves.
    exec(c, "INSERT INTO KELVO_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_LINHA_PRODUCAO, ID_ESPECIE_GADO, DATA_ABATE, "
            "QUANTIDADE_CABECAS, DATA_FECHAMENTO, USUARIO_FECHAMENTO) VALUES (1, 1, :e, :d, 10, :d, 'DEMO')",
         {{"e", especie}, {"d", dia(3)}});
    // The two halves grow with k, so the carcasses differ in weight: the first has 121.5 and
    // 119.25, the tenth 135 and 130.5. The ten rounds match the ten heads of the slaughter lot.
    for (int k = 1; k <= 10; ++k) {
        exec(c, "INSERT INTO KELVO_PEC.CARCACA_PESAGEM (ID_CARCACA_PESAGEM, ID_LOTE_ABATE, SEQUENCIAL_PRODUTO, "
                "DATA_PESAGEM, PESO1, PESO2) VALUES (:id, 1, :p, :d, :p1, :p2)",
             {{"id", db::Value(k)}, {"p", produto(kCarcaca)}, {"d", dia(3)}, {"p1", db::Value(120 + k * 1.5)},
              {"p2", db::Value(118 + k * 1.25)}});
        // The quartering takes the id of its carcass, which is what lets the lots below name
        // quarterings 1 and 2 directly.
        exec(c, "INSERT INTO KELVO_PCP.QUARTEIO (ID_QUARTEIO, ID_CARCACA_PESAGEM, DATA_QUARTEIO) VALUES (:id, :id, :d)",
             {{"id", db::Value(k)}, {"d", dia(3)}});
    }

    // The lots: order, product, parameter, quarter, kind, day, weight, quantity. The quartering
    // lots name the first two carcasses' quarters; lot 6 is the deboning's leftover.
    struct Lote {
        // A quarteio of 0 is written as null. It is filled on lots 1 and 2, the ones made by
        // quartering.
        int id, ordem, item, parametro, quarteio;
        const char* especie;
        int dia;
        double peso, quantidade;
    };
    // Inserted after the orders and the quarterings because a lot refers to both. Orders 6, 8 and
    // 11 have no lot here; their output is written to ITEM_TABELA_PCP instead.
    const Lote lotes[] = {
        {1, 1, kTraseiro, 1, 1, "PRD", 3, 612.4, 10},  {2, 1, kDianteiro, 1, 2, "PRD", 3, 598.35, 10},
        {3, 2, kPicanha, 1, 0, "PRD", 5, 48.6, 40},    {4, 2, kAcem, 1, 0, "PRD", 6, 220.75, 90},
        {5, 2, kRetalho, 1, 0, "PRD", 6, 64.2, 30},    {6, 2, kPicanha, 2, 0, "SOB", 5, 5, 4},
        {7, 3, kPicanha, 1, 0, "PRD", 12, 51.15, 42},  {8, 4, kPicanha, 1, 0, "PRD", 26, 49.9, 41},
        {9, 5, kMiudos, 1, 0, "PRD", 3, 87.5, 10},     {10, 7, kAcem, 1, 0, "RCL", 20, 30, 12},
        {11, 9, kAcem, 1, 0, "REP", 22, 40.5, 16},     {12, 10, kPicanha, 1, 0, "PRD", 27, 20.4, 17},
        {13, 10, kAcem, 1, 0, "PRD", 27, 55.2, 23},
    };
    for (const Lote& l : lotes)
        exec(c, "INSERT INTO KELVO_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_TABELA_PCP, SEQUENCIAL_PRODUTO, ID_PARAMETRO_LOTE, "
                "ID_QUARTEIO, ESPECIE_MOVIMENTO, DATA_PRODUCAO, PESO, QUANTIDADE) VALUES (:id, :o, :p, :par, :q, :e, :d, :peso, :qt)",
             {{"id", db::Value(l.id)}, {"o", db::Value(l.ordem)}, {"p", produto(l.item)}, {"par", db::Value(l.parametro)},
              {"q", l.quarteio ? db::Value(l.quarteio) : db::Value()}, {"e", db::Value(std::string(l.especie))},
              {"d", dia(l.dia)}, {"peso", db::Value(l.peso)}, {"qt", db::Value(l.quantidade)}});

    // The deboning weighings of the raw quarters (orders 2, 3 and the joint 10), the leftover of
    // picanha of the 5th, weighed from its leftover lot, and the forequarter of the reprocessing.
    struct Pesagem {
        // The item is the product put on the scale and need not be the product of the lot named
        // beside it: weighing 5 names lot 11, which is chuck, but weighs forequarter.
        int id, ordem, lote, item, dia;
        double peso;
    };
    // The weights are parts of the lots they name. Weighing 2 takes 299.175, half of the 598.35 of
    // lot 2, and weighing 3 takes 2.5 of the 5 in the leftover lot 6.
    const Pesagem pesagens[] = {
        {1, 2, 1, kTraseiro, 5, 306.2}, {2, 2, 2, kDianteiro, 5, 299.175}, {3, 2, 6, kPicanha, 5, 2.5},
        {4, 3, 1, kTraseiro, 12, 306.2}, {5, 9, 11, kDianteiro, 22, 38}, {6, 10, 1, kTraseiro, 27, 80},
    };
    for (const Pesagem& p : pesagens)
        exec(c, "INSERT INTO KELVO_PEC.PESAGEM_DESOSSA (ID_PESAGEM_DESOSSA, ID_TABELA_PCP, ID_LOTE_ENTRADA, "
                "SEQUENCIAL_PRODUTO, ID_GRUPO_MATERIA_PRIMA, DATA_PESAGEM, PESO) VALUES (:id, :o, :l, :p, 1, :d, :peso)",
             {{"id", db::Value(p.id)}, {"o", db::Value(p.ordem)}, {"l", db::Value(p.lote)}, {"p", produto(p.item)},
              {"d", dia(p.dia)}, {"peso", db::Value(p.peso)}});

    // The burgers of order 6, entered by hand, with the salt and packaging served for them.
    c.execute("INSERT INTO KELVO_PCP.ITEM_TABELA_PCP (ID_ITEM_TABELA_PCP, ID_TABELA_PCP, SEQUENCIAL_PRODUTO, QUANTIDADE, PESO) "
              "VALUES (1, 6, " + std::to_string(produto0 + kHamburguer) + ", 1000, 200)");
    // Repeats the 1000 units and 200 of weight of the item just inserted and points to it by its
    // id, so the two rows must change together.
    exec(c, "INSERT INTO KELVO_VEN.CONTA_CORRENTE_PRODUTO (ID_CONTA_CORRENTE_PRODUTO, ID_ITEM_TABELA_PCP, DATA_MOVIMENTO, "
            "QUANTIDADE, PESO) VALUES (1, 1, :d, 1000, 200)",
         {{"d", dia(15)}});
    // An input reaches its order through a chain: the requisition's item names the requisition,
    // which names this production order, which names order 6. The inserts follow that chain from
    // the top. The requisition is dated the 14th and its items are served on the 15th, the day of
    // the order.
    exec(c, "INSERT INTO KELVO_PCP.ORDEM_PRODUCAO (ID_ORDEM_PRODUCAO, ID_TABELA_PCP, SEQUENCIAL_PRODUTO) VALUES (1, 6, :p)",
         {{"p", produto(kHamburguer)}});
    exec(c, "INSERT INTO KELVO_MAT.REQUISICAO (ID_REQUISICAO, ID_ORDEM_PRODUCAO, CODIGO_ALMOXARIFADO, DATA_REQUISICAO) "
            "VALUES (1, 1, :a, :d)",
         {{"a", camara}, {"d", dia(14)}});
    exec(c, "INSERT INTO KELVO_MAT.ITEM_REQUISICAO (ID_ITEM_REQUISICAO, ID_REQUISICAO, CODIGO_MATERIAL, QUANTIDADE_RETIRADA, "
            "DATA_ATENDIMENTO) VALUES (1, 1, :m, 12, :d)",
         {{"m", material(kSal)}, {"d", dia(15)}});
    exec(c, "INSERT INTO KELVO_MAT.ITEM_REQUISICAO (ID_ITEM_REQUISICAO, ID_REQUISICAO, CODIGO_MATERIAL, QUANTIDADE_RETIRADA, "
            "DATA_ATENDIMENTO) VALUES (2, 1, :m, 400, :d)",
         {{"m", material(kEmbalagem)}, {"d", dia(15)}});

    // The salt served for the reprocessing of order 9 and the packaging for the joint order 10.
    struct Requisicao {
        int id, ordem, item, insumo, dia;
        double quantidade;
    };
    // The ids begin at 2 because the burgers' production order and requisition took 1.
    const Requisicao requisicoes[] = {{2, 9, kAcem, kSal, 22, 1.5}, {3, 10, kPicanha, kEmbalagem, 27, 30}};
    for (const Requisicao& r : requisicoes) {
        exec(c, "INSERT INTO KELVO_PCP.ORDEM_PRODUCAO (ID_ORDEM_PRODUCAO, ID_TABELA_PCP, SEQUENCIAL_PRODUTO) VALUES (:id, :o, :p)",
             {{"id", db::Value(r.id)}, {"o", db::Value(r.ordem)}, {"p", produto(r.item)}});
        exec(c, "INSERT INTO KELVO_MAT.REQUISICAO (ID_REQUISICAO, ID_ORDEM_PRODUCAO, CODIGO_ALMOXARIFADO, DATA_REQUISICAO) "
                "VALUES (:id, :id, :a, :d)",
             {{"id", db::Value(r.id)}, {"a", camara}, {"d", dia(r.dia)}});
        // One requisition item per row, numbered one above the requisition: the burgers already
        // used items 1 and 2, so requisitions 2 and 3 get items 3 and 4.
        exec(c, "INSERT INTO KELVO_MAT.ITEM_REQUISICAO (ID_ITEM_REQUISICAO, ID_REQUISICAO, CODIGO_MATERIAL, QUANTIDADE_RETIRADA, "
                "DATA_ATENDIMENTO) VALUES (:id, :r, :m, :q, :d)",
             {{"id", db::Value(r.id + 1)}, {"r", db::Value(r.id)}, {"m", material(r.insumo)}, {"q", db::Value(r.quantidade)},
              {"d", dia(r.dia)}});
    }

    // The reclassified chuck of order 7 (its lot above).
    c.execute("INSERT INTO KELVO_PCP.ITEM_TABELA_PCP (ID_ITEM_TABELA_PCP, ID_TABELA_PCP, SEQUENCIAL_PRODUTO, QUANTIDADE, PESO) "
              "VALUES (2, 7, " + std::to_string(produto0 + kAcem) + ", 12, 30)");

    // The jerked beef processed by another party, returned with a company-1 entry of the month of
    // a raw material; the first raw material of that entry may replace the trimmings of the
    // jerked beef's technical sheet.
    c.execute("INSERT INTO KELVO_PCP.ITEM_TABELA_PCP (ID_ITEM_TABELA_PCP, ID_TABELA_PCP, SEQUENCIAL_PRODUTO, QUANTIDADE, PESO) "
              "VALUES (3, 8, " + std::to_string(produto0 + kCharque) + ", 300, 150)");
    // The entries of raw materials of company 1 in the month, from the first.
    const std::string entradas = "FROM KELVO_MAT.ITEM_ENTRADA ie "
                                 "JOIN KELVO_MAT.NOTA_ENTRADA ne ON ne.SEQUENCIAL_NOTA_ENTRADA = ie.SEQUENCIAL_NOTA_ENTRADA "
                                 "JOIN KELVO_NFE.NOTA_FISCAL n ON n.ID_NOTA_FISCAL = ne.ID_NOTA_FISCAL "
                                 "JOIN KELVO_MAT.MATERIAL m ON m.CODIGO_MATERIAL = ie.CODIGO_MATERIAL "
                                 "WHERE n.CODIGO_EMPRESA = 1 AND m.ID_TIPO_ITEM_EFD = 2 AND ie.ID_ITEM_NOTA IS NOT NULL "
                                 "AND NVL(n.SITUACAO, 'A') NOT IN ('C', 'G', 'I') AND n.DATA_SAIDA_ENTRADA >= :i";
    // MIN without GROUP BY returns a row even when no entry matches, and its value is then null.
    // The note number is thus tested with isNull further down, not by the absence of a row.
    db::Statement retorno(c, "SELECT MIN(ie.SEQUENCIAL_NOTA_ENTRADA) " + entradas);
    // The shared text in entradas contains :i, so a statement built on it has to bind the first
    // day of the month, as the insert for order 11 also does.
    retorno.bind("i", db::Value(inicio));
    retorno.execute();
    const db::Value nota = retorno.value(0);

    // The joint processing of order 11, returned with the next such entry.
    c.execute("INSERT INTO KELVO_PCP.ITEM_TABELA_PCP (ID_ITEM_TABELA_PCP, ID_TABELA_PCP, SEQUENCIAL_PRODUTO, QUANTIDADE, PESO) "
              "VALUES (4, 11, " + std::to_string(produto0 + kCharque) + ", 100, 80)");
    // The second product of the joint order 11, beside the jerked beef above. Both items exist
    // whether or not an entry note is found for the return.
    c.execute("INSERT INTO KELVO_PCP.ITEM_TABELA_PCP (ID_ITEM_TABELA_PCP, ID_TABELA_PCP, SEQUENCIAL_PRODUTO, QUANTIDADE, PESO) "
              "VALUES (5, 11, " + std::to_string(produto0 + kHamburguer) + ", 200, 40)");
    // Looks for the next note after the first one, so it makes sense only when that one exists.
    // HAVING COUNT(*) > 0 is needed because the aggregate would otherwise produce a row with a
    // null note when there is no second entry; with it, nothing is inserted and order 11 has no
    // return.
    if (!nota.isNull())
        c.execute("INSERT INTO KELVO_PCP.TABELA_PCP_RET_BENEFICIAMENTO (ID_TABELA_PCP_RET_BENEFICIAMENTO, ID_TABELA_PCP, "
                  "SEQUENCIAL_NOTA_ENTRADA, TIPO_RETORNO, DATA_FECHAMENTO) SELECT 2, 11, MIN(ie.SEQUENCIAL_NOTA_ENTRADA), 'A', :d "
                      + entradas + " AND ie.SEQUENCIAL_NOTA_ENTRADA > :n HAVING COUNT(*) > 0",
                  {{"d", dia(24)}, {"i", db::Value(inicio)}, {"n", nota}});
    if (!nota.isNull()) {
        // The return of order 8 is closed on the 18th, the closing day of the order itself, just
        // as that of order 11 uses the 24th.
        exec(c, "INSERT INTO KELVO_PCP.TABELA_PCP_RET_BENEFICIAMENTO (ID_TABELA_PCP_RET_BENEFICIAMENTO, ID_TABELA_PCP, "
                "SEQUENCIAL_NOTA_ENTRADA, TIPO_RETORNO, DATA_FECHAMENTO) VALUES (1, 8, :n, 'A', :d)",
             {{"n", nota}, {"d", dia(18)}});
        exec(c, "INSERT INTO KELVO_PCP.FICHA_TECNICA (ID_FICHA_TECNICA, SEQUENCIAL_PRODUTO) VALUES (1, :p)",
             {{"p", produto(kCharque)}});
        // The sheet of the jerked beef asks for 0.5 of trimmings. This row is the one the
        // substitute below refers to.
        exec(c, "INSERT INTO KELVO_PCP.FICHA_TECNICA_ITEM (ID_FICHA_TECNICA_ITEM, ID_FICHA_TECNICA, CODIGO_MATERIAL, TIPO, "
                "QUANTIDADE) VALUES (1, 1, :m, 'M', 0.5)",
             {{"m", material(kRetalho)}});
        // The MIN cannot be null here: the note was chosen for having at least one line of a
        // material of type 2, and the same type is asked for again.
        c.execute("INSERT INTO KELVO_PCP.FICHA_TECNICA_ITEM_SUB (ID_FICHA_TECNICA_ITEM_SUB, ID_FICHA_TECNICA_ITEM, CODIGO_MATERIAL) "
                  "SELECT 1, 1, MIN(ie.CODIGO_MATERIAL) FROM KELVO_MAT.ITEM_ENTRADA ie "
                  "JOIN KELVO_MAT.MATERIAL m ON m.CODIGO_MATERIAL = ie.CODIGO_MATERIAL "
                  "WHERE ie.SEQUENCIAL_NOTA_ENTRADA = " + nota.toString() + " AND m.ID_TIPO_ITEM_EFD = 2");

        // The same entry note carries a line of trimmings composed into burgers (K220).
        const db::Value linha(c.nextval("KELVO_MAT.SQ_ITEM_ENTRADA"));
        // The line is given no ID_ITEM_NOTA and its material is of type 5, so it would not match
        // the conditions in entradas that choose raw material entries.
        exec(c, "INSERT INTO KELVO_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL) "
                "VALUES (:s, :n, :m)",
             {{"s", linha}, {"n", nota}, {"m", material(kRetalho)}});
        exec(c, "INSERT INTO KELVO_MAT.ITEM_ENTRADA_COMPOSTO (ID_ITEM_ENTRADA_COMPOSTO, SEQUENCIAL_ITEM_ENTRADA, "
                "SEQUENCIAL_PRODUTO, QUANTIDADE) VALUES (1, :s, :p, 40)",
             {{"s", linha}, {"p", produto(kHamburguer)}});
        // Reads the highest id again, since completaBlocoK has already added its own movements by
        // the time this runs. The two movements below take the next two ids.
        const std::int64_t id = um(c, "SELECT NVL(MAX(ID_CONTA_CORRENTE_ESTOQUE), 0) FROM KELVO_MAT.CONTA_CORRENTE_ESTOQUE").toInt64();
        const db::Value entrada = um(c, "SELECT n.DATA_SAIDA_ENTRADA FROM KELVO_NFE.NOTA_FISCAL n JOIN KELVO_MAT.NOTA_ENTRADA ne "
                                        "ON ne.ID_NOTA_FISCAL = n.ID_NOTA_FISCAL WHERE ne.SEQUENCIAL_NOTA_ENTRADA = " + nota.toString());
        // The 40 received are tied to the entry line by its sequence number and dated with the
        // note's own entry date, not with a fixed day.
        exec(c, "INSERT INTO KELVO_MAT.CONTA_CORRENTE_ESTOQUE (ID_CONTA_CORRENTE_ESTOQUE, CODIGO_EMPRESA, CODIGO_ALMOXARIFADO, "
                "CODIGO_MATERIAL, DATA_MOVIMENTO, QUANTIDADE, PESO, SEQUENCIAL_ITEM_ENTRADA) VALUES (:id, 1, :a, :m, :d, 40, 40, :s)",
             {{"id", db::Value(id + 1)}, {"a", camara}, {"m", material(kRetalho)}, {"d", entrada}, {"s", linha}});
        // Takes the same 40 out on the same date, without a link to the entry line. Together with
        // the 50 opened and the 50 taken out in completaBlocoK's movements, this keeps the
        // trimmings at zero: 50 - 50 + 40 - 40. Changing one side alone would leave a balance.
        exec(c, "INSERT INTO KELVO_MAT.CONTA_CORRENTE_ESTOQUE (ID_CONTA_CORRENTE_ESTOQUE, CODIGO_EMPRESA, CODIGO_ALMOXARIFADO, "
                "CODIGO_MATERIAL, DATA_MOVIMENTO, QUANTIDADE, PESO) VALUES (:id, 1, :a, :m, :d, -40, -40)",
             {{"id", db::Value(id + 2)}, {"a", camara}, {"m", material(kRetalho)}, {"d", entrada}});
    }
}

} // namespace

// Needs the base data of the demo in place: the entry notes of company 1 provide the returns from
// processing, and the suppliers provide the owner of the outside store.
void completaBlocoK(db::Connection& c, int ano, int mes)
{
    const base::DateTime inicio = base::DateTime::fromParts(ano, mes, 1);
    const base::DateTime anterior = inicio.addMonths(-1);

    // The highest numbers are read before the first insert and kept as bases; position p in kItens
    // then becomes material0 + p and produto0 + p.
    const std::int64_t material0 = um(c, "SELECT NVL(MAX(CODIGO_MATERIAL), 0) FROM KELVO_MAT.MATERIAL").toInt64();
    const std::int64_t produto0 = um(c, "SELECT NVL(MAX(SEQUENCIAL_PRODUTO), 0) FROM KELVO_VEN.PRODUTO").toInt64();
    const std::int64_t classificacao =
        um(c, "SELECT NVL(MAX(ID_CLASSIFICACAO_FISCAL), 0) + 1 FROM KELVO_FIS.CLASSIFICACAO_FISCAL").toInt64();
    c.execute("INSERT INTO KELVO_FIS.CLASSIFICACAO_FISCAL (ID_CLASSIFICACAO_FISCAL, CODIGO_NCM, DESCRICAO) "
              "VALUES (:id, '02013000', 'Carnes de bovino desossadas, frescas ou refrigeradas')",
              {{"id", db::Value(classificacao)}});
    // Runs through the items in step with their positions, including those without a product.
    std::int64_t material = material0;
    for (const ItemPlanta& item : kItens) {
        ++material;
        c.execute("INSERT INTO KELVO_MAT.MATERIAL (CODIGO_MATERIAL, NOME, SITUACAO, CODIGO_UNIDADE_MEDIDA, TIPO_MATERIAL, "
                  "ID_TIPO_ITEM_EFD, ID_CLASSIFICACAO_FISCAL) VALUES (:m, :n, 'A', :u, :t, :efd, :cf)",
                  {{"m", db::Value(material)}, {"n", db::Value(std::string(item.nome))},
                   {"u", db::Value(std::string(item.unidade))}, {"t", db::Value(std::string(item.produto ? "P" : "M"))},
                   {"efd", db::Value(item.tipoEfd)},
                   {"cf", item.produto ? db::Value(classificacao) : db::Value()}});
        // The product number comes from the material's offset and not from a counter of its own,
        // so it skips numbers at salt and packaging. With produto0 = 5 the offal is 12 and the
        // live cattle 15, while 13 and 14 stay unused. A separate counter would break produto() in
        // producao.
        if (item.produto)
            c.execute("INSERT INTO KELVO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, CODIGO_MATERIAL, PRINCIPAL, "
                      "DESCRICAO, CODIGO_UNIDADE_MEDIDA, ID_CLASSIFICACAO_FISCAL, DATA_CADASTRO) "
                      "VALUES (:s, :p, :m, 1, :n, :u, :cf, :cad)",
                      {{"s", db::Value(produto0 + (material - material0))}, {"p", db::Value(std::string(item.produto))},
                       {"m", db::Value(material)}, {"n", db::Value(std::string(item.nome))},
                       {"u", db::Value(std::string(item.unidade))}, {"cf", db::Value(classificacao)},
                       {"cad", db::Value(base::DateTime::fromParts(2021, 3, 1))}});
    }
    // The same rule as material() in producao, for the positions typed in the movements.
    const auto codigo = [&](int posicao) { return db::Value(material0 + posicao); };

    // The cold store of a supplier of the head office holds part of its cuts.
    const db::Value armazem = um(c, "SELECT MIN(f.ID_ENTIDADE) FROM KELVO_MAT.FORNECEDOR f "
                                    "JOIN KELVO_VEN.ENTIDADE e ON e.ID_ENTIDADE = f.ID_ENTIDADE "
                                    "WHERE e.UF = 'SP' AND e.TIPO_ENTIDADE = 'J'");
    const std::int64_t almoxarifado0 =
        um(c, "SELECT NVL(MAX(CODIGO_ALMOXARIFADO), 0) FROM KELVO_MAT.ALMOXARIFADO").toInt64();
    const db::Value camara(almoxarifado0 + 1);
    const db::Value terceiro(almoxarifado0 + 2);
    c.execute("INSERT INTO KELVO_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, DESCRICAO, TERCEIROS) "
              "VALUES (:a, 1, 'Câmara fria da planta', 0)",
              {{"a", camara}});
    // The related entity is the supplier found above. MIN gives null when there is no such
    // supplier, and the store is then inserted with a null owner.
    c.execute("INSERT INTO KELVO_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, DESCRICAO, TERCEIROS, "
              "ID_ENTIDADE_RELACIONADA) VALUES (:a, 1, 'Entreposto frigorífico de terceiro', 1, :e)",
              {{"a", terceiro}, {"e", armazem}});

    // Opening balances (the month before) and the month's movements: quantity and weight.
    struct Movimento {
        int item;     // position in kItens, from 1
        bool proprio; // the plant's cold room, else the third party's store
        int dia;      // 0: the opening balance
        double quantidade, peso;
    };
    // Signed amounts: entries are positive and withdrawals negative. The carcass opens with 12,
    // receives 40 and gives out 44, which leaves 8 units, and its weight goes 3240.5 + 10850.25 -
    // 11900.75 = 2190. Items 3, 5 and 7 have no opening balance, and item 4 is kept in both
    // warehouses.
    const Movimento movimentos[] = {
        {1, true, 0, 12, 3240.5},   {1, true, 10, 40, 10850.25}, {1, true, 20, -44, -11900.75},
        {2, true, 0, 8, 640},       {2, true, 15, -3, -241.5},
        {3, true, 12, 6, 430.8},
        {4, true, 0, 150, 210.4},   {4, true, 18, 300, 421.35}, {4, true, 25, -380, -533.2},
        {4, false, 0, 500, 700.125}, {4, false, 22, -120, -168.03},
        {5, false, 14, 90, 180.9},
        {6, true, 0, 50, 50},       {6, true, 28, -50, -50},
        {7, true, 16, 25, 612.333},
        {8, true, 0, 40, 1000},     {8, true, 19, -12, -300},
        {9, true, 0, 5000, 5000},   {9, true, 26, -1800, -1800},
    };
    std::int64_t id = um(c, "SELECT NVL(MAX(ID_CONTA_CORRENTE_ESTOQUE), 0) FROM KELVO_MAT.CONTA_CORRENTE_ESTOQUE").toInt64();
    for (const Movimento& m : movimentos) {
        const db::Value local = m.proprio ? camara : terceiro;
        // A pair of material and warehouse can have several movements, three for the carcass in
        // the cold room, but must get a single ESTOQUE row; NOT EXISTS skips the insert after the
        // first.
        c.execute("INSERT INTO KELVO_MAT.ESTOQUE (CODIGO_MATERIAL, CODIGO_ALMOXARIFADO) SELECT :m, :a FROM DUAL "
                  "WHERE NOT EXISTS (SELECT 1 FROM KELVO_MAT.ESTOQUE x WHERE x.CODIGO_MATERIAL = :m AND x.CODIGO_ALMOXARIFADO = :a)",
                  {{"m", codigo(m.item)}, {"a", local}});
        // Day 0 is dated the 4th of the month before, so it counts as balance brought into the
        // month. Other days go from inicio, the 10th being inicio plus nine days.
        c.execute("INSERT INTO KELVO_MAT.CONTA_CORRENTE_ESTOQUE (ID_CONTA_CORRENTE_ESTOQUE, CODIGO_EMPRESA, "
                  "CODIGO_ALMOXARIFADO, CODIGO_MATERIAL, DATA_MOVIMENTO, QUANTIDADE, PESO) VALUES (:id, 1, :a, :m, :d, :q, :p)",
                  {{"id", db::Value(++id)}, {"a", local}, {"m", codigo(m.item)},
                   {"d", db::Value(m.dia == 0 ? anterior.addDays(3) : inicio.addDays(m.dia - 1))},
                   {"q", db::Value(m.quantidade)}, {"p", db::Value(m.peso)}});
    }
    // Comes last because the production refers to the materials, products and cold room inserted
    // above.
    producao(c, inicio, material0, produto0, camara);
}

} // namespace database::demo
