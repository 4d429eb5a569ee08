/*
 * Checks how bank return files, in the CNAB400 layout of banks 341, 653 and 104 and the CNAB240
 * layout of bank 104, become titles in a TbsCobranca. Most tests build fixed-width lines with the
 * fixture helpers, join them into bytes and pass them to Ler, which writes a real file, reads it
 * through LerRetorno and hands back the result and the error text. Accepted files are then
 * compared field by field, often by ConferirTitulos against a list of TituloEsperado. Refused
 * files are compared by message and must leave the title list empty. Two tests also call a bank's
 * handler directly with lines in memory, which needs RegistrarBancos to have run first.
 */
#include "CobrancaDeTeste.h"
#include "RetornosDeTeste.h"

#include "bankslip/ClasseBanco.h"
#include "bankslip/Erro.h"
#include "bankslip/TbsCobranca.h"

#include "textfile/Windows1252.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace bankslip;
using base::DateTime;
using base::Money;

// One expected title, filled by position in the tables below, so a new field or a changed order
// means changing each table. The fields are those compared for every layout; whatever only one
// layout delivers is checked separately in its own test.
struct TituloEsperado {
    TTipoOcorrencia ocorrencia;
    const char* original;
    // Empty when the file gives no reason. Bank 104's CNAB400 fills it for the refused title only
    // ("048"), while its CNAB240 fills it for confirmed and paid titles as well ("A1B2").
    const char* motivo;
    const char* nosso;
    const char* seu;
    Money valor;
    TEspecieDocumento especie;
    // A default DateTime() stands for a title with no credit date, as in every row here that is
    // not a payment.
    DateTime credito;
    Money despesa;
    Money juros;
    const char* sacado;
};

// Compares titles in file order, so the expected rows must follow the order of the detail lines.
void ConferirTitulos(const TbsCobranca& c, const std::vector<TituloEsperado>& esperados)
{
    // Stops before the loop can index past the shorter list. A failed ASSERT leaves only this
    // helper, so the calling test still runs its next lines.
    ASSERT_EQ(c.Titulos.Count(), static_cast<int>(esperados.size()));
    for (int i = 0; i < c.Titulos.Count(); ++i) {
        const TbsTitulo& t = c.Titulos[i];
        const auto& e = esperados[static_cast<std::size_t>(i)];
        // Adds the title's position, counted from 1, to each failure below, since the line number
        // alone would not tell which title differed.
        SCOPED_TRACE("título " + std::to_string(i + 1));
        EXPECT_EQ(t.TipoOcorrencia, e.ocorrencia);
        EXPECT_EQ(t.OcorrenciaOriginal, e.original);
        EXPECT_EQ(t.MotivoRejeicaoComando, e.motivo);
        EXPECT_EQ(t.NossoNumero, e.nosso);
        EXPECT_EQ(t.SeuNumero, e.seu);
        EXPECT_EQ(t.ValorDocumento, e.valor);
        EXPECT_EQ(t.EspecieDocumento, e.especie);
        EXPECT_EQ(t.DataCredito, e.credito);
        EXPECT_EQ(t.ValorDespesaCobranca, e.despesa);
        EXPECT_EQ(t.ValorMoraJuros, e.juros);
        EXPECT_EQ(t.Sacado.Nome, e.sacado);
    }
}

// Takes the amount as text so that values such as 5.07 never pass through a binary floating-point
// number.
Money M(const char* texto)
{
    return Money::fromText(texto);
}

// The four details of Retorno341, in order. The table is built before main starts, so nothing it
// calls may depend on RegistrarBancos having run. The last row has code 99, which has no meaning
// of its own in the reader and so falls to toRetornoOutrasOcorrencias while "99" itself is kept.
const std::vector<TituloEsperado> titulos341 = {
    {toRetornoRegistroConfirmado, "02", "", "12345678", "NF-1001/1", M("123.45"), edDuplicataMercantil, DateTime(), M("2.50"),
     M("0"), "JOSE DA CONCEICAO ARAUJO"},
    {toRetornoLiquidado, "06", "", "87654321", "NF-1002", M("5.07"), edNotaPromissoria, DateTime::fromParts(2025, 3, 17), M("1"),
     M("0.10"), "COMERCIO DE MAQUINAS"},
    {toRetornoRegistroRecusado, "03", "", "00000555", "3", M("98765.43"), edOutros, DateTime(), M("2.50"), M("0"),
     "COOPERATIVA RURAL"},
    {toRetornoOutrasOcorrencias, "99", "", "00000556", "4", M("1"), edDuplicataServico, DateTime(), M("2.50"), M("0"), "MARIA"},
};

// Outcome of one reading. When LerRetorno throws, the assignment to resultado is never reached and
// it stays false, so false together with an error text means a refusal.
struct Leitura {
    bool resultado = false;
    std::string erro;
};

