/*
 * Normalises a bank code when it is set, and derives the check digit and name from it at each
 * read.
 */
#include "bankslip/TbsBanco.h"

#include "bankslip/ClasseBanco.h"
#include "bankslip/Digitos.h"
#include "bankslip/Formatacao.h"

namespace bankslip {

void TbsBanco::SetCodigo(std::string_view codigo)
{
    std::string ajustado = FormatarCampo(codigo, 3, false, '0');
    // Storing zero as empty makes an unset code and a zero code equal under the defaulted
    // comparison.
    if (ajustado == "000")
        ajustado.clear();
    codigo_ = std::move(ajustado);
}

std::string TbsBanco::Digito() const
{
    if (codigo_.empty())
        return {};
    return CalcularModulo11(codigo_, 9, false);
}

std::string TbsBanco::Nome() const
{
    const std::string codigo = FormatarCampo(codigo_, 3, false, '0');
    return OperacaoDoBanco(codigo, &ClasseBanco::GetNomeBanco, ChamadaBanco::NomeBanco)();
}

} // namespace bankslip
