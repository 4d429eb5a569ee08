#pragma once
// The handler of bank 756, Sicoob: the weights 3 1 9 7 and the instalment in the free field.

#include "bankslip/ClasseBanco.h"

#include <string>
#include <string_view>

namespace bankslip {

class TbsBanco756 {
public:
    static std::string GetNomeBanco();
    static std::string CalcularDigitoNossoNumero(const TbsTitulo& ATitulo);
    static std::string GetCampoLivreCodigoBarra(const TbsTitulo& ATitulo);
    static void FormatarBoleto(const TbsTitulo& ATitulo, TextosBoleto& textos);

    // Agency (4), client code (10) and nosso número (7) side by side, weighted 3, 1, 9, 7 from the
    // left; 11 - (sum mod 11), and 0 for the remainders 0 and 1.
    static std::string CalcularDigitoSicoob(std::string_view agencia, std::string_view cliente,
                                            std::string_view nossoNumero);
};

} // namespace bankslip
