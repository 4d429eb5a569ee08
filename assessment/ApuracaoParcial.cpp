/*
 * Runs the statements and database blocks behind a partial assessment: a count query answers the
 * overlap check, two deletes in order clear the partial's children, and three blocks compute the
 * principal again. Reads go through consulta and writes through executa, both by the name of a
 * statement in the assessment SQL set. No function here opens or commits a transaction, so several
 * statements stand or fall together only inside one the caller holds.
 */
#include "assessment/ApuracaoParcial.h"

#include "assessment/Consultas.h"
#include "database/apuracao/EscritaApuracao.h"
#include "db/BlockRunner.h"
#include "db/Database.h"
#include "db/Query.h"

namespace assessment {
namespace {

// Binds every pair by name before executing; the callers here do not use the returned result.
int executa(std::string_view nome, const std::vector<std::pair<std::string, db::Value>>& params)
{
    db::Query q;
    q.setSql(sql(nome));
    for (const auto& [p, v] : params)
        q.paramByName(p).setValue(v);
    return q.execSQL();
}

// Rebuilds a date from its year, month and day, so 31/03 18:45 becomes plain 31/03. Null passes
// through, which an unset due date relies on.
db::Value dia(const db::Value& v)
{
    if (v.isNull())
        return v;
    const base::DateTime d = v.toDateTime();
    return db::Value(base::DateTime::fromParts(d.year(), d.month(), d.day()));
}

} // namespace

bool existeParcialSobreposta(int codigoEmpresa, int idParcial, const base::DateTime& inicio, const base::DateTime& fim)
{
    auto q = consulta("ParcialSobreposta", {{"CODIGO_EMPRESA", db::Value(codigoEmpresa)},
                                            {"ID_APURACAO_ICMS", db::Value(idParcial)},
                                            {"DATA_INICIAL", db::Value(inicio.date())},
                                            {"DATA_FINAL", db::Value(fim.date())}});
    return q->fieldByName("QTDE").asInteger() > 0;
}

void vinculaParcial(int idParcial, int idPrincipal)
{
    executa("VinculaApuracaoParcial",
            {{"ID_APURACAO_ICMS_PARCIAL", db::Value(idParcial)}, {"ID_APURACAO_ICMS_PRINCIPAL", db::Value(idPrincipal)}});
}

void excluiDependentesParcial(int idParcial, int idPrincipal)
{
    // The copies first: they are found through the partial's entries.
    executa("ExcluiApuracaoParcial",
            {{"P_ID_APURACAO_PARCIAL", db::Value(idParcial)}, {"P_ID_APURACAO_ICMS", db::Value(idPrincipal)}});
    executa("ExcluiApuracao", {{"P_ID_APURACAO_ICMS", db::Value(idParcial)}});
}

void recalculaPrincipal(int idPrincipal)
{
    auto p = consulta("PrincipalParaRecalculo", {{"ID_APURACAO_ICMS", db::Value(idPrincipal)}});
    if (p->isEmpty() || p->fieldByName("DATA_APURACAO").isNull())
        return; // never run: nothing generated to compute again
    namespace f = database::fechamento;
    // Numbers are bound as floating-point values, as in the run started from the form.
    const db::Value empresa(p->fieldByName("CODIGO_EMPRESA").asFloat());
    const db::Value inicio = dia(p->fieldByName("DATA_INICIAL").value());
    const db::Value fim = dia(p->fieldByName("DATA_FINAL").value());
    const db::Value id(static_cast<double>(idPrincipal));
    // A partial id of zero runs the blocks for the principal itself, as btnApurarClick does.
    const db::Value inteiro(0.0), consolida(1.0);
    db::Connection& conn = db::Database::byName("Data_Base").connection();
    const std::vector<std::pair<std::string, db::Value>> periodo = {
        {"codigo_empresa", empresa}, {"p_data_inicio", inicio},          {"p_data_fim", fim},
        {"p_id_apuracao_icms", id},  {"p_id_apuracao_parcial", inteiro}, {"p_consolidar_empresa_cnpj", consolida}};
    db::runBlock(conn, f::kBlocoFeef, periodo);
    // The due date already stored goes back in, so the new entries keep it; when null it is bound
    // as null.
    db::runBlock(conn, f::kBlocoFundeinfra,
                 {{"codigo_empresa", empresa}, {"p_data_inicio", inicio}, {"p_data_fim", fim}, {"p_id_apuracao_icms", id},
                  {"p_id_apuracao_parcial", inteiro}, {"p_data_vencimento", dia(p->fieldByName("VENCIMENTO_FUNDEINFRA").value())}});
    db::runBlock(conn, f::kBlocoIcms,
                 {{"p_codigo_empresa", empresa}, {"p_data_inicio", inicio}, {"p_data_final", fim}, {"p_id_apuracao_icms", id},
                  {"p_id_apuracao_parcial", inteiro}, {"p_consolidar_empresa_cnpj", consolida}});
}

} // namespace assessment
