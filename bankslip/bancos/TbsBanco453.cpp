/*
 * Derives bank 453's slip data around a contract key of ten places, which enters both the check
 * digit and the barcode free field. The free field in turn carries that check digit, so a change
 * to contrato() alters it in two ways. FormatarBoleto() fills a copy of the texts and hands it
 * over at the end.
 */
#include "bankslip/bancos/Bancos.h"

#include "Campos.h"

#include "bankslip/Digitos.h"
#include "bankslip/TbsTitulo.h"

namespace bankslip {

using namespace bancos;

namespace {

constexpr std::string_view banco = "453";

// Contract kind (2), number (7) and digit (1).
std::string contrato(const TbsContaBancaria& conta)
{
    return Juntar({Num(banco, campo::TipoContrato, conta.TipoContrato, 2), Num(banco, campo::NumeroContrato, conta.NumeroContrato, 7),
                   Num(banco, campo::DigitoContrato, conta.DigitoContrato, 1)});
}

} // namespace

std::string TbsBanco453::GetNomeBanco()
{
    return "BANCO RURAL";
}

// s = the weights 1973 on agency (4), contract and nosso número (7); the digit is 10 - s, 0 for 0.
std::string TbsBanco453::CalcularDigitoNossoNumero(const TbsTitulo& t)
{
    const auto& conta = t.Cedente.ContaBancaria;
    const std::string s = CalcularModulo10Pesos1973(
        Juntar({Num(banco, campo::CodigoAgencia, conta.CodigoAgencia, 4), contrato(conta), NossoNumero(banco, t, 7)}));
    // s is read as one digit: "7" gives 10 - 7 = "3". Without the "0" case the result would be
    // "10", two characters, and the free field would grow to 26 places.
    return s == "0" ? s : std::to_string(10 - (s[0] - '0'));
}

// The agency has 3 places here (4 in the digit).
std::string TbsBanco453::GetCampoLivreCodigoBarra(const TbsTitulo& t)
{
    const auto& conta = t.Cedente.ContaBancaria;
    // 1 + 3 + 10 + 7 + 1 + 3 = 25 places.
    return Juntar({"0", Num(banco, campo::CodigoAgencia, conta.CodigoAgencia, 3), contrato(conta), NossoNumero(banco, t, 7),
                   CalcularDigitoNossoNumero(t), "000"});
}

void TbsBanco453::FormatarBoleto(const TbsTitulo& t, TextosBoleto& textos)
{
    const auto& conta = t.Cedente.ContaBancaria;
    TextosBoleto r = textos;
    r.AgenciaCodigoCedente =
        Juntar({Z(conta.CodigoAgencia, 4), " ", Z(conta.TipoConta, 2), ".", Z(conta.NumeroConta, 7), "-", conta.DigitoConta});
    r.NossoNumero = Juntar({Z(t.NossoNumero, 7), "-", CalcularDigitoNossoNumero(t)});
    r.Carteira = "CV";
    r.EspecieDocumento = "DM";
    r.UsoBanco = Z(conta.UsoBanco, 10);
    textos = std::move(r);
}

} // namespace bankslip
