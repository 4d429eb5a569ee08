// Bank 104: the choice of layout, and the CNAB240 remittance (file header, batch header, a P and
// a Q segment per title, batch trailer, file trailer) and return (T and U segments per title,
// in one batch or more).

#include "bankslip/bancos/Bancos.h"

#include "Campos.h"
#include "Cnab104.h"
#include "Registro.h"
#include "Retorno.h"

#include "bankslip/Digitos.h"
#include "bankslip/Erro.h"
#include "bankslip/Formatacao.h"

#include <cmath>
#include <optional>

namespace bankslip {

namespace banco104 {

using namespace bancos;
using textfile::Align;
using textfile::Field;
using textfile::RecordLayout;

namespace {

// The one bank code against which the remittance checks its titles and the return checks its file
// header. The layouts repeat it as a literal in positions 1 to 3, so the two have to stay equal.
constexpr std::string_view banco = "104";
// The limit comes from the five places of the segment sequence. A title uses two numbers, so title
// 49,999 (index 49998) takes 99997 and 99998, while one more title would need 100000, which has
// six digits.
constexpr int maximoTitulos = 49999;

// First line of the remittance. The fields cover positions 1 to 240 without gap or overlap, so a
// change of one width moves the start of every field after it. The layout is built on the first
// call and shared afterwards, which makes the returned reference valid for the rest of the run.
const RecordLayout& cabecalhoArquivo()
{
    static const RecordLayout layout("CNAB240 104, header de arquivo", 240, {
        Field::constant("banco", 1, 3, "104"),
        Field::constant("lote", 4, 4, "0000"),
        Field::constant("registro", 8, 1, "0"),
        Field::blank(9, 9),
        Field::text("Cedente.TipoInscricao", 18, 1),
        Field::digits("Cedente.NumeroCPFCGC", 19, 14),
        Field::digits("Cedente.CodigoCedente", 33, 16),
        Field::blank(49, 4),
        Field::digits("Cedente.ContaBancaria.CodigoAgencia", 53, 5),
        Field::digits("Cedente.ContaBancaria.DigitoAgencia", 58, 1),
        Field::digits("Cedente.ContaBancaria.NumeroConta", 59, 12),
        Field::digits("Cedente.ContaBancaria.DigitoConta", 71, 1),
        Field::digits("digito_agencia_conta", 72, 1),
        Field::text("Cedente.Nome", 73, 30),
        Field::constant("nome_banco", 103, 30, "CAIXA ECONOMICA FEDERAL       "),
        Field::blank(133, 10),
        Field::constant("remessa", 143, 1, "1"),
        Field::date("DataArquivo", 144, "DDMMYYYY"),
        Field::date("HoraArquivo", 152, "HHMISS"),
        Field::digits("NumeroArquivo", 158, 6),
        Field::constant("versao", 164, 3, "030"),
        Field::constant("densidade", 167, 5, "00000"),
        Field::blank(172, 20),
        Field::text("teste", 192, 20),
        Field::blank(212, 29),
    });
    return layout;
}

// Second line of the remittance. The registration number has 15 places here against 14 in the file
// header, so the beneficiary and account fields that follow start one position later: the agency
// is at 54, not 53. Copying positions from one header to the other would break the record.
const RecordLayout& cabecalhoLote()
{
    static const RecordLayout layout("CNAB240 104, header de lote", 240, {
        Field::constant("banco", 1, 3, "104"),
        Field::constant("lote", 4, 4, "0001"),
        Field::constant("registro", 8, 1, "1"),
        Field::constant("operacao", 9, 1, "R"),
        Field::constant("servico", 10, 2, "01"),
        Field::constant("zeros", 12, 2, "00"),
        Field::constant("versao", 14, 3, "020"),
        Field::blank(17, 1),
        Field::text("Cedente.TipoInscricao", 18, 1),
        Field::digits("Cedente.NumeroCPFCGC", 19, 15),
        Field::digits("Cedente.CodigoCedente", 34, 16),
        Field::blank(50, 4),
        Field::digits("Cedente.ContaBancaria.CodigoAgencia", 54, 5),
        Field::digits("Cedente.ContaBancaria.DigitoAgencia", 59, 1),
        Field::digits("Cedente.ContaBancaria.NumeroConta", 60, 12),
        Field::digits("Cedente.ContaBancaria.DigitoConta", 72, 1),
        Field::digits("digito_agencia_conta", 73, 1),
        Field::text("Cedente.Nome", 74, 30),
        Field::blank(104, 80),
        Field::digits("NumeroArquivo", 184, 8),
        Field::date("DataArquivo", 192, "DDMMYYYY"),
        Field::blank(200, 41),
    });
    return layout;
}

// First of the two lines of a title: account, amounts, dates and instructions. The title's own
// number goes out twice, in 11 places at 63 and in 25 places at 196, under two field names because
// each has to be filled separately.
const RecordLayout& segmentoP()
{
    static const RecordLayout layout("CNAB240 104, segmento P", 240, {
        Field::constant("banco", 1, 3, "104"),
        Field::constant("lote", 4, 4, "0001"),
        Field::constant("registro", 8, 1, "3"),
        Field::digits("sequencia", 9, 5),
        Field::constant("segmento", 14, 1, "P"),
        Field::blank(15, 1),
        Field::text("TipoOcorrencia", 16, 2),
        Field::digits("Cedente.ContaBancaria.CodigoAgencia", 18, 5),
        Field::digits("Cedente.ContaBancaria.DigitoAgencia", 23, 1),
        Field::digits("Cedente.ContaBancaria.NumeroConta", 24, 12),
        Field::digits("Cedente.ContaBancaria.DigitoConta", 36, 1),
        Field::digits("digito_agencia_conta", 37, 1),
        Field::blank(38, 9),
        Field::digits("NossoNumero", 47, 11),
        Field::constant("carteira", 58, 3, "111"),
        Field::text("EmissaoBoleto", 61, 2),
        Field::text("SeuNumero", 63, 11),
        Field::blank(74, 4),
        Field::date("DataVencimento", 78, "DDMMYYYY"),
        Field::amount("ValorDocumento", 86, 15, 2).round(),
        Field::constant("agencia_cobradora", 101, 5, "00000"),
        Field::blank(106, 1),
        Field::text("EspecieDocumento", 107, 2),
        Field::text("AceiteDocumento", 109, 1),
        Field::date("DataDocumento", 110, "DDMMYYYY"),
        Field::text("codigo_juros", 118, 1),
        Field::date("DataMoraJuros", 119, "DDMMYYYY").optional(),
        Field::amount("ValorMoraJuros", 127, 15, 2).round(),
        Field::text("codigo_desconto", 142, 1),
        Field::date("DataDesconto", 143, "DDMMYYYY").optional(),
        Field::amount("ValorDesconto", 151, 15, 2).round(),
        Field::amount("ValorIOF", 166, 15, 2).round(),
        Field::amount("ValorAbatimento", 181, 15, 2).round(),
        Field::text("SeuNumero (196 a 220)", 196, 25),
        Field::text("codigo_protesto", 221, 1),
        Field::digits("DataProtesto", 222, 2),
        Field::text("codigo_baixa", 224, 1),
        Field::digits("DataBaixa", 225, 3),
        Field::constant("moeda", 228, 2, "09"),
        Field::blank(230, 11),
    });
    return layout;
}

// Second line of a title, describing the payer. It has no account fields, so contaDoCedente does
// not apply to it. The postal code is aligned left in its 8 places and the state right in its 2,
// unlike the neighbouring fields, which keep the default alignment of their kind.
const RecordLayout& segmentoQ()
{
    static const RecordLayout layout("CNAB240 104, segmento Q", 240, {
        Field::constant("banco", 1, 3, "104"),
        Field::constant("lote", 4, 4, "0001"),
        Field::constant("registro", 8, 1, "3"),
        Field::digits("sequencia", 9, 5),
        Field::constant("segmento", 14, 1, "Q"),
        Field::blank(15, 1),
        Field::text("TipoOcorrencia", 16, 2),
        Field::text("Sacado.TipoInscricao", 18, 1),
        Field::digits("Sacado.NumeroCPFCGC", 19, 15),
        Field::text("Sacado.Nome", 34, 40),
        Field::text("Sacado.Endereco", 74, 40),
        Field::text("Sacado.Endereco.Bairro", 114, 15),
        Field::digits("Sacado.Endereco.CEP", 129, 8).align(Align::Left),
        Field::text("Sacado.Endereco.Cidade", 137, 15),
        Field::text("Sacado.Endereco.Estado", 152, 2).align(Align::Right),
        Field::blank(154, 16, '0'),
        Field::blank(170, 71),
    });
    return layout;
}

// Closes the single batch. Besides the record count, only constants and filler are written;
// positions 24 to 46 and 70 to 92 are filled with zeros, not spaces.
const RecordLayout& trailerLote()
{
    static const RecordLayout layout("CNAB240 104, trailer de lote", 240, {
        Field::constant("banco", 1, 3, "104"),
        Field::constant("lote", 4, 4, "0001"),
        Field::constant("registro", 8, 1, "5"),
        Field::blank(9, 9),
        Field::digits("registros", 18, 6),
        Field::blank(24, 23, '0'),
        Field::blank(47, 23),
        Field::blank(70, 23, '0'),
        Field::blank(93, 148),
    });
    return layout;
}

// Last line of the remittance. The number of batches is the constant 1, which holds because
// PartesCNAB240 opens just one batch, numbered 0001 in every record between the two file records.
const RecordLayout& trailerArquivo()
{
    static const RecordLayout layout("CNAB240 104, trailer de arquivo", 240, {
        Field::constant("banco", 1, 3, "104"),
        Field::constant("lote", 4, 4, "9999"),
        Field::constant("registro", 8, 1, "9"),
        Field::blank(9, 9),
        Field::constant("lotes", 18, 6, "000001"),
        Field::digits("registros", 24, 6),
        Field::blank(30, 211),
    });
    return layout;
}

// The return records: what the reader takes of each.
const RecordLayout& cabecalhoArquivoRetorno()
{
    // In the return layouts a blank span means positions that are passed over, not positions that
    // must be empty. The direction mark at 143, for one, lies inside the last blank here and is
    // checked on the raw line instead.
    static const RecordLayout layout("CNAB240 104, header de arquivo de retorno", 240, {
        Field::text("banco", 1, 3),
        Field::blank(4, 4),
        Field::constant("registro", 8, 1, "0"),
        Field::blank(9, 9),
        Field::text("Cedente.TipoInscricao", 18, 1),
        Field::text("Cedente.NumeroCPFCGC", 19, 14),
        Field::text("Cedente.CodigoCedente", 33, 16),
        Field::blank(49, 4),
        Field::text("Cedente.ContaBancaria.CodigoAgencia", 53, 5),
        Field::text("Cedente.ContaBancaria.DigitoAgencia", 58, 1),
        Field::text("Cedente.ContaBancaria.NumeroConta", 59, 12),
        Field::text("Cedente.ContaBancaria.DigitoConta", 71, 1),
        Field::blank(72, 1),
        Field::text("Cedente.Nome", 73, 30),
        Field::blank(103, 138),
    });
    return layout;
}

// Only the file number and date are taken, and both may be missing. The operation and service in
// positions 9 to 11 fall in a skipped span, so the reader tests them itself before it decodes with
// this layout.
const RecordLayout& cabecalhoLoteRetorno()
{
    static const RecordLayout layout("CNAB240 104, header de lote de retorno", 240, {
        Field::blank(1, 7),
        Field::constant("registro", 8, 1, "1"),
        Field::blank(9, 175),
        Field::digits("NumeroArquivo", 184, 8).optional(),
        Field::date("DataArquivo", 192, "DDMMYYYY").optional(),
        Field::blank(200, 41),
    });
    return layout;
}

// Identifies the title and says what happened to it. The occurrence code is the one numeric field
// that is not optional, because the title's state is derived from it; due date and amounts may be
// absent.
const RecordLayout& segmentoT()
{
    static const RecordLayout layout("CNAB240 104, segmento T", 240, {
        Field::blank(1, 7),
        Field::constant("registro", 8, 1, "3"),
        Field::blank(9, 5),
        Field::constant("segmento", 14, 1, "T"),
        Field::blank(15, 1),
        Field::digits("TipoOcorrencia", 16, 2),
        Field::blank(18, 29),
        Field::text("NossoNumero", 47, 11),
        Field::blank(58, 1),
        Field::text("SeuNumero", 59, 11),
        Field::blank(70, 4),
        Field::date("DataVencimento", 74, "DDMMYYYY").optional(),
        Field::amount("ValorDocumento", 82, 15, 2).optional(),
        Field::blank(97, 36),
        Field::text("Sacado.TipoInscricao", 133, 1),
        Field::text("Sacado.NumeroCPFCGC", 134, 15),
        Field::text("Sacado.Nome", 149, 40),
        Field::blank(189, 10),
        Field::amount("ValorDespesaCobranca", 199, 15, 2).optional(),
        Field::text("MotivoRejeicaoComando", 214, 10),
        Field::blank(224, 17),
    });
    return layout;
}

// Carries the amounts and the credit date of the title named by the T segment before it. The
// record is decoded without any title number, so its position after that T is the only link
// between the two.
const RecordLayout& segmentoU()
{
    static const RecordLayout layout("CNAB240 104, segmento U", 240, {
        Field::blank(1, 7),
        Field::constant("registro", 8, 1, "3"),
        Field::blank(9, 5),
        Field::constant("segmento", 14, 1, "U"),
        Field::blank(15, 3),
        Field::amount("ValorMoraJuros", 18, 15, 2).optional(),
        Field::amount("ValorDesconto", 33, 15, 2).optional(),
        Field::amount("ValorAbatimento", 48, 15, 2).optional(),
        Field::amount("ValorIOF", 63, 15, 2).optional(),
        Field::blank(78, 30),
        Field::amount("ValorOutrasDespesas", 108, 15, 2).fill(' ').optional(),
        Field::amount("ValorOutrosCreditos", 123, 15, 2).fill(' ').optional(),
        Field::blank(138, 8),
        Field::date("DataCredito", 146, "DDMMYYYY").optional(),
        Field::blank(154, 87),
    });
    return layout;
}

// Decoded before any other record of the return, for the count that shows whether the file is
// whole.
const RecordLayout& trailerArquivoRetorno()
{
    static const RecordLayout layout("CNAB240 104, trailer de arquivo de retorno", 240, {
        Field::blank(1, 7),
        Field::constant("registro", 8, 1, "9"),
        Field::blank(9, 15),
        Field::digits("registros", 24, 6),
        Field::blank(30, 211),
    });
    return layout;
}

// A type that is neither a person nor a company becomes 3 here but 9 in inscricaoSacado, so the
// two functions cannot be merged.
std::string inscricaoCedente(TTipoInscricao tipo)
{
    return tipo == tiPessoaFisica ? "1" : tipo == tiPessoaJuridica ? "2" : "3";
}

std::string inscricaoSacado(TTipoInscricao tipo)
{
    return tipo == tiPessoaFisica ? "1" : tipo == tiPessoaJuridica ? "2" : "9";
}

// Turns the requested instruction into the movement code written in both segments. Waiving
// interest and changing the payer's name or address share code 31. An occurrence outside this
// list, such as one that belongs to returns, is refused by name and number and not sent under a
// default code.
std::string movimento(const TbsTitulo& t)
{
    switch (t.TipoOcorrencia) {
    case toRemessaRegistrar: return "01";
    case toRemessaBaixar: return "02";
    case toRemessaConcederAbatimento: return "04";
    case toRemessaCancelarAbatimento: return "05";
    case toRemessaAlterarVencimento: return "06";
    case toRemessaConcederDesconto: return "07";
    case toRemessaCancelarDesconto: return "08";
    case toRemessaProtestar: return "09";
    case toRemessaCancelarInstrucaoProtesto: return "10";
    case toRemessaDispensarJuros:
    case toRemessaAlterarNomeEnderecoSacado: return "31";
    default:
        Falhar("Ocorrência inválida em remessa - Nosso número: %s / Seu número: %s", {t.NossoNumero, t.SeuNumero});
    }
}

// A kind of document without a code of its own goes out as 99, so unlike movimento this mapping
// refuses nothing.
std::string_view especie(TEspecieDocumento e)
{
    switch (e) {
    case edCheque: return "01";
    case edDuplicataMercantil: return "02";
    case edDuplicataMercantialIndicacao: return "03";
    case edDuplicataServico: return "04";
    case edDuplicataServicoIndicacao: return "05";
    case edDuplicataRural: return "06";
    case edLetraCambio: return "07";
    case edNotaCreditoComercial: return "08";
    case edNotaCreditoExportacao: return "09";
    case edNotaCreditoIndustrial: return "10";
    case edNotaCreditoRural: return "11";
    case edNotaPromissoria: return "12";
    case edNotaPromissoriaRural: return "13";
    case edTriplicataMercantil: return "14";
    case edTriplicataServico: return "15";
    case edNotaSeguro: return "16";
    case edRecibo: return "17";
    case edFatura: return "18";
    case edNotaDebito: return "19";
    case edApoliceSeguro: return "20";
    case edMensalidadeEscolar: return "21";
    case edParcelaConsorcio: return "22";
    default: return "99";
    }
}

// Three ways of issuing have their own code; any other value becomes 52.
std::string_view emissao(TEmissaoBoleto e)
{
    switch (e) {
    case ebBancoEmite: return "11";
    case ebClienteEmite: return "22";
    case ebBancoReemite: return "41";
    default: return "52";
    }
}

// Reduces the bank's movement code to the common occurrence. Different codes may meet in one
// result: 3 and 30 are both a refused registration, 6 and 17 both a settlement. A code not listed
// becomes toRetornoOutrasOcorrencias without an error, and the reader keeps the original text in
// OcorrenciaOriginal so that it can still be told apart.
TTipoOcorrencia movimentoRetorno(int codigo)
{
    switch (codigo) {
    case 2: return toRetornoRegistroConfirmado;
    case 3: case 30: return toRetornoRegistroRecusado;
    case 6: case 17: return toRetornoLiquidado;
    case 9: return toRetornoBaixado;
    case 12: return toRetornoRecebimentoInstrucaoConcederAbatimento;
    case 13: return toRetornoRecebimentoInstrucaoCancelarAbatimento;
    case 14: return toRetornoRecebimentoInstrucaoAlterarVencimento;
    case 19: return toRetornoRecebimentoInstrucaoProtestar;
    case 20: return toRetornoRecebimentoInstrucaoSustarProtesto;
    case 23: return toRetornoEncaminhadoACartorio;
    case 24: return toRetornoRetiradoDeCartorio;
    case 25: return toRetornoProtestado;
    case 26: return toRetornoComandoRecusado;
    case 27: return toRetornoRecebimentoInstrucaoAlterarDados;
    case 28: return toRetornoDebitoTarifas;
    case 36: return toRetornoRecebimentoInstrucaoConcederDesconto;
    case 37: return toRetornoRecebimentoInstrucaoCancelarDesconto;
    case 43: return toRetornoProtestoOuSustacaoEstornado;
    case 44: return toRetornoBaixaOuLiquidacaoEstornada;
    case 45: return toRetornoDadosAlterados;
    default: return toRetornoOutrasOcorrencias;
    }
}

// The whole days between two date-times: the difference truncated.
std::int64_t diasApos(base::DateTime vencimento, base::DateTime data)
{
    // The absolute value hides which date comes first, so callers have to compare the two dates
    // beforehand. A due date on the 10th at 0:00 and a date on the 15th at 18:00 differ by 5.75
    // days and give 5.
    return static_cast<std::int64_t>(std::trunc(std::abs(data.toDays() - vencimento.toDays())));
}

// The account's digit over agency (5) and account (12): modulo 11 with weight 9, 11 - r, and 0
// for the remainders 0 and 1.
std::string digitoAgenciaConta(const TbsContaBancaria& conta)
{
    // Both numbers are padded with zeros before they are joined. With a fixed 12 places for the
    // account, the agency's digits keep the same weights however short the account number is.
    return CalcularModulo11(FormatarCampo(conta.CodigoAgencia, 5, false, '0') + FormatarCampo(conta.NumeroConta, 12, false, '0'),
                            9, false);
}

// Fills the account fields shared by the file header, the batch header and the P segment. It finds
// them by name, so those three layouts must keep the same field names even though the positions
// differ. The joint digit is calculated here and not taken from the account.
void contaDoCedente(Registro& r, const TbsContaBancaria& conta)
{
    r.numero("Cedente.ContaBancaria.CodigoAgencia", conta.CodigoAgencia)
        .numero("Cedente.ContaBancaria.DigitoAgencia", conta.DigitoAgencia)
        .numero("Cedente.ContaBancaria.NumeroConta", conta.NumeroConta)
        .numero("Cedente.ContaBancaria.DigitoConta", conta.DigitoConta);
    r.codigo("digito_agencia_conta", digitoAgenciaConta(conta));
}

// Compares the bank code after padding it to three places. It runs for the first title before the
// headers are written and again for every title, since a collection could mix titles of several
// banks.
void exigirBanco(const TbsTitulo& t)
{
    if (FormatarCampo(t.Cedente.ContaBancaria.Banco.Codigo(), 3, false, '0') != banco)
        Falhar("O título (Nosso Número: %s) não pertence ao banco %s (%s)", {t.NossoNumero, banco, TbsBanco104::GetNomeBanco()});
}

} // namespace

// Returns the remittance as three steps that append lines: opening, one title, closing. The layout
// is checked at once, before any step runs. The steps capture nothing and receive the collection
// as an argument, so the returned value does not depend on the reference given here.
RemessaEmPartes PartesCNAB240(TbsCobranca& cobranca)
{
    ExigirLeiaute(cobranca, banco, laCNAB240, true);
    RemessaEmPartes partes;
    // Writes the file header and then the batch header. The beneficiary comes from the first title
    // alone, so its data stands in both headers for the whole file.
    partes.Abrir = [](TbsCobranca& c, const TbsTitulo& primeiro, RemessaEmPartes::Linhas& linhas) {
        exigirBanco(primeiro);
        const auto& ced = primeiro.Cedente;
        {
            // Header and trailer records belong to no single title, so they are built with the
            // first title and index 0.
            Registro r(cabecalhoArquivo(), c, primeiro, 0);
            r.codigo("Cedente.TipoInscricao", inscricaoCedente(ced.TipoInscricao))
                .numero("Cedente.NumeroCPFCGC", ced.NumeroCPFCGC)
                .numero("Cedente.CodigoCedente", ced.CodigoCedente);
            contaDoCedente(r, ced.ContaBancaria);
            // Date and time of the file are two fields cut from the same DataArquivo. The test
            // mark is written only for a test movement; otherwise its 20 places get an empty text.
            r.texto("Cedente.Nome", ced.Nome)
                .data("DataArquivo", c.DataArquivo)
                .data("HoraArquivo", c.DataArquivo)
                .numero("NumeroArquivo", c.NumeroArquivo)
                .codigo("teste", c.TipoMovimento == tmRemessaTeste ? "REMESSA-TESTE" : "");
            linhas.push_back(r.linha());
        }
        {
            Registro r(cabecalhoLote(), c, primeiro, 0);
            r.codigo("Cedente.TipoInscricao", inscricaoCedente(ced.TipoInscricao))
                .numero("Cedente.NumeroCPFCGC", ced.NumeroCPFCGC)
                .numero("Cedente.CodigoCedente", ced.CodigoCedente);
            contaDoCedente(r, ced.ContaBancaria);
            r.texto("Cedente.Nome", ced.Nome).numero("NumeroArquivo", c.NumeroArquivo).data("DataArquivo", c.DataArquivo);
            linhas.push_back(r.linha());
        }
    };
    // Appends the P and Q lines of one title, in that order. The index k counts from zero and sets
    // the sequence numbers, so it must rise by one per title with no gaps.
    partes.Titulo = [](TbsCobranca& c, const TbsTitulo& t, int k, RemessaEmPartes::Linhas& linhas) {
        if (k >= maximoTitulos)
            Falhar("A remessa CNAB240 comporta no máximo 49.999 títulos por lote", {});
        exigirBanco(t);
        // Found before either segment is built, so a title with an unsupported occurrence leaves
        // no line behind. Both segments then carry the same code.
        const std::string mov = movimento(t);
        Registro p(segmentoP(), c, t, k);
        // P takes the odd number and Q the even one: title 0 has 1 and 2, title 1 has 3 and 4.
        p.numero("sequencia", 2 * k + 1).codigo("TipoOcorrencia", mov);
        contaDoCedente(p, t.Cedente.ContaBancaria);
        // Interest and discount each form a group of code, date and amount. When the amount is not
        // above zero the code changes to 4 or 0, the date is dropped and zero is written, so a
        // leftover date in the title never goes out beside an absent amount.
        const bool juros = t.ValorMoraJuros.sign() > 0;
        const bool desconto = t.ValorDesconto.sign() > 0;
        p.numero("NossoNumero", t.NossoNumero)
            .codigo("EmissaoBoleto", std::string(emissao(t.EmissaoBoleto)))
            .texto("SeuNumero", t.SeuNumero)
            .data("DataVencimento", t.DataVencimento)
            .valor("ValorDocumento", t.ValorDocumento)
            .codigo("EspecieDocumento", std::string(especie(t.EspecieDocumento)))
            .codigo("AceiteDocumento", t.AceiteDocumento == adSim ? "A" : "N")
            .data("DataDocumento", t.DataDocumento)
            .codigo("codigo_juros", juros ? "1" : "4")
            .dataOpcional("DataMoraJuros", juros ? t.DataMoraJuros : base::DateTime())
            .valor("ValorMoraJuros", juros ? t.ValorMoraJuros : base::Money())
            .codigo("codigo_desconto", desconto ? "1" : "0")
            .dataOpcional("DataDesconto", desconto ? t.DataDesconto : base::DateTime())
            .valor("ValorDesconto", desconto ? t.ValorDesconto : base::Money())
            .valor("ValorIOF", t.ValorIOF)
            .valor("ValorAbatimento", t.ValorAbatimento)
            .texto("SeuNumero (196 a 220)", t.SeuNumero);
        // A default date-time stands for a date that was not given. It is excluded from the two
        // checks below, so a title without protest or write-off date is not refused for having one
        // before its due date.
        const base::DateTime semData;
        // Only calendar days are compared here, so an earlier hour on the due date itself is no
        // reason to refuse.
        if (t.DataProtesto != semData && t.DataProtesto.date() < t.DataVencimento.date())
            p.Recusar("DataProtesto " + t.DataProtesto.toBrDate() + " antes do vencimento " + t.DataVencimento.toBrDate());
        if (t.DataBaixa != semData && t.DataBaixa.date() < t.DataVencimento.date())
            p.Recusar("DataBaixa " + t.DataBaixa.toBrDate() + " antes do vencimento " + t.DataVencimento.toBrDate());
        // A protest date equal to the due date gives code 3 and zero days, the same as no protest.
        // A later one is sent as a distance: due on 10 March and protest on 15 March gives code 1
        // and 05. The comparison also ensures that diasApos receives its dates in the expected
        // order.
        if (t.DataVencimento >= t.DataProtesto) {
            p.codigo("codigo_protesto", "3").numero("DataProtesto", 0);
        } else {
            const auto dias = diasApos(t.DataVencimento, t.DataProtesto);
            // The field has two places, so 99 days is the last value that fits and 100 is refused.
            if (dias > 99)
                p.Recusar("o protesto " + std::to_string(dias) + " dias após o vencimento não cabe em 2 posições (posições "
                          "222 a 223; no máximo 99 dias)");
            p.codigo("codigo_protesto", "1").numero("DataProtesto", dias);
        }
        // Same scheme as the protest, with its own codes: 2 for no write-off and 1 for a number of
        // days. The field has three places, hence the limit of 999.
        if (t.DataVencimento >= t.DataBaixa) {
            p.codigo("codigo_baixa", "2").numero("DataBaixa", 0);
        } else {
            const auto dias = diasApos(t.DataVencimento, t.DataBaixa);
            if (dias > 999)
                p.Recusar("a baixa " + std::to_string(dias) + " dias após o vencimento não cabe em 3 posições (posições "
                          "225 a 227; no máximo 999 dias)");
            p.codigo("codigo_baixa", "1").numero("DataBaixa", dias);
        }
        linhas.push_back(p.linha());

        const auto& s = t.Sacado;
        // Q has to follow its P directly, because the sequence numbers and the payer data refer to
        // the title just written.
        Registro q(segmentoQ(), c, t, k);
        q.numero("sequencia", 2 * k + 2)
            .codigo("TipoOcorrencia", mov)
            .codigo("Sacado.TipoInscricao", inscricaoSacado(s.TipoInscricao))
            .numero("Sacado.NumeroCPFCGC", s.NumeroCPFCGC);
        // Name and address are left to this call, since nothing else here fills those fields of
        // the segment.
        EnderecoSacado(q, s);
        linhas.push_back(q.linha());
    };
    // Writes both trailers. Lines already written and lines waiting in linhas are added together,
    // so the totals hold whether or not the list is empty on entry.
    partes.Fechar = [](TbsCobranca& c, const TbsTitulo& primeiro, int, int escritas, RemessaEmPartes::Linhas& linhas) {
        {
            Registro r(trailerLote(), c, primeiro, 0);
            // The batch count leaves out the file header but includes this trailer, which is not
            // yet in the list. The two cancel out, so no correction is needed: with 3 titles, 2
            // headers and 6 segments precede it and the value is 8, the batch header, the segments
            // and the trailer itself.
            r.numero("registros", static_cast<std::int64_t>(escritas + static_cast<int>(linhas.size())));
            linhas.push_back(r.linha());
        }
        Registro r(trailerArquivo(), c, primeiro, 0);
        // The batch trailer is now in the list and the 1 stands for this very line, so the count
        // covers the whole file. With 3 titles that is 8 + 1 + 1 = 10. The batch trailer must
        // therefore be appended before this sum is taken.
        r.numero("registros", static_cast<std::int64_t>(escritas + static_cast<int>(linhas.size())) + 1);
        linhas.push_back(r.linha());
    };
    return partes;
}

// Checks the file's first and last lines, then walks the records between them with a small state:
// the open batch and the title waiting for its U segment. Faults in the structure leave as
// exceptions, so the result is true whenever it returns. Titles finished before a fault have
// already been handed over.
bool LerRetornoCNAB240(TbsCobranca& c, const std::vector<std::string>& linhas)
{
    IniciarRetorno(c, linhas, 240, laCNAB240);
    LeitorRetorno leitor(c, linhas);
    const std::string& primeira = leitor.Linha(1);
    // A remittance carries 1 in this position, so a file produced by PartesCNAB240 is turned away
    // here and not read as a return.
    if (Posicoes(primeira, 143, 1) != "2")
        throw ErroCobranca(c.NomeArquivo + " não é um arquivo de retorno de cobrança com layout CNAB240");
    if (Posicoes(primeira, 1, 3) != banco)
        throw ErroCobranca(Formatar("Este não é um retorno de cobrança do banco %s - %s", {banco, TbsBanco104::GetNomeBanco()})
                           + " (arquivo " + c.NomeArquivo + ", linha 1, posições 1 a 3: \"" + Posicoes(primeira, 1, 3) + "\")");
    if (Posicoes(primeira, 8, 1) != "0")
        throw ErroCobranca("Este não é um registro HEADER válido para arquivo de retorno de cobrança com layout CNAB240");

    // The file ends with its trailer, which counts the file's lines.
    const int n = leitor.Linhas();
    // The length test comes first so that a file of one line cannot have its header examined as
    // the trailer.
    if (n < 2 || Posicoes(leitor.Linha(n), 8, 1) != "9")
        throw ErroCobranca(Formatar("Arquivo %s incompleto: a última linha (%d) não é um registro trailer",
                                    {c.NomeArquivo, std::to_string(n)}));
    const int contados = Inteiro(leitor.Decodificar(trailerArquivoRetorno(), n), "registros");
    // Catches files that lost or gained lines although both ends are intact. The count includes
    // header and trailer: one batch with two T and U pairs makes 1 + 1 + 4 + 1 + 1 = 8.
    if (contados != n)
        leitor.Falhar(n, "o trailer de arquivo conta " + std::to_string(contados) + " registros e o arquivo tem "
                             + std::to_string(n) + " (posições 24 a 29)");

    const textfile::Record h = leitor.Decodificar(cabecalhoArquivoRetorno(), 1);
    // Read once from the file header and copied into every title, because the segments are not
    // read for beneficiary data.
    TbsCedente cedente;
    cedente.TipoInscricao = InscricaoLida(Texto(h, "Cedente.TipoInscricao"));
    cedente.NumeroCPFCGC = Texto(h, "Cedente.NumeroCPFCGC");
    cedente.CodigoCedente = Texto(h, "Cedente.CodigoCedente");
    cedente.ContaBancaria.Banco.SetCodigo(Texto(h, "banco"));
    cedente.ContaBancaria.CodigoAgencia = Texto(h, "Cedente.ContaBancaria.CodigoAgencia");
    cedente.ContaBancaria.DigitoAgencia = Texto(h, "Cedente.ContaBancaria.DigitoAgencia");
    cedente.ContaBancaria.NumeroConta = Texto(h, "Cedente.ContaBancaria.NumeroConta");
    cedente.ContaBancaria.DigitoConta = Texto(h, "Cedente.ContaBancaria.DigitoConta");
    cedente.Nome = Texto(h, "Cedente.Nome");

    // File date and number are taken from the first batch only; later batch headers are decoded
    // but do not replace them.
    bool primeiroLote = true;
    int loteAberto = 0; // the line of the open batch's header
    std::unique_ptr<TbsTitulo> titulo; // the title of the last T segment
    // Tells whether the waiting title already has its U, so that a second U cannot overwrite the
    // amounts of the first.
    bool comU = false;
    // Hands over the waiting title, if there is one, and leaves titulo null. A title is complete
    // only when something else begins or ends, so this runs at the next T and at the batch
    // trailer. Calling it with no title waiting does nothing.
    auto concluir = [&] {
        if (titulo)
            leitor.Adicionar(std::move(titulo));
        titulo.reset();
    };
    // Lines are numbered from 1. The first and last were checked above, so the loop runs from 2 to
    // n - 1.
    for (int i = 2; i < n; ++i) {
        const std::string& linha = leitor.Linha(i);
        const std::string registro = Posicoes(linha, 8, 1);
        // The line number doubles as the open flag: it is at least 2 inside this loop, which
        // leaves 0 free to mean that no batch is open. Batches may follow one another but not
        // nest.
        if (registro == "1") {
            if (loteAberto)
                leitor.Falhar(i, "o lote aberto na linha " + std::to_string(loteAberto) + " não tem trailer de lote");
            // Read from the raw line because the batch layout skips these positions. One batch of
            // another kind stops the whole file, even after good batches.
            if (Posicoes(linha, 9, 3) != "T01")
                throw ErroCobranca("Este não é um lote de retorno de cobrança (arquivo " + c.NomeArquivo + ", linha "
                                   + std::to_string(i) + ", posições 9 a 11: \"" + Posicoes(linha, 9, 3) + "\")");
            const textfile::Record lote = leitor.Decodificar(cabecalhoLoteRetorno(), i);
            if (primeiroLote) {
                c.DataArquivo = Data(lote, "DataArquivo");
                c.NumeroArquivo = Inteiro(lote, "NumeroArquivo");
                primeiroLote = false;
            }
            loteAberto = i;
        } else if (registro == "5") {
            if (!loteAberto)
                leitor.Falhar(i, "trailer de lote sem header de lote (posição 8: \"5\")");
            // Delivers the last title of the batch. It also clears titulo, so a U at the start of
            // the next batch cannot attach to a title of this one.
            concluir();
            loteAberto = 0;
        } else if (registro == "3") {
            if (!loteAberto)
                leitor.Falhar(i, "segmento fora de um lote (posição 8: \"3\")");
            const std::string segmento = Posicoes(linha, 14, 1);
            if (segmento == "T") {
                // The previous title must go out before titulo is replaced, or it would be lost.
                // This also lets through a T that never received a U; its amounts from that
                // segment then keep their initial values.
                concluir();
                const textfile::Record d = leitor.Decodificar(segmentoT(), i);
                titulo = std::make_unique<TbsTitulo>();
                comU = false;
                TbsTitulo& t = *titulo;
                t.Cedente = cedente;
                // The code is kept as text beside the mapped occurrence because the mapping joins
                // several codes into one.
                t.OcorrenciaOriginal = Texto(d, "TipoOcorrencia");
                t.TipoOcorrencia = movimentoRetorno(Inteiro(d, "TipoOcorrencia"));
                t.NossoNumero = Texto(d, "NossoNumero");
                t.SeuNumero = Texto(d, "SeuNumero");
                t.DataVencimento = Data(d, "DataVencimento");
                t.ValorDocumento = Valor(d, "ValorDocumento");
                t.Sacado.TipoInscricao = InscricaoLida(Texto(d, "Sacado.TipoInscricao"));
                t.Sacado.NumeroCPFCGC = Texto(d, "Sacado.NumeroCPFCGC");
                t.Sacado.Nome = Texto(d, "Sacado.Nome");
                t.ValorDespesaCobranca = Valor(d, "ValorDespesaCobranca");
                t.MotivoRejeicaoComando = Texto(d, "MotivoRejeicaoComando");
            } else if (segmento == "U") {
                // A U is accepted only once per T. With no title number to compare, a stray or
                // repeated U would otherwise put its amounts on the wrong title.
                if (!titulo || comU)
                    leitor.Falhar(i, "segmento U sem o segmento T do seu título (posição 14: \"U\")");
                const textfile::Record d = leitor.Decodificar(segmentoU(), i);
                TbsTitulo& t = *titulo;
                t.ValorMoraJuros = Valor(d, "ValorMoraJuros");
                t.ValorDesconto = Valor(d, "ValorDesconto");
                t.ValorAbatimento = Valor(d, "ValorAbatimento");
                t.ValorIOF = Valor(d, "ValorIOF");
                t.ValorOutrasDespesas = Valor(d, "ValorOutrasDespesas");
                t.ValorOutrosCreditos = Valor(d, "ValorOutrosCreditos");
                t.DataCredito = Data(d, "DataCredito");
                comU = true;
            } else {
                // Other segments give a notice and change no state, so one standing between a T
                // and its U does not separate them.
                c.Avisar({0, i, "", 0, segmento, "linha " + std::to_string(i) + ": segmento " + segmento + " ignorado"});
            }
        } else {
            // This includes a file header or file trailer met in the middle, as happens when two
            // files are joined.
            leitor.Falhar(i, "registro de tipo \"" + registro + "\" inesperado (posição 8)");
        }
    }
    // The file trailer does not close a batch by itself. The fault is reported on the last line,
    // with the number of the line where the batch began.
    if (loteAberto)
        leitor.Falhar(n, "o lote aberto na linha " + std::to_string(loteAberto) + " não tem trailer de lote");
    concluir();
    return true;
}

} // namespace banco104

// Chooses the steps from the layout set in the collection; any layout other than these two is
// refused before a line is produced.
RemessaEmPartes TbsBanco104::PartesRemessa(TbsCobranca& ACobranca)
{
    switch (ACobranca.LayoutArquivo) {
    case laCNAB240: return banco104::PartesCNAB240(ACobranca);
    case laCNAB400: return banco104::PartesCNAB400(ACobranca);
    default: Falhar("Layout de arquivo remessa não suportado para o banco 104", {});
    }
}

// Uses the same steps as PartesRemessa offers, so the lines gathered here and those made part by
// part cannot drift apart.
bool TbsBanco104::GerarRemessa(TbsCobranca& ACobranca, std::vector<std::string>& Remessa)
{
    return GerarPorPartes(PartesRemessa(ACobranca), ACobranca, Remessa);
}

// Recognises the layout from the length of the first line and stores it in the collection,
// replacing whatever was set there. Failures do not come back as false; the function returns true
// or does not return normally.
bool TbsBanco104::LerRetorno(TbsCobranca& ACobranca, const std::vector<std::string>& Retorno)
{
    // Cleared before any check, so a return that is refused at once does not leave titles of an
    // earlier reading behind.
    ACobranca.Titulos.Clear();
    if (Retorno.empty())
        Falhar("O retorno está vazio. Não há dados para processar", {});
    // Taking the first line relies on the test for an empty list just above. Only this line
    // decides the layout; its value is passed on to the chosen reader together with all the lines.
    const std::size_t comprimento = ContarCaracteres(Retorno.front());
    if (comprimento == 240) {
        ACobranca.LayoutArquivo = laCNAB240;
        banco104::LerRetornoCNAB240(ACobranca, Retorno);
    } else if (comprimento == 400) {
        ACobranca.LayoutArquivo = laCNAB400;
        banco104::LerRetornoCNAB400(ACobranca, Retorno);
    } else {
        // Set before failing, so the collection does not keep a layout that this return does not
        // have.
        ACobranca.LayoutArquivo = laOutro;
        Falhar("Tamanho de registro inválido: %d", {std::to_string(comprimento)});
    }
    return true;
}

} // namespace bankslip
