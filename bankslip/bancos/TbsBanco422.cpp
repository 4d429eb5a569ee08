/*
 * Builds bank 422's check digit, free field and slip texts. The free field and the printed nosso
 * número both call CalcularDigitoNossoNumero(), so for one title they carry the same digit.
 * FormatarBoleto() works on a copy and assigns it at the end, so an exception midway leaves the
 * caller's texts unchanged.
 */
#include "bankslip/bancos/Bancos.h"

#include "Campos.h"

#include "bankslip/Digitos.h"
#include "bankslip/TbsTitulo.h"

namespace bankslip {

using namespace bancos;

namespace {

constexpr std::string_view banco = "422";

} // namespace

std::string TbsBanco422::GetNomeBanco()
{
    return "Banco Safra";
}

std::string TbsBanco422::CalcularDigitoNossoNumero(const TbsTitulo& t)
{
    return CalcularModulo11Variante(NossoNumero(banco, t, 8), 9, false);
}

std::string TbsBanco422::GetCampoLivreCodigoBarra(const TbsTitulo& t)
{
    const auto& ced = t.Cedente;
    const auto& conta = ced.ContaBancaria;
    // 1 + 5 + 8 + 1 + 8 + 1 + 1 = 25 places, with "7" and "2" as the fixed ends.
    return Juntar({"7", Num(banco, campo::CodigoAgencia, conta.CodigoAgencia, 5), Num(banco, campo::NumeroConta, conta.NumeroConta, 8),
                   Num(banco, campo::DigitoCodigoCedente, ced.DigitoCodigoCedente, 1), NossoNumero(banco, t, 8),
                   CalcularDigitoNossoNumero(t), "2"});
}

void TbsBanco422::FormatarBoleto(const TbsTitulo& t, TextosBoleto& textos)
{
    const auto& ced = t.Cedente;
    const auto& conta = ced.ContaBancaria;
    TextosBoleto r = textos;
    r.AgenciaCodigoCedente = Juntar({Z(conta.CodigoAgencia, 5), "/", Z(ced.CodigoCedente, 8), "-", Z(ced.DigitoCodigoCedente, 1)});
    r.NossoNumero = Juntar({Z(t.NossoNumero, 8), "-", CalcularDigitoNossoNumero(t)});
    r.Carteira = Z(t.Carteira, 2);
    r.EspecieDocumento = "DM";
    r.UsoBanco = Aparado(conta.UsoBanco);
    textos = std::move(r);
}

} // namespace bankslip
