#pragma once
// The check-digit routines of collection slips. Text in, text out: every input is a text of the
// decimal digits "0" to "9" (shaped beforehand by FormatarCampo); any other character (a blank, a
// sign, a letter) is refused with an ErroCobranca naming the text, before anything is computed.
//
// Weights run from the rightmost digit leftwards, except in CalcularModulo10Pesos1973, whose
// weights are fixed per position from the left.

#include <string>
#include <string_view>

namespace bankslip {

// Modulo 10 with the weights 2, 1, 2, 1, ... from the right; the digits of each product are
// added (16 counts 1 + 6); the digit is 10 - (sum mod 10), 0 when the remainder is 0.
// "261533" -> "4".
std::string CalcularModulo10(std::string_view texto);

// Modulo 11 with the weights 2, 3, ..., pesoMaximo, 2, 3, ... from the right; r = sum mod 11.
// With `resto` set the result is r itself ("0" to "10", the only two-character result); otherwise
// 11 - r, where r = 1 and r = 0 give "0". Weight 9: "237" -> "2", "341" -> "7", "104" -> "0".
std::string CalcularModulo11(std::string_view texto, int pesoMaximo, bool resto);

// CalcularModulo11 with weight 9 and the remainder flag clear.
std::string CalcularModulo11Base9(std::string_view texto);

// CalcularModulo11, except that r = 0 gives "1" when `resto` is clear ("014" -> "1").
std::string CalcularModulo11Variante(std::string_view texto, int pesoMaximo, bool resto);

// The i-th digit from the left weighted by the i-th character of "019731973197319731973"; the
// result is the sum mod 10. A text of more than 21 digits is refused: there are 21 weights.
std::string CalcularModulo10Pesos1973(std::string_view texto);

// The remainder of CalcularModulo11 as a number; `sufixo` (0 to 9), when given, is a digit
// appended to the text without building a new text. For the handlers' own digit rules.
int RestoModulo11(std::string_view texto, int pesoMaximo, int sufixo = -1);

// Refuses a text with a character other than "0" to "9", naming the text.
void ExigirDigitos(std::string_view texto);

inline bool SoDigitos(std::string_view texto)
{
    for (char c : texto)
        if (c < '0' || c > '9')
            return false;
    return true;
}

} // namespace bankslip
