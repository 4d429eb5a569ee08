/*
 * Computes bank 745's check digit, free field and slip texts. Both number rules take the nosso
 * número at 11 places through the base 9 form of modulo 11. FormatarBoleto() overwrites the texts
 * it sets and leaves the others, Carteira among them, as the caller filled them.
 */
#include "bankslip/bancos/Bancos.h"

#include "Campos.h"

#include "bankslip/Digitos.h"
#include "bankslip/TbsTitulo.h"

namespace bankslip {

using namespace bancos;

namespace {

constexpr std::string_view banco = "745";

} // namespace

std::string TbsBanco745::GetNomeBanco()
{
    return "CITIBANK";
}

std::string TbsBanco745::CalcularDigitoNossoNumero(const TbsTitulo& t)
{
    return CalcularModulo11Base9(NossoNumero(banco, t, 11));
}

std::string TbsBanco745::GetCampoLivreCodigoBarra(const TbsTitulo& t)
{
    const std::string nn = NossoNumero(banco, t, 11);
    // 1 + 3 + 9 + 11 + 1 = 25 places.
    return Juntar({"3", Num(banco, campo::Carteira, t.Carteira, 3), Num(banco, campo::CodigoConvenio, t.Cedente.CodigoConvenio, 9),
                   nn, CalcularModulo11Base9(nn)});
}

void TbsBanco745::FormatarBoleto(const TbsTitulo& t, TextosBoleto& textos)
{
    const auto& ced = t.Cedente;
    const auto& conta = ced.ContaBancaria;
    TextosBoleto r = textos;
    r.AgenciaCodigoCedente = Juntar({Z(conta.CodigoAgencia, 4), "/", Z(ced.CodigoConvenio, 9)});
    r.NossoNumero = Juntar({Z(t.NossoNumero, 10), "-", CalcularDigitoNossoNumero(t)});
    // Other kinds keep the document kind already in textos; there is no fallback to "DM".
    if (t.EspecieDocumento == edDuplicataMercantil)
        r.EspecieDocumento = "DM";
    else if (t.EspecieDocumento == edDuplicataMercantialIndicacao)
        r.EspecieDocumento = "DMI";
    r.UsoBanco = Aparado(conta.UsoBanco);
    textos = std::move(r);
}

} // namespace bankslip
