#pragma once
// The rules that several banks share.

#include "bankslip/TbsTitulo.h"

#include <string>
#include <string_view>

namespace bankslip::bancos {

// Bank 237's digit: modulo 11 with weights up to 7; remainder 1 gives "P", 0 gives "0", any
// other r gives 11 - r. Banks 094, 329 and 457 use it as well.
std::string DigitoBradesco(std::string_view texto);

// Bank 237's free field without a correspondent: agency (4), carteira (2), nosso número (11),
// then `contaOuCedente` (the account, or the beneficiary code, in 7 places) and "0".
std::string CampoLivreBradesco(std::string_view banco, const TbsTitulo& titulo, std::string_view contaOuCedente);

// The modulo-10 family (212, 224, 246, 604, 643, 707): the digit is modulo 10 of agency (4),
// carteira (3) and nosso número (10); the free field is those with the convênio (7) between
// carteira and nosso número, and the digit at the end.
std::string DigitoFamiliaModulo10(std::string_view banco, const TbsTitulo& titulo);
std::string CampoLivreFamiliaModulo10(std::string_view banco, const TbsTitulo& titulo);

// A slice of a text by position, empty where the text is shorter.
std::string_view Trecho(std::string_view texto, std::size_t inicio, std::size_t tamanho);

} // namespace bankslip::bancos
