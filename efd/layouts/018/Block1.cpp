// Block 1 of layout 018. The parents of the four registers 1010 indicates (1100, 1400, 1601 and
// 1700) are opened before 1001, so that 1010, opened after them, reads whether each has a row;
// 1010 is always written, whatever the caller's block-1010 flag says, so the block always has
// data. Then the exports, each invoice with the exit items of its containers and, for an indirect
// export, the entry items of the container and product; the values added per municipality; the
// card and intermediary sales; the contingency ranges, each with the cancelled notes and voided
// ranges inside it.

#include "efd/layouts/018/Block1.h"

#include "efd/engine/LayoutParts.h"

#include <string>

namespace efd::layout018 {

namespace {

Node r1100()
{
    return node("1100", "Q_Registro1100", 12)
        .bind(company())
        .bind(periodStart())
        .bind(periodEnd())
        .bind(assessment())
        .children({
            node("1105", "Q_Registro1105", 7)
                .bind("id_invoice", row("1100", "ID_INVOICE"), db::Kind::Int64)
                .bind(assessment())
                .children({
                    // Bound from the 1105 row, as its before-open handler does.
                    node("1110", "Q_Registro1110", 10)
                        .when(eq(row("1100", "NAT_EXP"), db::Value(1)))
                        .bind("CODIGO_PRODUTO", row("1105", "COD_ITEM"))
                        .bind("ID_CONTAINER", row("1105", "ID_CONTAINER"), db::Kind::Float)
                        .bind("ID_APURACAO_ICMS", row("1105", "ID_APURACAO_ICMS"), db::Kind::Float),
                }),
        });
}

// The range's cancelled notes and voided ranges: those of its series, within its numbers.
Node r1700()
{
    return node("1700", "Q_Registro1700", 8)
        .bind(company())
        .bind(periodStart())
        .bind(periodEnd())
        .children({
            node("1710", "Q_Registro1710", 3)
                .bind(company())
                .bind(periodStart())
                .bind(periodEnd())
                .bind("SER", row("1700", "SER"))
                .bind("NUM_DOC_INI", row("1700", "NUM_DOC_INI"), db::Kind::Int64)
                .bind("NUM_DOC_FIM", row("1700", "NUM_DOC_FIN"), db::Kind::Int64),
        });
}

Src indicador(const char* query)
{
    return flag(hasRows(query), "S", "N");
}

} // namespace

Step block1()
{
    Block one = blockOf('1', openingOf('1'),
                        {
                            node("1010", "Q_Registro1010", 14)
                                .rows(Rows::First)
                                .bind("IND_EXP", indicador("Q_Registro1100"))
                                .bind("IND_VA", indicador("Q_Registro1400"))
                                .bind("IND_CART", indicador("Q_Registro1601"))
                                .bind("IND_FORM", indicador("Q_Registro1700")),
                            r1100(),
                            node("1400", "Q_Registro1400", 4)
                                .bind(company())
                                .bind(periodStart())
                                .bind(periodEnd())
                                .bind("gera_bloco_1400", header("GERA_BLOCO_1400"), db::Kind::Int32)
                                .bind("lista_unidade_medida", lit(db::Value(std::string("N")))),
                            node("1601", "Q_Registro1601", 6).bind(company()).bind(periodStart()).bind(periodEnd()),
                            r1700(),
                        });
    one.openFirst = {"1100", "1400", "1601", "1700", "1010"};
    one.hasData = hasRows("Q_Registro1010");
    return blockStep(std::move(one));
}

} // namespace efd::layout018