// Writes the bytes to disk and reads them back through the public entry point, so decoding, line
// splitting and the choice of bank are all exercised. The text is "(nenhum erro)" when nothing was
// thrown; otherwise it is the message of the exception.
Leitura Ler(TbsCobranca& c, const std::string& bytes, const std::string& nome = "retorno.ret")
{
    RegistrarBancos();
    // One folder serves every call and lives until the program ends. Calls that keep the default
    // name write to the same path, so GravarArquivo has to replace the earlier content.
    static PastaTemporaria pasta;
    c.NomeArquivo = pasta / nome;
    GravarArquivo(c.NomeArquivo, bytes);
    Leitura l;
    l.erro = MensagemDe([&] { l.resultado = c.LerRetorno(); });
    return l;
}

TEST(Retorno, Cnab400Of341And653)
{
    for (const std::string banco : {"341", "653"}) {
        RegistrarBancos();
        TbsCobranca c;
        const Leitura l = Ler(c, JuntarCrLf(Retorno341(banco)));
        ASSERT_EQ(l.erro, "(nenhum erro)") << banco;
        EXPECT_TRUE(l.resultado);
        EXPECT_EQ(c.LayoutArquivo, laCNAB400);
        EXPECT_EQ(c.TipoMovimento, tmRetorno);
        EXPECT_EQ(c.NumeroArquivo, 7);
        EXPECT_EQ(c.DataArquivo, DateTime::fromParts(2025, 3, 14));
        ConferirTitulos(c, titulos341);
        const TbsTitulo& t = c.Titulos[0];
        EXPECT_EQ(t.Cedente.Nome, "KELVO INDUSTRIA E COMERCIO SA");
        EXPECT_EQ(t.Cedente.TipoInscricao, tiPessoaJuridica);
        EXPECT_EQ(t.Cedente.NumeroCPFCGC, "12345678000195");
        EXPECT_EQ(t.Cedente.ContaBancaria.Banco.Codigo(), banco);
        EXPECT_EQ(t.Cedente.ContaBancaria.CodigoAgencia, "0057");
        EXPECT_EQ(t.Cedente.ContaBancaria.NumeroConta, "12345");
        EXPECT_EQ(t.Cedente.CodigoCedente, "12345");
        EXPECT_EQ(t.Cedente.DigitoCodigoCedente, "6");
        EXPECT_EQ(t.Carteira, "109");
        EXPECT_EQ(t.Sacado.TipoInscricao, tiOutro);
    }
}

TEST(Retorno, ReturnOccurrenceAndKindCodesOf341)
{
    // Pairs a code in the file with the occurrence it must give. Several codes share one
    // occurrence (6 and 8 are both payments), and 1 and 57 stand for codes without a mapping.
    const std::pair<int, TTipoOcorrencia> ocorrencias[] = {
        {2, toRetornoRegistroConfirmado}, {3, toRetornoRegistroRecusado}, {6, toRetornoLiquidado}, {8, toRetornoLiquidado},
        {9, toRetornoBaixado}, {11, toRetornoTituloEmSer}, {12, toRetornoAbatimentoConcedido}, {13, toRetornoAbatimentoCancelado},
        {14, toRetornoVencimentoAlterado}, {16, toRetornoComandoRecusado}, {17, toRetornoComandoRecusado},
        {19, toRetornoRecebimentoInstrucaoProtestar}, {20, toRetornoRecebimentoInstrucaoSustarProtesto},
        {23, toRetornoEncaminhadoACartorio}, {32, toRetornoProtestado}, {34, toRetornoDespesasProtesto},
        {45, toRetornoDespesasProtesto}, {35, toRetornoDespesasSustacaoProtesto}, {46, toRetornoDespesasSustacaoProtesto},
        {26, toRetornoDebitoTarifas}, {44, toRetornoDebitoTarifas}, {56, toRetornoDebitoTarifas},
        {1, toRetornoOutrasOcorrencias}, {57, toRetornoOutrasOcorrencias}};
    std::vector<std::string> linhas{Cabecalho400("341", "00001")};
    for (const auto& [codigo, tipo] : ocorrencias) {
        // Codes take two columns, so 2 becomes "02" and 11 stays as it is.
        const std::string texto = (codigo < 10 ? "0" : "") + std::to_string(codigo);
        // The sequence number is the line's position in the file: with only the header present the
        // size is 1, so the first detail gets 2. A gap would make the whole file be refused. The
        // "13" is the document kind, which must come back as edNotaDebito on each title.
        linhas.push_back(Linha341(static_cast<int>(linhas.size()) + 1, {texto, "1", "1", "0000000000100", "13", "", "X"}));
    }
    // With the header and 24 details already in the list, the trailer gets number 26.
    linhas.push_back(Trailer400(static_cast<int>(linhas.size()) + 1));
    TbsCobranca c;
    ASSERT_EQ(Ler(c, JuntarCrLf(linhas)).erro, "(nenhum erro)");
    ASSERT_EQ(c.Titulos.Count(), static_cast<int>(std::size(ocorrencias)));
    for (std::size_t i = 0; i < std::size(ocorrencias); ++i) {
        EXPECT_EQ(c.Titulos[static_cast<int>(i)].TipoOcorrencia, ocorrencias[i].second) << ocorrencias[i].first;
        EXPECT_EQ(c.Titulos[static_cast<int>(i)].EspecieDocumento, edNotaDebito);
    }
}

