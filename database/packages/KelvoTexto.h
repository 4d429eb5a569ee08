#pragma once
// The text functions of schema KELVO that the declaration writers call inside their select lists:
//
//   SO_NUMERO(texto)             the digits of the text, in order ("01.001-000" -> "01001000")
//   RETIRA_ESPACOS(texto)        the text without blanks
//   RETIRA_ESPACOS_ENTER(texto)  the text without blanks and line breaks (CR, LF)
//   TIRA_ACENTO(texto)           the text without accents ("AÇÃO" -> "ACAO"); other characters
//   SEM_ACENTO(texto)            stay as they are
//
// NULL gives NULL, and so does a result with no character left (an empty text is NULL).

#include <string>
#include <string_view>

namespace db {
class Connection;
}

namespace database {

void registerKelvoTexto(db::Connection& conn);

// The rules themselves, for tests and for callers outside SQL.
std::string soNumero(std::string_view texto);
std::string retiraEspacos(std::string_view texto, bool quebras);
std::string tiraAcento(std::string_view texto);

} // namespace database
