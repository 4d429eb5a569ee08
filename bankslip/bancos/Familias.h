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

// DigitoBradesco of the carteira (2) and the nosso número in `largura` places: bank 237 without a
// correspondent (11), and banks 094 (10), 329 and 457 (11).
std::string DigitoBradescoCarteira(std::string_view banco, const TbsTitulo& titulo, int largura);

// The digit of the Banco Real banks (275, 356): modulo 10 of nosso número (15), agency (4) and
// account (7).
std::string DigitoBancoReal(std::string_view banco, const TbsTitulo& titulo);

// A slice of a text by position, empty where the text is shorter.
std::string_view Trecho(std::string_view texto, std::size_t inicio, std::size_t tamanho);

} // namespace bankslip::bancos