TEST(Retorno, Cnab400Of104)
{
    TbsCobranca c;
    const Leitura l = Ler(c, JuntarCrLf(Retorno104Cnab400()));
    ASSERT_EQ(l.erro, "(nenhum erro)");
    EXPECT_EQ(c.NumeroArquivo, 7);
    EXPECT_EQ(c.LayoutArquivo, laCNAB400);
    // The occurrence is read at 109-110 and the reason of a refusal at 80-82, each as what it is.
    ConferirTitulos(c, {
        {toRetornoRegistroConfirmado, "01", "", "0012345670", "NF-0012345670", M("123.45"), edRecibo, DateTime(), M("1.50"),
         M("0"), "SACADO 0012345670"},
        {toRetornoLiquidado, "21", "", "0012345678", "NF-0012345678", M("123.45"), edRecibo, DateTime::fromParts(2025, 3, 17),
         M("1.50"), M("0"), "SACADO 0012345678"},
        {toRetornoRegistroRecusado, "99", "048", "0087654321", "NF-0087654321", M("5.07"), edRecibo, DateTime(), M("1.50"),
         M("0"), "SACADO 0087654321"},
        {toRetornoOutrasOcorrencias, "50", "", "0000000555", "NF-0000000555", M("1"), edRecibo, DateTime(), M("1.50"), M("0"),
         "SACADO 0000000555"},
    });
    EXPECT_EQ(c.Titulos[0].Carteira, "14");
    // The account keeps its leading zeros here, while the layout of 341 yields "12345".
    EXPECT_EQ(c.Titulos[0].Cedente.ContaBancaria.NumeroConta, "00000012345");
}

TEST(Retorno, OccurrenceCodesOf104Cnab400)
{
    // Bank 104 numbers its occurrences differently from 341: 2 is a write-off here but a confirmed
    // registration there, and 99 is a refusal here but an unmapped code there. The two tables must
    // not be merged.
    const std::pair<int, TTipoOcorrencia> ocorrencias[] = {
        {1, toRetornoRegistroConfirmado}, {2, toRetornoBaixado}, {23, toRetornoBaixado}, {24, toRetornoBaixado},
        {3, toRetornoAbatimentoConcedido}, {4, toRetornoAbatimentoCancelado}, {5, toRetornoVencimentoAlterado},
        {6, toRetornoDadosAlterados}, {12, toRetornoDadosAlterados}, {30, toRetornoDadosAlterados}, {20, toRetornoTituloEmSer},
        {21, toRetornoLiquidado}, {22, toRetornoLiquidado}, {25, toRetornoProtestado}, {26, toRetornoEncaminhadoACartorio},
        {27, toRetornoProtestoSustado}, {28, toRetornoProtestoOuSustacaoEstornado}, {29, toRetornoProtestoOuSustacaoEstornado},
        {31, toRetornoDebitoTarifas}, {32, toRetornoDebitoTarifas}, {33, toRetornoBaixaOuLiquidacaoEstornada},
        {99, toRetornoRegistroRecusado}, {13, toRetornoOutrasOcorrencias}, {98, toRetornoOutrasOcorrencias}};
    std::vector<std::string> linhas{Cabecalho400("104", "", "00001")};
    for (const auto& [codigo, tipo] : ocorrencias) {
        std::string texto = std::to_string(codigo);
        // Pads to two digits: "1" gains one zero, "23" none. The subtraction is unsigned, so a
        // code of three digits would wrap to a huge count instead of adding nothing.
        texto.insert(0, 2 - texto.size(), '0');
        // Columns are counted from 1. Only the record type, the occurrence and the sequence number
        // are placed, so this also shows that the reader accepts a detail with no amount, date or
        // kind supplied.
        linhas.push_back(Colocar(400, {{1, "1"}, {109, texto}, {395, Sequencia(static_cast<int>(linhas.size()) + 1)}}));
    }
    linhas.push_back(Trailer400(static_cast<int>(linhas.size()) + 1));
    TbsCobranca c;
    ASSERT_EQ(Ler(c, JuntarCrLf(linhas)).erro, "(nenhum erro)");
    ASSERT_EQ(c.Titulos.Count(), static_cast<int>(std::size(ocorrencias)));
    for (std::size_t i = 0; i < std::size(ocorrencias); ++i)
        EXPECT_EQ(c.Titulos[static_cast<int>(i)].TipoOcorrencia, ocorrencias[i].second) << ocorrencias[i].first;
}

