#pragma once
// The state registration a participant is declared with (registers 0015 and 0150), for one
// prepared row: its registration is kept unless the writer checks registrations, the row is a
// legal entity's reached through its own documents, and the registration fails the check (or, in
// Pernambuco, the entity's current one differs): then the entity's current registration is taken,
// and recorded as invalid when it fails the check too.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace efd {

struct RegistrationCandidate {
    std::string uf;     // the state the registration belongs to
    std::string ie;     // the registration the row carries, without separators; empty: none
    std::string tipo;   // the entity type: "J" legal entity, "F" natural person, "E" abroad
    std::string origem; // the note's origin; "FE" a participant reached through a key list
    std::optional<std::int64_t> entidade; // the entity (none for a bank agency)
};

struct EntityRegistration {
    std::string ie; // without separators, "ISENTO" read as none
    std::string uf;
};

struct RegistrationChoice {
    std::string ie;
    bool invalid = false; // the entity's registration failed the check: record the entity
};

// 1 when the registration is invalid for the state (the library's answer), else 0.
using RegistrationCheck = std::function<int(std::string_view ie, std::string_view uf)>;
using EntityLookup = std::function<EntityRegistration(std::int64_t entidade)>;

// `validate`: the setting validar_inscricao_estadual is 1. A blank registration is never checked.
RegistrationChoice DefineInscricaoEstadual(const RegistrationCandidate& row, bool validate,
                                           const RegistrationCheck& check, const EntityLookup& entity);

// A registration as the writers declare it: dots, dashes, slashes and blanks removed; "ISENTO" in
// any case (blanks around it too) read as none.
std::string registrationText(std::string_view ie);

} // namespace efd
