/*
 * Produces the nosso número digit, the barcode free field and the slip texts of bank 094, taking
 * the digit from the shared carteira rule, so it can be the letter "P".
 */
#include "bankslip/bancos/Bancos.h"

#include "Campos.h"
#include "Familias.h"

#include "bankslip/Digitos.h"
#include "bankslip/TbsTitulo.h"

namespace bankslip {

using namespace bancos;

namespace {

constexpr std::string_view banco = "094";

} // namespace

std::string TbsBanco094::GetNomeBanco()
{
    return "Banco FINAXIS";
}

std::string TbsBanco094::CalcularDigitoNossoNumero(const TbsTitulo& t)
{
    return DigitoBradescoCarteira(banco, t, 10);
}

std::string TbsBanco094::GetCampoLivreCodigoBarra(const TbsTitulo& t)
{
    // The widths add up to 25: 12 + 10 + 2 + 1. The digit is not part of this field.
    return Juntar({Num(banco, campo::CodigoCedente, t.Cedente.CodigoCedente, 12), NossoNumero(banco, t, 10),
                   Num(banco, campo::Carteira, t.Carteira, 2), "3"});
}

void TbsBanco094::FormatarBoleto(const TbsTitulo& t, TextosBoleto& textos)
{
    const auto& ced = t.Cedente;
    const auto& conta = ced.ContaBancaria;
    TextosBoleto r = textos;
    r.AgenciaCodigoCedente = Juntar({Z(conta.CodigoAgencia, 4), "-", conta.DigitoAgencia, "/",
                                     Z(ced.CodigoCedente, LarguraCedente(t)), "-", ced.DigitoCodigoCedente});
    // Only the first 10 characters are shown, and a shorter number is filled to 10: "123456789012"
    // prints as "1234567890".
    r.NossoNumero = Juntar({Z(Trecho(t.NossoNumero, 0, 10), 10), "-", CalcularDigitoNossoNumero(t)});
    r.Carteira = Z(t.Carteira, 2);
    r.EspecieDocumento = "DM";
    UsoBancoSeHouver(conta, r);
    textos = std::move(r);
}

} // namespace bankslip
