// Block C of layout 018: the invoices of models 01, 1B, 04, 55 and 65 in C100 with their children,
// the fiscal-printer coupons in C400 with their Z reductions (C405 to C490), the utility bills in
// C500 with C510 and C590, then the electronic coupons: one by one in C800 for profile A, per
// equipment and day in C860 for profiles B and C.
// Every child sits under a C100 row whose COM_FILHOS is 1: a cancelled note is declared by its
// identification alone. The C100 query's FCP column is the amount test of C191 as a flag; C191
// is bound with its C190 group, so each group carries its own fund. C197 is two nodes of one
// query, with no state between C195 rows: the note's own adjustments always under its first C195
// line (whether or not that line is an assessment's), each tied observation's under its line.

#include "efd/layouts/018/BlockC.h"

#include "efd/engine/LayoutParts.h"

namespace efd::layout018 {

namespace {

Bind nota(const char* param = "ID_NOTA_FISCAL")
{
    return {param, row("C100", "ID_NOTA_FISCAL"), db::Kind::Int64};
}

Cond comFilhos()
{
    return eq(row("C100", "COM_FILHOS"), db::Value(1));
}

Node c100()
{
    return node("C100", "Q_RegistroC100", 29)
        .bind(company())
        .bind(periodStart())
        .bind(periodEnd())
        .children({
            // The rate differential of a participant of another state than the company's.
            node("C101", "Q_RegistroC101", 4)
                .rows(Rows::First)
                .when(comFilhos() && differs(row("C100", "UF"), header("UF")))
                .bind(nota()),
            // The note's observation, once; the documents it refers to under that one line.
            node("C110", "Q_RegistroC110", 3)
                .rows(Rows::First)
                .when(comFilhos() && notEmpty(row("C100", "OBSERVACOES")))
                .bind(nota())
                .children({
                    node("C113", "Q_RegistroC113", 0).when(firstRow("C110")).bind(nota()),
                    node("C114", "Q_RegistroC114", 6).when(firstRow("C110")).bind(nota()),
                    node("C115", "Q_RegistroC115", 10).when(firstRow("C110")).bind(nota()),
                    node("C116", "Q_RegistroC116", 6).when(firstRow("C110")).bind(nota()),
                }),
            node("C120", "Q_RegistroC120", 6).when(comFilhos() && in(row("C100", "COD_MOD"), {"01"})).bind(nota()),
            node("C130", "Q_RegistroC130", 8).rows(Rows::First).when(comFilhos()).bind(nota()),
            node("C140", "Q_RegistroC140", 7)
                .rows(Rows::First)
                .when(comFilhos() && in(row("C100", "COD_MOD"), {"01"}))
                .bind(nota())
                .children({
                    node("C141", "Q_RegistroC141", 4)
                        .bind(nota())
                        .bind("data_doc", row("C100", "data_documento"))
                        .bind("CHAVE_TITULO", row("C140", "CHAVE"), db::Kind::Int64),
                }),
            node("C160", "Q_RegistroC160", 7)
                .rows(Rows::First)
                .when(comFilhos() && in(row("C100", "COD_MOD"), {"01", "04"}))
                .bind(nota()),
            node("C170", "Q_RegistroC170", 38)
                .when(comFilhos() && in(row("C100", "COD_MOD"), {"01", "1B", "04", "55"})
                      && eq(row("C100", "GERAREGISTROITEM"), db::Value(1)))
                .bind(nota())
                .children({
                    node("C172", "Q_RegistroC172", 4)
                        .rows(Rows::First)
                        .when(in(row("C100", "COD_MOD"), {"01"}))
                        .bind("id_item_nota", row("C170", "ID_ITEM_NOTA"), db::Kind::Int64),
                }),
            node("C190", "Q_RegistroC190", 12)
                .when(comFilhos() && in(row("C100", "COD_MOD"), {"01", "1B", "04", "55", "65"}))
                .bind(nota())
                .children({
                    node("C191", "Q_RegistroC191", 4)
                        .rows(Rows::First)
                        .when(eq(row("C100", "FCP"), db::Value(1)))
                        .bind(nota())
                        .bind("CST_ICMS", row("C190", "CST_GRUPO"))
                        .bind("CFOP", row("C190", "CFOP_GRUPO"))
                        .bind("ALIQUOTA_ICMS", row("C190", "ALIQUOTA_GRUPO")),
                }),
            // The book observations; the note's own adjustments under its first one, and each
            // observation tied to an assessment with its own adjustments.
            node("C195", "Q_RegistroC195", 0)
                .when(comFilhos())
                .bind(nota())
                .children({
                    node("C197_NOTA", "Q_RegistroC197", 8)
                        .when(firstRow("C195"))
                        .bind(nota())
                        .bind("ID_OBSERVACAO_LIVRO", lit(db::Value(0)), db::Kind::Int64)
                        .bind("GERA_CREDITO_PRESUMIDO_C197", header("GERA_REGISTRO_C197"), db::Kind::Int32),
                    node("C197_AJUSTE", "Q_RegistroC197", 8)
                        .when(gt(row("C195", "ID_OBSERVACAO_FISCAL_AJUSTE"), db::Value(0)))
                        .bind(nota())
                        .bind("ID_OBSERVACAO_LIVRO", row("C195", "ID_OBSERVACAO_FISCAL_AJUSTE"), db::Kind::Int64)
                        .bind("GERA_CREDITO_PRESUMIDO_C197", header("GERA_REGISTRO_C197"), db::Kind::Int32),
                }),
        });
}

// The fiscal printers: per equipment its Z reductions of the period, and per reduction its PIS and
// COFINS, its totalisers, its coupons with their lines and its analytic lines. The coupons of a
// reduction are one rule (fragment reducao_z) for C410, C460 and C490.
Node c400()
{
    const Bind reducao{"id_reducao_z", row("C405", "ID_REDUCAO_Z"), db::Kind::Int64};
    return node("C400", "Q_RegistroC400", 5)
        .bind(company())
        .bind(periodStart())
        .bind(periodEnd())
        .children({
            node("C405", "Q_RegistroC405", 7)
                .bind(company())
                .bind(periodStart())
                .bind(periodEnd())
                .bind("sequencial_pdv", row("C400", "SEQUENCIAL_PDV"), db::Kind::Int64)
                .children({
                    node("C410", "Q_RegistroC410", 3).rows(Rows::First).bind(company()).bind(reducao),
                    node("C420", "Q_RegistroC420", 5).bind(reducao),
                    node("C460", "Q_RegistroC460", 10)
                        .bind(company())
                        .bind(reducao)
                        .children({
                            node("C470", "Q_RegistroC470", 11)
                                .bind("id_nota_fiscal", row("C460", "ID_NOTA_FISCAL"), db::Kind::Int64),
                        }),
                    node("C490", "Q_RegistroC490", 8).bind(company()).bind(reducao),
                }),
        });
}

// The utility bills: the lines of a bill of own issue (C510), then its analytic lines (C590);
// a cancelled bill has neither.
Node c500()
{
    const Bind bill{"ID_NOTA_FISCAL", row("C500", "ID_NOTA_FISCAL"), db::Kind::Int64};
    const Cond valid = eq(row("C500", "COM_FILHOS"), db::Value(1));
    return node("C500", "Q_RegistroC500", 40)
        .bind(company())
        .bind(periodStart())
        .bind(periodEnd())
        .children({
            node("C510", "Q_RegistroC510", 21).when(valid && eq(row("C500", "SAIDA"), db::Value(1))).bind(bill),
            node("C590", "Q_RegistroC590", 11).when(valid).bind(bill),
        });
}

// The electronic coupons of profile A, each with its analytic lines and observations.
Node c800()
{
    const Bind cupom{"ID_NOTA_FISCAL", row("C800", "ID_NOTA_FISCAL"), db::Kind::Int64};
    return node("C800", "Q_RegistroC800", 17)
        .when(in(header("IND_PERFIL"), {"A"}))
        .bind(company())
        .bind(periodStart())
        .bind(periodEnd())
        .children({
            node("C850", "Q_RegistroC850", 8).bind(cupom),
            node("C855", "Q_RegistroC855", 0).bind(cupom),
        });
}

// The electronic coupons of profiles B and C, per model, equipment, day and company; the day's
// analytic lines and observations are those of its equipment.
Node c860()
{
    const Bind empresa{"codigo_empresa", row("C860", "CODIGO_EMPRESA"), db::Kind::Int32};
    const Bind dia{"DATA_EMISSAO", row("C860", "DATA_EMISSAO"), std::nullopt};
    const Bind sat{"SAT_NUMERO_SERIE_EQUIPAMENTO", row("C860", "NR_SAT"), std::nullopt};
    return node("C860", "Q_RegistroC860", 6)
        .when(in(header("IND_PERFIL"), {"B", "C"}))
        .bind(company())
        .bind(periodStart())
        .bind(periodEnd())
        .children({
            node("C890", "Q_RegistroC890", 8).bind(empresa).bind(dia).bind(sat),
            node("C895", "Q_RegistroC895", 0).bind(empresa).bind(dia).bind(sat).bind("COD_MOD", row("C860", "COD_MOD")),
        });
}

} // namespace

Step blockC()
{
    Block c = blockOf('C', openingOf('C'), {c100(), c400(), c500(), c800(), c860()});
    c.openFirst = {"C100", "C400", "C500", "C800", "C860"};
    c.hasData = hasRows("Q_RegistroC100") || hasRows("Q_RegistroC400") || hasRows("Q_RegistroC500")
                || hasRows("Q_RegistroC800") || hasRows("Q_RegistroC860");
    return blockStep(std::move(c));
}

} // namespace efd::layout018
