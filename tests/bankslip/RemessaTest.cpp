/*
 * Writes remittance files from test titles into scratch folders and checks them against golden
 * files, column by column, or by the message of a refusal. Titles start from TitulosDeTeste and
 * are altered by Com. Gerar then fills a component, writes the file and returns its bytes, lines
 * and warnings, while Recusa does the same for input that must fail and inspects the folder
 * afterwards. Layout, movement type and file name have to be set before GerarRemessa is called.
 * Columns are counted from 1 with both ends included, whereas substr counts from 0.
 */
#include "CobrancaDeTeste.h"

#include "bankslip/Erro.h"
#include "bankslip/TbsCobranca.h"

#include "testsupport/Golden.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace bankslip;

// Lays outras over a base title: a path already present gets the new value, and another is
// appended. The base is taken by value, so the caller's list stays unchanged. An appended entry is
// searched too from then on, so a path repeated in outras ends with its last value.
Entradas Com(Entradas base, const Entradas& outras)
{
    for (const auto& [caminho, valor] : outras) {
        bool achou = false;
        for (auto& e : base)
            if (std::string(e.first) == caminho) {
                e.second = valor;
                achou = true;
            }
        if (!achou)
            base.emplace_back(caminho, valor);
    }
    return base;
}

// The golden titles as bank 104 takes them in CNAB400: registrations only, a two-digit carteira,
// no interest, discount, IOF or rebate.
std::vector<Entradas> Titulos104Cnab400()
{
    auto t = TitulosDeTeste();
    // The carteira has columns 107 to 108 in this layout, and the 109 of the base title would not
    // fit. The first instruction is longer than 30 characters, so it also shows the cut at column
    // 106.
    t[0] = Com(t[0], {{"Carteira", "14"}, {"Instrucoes", "Não receber após 30 dias do vencimento\nCobrar multa de 2%"}});
    // In its base form this title asks for a write-off, code 02 for bank 341, which this layout
    // refuses.
    t[1] = Com(t[1], {{"Carteira", "14"}, {"TipoOcorrencia", "toRemessaRegistrar"}});
    // The base title has interest of 1,23, a discount of 10,00, IOF of 0,38 and a rebate of 50,00,
    // as the record test of bank 341 shows. This layout refuses titles with such amounts, so they
    // are set to zero.
    t[2] = Com(t[2], {{"Carteira", "14"}, {"TipoOcorrencia", "toRemessaRegistrar"}, {"ValorMoraJuros", "0"},
                      {"DataDesconto", ""}, {"ValorDesconto", "0"}, {"ValorIOF", "0"}, {"ValorAbatimento", "0"}});
    return t;
}

std::vector<Entradas> Titulos104Cnab240()
{
    auto t = TitulosDeTeste();
    // The dates are chosen against the due date, 10/03/2025. The protest on 15/03 is 5 days later,
    // and the write-off on 09/06 is 21 + 30 + 31 + 9 = 91 days later. The record carries them as
    // 05 and 091, not as dates.
    t[0] = Com(t[0], {{"DataProtesto", "15/03/2025"}, {"DataBaixa", "09/06/2025"}, {"EmissaoBoleto", "ebBancoEmite"},
                      {"DataMoraJuros", "11/03/2025"}, {"ValorMoraJuros", "0,50"}});
    return t;
}

// One generated file as raw bytes and as lines, with the warnings it caused. All are copied out,
// because the component and the scratch folder end with Gerar.
struct Remessa {
    std::string bytes;
    std::vector<std::string> linhas;
    std::vector<AvisoCobranca> avisos;
};

Remessa Gerar(const std::string& banco, const std::vector<Entradas>& titulos, TLayoutArquivo layout = laCNAB400,
              TTipoMovimento tipo = tmRemessa)
{
    PastaTemporaria pasta;
    TbsCobranca c;
    PreencherCobranca(c, banco, titulos);
    c.LayoutArquivo = layout;
    c.TipoMovimento = tipo;
    c.NomeArquivo = pasta / "remessa.rem";
    // ASSERT returns without a value and so cannot be used in a function that returns one; EXPECT
    // records the failure and goes on.
    EXPECT_TRUE(c.GerarRemessa());
    Remessa r;
    r.bytes = LerArquivo(c.NomeArquivo);
    r.linhas = LinhasCrLf(r.bytes);
    r.avisos = c.Avisos();
    EXPECT_EQ(c.LinhasGravadas(), static_cast<int>(r.linhas.size()));
    return r;
}

