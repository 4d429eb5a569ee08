/*
 * Produces the nosso número digit, the barcode free field and the slip texts of bank 104, on a
 * nosso número of 17 places. The free field carries a digit of its own, computed over the
 * beneficiary code and the regrouped number, which is separate from the digit printed after the
 * nosso número. The Cedente7posicoes flag sets the width of the beneficiary code in both the
 * barcode and the slip.
 */
#include "bankslip/bancos/Bancos.h"

#include "Campos.h"

#include "bankslip/Digitos.h"
#include "bankslip/TbsTitulo.h"

namespace bankslip {

using namespace bancos;

namespace {

constexpr std::string_view banco = "104";

// The kinds of document that the bank's slip names.
std::string_view especie(TEspecieDocumento e)
{
    switch (e) {
    case edApoliceSeguro: return "AP";
    case edCheque: return "CH";
    case edDuplicataMercantil: return "DM";
    case edDuplicataMercantialIndicacao: return "DMI";
    case edDuplicataRural: return "DR";
    case edDuplicataServico: return "DS";
    case edDuplicataServicoIndicacao: return "DSI";
    case edFatura: return "FAT";
    case edLetraCambio: return "LC";
    case edMensalidadeEscolar: return "ME";
    case edNotaCreditoComercial: return "NCC";
    case edNotaCreditoExportacao: return "NCE";
    case edNotaCreditoIndustrial: return "NCI";
    case edNotaCreditoRural: return "NCR";
    case edNotaDebito: return "ND";
    case edNotaPromissoria: return "NP";
    case edNotaPromissoriaRural: return "NPR";
    case edNotaSeguro: return "NS";
    case edParcelaConsorcio: return "PC";
    case edRecibo: return "RC";
    case edTriplicataMercantil: return "TM";
    case edTriplicataServico: return "TS";
    // A kind outside this list leaves the document kind blank on the slip instead of failing.
    default: return "";
    }
}

} // namespace

std::string TbsBanco104::GetNomeBanco()
{
    return "Caixa Econ. Federal";
}

std::string TbsBanco104::CalcularDigitoNossoNumero(const TbsTitulo& t)
{
    return CalcularModulo11(NossoNumero(banco, t, 17), 9, false);
}

// The beneficiary code (7 places, or 6 and its digit), then the nosso número regrouped: its
// characters 3-5, 1, 6-8, 2 and 9-17; then modulo 11 of those 24 digits.
std::string TbsBanco104::GetCampoLivreCodigoBarra(const TbsTitulo& t)
{
    const auto& ced = t.Cedente;
    const std::string n = NossoNumero(banco, t, 17);
    // Both branches give 7 places, so the pieces after it keep their positions whichever way the
    // code is stored.
    const std::string c = ced.Cedente7posicoes ? Num(banco, campo::CodigoCedente, ced.CodigoCedente, 7)
                                               : Num(banco, campo::CodigoCedente, ced.CodigoCedente, 6)
                                                     + Num(banco, campo::DigitoCodigoCedente, ced.DigitoCodigoCedente, 1);
    // The slices below are views into `n`, which must stay alive and unchanged until Juntar has
    // copied them.
    const std::string_view v = n;
    // For "12345678901234567" the pieces are "345", "1", "678", "2" and "901234567". With the 7
    // places before them that makes 24, and the digit brings the field to 25.
    const std::string chave = Juntar({c, v.substr(2, 3), v.substr(0, 1), v.substr(5, 3), v.substr(1, 1), v.substr(8, 9)});
    return chave + CalcularModulo11(chave, 9, false);
}

void TbsBanco104::FormatarBoleto(const TbsTitulo& t, TextosBoleto& textos)
{
    const auto& ced = t.Cedente;
    const auto& conta = ced.ContaBancaria;
    // A copy is filled and moved back at the end, so an error while computing the digit leaves the
    // caller's texts as they were.
    TextosBoleto r = textos;
    // The digit follows the code on the slip in both cases, although the barcode includes it only
    // with the 6-place code.
    r.AgenciaCodigoCedente = Juntar({Z(conta.CodigoAgencia, 4), "/", Z(ced.CodigoCedente, ced.Cedente7posicoes ? 7 : 6),
                                     "-", ced.DigitoCodigoCedente});
    r.NossoNumero = Juntar({Z(t.NossoNumero, 17), "-", CalcularDigitoNossoNumero(t)});
    r.Carteira = E(t.Carteira, 2);
    r.EspecieDocumento = especie(t.EspecieDocumento);
    r.UsoBanco = Aparado(conta.UsoBanco);
    textos = std::move(r);
}

} // namespace bankslip
