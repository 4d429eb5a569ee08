/*
 * Supplies bank 212's name, check digit, barcode free field and printed slip texts. The digit and
 * the free field come from the modulo 10 family helpers, which receive the bank's code along with
 * the title, so a change to those helpers reaches other banks too.
 */
#include "bankslip/bancos/TbsBanco212.h"

#include "Campos.h"
#include "Familias.h"

#include "bankslip/Digitos.h"
#include "bankslip/TbsTitulo.h"

namespace bankslip {

using namespace bancos;

namespace {

constexpr std::string_view banco = "212";

} // namespace

std::string TbsBanco212::GetNomeBanco()
{
    return " Banco Original S/A";
}

std::string TbsBanco212::CalcularDigitoNossoNumero(const TbsTitulo& t)
{
    return DigitoFamiliaModulo10(banco, t);
}

std::string TbsBanco212::GetCampoLivreCodigoBarra(const TbsTitulo& t)
{
    return CampoLivreFamiliaModulo10(banco, t);
}

void TbsBanco212::FormatarBoleto(const TbsTitulo& t, TextosBoleto& textos)
{
    const auto& ced = t.Cedente;
    const auto& conta = ced.ContaBancaria;
    // Works on a copy that replaces the caller's texts only at the end, so an error while
    // computing the digit leaves them untouched.
    TextosBoleto r = textos;
    r.AgenciaCodigoCedente = Juntar({Z(conta.CodigoAgencia, 5), "/", Z(ced.CodigoCedente, 8), ced.DigitoCodigoCedente});
    r.NossoNumero = Juntar({Z(conta.CodigoAgencia, 4), Z(conta.DigitoAgencia, 1), "/", Z(t.Carteira, 3), "/", Z(t.NossoNumero, 10), "-",
                             CalcularDigitoNossoNumero(t)});
    r.Carteira = Z(t.Carteira, 3);
    r.EspecieDocumento = "DM";
    r.UsoBanco = Aparado(conta.UsoBanco);
    textos = std::move(r);
}

} // namespace bankslip
