/*
 * Computes bank 341's two modulo 10 digits, assembles the barcode free field and lays out the slip
 * texts. The digit of the nosso número is used both in the barcode and in print, so its method is
 * the single place where that rule is kept.
 */
#include "bankslip/bancos/Bancos.h"

#include "Campos.h"

#include "bankslip/Digitos.h"
#include "bankslip/TbsTitulo.h"

namespace bankslip {

using namespace bancos;

namespace {

constexpr std::string_view banco = "341";

} // namespace

std::string TbsBanco341::GetNomeBanco()
{
    return "Banco Itaú S.A.";
}

std::string TbsBanco341::CalcularDigitoNossoNumero(const TbsTitulo& t)
{
    const auto& conta = t.Cedente.ContaBancaria;
    // The order is agency, account, carteira, nosso número, 20 digits in all: agency 1234, account
    // 56789, carteira 109 and nosso número 00000012 give "12345678910900000012".
    return CalcularModulo10(Juntar({Num(banco, campo::CodigoAgencia, conta.CodigoAgencia, 4),
                                    Num(banco, campo::NumeroConta, conta.NumeroConta, 5),
                                    Num(banco, campo::Carteira, t.Carteira, 3), NossoNumero(banco, t, 8)}));
}

// Carteira, nosso número and its digit, agency, account and the digit of agency and account, "000".
std::string TbsBanco341::GetCampoLivreCodigoBarra(const TbsTitulo& t)
{
    const auto& conta = t.Cedente.ContaBancaria;
    const std::string agencia = Num(banco, campo::CodigoAgencia, conta.CodigoAgencia, 4);
    const std::string numeroConta = Num(banco, campo::NumeroConta, conta.NumeroConta, 5);
    // The parts add up to 25 digits: 3 + 8 + 1 + 4 + 5 + 1 + 3. The second digit covers only the 9
    // of agency and account.
    return Juntar({Num(banco, campo::Carteira, t.Carteira, 3), NossoNumero(banco, t, 8), CalcularDigitoNossoNumero(t), agencia,
                   numeroConta, CalcularModulo10(agencia + numeroConta), "000"});
}

void TbsBanco341::FormatarBoleto(const TbsTitulo& t, TextosBoleto& textos)
{
    const auto& ced = t.Cedente;
    const auto& conta = ced.ContaBancaria;
    TextosBoleto r = textos;
    r.AgenciaCodigoCedente = Juntar({Z(conta.CodigoAgencia, 4), "/", Z(ced.CodigoCedente, 5), "-", ced.DigitoCodigoCedente});
    r.NossoNumero = Juntar({Z(t.Carteira, 3), "/", Z(t.NossoNumero, 8), "-", CalcularDigitoNossoNumero(t)});
    r.Carteira = Z(t.Carteira, 3);
    r.EspecieDocumento = "DM";
    r.UsoBanco = Aparado(conta.UsoBanco);
    textos = std::move(r);
}

} // namespace bankslip
