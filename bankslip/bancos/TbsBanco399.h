#pragma once
// The handler of bank 399, HSBC: registered and unregistered collection, and the correspondent 637.

#include "bankslip/ClasseBanco.h"

#include "base/DateTime.h"

#include <string>
#include <string_view>

namespace bankslip {

class TbsBanco399 {
public:
    static std::string GetNomeBanco();
    static std::string CalcularDigitoNossoNumero(const TbsTitulo& ATitulo);
    static std::string GetCampoLivreCodigoBarra(const TbsTitulo& ATitulo);
    static void FormatarBoleto(const TbsTitulo& ATitulo, TextosBoleto& textos);

    // The Julian date of a day as the unregistered free field carries it: the day of the year in
    // three digits followed by the last digit of the year ("0695" for 10/03/2025).
    static std::string DataJuliano(base::DateTime data);
};

} // namespace bankslip
