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

class QueryCursor;
class Row;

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

// How a writer declares a participant without registration: the EFD lines trim their values, so
// none is an empty field; the PGVAT lines keep them as they are, and its layout's empty
// registration is one blank.
enum class RegistrationForm { Efd, Pgvat };

// The four rules, in order:
// 1. a row not of a legal entity ("J"), one reached through a key list (origin "FE"), or any row
//    when the setting validar_inscricao_estadual is not 1 (`validate` false): the row's;
// 2. the row's registration invalid for its state: the entity's current one (from `entity`),
//    recorded as invalid when that fails the check in the entity's state too;
// 3. valid, outside Pernambuco: the row's;
// 4. valid, in Pernambuco ("PE"): the row's when the entity's current one is the same, else the
//    entity's, recorded as invalid when that fails the check.
// A blank registration is never checked, and a row without entity (a bank agency) keeps its own.
RegistrationChoice DefineInscricaoEstadual(const RegistrationCandidate& row, bool validate,
                                           const RegistrationCheck& check, const EntityLookup& entity,
                                           RegistrationForm form = RegistrationForm::Efd);

// The choice for the current row of a participant query (its columns UF, IE, TIPO, ORIGEM,
// ID_ENTIDADE and the setting VALIDAR_INSCRICAO_ESTADUAL), checked by the state-registration
// library, the entity looked up through `entidade` (Q_entidade: the registration and the state of
// :id_entidade).
RegistrationChoice registrationOfRow(const Row& row, QueryCursor& entidade, RegistrationForm form = RegistrationForm::Efd);

// A registration as the writers declare it: dots, dashes, slashes and blanks removed; "ISENTO" in
// any case (blanks around it too) read as none.
std::string registrationText(std::string_view ie);

} // namespace efd
