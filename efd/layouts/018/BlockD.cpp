// Block D of layout 018: the transport documents in D100 with their children, then the
// communication documents in D500 with D510 and D590.
// A D100 row's model picks its children: D110 and D120 for models 07 and 57 (only an output of
// model 07 has lines there), D130 for 08 and 8B, D160 and D162 for the multimodal and cargo models,
// D190 for the models with an ICMS analysis. D120 and D162 stand only after a D110 (D160) line of
// the same document, under which the guide places them. D197 is bound to its D195 row: the note's
// own adjustments under its first D195 line, each observation's CAT 66 adjustments under its own.

#include "efd/layouts/018/BlockD.h"

#include "efd/engine/LayoutParts.h"

namespace efd::layout018 {

namespace {

Bind nota(const char* parent)
{
    return {"ID_NOTA_FISCAL", row(parent, "ID_NOTA_FISCAL"), db::Kind::Int64};
}

Cond modelo(std::initializer_list<const char*> modelos)
{
    return in(row("D100", "COD_MOD"), modelos);
}

Node d100()
{
    const std::initializer_list<const char*> cargas = {"08", "8B", "09", "10", "11", "26", "27"};
    return node("D100", "Q_RegistroD100", 25)
        .bind(company())
        .bind(periodStart())
        .bind(periodEnd())
        .children({
            node("D101", "Q_RegistroD101", 4).rows(Rows::First).bind(nota("D100")),
            node("D110", "Q_RegistroD110", 5).when(modelo({"07", "57"})).bind(nota("D100")),
            node("D120", "Q_RegistroD120", 5)
                .when(modelo({"07", "57"}) && hasRows("Q_RegistroD110"))
                .bind(nota("D100")),
            node("D130", "Q_RegistroD130", 14).when(modelo({"08", "8B"})).bind(nota("D100")),
            node("D160", "Q_RegistroD160", 8).when(modelo(cargas)).bind(nota("D100")),
            node("D162", "Q_RegistroD162", 10).when(modelo(cargas) && hasRows("Q_RegistroD160")).bind(nota("D100")),
            node("D190", "Q_RegistroD190", 9)
                .when(modelo({"07", "08", "8B", "09", "10", "11", "26", "27", "57", "67"}))
                .bind(nota("D100")),
            node("D195", "Q_RegistroD195", 0)
                .bind(nota("D100"))
                .children({
                    node("D197", "Q_RegistroD197", 8)
                        .bind(nota("D195"))
                        .bind("ID_OBSERVACAO_LIVRO", row("D195", "ID_OBSERVACAO_LIVRO"), db::Kind::Int64)
                        .bind("PRIMEIRA", flag(firstRow("D195"), "S", "N")),
                }),
        });
}

// The communication documents: the lines of a document of own issue (D510), then its analytic
// lines (D590).
Node d500()
{
    return node("D500", "Q_RegistroD500", 24)
        .bind(company())
        .bind(periodStart())
        .bind(periodEnd())
        .children({
            node("D510", "Q_RegistroD510", 20).when(eq(row("D500", "SAIDA"), db::Value(1))).bind(nota("D500")),
            node("D590", "Q_RegistroD590", 11).bind(nota("D500")),
        });
}

} // namespace

Step blockD()
{
    Block d = blockOf('D', openingOf('D'), {d100(), d500()});
    d.openFirst = {"D100", "D500"};
    d.hasData = hasRows("Q_RegistroD100") || hasRows("Q_RegistroD500");
    return blockStep(std::move(d));
}

} // namespace efd::layout018
