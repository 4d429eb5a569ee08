#pragma once
// The detail kinds of the DMA's records 10 (entries) and 11 (exits): the kind of an operation
// code, from the layout's tables kept as data, with their "any other code" rules.

#include <string_view>

namespace declaracoes::dma {

// The kind ("01" to "09") of an entry's operation code truncated to a whole number: by its last
// three digits for the codes of the state and of other states (1xxx and 2xxx alike), by the
// exterior table for 3xxx; any other entry code is "06" when it begins with 3, else "09".
std::string_view tipoDetalhamentoEntrada(int cfop);
// The kind ("01" to "07") of an exit's code: by the tables of 5xxx, 6xxx and of the exterior
// (7xxx); any other exit code is "04" when it begins with 7, else "07".
std::string_view tipoDetalhamentoSaida(int cfop);

// NUMERO_DETALHAMENTO of an entry or exit by the participant's state (upper case): 0 for Bahia,
// 2 for the exterior ("EX"), 1 for another state; a participant without state counts as another
// state in the entries and as Bahia in the exits.
int numeroDetalhamentoEntrada(std::string_view uf);
int numeroDetalhamentoSaida(std::string_view uf);

// The column of record 13 an operation code's accounting value goes to: for entries, fixed assets
// (kind "07" and 3551), material for use and consumption (kind "08" and 3556) and the other
// operations (kind "09" and 3553, 3930, 3949); for exits, the other operations only (kind "07" of
// 5xxx and 6xxx, the exterior's "04").
enum class Coluna13 { Nenhuma, AtivoImobilizado, MaterialUso, Outras };
Coluna13 colunaRegistro13(bool entrada, int cfop);

} // namespace declaracoes::dma
