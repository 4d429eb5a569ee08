/*
 * Supplies two register lines as ready field lists, and a per-row hook that accumulates the
 * inventory's value in the run context. The hook has to see the preparation's rows before H005 is
 * built, because that line prints whatever has been summed by then. G110 likewise needs the row
 * kept under "G110.0" and raises LayoutError without it.
 */
#include "efd/layouts/hooks/CiapInventario.h"

#include "efd/engine/Hooks.h"
#include "efd/engine/LayoutError.h"
#include "efd/engine/Node.h"
#include "efd/engine/RunContext.h"

#include "base/Money.h"

#include <cstdio>
#include <string>
#include <vector>

namespace efd {

namespace {

db::Value column(const Row& row, const char* name)
{
    const int c = row.columnIndex(name);
    if (c < 0)
        throw LayoutError(std::string("the row has no column ") + name);
    return row.value(c);
}

// A null column becomes an empty field; an absent one still raises through column().
std::string text(const Row& row, const char* name)
{
    const db::Value v = column(row, name);
    return v.isNull() ? std::string() : v.toString();
}

std::vector<std::string> g110(RunContext& ctx)
{
    const Row* g = ctx.rowOf("G110.0");
    if (!g)
        throw LayoutError("G110 is written without the row block 0 kept");
    std::string saldo;
    std::string parcelas;
    QueryCursor& g125 = ctx.cursor("Q_RegistroG125");
    g125.bind("codigo_empresa", db::Value(ctx.inputs().company));
    g125.bind("data_inicial", db::Value(ctx.inputs().start));
    g125.bind("data_final", db::Value(ctx.inputs().end));
    // Only the first row is read, and its two values are copied out before the reset; without a
    // row the line still has its ten fields.
    if (g125.execute()) {
        saldo = text(g125, "SALDO_IN_ICMS");
        parcelas = text(g125, "SOM_PARC");
    }
    g125.reset();
    return {text(*g, "REG"),         text(*g, "DT_INI"),   text(*g, "DT_FIN"),      saldo,
            parcelas,                text(*g, "VL_TRIB_EXP"), text(*g, "VL_TOTAL"), text(*g, "IND_PER_SAI"),
            text(*g, "ICMS_APROP"), text(*g, "SOM_ICMS_OC")};
}

std::vector<std::string> h005(RunContext& ctx)
{
    const base::DateTime& d = ctx.options().baseDate;
    char date[16];
    // Day, month and year without separators: 31 December 2023 gives 31122023.
    std::snprintf(date, sizeof date, "%02d%02d%04d", d.day(), d.month(), d.year());
    return {"H005", date, ctx.inventoryTotal.format(2, ','), "01"};
}

bool sumInventory(RunContext& ctx, const Node& node)
{
    const Row* row = ctx.rowOf(node.id);
    if (!row)
        throw LayoutError("hook after " + node.id + " runs without its row");
    // VALOR_TOTAL only decides whether the row counts; the amount added is VALOR_ITEM. A row with
    // 500 and 120 adds 120.
    const db::Value total = column(*row, "VALOR_TOTAL");
    if (total.isNull() || total.toDouble() <= 0)
        return true;
    const db::Value item = column(*row, "VALOR_ITEM");
    if (!item.isNull())
        ctx.inventoryTotal += base::Money::fromDouble(item.toDouble());
    return true;
}

} // namespace

void addCiapInventario(Hooks& hooks)
{
    hooks.addHandLine("G110.018", g110);
    hooks.addHandLine("H005.018", h005);
    hooks.addNodeHook("PreparaInventario.018", sumInventory);
}

} // namespace efd
