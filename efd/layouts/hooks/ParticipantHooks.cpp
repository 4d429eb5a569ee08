/*
 * Hooks that fill two working tables with state registrations. The emptying hooks clear a table by
 * running a delete query; the other two take the current row of their node, work out the
 * registration and insert it through a bound statement. The inserting hooks clear nothing
 * themselves, so rows left from before go only if the emptying hook has run first.
 */
#include "efd/layouts/hooks/ParticipantHooks.h"

#include "efd/engine/Hooks.h"
#include "efd/engine/LayoutError.h"
#include "efd/engine/Node.h"
#include "efd/engine/RunContext.h"
#include "efd/layouts/hooks/DefineInscricaoEstadual.h"

#include <string>

namespace efd {

namespace {

constexpr int kInvalidRegistrations = 7;
constexpr const char* kTable0015 = "KELVO_NFE.TEMP_INSCRICAO_ESTADUAL_0015";
constexpr const char* kTable0150 = "KELVO_NFE.TEMP_INSCRICAO_ESTADUAL_0150";

// The current row of the node the hook runs after.
const Row& currentRow(RunContext& ctx, const Node& node)
{
    const Row* row = ctx.rowOf(node.id);
    if (!row)
        throw LayoutError("hook after " + node.id + " runs without its row");
    return *row;
}

db::Value column(const Row& row, const char* name)
{
    const int c = row.columnIndex(name);
    if (c < 0)
        throw LayoutError(std::string("the candidate row has no column ") + name);
    return row.value(c);
}

// An SQL null becomes an empty string here, while a missing column still raises through column().
std::string text(const Row& row, const char* name)
{
    const db::Value v = column(row, name);
    return v.isNull() ? std::string() : v.toString();
}

// The lambda keeps the bare pointer, not a copy of the name, so deleteQuery must outlive the hook;
// the string literals passed below do.
NodeHook emptying(const char* deleteQuery)
{
    return [deleteQuery](RunContext& ctx, const Node&) {
        ctx.statement(deleteQuery).run();
        return true;
    };
}

// Register 0015 declares the establishment's own registrations: the candidate's, unchanged (a
// participant's registration never stands in for a substitute registration of the company).
bool substituteRegistration(RunContext& ctx, const Node& node)
{
    const Row& row = currentRow(ctx, node);
    RunStatement& insert = ctx.statement("Q_Incluir_inscricao_estadual_0015");
    insert.bind("uf_dest", column(row, "UF_ST"));
    // A null ID_ST reaches registrationText as an empty string.
    insert.bind("inscricao_estadual_dest", db::Value(registrationText(text(row, "ID_ST"))));
    insert.run();
    return true;
}

// The registration a participant of register 0150 is declared with; an entity whose current
// registration fails the check too is recorded under key 7.
bool participantRegistration(RunContext& ctx, const Node& node)
{
    const Row& row = currentRow(ctx, node);
    const db::Value entity = column(row, "ID_ENTIDADE");
    const RegistrationChoice choice = registrationOfRow(row, ctx.cursor("Q_entidade"));
    // An invalid registration adds the entity's key but doesn't skip the participant: the insert
    // below runs all the same.
    if (choice.invalid)
        ctx.keys().include(kInvalidRegistrations, "I", db::Value(static_cast<double>(entity.toInt64())));

    RunStatement& insert = ctx.statement("Q_Incluir_Inscricao_0150");
    // The registration comes from the choice and may differ from the row's own; the other values
    // are taken from the candidate row unchanged.
    insert.bind("inscricao_estadual_dest", db::Value(choice.ie));
    insert.bind("id_entidade_dest", entity);
    insert.bind("tipo_dest", column(row, "TIPO"));
    insert.bind("nome_dest", column(row, "NOME"));
    insert.bind("codigo_pais_dest", column(row, "COD_PAIS"));
    insert.bind("cnpj_dest", column(row, "CNPJ"));
    insert.bind("cpf_dest", column(row, "CPF"));
    insert.bind("codigo_municipio_dest", column(row, "COD_MUN"));
    insert.bind("suframa_dest", column(row, "SUFRAMA"));
    insert.bind("logradouro_dest", column(row, "ENDERECO"));
    insert.bind("numero_dest", column(row, "NUM"));
    insert.bind("bairro_dest", column(row, "BAIRRO"));
    insert.bind("codigo_cliente", column(row, "CODIGO_CLIENTE"));
    insert.bind("uf_dest", column(row, "UF"));
    insert.run();
    return true;
}

} // namespace

void addParticipantHooks(Hooks& hooks)
{
    // The three lists of a declaration are the key lists the hook adds to, the table it changes
    // and the queries it runs by name. Keep them in step with the hook's body.
    hooks.addNodeHook("EsvaziaInscricao.0015", emptying("Q_DeleteTable0015"),
                      {{}, {kTable0015}, {"Q_DeleteTable0015"}});
    hooks.addNodeHook("EsvaziaInscricao.0150", emptying("Q_DeleteTable0150"),
                      {{}, {kTable0150}, {"Q_DeleteTable0150"}});
    hooks.addNodeHook("DefineInscricaoEstadual.0015", substituteRegistration,
                      {{}, {kTable0015}, {"Q_Incluir_inscricao_estadual_0015"}});
    hooks.addNodeHook("DefineInscricaoEstadual.0150", participantRegistration,
                      {{kInvalidRegistrations}, {kTable0150}, {"Q_Incluir_Inscricao_0150", "Q_entidade"}});
}

} // namespace efd
