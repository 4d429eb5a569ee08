#pragma once
// The handler of bank 748, Sicredi: the account takes the place of a zero beneficiary code.

#include "bankslip/ClasseBanco.h"

#include <string>
#include <string_view>

namespace bankslip {

class TbsBanco748 {
public:
    static std::string GetNomeBanco();
    static std::string CalcularDigitoNossoNumero(const TbsTitulo& ATitulo);
    static std::string GetCampoLivreCodigoBarra(const TbsTitulo& ATitulo);
    static void FormatarBoleto(const TbsTitulo& ATitulo, TextosBoleto& textos);
};

} // namespace bankslip
