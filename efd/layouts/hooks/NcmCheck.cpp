/*
 * Runs after an item row and records, in one of two key lists, an item that lacks an NCM although
 * its type calls for one. A finding only adds a key and the hook still returns true; a missing row
 * or column raises LayoutError.
 */
#include "efd/layouts/hooks/NcmCheck.h"

#include "efd/engine/Hooks.h"
#include "efd/engine/LayoutError.h"
#include "efd/engine/Node.h"
#include "efd/engine/RunContext.h"

#include <string>

namespace efd {

namespace {

constexpr int kMaterialsWithoutNcm = 8;
constexpr int kItemsWithoutNcm = 9;

db::Value column(const Row& row, const char* name)
{
    const int c = row.columnIndex(name);
    if (c < 0)
        throw LayoutError(std::string("the item row has no column ") + name);
    return row.value(c);
}

// The item types that need no NCM: use and consumption, fixed assets, services, other inputs and
// others.
bool needsNcm(const db::Value& tipo)
{
    // An unknown type counts as needing an NCM, so the item is still reported.
    if (tipo.isNull())
        return true;
    const std::string t = tipo.toString();
    return t != "07" && t != "08" && t != "09" && t != "10" && t != "99";
}

bool ncmCheck(RunContext& ctx, const Node& node)
{
    const Row* row = ctx.rowOf(node.id);
    if (!row)
        throw LayoutError("hook after " + node.id + " runs without its row");
    if (!column(*row, "COD_NCM").isNull() || !needsNcm(column(*row, "TIPO_ITEM")))
        return true;
    // With neither a material nor a description there is no key to record the item under, and
    // nothing is added.
    const db::Value material = column(*row, "CODIGO_MATERIAL");
    if (!material.isNull())
        ctx.keys().include(kMaterialsWithoutNcm, "I", db::Value(material.toDouble()));
    else if (const db::Value descricao = column(*row, "DESCR_ITEM"); !descricao.isNull())
        ctx.keys().insert(kItemsWithoutNcm, descricao);
    return true;
}

} // namespace

void addNcmCheck(Hooks& hooks)
{
    hooks.addNodeHook("NcmCheck", ncmCheck, {{kMaterialsWithoutNcm, kItemsWithoutNcm}, {}, {}});
}

} // namespace efd
