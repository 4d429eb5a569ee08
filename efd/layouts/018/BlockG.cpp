// Block G of layout 018: the ICMS credit control of the fixed assets (CIAP). Block 0 runs the
// G110 query before 0300 and keeps its row; the block has data when that row stands. G110 is built
// by hand from the kept row and the first G125 row (the initial balance and the instalments of the
// period), then every movement of G125 with, for the kinds that come with a document, the entry
// documents of the asset (G130) and the asset's line on each (G140), which repeats the movement's
// ICMS amounts.

#include "efd/layouts/018/BlockG.h"

#include "efd/engine/LayoutParts.h"

namespace efd::layout018 {

namespace {

Node g125()
{
    return node("G125", "Q_RegistroG125", 10)
        .bind(company())
        .bind(periodStart())
        .bind(periodEnd())
        .children({
            node("G130", "Q_RegistroG130", 9)
                .when(in(row("G125", "TIPO_MOV"), {"SI", "IM", "IA", "MC", "AT", "PE", "OT"}))
                .bind("ID_BEM", row("G125", "ID_BEM"), db::Kind::Int64)
                .children({
                    node("G140", "Q_RegistroG140", 9)
                        .bind("ID_NOTA_FISCAL", row("G130", "ID_NOTA_FISCAL"), db::Kind::Int64)
                        .bind("ID_ITEM_NOTA", row("G130", "ID_ITEM_NOTA"), db::Kind::Int64)
                        .bind("ID_BEM", row("G125", "ID_BEM"), db::Kind::Int64)
                        .bind("vl_imob_icms_op", row("G125", "VL_IMOB_ICMS_OP"), db::Kind::String)
                        .bind("vl_imob_icms_st", row("G125", "VL_IMOB_ICMS_ST"), db::Kind::String)
                        .bind("vl_imob_icms_frt", row("G125", "VL_IMOB_ICMS_FRT"), db::Kind::String)
                        .bind("vl_imob_icms_dif", row("G125", "VL_IMOB_ICMS_DIF"), db::Kind::String),
                }),
        });
}

} // namespace

Step blockG()
{
    const Cond withAssets = hasRows("Q_RegistroG110");
    Block g = blockOf('G', openingOf('G'),
                      {
                          // The fields as the queries give them, untrimmed.
                          handLine("G110", "G110.018").when(withAssets).trim(false),
                          NodeSpec(g125()).when(withAssets),
                      });
    g.hasData = withAssets;
    return blockStep(std::move(g));
}

} // namespace efd::layout018