TEST(Remessa, GoldenFilesOfEachLayout)
{
    const auto r341 = Gerar("341", TitulosDeTeste());
    EXPECT_TRUE(testsupport::matchesGolden(r341.bytes, "bankslip/remessa-341.rem"));
    EXPECT_TRUE(testsupport::matchesGolden(Gerar("653", TitulosDeTeste()).bytes, "bankslip/remessa-653.rem"));
    EXPECT_TRUE(testsupport::matchesGolden(Gerar("104", Titulos104Cnab400()).bytes, "bankslip/remessa-104-cnab400.rem"));
    EXPECT_TRUE(testsupport::matchesGolden(Gerar("104", Titulos104Cnab240(), laCNAB240).bytes,
                                           "bankslip/remessa-104-cnab240.rem"));
    EXPECT_TRUE(testsupport::matchesGolden(Gerar("104", Titulos104Cnab240(), laCNAB240, tmRemessaTeste).bytes,
                                           "bankslip/remessa-104-cnab240-teste.rem"));

    // Windows-1252 without a byte-order mark, CR LF after every line, the last included.
    ASSERT_FALSE(r341.bytes.empty());
    // On an empty string size() - 2 would wrap round and substr would throw, which the assertion
    // above prevents.
    EXPECT_EQ(r341.bytes.substr(r341.bytes.size() - 2), "\r\n");
    EXPECT_NE(r341.bytes.substr(0, 3), "\xEF\xBB\xBF");
    // The record fills indexes 0 to 399, CR is at 400 and LF at 401, so this also proves the
    // length of the first record.
    EXPECT_EQ(r341.bytes.find('\n'), 401u);
    // The payer's name over 30 characters is cut, and the cut is reported.
    ASSERT_EQ(r341.avisos.size(), 1u) << (r341.avisos.empty() ? "" : r341.avisos.back().texto);
    // Warnings count titles from 1, so this is TitulosDeTeste()[1]. Its name has 43 characters,
    // counted as characters and not as UTF-8 bytes, and columns 235 to 264 hold 30.
    EXPECT_EQ(r341.avisos[0].titulo, 2);
    EXPECT_EQ(r341.avisos[0].campo, "Sacado.Nome");
    EXPECT_EQ(r341.avisos[0].largura, 30);
    EXPECT_EQ(r341.avisos[0].valor, "Comércio de Máquinas Agrícolas do Vale Ltda");
    EXPECT_EQ(r341.avisos[0].texto, "Título 2 (nosso número 87654321): Sacado.Nome cortado em 30 caracteres (posições 235 a "
                                    "264): \"Comércio de Máquinas Agrícolas do Vale Ltda\"");
}

// A header, one line for each of the three titles and a trailer make the five lines. The sequence
// in columns 395 to 400 runs over all of them, from 000001 to 000005.
TEST(Remessa, Cnab400Of341RecordByRecord)
{
    const auto r = Gerar("341", TitulosDeTeste());
    ASSERT_EQ(r.linhas.size(), 5u);
    for (const auto& l : r.linhas)
        EXPECT_EQ(l.size(), 400u);
    ConferirCampos(r.linhas[0], {
        {"tipo", 1, 11, "01REMESSA01"}, {"serviço", 12, 26, "COBRANCA       "}, {"agência", 27, 30, "0057"},
        {"zeros", 31, 32, "00"}, {"conta", 33, 37, "12345"}, {"dígito", 38, 38, "6"}, {"brancos", 39, 46, std::string(8, ' ')},
        {"cedente", 47, 76, "KELVO INDUSTRIA E COMERCIO SA "}, {"banco", 77, 79, "341"}, {"nome do banco", 80, 94, "BANCO ITAU S.A."},
        {"data", 95, 100, "140325"}, {"brancos", 101, 394, std::string(294, ' ')}, {"sequência", 395, 400, "000001"},
    });
    // Here the columns from 1 to 400 are covered without a gap, so a shifted field cannot pass
    // unseen. Amounts are cents padded with zeros on the left: 123,45 becomes 0000000012345. Texts
    // are in capitals without accents and padded with blanks on the right. Absent amounts and an
    // absent discount date are zeros, not blanks.
    ConferirCampos(r.linhas[1], {
        {"tipo", 1, 1, "1"}, {"inscrição", 2, 3, "02"}, {"CNPJ", 4, 17, "12345678000195"}, {"agência", 18, 21, "0057"},
        {"zeros", 22, 23, "00"}, {"conta", 24, 28, "12345"}, {"dígito", 29, 29, "6"}, {"brancos", 30, 37, std::string(8, ' ')},
        {"seu número", 38, 62, "NF-1001/1                "}, {"nosso número", 63, 70, "12345678"},
        {"zeros", 71, 83, std::string(13, '0')}, {"carteira", 84, 86, "109"}, {"brancos", 87, 107, std::string(21, ' ')},
        {"código", 108, 108, "I"}, {"ocorrência", 109, 110, "01"}, {"documento", 111, 120, "1001/1    "},
        {"vencimento", 121, 126, "100325"}, {"valor", 127, 139, "0000000012345"}, {"banco", 140, 142, "341"},
        {"agência cobradora", 143, 147, "00000"}, {"espécie", 148, 149, "01"}, {"aceite", 150, 150, "A"},
        {"emissão", 151, 156, "010325"}, {"brancos", 157, 160, "    "}, {"juros", 161, 173, std::string(13, '0')},
        {"data desconto", 174, 179, "000000"}, {"desconto", 180, 192, std::string(13, '0')}, {"IOF", 193, 205, std::string(13, '0')},
        {"abatimento", 206, 218, std::string(13, '0')}, {"inscrição do sacado", 219, 220, "01"},
        {"CPF", 221, 234, "00012345678909"}, {"sacado", 235, 264, "JOSE DA CONCEICAO ARAUJO      "},
        {"brancos", 265, 274, std::string(10, ' ')}, {"endereço", 275, 314, "RUA SAO JOAO 120 APTO 3                 "},
        {"bairro", 315, 326, "CENTRO      "}, {"CEP", 327, 334, "01310100"}, {"cidade", 335, 349, "SAO PAULO      "},
        {"UF", 350, 351, "SP"}, {"brancos", 352, 394, std::string(43, ' ')}, {"sequência", 395, 400, "000002"},
    });
    ConferirCampos(r.linhas[2], {
        {"ocorrência", 109, 110, "02"}, {"valor 5,07", 127, 139, "0000000000507"}, {"espécie", 148, 149, "02"},
        {"aceite", 150, 150, "N"}, {"inscrição do sacado", 219, 220, "02"}, {"CNPJ", 221, 234, "11222333000181"},
        {"sacado cortado", 235, 264, "COMERCIO DE MAQUINAS AGRICOLAS"}, {"CEP curto", 327, 334, "30140000"},
        {"sequência", 395, 400, "000003"},
    });
    // This title carries the optional amounts, each in 13 columns: 1,23 of interest, 10,00 of
    // discount, 0,38 of IOF and 50,00 of rebate. A document kind without a code of its own falls
    // back to 99 instead of being refused.
    ConferirCampos(r.linhas[3], {
        {"ocorrência", 109, 110, "04"}, {"valor", 127, 139, "0000009876543"}, {"espécie sem código", 148, 149, "99"},
        {"juros", 161, 173, "0000000000123"}, {"data desconto", 174, 179, "201225"}, {"desconto", 180, 192, "0000000001000"},
        {"IOF", 193, 205, "0000000000038"}, {"abatimento", 206, 218, "0000000005000"}, {"inscrição do sacado", 219, 220, "03"},
        {"UF", 350, 351, "SC"}, {"sequência", 395, 400, "000004"},
    });
    ConferirCampos(r.linhas[4], {{"tipo", 1, 1, "9"}, {"brancos", 2, 394, std::string(393, ' ')}, {"sequência", 395, 400, "000005"}});

    // 653 is the same layout under its own code and name.
    const auto i = Gerar("653", TitulosDeTeste());
    ConferirCampos(i.linhas[0], {{"banco", 77, 79, "653"}, {"nome do banco", 80, 94, "BANCO INDUSVAL "}});
    ConferirCampos(i.linhas[1], {{"banco", 140, 142, "653"}});
}

