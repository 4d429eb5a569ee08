#pragma once
// The handler of bank 104, Caixa Econômica Federal: a beneficiary code of 6 places and digit, or of 7 places.

#include "bankslip/ClasseBanco.h"

#include <string>
#include <string_view>

namespace bankslip {

class TbsBanco104 {
public:
    static std::string GetNomeBanco();
    static std::string CalcularDigitoNossoNumero(const TbsTitulo& ATitulo);
    static std::string GetCampoLivreCodigoBarra(const TbsTitulo& ATitulo);
    static void FormatarBoleto(const TbsTitulo& ATitulo, TextosBoleto& textos);
};

} // namespace bankslip