// Covers a file of two batches in which one title has a T segment and a U, and the next has only a
// T, so values left over from the first title would show up in the second.
TEST(Retorno, Cnab240Of104)
{
    TbsCobranca c;
    const Leitura l = Ler(c, JuntarCrLf(Retorno240()));
    ASSERT_EQ(l.erro, "(nenhum erro)");
    EXPECT_EQ(c.LayoutArquivo, laCNAB240);
    EXPECT_EQ(c.NumeroArquivo, 9);
    EXPECT_EQ(c.DataArquivo, DateTime::fromParts(2025, 3, 15));
    ConferirTitulos(c, {
        {toRetornoLiquidado, "06", "A1B2", "00000123450", "SEU450", M("123.45"), edRecibo, DateTime::fromParts(2025, 3, 17),
         M("1.50"), M("0.50"), "JOSE DA CONCEICAO"},
        {toRetornoRegistroConfirmado, "02", "A1B2", "00000123451", "SEU451", M("5.07"), edRecibo, DateTime(), M("1.50"), M("0"),
         "MARIA"},
        {toRetornoRegistroRecusado, "03", "A1B2", "00000999999", "SEU999", M("100"), edRecibo, DateTime(), M("1.50"), M("0"),
         "COOPERATIVA"},
    });
    // The T without its U keeps the U fields of a new title; the fresh title carries nothing over.
    EXPECT_EQ(c.Titulos[0].ValorDesconto, M("2"));
    EXPECT_EQ(c.Titulos[0].ValorOutrasDespesas, M("0.07"));
    EXPECT_EQ(c.Titulos[1].ValorDesconto, M("0"));
    EXPECT_EQ(c.Titulos[1].DataVencimento, DateTime());
    EXPECT_EQ(c.Titulos[2].DataVencimento, DateTime::fromParts(2025, 12, 31));
    const auto& ced = c.Titulos[2].Cedente;
    EXPECT_EQ(ced.Nome, "KELVO INDUSTRIA E COMERCIO SA");
    EXPECT_EQ(ced.CodigoCedente, "0000000000123456");
    // CNAB240 gives the agency five digits and its check digit apart, so "00057" is right here and
    // "0057" in CNAB400.
    EXPECT_EQ(ced.ContaBancaria.CodigoAgencia, "00057");
    EXPECT_EQ(ced.ContaBancaria.DigitoAgencia, "3");
    EXPECT_EQ(ced.ContaBancaria.Banco.Codigo(), "104");
    EXPECT_EQ(c.Titulos[0].Sacado.TipoInscricao, tiPessoaFisica);
    // The number comes back with all 15 digits of its column, zeros included.
    EXPECT_EQ(c.Titulos[0].Sacado.NumeroCPFCGC, "000012345678909");
    // An unknown segment costs a warning that names its line, not an error, and no title is lost
    // or added because of it.
    ASSERT_EQ(c.Avisos().size(), 1u);
    EXPECT_EQ(c.Avisos()[0].texto, "linha 6: segmento Y ignorado");
}

// Calls the handler with lines already split, so no file is opened and NomeArquivo serves only as
// a name. The length of the first line decides the layout: 400 or 240 characters.
TEST(Retorno, Bank104ChoosesItsReaderByTheFirstLine)
{
    RegistrarBancos();
    const ClasseBanco* banco = ClasseDoBanco("104");
    TbsCobranca c;
    c.NomeArquivo = "retorno.ret";
    EXPECT_EQ(MensagemDe([&] { banco->LerRetorno(c, {}); }), "O retorno está vazio. Não há dados para processar");
    EXPECT_EQ(MensagemDe([&] { banco->LerRetorno(c, {std::string(239, ' ')}); }), "Tamanho de registro inválido: 239");
    // Neither refusal may leave a layout behind; it is set only once a reader has been chosen.
    EXPECT_EQ(c.LayoutArquivo, laOutro);
    ASSERT_TRUE(banco->LerRetorno(c, Retorno104Cnab400()));
    EXPECT_EQ(c.LayoutArquivo, laCNAB400);
    EXPECT_EQ(c.Titulos.Count(), 4); // each detail once
    // Reads into the same object again: the count must be 3 and not 7, because a new reading
    // replaces the earlier titles.
    ASSERT_TRUE(banco->LerRetorno(c, Retorno240()));
    EXPECT_EQ(c.LayoutArquivo, laCNAB240);
    EXPECT_EQ(c.Titulos.Count(), 3);
}