// The title borrows nothing from TitulosDeTeste, so its columns can be traced to the inputs by
// hand: 10/03/2025 gives 100325, and 123,45 gives 12345 cents in 13 digits. TipoOcorrencia is not
// given, and the default yields 01.
TEST(Remessa, TheWorkedTitleOfBank341)
{
    const auto r = Gerar("341", {{{"Cedente.ContaBancaria.CodigoAgencia", "0057"}, {"Cedente.ContaBancaria.NumeroConta", "12345"},
                                  {"Carteira", "109"}, {"NossoNumero", "12345678"}, {"DataVencimento", "10/03/2025"},
                                  {"ValorDocumento", "123,45"}, {"DataDocumento", "01/03/2025"}, {"Sacado.Nome", "Maria"}}});
    ASSERT_EQ(r.linhas.size(), 3u);
    ConferirCampos(r.linhas[1], {{"agência", 18, 21, "0057"}, {"conta", 24, 28, "12345"}, {"nosso número", 63, 70, "12345678"},
                                 {"carteira", 84, 86, "109"}, {"código", 108, 108, "I"}, {"ocorrência", 109, 110, "01"},
                                 {"vencimento", 121, 126, "100325"}, {"valor", 127, 139, "0000000012345"},
                                 {"banco", 140, 142, "341"}, {"sequência", 395, 400, "000002"}});
}

TEST(Remessa, EachOccurrenceAndKindCodeOf341)
{
    const std::pair<const char*, const char*> ocorrencias[] = {
        {"toRemessaRegistrar", "01"}, {"toRemessaBaixar", "02"}, {"toRemessaConcederAbatimento", "04"},
        {"toRemessaCancelarAbatimento", "05"}, {"toRemessaAlterarVencimento", "06"}, {"toRemessaProtestar", "09"},
        {"toRemessaCancelarInstrucaoProtesto", "18"}, {"toRemessaDispensarJuros", "47"}, {"toRemessaAlterarNumeroControle", "08"}};
    std::vector<Entradas> titulos;
    for (const auto& [ocorrencia, codigo] : ocorrencias)
        titulos.push_back(Com(TitulosDeTeste()[0], {{"TipoOcorrencia", ocorrencia}}));
    const auto r = Gerar("341", titulos);
    // Nine titles, a header and a trailer. The size is asserted first because the loop below
    // indexes the lines without a test of its own.
    ASSERT_EQ(r.linhas.size(), 11u);
    for (std::size_t i = 0; i < std::size(ocorrencias); ++i)
        EXPECT_EQ(r.linhas[i + 1].substr(108, 2), ocorrencias[i].second) << ocorrencias[i].first;

    // Several kinds share a code, and edCheque and edFatura end in 99. An occurrence without a
    // code is treated differently: it is refused, as WhatIsRefusedWritesNothing shows.
    const std::pair<const char*, const char*> especies[] = {
        {"edDuplicataMercantil", "01"}, {"edDuplicataMercantialIndicacao", "01"}, {"edNotaPromissoria", "02"},
        {"edNotaPromissoriaRural", "02"}, {"edNotaSeguro", "03"}, {"edMensalidadeEscolar", "04"}, {"edRecibo", "05"},
        {"edContrato", "06"}, {"edCosseguros", "07"}, {"edDuplicataServico", "08"}, {"edDuplicataServicoIndicacao", "08"},
        {"edLetraCambio", "09"}, {"edNotaDebito", "13"}, {"edCheque", "99"}, {"edFatura", "99"}};
    titulos.clear();
    for (const auto& [especie, codigo] : especies)
        titulos.push_back(Com(TitulosDeTeste()[0], {{"EspecieDocumento", especie}}));
    const auto e = Gerar("341", titulos);
    for (std::size_t i = 0; i < std::size(especies); ++i)
        EXPECT_EQ(e.linhas[i + 1].substr(147, 2), especies[i].second) << especies[i].first;
}

