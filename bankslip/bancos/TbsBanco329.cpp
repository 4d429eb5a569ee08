/*
 * Serves bank 329 with the Bradesco rules: the digit covers the carteira and the nosso número in
 * 11 places, and the free field comes from the helper that takes the account in 7 places.
 */
#include "bankslip/bancos/Bancos.h"

#include "Campos.h"
#include "Familias.h"

#include "bankslip/Digitos.h"
#include "bankslip/TbsTitulo.h"

namespace bankslip {

using namespace bancos;

namespace {

constexpr std::string_view banco = "329";

} // namespace

std::string TbsBanco329::GetNomeBanco()
{
    return "QI SCD";
}

std::string TbsBanco329::CalcularDigitoNossoNumero(const TbsTitulo& t)
{
    return DigitoBradescoCarteira(banco, t, 11);
}

std::string TbsBanco329::GetCampoLivreCodigoBarra(const TbsTitulo& t)
{
    const auto& conta = t.Cedente.ContaBancaria;
    return CampoLivreBradesco(banco, t, Num(banco, campo::NumeroConta, conta.NumeroConta, 7));
}

void TbsBanco329::FormatarBoleto(const TbsTitulo& t, TextosBoleto& textos)
{
    const auto& ced = t.Cedente;
    const auto& conta = ced.ContaBancaria;
    TextosBoleto r = textos;
    r.AgenciaCodigoCedente = Juntar({Z(conta.CodigoAgencia, 4), "/", Z(ced.CodigoCedente, LarguraCedente(t)), "-", ced.DigitoCodigoCedente});
    // Prints no more than the first 11 characters, the same width the digit is computed with. The
    // digit is worked out from the title itself, not from this text.
    r.NossoNumero = Juntar({Z(Trecho(t.NossoNumero, 0, 11), 11), "-", CalcularDigitoNossoNumero(t)});
    r.Carteira = Z(t.Carteira, 3);
    r.EspecieDocumento = "DM";
    UsoBancoSeHouver(conta, r);
    textos = std::move(r);
}

} // namespace bankslip
