/*
 * Serves bank 707 through the modulo 10 family helpers, which compute the check digit and the free
 * field from the title and the bank code; the printed layout is its own. The printed nosso número
 * chains agency, carteira, number and the digit from CalcularDigitoNossoNumero().
 */
#include "bankslip/bancos/TbsBanco707.h"

#include "Campos.h"
#include "Familias.h"

#include "bankslip/Digitos.h"
#include "bankslip/TbsTitulo.h"

namespace bankslip {

using namespace bancos;

namespace {

constexpr std::string_view banco = "707";

} // namespace

std::string TbsBanco707::GetNomeBanco()
{
    return "DAYCOVAL";
}

std::string TbsBanco707::CalcularDigitoNossoNumero(const TbsTitulo& t)
{
    return DigitoFamiliaModulo10(banco, t);
}

std::string TbsBanco707::GetCampoLivreCodigoBarra(const TbsTitulo& t)
{
    return CampoLivreFamiliaModulo10(banco, t);
}

void TbsBanco707::FormatarBoleto(const TbsTitulo& t, TextosBoleto& textos)
{
    const auto& ced = t.Cedente;
    const auto& conta = ced.ContaBancaria;
    TextosBoleto r = textos;
    r.AgenciaCodigoCedente = Juntar({Z(conta.CodigoAgencia, 4), "-", conta.DigitoAgencia, "/", Z(ced.CodigoCedente, 7), "-",
                                     ced.DigitoCodigoCedente});
    // The agency digit gets no padding here, so an empty one leaves the agency directly before the
    // slash.
    r.NossoNumero = Juntar({Z(conta.CodigoAgencia, 4), conta.DigitoAgencia, "/", Z(t.Carteira, 3), "/", Z(t.NossoNumero, 10), "-",
                             CalcularDigitoNossoNumero(t)});
    r.Carteira = Z(t.Carteira, 3);
    r.EspecieDocumento = "DM";
    r.UsoBanco = conta.UsoBanco;
    textos = std::move(r);
}

} // namespace bankslip
