#include "efd/layouts/Layouts.h"

#include "efd/engine/SqlSetFiles.h"
#include "efd/layouts/hooks/CiapInventario.h"
#include "efd/layouts/hooks/CriteriaSwitch.h"
#include "efd/layouts/hooks/Inconsistencias.h"
#include "efd/layouts/hooks/NcmCheck.h"
#include "efd/layouts/hooks/ParticipantHooks.h"
#include "efd/layouts/hooks/TextCodes.h"

#include <memory>

namespace efd {

LayoutRegistry& layouts()
{
    static LayoutRegistry* registry = [] {
        auto* r = new LayoutRegistry(std::make_shared<SqlSetFiles>("efd/"));
        // The hooks the layouts name go into r->hooks() here, before any layout is resolved; each
        // layout is added with its base, the one place its chain is declared.
        addLayoutHooks(r->hooks());
        r->add("018", "", declare018);
        r->add("017", "018", declare017);
        return r;
    }();
    return *registry;
}

void addLayoutHooks(Hooks& hooks)
{
    addParticipantHooks(hooks);
    addNcmCheck(hooks);
    addTextCodes(hooks);
    addCiapInventario(hooks);
    addCriteriaSwitch(hooks);
    addInconsistencias(hooks);
}

const Layout& layout(std::string_view code)
{
    return layouts().layout(code);
}

bool hasLayout(std::string_view code)
{
    return layouts().has(code);
}

} // namespace efd
