#include "bankslip/bancos/Bancos.h"

#include "Campos.h"
#include "Familias.h"

#include "bankslip/Digitos.h"
#include "bankslip/TbsTitulo.h"

namespace bankslip {

using namespace bancos;

namespace {

constexpr std::string_view banco = "237";

// With correspondent 422 the nosso número carries the year and its own digit:
// YY + nosso número (8) + modulo 11 variant (weight 9) of those 8.
std::string nossoNumeroSafra(const TbsTitulo& t)
{
    const std::string nn = NossoNumero(banco, t, 8);
    return Juntar({AnoDoTitulo(t), nn, CalcularModulo11Variante(nn, 9, false)});
}

} // namespace

std::string TbsBanco237::GetNomeBanco()
{
    return "BRADESCO S.A.";
}

// By the correspondent bank: 320 weighs the carteira, its agency (2) and the nosso número (9);
// 422 the carteira and its own nosso número; any other the carteira and the nosso número (11).
std::string TbsBanco237::CalcularDigitoNossoNumero(const TbsTitulo& t)
{
    const auto& conta = t.Cedente.ContaBancaria;
    const std::string carteira = Num(banco, campo::Carteira, t.Carteira, 2);
    if (conta.BancoCorrespondente == "320")
        return DigitoBradesco(Juntar({carteira,
                                      Num(banco, campo::CodigoAgenciaCorrespondente, conta.CodigoAgenciaCorrespondente, 2),
                                      NossoNumero(banco, t, 9)}));
    if (conta.BancoCorrespondente == "422")
        return DigitoBradesco(carteira + nossoNumeroSafra(t));
    return DigitoBradescoCarteira(banco, t, 11);
}

// Agency, carteira, nosso número, and the account (7) and "0"; correspondents 229 and 707 put the
// beneficiary code in the account's place, 422 its own nosso número.
std::string TbsBanco237::GetCampoLivreCodigoBarra(const TbsTitulo& t)
{
    const auto& ced = t.Cedente;
    const auto& conta = ced.ContaBancaria;
    const std::string& correspondente = conta.BancoCorrespondente;
    if (correspondente == "229" || correspondente == "707")
        return CampoLivreBradesco(banco, t, Num(banco, campo::CodigoCedente, ced.CodigoCedente, 7));
    const std::string numeroConta = Num(banco, campo::NumeroConta, conta.NumeroConta, 7);
    if (correspondente == "422")
        return Juntar({Num(banco, campo::CodigoAgencia, conta.CodigoAgencia, 4), Num(banco, campo::Carteira, t.Carteira, 2),
                       nossoNumeroSafra(t), numeroConta, "0"});
    return CampoLivreBradesco(banco, t, numeroConta);
}

void TbsBanco237::FormatarBoleto(const TbsTitulo& t, TextosBoleto& textos)
{
    const auto& ced = t.Cedente;
    const auto& conta = ced.ContaBancaria;
    const std::string digito = CalcularDigitoNossoNumero(t);
    TextosBoleto r = textos;
    r.AgenciaCodigoCedente = Juntar({Z(conta.CodigoAgencia, 4), "-", conta.DigitoAgencia, "/",
                                     Z(ced.CodigoCedente, LarguraCedente(t)), "-", ced.DigitoCodigoCedente});
    r.EspecieDocumento = "DM";
    if (conta.BancoCorrespondente.empty() && conta.NossoNumeroRegraPadrao == 1) {
        // The bank's own grouping cuts the nosso número on purpose: carteira/first four/last seven.
        r.NossoNumero = Juntar({Z(t.Carteira, 3), "/", Z(Trecho(t.NossoNumero, 0, 4), 4), "/", Z(t.NossoNumero, 7), "-", digito});
        r.Carteira = Z(t.Carteira, 3);
        UsoBancoSeHouver(conta, r);
    } else if (conta.BancoCorrespondente == "422") {
        const std::string nn = Digitos(banco, campo::NossoNumero, t.NossoNumero);
        r.NossoNumero = Juntar({Z(t.Carteira, 2), "/", Z(AnoDoTitulo(t), 2), Z(t.NossoNumero, 8),
                                CalcularModulo11Variante(nn, 9, false), "-", digito});
        r.Carteira = Z(t.Carteira, 2);
        r.UsoBanco = EmBranco(conta.UsoBanco) ? std::string("CIP130") : Aparado(conta.UsoBanco);
    } else {
        r.NossoNumero = Juntar({Z(t.Carteira, 2), "/", Z(t.NossoNumero, 11), "-", digito});
        r.Carteira = Z(t.Carteira, 2);
        r.UsoBanco = conta.UsoBanco;
    }
    textos = std::move(r);
}

} // namespace bankslip
