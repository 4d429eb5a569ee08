/*
 * Builds bank 347's barcode free field and slip texts around one modulo 10 digit, which ties the
 * nosso número to the agency and the beneficiary code. The digit of the nosso número alone follows
 * another rule, modulo 11, and appears in neither of them.
 */
#include "bankslip/bancos/Bancos.h"

#include "Campos.h"

#include "bankslip/Digitos.h"
#include "bankslip/TbsTitulo.h"

namespace bankslip {

using namespace bancos;

namespace {

constexpr std::string_view banco = "347";

// Modulo 10 of nosso número (13), agency (4) and beneficiary code (7).
std::string digitoAgenciaCedente(std::string_view nn, std::string_view agencia, std::string_view cedente)
{
    // The order of the parts matters, since modulo 10 weighs each digit by its position.
    return CalcularModulo10(Juntar({nn, agencia, cedente}));
}

} // namespace

std::string TbsBanco347::GetNomeBanco()
{
    return "SUDAMERIS";
}

std::string TbsBanco347::CalcularDigitoNossoNumero(const TbsTitulo& t)
{
    return CalcularModulo11(Juntar({Num(banco, campo::Carteira, t.Carteira, 2), NossoNumero(banco, t, 6)}), 9, false);
}

std::string TbsBanco347::GetCampoLivreCodigoBarra(const TbsTitulo& t)
{
    const auto& ced = t.Cedente;
    const std::string agencia = Num(banco, campo::CodigoAgencia, ced.ContaBancaria.CodigoAgencia, 4);
    const std::string cedente = Num(banco, campo::CodigoCedente, ced.CodigoCedente, 7);
    const std::string nn = NossoNumero(banco, t, 13);
    // Agency 4, beneficiary code 7, digit 1 and nosso número 13 make the 25 digits.
    return Juntar({agencia, cedente, digitoAgenciaCedente(nn, agencia, cedente), nn});
}

void TbsBanco347::FormatarBoleto(const TbsTitulo& t, TextosBoleto& textos)
{
    const auto& ced = t.Cedente;
    const auto& conta = ced.ContaBancaria;
    const std::string agencia = Num(banco, campo::CodigoAgencia, conta.CodigoAgencia, 4);
    const std::string cedente = Num(banco, campo::CodigoCedente, ced.CodigoCedente, 7);
    // Uses the same helper and the same widths as the free field, so that the slip shows the digit
    // the barcode carries.
    const std::string digito = digitoAgenciaCedente(Num(banco, campo::NossoNumero, t.NossoNumero, 13), agencia, cedente);
    TextosBoleto r = textos;
    r.AgenciaCodigoCedente = Juntar({agencia, ".", cedente, ".", digito});
    r.NossoNumero = Z(t.NossoNumero, 13);
    r.Carteira = E(t.Carteira, 2);
    // Both kinds of a duplicata share one code. A species without a case here is printed empty
    // instead of keeping the caller's text.
    switch (t.EspecieDocumento) {
    case edDuplicataMercantil:
    case edDuplicataMercantialIndicacao: r.EspecieDocumento = "01"; break;
    case edDuplicataServico:
    case edDuplicataServicoIndicacao: r.EspecieDocumento = "08"; break;
    case edNotaSeguro: r.EspecieDocumento = "03"; break;
    case edRecibo: r.EspecieDocumento = "05"; break;
    default: r.EspecieDocumento.clear(); break;
    }
    r.UsoBanco = Aparado(conta.UsoBanco);
    textos = std::move(r);
}

} // namespace bankslip
