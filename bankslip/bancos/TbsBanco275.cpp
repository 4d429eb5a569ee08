/*
 * Builds bank 275's barcode free field and slip texts, with the digit of the nosso número taken
 * from the Banco Real helper. That digit is printed but does not go into the free field.
 */
#include "bankslip/bancos/Bancos.h"

#include "Campos.h"
#include "Familias.h"

#include "bankslip/Digitos.h"
#include "bankslip/TbsTitulo.h"

namespace bankslip {

using namespace bancos;

namespace {

constexpr std::string_view banco = "275";

} // namespace

std::string TbsBanco275::GetNomeBanco()
{
    return "Banco Real S.A.";
}

std::string TbsBanco275::CalcularDigitoNossoNumero(const TbsTitulo& t)
{
    return DigitoBancoReal(banco, t);
}

std::string TbsBanco275::GetCampoLivreCodigoBarra(const TbsTitulo& t)
{
    const auto& conta = t.Cedente.ContaBancaria;
    // The widths must add up to the 25 digits of a free field: agency 4, account 7, account digit
    // 1, nosso número 13.
    return Juntar({Num(banco, campo::CodigoAgencia, conta.CodigoAgencia, 4), Num(banco, campo::NumeroConta, conta.NumeroConta, 7),
                   Num(banco, campo::DigitoConta, conta.DigitoConta, 1), NossoNumero(banco, t, 13)});
}

void TbsBanco275::FormatarBoleto(const TbsTitulo& t, TextosBoleto& textos)
{
    const auto& conta = t.Cedente.ContaBancaria;
    TextosBoleto r = textos;
    r.AgenciaCodigoCedente = Juntar({Z(conta.CodigoAgencia, 4), "/", Z(conta.NumeroConta, 7), "-", conta.DigitoConta});
    r.NossoNumero = Juntar({Z(t.NossoNumero, 15), "-", CalcularDigitoNossoNumero(t)});
    r.Carteira = Z(t.Carteira, 1);
    // The copy starts with the caller's texts, so an earlier species would remain if it were not
    // cleared.
    r.EspecieDocumento.clear();
    r.UsoBanco = Aparado(conta.UsoBanco);
    textos = std::move(r);
}

} // namespace bankslip
