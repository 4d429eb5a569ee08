#pragma once
// The handler of bank 021, Banestes: a two-digit nosso-número digit and the ASBACE key as the free field.

#include "bankslip/ClasseBanco.h"

#include <string>
#include <string_view>

namespace bankslip {

class TbsBanco021 {
public:
    static std::string GetNomeBanco();
    static std::string CalcularDigitoNossoNumero(const TbsTitulo& ATitulo);
    static std::string GetCampoLivreCodigoBarra(const TbsTitulo& ATitulo);
    static void FormatarBoleto(const TbsTitulo& ATitulo, TextosBoleto& textos);

    // The ASBACE key's two digits. The first: modulo 10 with weights 2, 1 from the right, a product
    // above 9 counting as itself minus 9.
    static int CalcularDigito1Asbace(std::string_view texto);
    // The second: modulo 11 (weights up to 7) of the text followed by the first digit; when the
    // remainder is 1 the first digit goes up by one (9 to 0) and the rule runs again, which the
    // caller sees in `digito1`. Otherwise 11 - r, and 0 for r = 0.
    static int CalcularDigito2Asbace(std::string_view texto, int& digito1);
    static std::string CalcularDuploDigitoAsbace(std::string_view texto);
};

} // namespace bankslip
