#pragma once
// The hooks of the participant registers: the emptying of the registration working tables and
// DefineInscricaoEstadual after each candidate row of registers 0015 and 0150.

namespace efd {

class Hooks;

// Adds "EsvaziaInscricao.0015", "EsvaziaInscricao.0150", "DefineInscricaoEstadual.0015" and
// "DefineInscricaoEstadual.0150".
void addParticipantHooks(Hooks& hooks);

} // namespace efd
