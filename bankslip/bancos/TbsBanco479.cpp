/*
 * Produces bank 479's check digit, free field and slip texts. The nosso número is used at two
 * widths, 8 places under the check digit and 14 in the free field, so the two numbers must not be
 * merged into one constant. The printed texts are assembled in a copy that replaces the caller's
 * at the end.
 */
#include "bankslip/bancos/Bancos.h"

#include "Campos.h"

#include "bankslip/Digitos.h"
#include "bankslip/TbsTitulo.h"

namespace bankslip {

using namespace bancos;

namespace {

constexpr std::string_view banco = "479";

} // namespace

std::string TbsBanco479::GetNomeBanco()
{
    return "Bank Boston";
}

std::string TbsBanco479::CalcularDigitoNossoNumero(const TbsTitulo& t)
{
    return CalcularModulo11(NossoNumero(banco, t, 8), 9, false);
}

std::string TbsBanco479::GetCampoLivreCodigoBarra(const TbsTitulo& t)
{
    // 9 + 14 + 1 + 1 = 25 places, with "8" as the fixed last one.
    return Juntar({Num(banco, campo::CodigoCedente, t.Cedente.CodigoCedente, 9), NossoNumero(banco, t, 14),
                   CalcularDigitoNossoNumero(t), "8"});
}

void TbsBanco479::FormatarBoleto(const TbsTitulo& t, TextosBoleto& textos)
{
    const auto& ced = t.Cedente;
    const auto& conta = ced.ContaBancaria;
    TextosBoleto r = textos;
    r.AgenciaCodigoCedente = Juntar({conta.CodigoAgencia, "/", ced.CodigoCedente});
    r.NossoNumero = Juntar({B(t.NossoNumero, 14), "-", CalcularDigitoNossoNumero(t)});
    r.Carteira = E(t.Carteira, 3);
    r.EspecieDocumento = "DM";
    r.UsoBanco = Aparado(conta.UsoBanco);
    textos = std::move(r);
}

} // namespace bankslip
