/*
 * Computes bank 224's check digit and barcode free field through the modulo 10 family helpers and
 * lays out the texts printed on the slip. FormatarBoleto calls the same digit method that callers
 * use, so the printed digit cannot differ from the computed one.
 */
#include "bankslip/bancos/TbsBanco224.h"

#include "Campos.h"
#include "Familias.h"

#include "bankslip/Digitos.h"
#include "bankslip/TbsTitulo.h"

namespace bankslip {

using namespace bancos;

namespace {

constexpr std::string_view banco = "224";

} // namespace

std::string TbsBanco224::GetNomeBanco()
{
    return "BANCO FIBRA";
}

std::string TbsBanco224::CalcularDigitoNossoNumero(const TbsTitulo& t)
{
    return DigitoFamiliaModulo10(banco, t);
}

std::string TbsBanco224::GetCampoLivreCodigoBarra(const TbsTitulo& t)
{
    return CampoLivreFamiliaModulo10(banco, t);
}

void TbsBanco224::FormatarBoleto(const TbsTitulo& t, TextosBoleto& textos)
{
    const auto& ced = t.Cedente;
    const auto& conta = ced.ContaBancaria;
    TextosBoleto r = textos;
    r.AgenciaCodigoCedente = Juntar({Z(conta.CodigoAgencia, 4), "/", Z(ced.CodigoCedente, 9), ced.DigitoCodigoCedente});
    r.NossoNumero = Juntar({Z(conta.CodigoAgencia, 4), "/", Z(t.Carteira, 3), "/", Z(t.NossoNumero, 10), "-", CalcularDigitoNossoNumero(t)});
    r.Carteira = Z(t.Carteira, 3);
    r.EspecieDocumento = "DM";
    // Copied as it stands, surrounding blanks included; texts not assigned in this method keep the
    // caller's values.
    r.UsoBanco = conta.UsoBanco;
    textos = std::move(r);
}

} // namespace bankslip
