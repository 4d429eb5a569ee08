// The CNAB400 layout that banks 341 and 653 share: remittance header, detail and trailer, and
// the return header and detail. The two differ only in the bank's code and name.

#include "bankslip/bancos/Bancos.h"

#include "Campos.h"
#include "Registro.h"
#include "Retorno.h"

#include "bankslip/Erro.h"
#include "bankslip/Formatacao.h"
#include "bankslip/TbsCobranca.h"

namespace bankslip {

using namespace bancos;
using textfile::Align;
using textfile::Field;
using textfile::RecordLayout;

namespace {

// The layout is built on the first call and shared by later ones, so callers hold a reference to
// one constant object. Positions count from 1 and the fields adjoin without gaps, the last one
// covering 395 to 400; a changed width therefore moves the start of what follows. The field names
// are the keys that partesRemessa uses to set the values.
const RecordLayout& cabecalhoRemessa()
{
    static const RecordLayout layout("CNAB400, header de remessa", 400, {
        Field::constant("tipo", 1, 11, "01REMESSA01"),
        Field::constant("servico", 12, 15, "COBRANCA       "),
        Field::digits("Cedente.ContaBancaria.CodigoAgencia", 27, 4),
        Field::constant("zeros", 31, 2, "00"),
        Field::digits("Cedente.ContaBancaria.NumeroConta", 33, 5),
        Field::text("Cedente.ContaBancaria.DigitoConta", 38, 1),
        Field::blank(39, 8),
        Field::text("Cedente.Nome", 47, 30),
        Field::digits("Cedente.ContaBancaria.Banco.Codigo", 77, 3),
        Field::text("Cedente.ContaBancaria.Banco.Nome", 80, 15),
        Field::date("DataArquivo", 95, "DDMMYY").pivotYear(70),
        Field::blank(101, 294),
        Field::constant("sequencia", 395, 6, "000001"),
    });
    return layout;
}

// One line per title, again tiling all 400 places. The blanks at 71 and 143 are filled with zeros
// instead of spaces. DataDesconto is the one optional date, matching the dataOpcional call that
// sets it, while the due and document dates are set through data. Carteira starts at 84 here but
// at 83 in the return detail, so the two layouts can't share their positions.
const RecordLayout& detalheRemessa()
{
    static const RecordLayout layout("CNAB400, detalhe de remessa", 400, {
        Field::constant("tipo", 1, 1, "1"),
        Field::text("Cedente.TipoInscricao", 2, 2),
        Field::digits("Cedente.NumeroCPFCGC", 4, 14),
        Field::digits("Cedente.ContaBancaria.CodigoAgencia", 18, 4),
        Field::constant("zeros", 22, 2, "00"),
        Field::digits("Cedente.ContaBancaria.NumeroConta", 24, 5),
        Field::text("Cedente.ContaBancaria.DigitoConta", 29, 1),
        Field::blank(30, 8),
        Field::text("SeuNumero", 38, 25),
        Field::digits("NossoNumero", 63, 8),
        Field::blank(71, 13, '0'),
        Field::digits("Carteira", 84, 3),
        Field::blank(87, 21),
        Field::constant("codigo_carteira", 108, 1, "I"),
        Field::text("TipoOcorrencia", 109, 2),
        Field::text("NumeroDocumento", 111, 10),
        Field::date("DataVencimento", 121, "DDMMYY").pivotYear(70),
        Field::amount("ValorDocumento", 127, 13, 2).round(),
        Field::digits("Cedente.ContaBancaria.Banco.Codigo", 140, 3),
        Field::blank(143, 5, '0'),
        Field::text("EspecieDocumento", 148, 2),
        Field::text("AceiteDocumento", 150, 1),
        Field::date("DataDocumento", 151, "DDMMYY").pivotYear(70),
        Field::blank(157, 4),
        Field::amount("ValorMoraJuros", 161, 13, 2).round(),
        Field::date("DataDesconto", 174, "DDMMYY").pivotYear(70).optional(),
        Field::amount("ValorDesconto", 180, 13, 2).round(),
        Field::amount("ValorIOF", 193, 13, 2).round(),
        Field::amount("ValorAbatimento", 206, 13, 2).round(),
        Field::text("Sacado.TipoInscricao", 219, 2),
        Field::digits("Sacado.NumeroCPFCGC", 221, 14),
        Field::text("Sacado.Nome", 235, 30),
        Field::blank(265, 10),
        Field::text("Sacado.Endereco", 275, 40),
        Field::text("Sacado.Endereco.Bairro", 315, 12),
        Field::digits("Sacado.Endereco.CEP", 327, 8).align(Align::Left),
        Field::text("Sacado.Endereco.Cidade", 335, 15),
        Field::text("Sacado.Endereco.Estado", 350, 2).align(Align::Right),
        Field::blank(352, 43),
        Field::digits("sequencia", 395, 6),
    });
    return layout;
}

// Apart from its type and blanks, the trailer carries just the sequence number: 1 + 393 + 6 places
// make 400.
const RecordLayout& trailerRemessa()
{
    static const RecordLayout layout("CNAB400, trailer de remessa", 400, {
        Field::constant("tipo", 1, 1, "9"),
        Field::blank(2, 393),
        Field::digits("sequencia", 395, 6),
    });
    return layout;
}

// The 19 places of the constant span record type, operation and service in one piece, so a
// remittance header, which begins with "01REMESSA01", does not match it. The date and file number
// are optional, but the sequence is not.
const RecordLayout& cabecalhoRetorno()
{
    static const RecordLayout layout("CNAB400, header de retorno", 400, {
        Field::constant("tipo", 1, 19, "02RETORNO01COBRANCA"),
        Field::blank(20, 27),
        Field::text("empresa", 47, 30),
        Field::text("banco", 77, 3),
        Field::blank(80, 15),
        Field::date("DataArquivo", 95, "DDMMYY").pivotYear(70).optional(),
        Field::blank(101, 8),
        Field::digits("NumeroArquivo", 109, 5).optional(),
        Field::blank(114, 281),
        Field::digits("sequencia", 395, 6),
    });
    return layout;
}

// The names are the keys by which lerRetorno looks up its codes, so renaming a field here means
// changing the lookup too. DDMMYY holds no century, and pivotYear settles it for the credit date.
// Account, carteira and nosso número are text here, although the remittance declares them as
// digits. The optional amounts and dates are those that a line may leave empty.
const RecordLayout& detalheRetorno()
{
    static const RecordLayout layout("CNAB400, detalhe de retorno", 400, {
        Field::constant("tipo", 1, 1, "1"),
        Field::text("Cedente.TipoInscricao", 2, 2),
        Field::text("Cedente.NumeroCPFCGC", 4, 14),
        Field::text("Cedente.ContaBancaria.CodigoAgencia", 18, 4),
        Field::blank(22, 2),
        Field::text("Cedente.ContaBancaria.NumeroConta", 24, 5),
        Field::text("Cedente.ContaBancaria.DigitoConta", 29, 1),
        Field::blank(30, 8),
        Field::text("SeuNumero", 38, 25),
        Field::text("NossoNumero", 63, 8),
        Field::blank(71, 12),
        Field::text("Carteira", 83, 3),
        Field::blank(86, 23),
        Field::digits("TipoOcorrencia", 109, 2),
        Field::blank(111, 42),
        Field::amount("ValorDocumento", 153, 13, 2).optional(),
        Field::blank(166, 8),
        Field::digits("EspecieDocumento", 174, 2).optional(),
        Field::amount("ValorDespesaCobranca", 176, 13, 2).optional(),
        Field::blank(189, 26),
        Field::amount("ValorIOF", 215, 13, 2).optional(),
        Field::amount("ValorAbatimento", 228, 13, 2).optional(),
        Field::amount("ValorDesconto", 241, 13, 2).optional(),
        Field::blank(254, 13),
        Field::amount("ValorMoraJuros", 267, 13, 2).optional(),
        Field::amount("ValorOutrosCreditos", 280, 13, 2).fill(' ').optional(),
        Field::blank(293, 3),
        Field::date("DataCredito", 296, "DDMMYY").pivotYear(70).optional(),
        Field::blank(302, 23),
        Field::text("Sacado.Nome", 325, 30),
        Field::blank(355, 40),
        Field::digits("sequencia", 395, 6),
    });
    return layout;
}

// An occurrence without a code is refused instead of getting a default, because the code tells the
// bank what to do with the title. The refusal comes while the detail is still being filled, before
// its line is added. Falhar does not return, so no path leaves the switch without a value.
std::string ocorrenciaRemessa(const TbsTitulo& t)
{
    switch (t.TipoOcorrencia) {
    case toRemessaRegistrar: return "01";
    case toRemessaBaixar: return "02";
    case toRemessaConcederAbatimento: return "04";
    case toRemessaCancelarAbatimento: return "05";
    case toRemessaAlterarVencimento: return "06";
    case toRemessaProtestar: return "09";
    case toRemessaCancelarInstrucaoProtesto: return "18";
    case toRemessaDispensarJuros: return "47";
    case toRemessaAlterarNumeroControle: return "08";
    default:
        Falhar("Ocorrência inválida em remessa - Nosso número: %s / Seu número: %s", {t.NossoNumero, t.SeuNumero});
    }
}

// Several kinds share one code, so the way back through especieRetorno is not exact:
// edNotaPromissoriaRural goes out as "02" and would come back as edNotaPromissoria. Unlike an
// occurrence, a kind without its own code is accepted and sent as "99", which reads back as
// edOutros.
std::string_view especieRemessa(TEspecieDocumento e)
{
    switch (e) {
    case edDuplicataMercantil:
    case edDuplicataMercantialIndicacao: return "01";
    case edNotaPromissoria:
    case edNotaPromissoriaRural: return "02";
    case edNotaSeguro: return "03";
    case edMensalidadeEscolar: return "04";
    case edRecibo: return "05";
    case edContrato: return "06";
    case edCosseguros: return "07";
    case edDuplicataServico:
    case edDuplicataServicoIndicacao: return "08";
    case edLetraCambio: return "09";
    case edNotaDebito: return "13";
    default: return "99";
    }
}

// The code arrives as a number, so "06" in the file is 6 here. Codes 6 and 8 both count as a
// settled title. An unlisted code, such as 10, becomes toRetornoOutrasOcorrencias and does not
// stop the reading.
TTipoOcorrencia ocorrenciaRetorno(int codigo)
{
    switch (codigo) {
    case 2: return toRetornoRegistroConfirmado;
    case 3: return toRetornoRegistroRecusado;
    case 6:
    case 8: return toRetornoLiquidado;
    case 9: return toRetornoBaixado;
    case 11: return toRetornoTituloEmSer;
    case 12: return toRetornoAbatimentoConcedido;
    case 13: return toRetornoAbatimentoCancelado;
    case 14: return toRetornoVencimentoAlterado;
    case 16:
    case 17: return toRetornoComandoRecusado;
    case 19: return toRetornoRecebimentoInstrucaoProtestar;
    case 20: return toRetornoRecebimentoInstrucaoSustarProtesto;
    case 23: return toRetornoEncaminhadoACartorio;
    case 32: return toRetornoProtestado;
    case 34:
    case 45: return toRetornoDespesasProtesto;
    case 35:
    case 46: return toRetornoDespesasSustacaoProtesto;
    // This list has gaps on purpose of the cases around it: 32, 34, 35, 45 and 46 are handled
    // above, while 31, 47, 49 and 50 go to the default. Turning it into a range would change their
    // meaning or repeat a case label.
    case 26: case 27: case 28: case 29: case 30: case 33: case 36: case 37: case 38: case 39: case 40:
    case 41: case 42: case 43: case 44: case 48: case 51: case 52: case 53: case 54: case 55: case 56:
        return toRetornoDebitoTarifas;
    default: return toRetornoOutrasOcorrencias;
    }
}

// Takes the number from places 174 and 175 of the detail. Both 99 and 0 end in edOutros, so a kind
// that is not recognised never refuses the title.
TEspecieDocumento especieRetorno(int codigo)
{
    switch (codigo) {
    case 1: return edDuplicataMercantil;
    case 2: return edNotaPromissoria;
    case 3: return edNotaSeguro;
    case 4: return edMensalidadeEscolar;
    case 5: return edRecibo;
    case 6: return edContrato;
    case 7: return edCosseguros;
    case 8: return edDuplicataServico;
    case 9: return edLetraCambio;
    case 13: return edNotaDebito;
    default: return edOutros;
    }
}

// Checks the requested layout at once, then returns three callbacks that write nothing until they
// are run: Abrir adds the header, Titulo one detail and Fechar the trailer. They number the lines
// without a shared counter, each working out its own place from its arguments.
RemessaEmPartes partesRemessa(std::string_view banco, const std::string& nomeBanco, TbsCobranca& cobranca)
{
    ExigirLeiaute(cobranca, banco, laCNAB400, false);
    RemessaEmPartes partes;
    // The callbacks outlive this call, so nomeBanco is captured as a copy; the reference may be
    // bound to a temporary string. banco is captured as a view, which holds because the callers
    // pass literals. A caller with a bank code in a local string would leave the view dangling.
    partes.Abrir = [banco, nomeBanco](TbsCobranca& c, const TbsTitulo& primeiro, RemessaEmPartes::Linhas& linhas) {
        const auto& ced = primeiro.Cedente;
        const auto& conta = ced.ContaBancaria;
        Registro r(cabecalhoRemessa(), c, primeiro, 0);
        // The first title's beneficiary and account speak for the whole file; a later title with
        // another account changes its own detail but not this header. The bank's name is fitted to
        // 15 places before it is handed over, so a longer name is cut to the field's width.
        r.numero("Cedente.ContaBancaria.CodigoAgencia", conta.CodigoAgencia)
            .numero("Cedente.ContaBancaria.NumeroConta", conta.NumeroConta)
            .texto("Cedente.ContaBancaria.DigitoConta", conta.DigitoConta)
            .texto("Cedente.Nome", ced.Nome)
            .numero("Cedente.ContaBancaria.Banco.Codigo", banco)
            .codigo("Cedente.ContaBancaria.Banco.Nome", FormatarCampo(nomeBanco, 15, true, ' '))
            .data("DataArquivo", c.DataArquivo);
        linhas.push_back(r.linha());
    };
    partes.Titulo = [banco, nomeBanco](TbsCobranca& c, const TbsTitulo& t, int k, RemessaEmPartes::Linhas& linhas) {
        const auto& ced = t.Cedente;
        const auto& conta = ced.ContaBancaria;
        // The header names a single bank, so a title of another one stops the remittance here
        // instead of going out under the wrong code. The title's code is padded to three places to
        // compare like with like, and an empty one can't match.
        if (FormatarCampo(conta.Banco.Codigo(), 3, false, '0') != banco)
            Falhar("Titulo não pertence ao banco %s - %s", {banco, nomeBanco});
        Registro r(detalheRemessa(), c, t, k);
        r.codigo("Cedente.TipoInscricao", std::string(Inscricao400(ced.TipoInscricao)))
            .numero("Cedente.NumeroCPFCGC", ced.NumeroCPFCGC)
            .numero("Cedente.ContaBancaria.CodigoAgencia", conta.CodigoAgencia)
            .numero("Cedente.ContaBancaria.NumeroConta", conta.NumeroConta)
            .texto("Cedente.ContaBancaria.DigitoConta", conta.DigitoConta)
            .texto("SeuNumero", t.SeuNumero)
            .numero("NossoNumero", t.NossoNumero)
            .numero("Carteira", t.Carteira)
            .codigo("TipoOcorrencia", ocorrenciaRemessa(t))
            .texto("NumeroDocumento", t.NumeroDocumento)
            .data("DataVencimento", t.DataVencimento)
            .valor("ValorDocumento", t.ValorDocumento)
            .numero("Cedente.ContaBancaria.Banco.Codigo", banco)
            .codigo("EspecieDocumento", std::string(especieRemessa(t.EspecieDocumento)))
            .codigo("AceiteDocumento", t.AceiteDocumento == adSim ? "A" : "N")
            .data("DataDocumento", t.DataDocumento)
            .valor("ValorMoraJuros", t.ValorMoraJuros)
            .dataOpcional("DataDesconto", t.DataDesconto)
            .valor("ValorDesconto", t.ValorDesconto)
            .valor("ValorIOF", t.ValorIOF)
            .valor("ValorAbatimento", t.ValorAbatimento)
            .codigo("Sacado.TipoInscricao", std::string(Inscricao400(t.Sacado.TipoInscricao)))
            .numero("Sacado.NumeroCPFCGC", t.Sacado.NumeroCPFCGC)
            .numero("sequencia", k + 2);
        // The payer's name and address have fields in the layout but are not set in the chain
        // above, so this call has to come before linha() builds the text.
        EnderecoSacado(r, t.Sacado);
        linhas.push_back(r.linha());
    };
    partes.Fechar = [](TbsCobranca& c, const TbsTitulo& primeiro, int titulos, int, RemessaEmPartes::Linhas& linhas) {
        Registro r(trailerRemessa(), c, primeiro, 0);
        r.numero("sequencia", titulos + 2);
        linhas.push_back(r.linha());
    };
    return partes;
}

// Reads the header once, then turns each detail into a title that starts from the header's
// beneficiary. The collection's titles are cleared before anything is checked, so a return that is
// refused, even an empty one, still leaves the earlier titles gone.
bool lerRetorno(std::string_view banco, const std::string& nomeBanco, TbsCobranca& c, const std::vector<std::string>& linhas)
{
    c.Titulos.Clear();
    if (linhas.empty())
        Falhar("O retorno está vazio. Não há dados para processar", {});
    LeitorRetorno leitor(c, linhas);
    // This check comes before the header is decoded, so a file of another kind or bank is refused
    // with a message that names the bank. The beneficiary it returns is the starting point for
    // every title below.
    const TbsCedente cedente = LerCabecalho400(leitor, banco, nomeBanco, " não é um arquivo de retorno de cobrança");
    const textfile::Record h = leitor.Decodificar(cabecalhoRetorno(), 1);
    const auto data = Data(h, "DataArquivo");
    const int numero = Inteiro(h, "NumeroArquivo");
    for (int i = 2; i < leitor.Linhas(); ++i) {
        // Other record types are passed over before decoding, because the detail layout demands
        // "1" in its first place.
        if (Posicoes(leitor.Linha(i), 1, 1) != "1")
            continue;
        const textfile::Record d = leitor.Decodificar(detalheRetorno(), i);
        auto t = std::make_unique<TbsTitulo>();
        // The header's beneficiary must be copied before LerDetalhe400 runs; afterwards it would
        // overwrite what the detail line put into the same title.
        t->Cedente = cedente;
        LerDetalhe400(d, *t);
        // The detail has no field for the beneficiary code, so the account number and its digit
        // serve as one. Both are known only once LerDetalhe400 has filled the account.
        t->Cedente.CodigoCedente = t->Cedente.ContaBancaria.NumeroConta;
        t->Cedente.DigitoCodigoCedente = t->Cedente.ContaBancaria.DigitoConta;
        t->TipoOcorrencia = ocorrenciaRetorno(Inteiro(d, "TipoOcorrencia"));
        t->EspecieDocumento = especieRetorno(Inteiro(d, "EspecieDocumento"));
        // The detail brings the payer's name but no registration type, so the type is set to a
        // fixed value.
        t->Sacado.TipoInscricao = tiOutro;
        leitor.Adicionar(std::move(t));
    }
    // Assigned after the loop, so a detail that fails to decode leaves the collection's previous
    // date and file number in place.
    c.DataArquivo = data;
    c.NumeroArquivo = numero;
    return true;
}

} // namespace

// The literal stays alive for the whole program, as the callbacks' view of it requires.
RemessaEmPartes TbsBanco341::PartesRemessa(TbsCobranca& ACobranca)
{
    return partesRemessa("341", GetNomeBanco(), ACobranca);
}

bool TbsBanco341::GerarRemessa(TbsCobranca& ACobranca, std::vector<std::string>& Remessa)
{
    // The whole remittance is made from the same parts that PartesRemessa hands out, so both ways
    // give the same lines. The layout check happens while the parts are made, before
    // GerarPorPartes starts.
    return GerarPorPartes(PartesRemessa(ACobranca), ACobranca, Remessa);
}

bool TbsBanco341::LerRetorno(TbsCobranca& ACobranca, const std::vector<std::string>& Retorno)
{
    return lerRetorno("341", GetNomeBanco(), ACobranca, Retorno);
}

// The code given here ends up in the header, in each detail and in the test of whether a title
// belongs to the bank, so it must have three digits.
RemessaEmPartes TbsBanco653::PartesRemessa(TbsCobranca& ACobranca)
{
    return partesRemessa("653", GetNomeBanco(), ACobranca);
}

bool TbsBanco653::GerarRemessa(TbsCobranca& ACobranca, std::vector<std::string>& Remessa)
{
    return GerarPorPartes(PartesRemessa(ACobranca), ACobranca, Remessa);
}

bool TbsBanco653::LerRetorno(TbsCobranca& ACobranca, const std::vector<std::string>& Retorno)
{
    // The code and name serve to check the header and word its refusal; the details are read
    // exactly as for bank 341.
    return lerRetorno("653", GetNomeBanco(), ACobranca, Retorno);
}

} // namespace bankslip
