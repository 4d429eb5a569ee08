// Block H of layout 018: the inventory at the base date. Its preparation, before block 0, reads
// the inventory once (a buffered cursor: block H walks the same copy again), adds its
// participants, items and units to the key lists that registers 0150, 0190 and 0200 read, and sums
// the total the block's data rule and H005 take. Block H writes H005 by hand and the copy's rows
// as H010; without an inventory above 0 it writes only its opening and closing.

#include "efd/layouts/018/BlockH.h"

#include "efd/engine/LayoutParts.h"

namespace efd::layout018 {

namespace {

constexpr int kMaterials = 6;
constexpr int kItems = 10;
constexpr int kUnits = 11;
constexpr int kParticipants = 13;

// The inventory query with the options of the form: the stored rows (option "Último
// Processamento" or "Vazio" of the editor) or the system's values, the company as the stored rows
// name it, the unit-value basis and price table, the situation left out and the account.
NodeSpec inventory(const char* id)
{
    return node(id, "Q_RegistroH005_H010", 11)
        .cursor(Cursor::Buffered)
        .bind("ultimo_processamento",
              flag(eq(run(RunValue::EditH010), db::Value(1)) && !eq(run(RunValue::Inclusion), db::Value(0)), "S", "N"))
        .bind("empresa", run(RunValue::Company), db::Kind::String)
        .bind("data_base", run(RunValue::BaseDate))
        .bind(company())
        .bind(periodStart())
        .bind(periodEnd())
        .bind("custo", run(RunValue::UnitBasis), db::Kind::Int32)
        .bind("sequencial_tabela_preco", run(RunValue::PriceTable), db::Kind::Float)
        .bind("situacao", flag(eq(run(RunValue::SkipInactive), db::Value(1)), "B", "T"))
        .bind("codigo_conta_contabil", run(RunValue::AccountNumber), db::Kind::Float);
}

} // namespace

Step prepareInventory()
{
    const char* id = "prep.H010";
    const Cond total = gt(row(id, "VALOR_TOTAL"), db::Value(0));
    const Cond material = in(row(id, "TIPO_MATERIAL"), {"M"});
    KeyEffect participant{kParticipants, row(id, "COD_PART"), total && notEmpty(row(id, "COD_PART"))};
    KeyEffect item{kItems, row(id, "COD_ITEM"), total && !material, KeyEffect::As::Text};
    KeyEffect unit{kUnits, row(id, "UNID"), total, KeyEffect::As::Text};
    Step s = prepassStep("PreparaInventario",
                         {inventory(id)
                              .prepass()
                              .keys({participant, textAndNumber(kMaterials, row(id, "CODIGO_MATERIAL"),
                                                                row(id, "CODIGO_MATERIAL"), total && material),
                                     item, unit})
                              .afterRow("PreparaInventario.018")});
    s.when = eq(run(RunValue::BlockH), db::Value(1));
    return s;
}

Step blockH()
{
    const Cond withInventory = gt(run(RunValue::InventoryTotal), db::Value(0));
    Block h = blockOf('H', openingOf('H'),
                      {
                          handLine("H005", "H005.018").when(withInventory),
                          inventory("H010").when(withInventory),
                      });
    h.hasData = withInventory;
    return blockStep(std::move(h));
}

} // namespace efd::layout018
