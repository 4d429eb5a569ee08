/*
 * Reads one participant row, normalises its registration, and chooses between it and the entity's
 * current one, flagging a choice that fails the check. registrationOfRow builds the candidate and
 * passes the registration library and the entity query as callbacks, so the rules themselves touch
 * no database. The query runs only for rows the early rules do not settle.
 */
#include "efd/layouts/hooks/DefineInscricaoEstadual.h"

#include "efd/engine/LayoutError.h"
#include "efd/engine/QueryCursor.h"
#include "efd/engine/Row.h"
#include "framework/ValidaInscricao.h"

#include "base/Text.h"

namespace efd {

namespace {

bool invalid(const RegistrationCheck& check, const std::string& ie, const std::string& uf)
{
    return !ie.empty() && check(ie, uf) == 1;
}

RegistrationChoice chooseRegistration(const RegistrationCandidate& row, bool validate,
                                      const RegistrationCheck& check, const EntityLookup& entity)
{
    if (row.tipo != "J" || row.origem == "FE" || !validate || !row.entidade || row.ie.empty())
        return {row.ie, false};
    const bool rowInvalid = invalid(check, row.ie, row.uf);
    // Outside Pernambuco a valid registration is settled here, without the entity lookup.
    if (!rowInvalid && row.uf != "PE")
        return {row.ie, false};
    // The entity's current registration, checked in its own state.
    const EntityRegistration current = entity(*row.entidade);
    if (!rowInvalid && current.ie == row.ie)
        return {row.ie, false};
    // A valid "PE" row with 123 whose entity now has 456 yields 456, flagged only if 456 fails in
    // the entity's own state.
    return {current.ie, invalid(check, current.ie, current.uf)};
}

} // namespace

RegistrationChoice DefineInscricaoEstadual(const RegistrationCandidate& row, bool validate,
                                           const RegistrationCheck& check, const EntityLookup& entity,
                                           RegistrationForm form)
{
    RegistrationChoice choice = chooseRegistration(row, validate, check, entity);
    if (form == RegistrationForm::Pgvat && choice.ie.empty())
        choice.ie.push_back(' ');
    return choice;
}

namespace {

db::Value column(const Row& row, const char* name)
{
    const int c = row.columnIndex(name);
    if (c < 0)
        throw LayoutError(std::string("the candidate row has no column ") + name);
    return row.value(c);
}

std::string text(const Row& row, const char* name)
{
    const db::Value v = column(row, name);
    return v.isNull() ? std::string() : v.toString();
}

} // namespace

RegistrationChoice registrationOfRow(const Row& row, QueryCursor& entidade, RegistrationForm form)
{
    RegistrationCandidate c;
    c.uf = text(row, "UF");
    // The entity's registration goes through the same normalising, so the two compare equal
    // whatever their punctuation: 12.345-6 and 123456 match.
    c.ie = registrationText(text(row, "IE"));
    c.tipo = text(row, "TIPO");
    c.origem = text(row, "ORIGEM");
    const db::Value entity = column(row, "ID_ENTIDADE");
    if (!entity.isNull())
        c.entidade = entity.toInt64();
    const db::Value setting = column(row, "VALIDAR_INSCRICAO_ESTADUAL");
    // A null or non-numeric setting turns validation off, and the row's registration stands.
    const bool validate = setting.isNumber() && setting.toDouble() == 1.0;
    return DefineInscricaoEstadual(
        c, validate, [](std::string_view ie, std::string_view uf) { return framework::ValidaInscricaoEstadual(ie, uf); },
        [&entidade](std::int64_t id) {
            entidade.bind("id_entidade", db::Value(id));
            EntityRegistration r;
            // The values are copied before the reset; an entity without a row gives an empty
            // registration, which is never flagged.
            if (entidade.execute()) {
                r.ie = entidade.isNull(0) ? std::string() : registrationText(entidade.value(0).toString());
                r.uf = entidade.isNull(1) ? std::string() : entidade.value(1).toString();
            }
            entidade.reset();
            return r;
        },
        form);
}

std::string registrationText(std::string_view ie)
{
    std::string out;
    out.reserve(ie.size());
    for (char c : ie)
        if (c != '.' && c != '-' && c != '/' && c != ' ' && c != '\t')
            out += c;
    // Compared after the separators are dropped, so " Isento " also becomes empty.
    if (base::text::upper(out) == "ISENTO")
        return {};
    return out;
}

} // namespace efd
