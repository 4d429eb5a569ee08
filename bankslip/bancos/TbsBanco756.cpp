/*
 * Produces bank 756's check digit, free field and slip texts. CalcularDigitoNossoNumero() brings
 * the title's parts to fixed widths and passes them to CalcularDigitoSicoob(), which knows no
 * title and weights digits by position. The beneficiary code is used at two widths: 9 places plus
 * its digit in the calculation, 6 places in the free field.
 */
#include "bankslip/bancos/Bancos.h"

#include "Campos.h"
#include "bankslip/Formatacao.h"

#include "bankslip/Digitos.h"
#include "bankslip/TbsTitulo.h"

namespace bankslip {

using namespace bancos;

namespace {

constexpr std::string_view banco = "756";

} // namespace

std::string TbsBanco756::GetNomeBanco()
{
    return "SICOOB";
}

std::string TbsBanco756::CalcularDigitoNossoNumero(const TbsTitulo& t)
{
    const auto& ced = t.Cedente;
    return CalcularDigitoSicoob(Num(banco, campo::CodigoAgencia, ced.ContaBancaria.CodigoAgencia, 4),
                                Juntar({Num(banco, campo::CodigoCedente, ced.CodigoCedente, 9),
                                        Num(banco, campo::DigitoCodigoCedente, ced.DigitoCodigoCedente, 1)}),
                                NossoNumero(banco, t, 7));
}

// Carteira (1), agency, carteira (2), beneficiary code without its leading zeros (6) and digit,
// nosso número and digit, and the instalment: right-aligned with zeros like every numeric part
// ("001" for instalment 1).
std::string TbsBanco756::GetCampoLivreCodigoBarra(const TbsTitulo& t)
{
    const auto& ced = t.Cedente;
    // 1 + 4 + 2 + 6 + 1 + 7 + 1 + 3 = 25 places. A code such as "000123456" fits its 6 places once
    // the zeros are gone.
    return Juntar({Num(banco, campo::Carteira, t.Carteira, 1), Num(banco, campo::CodigoAgencia, ced.ContaBancaria.CodigoAgencia, 4),
                   Num(banco, campo::Carteira, t.Carteira, 2),
                   Num(banco, campo::CodigoCedente, RemoverZerosEsquerda(ced.CodigoCedente), 6),
                   Num(banco, campo::DigitoCodigoCedente, ced.DigitoCodigoCedente, 1), NossoNumero(banco, t, 7),
                   CalcularDigitoNossoNumero(t), Num(banco, campo::Parcela, t.Parcela, 3)});
}

void TbsBanco756::FormatarBoleto(const TbsTitulo& t, TextosBoleto& textos)
{
    const auto& ced = t.Cedente;
    const auto& conta = ced.ContaBancaria;
    TextosBoleto r = textos;
    r.AgenciaCodigoCedente =
        Juntar({Z(conta.CodigoAgencia, 4), "/", Z(RemoverZerosEsquerda(ced.CodigoCedente), 6), ced.DigitoCodigoCedente});
    r.NossoNumero = Z(t.NossoNumero, 7);
    // The digit is printed for accounts that ask for it; the free field carries it regardless.
    if (conta.ImprimirDigitoBoleto == 1)
        r.NossoNumero += "-" + CalcularDigitoNossoNumero(t);
    r.Carteira = Z(t.Carteira, 1);
    r.EspecieDocumento = "DM";
    r.UsoBanco = Aparado(conta.UsoBanco);
    textos = std::move(r);
}

std::string TbsBanco756::CalcularDigitoSicoob(std::string_view agencia, std::string_view cliente, std::string_view nossoNumero)
{
    static constexpr int pesos[] = {3, 1, 9, 7};
    std::string texto;
    texto.reserve(21);
    AcrescentarCampo(texto, agencia, 4, false, '0');
    AcrescentarCampo(texto, cliente, 10, false, '0');
    AcrescentarCampo(texto, nossoNumero, 7, false, '0');
    // The loop turns characters into values with - '0', which has a meaning for '0' to '9' alone,
    // so this check comes first.
    ExigirDigitos(texto);
    int soma = 0;
    // Weights go by position, so a part of the wrong width would shift the weights of what
    // follows. Agency 1, client 12 and number 5 give 1*7 + 1*3 + 2*1 + 5*3 = 27, remainder 5,
    // digit 6.
    for (std::size_t i = 0; i < texto.size(); ++i)
        soma += (texto[i] - '0') * pesos[i % 4];
    const int r = soma % 11;
    // Remainders 0 and 1 would give 11 and 10, two characters where the free field has one place.
    return std::to_string(r >= 2 ? 11 - r : 0);
}

} // namespace bankslip
