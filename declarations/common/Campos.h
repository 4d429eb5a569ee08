#pragma once
// The field forms of the state declarations' fixed-width records: the shapes the official
// layouts repeat, each a textfile::Field with its width and rule.
//
//   quantidade4   a count of records, four digits with zeros on the left ("0000"): 10 000 or
//                 more is refused, never written with a fifth digit;
//   valor15       an amount of fifteen positions with two implied decimals and zeros on the left
//                 (at most 9 999 999 999 999,99), rounded half away from zero to its decimals; a
//                 negative amount is refused (it would need a sixteenth position);
//   taxa5         a rate in percent, five positions with two implied decimals (17 gives 01700);
//   zeros         a fixed field of zeros ("000000");
//   textoCortado  a text the layout cuts to its width and fills with blanks after it, as the
//                 writers' GeraEspacos fills a name up to its width (no value: all blanks).
// Identifiers, numbers and amounts are never cut: a value that does not fit is refused by the
// record (textfile::RecordError) with the field's name.

#include "textfile/RecordLayout.h"

#include <string>

namespace declaracoes::campos {

textfile::Field quantidade4(std::string nome, int inicio);
textfile::Field valor15(std::string nome, int inicio);
// An amount of `largura` positions with two implied decimals, as valor15 (the DMA's 12 and 11, the
// DIME's 17).
textfile::Field valor(std::string nome, int inicio, int largura);
textfile::Field taxa5(std::string nome, int inicio);
textfile::Field zeros(std::string nome, int inicio, int largura);
textfile::Field textoCortado(std::string nome, int inicio, int largura);
// Digits with zeros on the left (an integer, or a text of digits), never cut.
textfile::Field digitos(std::string nome, int inicio, int largura);

} // namespace declaracoes::campos