TEST(Retorno, MovementCodesOf104Cnab240)
{
    const std::pair<const char*, TTipoOcorrencia> codigos[] = {
        {"02", toRetornoRegistroConfirmado}, {"03", toRetornoRegistroRecusado}, {"30", toRetornoRegistroRecusado},
        {"06", toRetornoLiquidado}, {"17", toRetornoLiquidado}, {"09", toRetornoBaixado},
        {"12", toRetornoRecebimentoInstrucaoConcederAbatimento}, {"13", toRetornoRecebimentoInstrucaoCancelarAbatimento},
        {"14", toRetornoRecebimentoInstrucaoAlterarVencimento}, {"19", toRetornoRecebimentoInstrucaoProtestar},
        {"20", toRetornoRecebimentoInstrucaoSustarProtesto}, {"23", toRetornoEncaminhadoACartorio},
        {"24", toRetornoRetiradoDeCartorio}, {"25", toRetornoProtestado}, {"26", toRetornoComandoRecusado},
        {"27", toRetornoRecebimentoInstrucaoAlterarDados}, {"28", toRetornoDebitoTarifas},
        {"36", toRetornoRecebimentoInstrucaoConcederDesconto}, {"37", toRetornoRecebimentoInstrucaoCancelarDesconto},
        {"43", toRetornoProtestoOuSustacaoEstornado}, {"44", toRetornoBaixaOuLiquidacaoEstornada},
        {"45", toRetornoDadosAlterados}, {"01", toRetornoOutrasOcorrencias}, {"99", toRetornoOutrasOcorrencias}};
    std::vector<std::string> l = {Cabecalho240(), Lote240(1, "00000001", "15032025")};
    // Each title is a T segment alone, which shows that the occurrence does not depend on a U
    // following it.
    for (const auto& [codigo, tipo] : codigos)
        l.push_back(T240(1, codigo, "00000000001", "10032025", "000000000000100", "X"));
    // A batch trailer counts the lines of its own batch, itself included. The list holds 26 lines
    // at this point; leaving out the file header and adding this trailer gives 26 again.
    l.push_back(Trailer240("5", static_cast<int>(l.size())));
    // The file trailer counts every line, itself included: 27 are present, so it states 28. The
    // reader compares this number with the real count.
    l.push_back(Trailer240("9", static_cast<int>(l.size()) + 1));
    TbsCobranca c;
    ASSERT_EQ(Ler(c, JuntarCrLf(l)).erro, "(nenhum erro)");
    ASSERT_EQ(c.Titulos.Count(), static_cast<int>(std::size(codigos)));
    for (std::size_t i = 0; i < std::size(codigos); ++i)
        EXPECT_EQ(c.Titulos[static_cast<int>(i)].TipoOcorrencia, codigos[i].second) << codigos[i].first;
}

// Widens each Windows-1252 byte to two bytes after the byte-order mark. This works because the
// fixture letters have the same number in both sets: "É" is C9, written as C9 00 in little-endian
// order and 00 C9 in big-endian.
std::string Utf16(const std::string& utf8, bool bigEndian)
{
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    const std::string latin = textfile::toWindows1252(utf8); // the fixtures hold no character beyond U+00FF
    for (unsigned char b : latin) {
        // The zero byte is appended as a char; as a string literal it would end at once and add
        // nothing.
        if (bigEndian)
            out += '\0', out += static_cast<char>(b);
        else
            out += static_cast<char>(b), out += '\0';
    }
    return out;
}

TEST(Retorno, ByteOrderMarksAndLineEndsReadTheSame)
{
    auto linhas = Retorno341();
    // The accented name has 20 characters but 22 bytes in this UTF-8 source, so the line is 402
    // bytes long and yet 400 characters. It reads correctly only if the length is measured after
    // decoding.
    linhas[2].replace(324, 20, "COMÉRCIO DE MÁQUINAS"); // one character per letter in every encoding
    std::string lf, cr;
    for (const auto& l : linhas)
        lf += l + "\n", cr += l + "\r";
    const std::string crlf = JuntarCrLf(linhas);
    // The same return in seven byte forms. For the one without a final line end, the last two
    // bytes are cut from the joined text, since JuntarCrLf also ends the last line with CR LF.
    const std::pair<const char*, std::string> formas[] = {
        {"Windows-1252, CR LF", textfile::toWindows1252(crlf)}, {"LF", textfile::toWindows1252(lf)},
        {"CR", textfile::toWindows1252(cr)}, {"no line end after the trailer", textfile::toWindows1252(crlf.substr(0, crlf.size() - 2))},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + crlf}, {"UTF-16 LE", Utf16(crlf, false)}, {"UTF-16 BE", Utf16(crlf, true)}};
    for (const auto& [forma, bytes] : formas) {
        TbsCobranca c;
        const Leitura l = Ler(c, bytes);
        ASSERT_EQ(l.erro, "(nenhum erro)") << forma;
        ASSERT_EQ(c.Titulos.Count(), 4) << forma;
        EXPECT_EQ(c.Titulos[1].Sacado.Nome, "COMÉRCIO DE MÁQUINAS") << forma;
        EXPECT_EQ(c.Titulos[3].Sacado.Nome, "MARIA") << forma;
    }
}

