/*
 * Supplies bank 604's printed texts, while its check digit and free field come from the helpers of
 * the modulo 10 family, called with this bank's code. Bank 707 calls the same pair, so a change to
 * those helpers reaches both banks. The printed nosso número takes its digit from
 * CalcularDigitoNossoNumero() and puts agency and carteira in front; the caller's texts are
 * replaced in the last step.
 */
#include "bankslip/bancos/TbsBanco604.h"

#include "Campos.h"
#include "Familias.h"

#include "bankslip/Digitos.h"
#include "bankslip/TbsTitulo.h"

namespace bankslip {

using namespace bancos;

namespace {

constexpr std::string_view banco = "604";

} // namespace

std::string TbsBanco604::GetNomeBanco()
{
    return "BANCO INDUSTRIAL DO BRASIL";
}

std::string TbsBanco604::CalcularDigitoNossoNumero(const TbsTitulo& t)
{
    return DigitoFamiliaModulo10(banco, t);
}

std::string TbsBanco604::GetCampoLivreCodigoBarra(const TbsTitulo& t)
{
    return CampoLivreFamiliaModulo10(banco, t);
}

void TbsBanco604::FormatarBoleto(const TbsTitulo& t, TextosBoleto& textos)
{
    const auto& ced = t.Cedente;
    const auto& conta = ced.ContaBancaria;
    TextosBoleto r = textos;
    r.AgenciaCodigoCedente = Juntar({Z(conta.CodigoAgencia, 4), Z(conta.DigitoAgencia, 1), "/", Z(ced.CodigoCedente, 8),
                                     Z(ced.DigitoCodigoCedente, 1)});
    r.NossoNumero = Juntar({Z(conta.CodigoAgencia, 4), Z(conta.DigitoAgencia, 1), "/", Z(t.Carteira, 3), "/", Z(t.NossoNumero, 10), "-",
                             CalcularDigitoNossoNumero(t)});
    r.Carteira = Z(t.Carteira, 3);
    r.EspecieDocumento = "DM";
    r.UsoBanco = Aparado(conta.UsoBanco);
    textos = std::move(r);
}

} // namespace bankslip
