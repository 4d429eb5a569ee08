/*
 * Produces the nosso número digit, the barcode free field and the slip texts of bank 033. One
 * length test on the nosso número chooses 7 or 12 places, and all three must follow it for the
 * digit to match the number shown.
 */
#include "bankslip/bancos/Bancos.h"

#include "Campos.h"

#include "bankslip/Digitos.h"
#include "bankslip/TbsTitulo.h"

namespace bankslip {

using namespace bancos;

namespace {

constexpr std::string_view banco = "033";

// A nosso número of up to 7 characters has 7 places (and 5 zeros before it in the free field);
// a longer one has 12.
bool curto(const TbsTitulo& t)
{
    return t.NossoNumero.size() <= 7;
}

} // namespace

std::string TbsBanco033::GetNomeBanco()
{
    return "Santander";
}

std::string TbsBanco033::CalcularDigitoNossoNumero(const TbsTitulo& t)
{
    return CalcularModulo11(NossoNumero(banco, t, curto(t) ? 7 : 12), 9, false);
}

std::string TbsBanco033::GetCampoLivreCodigoBarra(const TbsTitulo& t)
{
    // Either way the result has 12 places: "1234567" becomes "000001234567". The free field then
    // totals 1 + 7 + 12 + 1 + 1 + 3 = 25.
    const std::string nn = curto(t) ? "00000" + NossoNumero(banco, t, 7) : NossoNumero(banco, t, 12);
    return Juntar({"9", Num(banco, campo::CodigoCedente, t.Cedente.CodigoCedente, 7), nn, CalcularDigitoNossoNumero(t), "0",
                   Num(banco, campo::Carteira, t.Carteira, 3)});
}

void TbsBanco033::FormatarBoleto(const TbsTitulo& t, TextosBoleto& textos)
{
    const auto& ced = t.Cedente;
    const auto& conta = ced.ContaBancaria;
    TextosBoleto r = textos;
    // The slip widens a beneficiary code of more than 7 characters to 9 places, while the free
    // field asks for 7.
    r.AgenciaCodigoCedente =
        Juntar({Z(conta.CodigoAgencia, 4), "/", Z(ced.CodigoCedente, ced.CodigoCedente.size() <= 7 ? 7 : 9)});
    r.NossoNumero = Juntar({Z(t.NossoNumero, curto(t) ? 7 : 12), "-", CalcularDigitoNossoNumero(t)});
    r.Carteira = Z(t.Carteira, 3);
    r.EspecieDocumento = "DM";
    r.UsoBanco = Aparado(conta.UsoBanco);
    textos = std::move(r);
}

} // namespace bankslip