TEST(Retorno, AHeaderAndATrailerAreAnEmptyReturn)
{
    // Two CNAB400 files and two CNAB240 files, the last with an opened and closed batch that holds
    // no title. Its trailers count 2 lines for the batch and 4 for the file.
    for (const auto& linhas : {std::vector<std::string>{Cabecalho400("341", "00003"), Trailer400(2)},
                               std::vector<std::string>{Cabecalho400("104", "", "00003"), Trailer400(2)},
                               std::vector<std::string>{Cabecalho240(), Trailer240("9", 2)},
                               std::vector<std::string>{Cabecalho240(), Lote240(1, "00000003", "15032025"), Trailer240("5", 2),
                                                        Trailer240("9", 4)}}) {
        TbsCobranca c;
        // A title left from earlier use makes the zero count below meaningful: a valid but empty
        // return must still clear the list.
        c.Titulos.Add(TituloCom("341", {}));
        const Leitura l = Ler(c, JuntarCrLf(linhas));
        EXPECT_EQ(l.erro, "(nenhum erro)");
        EXPECT_TRUE(l.resultado);
        EXPECT_EQ(c.Titulos.Count(), 0);
        EXPECT_EQ(c.TipoMovimento, tmRetorno);
    }
}

TEST(Retorno, TwoDigitYearsAndTheFileNumber)
{
    // The rows sit on both sides of the turning point: 00 to 69 belong to 2000 and later, 70 to 99
    // to the 1900s. The first pair names its type so that the others can be plain braces.
    for (const auto& [ano, esperado] : {std::pair{"69", 2069}, {"70", 1970}, {"00", 2000}, {"99", 1999}}) {
        std::string cabecalho = Cabecalho400("104", "", "00007");
        // Offset 98 is columns 99 and 100, the last two digits of the header's DDMMYY date.
        cabecalho.replace(98, 2, ano);
        TbsCobranca c;
        ASSERT_EQ(Ler(c, JuntarCrLf({cabecalho, Trailer400(2)})).erro, "(nenhum erro)");
        EXPECT_EQ(c.DataArquivo.year(), esperado) << ano;
        EXPECT_EQ(c.NumeroArquivo, 7);
    }
}

// A bank code at 77 to 79 of a CNAB400 return: each bank's answer.
TEST(Retorno, TheSupportOfEachBank)
{
    // Needed before the loop, because a row without a name asks the registered handler for it
    // ahead of the first call to Ler.
    RegistrarBancos();
    // Names are compared as they appear in the message, the leading space of bank 212 included. A
    // null name means the handler's own answer is used, so those rows pin the code and the wording
    // but not the name.
    const std::pair<const char*, const char*> nomes[] = {
        {"001", "Banco do Brasil SA"}, {"004", "BANCO DO NORDESTE"}, {"021", "BANESTES"}, {"033", "Santander"},
        {"212", " Banco Original S/A"}, {"246", "ABC do Brasil"}, {"275", "Banco Real S.A."}, {"347", "SUDAMERIS"},
        {"356", "Banco Real ABN AMRO"}, {"399", "HSBC"}, {"409", "UNIBANCO"}, {"422", "Banco Safra"}, {"453", "BANCO RURAL"},
        {"479", "Bank Boston"}, {"604", "BANCO INDUSTRIAL DO BRASIL"}, {"643", "Banco Pine S/A"}, {"745", "CITIBANK"},
        // These eight did nothing and said so with False; they refuse like the others.
        {"094", nullptr}, {"224", nullptr}, {"237", nullptr}, {"329", nullptr}, {"457", nullptr}, {"707", nullptr},
        {"748", nullptr}, {"756", nullptr}};
    // The 25 refusing banks here and the 3 in the last loop make 28. A bank that gains support has
    // to move from this table to that loop, and a new bank changes the total.
    ASSERT_EQ(std::size(nomes) + 3, 28u);
    for (const auto& [codigo, nome] : nomes) {
        const std::string n = nome ? nome : ClasseDoBanco(codigo)->GetNomeBanco();
        TbsCobranca retorno;
        EXPECT_EQ(Ler(retorno, JuntarCrLf({Cabecalho400(codigo, "00001"), Trailer400(2)})).erro,
                  "Processamento de arquivo retorno não está disponível para o banco " + std::string(codigo) + " - " + n);
        EXPECT_EQ(retorno.Titulos.Count(), 0);

        // A new folder for each bank, so a file found below could only come from this attempt.
        PastaTemporaria pasta;
        TbsCobranca remessa;
        PreencherCobranca(remessa, codigo, {TitulosDeTeste()[0]});
        remessa.NomeArquivo = pasta / "r.rem";
        EXPECT_EQ(MensagemDe([&] { remessa.GerarRemessa(); }),
                  "Geração de arquivo remessa não está disponível para o banco " + std::string(codigo) + " - " + n);
        // A refused remittance must not leave a file behind, not even an empty one.
        EXPECT_FALSE(std::filesystem::exists(remessa.NomeArquivo));
    }
    // These banks do write remittances. Each file is then read back as if it were a return and
    // must be turned away by the first 19 columns of its header.
    for (const char* codigo : {"341", "653", "104"}) {
        PastaTemporaria pasta;
        TbsCobranca c;
        Entradas titulo = TitulosDeTeste()[0];
        titulo.emplace_back("Carteira", "14"); // two digits, as bank 104 takes it
        PreencherCobranca(c, codigo, {titulo});
        c.NomeArquivo = pasta / "r.rem";
        EXPECT_TRUE(c.GerarRemessa()) << codigo;
        TbsCobranca r;
        r.NomeArquivo = c.NomeArquivo;
        EXPECT_EQ(MensagemDe([&] { r.LerRetorno(); }), c.NomeArquivo + " não é um arquivo de retorno de cobrança com layout "
                                                                       "CNAB400 (linha 1, posições 1 a 19: \"01REMESSA01COBRANCA\")");
    }
}