// Both banks use CNAB400, yet the columns differ. The account takes 11 columns here against 5 for
// bank 341, the nosso número 10 plus one for its digit, and the payer's name 40 against 30; the
// instructions have a field of their own. A change to code that both banks share has to keep both
// record tests passing.
TEST(Remessa, Cnab400Of104RecordByRecord)
{
    const auto r = Gerar("104", Titulos104Cnab400());
    ASSERT_EQ(r.linhas.size(), 5u);
    ConferirCampos(r.linhas[0], {
        {"tipo", 1, 11, "01REMESSA01"}, {"serviço", 12, 26, "COBRANCA       "}, {"agência", 27, 30, "0057"},
        {"conta", 31, 41, "00000012345"}, {"dígito", 42, 42, "6"}, {"brancos", 43, 46, "    "},
        {"cedente", 47, 76, "KELVO INDUSTRIA E COMERCIO SA "}, {"banco", 77, 79, "104"}, {"nome do banco", 80, 94, "C ECON FEDERAL "},
        {"data", 95, 100, "140325"}, {"brancos", 101, 389, std::string(289, ' ')}, {"número do arquivo", 390, 394, "00007"},
        {"sequência", 395, 400, "000001"},
    });
    // Built with the same number to get the digit from the component's own calculation, so column
    // 73 is checked for its place and not for the digit rule.
    TituloTeste t = TituloCom("104", {{"NossoNumero", "12345678"}});
    // Columns 111 to 120 repeat the seu número, where bank 341 has the document number. The 58
    // zeros from 161 to 218 fill the stretch that bank 341 uses for interest, discount, IOF and
    // rebate; this layout does not transmit them.
    ConferirCampos(r.linhas[1], {
        {"tipo", 1, 1, "1"}, {"inscrição", 2, 3, "02"}, {"CNPJ", 4, 17, "12345678000195"}, {"agência", 18, 21, "0057"},
        {"conta", 22, 32, "00000012345"}, {"dígito", 33, 33, "6"}, {"brancos", 34, 35, "  "}, {"zeros", 36, 37, "00"},
        {"seu número", 38, 62, "NF-1001/1                "}, {"nosso número", 63, 72, "0012345678"},
        {"dígito do nosso número", 73, 73, t.CalcularDigitoNossoNumero()}, {"brancos", 74, 76, "   "},
        {"instruções", 77, 106, "NAO RECEBER APOS 30 DIAS DO VE"}, {"carteira", 107, 108, "14"}, {"ocorrência", 109, 110, "01"},
        {"seu número", 111, 120, "NF-1001/1 "}, {"vencimento", 121, 126, "100325"}, {"valor", 127, 139, "0000000012345"},
        {"banco", 140, 142, "104"}, {"zeros", 143, 147, "00000"}, {"espécie", 148, 149, "09"}, {"aceite", 150, 150, "N"},
        {"emissão", 151, 156, "010325"}, {"brancos", 157, 160, "    "}, {"zeros", 161, 218, std::string(58, '0')},
        {"inscrição do sacado", 219, 220, "01"}, {"CPF", 221, 234, "00012345678909"},
        {"sacado", 235, 274, "JOSE DA CONCEICAO ARAUJO                "},
        {"endereço", 275, 314, "RUA SAO JOAO 120 APTO 3                 "}, {"bairro", 315, 326, "CENTRO      "},
        {"CEP", 327, 334, "01310100"}, {"cidade", 335, 349, "SAO PAULO      "}, {"UF", 350, 351, "SP"},
        {"zeros", 352, 367, std::string(16, '0')}, {"brancos", 368, 389, std::string(22, ' ')}, {"fim", 390, 394, "00001"},
        {"sequência", 395, 400, "000002"},
    });
    ConferirCampos(r.linhas[2], {{"sacado de 40", 235, 274, "COMERCIO DE MAQUINAS AGRICOLAS DO VALE L"}});
    ConferirCampos(r.linhas[4], {{"tipo", 1, 1, "9"}, {"sequência", 395, 400, "000005"}});
}

