#pragma once
// The handler of bank 453, Banco Rural: the fixed weights 1973 on agency, contract and nosso número.

#include "bankslip/ClasseBanco.h"

#include <string>
#include <string_view>

namespace bankslip {

class TbsBanco453 {
public:
    static std::string GetNomeBanco();
    static std::string CalcularDigitoNossoNumero(const TbsTitulo& ATitulo);
    static std::string GetCampoLivreCodigoBarra(const TbsTitulo& ATitulo);
    static void FormatarBoleto(const TbsTitulo& ATitulo, TextosBoleto& textos);
};

} // namespace bankslip
