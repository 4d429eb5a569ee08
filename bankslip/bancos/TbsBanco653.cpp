/*
 * Forms bank 653's free field from fixed ends around the nosso número and the company code, and
 * fills the slip texts. The modulo 10 check digit stands apart: neither the free field nor the
 * printed number includes it.
 */
#include "bankslip/bancos/Bancos.h"

#include "Campos.h"

#include "bankslip/Digitos.h"
#include "bankslip/TbsTitulo.h"

namespace bankslip {

using namespace bancos;

namespace {

constexpr std::string_view banco = "653";

} // namespace

std::string TbsBanco653::GetNomeBanco()
{
    return "Banco Indusval S. A. - Voiter";
}

std::string TbsBanco653::CalcularDigitoNossoNumero(const TbsTitulo& t)
{
    return CalcularModulo10(NossoNumero(banco, t, 8));
}

std::string TbsBanco653::GetCampoLivreCodigoBarra(const TbsTitulo& t)
{
    // 5 + 8 + 8 + 4 = 25 places.
    return Juntar({"30000", NossoNumero(banco, t, 8), Num(banco, campo::CodigoEmpresaBanco, t.Cedente.CodigoEmpresaBanco, 8),
                   "0000"});
}

void TbsBanco653::FormatarBoleto(const TbsTitulo& t, TextosBoleto& textos)
{
    const auto& ced = t.Cedente;
    const auto& conta = ced.ContaBancaria;
    // A working copy: the caller's texts change in the last statement and not before.
    TextosBoleto r = textos;
    r.AgenciaCodigoCedente = Juntar({Z(conta.CodigoAgencia, 4), "/", Z(ced.CodigoCedente, 9), "-", ced.DigitoCodigoCedente});
    r.NossoNumero = Z(t.NossoNumero, 8);
    r.Carteira = Z(t.Carteira, 3);
    r.EspecieDocumento = "DM";
    r.UsoBanco = Aparado(conta.UsoBanco);
    textos = std::move(r);
}

} // namespace bankslip
