#pragma once

#include <string_view>

namespace inscricao {

// Checks a state registration (inscrição estadual) number against the published format and
// check-digit rule of the state `uf` (one of the 27 units, letter case ignored, blanks around it
// ignored).
//
// Accepted in `numero`: digits and the separators ".", "-", "/" and blanks anywhere (removed before
// the check); for SP a leading "P" (or "p") marks a rural producer's number. Any other character
// (letters, commas, bytes of accented Windows-1252 letters) makes the number invalid, as does a
// number of zeros only. "ISENTO" (any letter case, blanks around it ignored) is valid for every
// known state. An unknown state is invalid.
bool valida(std::string_view numero, std::string_view uf);

// True when `uf` (letter case and surrounding blanks ignored) is one of the 27 units.
bool ufConhecida(std::string_view uf);

}
