/*
 * Declares the two texts and registers the node hook that picks one; both use the same constants,
 * so the name asked for at run time matches a declared variant.
 */
#include "efd/layouts/hooks/CriteriaSwitch.h"

#include "efd/engine/Hooks.h"
#include "efd/engine/RunContext.h"

namespace efd {

namespace {

constexpr const char* kMonth = "CRITERIO-ABEF";
constexpr const char* kDayOrOrder = "CRITERIO-CDGHIJ";

bool criteriaSwitch(RunContext& ctx, const Node& node)
{
    static const Src tipo = header("TIPO_DOC_BLOCO_K");
    // Read again at each call; a null setting counts as 0 and gives the month's text.
    const db::Value v = ctx.value(tipo);
    ctx.useVariant(node, !v.isNull() && v.toInt() != 0 ? kDayOrOrder : kMonth);
    return true;
}

} // namespace

std::vector<SqlVariant> criteriaVariants()
{
    return {{kMonth, {"CRITERIO-A", "CRITERIO-B", "CRITERIO-E", "CRITERIO-F"}},
            {kDayOrOrder, {"CRITERIO-C", "CRITERIO-D", "CRITERIO-G", "CRITERIO-H", "CRITERIO-I", "CRITERIO-J"}}};
}

void addCriteriaSwitch(Hooks& hooks)
{
    hooks.addNodeHook("CriteriaSwitch", criteriaSwitch);
}

} // namespace efd
