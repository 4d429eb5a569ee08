/*
 * Builds bank 356's barcode free field and slip texts. The free field and the printed agency and
 * account each carry a modulo 10 digit over the nosso número, agency and account; the nosso
 * número's own digit comes from the Banco Real helper and is used in neither.
 */
#include "bankslip/bancos/Bancos.h"

#include "Campos.h"
#include "Familias.h"

#include "bankslip/Digitos.h"
#include "bankslip/TbsTitulo.h"

namespace bankslip {

using namespace bancos;

namespace {

constexpr std::string_view banco = "356";

} // namespace

std::string TbsBanco356::GetNomeBanco()
{
    return "Banco Real ABN AMRO";
}

std::string TbsBanco356::CalcularDigitoNossoNumero(const TbsTitulo& t)
{
    return DigitoBancoReal(banco, t);
}

// Agency, account, modulo 10 of nosso número (13), agency and account, and the nosso número.
std::string TbsBanco356::GetCampoLivreCodigoBarra(const TbsTitulo& t)
{
    const auto& conta = t.Cedente.ContaBancaria;
    const std::string agencia = Num(banco, campo::CodigoAgencia, conta.CodigoAgencia, 4);
    const std::string numeroConta = Num(banco, campo::NumeroConta, conta.NumeroConta, 7);
    const std::string nn = NossoNumero(banco, t, 13);
    // The digit covers 24 digits, nosso número first, although the nosso número comes last in the
    // field. With it the field has 4 + 7 + 1 + 13 = 25.
    return Juntar({agencia, numeroConta, CalcularModulo10(Juntar({nn, agencia, numeroConta})), nn});
}

void TbsBanco356::FormatarBoleto(const TbsTitulo& t, TextosBoleto& textos)
{
    const auto& conta = t.Cedente.ContaBancaria;
    const std::string agencia = Num(banco, campo::CodigoAgencia, conta.CodigoAgencia, 4);
    const std::string numeroConta = Num(banco, campo::NumeroConta, conta.NumeroConta, 7);
    TextosBoleto r = textos;
    // Here the nosso número enters the digit in 7 places, so 18 digits are weighed, not 24.
    r.AgenciaCodigoCedente = Juntar({agencia, "/", numeroConta, "-",
                                     CalcularModulo10(Juntar({Num(banco, campo::NossoNumero, t.NossoNumero, 7), agencia, numeroConta}))});
    r.NossoNumero = Z(t.NossoNumero, 7);
    r.Carteira = Z(t.Carteira, 2);
    r.EspecieDocumento = "DM";
    r.UsoBanco = Aparado(conta.UsoBanco);
    textos = std::move(r);
}

} // namespace bankslip
