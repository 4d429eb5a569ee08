/*
 * Produces the nosso número digit, the barcode free field and the slip texts of bank 001. The
 * length of the convênio, tested in one helper, picks the same nosso número width in all three, so
 * that the digit, the barcode and the printed slip agree.
 */
#include "bankslip/bancos/Bancos.h"

#include "Campos.h"

#include "bankslip/Digitos.h"
#include "bankslip/TbsTitulo.h"

namespace bankslip {

using namespace bancos;

namespace {

constexpr std::string_view banco = "001";

// A convênio of exactly 7 characters takes the nosso número of 17 places.
bool convenio7(const TbsTitulo& t)
{
    // The length is taken as the text stands, leading zeros included: "0123456" counts as 7.
    return t.Cedente.CodigoConvenio.size() == 7;
}

} // namespace

std::string TbsBanco001::GetNomeBanco()
{
    return "Banco do Brasil SA";
}

std::string TbsBanco001::CalcularDigitoNossoNumero(const TbsTitulo& t)
{
    return CalcularModulo11(NossoNumero(banco, t, convenio7(t) ? 17 : 11), 9, false);
}

std::string TbsBanco001::GetCampoLivreCodigoBarra(const TbsTitulo& t)
{
    const std::string carteira = Num(banco, campo::Carteira, t.Carteira, 2);
    // Both forms fill 25 places: 6 + 17 + 2 here, and 11 + 4 + 8 + 2 below, where agency and
    // beneficiary code take the room.
    if (convenio7(t))
        return Juntar({"000000", NossoNumero(banco, t, 17), carteira});
    return Juntar({NossoNumero(banco, t, 11), Num(banco, campo::CodigoAgencia, t.Cedente.ContaBancaria.CodigoAgencia, 4),
                   Num(banco, campo::CodigoCedente, t.Cedente.CodigoCedente, 8), carteira});
}

void TbsBanco001::FormatarBoleto(const TbsTitulo& t, TextosBoleto& textos)
{
    const auto& ced = t.Cedente;
    const auto& conta = ced.ContaBancaria;
    // Work is done on a copy, so a failure on the way leaves `textos` untouched.
    TextosBoleto r = textos;
    r.AgenciaCodigoCedente = Juntar({Z(conta.CodigoAgencia, 4), "-", conta.DigitoAgencia, "/", Z(ced.CodigoCedente, 8),
                                     "-", ced.DigitoCodigoCedente});
    r.NossoNumero = Z(t.NossoNumero, convenio7(t) ? 17 : 11);
    // The digit is printed only when the account's setting is exactly 1.
    if (conta.ImprimirDigitoBoleto == 1)
        r.NossoNumero += "-" + CalcularDigitoNossoNumero(t);
    r.Carteira = Z(t.Carteira, 2);
    r.EspecieDocumento = "DM";
    r.UsoBanco = Aparado(conta.UsoBanco);
    textos = std::move(r);
}

} // namespace bankslip
