// Bank 104's CNAB400 remittance and return. The layout writes neither interest, discount, IOF
// nor rebate, and registers titles only: a title carrying any of those, or another
// instruction, is refused rather than sent without it.

#include "Cnab104.h"

#include "Campos.h"
#include "Registro.h"
#include "Retorno.h"

#include "bankslip/Erro.h"
#include "bankslip/Formatacao.h"
#include "bankslip/bancos/Bancos.h"

namespace bankslip::banco104 {

using namespace bancos;
using textfile::Align;
using textfile::Field;
using textfile::RecordLayout;

namespace {

constexpr std::string_view banco = "104";

// Built once, on the first call, and returned by reference to a static object, as are the other
// layouts here. A field is given by its first position, counted from 1, and its width. Each starts
// where the one before ends, up to 400: the agency at 27 takes 4 places, so the account starts at
// 31. Widening one field means shifting its neighbours.
const RecordLayout& cabecalhoRemessa()
{
    static const RecordLayout layout("CNAB400 104, header de remessa", 400, {
        Field::constant("tipo", 1, 11, "01REMESSA01"),
        Field::constant("servico", 12, 15, "COBRANCA       "),
        Field::digits("Cedente.ContaBancaria.CodigoAgencia", 27, 4),
        Field::digits("Cedente.ContaBancaria.NumeroConta", 31, 11),
        Field::text("Cedente.ContaBancaria.DigitoConta", 42, 1),
        Field::blank(43, 4),
        Field::text("Cedente.Nome", 47, 30),
        Field::digits("Cedente.ContaBancaria.Banco.Codigo", 77, 3),
        Field::constant("nome_banco", 80, 15, "C ECON FEDERAL "),
        Field::date("DataArquivo", 95, "DDMMYY").pivotYear(70),
        Field::blank(101, 289),
        Field::digits("NumeroArquivo", 390, 5),
        Field::constant("sequencia", 395, 6, "000001"),
    });
    return layout;
}

// Constants here are not taken from the title: species "09", acceptance "N" and occurrence "01"
// are the same on every line. SeuNumero is written twice, at 38 in 25 places and at 111 in 10, and
// the second copy has its own field name so that both can be set. The last two of the amount's 13
// places are cents: 1234.56 becomes 0000000123456.
const RecordLayout& detalheRemessa()
{
    static const RecordLayout layout("CNAB400 104, detalhe de remessa", 400, {
        Field::constant("tipo", 1, 1, "1"),
        Field::text("Cedente.TipoInscricao", 2, 2),
        Field::digits("Cedente.NumeroCPFCGC", 4, 14),
        Field::digits("Cedente.ContaBancaria.CodigoAgencia", 18, 4),
        Field::digits("Cedente.ContaBancaria.NumeroConta", 22, 11),
        Field::text("Cedente.ContaBancaria.DigitoConta", 33, 1),
        Field::blank(34, 2),
        Field::constant("zeros", 36, 2, "00"),
        Field::text("SeuNumero", 38, 25),
        Field::digits("NossoNumero", 63, 10),
        Field::digits("DigitoNossoNumero", 73, 1),
        Field::blank(74, 3),
        Field::text("Instrucoes", 77, 30),
        Field::digits("Carteira", 107, 2),
        Field::constant("TipoOcorrencia", 109, 2, "01"),
        Field::text("SeuNumero (111 a 120)", 111, 10),
        Field::date("DataVencimento", 121, "DDMMYY").pivotYear(70),
        Field::amount("ValorDocumento", 127, 13, 2).round(),
        Field::digits("Cedente.ContaBancaria.Banco.Codigo", 140, 3),
        Field::blank(143, 5, '0'),
        Field::constant("EspecieDocumento", 148, 2, "09"),
        Field::constant("AceiteDocumento", 150, 1, "N"),
        Field::date("DataDocumento", 151, "DDMMYY").pivotYear(70),
        Field::blank(157, 4),
        Field::blank(161, 58, '0'),
        Field::text("Sacado.TipoInscricao", 219, 2),
        Field::digits("Sacado.NumeroCPFCGC", 221, 14),
        Field::text("Sacado.Nome", 235, 40),
        Field::text("Sacado.Endereco", 275, 40),
        Field::text("Sacado.Endereco.Bairro", 315, 12),
        Field::digits("Sacado.Endereco.CEP", 327, 8).align(Align::Left),
        Field::text("Sacado.Endereco.Cidade", 335, 15),
        Field::text("Sacado.Endereco.Estado", 350, 2).align(Align::Right),
        Field::blank(352, 16, '0'),
        Field::blank(368, 22),
        Field::constant("fim", 390, 5, "00001"),
        Field::digits("sequencia", 395, 6),
    });
    return layout;
}

const RecordLayout& trailerRemessa()
{
    static const RecordLayout layout("CNAB400 104, trailer de remessa", 400, {
        Field::constant("tipo", 1, 1, "9"),
        Field::blank(2, 393),
        Field::digits("sequencia", 395, 6),
    });
    return layout;
}

const RecordLayout& cabecalhoRetorno()
{
    static const RecordLayout layout("CNAB400 104, header de retorno", 400, {
        Field::constant("tipo", 1, 19, "02RETORNO01COBRANCA"),
        Field::blank(20, 27),
        Field::text("empresa", 47, 30),
        Field::text("banco", 77, 3),
        Field::blank(80, 15),
        Field::date("DataArquivo", 95, "DDMMYY").pivotYear(70).optional(),
        Field::blank(101, 289),
        Field::digits("NumeroArquivo", 390, 5).optional(),
        Field::digits("sequencia", 395, 6),
    });
    return layout;
}

// The agency, account, carteira and nosso número are read as text, though the remittance writes
// them as digits. Amounts and the credit date are optional, but the occurrence at 109 is not.
// LerRetornoCNAB400 looks values up by these names, so a field renamed here has to be renamed
// there too.
const RecordLayout& detalheRetorno()
{
    static const RecordLayout layout("CNAB400 104, detalhe de retorno", 400, {
        Field::constant("tipo", 1, 1, "1"),
        Field::text("Cedente.TipoInscricao", 2, 2),
        Field::text("Cedente.NumeroCPFCGC", 4, 14),
        Field::text("Cedente.ContaBancaria.CodigoAgencia", 18, 4),
        Field::text("Cedente.ContaBancaria.NumeroConta", 22, 11),
        Field::text("Cedente.ContaBancaria.DigitoConta", 33, 1),
        Field::blank(34, 4),
        Field::text("SeuNumero", 38, 25),
        Field::text("NossoNumero", 63, 10),
        Field::blank(73, 7),
        Field::text("MotivoRejeicao", 80, 3),
        Field::blank(83, 24),
        Field::text("Carteira", 107, 2),
        Field::digits("TipoOcorrencia", 109, 2),
        Field::blank(111, 42),
        Field::amount("ValorDocumento", 153, 13, 2).optional(),
        Field::blank(166, 10),
        Field::amount("ValorDespesaCobranca", 176, 13, 2).optional(),
        Field::blank(189, 26),
        Field::amount("ValorIOF", 215, 13, 2).optional(),
        Field::amount("ValorAbatimento", 228, 13, 2).optional(),
        Field::amount("ValorDesconto", 241, 13, 2).optional(),
        Field::blank(254, 13),
        Field::amount("ValorMoraJuros", 267, 13, 2).optional(),
        Field::amount("ValorOutrosCreditos", 280, 13, 2).fill(' ').optional(),
        Field::blank(293, 1),
        Field::date("DataCredito", 294, "DDMMYY").pivotYear(70).optional(),
        Field::blank(300, 25),
        Field::text("Sacado.Nome", 325, 30),
        Field::blank(355, 40),
        Field::digits("sequencia", 395, 6),
    });
    return layout;
}

// Reduces the bank's codes to the library's occurrences, often several to one: 21 and 22 both give
// a settled title, so the difference between them is lost in the result. A code that is not listed
// becomes toRetornoOutrasOcorrencias instead of stopping the reading.
TTipoOcorrencia ocorrenciaRetorno(int codigo)
{
    switch (codigo) {
    case 1: return toRetornoRegistroConfirmado;
    case 2: case 23: case 24: return toRetornoBaixado;
    case 3: return toRetornoAbatimentoConcedido;
    case 4: return toRetornoAbatimentoCancelado;
    case 5: return toRetornoVencimentoAlterado;
    case 6: case 7: case 8: case 9: case 10: case 11: case 12: case 30: return toRetornoDadosAlterados;
    case 20: return toRetornoTituloEmSer;
    case 21: case 22: return toRetornoLiquidado;
    case 25: return toRetornoProtestado;
    case 26: return toRetornoEncaminhadoACartorio;
    case 27: return toRetornoProtestoSustado;
    case 28: case 29: return toRetornoProtestoOuSustacaoEstornado;
    case 31: case 32: return toRetornoDebitoTarifas;
    case 33: return toRetornoBaixaOuLiquidacaoEstornada;
    case 99: return toRetornoRegistroRecusado;
    default: return toRetornoOutrasOcorrencias;
    }
}

// Joins the instructions into the single text the detail record takes. The separator goes before
// each item except the first, so one instruction comes back unchanged and an empty list gives an
// empty string.
std::string instrucoes(const TbsTitulo& t)
{
    std::string texto;
    for (std::size_t i = 0; i < t.Instrucoes.size(); ++i) {
        if (i > 0)
            texto += "\r\n";
        texto += t.Instrucoes[i];
    }
    return texto;
}

} // namespace

// Returns the remittance as three callbacks: Abrir writes the header from the first title, Titulo
// one line per title, Fechar the trailer. They capture nothing and work on their arguments, so
// they stay usable after this function returns. The sequence numbers are right only if the header
// comes first, the titles follow in order of k and the trailer comes last.
RemessaEmPartes PartesCNAB400(TbsCobranca& cobranca)
{
    ExigirLeiaute(cobranca, banco, laCNAB400, false);
    RemessaEmPartes partes;
    partes.Abrir = [](TbsCobranca& c, const TbsTitulo& primeiro, RemessaEmPartes::Linhas& linhas) {
        // Abrir sees only the first title, so Titulo repeats this test; otherwise a title of
        // another bank further down would go out under this header.
        if (FormatarCampo(primeiro.Cedente.ContaBancaria.Banco.Codigo(), 3, false, '0') != banco)
            Falhar("Titulo não pertence ao banco %s - %s", {banco, TbsBanco104::GetNomeBanco()});
        const auto& ced = primeiro.Cedente;
        const auto& conta = ced.ContaBancaria;
        Registro r(cabecalhoRemessa(), c, primeiro, 0);
        r.numero("Cedente.ContaBancaria.CodigoAgencia", conta.CodigoAgencia)
            .numero("Cedente.ContaBancaria.NumeroConta", conta.NumeroConta)
            .texto("Cedente.ContaBancaria.DigitoConta", conta.DigitoConta)
            .texto("Cedente.Nome", ced.Nome)
            .numero("Cedente.ContaBancaria.Banco.Codigo", banco)
            .data("DataArquivo", c.DataArquivo)
            .numero("NumeroArquivo", c.NumeroArquivo);
        linhas.push_back(r.linha());
    };
    partes.Titulo = [](TbsCobranca& c, const TbsTitulo& t, int k, RemessaEmPartes::Linhas& linhas) {
        const auto& ced = t.Cedente;
        const auto& conta = ced.ContaBancaria;
        if (FormatarCampo(conta.Banco.Codigo(), 3, false, '0') != banco)
            Falhar("Titulo não pertence ao banco %s - %s", {banco, TbsBanco104::GetNomeBanco()});
        // The record always carries occurrence "01", so any other instruction would reach the bank
        // as a new registration.
        if (t.TipoOcorrencia != toRemessaRegistrar)
            Falhar("Ocorrência inválida em remessa - Nosso número: %s / Seu número: %s", {t.NossoNumero, t.SeuNumero});
        // The detail layout has no field for these four amounts, so a single non-zero one is
        // enough to refuse the title. The message counts titles from 1, hence k + 1.
        if (!t.ValorMoraJuros.isZero() || !t.ValorDesconto.isZero() || !t.ValorIOF.isZero() || !t.ValorAbatimento.isZero())
            Falhar("O layout CNAB400 do banco 104 não transmite juros, desconto, IOF nem abatimento (título %d, nosso número "
                   "%s); use o layout CNAB240",
                   {std::to_string(k + 1), t.NossoNumero});
        Registro r(detalheRemessa(), c, t, k);
        r.codigo("Cedente.TipoInscricao", std::string(Inscricao400(ced.TipoInscricao)))
            .numero("Cedente.NumeroCPFCGC", ced.NumeroCPFCGC)
            .numero("Cedente.ContaBancaria.CodigoAgencia", conta.CodigoAgencia)
            .numero("Cedente.ContaBancaria.NumeroConta", conta.NumeroConta)
            .texto("Cedente.ContaBancaria.DigitoConta", conta.DigitoConta)
            .texto("SeuNumero", t.SeuNumero)
            .numero("NossoNumero", t.NossoNumero)
            .numero("DigitoNossoNumero", t.CalcularDigitoNossoNumero())
            .texto("Instrucoes", instrucoes(t))
            .numero("Carteira", t.Carteira)
            .texto("SeuNumero (111 a 120)", t.SeuNumero)
            .data("DataVencimento", t.DataVencimento)
            .valor("ValorDocumento", t.ValorDocumento)
            .numero("Cedente.ContaBancaria.Banco.Codigo", banco)
            .data("DataDocumento", t.DataDocumento)
            .codigo("Sacado.TipoInscricao", std::string(Inscricao400(t.Sacado.TipoInscricao)))
            .numero("Sacado.NumeroCPFCGC", t.Sacado.NumeroCPFCGC)
            .numero("sequencia", k + 2);
        // The chain above leaves the payer's name and address fields unset; they have to be filled
        // before linha() is called.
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

// Checks the lines and the header first, then decodes the header, then turns each detail line into
// a title of the collection. The result is true whenever the function returns, so a failure can
// only come out of the helpers as an error.
bool LerRetornoCNAB400(TbsCobranca& c, const std::vector<std::string>& linhas)
{
    IniciarRetorno(c, linhas, 400, laCNAB400);
    LeitorRetorno leitor(c, linhas);
    const TbsCedente cedente = LerCabecalho400(leitor, banco, TbsBanco104::GetNomeBanco(),
                                               " não é um arquivo de retorno de cobrança com layout CNAB400");
    const textfile::Record h = leitor.Decodificar(cabecalhoRetorno(), 1);
    // Lines are numbered from 1 with the header first, so details start at 2. A line whose first
    // character is not "1" is skipped.
    for (int i = 2; i < leitor.Linhas(); ++i) {
        if (Posicoes(leitor.Linha(i), 1, 1) != "1")
            continue;
        const textfile::Record d = leitor.Decodificar(detalheRetorno(), i);
        auto t = std::make_unique<TbsTitulo>();
        // The header's beneficiary goes in before the detail is read, so whatever LerDetalhe400
        // sets is not overwritten by it.
        t->Cedente = cedente;
        LerDetalhe400(d, *t);
        // The bank writes the occurrence at 109-110 and, for a refused title (occurrence 99), the
        // reason of the refusal at 80-82; a line without a reason leaves those blank or zero.
        const std::string motivo = Texto(d, "MotivoRejeicao");
        // A reason made up only of zeros and blanks, such as "000", is stored as empty; "045" is
        // kept whole, with its leading zero.
        t->MotivoRejeicaoComando = motivo.find_first_not_of("0 ") == std::string::npos ? std::string() : motivo;
        t->TipoOcorrencia = ocorrenciaRetorno(Inteiro(d, "TipoOcorrencia"));
        leitor.Adicionar(std::move(t));
    }
    // Set after the loop, so a detail line that fails to decode stops the reading before these two
    // are changed.
    c.DataArquivo = Data(h, "DataArquivo");
    c.NumeroArquivo = Inteiro(h, "NumeroArquivo");
    return true;
}

} // namespace bankslip::banco104
