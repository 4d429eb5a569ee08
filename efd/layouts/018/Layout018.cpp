// Layout 018 of the EFD ICMS/IPI file (COD_VER "018" for periods from 1 January 2024, "017"
// before, with the same registers and field counts): the run, its checks, every block of the file
// (blocks C, D, E, G, H, K and 1 in their own files) and the report after it.

#include "efd/layouts/Layouts.h"
#include "efd/layouts/018/Block1.h"
#include "efd/layouts/018/BlockC.h"
#include "efd/layouts/018/BlockD.h"
#include "efd/layouts/018/BlockE.h"
#include "efd/layouts/018/BlockK.h"
#include "efd/layouts/018/BlockG.h"
#include "efd/layouts/018/BlockH.h"

#include "efd/engine/LayoutParts.h"
#include "efd/layouts/hooks/CriteriaSwitch.h"

#include "base/DateTime.h"

namespace efd {

namespace {

// A key effect: the column of the node's row into the key list, a number when above 0, a text
// when not empty.
KeyEffect keyOf(int key, const char* node, const char* column, KeyEffect::As as = KeyEffect::As::Number)
{
    KeyEffect k;
    k.key = key;
    k.value = row(node, column);
    k.when = as == KeyEffect::As::Number ? gt(row(node, column), db::Value(0)) : notEmpty(row(node, column));
    k.as = as;
    return k;
}

// A node that runs a hook when the walk reaches it, and writes nothing.
NodeSpec hookNode(std::string id, std::string hook)
{
    Node n;
    n.id = std::move(id);
    n.write = false;
    n.registered = false;
    n.beforeOpen = std::move(hook);
    return NodeSpec(std::move(n));
}

constexpr int kMaterials = 6;
constexpr int kProducts = 10;
constexpr int kUnits = 11;
constexpr int kEcfSemSerie = 12;
constexpr int kParticipants = 13;
constexpr int kDifalSemAjuste = 16;

// The participant pre-passes before register 0150: the card and bank receipts of 1601, the
// exports of 1100 with their indirect-export entries of 1110, the carriers of C160 and the
// issuers of E113's documents.
std::vector<Node> participantPrepasses()
{
    return {
        node("prep.1601", "Q_Registro1601", 0)
            .prepass()
            .bind(company())
            .bind(periodStart())
            .bind(periodEnd())
            .keys({keyOf(kParticipants, "prep.1601", "COD_PART"), keyOf(kParticipants, "prep.1601", "COD_PART2")}),
        node("prep.1100", "Q_Registro1100", 0)
            .prepass()
            .bind(company())
            .bind(periodStart())
            .bind(periodEnd())
            .bind(assessment())
            .children({
                node("prep.1105", "Q_Registro1105", 0)
                    .prepass()
                    .bind("id_invoice", row("prep.1100", "ID_INVOICE"), db::Kind::Int64)
                    .bind(assessment())
                    .children({
                        // Bound from the 1105 row, as its before-open handler does.
                        node("prep.1110", "Q_Registro1110", 0)
                            .prepass()
                            .when(eq(row("prep.1100", "NAT_EXP"), db::Value(1)))
                            .bind("CODIGO_PRODUTO", row("prep.1105", "COD_ITEM"))
                            .bind("ID_CONTAINER", row("prep.1105", "ID_CONTAINER"), db::Kind::Float)
                            .bind("ID_APURACAO_ICMS", row("prep.1105", "ID_APURACAO_ICMS"), db::Kind::Float)
                            .keys({keyOf(kParticipants, "prep.1110", "COD_PART"),
                                   keyOf(kUnits, "prep.1110", "UNID", KeyEffect::As::Text)}),
                    }),
            }),
        node("prep.C100", "Q_RegistroC100", 0)
            .prepass()
            .bind(company())
            .bind(periodStart())
            .bind(periodEnd())
            .children({
                node("prep.C160", "Q_RegistroC160", 0)
                    .prepass()
                    .rows(Rows::First)
                    .bind("ID_NOTA_FISCAL", row("prep.C100", "ID_NOTA_FISCAL"), db::Kind::Int64)
                    .keys({keyOf(kParticipants, "prep.C160", "CODIGO_PARTICIPANTE")}),
                // The participants of the documents a note refers to (the producers of a cattle
                // settlement among them), before 0150 is written.
                node("prep.C113", "Q_RegistroC113", 0)
                    .prepass()
                    .when(eq(row("prep.C100", "COM_FILHOS"), db::Value(1)) && notEmpty(row("prep.C100", "OBSERVACOES")))
                    .bind("ID_NOTA_FISCAL", row("prep.C100", "ID_NOTA_FISCAL"), db::Kind::Int64)
                    .keys({keyOf(kParticipants, "prep.C113", "CODIGO_PARTICIPANTE")}),
            }),
        // The issuers, items and units of the documents of the assessment's E111 adjustments (E113).
        node("prep.E113", "Q_ParticipantesE113", 0)
            .prepass()
            .bind(assessment())
            .keys({keyOf(kParticipants, "prep.E113", "ID_ENTIDADE"),
                   keyOf(kProducts, "prep.E113", "PRODUTO", KeyEffect::As::Text),
                   keyOf(kMaterials, "prep.E113", "MATERIAL"),
                   keyOf(kUnits, "prep.E113", "UNIDADE", KeyEffect::As::Text)}),
    };
}

Step block0()
{
    std::vector<Node> body = {
        // Kept for the whole run: later blocks read its switches.
        node("0000", "Q_Registro0000", 15)
            .rows(Rows::First)
            .cursor(Cursor::Kept)
            .bind(assessment())
            .bind("codigo_finalidade", run(RunValue::CodFin), db::Kind::Int32)
            .bind("cod_ver", run(RunValue::CodVer)),
        // The units of the municipal value-added register, for register 0190.
        node("prep.1400", "Q_Registro1400", 0)
            .prepass()
            .bind(company())
            .bind(periodStart())
            .bind(periodEnd())
            .bind("gera_bloco_1400", header("GERA_BLOCO_1400"), db::Kind::Int32)
            .bind("lista_unidade_medida", lit(db::Value(std::string("S"))))
            .keys({keyOf(kUnits, "prep.1400", "UNIDADE_MEDIDA", KeyEffect::As::Text)}),
        node("0001", "Q_Registro0001", 2),
        node("0002", "Q_Registro0002", 2).rows(Rows::First).bind(assessment()),
        node("0005", "Q_Registro0005", 10).rows(Rows::First).bind(assessment()),
        // The substitute registrations by state, chosen into their working table.
        node("prep.0015", "Q_inscricao_estadual_0015", 0)
            .prepass()
            .bind(company())
            .bind(periodStart())
            .bind(periodEnd())
            .beforeOpen("EsvaziaInscricao.0015")
            .afterRow("DefineInscricaoEstadual.0015"),
        node("0015", "Q_Registro0015", 3),
        node("0100", "Q_Registro0100", 14).rows(Rows::First).bind(assessment()),
        hookNode("limpa.0150", "EsvaziaInscricao.0150"),
    };
    // Block K's preparation, for an assessment that writes block K: its participants, items and
    // units before 0150, 0190 and 0200 are written.
    for (Node& n : layout018::preparaBlocoK())
        body.push_back(std::move(n));
    for (Node& n : participantPrepasses())
        body.push_back(std::move(n));
    // The participants, chosen into their working table.
    body.push_back(node("prep.0150", "Q_Inscricao_0150", 0)
                       .prepass()
                       .bind(company())
                       .bind(periodStart())
                       .bind(periodEnd())
                       .afterRow("DefineInscricaoEstadual.0150"));
    body.push_back(node("0150", "Q_Registro0150", 13));
    // The codes the other blocks name: units, items, fixed assets, operation natures, the notes'
    // texts, accounts and cost centres.
    // The units, the inventory's among them when block H is asked for.
    body.push_back(node("0190", "Q_Registro0190", 3)
                       .bind(company())
                       .bind(periodStart())
                       .bind(periodEnd())
                       .bind(assessment())
                       .bind("enviar_inventario", flag(eq(run(RunValue::BlockH), db::Value(1)), "S", "N"))
                       .bind("data_base", run(RunValue::BaseDate))
                       .bind("ultimo_processamento", flag(eq(run(RunValue::EditH010), db::Value(1)) && !eq(run(RunValue::Inclusion), db::Value(0)), "S", "N"))
                       .bind("situacao", flag(eq(run(RunValue::SkipInactive), db::Value(1)), "B", "T")));
    // The items, each checked for its NCM.
    body.push_back(node("0200", "Q_Registro0200", 13)
                       .bind(company())
                       .bind(periodStart())
                       .bind(periodEnd())
                       .bind(assessment())
                       .bind("gera_bloco_1400", header("GERA_BLOCO_1400"), db::Kind::Int32)
                       .afterRow("NcmCheck")
                       .children({
                           // The item's previous description, at most one line.
                           node("0205", "Q_Registro0205", 5)
                               .rows(Rows::First)
                               .bind("codigo_produto", row("0200", "COD_ITEM"))
                               .bind("DATA_INICIO", run(RunValue::PeriodStart))
                               .bind("DATA_FINAL", run(RunValue::PeriodEnd)),
                           // The units it converts from.
                           node("0220", "Q_Registro0220", 4)
                               .bind(company())
                               .bind(periodStart())
                               .bind(periodEnd())
                               .bind(assessment())
                               .bind("codigo_material", row("0200", "CODIGO_MATERIAL"), db::Kind::Int64)
                               .bind("codigo_produto", row("0200", "COD_ITEM"))
                               .bind("unidade_inventario", row("0200", "UNID_INV")),
                       }));
    // The ICMS credit of the fixed assets, kept for block G; the assets and their accounts and cost
    // centres stand only when it has its row.
    body.push_back(node("G110.0", "Q_RegistroG110", 10)
                       .prepass()
                       .rows(Rows::First)
                       .cursor(Cursor::Kept)
                       .bind(company())
                       .bind(periodStart())
                       .bind(periodEnd()));
    const Cond withAssets = hasRows("Q_RegistroG110");
    body.push_back(node("0300", "Q_Registro0300", 7)
                       .when(withAssets)
                       .bind(company())
                       .bind(periodStart())
                       .bind(periodEnd())
                       .children({
                           node("0305", "Q_Registro0305", 4)
                               .rows(Rows::First)
                               .bind("id_bem", row("0300", "ID_BEM"), db::Kind::Int64),
                       }));
    body.push_back(node("0400", "Q_Registro0400", 3).bind(company()).bind(periodStart()).bind(periodEnd()));
    // The texts' codes, chosen before their lines so that two identifiers ending in the same six
    // digits do not share one.
    body.push_back(hookNode("codigos.0450", "CodigosTexto.0450"));
    body.push_back(node("0450", "Q_Registro0450", 3).bind(company()).bind(periodStart()).bind(periodEnd()));
    body.push_back(hookNode("codigos.0460", "CodigosTexto.0460"));
    body.push_back(node("0460", "Q_Registro0460", 3).bind(company()).bind(periodStart()).bind(periodEnd()));
    // The assets' accounts, and the account the inventory's lines name.
    const Cond inventoryAccount = gt(run(RunValue::InventoryTotal), db::Value(0)) && notEmpty(run(RunValue::AccountNumber));
    body.push_back(node("0500", "Q_Registro0500", 7)
                       .when(withAssets || inventoryAccount)
                       .bind(company())
                       .bind(periodStart())
                       .bind(periodEnd())
                       .bind("com_inventario", flag(inventoryAccount, "S", "N"))
                       .bind("codigo_conta_contabil", run(RunValue::AccountNumber), db::Kind::Float));
    body.push_back(node("0600", "Q_Registro0600", 4).when(withAssets).bind(company()).bind(periodStart()).bind(periodEnd()));
    body.push_back(clearKeys("limpa.3", {3}));
    return blockStep(blockOf('0', {}, std::move(body)));
}

Step blockB()
{
    return blockStep(blockOf('B', node("B001", "Q_RegistroB001", 2), {}));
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
    o.keysCleared = {2, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 77, 92};
    o.form.caption = "Escrituração Fiscal Digital - V. 3.1.6";
    o.form.objectName = "F_ExportacaoEFD316";
    // Block K's production queries: a month's document, or a day's or an order's.
    o.sqlVariants = criteriaVariants();

    b.step(clearKeysStep("LimpaChaves"));
    // The start-of-run checks: the coupons of no fiscal printer (key 12) and the rate
    // differentials without an adjustment code (key 16), both named by the report.
    b.step(prepassStep("ValidaRegistros",
                       {
                           // The fiscal-printer coupons of no equipment: no C400 line takes them.
                           node("valida.C400", "Q_ValidaRegistroC400", 0)
                               .prepass()
                               .bind(company())
                               .bind(periodStart())
                               .bind(periodEnd())
                               .keys({keyOf(kEcfSemSerie, "valida.C400", "SEQUENCIAL_NOTA_SAIDA")}),
                           // The entry notes whose rate differential has no adjustment code of 10
                           // characters: their C197 line is left out and the report names them.
                           node("valida.C197", "Q_ValidaRegistroC197", 0)
                               .prepass()
                               .bind(company())
                               .bind(periodStart())
                               .bind(periodEnd())
                               .keys({keyOf(kDifalSemAjuste, "valida.C197", "SEQUENCIAL_NOTA_ENTRADA")}),
                           // The same for the transport documents of D197.
                           node("valida.D197", "Q_ValidaRegistroD197", 0)
                               .prepass()
                               .bind(company())
                               .bind(periodStart())
                               .bind(periodEnd())
                               .keys({keyOf(kDifalSemAjuste, "valida.D197", "SEQUENCIAL_NOTA_ENTRADA")}),
                       }));
    b.step(checkStep("Config0100", node("cfg.0100", "Q_Registro0100", 14).prepass().bind(assessment()),
                     "Não existe Configuração do Exercício cadastrada para o Ano relativo ao período selecionado! "));
    b.step(checkStep("Cidade0000", node("cep.0000", "Q_Cidade0000", 1).prepass().bind(assessment()),
                     "Não existe cidade cadastrada para o CEP {CEP} da empresa! Verifique o cadastro da empresa.",
                     Step::Refuse::WhenRow));

    b.step(layout018::prepareInventory());

    b.step(block0());
    b.step(blockB());
    b.step(layout018::blockC());
    b.step(layout018::blockD());
    b.step(layout018::blockE());
    b.step(layout018::blockG());
    b.step(layout018::blockH());
    b.step(layout018::blockK());
    b.step(layout018::block1());
    b.step(block9());
    b.step(commitStep("Grava"));
    // The inconsistencies found in the run and in the period, after the file is complete: an
    // error here leaves the file written and the run a success.
    b.step(reportStep("Inconsistencias", "Inconsistencias"));
    b.step(noticeStep("Concluido", "Processamento Concluído!"));
}

} // namespace efd