// Each title becomes two records, segment P with the charge and segment Q with the payer. Two
// titles give 4 details, and the headers and trailers of file and batch bring the file to 8 lines.
// Agency, account and digits appear in both headers and in segment P, at different columns, and
// must agree.
TEST(Remessa, Cnab240Of104RecordByRecord)
{
    auto titulos = Titulos104Cnab240();
    titulos.pop_back();
    const auto r = Gerar("104", titulos, laCNAB240);
    ASSERT_EQ(r.linhas.size(), 8u);
    for (const auto& l : r.linhas)
        EXPECT_EQ(l.size(), 240u);
    // The account digit over agency 00057 and account 000000012345.
    const std::string digito = "5";
    // The file header is batch 0000. Dates have four-digit years here, unlike CNAB400. Date and
    // time are expected as the constants 14/03/2025 and 10:30:05, so the test holds only while the
    // test setup keeps them fixed. Columns 192 to 211 stay blank except in a test remittance.
    ConferirCampos(r.linhas[0], {
        {"banco", 1, 3, "104"}, {"lote", 4, 7, "0000"}, {"registro", 8, 8, "0"}, {"brancos", 9, 17, std::string(9, ' ')},
        {"inscrição", 18, 18, "2"}, {"CNPJ", 19, 32, "12345678000195"}, {"cedente", 33, 48, "0000000000123456"},
        {"brancos", 49, 52, "    "}, {"agência", 53, 57, "00057"}, {"dígito da agência", 58, 58, "3"},
        {"conta", 59, 70, "000000012345"}, {"dígito da conta", 71, 71, "6"}, {"dígito agência/conta", 72, 72, digito},
        {"nome", 73, 102, "KELVO INDUSTRIA E COMERCIO SA "}, {"banco", 103, 132, "CAIXA ECONOMICA FEDERAL       "},
        {"brancos", 133, 142, std::string(10, ' ')}, {"remessa", 143, 143, "1"}, {"data", 144, 151, "14032025"},
        {"hora", 152, 157, "103005"}, {"número", 158, 163, "000007"}, {"versão", 164, 166, "030"},
        {"densidade", 167, 171, "00000"}, {"brancos", 172, 191, std::string(20, ' ')}, {"teste", 192, 211, std::string(20, ' ')},
        {"brancos", 212, 240, std::string(29, ' ')},
    });
    // The CNPJ takes 15 columns here against 14 in the file header, which shifts the fields after
    // it by one: the agency starts at column 54, not 53.
    ConferirCampos(r.linhas[1], {
        {"banco", 1, 3, "104"}, {"lote", 4, 7, "0001"}, {"registro", 8, 8, "1"}, {"operação", 9, 9, "R"}, {"serviço", 10, 11, "01"},
        {"zeros", 12, 13, "00"}, {"versão", 14, 16, "020"}, {"branco", 17, 17, " "}, {"inscrição", 18, 18, "2"},
        {"CNPJ", 19, 33, "012345678000195"}, {"cedente", 34, 49, "0000000000123456"}, {"brancos", 50, 53, "    "},
        {"agência", 54, 58, "00057"}, {"dígito da agência", 59, 59, "3"}, {"conta", 60, 71, "000000012345"},
        {"dígito da conta", 72, 72, "6"}, {"dígito agência/conta", 73, 73, digito},
        {"nome", 74, 103, "KELVO INDUSTRIA E COMERCIO SA "}, {"mensagens", 104, 183, std::string(80, ' ')},
        {"número", 184, 191, "00000007"}, {"data", 192, 199, "14032025"}, {"brancos", 200, 240, std::string(41, ' ')},
    });
    // Interest has code 1, its date, and 0,50 as 50 cents in 15 digits. Protest and write-off are
    // written as code 1 followed by the days after the due date, 05 and 091. With no discount, the
    // code is 0 and the date and amount are zeros. The seu número appears twice, in 11 columns and
    // in 25.
    ConferirCampos(r.linhas[2], {
        {"banco", 1, 3, "104"}, {"lote", 4, 7, "0001"}, {"registro", 8, 8, "3"}, {"sequência", 9, 13, "00001"},
        {"segmento", 14, 14, "P"}, {"branco", 15, 15, " "}, {"movimento", 16, 17, "01"}, {"agência", 18, 22, "00057"},
        {"dígito da agência", 23, 23, "3"}, {"conta", 24, 35, "000000012345"}, {"dígito da conta", 36, 36, "6"},
        {"dígito agência/conta", 37, 37, digito}, {"brancos", 38, 46, std::string(9, ' ')}, {"nosso número", 47, 57, "00012345678"},
        {"carteira", 58, 60, "111"}, {"emissão", 61, 62, "11"}, {"seu número", 63, 73, "NF-1001/1  "}, {"brancos", 74, 77, "    "},
        {"vencimento", 78, 85, "10032025"}, {"valor", 86, 100, "000000000012345"}, {"agência cobradora", 101, 105, "00000"},
        {"branco", 106, 106, " "}, {"espécie", 107, 108, "02"}, {"aceite", 109, 109, "A"}, {"emissão", 110, 117, "01032025"},
        {"código de juros", 118, 118, "1"}, {"data de juros", 119, 126, "11032025"}, {"juros", 127, 141, "000000000000050"},
        {"código de desconto", 142, 142, "0"}, {"data de desconto", 143, 150, "00000000"},
        {"desconto", 151, 165, std::string(15, '0')}, {"IOF", 166, 180, std::string(15, '0')},
        {"abatimento", 181, 195, std::string(15, '0')}, {"seu número", 196, 220, "NF-1001/1                "},
        {"código de protesto", 221, 221, "1"}, {"dias de protesto", 222, 223, "05"}, {"código de baixa", 224, 224, "1"},
        {"dias de baixa", 225, 227, "091"}, {"moeda", 228, 229, "09"}, {"brancos", 230, 240, std::string(11, ' ')},
    });
    ConferirCampos(r.linhas[3], {
        {"banco", 1, 3, "104"}, {"lote", 4, 7, "0001"}, {"registro", 8, 8, "3"}, {"sequência", 9, 13, "00002"},
        {"segmento", 14, 14, "Q"}, {"branco", 15, 15, " "}, {"movimento", 16, 17, "01"}, {"inscrição", 18, 18, "1"},
        {"CPF", 19, 33, "000012345678909"}, {"nome", 34, 73, "JOSE DA CONCEICAO ARAUJO                "},
        {"endereço", 74, 113, "RUA SAO JOAO 120 APTO 3                 "}, {"bairro", 114, 128, "CENTRO         "},
        {"CEP", 129, 136, "01310100"}, {"cidade", 137, 151, "SAO PAULO      "}, {"UF", 152, 153, "SP"},
        {"zeros", 154, 169, std::string(16, '0')}, {"brancos", 170, 240, std::string(71, ' ')},
    });
    // The second title shows the codes for what is absent: 4 with 23 zeros for no interest, 8 for
    // the date and 15 for the amount, 3 with 00 for no protest, and 2 with 000 for no write-off.
    // The sequence continues from the first title instead of starting again.
    ConferirCampos(r.linhas[4], {{"sequência", 9, 13, "00003"}, {"movimento", 16, 17, "02"}, {"emissão", 61, 62, "22"},
                                 {"código de juros", 118, 118, "4"}, {"juros", 119, 141, std::string(23, '0')},
                                 {"protesto", 221, 223, "300"}, {"baixa", 224, 227, "2000"}});
    ConferirCampos(r.linhas[5], {{"sequência", 9, 13, "00004"}, {"segmento", 14, 14, "Q"}, {"inscrição", 18, 18, "2"}});
    // The count includes the batch header and this trailer: 1 + 4 + 1 = 6.
    ConferirCampos(r.linhas[6], {
        {"banco", 1, 3, "104"}, {"lote", 4, 7, "0001"}, {"registro", 8, 8, "5"}, {"brancos", 9, 17, std::string(9, ' ')},
        {"registros", 18, 23, "000006"}, {"zeros", 24, 46, std::string(23, '0')}, {"brancos", 47, 69, std::string(23, ' ')},
        {"zeros", 70, 92, std::string(23, '0')}, {"brancos", 93, 240, std::string(148, ' ')},
    });
    // Here the count covers the whole file: the 6 records of the batch, the file header and this
    // line make 8.
    ConferirCampos(r.linhas[7], {
        {"banco", 1, 3, "104"}, {"lote", 4, 7, "9999"}, {"registro", 8, 8, "9"}, {"brancos", 9, 17, std::string(9, ' ')},
        {"lotes", 18, 23, "000001"}, {"registros", 24, 29, "000008"}, {"brancos", 30, 240, std::string(211, ' ')},
    });

    const auto teste = Gerar("104", titulos, laCNAB240, tmRemessaTeste);
    ConferirCampos(teste.linhas[0], {{"teste", 192, 211, "REMESSA-TESTE       "}});
}