// Every refusal names the file and the line, and leaves Titulos empty even when it held titles.
TEST(Retorno, BadInputIsRefusedAndLeavesNoTitles)
{
    const auto r341 = Retorno341();
    const auto r240 = Retorno240();
    auto com = [](std::vector<std::string> l, std::size_t i, int posicao, const std::string& texto) {
        l[i].replace(static_cast<std::size_t>(posicao - 1), texto.size(), texto);
        return l;
    };
    auto sem = [](std::vector<std::string> l, std::size_t i) {
        l.erase(l.begin() + static_cast<std::ptrdiff_t>(i));
        return l;
    };
    auto emUtf8 = r341;
    emUtf8[2].replace(324, 8, "COMÉRCIO"); // "É" in two bytes: 401 characters read as Windows-1252
    auto semTrailerDeLote = sem(r240, 6);
    semTrailerDeLote.back() = Trailer240("9", static_cast<int>(semTrailerDeLote.size()));
    const std::string f = "retorno.ret";
    // Each case spoils one thing in a valid return, so the expected text shows which check
    // answered. Lines and columns in the messages count from 1. The two cases with a misplaced U
    // differ in what comes before: a U that already completed the previous title, and a batch
    // header.
    struct Caso {
        const char* que;
        std::string bytes;
        std::string mensagem; // the message or, after the file's name, its rest
    } casos[] = {
        {"a line of another length", JuntarCrLf(com(r341, 2, 400, "  ")), ", linha 3: 401 caracteres, o layout CNAB400 tem 400"},
        {"a missing trailer", JuntarCrLf(sem(r341, 5)), " incompleto: a última linha (5) não é um registro trailer"},
        {"a lone header", JuntarCrLf({r341[0]}), " incompleto: a última linha (1) não é um registro trailer"},
        {"a sequence gap", JuntarCrLf(sem(sem(r341, 5), 3)).append(JuntarCrLf({Trailer400(5)})),
         ", linha 4: número sequencial \"000005\", esperado 000004 (posições 395 a 400)"},
        {"a date that does not exist", JuntarCrLf(com(r341, 2, 296, "310225")),
         ", linha 3: CNAB400, detalhe de retorno, campo \"DataCredito\": \"310225\" não é uma data válida no formato DDMMYY "
         "(posições 296 a 301)"},
        {"a letter in an amount", JuntarCrLf(com(r341, 1, 153, "00000000123X5")),
         ", linha 2: CNAB400, detalhe de retorno, campo \"ValorDocumento\": \"00000000123X5\" não é formado só por algarismos "
         "(posições 153 a 165)"},
        {"a letter in the occurrence", JuntarCrLf(com(r341, 1, 109, "0A")),
         ", linha 2: CNAB400, detalhe de retorno, campo \"TipoOcorrencia\": \"0A\" não é formado só por algarismos (posições "
         "109 a 110)"},
        {"a NUL byte", JuntarCrLf(com(r341, 3, 330, std::string(1, '\0'))), ", linha 4: byte NUL na coluna 330"},
        {"an empty file", "", ": o retorno está vazio. Não há dados para processar"},
        {"a trailer count that does not match", JuntarCrLf(com(r240, 11, 24, "000011")),
         ", linha 12: o trailer de arquivo conta 11 registros e o arquivo tem 12 (posições 24 a 29)"},
        {"a U without a T", JuntarCrLf(com(r240, 4, 14, "U")),
         ", linha 5: segmento U sem o segmento T do seu título (posição 14: \"U\")"},
        {"a U first in a batch", JuntarCrLf(com(r240, 8, 14, "U")),
         ", linha 9: segmento U sem o segmento T do seu título (posição 14: \"U\")"},
        {"a batch without its trailer", JuntarCrLf(semTrailerDeLote), ", linha 7: o lote aberto na linha 2 não tem trailer de lote"},
        {"a CNAB240 without its trailer", JuntarCrLf(sem(r240, 11)), " incompleto: a última linha (11) não é um registro trailer"},
        {"another batch", JuntarCrLf(com(r240, 7, 9, "T02")), "Este não é um lote de retorno de cobrança (arquivo"},
        {"an impossible CNAB240 date", JuntarCrLf(com(r240, 2, 74, "31022025")),
         ", linha 3: CNAB240 104, segmento T, campo \"DataVencimento\": \"31022025\" não é uma data válida no formato DDMMYYYY "
         "(posições 74 a 81)"},
        {"a remittance as a return", JuntarCrLf(com(r240, 0, 143, "1")),
         " não é um arquivo de retorno de cobrança com layout CNAB240 (linha 1, posição 143: \"1\")"},
        {"a 239-character first line", JuntarCrLf({r240[0].substr(0, 239)}),
         " não é um arquivo de retorno de cobrança com layout CNAB240 ou CNAB400 (linha 1: 239 caracteres)"},
        {"a 241-character first line", JuntarCrLf({r240[0] + " "}),
         " não é um arquivo de retorno de cobrança com layout CNAB240 ou CNAB400 (linha 1: 241 caracteres)"},
        {"blanks at 77 to 79", JuntarCrLf(com(r341, 0, 77, "   ")),
         "Processamento de arquivos remessa / retorno para o banco     não está disponível (arquivo"},
        {"UTF-8 without a byte-order mark", JuntarCrLf(emUtf8),
         ", linha 3: 401 caracteres, o layout CNAB400 tem 400; o arquivo está em UTF-8 sem marca de ordem de bytes; arquivos "
         "CNAB são gravados em Windows-1252"},
        {"a UTF-8 mark over bytes that are not UTF-8", "\xEF\xBB\xBF" + textfile::toWindows1252(JuntarCrLf(com(r341, 2, 325, "Ç"))),
         ", linha 3: sequência UTF-8 inválida na coluna 325"},
    };
    for (const auto& c : casos) {
        TbsCobranca cobranca;
        // Puts a title in first, so that the count of 0 proves the list was cleared and not merely
        // never filled.
        cobranca.Titulos.Add(TituloCom("341", {{"NossoNumero", "1"}}));
        const Leitura l = Ler(cobranca, c.bytes, f);
        EXPECT_EQ(cobranca.Titulos.Count(), 0) << c.que;
        EXPECT_FALSE(l.resultado) << c.que;
        // Looks for the text anywhere in the message, because some messages start with the file's
        // name and others carry it in brackets near the end; the next check asks for the name in
        // both.
        EXPECT_NE(l.erro.find(c.mensagem), std::string::npos) << c.que << ": " << l.erro;
        EXPECT_NE(l.erro.find(f), std::string::npos) << c.que << ": " << l.erro;
    }

    // A return of another bank handed to a handler directly.
    RegistrarBancos();
    TbsCobranca outro;
    outro.NomeArquivo = "retorno.ret";
    // The 341 handler checks the bank code in the header itself, even though it reads the same
    // layout as 653. Through Ler this file would be read by the handler of 653 and accepted.
    EXPECT_EQ(MensagemDe([&] { ClasseDoBanco("341")->LerRetorno(outro, Retorno341("653")); }),
              "Este não é um retorno de cobrança do banco 341 - Banco Itaú S.A. (arquivo retorno.ret, linha 1, posições 77 a 79: "
              "\"653\")");

    TbsCobranca c;
    c.Titulos.Add(TituloCom("341", {}));
    // Calls LerRetorno without Ler, which would create the file. The title added above must go
    // even when nothing could be opened.
    c.NomeArquivo = "/nao/existe/retorno.ret";
    EXPECT_EQ(MensagemDe([&] { c.LerRetorno(); }), "O arquivo /nao/existe/retorno.ret não foi localizado");
    EXPECT_EQ(c.Titulos.Count(), 0);
}

} // namespace
