/*
 * Produces the nosso número digit, the barcode free field and the slip texts of bank 004, with the
 * nosso número in 7 places throughout. The free field and the slip both take the digit from the
 * same method, so they cannot differ.
 */
#include "bankslip/bancos/Bancos.h"

#include "Campos.h"

#include "bankslip/Digitos.h"
#include "bankslip/TbsTitulo.h"

namespace bankslip {

using namespace bancos;

namespace {

constexpr std::string_view banco = "004";

} // namespace

std::string TbsBanco004::GetNomeBanco()
{
    return "BANCO DO NORDESTE";
}

std::string TbsBanco004::CalcularDigitoNossoNumero(const TbsTitulo& t)
{
    return CalcularModulo11(NossoNumero(banco, t, 7), 9, false);
}

std::string TbsBanco004::GetCampoLivreCodigoBarra(const TbsTitulo& t)
{
    const auto& conta = t.Cedente.ContaBancaria;
    // The order is fixed and the widths add up to 25: 4 + 7 + 1 + 7 + 1 + 2 + 3.
    return Juntar({Num(banco, campo::CodigoAgencia, conta.CodigoAgencia, 4), Num(banco, campo::NumeroConta, conta.NumeroConta, 7),
                   Num(banco, campo::DigitoConta, conta.DigitoConta, 1), NossoNumero(banco, t, 7),
                   CalcularDigitoNossoNumero(t), Num(banco, campo::Carteira, t.Carteira, 2), "000"});
}

void TbsBanco004::FormatarBoleto(const TbsTitulo& t, TextosBoleto& textos)
{
    const auto& ced = t.Cedente;
    const auto& conta = ced.ContaBancaria;
    // Starts from the caller's texts, so those not set here are kept, and writes back only at the
    // end, after the digit has been computed.
    TextosBoleto r = textos;
    r.AgenciaCodigoCedente = Juntar({Z(conta.CodigoAgencia, 4), "-", conta.DigitoAgencia, "/", Z(ced.CodigoCedente, 7),
                                     "-", ced.DigitoCodigoCedente});
    r.NossoNumero = Juntar({Z(t.NossoNumero, 7), "-", CalcularDigitoNossoNumero(t)});
    r.Carteira = Z(t.Carteira, 2);
    r.EspecieDocumento = "DM";
    r.UsoBanco = Aparado(conta.UsoBanco);
    textos = std::move(r);
}

} // namespace bankslip