// The codes are not those of bank 341 in CNAB400. Granting a discount has code 07 here and is
// refused there, cancelling a protest is 10 against 18, and waiving interest is 31 against 47. Two
// occurrences share 31.
TEST(Remessa, Cnab240CodesOf104)
{
    const std::pair<const char*, const char*> movimentos[] = {
        {"toRemessaRegistrar", "01"}, {"toRemessaBaixar", "02"}, {"toRemessaConcederAbatimento", "04"},
        {"toRemessaCancelarAbatimento", "05"}, {"toRemessaAlterarVencimento", "06"}, {"toRemessaConcederDesconto", "07"},
        {"toRemessaCancelarDesconto", "08"}, {"toRemessaProtestar", "09"}, {"toRemessaCancelarInstrucaoProtesto", "10"},
        {"toRemessaDispensarJuros", "31"}, {"toRemessaAlterarNomeEnderecoSacado", "31"}};
    std::vector<Entradas> titulos;
    for (const auto& [m, codigo] : movimentos)
        titulos.push_back(Com(TitulosDeTeste()[0], {{"TipoOcorrencia", m}}));
    const auto r = Gerar("104", titulos, laCNAB240);
    for (std::size_t i = 0; i < std::size(movimentos); ++i) {
        EXPECT_EQ(r.linhas[2 + 2 * i].substr(15, 2), movimentos[i].second) << movimentos[i].first;
        EXPECT_EQ(r.linhas[3 + 2 * i].substr(15, 2), movimentos[i].second) << movimentos[i].first;
    }
    // Kinds are coded per layout as well: edContrato is 06 for bank 341 and 99 here, while
    // edCheque is 99 there and 01 here.
    const std::pair<const char*, const char*> especies[] = {
        {"edCheque", "01"}, {"edDuplicataMercantil", "02"}, {"edDuplicataMercantialIndicacao", "03"},
        {"edDuplicataServico", "04"}, {"edDuplicataServicoIndicacao", "05"}, {"edDuplicataRural", "06"},
        {"edLetraCambio", "07"}, {"edNotaCreditoComercial", "08"}, {"edNotaCreditoExportacao", "09"},
        {"edNotaCreditoIndustrial", "10"}, {"edNotaCreditoRural", "11"}, {"edNotaPromissoria", "12"},
        {"edNotaPromissoriaRural", "13"}, {"edTriplicataMercantil", "14"}, {"edTriplicataServico", "15"},
        {"edNotaSeguro", "16"}, {"edRecibo", "17"}, {"edFatura", "18"}, {"edNotaDebito", "19"}, {"edApoliceSeguro", "20"},
        {"edMensalidadeEscolar", "21"}, {"edParcelaConsorcio", "22"}, {"edContrato", "99"}, {"edWarrant", "99"}};
    titulos.clear();
    for (const auto& [e, codigo] : especies)
        titulos.push_back(Com(TitulosDeTeste()[0], {{"EspecieDocumento", e}}));
    const auto k = Gerar("104", titulos, laCNAB240);
    for (std::size_t i = 0; i < std::size(especies); ++i)
        EXPECT_EQ(k.linhas[2 + 2 * i].substr(106, 2), especies[i].second) << especies[i].first;
}

// A second agency and account show that the digit really depends on them. The same weighting gives
// a sum of 156, which leaves 2 modulo 11, and 11 - 2 = 9. The protest 5 days after the due date is
// written as code 1 and 05.
TEST(Remessa, TheAccountDigitAndTheProtestDays)
{
    const auto r = Gerar("104", {Com(TitulosDeTeste()[0], {{"Cedente.ContaBancaria.CodigoAgencia", "1234"},
                                                           {"Cedente.ContaBancaria.NumeroConta", "5678"},
                                                           {"DataProtesto", "15/03/2025"}})},
                         laCNAB240);
    ConferirCampos(r.linhas[0], {{"dígito agência/conta", 72, 72, "9"}});
    ConferirCampos(r.linhas[2], {{"dígito agência/conta", 37, 37, "9"}, {"protesto", 221, 223, "105"}});
}

