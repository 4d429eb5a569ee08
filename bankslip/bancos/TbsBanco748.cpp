/*
 * Builds bank 748's slip data, in which agency, post and beneficiary enter both the check digit
 * and the free field. cedenteOuConta() supplies the beneficiary part to both, so they switch to
 * the account together. The free field closes with a second modulo 11 taken over what precedes it,
 * so the nosso número digit has to be known first.
 */
#include "bankslip/bancos/Bancos.h"

#include "Campos.h"
#include "Familias.h"

#include "bankslip/Digitos.h"
#include "bankslip/TbsTitulo.h"

namespace bankslip {

using namespace bancos;

namespace {

constexpr std::string_view banco = "748";

// The beneficiary code (5), or the account (5) when the code is zero.
std::string cedenteOuConta(const TbsTitulo& t)
{
    const auto& ced = t.Cedente;
    std::string cedente = Num(banco, campo::CodigoCedente, ced.CodigoCedente, 5);
    // The test is made on the five-place form, so the codes "0" and "00000" are treated alike.
    if (cedente == "00000")
        return Num(banco, campo::NumeroConta, ced.ContaBancaria.NumeroConta, 5);
    return cedente;
}

} // namespace

std::string TbsBanco748::GetNomeBanco()
{
    return "SICREDI";
}

std::string TbsBanco748::CalcularDigitoNossoNumero(const TbsTitulo& t)
{
    const auto& conta = t.Cedente.ContaBancaria;
    // 4 + 2 + 5 + 8 = 19 digits enter the calculation, in this order.
    return CalcularModulo11(Juntar({Num(banco, campo::CodigoAgencia, conta.CodigoAgencia, 4),
                                    Num(banco, campo::PostoAgencia, conta.PostoAgencia, 2), cedenteOuConta(t),
                                    NossoNumero(banco, t, 8)}),
                            9, false);
}

// "1" for registered collection ("3" otherwise), carteira, nosso número and digit (9), agency,
// post, beneficiary code or account, "10", and modulo 11 of those 24.
std::string TbsBanco748::GetCampoLivreCodigoBarra(const TbsTitulo& t)
{
    const auto& conta = t.Cedente.ContaBancaria;
    const std::string digito = CalcularDigitoNossoNumero(t);
    // 1 + 1 + 9 + 4 + 2 + 5 + 2 = 24 places, and the closing digit makes 25.
    const std::string chave = Juntar({t.CobrancaRegistrada == 1 ? "1" : "3", Num(banco, campo::Carteira, t.Carteira, 1),
                                      Num(banco, campo::NossoNumero, t.NossoNumero + digito, 9),
                                      Num(banco, campo::CodigoAgencia, conta.CodigoAgencia, 4),
                                      Num(banco, campo::PostoAgencia, conta.PostoAgencia, 2), cedenteOuConta(t), "10"});
    return chave + CalcularModulo11(chave, 9, false);
}

void TbsBanco748::FormatarBoleto(const TbsTitulo& t, TextosBoleto& textos)
{
    const auto& ced = t.Cedente;
    const auto& conta = ced.ContaBancaria;
    TextosBoleto r = textos;
    r.AgenciaCodigoCedente = Juntar({Z(conta.CodigoAgencia, 4), ".", conta.PostoAgencia, ".", Z(ced.CodigoCedente, 5)});
    // The number is split after its second character, with a slash between the parts and the check
    // digit after the hyphen.
    r.NossoNumero = Juntar({Z(Trecho(t.NossoNumero, 0, 2), 2), "/", Z(Trecho(t.NossoNumero, 2, 6), 6), "-",
                            CalcularDigitoNossoNumero(t)});
    r.Carteira = Z(t.Carteira, 3);
    r.EspecieDocumento = "DM";
    UsoBancoSeHouver(conta, r);
    textos = std::move(r);
}

} // namespace bankslip
