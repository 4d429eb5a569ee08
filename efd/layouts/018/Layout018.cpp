// Layout 018 of the EFD ICMS/IPI file (COD_VER "018" for periods from 1 January 2024, "017"
// before, with the same registers and field counts): the run, its checks and the registers the
// writer holds so far. Blocks whose data registers are still to come carry their opening with
// IND_MOV "1" and their closing; their data rule is declared already, so that adding a block's
// registers changes a condition, not the structure.

#include "efd/layouts/Layouts.h"

#include "base/DateTime.h"

namespace efd {

namespace {

Step stepOf(Step::Kind kind, std::string name)
{
    Step s;
    s.kind = kind;
    s.name = std::move(name);
    return s;
}

Step blockOf(char letter, Node opening, std::vector<Node> body)
{
    Step s = stepOf(Step::Kind::Block, std::string("Bloco") + letter);
    s.block.letter = letter;
    s.block.opening = std::move(opening);
    s.block.body = std::move(body);
    return s;
}

// X001 with IND_MOV from the block's data rule.
Node openingOf(char letter)
{
    const std::string reg = std::string(1, letter) + "001";
    return node(reg, "Q_Registro" + reg, 2).bind("tem_movimento", run(RunValue::BlockHasData), db::Kind::Int32);
}

Bind assessment(const char* param = "id_apuracao_icms")
{
    return {param, run(RunValue::Assessment), db::Kind::Int32};
}

Bind periodStart() { return {"data_inicial", run(RunValue::PeriodStart), {}}; }
Bind periodEnd() { return {"data_final", run(RunValue::PeriodEnd), {}}; }
Bind company() { return {"codigo_empresa", run(RunValue::Company), db::Kind::Int32}; }

Step block0()
{
    return blockOf('0', {},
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
                   });
}

Step blockB()
{
    return blockOf('B', node("B001", "Q_RegistroB001", 2), {});
}

// A block whose data registers are still to come: its opening reads IND_MOV "1".
Step emptyBlock(char letter)
{
    Step s = blockOf(letter, openingOf(letter), {});
    s.block.hasData = never();
    return s;
}

Step blockE()
{
    Step s = blockOf('E', node("E001", "Q_RegistroE001", 2),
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
    s.block.openFirst = {"E110"};
    return s;
}

Step blockK()
{
    Step s = emptyBlock('K');
    s.block.close = Block::Close::ViaQuery;
    s.block.closing = node("K990", "Q_RegistroK990", 2).bind("QTD_LIN_K", run(RunValue::LinesInBlockPlus1), db::Kind::Int32);
    return s;
}

Step block1()
{
    // The indicators of 1100, 1400, 1601 and 1700 read "N" until those registers are written.
    Step s = blockOf('1', openingOf('1'),
                     {node("1010", "Q_Registro1010", 14)
                          .rows(Rows::First)
                          .bind("IND_EXP", flag(never(), "S", "N"))
                          .bind("IND_VA", flag(never(), "S", "N"))
                          .bind("IND_CART", flag(never(), "S", "N"))
                          .bind("IND_FORM", flag(never(), "S", "N"))});
    // 1010 always has its row, so the block always has data.
    s.block.openFirst = {"1010"};
    s.block.hasData = hasRows("Q_Registro1010");
    return s;
}

Step block9()
{
    Step s = blockOf('9', node("9001", "Q_Registro9001", 2), {node("9900", "Q_Registro9900", 3).notRegistered()});
    s.block.close = Block::Close::FileEnd;
    return s;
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

    b.step(stepOf(Step::Kind::ClearKeys, "LimpaChaves"));
    // The start-of-run checks (ECF series, rate differentials without an adjustment code) come
    // with the registers they report on.
    b.step(stepOf(Step::Kind::Prepass, "ValidaRegistros"));

    Step config = stepOf(Step::Kind::Check, "Config0100");
    config.nodes = {node("cfg.0100", "Q_Registro0100", 14).prepass().bind(assessment())};
    config.message = "Não existe Configuração do Exercício cadastrada para o Ano relativo ao período selecionado! ";
    b.step(config);

    Step city = stepOf(Step::Kind::Check, "Cidade0000");
    city.refuse = Step::Refuse::WhenRow;
    city.nodes = {node("cep.0000", "Q_Cidade0000", 1).prepass().bind(assessment())};
    city.message = "Não existe cidade cadastrada para o CEP {CEP} da empresa! Verifique o cadastro da empresa.";
    b.step(city);

    // The inventory pre-pass runs when block H is asked for; its registers are still to come.
    Step inventory = stepOf(Step::Kind::Prepass, "PreparaInventario");
    inventory.when = never();
    b.step(inventory);

    b.step(block0());
    b.step(blockB());
    b.step(emptyBlock('C'));
    b.step(emptyBlock('D'));
    b.step(blockE());
    b.step(emptyBlock('G'));
    b.step(emptyBlock('H'));
    b.step(blockK());
    b.step(block1());
    b.step(block9());
    b.step(stepOf(Step::Kind::Commit, "Grava"));
    // The inconsistency report comes with the registers whose faults it lists.
    b.step(stepOf(Step::Kind::Report, "Inconsistencias"));
    Step done = stepOf(Step::Kind::Notice, "Concluido");
    done.message = "Processamento Concluído!";
    b.step(done);
}

} // namespace efd
