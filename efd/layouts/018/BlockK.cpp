// Block K of layout 018: the production and stock control of the company and its twins.
// Block K has content only when the assessment's GERA_BLOCO_K is 1 and there is stock at the
// period end (K200 has a row); K001 reads IND_MOV "1" otherwise and the block holds K990 alone.
// The simplified ('0') and stock-only ('2') layouts write K010, K100 and K200; the complete one
// ('1', BLOCO_K_COMPLETO 0 or none) writes every register. The preparation in block 0 runs the
// same queries with the same values before the block is written, so that the participants,
// items and units they name are declared in 0150, 0190 and 0200; the writing runs them again.

#include "efd/layouts/018/BlockK.h"

#include "efd/engine/LayoutParts.h"

#include <string>
#include <tuple>
#include <utility>

namespace efd::layout018 {

namespace {

constexpr int kMaterials = 6;
constexpr int kItems = 10;
constexpr int kUnits = 11;
constexpr int kParticipants = 13;
constexpr int kProductionDocuments = 14;
constexpr int kProductionItems = 15;
constexpr int kJointProducts = 92;

Cond geraBlocoK()
{
    return eq(header("GERA_BLOCO_K"), db::Value(1));
}

Cond materialItem(const char* node)
{
    return eq(row(node, "TIPO_MATERIAL"), db::Value(std::string("M")));
}

KeyEffect textKey(int key, const char* node, const char* column, Cond when = always())
{
    KeyEffect k;
    k.key = key;
    k.value = row(node, column);
    k.when = when.isAlways() ? notEmpty(row(node, column)) : notEmpty(row(node, column)) && std::move(when);
    k.as = KeyEffect::As::Text;
    return k;
}

// An item of a block-K row into the key lists of register 0200: a material item's code with its
// material number, any other item's code.
std::vector<KeyEffect> itemKeys(const char* node, const char* codItem = "COD_ITEM")
{
    return {textAndNumber(kMaterials, row(node, codItem), row(node, "CODIGO_MATERIAL"),
                          materialItem(node) && notEmpty(row(node, codItem))),
            textKey(kItems, node, codItem, !materialItem(node))};
}

Node k200(const char* id)
{
    return node(id, "Q_RegistroK200", 6).bind(periodEnd()).bind(company());
}

Cond completeLayout()
{
    return eq(header("BLOCO_K_COMPLETO"), db::Value(0));
}

// The ids of one tree: the writing's ("K230") or the preparation's ("prep.K230").
struct Ids {
    bool prep;
    std::string operator()(const char* id) const { return prep ? std::string("prep.") + id : std::string(id); }
};

// A block-K register of the tree; in the preparation a pre-pass with the keys it collects.
NodeSpec kNode(const Ids& ids, const char* id, const char* query, int fields, std::vector<KeyEffect> keys = {})
{
    NodeSpec n = node(ids(id), query, fields);
    if (ids.prep)
        n.prepass().keys(std::move(keys));
    return n;
}

// An item of a block-K row with its unit.
std::vector<KeyEffect> itemAndUnitKeys(const char* node)
{
    std::vector<KeyEffect> keys = itemKeys(node);
    keys.push_back(textKey(kUnits, node, "CODIGO_UNIDADE_MEDIDA"));
    return keys;
}

// A consumed item: its item and unit, and the item among the production's items.
std::vector<KeyEffect> consumedKeys(const std::string& node)
{
    std::vector<KeyEffect> keys = itemAndUnitKeys(node.c_str());
    keys.push_back(textKey(kProductionItems, node.c_str(), "COD_ITEM"));
    return keys;
}

// A production query of the period under the document criteria of TIPO_DOC_BLOCO_K, its text
// the variant the criteria switch picks at each open.
NodeSpec byCriteria(NodeSpec n)
{
    n.bind(periodStart())
        .bind(periodEnd())
        .bind(company())
        .bind("TIPO_AGRUPAMENTO", header("TIPO_DOC_BLOCO_K"), db::Kind::Int32)
        .beforeOpen("CriteriaSwitch");
    return n;
}

// K220: each side's item, a material's with its number through key 6, a product's through key 10.
Node k220(const Ids& ids)
{
    const std::string n = ids("K220");
    std::vector<KeyEffect> keys;
    for (const auto& [item, material, unit] : {std::tuple{"COD_ITEM_ORI", "CODIGO_MATERIAL_ORI", "UNIDADE_ORI"},
                                               std::tuple{"COD_ITEM_DEST", "CODIGO_MATERIAL_DEST", "UNIDADE_DEST"}}) {
        keys.push_back(textAndNumber(kMaterials, row(n, item), row(n, material), materialItem(n.c_str())));
        keys.push_back(textAndNumber(kItems, row(n, item), row(n, material), !materialItem(n.c_str())));
        keys.push_back(textKey(kUnits, n.c_str(), unit));
    }
    return kNode(ids, "K220", "Q_RegistroK220", 6, std::move(keys)).bind(periodStart()).bind(periodEnd()).bind(company());
}

// K230 with its consumption in K235, in the order deboning, carcasses, offal, inputs, each bound
// to the K230 line's window, product and (deboning and offal) produced weight as a number.
Node k230(const Ids& ids)
{
    const std::string parent = ids("K230");
    const auto window = [&](NodeSpec n) {
        n.bind("data_inicial", row(parent, "DT_INICIO"))
            .bind("data_final", row(parent, "DT_FINAL"))
            .bind("codigo_produto", row(parent, "COD_ITEM"))
            .bind(company());
        return n;
    };
    const Bind produced{"peso_produzido", row(parent, "QTDE_ENC"), db::Kind::Float};
    std::vector<KeyEffect> keys = consumedKeys(parent);
    keys.push_back(textKey(kProductionDocuments, parent.c_str(), "COD_DOC_OP"));
    return byCriteria(kNode(ids, "K230", "Q_RegistroK230", 6, std::move(keys)))
        .children({
            window(kNode(ids, "K235_DESOSSA", "Q_RegistroK235_DESOSSA", 5, consumedKeys(ids("K235_DESOSSA"))))
                .bind(produced),
            window(kNode(ids, "K235_TENDAL", "Q_RegistroK235_TENDAL", 5, consumedKeys(ids("K235_TENDAL")))),
            window(kNode(ids, "K235_MIUDOS", "Q_RegistroK235_MIUDOS", 5, consumedKeys(ids("K235_MIUDOS"))))
                .bind(produced),
            window(kNode(ids, "K235_Insumos", "Q_RegistroK235_Insumos", 5, consumedKeys(ids("K235_Insumos")))),
        });
}

// K250 with the materials its processing consumed in K255 (the substitute an input replaced is
// declared with them).
Node k250(const Ids& ids)
{
    const std::string parent = ids("K250");
    std::vector<KeyEffect> consumed = consumedKeys(ids("K255"));
    consumed.push_back(textKey(kItems, ids("K255").c_str(), "COD_INS_SUBST"));
    return kNode(ids, "K250", "Q_RegistroK250", 4, itemAndUnitKeys(parent.c_str()))
        .bind(periodStart())
        .bind(periodEnd())
        .bind(company())
        .children({
            kNode(ids, "K255", "Q_RegistroK255", 5, std::move(consumed))
                .bind("data_consumo", row(parent, "DATA_ENCERRAMENTO"))
                .bind(company())
                .bind("codigo_produto", row(parent, "COD_ITEM")),
        });
}

// K260 with its consumption in K265, in the order deboning, carcasses, inputs, each bound to the
// K260 line's window, order and product (deboning: its produced weight as a number).
Node k260(const Ids& ids)
{
    const std::string parent = ids("K260");
    const auto window = [&](NodeSpec n) {
        n.bind("data_inicial", row(parent, "DT_INICIO"))
            .bind("data_final", row(parent, "DT_FINAL"))
            .bind("ID_TABELA_PCP", row(parent, "ID_TABELA_PCP"), db::Kind::Int64)
            .bind("codigo_produto", row(parent, "COD_ITEM"));
        return n;
    };
    std::vector<KeyEffect> keys = consumedKeys(parent);
    keys.push_back(textKey(kProductionDocuments, parent.c_str(), "COD_OP_OS"));
    return byCriteria(kNode(ids, "K260", "Q_RegistroK260", 7, std::move(keys)))
        .children({
            window(kNode(ids, "K265_DESOSSA", "Q_RegistroK265_DESOSSA", 4, consumedKeys(ids("K265_DESOSSA"))))
                .bind(company())
                .bind("peso_produzido", row(parent, "QTDE_ENC"), db::Kind::Float),
            window(kNode(ids, "K265_TENDAL", "Q_RegistroK265_TENDAL", 4, consumedKeys(ids("K265_TENDAL")))),
            window(kNode(ids, "K265_Insumos", "Q_RegistroK265_Insumos", 4, consumedKeys(ids("K265_Insumos"))))
                .bind(company()),
        });
}

// K290 with its products in K291 and the consumption of the document in K292: deboning,
// carcasses and inputs of the K290 window, then the offal of each K291 product (a second pass
// over the K291 rows that writes nothing). The K291 rows list the products of every joint
// document under key 92, which the deboning and carcass lines read: the preparation walks the
// documents once for their products and once more for their consumption, so that the items it
// declares are those the writing finds with the key complete.
std::vector<Node> k290(const Ids& ids)
{
    const std::string parent = ids("K290");
    const auto documents = [&](const std::string& id) {
        return byCriteria(node(id, "Q_RegistroK290", 4));
    };
    const auto products = [&](const std::string& document, const std::string& id) {
        return byCriteria(node(id, "Q_RegistroK291", 3)).bind("cod_doc_op", row(document, "COD_DOC_OP"));
    };
    const std::string k291 = ids("K291");
    std::vector<KeyEffect> keys = consumedKeys(k291);
    keys.push_back(textKey(kProductionDocuments, parent.c_str(), "COD_DOC_OP"));
    keys.push_back(textKey(kJointProducts, k291.c_str(), "COD_ITEM"));
    NodeSpec written = products(parent, k291);
    if (ids.prep)
        written.prepass().keys(std::move(keys));

    // The consumption of the documents of the tree `document`.
    const auto consumption = [&](const std::string& document) {
        const auto window = [&](NodeSpec n) {
            n.bind("data_inicial", row(document, "DT_INICIO")).bind("data_final", row(document, "DT_FINAL")).bind(company());
            return n;
        };
        const std::string offalOf = ids("K291_MIUDOS");
        NodeSpec offal = window(kNode(ids, "K292_MIUDOS", "Q_RegistroK292_MIUDOS", 3, consumedKeys(ids("K292_MIUDOS"))));
        offal.bind("codigo_produto", row(offalOf, "COD_ITEM")).bind("peso_produzido", row(offalOf, "QTDE_ENC"), db::Kind::Float);
        return std::vector<Node>{
            window(kNode(ids, "K292_DESOSSA", "Q_RegistroK292_DESOSSA", 3, consumedKeys(ids("K292_DESOSSA")))),
            window(kNode(ids, "K292_TENDAL", "Q_RegistroK292_TENDAL", 3, consumedKeys(ids("K292_TENDAL")))),
            window(kNode(ids, "K292_Insumos", "Q_RegistroK292_Insumos", 3, consumedKeys(ids("K292_Insumos")))),
            products(document, offalOf).prepass().children({offal}),
        };
    };
    if (!ids.prep) {
        std::vector<Node> children = {written};
        for (Node& n : consumption(parent))
            children.push_back(std::move(n));
        return {documents(parent).children(std::move(children))};
    }
    const std::string again = ids("K290_CONSUMO");
    return {documents(parent).prepass().children({written}), documents(again).prepass().children(consumption(again))};
}

// K300 with its products in K301 and the materials the processing consumed in K302.
Node k300(const Ids& ids)
{
    const std::string parent = ids("K300");
    return kNode(ids, "K300", "Q_RegistroK300", 2)
        .bind(periodStart())
        .bind(periodEnd())
        .bind(company())
        .children({
            kNode(ids, "K301", "Q_RegistroK301", 3, itemAndUnitKeys(ids("K301").c_str()))
                .bind("data_producao", row(parent, "DATA_ENCERRAMENTO"))
                .bind(company()),
            kNode(ids, "K302", "Q_RegistroK302", 3, consumedKeys(ids("K302")))
                .bind("data_consumo", row(parent, "DATA_ENCERRAMENTO"))
                .bind(company()),
        });
}

// The complete layout's registers, in writing order.
std::vector<Node> production(const Ids& ids)
{
    std::vector<Node> nodes = {k220(ids), k230(ids), k250(ids), k260(ids)};
    for (Node& n : k290(ids))
        nodes.push_back(std::move(n));
    nodes.push_back(k300(ids));
    for (Node& n : nodes)
        n.when = ids.prep ? geraBlocoK() && completeLayout() : eq(run(RunValue::BlockHasData), db::Value(1)) && completeLayout();
    return nodes;
}

} // namespace

std::vector<Node> preparaBlocoK()
{
    NodeSpec stock(k200("prep.K200"));
    std::vector<KeyEffect> keys = itemKeys("prep.K200");
    KeyEffect participant;
    participant.key = kParticipants;
    participant.value = row("prep.K200", "ID_ENTIDADE");
    participant.when = gt(row("prep.K200", "ID_ENTIDADE"), db::Value(0));
    keys.push_back(participant);
    keys.push_back(textKey(kUnits, "prep.K200", "CODIGO_UNIDADE_MEDIDA"));
    stock.prepass().when(geraBlocoK()).keys(std::move(keys));
    std::vector<Node> nodes = {stock};
    for (Node& n : production(Ids{true}))
        nodes.push_back(std::move(n));
    return nodes;
}

Step blockK()
{
    const Cond withData = eq(run(RunValue::BlockHasData), db::Value(1));
    std::vector<Node> body = {
        node("K010", "Q_RegistroK010", 2).when(withData).bind(assessment("id_apuracao")),
        node("K100", "Q_RegistroK100", 3).when(withData).bind(periodStart()).bind(periodEnd()),
        NodeSpec(k200("K200")).when(withData),
    };
    for (Node& n : production(Ids{false}))
        body.push_back(std::move(n));
    Block k = blockOf('K', openingOf('K'), std::move(body));
    // The preparation in block 0 ran K200 last.
    k.hasData = geraBlocoK() && hasRows("Q_RegistroK200");
    k.close = Block::Close::ViaQuery;
    k.closing = node("K990", "Q_RegistroK990", 2).bind("QTD_LIN_K", run(RunValue::LinesInBlockPlus1), db::Kind::Int32);
    return blockStep(std::move(k));
}

} // namespace efd::layout018
