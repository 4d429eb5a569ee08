/*
 * Handles bank 457 by passing the check digit and the free field to the Bradesco family helpers,
 * along with this bank's code, and lays out the printed texts itself. FormatarBoleto() edits a
 * copy, so an exception midway leaves the caller's texts as they were.
 */
#include "bankslip/bancos/Bancos.h"

#include "Campos.h"
#include "Familias.h"

#include "bankslip/Digitos.h"
#include "bankslip/TbsTitulo.h"

namespace bankslip {

using namespace bancos;

namespace {

constexpr std::string_view banco = "457";

} // namespace

std::string TbsBanco457::GetNomeBanco()
{
    return "UY3";
}

std::string TbsBanco457::CalcularDigitoNossoNumero(const TbsTitulo& t)
{
    return DigitoBradescoCarteira(banco, t, 11);
}

std::string TbsBanco457::GetCampoLivreCodigoBarra(const TbsTitulo& t)
{
    const auto& conta = t.Cedente.ContaBancaria;
    // The account is handed over ready-made at 7 places; the helper gets the title for the rest.
    return CampoLivreBradesco(banco, t, Num(banco, campo::NumeroConta, conta.NumeroConta, 7));
}

void TbsBanco457::FormatarBoleto(const TbsTitulo& t, TextosBoleto& textos)
{
    const auto& ced = t.Cedente;
    const auto& conta = ced.ContaBancaria;
    TextosBoleto r = textos;
    // The beneficiary code has no fixed width here: LarguraCedente() decides it from the title.
    r.AgenciaCodigoCedente = Juntar({Z(conta.CodigoAgencia, 4), "-", conta.DigitoAgencia, "/", Z(ced.CodigoCedente, LarguraCedente(t)), "-",
                                     ced.DigitoCodigoCedente});
    r.NossoNumero = Juntar({Z(t.Carteira, 2), "/", Z(t.NossoNumero, 11), "-", CalcularDigitoNossoNumero(t)});
    r.Carteira = Z(t.Carteira, 2);
    r.EspecieDocumento = "DM";
    r.UsoBanco = conta.UsoBanco;
    textos = std::move(r);
}

} // namespace bankslip
