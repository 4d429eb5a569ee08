#pragma once
// The state-registration check of the declaration writers, through the outside library
// "DllInscE32.Dll" and its entry ConsisteInscricaoEstadual(number, state), both texts in the
// Windows code page, 1 meaning invalid.
//
// The library is loaded at every check and released afterwards, always by full path: from the
// folder CaminhoDllInscricao (RotinasBanco.h) when it is set, otherwise from the folder of the
// module library that holds this code. It is never looked up through the system's library search
// order, so no other library of that name (a folder on the search path, a variable of the
// environment) can be planted in its place.

#include <string>
#include <string_view>

namespace framework {

// "ISENTO" (exactly) is valid (0) without the library. Otherwise the dots are removed from
// `Inscricao` and the library's result is returned unchanged. Raises when the library cannot be
// loaded or lacks its entry.
int ValidaInscricaoEstadual(std::string_view Inscricao, std::string_view UF);

// The full path from which ValidaInscricaoEstadual loads the library. A relative
// CaminhoDllInscricao is taken inside the module library's folder.
std::string CaminhoCompletoDllInscricao();

} // namespace framework