// What a refused remittance says; the file of that name stays as it was.
std::string Recusa(const std::string& banco, const std::vector<Entradas>& titulos, TLayoutArquivo layout = laCNAB400,
                   bool estrito = false)
{
    PastaTemporaria pasta;
    TbsCobranca c;
    PreencherCobranca(c, banco, titulos);
    c.LayoutArquivo = layout;
    // In strict mode a text too long for its field is an error; otherwise it is cut and a warning
    // is kept.
    c.Estrito = estrito;
    c.NomeArquivo = pasta / "remessa.rem";
    // The old file is put there first, so that opening it for writing before the checks are done
    // would show as changed content.
    GravarArquivo(c.NomeArquivo, "anterior\r\n");
    const std::string m = MensagemDe([&] { c.GerarRemessa(); });
    EXPECT_EQ(LerArquivo(c.NomeArquivo), "anterior\r\n") << m;
    // One entry may remain, the old file; a second would be partial output left beside it. The
    // default-constructed iterator marks the end of the directory.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(std::filesystem::path(c.NomeArquivo).parent_path()),
                            std::filesystem::directory_iterator()),
              1)
        << "a temporary file is left: " << m;
    return m;
}

// Each row expects the full message, because the text names the title, the field and the columns
// at fault. The first title decides the bank of the whole file, so an empty code there is reported
// as bank 000, while a later title of another bank gets a message of its own.
TEST(Remessa, WhatIsRefusedWritesNothing)
{
    const auto t = TitulosDeTeste()[0];
    struct Caso {
        const char* que;
        std::string banco;
        std::vector<Entradas> titulos;
        TLayoutArquivo layout;
        bool estrito;
        // Compared in full. The due date in 2070 is refused because its two digits, 70, would read
        // back as 1970.
        std::string mensagem;
    } casos[] = {
        {"empty list", "341", {}, laCNAB400, false,
         "Não há títulos para gerar arquivo remessa. A coleção de títulos está vazia"},
        {"a title of another bank", "341", {t, Com(t, {{"Cedente.ContaBancaria.Banco.Codigo", "237"}})}, laCNAB400, false,
         "Titulo não pertence ao banco 341 - Banco Itaú S.A."},
        {"an occurrence without a code", "341", {Com(t, {{"TipoOcorrencia", "toRemessaConcederDesconto"}})}, laCNAB400, false,
         "Ocorrência inválida em remessa - Nosso número: 12345678 / Seu número: NF-1001/1"},
        {"an agency over its width", "341", {Com(t, {{"Cedente.ContaBancaria.CodigoAgencia", "12345"}})}, laCNAB400, false,
         "Título 1 (nosso número 12345678): Cedente.ContaBancaria.CodigoAgencia \"12345\" tem 5 algarismos significativos e o "
         "campo, 4 (posições 27 a 30)"},
        {"a nosso número over its width", "341", {Com(t, {{"NossoNumero", "123456789"}})}, laCNAB400, false,
         "Título 1 (nosso número 123456789): NossoNumero \"123456789\" tem 9 algarismos significativos e o campo, 8 (posições "
         "63 a 70)"},
        {"letters in a number", "341", {Com(t, {{"Sacado.NumeroCPFCGC", "123.456.789-09"}})}, laCNAB400, false,
         "Título 1 (nosso número 12345678): CNAB400, detalhe de remessa, campo \"Sacado.NumeroCPFCGC\": o valor "
         "\"123.456.789-09\" não é formado só por algarismos"},
        {"an amount too large", "341", {Com(t, {{"ValorDocumento", "100000000000,00"}})}, laCNAB400, false,
         "Título 1 (nosso número 12345678): CNAB400, detalhe de remessa, campo \"ValorDocumento\": o valor 10000000000000 tem "
         "14 algarismos e o campo cabe 13 (posições 127 a 139)"},
        {"no due date", "341", {Com(t, {{"DataVencimento", ""}})}, laCNAB400, false,
         "Título 1 (nosso número 12345678): DataVencimento não informada (posições 121 a 126)"},
        {"no document date", "104", {Com(t, {{"Carteira", "14"}, {"DataDocumento", ""}})}, laCNAB400, false,
         "Título 1 (nosso número 12345678): DataDocumento não informada (posições 151 a 156)"},
        {"a D6 date that does not read back", "341", {Com(t, {{"DataVencimento", "10/03/2070"}})}, laCNAB400, false,
         "Título 1 (nosso número 12345678): CNAB400, detalhe de remessa, campo \"DataVencimento\": o ano 2070 não se lê de "
         "volta com dois algarismos (de 1970 a 2069)"},
        {"strict: a cut name", "341", {TitulosDeTeste()[1]}, laCNAB400, true,
         "Título 1 (nosso número 87654321): Sacado.Nome tem 43 caracteres e o campo, 30 (posições 235 a 264): \"Comércio de "
         "Máquinas Agrícolas do Vale Ltda\""},
        {"104 CNAB400 with interest", "104", {Com(t, {{"Carteira", "14"}, {"ValorMoraJuros", "1,00"}})}, laCNAB400, false,
         "O layout CNAB400 do banco 104 não transmite juros, desconto, IOF nem abatimento (título 1, nosso número 12345678); use "
         "o layout CNAB240"},
        {"104 CNAB400 with a write-off", "104", {Com(t, {{"Carteira", "14"}, {"TipoOcorrencia", "toRemessaBaixar"}})}, laCNAB400,
         false, "Ocorrência inválida em remessa - Nosso número: 12345678 / Seu número: NF-1001/1"},
        {"104 of another layout", "104", {t}, laOutro, false, "Layout de arquivo remessa não suportado para o banco 104"},
        {"a first title without a bank", "", {t}, laCNAB400, false,
         "Processamento de arquivos remessa / retorno para o banco 000 não está disponível"},
        {"a first title of a bank without files", "104", {Com(t, {{"Cedente.ContaBancaria.Banco.Codigo", "001"}})},
         laCNAB240, false, "Geração de arquivo remessa não está disponível para o banco 001 - Banco do Brasil SA"},
        {"104 CNAB240 with a second title of another bank", "104", {t, Com(t, {{"NossoNumero", "99"},
                                                                              {"Cedente.ContaBancaria.Banco.Codigo", "001"}})},
         laCNAB240, false, "O título (Nosso Número: 99) não pertence ao banco 104 (Caixa Econ. Federal)"},
        {"120 days of protest", "104", {Com(t, {{"DataProtesto", "08/07/2025"}})}, laCNAB240, false,
         "Título 1 (nosso número 12345678): o protesto 120 dias após o vencimento não cabe em 2 posições (posições 222 a 223; "
         "no máximo 99 dias)"},
        {"a write-off 1000 days on", "104", {Com(t, {{"DataBaixa", "05/12/2027"}})}, laCNAB240, false,
         "Título 1 (nosso número 12345678): a baixa 1000 dias após o vencimento não cabe em 3 posições (posições 225 a 227; no "
         "máximo 999 dias)"},
        {"a protest before the due date", "104", {Com(t, {{"DataProtesto", "01/03/2025"}})}, laCNAB240, false,
         "Título 1 (nosso número 12345678): DataProtesto 01/03/2025 antes do vencimento 10/03/2025"},
        {"a write-off before the due date", "104", {Com(t, {{"DataBaixa", "09/03/2025"}})}, laCNAB240, false,
         "Título 1 (nosso número 12345678): DataBaixa 09/03/2025 antes do vencimento 10/03/2025"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Recusa(c.banco, c.titulos, c.layout, c.estrito), c.mensagem) << c.que;

    // A negative amount can only come from code; it is refused all the same.
    PastaTemporaria pasta;
    TbsCobranca c;
    PreencherCobranca(c, "341", {t});
    // Set on the filled title directly, past the conversion from text. The refusal quotes the
    // amount in cents.
    c.Titulos[0].ValorDocumento = base::Money::fromCents(-1);
    c.NomeArquivo = pasta / "remessa.rem";
    EXPECT_EQ(MensagemDe([&] { c.GerarRemessa(); }),
              "Título 1 (nosso número 12345678): CNAB400, detalhe de remessa, campo \"ValorDocumento\": o campo não aceita o "
              "valor negativo -1");
    // No file was there before, so this covers the other case: a refusal must not create one.
    EXPECT_FALSE(std::filesystem::exists(c.NomeArquivo));
}

// GerarRemessa settles the movement type itself. The two remittance types are kept, and the others
// tried here become tmRemessa, even the test type of a return.
TEST(Remessa, TheTypeOfMovementBecomesARemittance)
{
    // A test remittance where the layout marks one (bank 104 in CNAB240); bank 341 has none.
    for (const auto& [antes, depois] : {std::pair{tmRetorno, tmRemessa}, {tmRetornoTeste, tmRemessa}, {tmOutro, tmRemessa},
                                        {tmRemessa, tmRemessa}, {tmRemessaTeste, tmRemessaTeste}}) {
        PastaTemporaria pasta;
        TbsCobranca c;
        PreencherCobranca(c, antes == tmRemessaTeste ? "104" : "341", {TitulosDeTeste()[0]});
        if (antes == tmRemessaTeste)
            c.LayoutArquivo = laCNAB240;
        c.TipoMovimento = antes;
        c.NomeArquivo = pasta / "r.rem";
        EXPECT_TRUE(c.GerarRemessa());
        EXPECT_EQ(c.TipoMovimento, depois);
    }
    TbsCobranca vazia;
    vazia.TipoMovimento = tmRetorno;
    EXPECT_THROW(vazia.GerarRemessa(), ErroCobranca);
    // The refused call leaves the type as it was, so a failure does not half-change the component.
    EXPECT_EQ(vazia.TipoMovimento, tmRetorno);
}

// The limit agrees with the five-digit sequence of the detail records: 49,999 titles take 99,998
// of them, while 50,000 titles would need the number 100000.
TEST(Remessa, MoreThan49999TitlesDoNotFitACnab240Batch)
{
    TbsCobranca c;
    PreencherCobranca(c, "104", {TitulosDeTeste()[0]});
    // One title is there already, so the 49,999 copies bring the total to 50,000, one over the
    // limit.
    for (int i = 1; i < 50000; ++i)
        c.Titulos.Add(c.Titulos[0]);
    PastaTemporaria pasta;
    c.NomeArquivo = pasta / "r.rem";
    c.LayoutArquivo = laCNAB240;
    EXPECT_EQ(MensagemDe([&] { c.GerarRemessa(); }), "A remessa CNAB240 comporta no máximo 49.999 títulos por lote");
    EXPECT_FALSE(std::filesystem::exists(c.NomeArquivo));
}

} // namespace
