// Layout 018 of the EFD ICMS/IPI file (COD_VER "018" for periods from 1 January 2024, "017"
// before, with the same registers and field counts): the run, its checks and the registers the
// writer holds so far. Blocks whose data registers are still to come carry their opening with
// IND_MOV "1" and their closing; their data rule is declared already, so that adding a block's
// registers changes a condition, not the structure.

#include "efd/layouts/Layouts.h"

#include "efd/engine/LayoutParts.h"

#include "base/DateTime.h"

namespace efd {

namespace {

Step block0()
{
    return blockStep(blockOf('0', {},
                   {
                       // Kept for the whole run: later blocks read its switches.
                       node("0000", "Q_Registro0000", 15)
                           .rows(Rows::First)
                           .cursor(Cursor::Kept)
                           .bind(assessment())
                           .bind("codigo_finalidade", run(RunValue::CodFin), db::Kind::Int32)
                           .bind("cod_ver", run(RunValue::CodVer)),
                       node("0001", "Q_Registro0001", 2),
                       node("0002", "Q_Registro0002", 2).rows(Rows::First).bind(assessment()),
                       node("0005", "Q_Registro0005", 10).rows(Rows::First).bind(assessment()),
                       node("0100", "Q_Registro0100", 14).rows(Rows::First).bind(assessment()),
                       clearKeys("limpa.3", {3}),
                   }));
}

Step blockB()
{
    return blockStep(blockOf('B', node("B001", "Q_RegistroB001", 2), {}));
}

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

Step blockK()
{
    Block k = emptyBlock('K');
    k.close = Block::Close::ViaQuery;
    k.closing = node("K990", "Q_RegistroK990", 2).bind("QTD_LIN_K", run(RunValue::LinesInBlockPlus1), db::Kind::Int32);
    return blockStep(std::move(k));
}

Step block1()
{
    // The indicators of 1100, 1400, 1601 and 1700 read "N" until those registers are written.
    Block one = blockOf('1', openingOf('1'),
                     {node("1010", "Q_Registro1010", 14)
                          .rows(Rows::First)
                          .bind("IND_EXP", flag(never(), "S", "N"))
                          .bind("IND_VA", flag(never(), "S", "N"))
                          .bind("IND_CART", flag(never(), "S", "N"))
                          .bind("IND_FORM", flag(never(), "S", "N"))});
    // 1010 always has its row, so the block always has data.
    one.openFirst = {"1010"};
    one.hasData = hasRows("Q_Registro1010");
    return blockStep(std::move(one));
}

Step block9()
{
    Block nine = blockOf('9', node("9001", "Q_Registro9001", 2), {node("9900", "Q_Registro9900", 3).notRegistered()});
    nine.close = Block::Close::FileEnd;
    return blockStep(std::move(nine));
}

} // namespace

void declare018(LayoutBuilder& b)
{
    Options& o = b.options();
    o.codVer = [](const base::DateTime& start) {
        return start >= base::DateTime::fromParts(2024, 1, 1) ? std::string("018") : std::string("017");
    };
    o.codVerRule = "018 from 2024-01-01, else 017";
    o.keysCleared = {2, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 77, 92};
    o.form.caption = "Escrituração Fiscal Digital - V. 3.1.6";
    o.form.objectName = "F_ExportacaoEFD316";

    b.step(clearKeysStep("LimpaChaves"));
    // The start-of-run checks (ECF series, rate differentials without an adjustment code) come
    // with the registers they report on.
    b.step(prepassStep("ValidaRegistros"));
    b.step(checkStep("Config0100", node("cfg.0100", "Q_Registro0100", 14).prepass().bind(assessment()),
                     "Não existe Configuração do Exercício cadastrada para o Ano relativo ao período selecionado! "));
    b.step(checkStep("Cidade0000", node("cep.0000", "Q_Cidade0000", 1).prepass().bind(assessment()),
                     "Não existe cidade cadastrada para o CEP {CEP} da empresa! Verifique o cadastro da empresa.",
                     Step::Refuse::WhenRow));

    // The inventory pre-pass runs when block H is asked for; its registers are still to come.
    Step inventory = prepassStep("PreparaInventario");
    inventory.when = never();
    b.step(inventory);

    b.step(block0());
    b.step(blockB());
    b.step(blockStep(emptyBlock('C')));
    b.step(blockStep(emptyBlock('D')));
    b.step(blockE());
    b.step(blockStep(emptyBlock('G')));
    b.step(blockStep(emptyBlock('H')));
    b.step(blockK());
    b.step(block1());
    b.step(block9());
    b.step(commitStep("Grava"));
    // The inconsistency report comes with the registers whose faults it lists.
    b.step(reportStep("Inconsistencias"));
    b.step(noticeStep("Concluido", "Processamento Concluído!"));
}

} // namespace efd
