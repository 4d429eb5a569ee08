// Block E of layout 018: the ICMS assessment (E100 group), the substitution assessment per state
// (E200 group), the rate-differential and poverty-fund assessment per state (E300 group) and the
// IPI assessment (E500 group), all read from the closed assessment and its sub-assessments.
// Each E111 line carries its own additional information (E112) and documents (E113).

#include "efd/layouts/018/BlockE.h"

#include "efd/engine/LayoutParts.h"

namespace efd::layout018 {

namespace {

Bind item()
{
    return {"ID_APURACAO_ICMS_ITEM", row("E111", "ID_APURACAO_ICMS_ITEM"), db::Kind::Int64};
}

Bind substituicao(const char* parent)
{
    return {"id_apuracao_icms_st", row(parent, "ID_APURACAO_ICMS_ST"), db::Kind::Int64};
}

Node e100()
{
    return node("E100", "Q_RegistroE100", 3)
        .bind(periodStart())
        .bind(periodEnd())
        .children({
            node("E110", "Q_RegistroE110", 15)
                .cursor(Cursor::Rewind)
                .bind(assessment())
                .children({
                    node("E111", "Q_RegistroE111", 4)
                        .bind(assessment())
                        .children({
                            node("E112", "Q_RegistroE112", 6).bind(item()),
                            node("E113", "Q_RegistroE113", 10).bind(item()),
                        }),
                    node("E115", "Q_RegistroE115", 4).bind(assessment()),
                    node("E116", "Q_RegistroE116", 10).bind(assessment()),
                }),
        });
}

// One E200 per state with a substitution sub-assessment; E250 under E210, after E220, as the
// guide places it.
Node e200()
{
    return node("E200", "Q_RegistroE200", 4)
        .bind(assessment())
        .children({
            node("E210", "Q_RegistroE210", 15)
                .rows(Rows::First)
                .bind(substituicao("E200"))
                .children({
                    node("E220", "Q_RegistroE220", 4).bind(substituicao("E210")),
                    node("E250", "Q_RegistroE250", 10).bind(substituicao("E210")),
                }),
        });
}

} // namespace

Step blockE()
{
    Block e = blockOf('E', node("E001", "Q_RegistroE001", 2),
                     {
                         e100(),
                         e200(),
                         node("E300", "Q_RegistroE300", 4)
                             .bind(assessment("p_id_apuracao_icms"))
                             .children({
                                 // A state without a sub-assessment gets the no-movement row.
                                 node("E310", "Q_RegistroE310", 22)
                                     .bind(assessment())
                                     .bind("uf", row("E300", "UF"))
                                     .emptyFallback({{"id_apuracao_icms", lit(db::Value(0)), db::Kind::Int32},
                                                     {"uf", row("E300", "UF"), {}}})
                                     .children({
                                         node("E311", "Q_RegistroE311", 4).bind(assessment()).bind("uf", row("E300", "UF")),
                                         node("E316", "Q_RegistroE316", 10).bind(assessment()).bind("uf", row("E300", "UF")),
                                     }),
                             }),
                         // The IPI assessment, only for an establishment without a predominant activity.
                         node("E500", "Q_RegistroE500", 4)
                             .when(eq(header("IND_ATIV"), db::Value(0)))
                             .bind(periodStart())
                             .bind(periodEnd())
                             .children({
                                 node("E510", "Q_RegistroE510", 6).bind(company()).bind(periodStart()).bind(periodEnd()),
                                 node("E520", "Q_RegistroE520", 8)
                                     .rows(Rows::First)
                                     .bind(assessment())
                                     .children({node("E530", "Q_RegistroE530", 7).bind(assessment())}),
                             }),
                     });
    e.openFirst = {"E110"};
    return blockStep(std::move(e));
}

} // namespace efd::layout018
