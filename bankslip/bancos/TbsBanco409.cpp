/*
 * Computes bank 409's check digit, barcode free field and printed texts from a title. The free
 * field and the printed number follow the same chain: modulo 11 over the ten-place nosso número
 * gives one digit, and modulo 11 over "1", number and digit gives a second. The methods are static
 * and keep nothing between calls.
 */
#include "bankslip/bancos/Bancos.h"

#include "Campos.h"

#include "bankslip/Digitos.h"
#include "bankslip/TbsTitulo.h"

namespace bankslip {

using namespace bancos;

namespace {

constexpr std::string_view banco = "409";

// The due date as YYMMDD.
std::string aammdd(base::DateTime d)
{
    const int partes[] = {d.year() % 100, d.month(), d.day()};
    std::string texto;
    // Each part takes two characters, so 7 March 2025 becomes "250307". The arithmetic needs
    // values from 0 to 99, hence the % 100 on the year.
    for (int p : partes) {
        texto += static_cast<char>('0' + p / 10);
        texto += static_cast<char>('0' + p % 10);
    }
    return texto;
}

} // namespace

std::string TbsBanco409::GetNomeBanco()
{
    return "UNIBANCO";
}

std::string TbsBanco409::CalcularDigitoNossoNumero(const TbsTitulo& t)
{
    return CalcularModulo11(NossoNumero(banco, t, 10), 9, false);
}

// "04", the due date, agency and its digit, nosso número, its digit, and modulo 11 of "1" and
// those eleven.
std::string TbsBanco409::GetCampoLivreCodigoBarra(const TbsTitulo& t)
{
    const auto& conta = t.Cedente.ContaBancaria;
    const std::string nn = NossoNumero(banco, t, 10);
    const std::string d = CalcularModulo11(nn, 9, false);
    // The widths fill the 25 places of the free field: 2 + 6 + 4 + 1 + 10 + 1 + 1.
    return Juntar({"04", aammdd(t.DataVencimento), Num(banco, campo::CodigoAgencia, conta.CodigoAgencia, 4),
                   Num(banco, campo::DigitoAgencia, conta.DigitoAgencia, 1), nn, d,
                   CalcularModulo11(Juntar({"1", nn, d}), 9, false)});
}

void TbsBanco409::FormatarBoleto(const TbsTitulo& t, TextosBoleto& textos)
{
    const auto& ced = t.Cedente;
    const auto& conta = ced.ContaBancaria;
    const std::string digito = CalcularDigitoNossoNumero(t);
    const std::string nn = Num(banco, campo::NossoNumero, t.NossoNumero, 10);
    // The texts are built in a copy and moved in last, so an exception on the way leaves the
    // caller's textos as it was.
    TextosBoleto r = textos;
    r.AgenciaCodigoCedente = Juntar({B(conta.CodigoAgencia, 4), "-", Z(conta.DigitoAgencia, 1), "/", Z(ced.CodigoCedente, 6),
                                     "-", Z(ced.DigitoCodigoCedente, 1)});
    r.NossoNumero = Juntar({"1/", nn, digito, "/", CalcularModulo11(Juntar({"1", nn, digito}), 9, false)});
    r.Carteira = E(t.Carteira, 3);
    r.EspecieDocumento = "DM";
    r.UsoBanco = Aparado(conta.UsoBanco);
    textos = std::move(r);
}

} // namespace bankslip
