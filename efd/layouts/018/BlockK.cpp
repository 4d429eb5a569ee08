// Block K of layout 018: the production and stock control of the company and its twins.
// Block K has content only when the assessment's GERA_BLOCO_K is 1 and there is stock at the
// period end (K200 has a row); K001 reads IND_MOV "1" otherwise and the block holds K990 alone.
// The simplified ('0') and stock-only ('2') layouts write K010, K100 and K200; the complete one
// ('1', BLOCO_K_COMPLETO 0 or none) writes every register. The preparation in block 0 runs the
// same queries with the same values before the block is written, so that the participants,
// items and units they name are declared in 0150, 0190 and 0200; the writing runs them again.

#include "efd/layouts/018/BlockK.h"

#include "efd/engine/LayoutParts.h"

namespace efd::layout018 {

namespace {

constexpr int kMaterials = 6;
constexpr int kItems = 10;
constexpr int kUnits = 11;
constexpr int kParticipants = 13;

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
    return {stock};
}

Step blockK()
{
    const Cond withData = eq(run(RunValue::BlockHasData), db::Value(1));
    Block k = blockOf('K', openingOf('K'),
                      {
                          node("K010", "Q_RegistroK010", 2).when(withData).bind(assessment("id_apuracao")),
                          node("K100", "Q_RegistroK100", 3).when(withData).bind(periodStart()).bind(periodEnd()),
                          NodeSpec(k200("K200")).when(withData),
                      });
    // The preparation in block 0 ran K200 last.
    k.hasData = geraBlocoK() && hasRows("Q_RegistroK200");
    k.close = Block::Close::ViaQuery;
    k.closing = node("K990", "Q_RegistroK990", 2).bind("QTD_LIN_K", run(RunValue::LinesInBlockPlus1), db::Kind::Int32);
    return blockStep(std::move(k));
}

} // namespace efd::layout018
