#include "efd/layouts/hooks/DefineInscricaoEstadual.h"

#include "base/Text.h"

namespace efd {

namespace {

bool invalid(const RegistrationCheck& check, const std::string& ie, const std::string& uf)
{
    return !ie.empty() && check(ie, uf) == 1;
}

} // namespace

RegistrationChoice DefineInscricaoEstadual(const RegistrationCandidate& row, bool validate,
                                           const RegistrationCheck& check, const EntityLookup& entity)
{
    if (row.tipo != "J" || row.origem == "FE" || !validate || !row.entidade || row.ie.empty())
        return {row.ie, false};
    const bool rowInvalid = invalid(check, row.ie, row.uf);
    if (!rowInvalid && row.uf != "PE")
        return {row.ie, false};
    // The entity's current registration, checked in its own state.
    const EntityRegistration current = entity(*row.entidade);
    if (!rowInvalid && current.ie == row.ie)
        return {row.ie, false};
    return {current.ie, invalid(check, current.ie, current.uf)};
}

std::string registrationText(std::string_view ie)
{
    std::string out;
    out.reserve(ie.size());
    for (char c : ie)
        if (c != '.' && c != '-' && c != '/' && c != ' ' && c != '\t')
            out += c;
    if (base::text::upper(out) == "ISENTO")
        return {};
    return out;
}

} // namespace efd
