#pragma once
// The handler of bank 094, Finaxis: bank 237's digit, without a correspondent, on a nosso número of 10 places.

#include "bankslip/ClasseBanco.h"

#include <string>
#include <string_view>

namespace bankslip {

class TbsBanco094 {
public:
    static std::string GetNomeBanco();
    static std::string CalcularDigitoNossoNumero(const TbsTitulo& ATitulo);
    static std::string GetCampoLivreCodigoBarra(const TbsTitulo& ATitulo);
    static void FormatarBoleto(const TbsTitulo& ATitulo, TextosBoleto& textos);
};

} // namespace bankslip
