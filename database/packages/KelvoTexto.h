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
//
// And the check of schema KELVO_MAT:
//
//   CNPJ(texto)                  1 when the digits of the text are a CNPJ whose two check digits
//                                are right (14 digits, not all the same), else 0; NULL gives 0
//                                ("11.222.333/0001-81" -> 1, "11222333000182" -> 0)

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
bool cnpjValido(std::string_view texto);

} // namespace database
