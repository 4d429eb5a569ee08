// Block E of layout 018: the ICMS assessment (E100 group), the rate-differential and poverty-fund
// assessment per state (E300 group) and the IPI assessment (E500 group), all read from the closed
// assessment and its sub-assessments.

#include "efd/layouts/018/BlockE.h"

#include "efd/engine/LayoutParts.h"

namespace efd::layout018 {

Step blockE()
{
    Block e = blockOf('E', node("E001", "Q_RegistroE001", 2),
                     {
                         node("E100", "Q_RegistroE100", 3)
                             .bind(periodStart())
                             .bind(periodEnd())
                             .children({node("E110", "Q_RegistroE110", 15).cursor(Cursor::Rewind).bind(assessment())}),
                         node("E300", "Q_RegistroE300", 4)
                             .bind(assessment("p_id_apuracao_icms"))
                             .children({
                                 // A state without a sub-assessment gets the no-movement row.
                                 node("E310", "Q_RegistroE310", 22)
                                     .bind(assessment())
                                     .bind("uf", row("E300", "UF"))
                                     .emptyFallback({{"id_apuracao_icms", lit(db::Value(0)), db::Kind::Int32},
                                                     {"uf", row("E300", "UF"), {}}}),
                             }),
                         // The IPI assessment, only for an establishment without a predominant activity.
                         node("E500", "Q_RegistroE500", 4)
                             .when(eq(header("IND_ATIV"), db::Value(0)))
                             .bind(periodStart())
                             .bind(periodEnd())
                             .children({
                                 node("E510", "Q_RegistroE510", 6).bind(company()).bind(periodStart()).bind(periodEnd()),
                                 node("E520", "Q_RegistroE520", 8).rows(Rows::First).bind(assessment()),
                             }),
                     });
    e.openFirst = {"E110"};
    return blockStep(std::move(e));
}

} // namespace efd::layout018
