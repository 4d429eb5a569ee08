/*
 * Builds the check digits and free-field pieces that several bank handlers share, by joining
 * fixed-width fields in a set order and, for the digits, running a modulo rule over the result.
 */
#include "Familias.h"

#include "Campos.h"

#include "bankslip/Digitos.h"

namespace bankslip::bancos {

std::string DigitoBradesco(std::string_view texto)
{
    const int r = RestoModulo11(texto, 7);
    if (r == 1)
        return "P";
    if (r == 0)
        return "0";
    // Here r is 2 to 10, so the digit is 9 down to 1; a remainder of 1 would give 10, which does
    // not fit one place.
    return std::to_string(11 - r);
}

std::string CampoLivreBradesco(std::string_view banco, const TbsTitulo& t, std::string_view contaOuCedente)
{
    const auto& conta = t.Cedente.ContaBancaria;
    // The widths add up to 25 places only if the caller has already filled `contaOuCedente` to 7.
    return Juntar({Num(banco, campo::CodigoAgencia, conta.CodigoAgencia, 4), Num(banco, campo::Carteira, t.Carteira, 2),
                   NossoNumero(banco, t, 11), contaOuCedente, "0"});
}

std::string DigitoBradescoCarteira(std::string_view banco, const TbsTitulo& t, int largura)
{
    return DigitoBradesco(Juntar({Num(banco, campo::Carteira, t.Carteira, 2), NossoNumero(banco, t, largura)}));
}

std::string DigitoBancoReal(std::string_view banco, const TbsTitulo& t)
{
    const auto& conta = t.Cedente.ContaBancaria;
    return CalcularModulo10(Juntar({NossoNumero(banco, t, 15), Num(banco, campo::CodigoAgencia, conta.CodigoAgencia, 4),
                                    Num(banco, campo::NumeroConta, conta.NumeroConta, 7)}));
}

std::string_view Trecho(std::string_view texto, std::size_t inicio, std::size_t tamanho)
{
    // substr throws when the start lies past the end, hence the test; a slice that runs over is
    // shortened, so ("12345", 3, 10) gives "45".
    return inicio >= texto.size() ? std::string_view() : texto.substr(inicio, tamanho);
}

} // namespace bankslip::bancos
