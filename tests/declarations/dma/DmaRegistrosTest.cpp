// The DMA's records against the table transcribed from its layout, their refusals of values that
// do not fit, and the detail kinds of records 10 and 11, case by case.

#include "declarations/dma/Detalhamento.h"
#include "declarations/dma/Registros.h"

#include "declcheck/RecordFileChecker.h"

#include "base/DateTime.h"
#include "base/Money.h"
#include "textfile/RecordLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using declaracoes::dma::registros;

// The `std::string` around the first operand is needed, since two character literals or pointers
// cannot be joined with `+`.
const std::string kTabela = std::string(KELVO_TEST_DATA) + "/declaracoes/dma/registros.tsv";

// Checks the layouts twice: field by field against the table file, and by total length against
// numbers typed here. A change to a record's width therefore needs both the table and this list
// updated.
TEST(DmaRegistros, EveryRecordEqualsTheLayoutsTable)
{
    // Comparing with an empty vector, rather than asking whether the result is empty, makes a
    // failure print the differences themselves.
    EXPECT_EQ(testsupport::diferencasDaTabela(registros().todos(), kTabela), std::vector<std::string>{});
    const struct {
        const textfile::RecordLayout* layout;
        int comprimento;
    } comprimentos[] = {
        {&registros().r00, 58}, {&registros().r01, 93}, {&registros().r08, 78}, {&registros().r09, 90},
        {&registros().r10, 68}, {&registros().r11, 68}, {&registros().r13, 100}, {&registros().r14, 100},
        {&registros().r15, 100}, {&registros().r16, 88}, {&registros().r17, 100}, {&registros().r21, 95},
        {&registros().r22, 100}, {&registros().r99, 7},
    };
    // The layout's name is streamed into the message because the two lengths alone would not tell
    // which record failed.
    for (const auto& c : comprimentos)
        EXPECT_EQ(c.layout->length(), c.comprimento) << c.layout->name();
}

// Runs each case through the helper that gives back either the finished line or a text beginning
// with "recusa: ". The cases show that not all overflows are alike: a long name is cut to 35
// characters, while a CPF, amount, registration or phone that is too long is refused.
TEST(DmaRegistros, ValuesAreWrittenInTheirFormsAndOneThatDoesNotFitIsRefused)
{
    const auto& r = registros();
    // These three values follow the record number in the expected lines: 16, 2024, 06 and 12345678
    // give "1620240612345678". The month 6 is padded to two digits.
    const std::vector<std::pair<std::string, textfile::FieldValue>> abertura = {
        {"ANO_REFERENCIA", 2024}, {"MES_REFERENCIA", 6}, {"INSCRICAO_ESTADUAL", "12345678"}};
    // The list is taken by value, so the opening fields can be put in front of it without touching
    // the caller's.
    const auto com = [&](std::vector<std::pair<std::string, textfile::FieldValue>> resto) {
        resto.insert(resto.begin(), abertura.begin(), abertura.end());
        return resto;
    };
    // The second amount is fixed at 5 cents, so the expected line shows where the first field
    // ends: "123456789012" is followed by "000000000005". The 48 zeros after them are the rest of
    // the record's 88 characters, for which no values are given.
    const auto valores16 = [&](const textfile::FieldValue& primeiro) {
        return com({{"ICMS_ST_ANTECIPACAO", primeiro}, {"ICMS_ST_RETENCAO", base::Money::fromCents(5)}});
    };
    // Amounts are written in cents without a separator: 1234567890.12 fills exactly 12 digits,
    // while 12345678901.00 would need 13 and is refused. Numeric text is padded on the left, so
    // the CPF "1" becomes "00000000001", and names are padded with spaces on the right. Dates are
    // written day first, 1 June 2024 as "01062024". In record 01 the flags given no value come out
    // as "N".
    const struct Caso {
        const char* caso;
        const textfile::RecordLayout* layout;
        std::vector<std::pair<std::string, textfile::FieldValue>> valores;
        std::string esperado; // the line, or a part of the refusal
    } casos[] = {
        {"the header", &r.r00, {{"CPF_RESPONSAVEL", "12345678909"}, {"NOME_RESPONSAVEL", "Maria Aparecida Souza"}},
         "00DMA  O12345678909Maria Aparecida Souza              2000"},
        {"a name cut to its width", &r.r00,
         {{"CPF_RESPONSAVEL", "1"}, {"NOME_RESPONSAVEL", "Maria Aparecida Souza de Albuquerque Lins"}},
         "00DMA  O00000000001Maria Aparecida Souza de Albuquerqu2000"},
        {"a CPF over 11 digits", &r.r00, {{"CPF_RESPONSAVEL", "123456789012"}, {"NOME_RESPONSAVEL", "M"}},
         "recusa: DMA, registro 00"},
        {"an amount of (12, 2)", &r.r16, valores16(base::Money::fromText("1234567890.12")),
         "1620240612345678123456789012000000000005" + std::string(48, '0')},
        {"an amount over (12, 2)", &r.r16, valores16(base::Money::fromText("12345678901.00")), "recusa: DMA, registro 16"},
        {"a negative amount", &r.r16, valores16(base::Money::fromText("-1.00")), "recusa: DMA, registro 16"},
        {"a registration over 8 digits", &r.r17, {{"ANO_REFERENCIA", 2024}, {"MES_REFERENCIA", 6}, {"INSCRICAO_ESTADUAL", "123456789"}},
         "recusa: DMA, registro 17"},
        {"the closing record", &r.r99, {{"QUANTIDADE_DMA", 2}}, "9900002"},
        {"the closing date of the balance", &r.r01,
         com({{"DATA_ENCERRACAO_BALANCO", base::DateTime::fromParts(2024, 6, 1)}, {"RAZAO_SOCIAL", "Filial Salvador"},
              {"CODIGO_MUNICIPIO", "27408"}, {"CNAE", "1511301"}, {"CODIGO_INSPETORIA", "51"}}),
         "0120240612345678NNNN01062024Filial Salvador                                   27408151130151N"},
        {"the accountant's phone of 16 digits", &r.r22,
         com({{"BAIRRO_LOGRADOURO", "Centro"}, {"NUMERO_LOGRADOURO", "100"}, {"TELEFONE_CONTABILISTA", "1234567890123456"},
              {"CEP_CONTABILISTA", "40010000"}, {"ENDERECO_CONTABILISTA", "0"}, {"MUNICIPIO_CONTABILISTA", "Salvador"}}),
         "2220240612345678Centro          100      123456789012345640010000"
         "0    Salvador                      "},
        {"a phone over 16 digits", &r.r22, com({{"TELEFONE_CONTABILISTA", "12345678901234567"}}), "recusa: DMA, registro 22"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caso);
        const std::string l = testsupport::linhaDoRegistro(*c.layout, c.valores);
        // `rfind` with position 0 can match only at the start, so it serves as a prefix test. A
        // refusal is compared by its beginning, which names the record, leaving the rest of its
        // message free; a line must match in full, trailing spaces included.
        if (c.esperado.rfind("recusa: ", 0) == 0)
            EXPECT_EQ(l.rfind(c.esperado, 0), 0u) << l;
        else
            EXPECT_EQ(l, c.esperado);
    }
}

// Kinds can only be read together with the first digit of the code: "02" is expected for 2154 and
// also for 3201, which belong to different lists. Codes that fit no list still get a kind, so even
// 0 yields "09" instead of an error.
TEST(DmaDetalhamento, EntryCodesByTheirKind)
{
    const struct {
        int cfop;
        const char* tipo;
    } casos[] = {
        // The codes of the state and of other states by their last three digits, alike.
        {1101, "01"}, {2101, "01"}, {1102, "01"}, {1111, "01"}, {1113, "01"}, {1116, "01"}, {2118, "01"}, {1120, "01"},
        {1126, "01"}, {1401, "01"}, {2403, "01"}, {1501, "01"},
        {1151, "02"}, {2154, "02"}, {1408, "02"}, {2409, "02"},
        {1201, "03"}, {2209, "03"}, {1410, "03"}, {2411, "03"}, {1503, "03"}, {2504, "03"},
        {1251, "04"}, {2257, "04"},
        {1301, "05"}, {2306, "05"},
        {1351, "06"}, {2356, "06"},
        {1406, "07"}, {2551, "07"}, {1552, "07"},
        {1407, "08"}, {2556, "08"}, {1557, "08"},
        {1414, "09"}, {2415, "09"}, {1451, "09"}, {2452, "09"}, {1553, "09"}, {2555, "09"}, {1901, "09"}, {2926, "09"},
        {1949, "09"},
        // Codes between the listed ones and outside them: any other.
        {1103, "09"}, {1112, "09"}, {1119, "09"}, {1123, "09"}, {2927, "09"}, {1999, "09"}, {1000, "09"},
        // The exterior.
        {3101, "01"}, {3102, "01"}, {3126, "01"}, {3127, "01"},
        {3201, "02"}, {3202, "02"}, {3205, "02"}, {3207, "02"}, {3211, "02"}, {3503, "02"},
        {3251, "03"}, {3301, "03"}, {3351, "03"}, {3356, "03"},
        {3551, "04"}, {3556, "05"}, {3553, "06"}, {3930, "06"}, {3949, "06"},
        // Any other exterior code is "06", any other code outside 1 to 3 "09".
        {3103, "06"}, {3204, "06"}, {3999, "06"}, {5102, "09"}, {0, "09"},
    };
    // EXPECT rather than ASSERT lets the loop go on after a mismatch, so one run reports all the
    // wrong codes, each by its CFOP.
    for (const auto& c : casos)
        EXPECT_EQ(declaracoes::dma::tipoDetalhamentoEntrada(c.cfop), c.tipo) << c.cfop;
}

// Unlike the entries, codes of the state and of other states cannot be matched by their last three
// digits alone: 5107 and 5404 are "07" but 6107 and 6404 are "01", and 5405 is "01" but 6405 is
// "07". Gaps inside a range count too, as 5154 falls to "07" between 5153 and 5155, both "02". The
// fallback is "04" for codes beginning with 7 and "07" for the others.
TEST(DmaDetalhamento, ExitCodesByTheirKind)
{
    const struct {
        int cfop;
        const char* tipo;
    } casos[] = {
        {5101, "01"}, {5106, "01"}, {5109, "01"}, {5120, "01"}, {5122, "01"}, {5125, "01"}, {5401, "01"}, {5403, "01"},
        {5405, "01"}, {5501, "01"}, {5502, "01"},
        {5107, "07"}, {5108, "07"}, {5121, "07"}, {5404, "07"},
        {5151, "02"}, {5153, "02"}, {5155, "02"}, {5156, "02"}, {5408, "02"}, {5409, "02"}, {5154, "07"},
        {5201, "03"}, {5202, "03"}, {5205, "03"}, {5210, "03"}, {5410, "03"}, {5411, "03"}, {5503, "03"}, {5203, "07"},
        {5251, "04"}, {5258, "04"}, {5301, "05"}, {5307, "05"}, {5351, "06"}, {5357, "06"},
        {5412, "07"}, {5451, "07"}, {5551, "07"}, {5557, "07"}, {5901, "07"}, {5929, "07"}, {5931, "07"}, {5949, "07"},
        {6101, "01"}, {6107, "01"}, {6120, "01"}, {6122, "01"}, {6401, "01"}, {6404, "01"}, {6501, "01"}, {6502, "01"},
        {6121, "07"}, {6405, "07"},
        {6151, "02"}, {6156, "02"}, {6408, "02"}, {6154, "07"},
        {6201, "03"}, {6206, "03"}, {6210, "03"}, {6410, "03"}, {6411, "03"}, {6503, "03"},
        {6251, "04"}, {6258, "04"}, {6301, "05"}, {6307, "05"}, {6351, "06"}, {6357, "06"},
        {6412, "07"}, {6551, "07"}, {6555, "07"}, {6557, "07"}, {6901, "07"}, {6925, "07"}, {6929, "07"}, {6949, "07"},
        // The exterior, and any other code beginning with 7.
        {7101, "01"}, {7102, "01"}, {7105, "01"}, {7106, "01"}, {7127, "01"}, {7501, "01"},
        {7201, "02"}, {7202, "02"}, {7205, "02"}, {7207, "02"}, {7210, "02"}, {7211, "02"},
        {7251, "03"}, {7301, "03"}, {7358, "03"},
        {7551, "04"}, {7553, "04"}, {7556, "04"}, {7930, "04"}, {7949, "04"}, {7103, "04"}, {7999, "04"},
        // Any other exit code.
        {1102, "07"}, {5999, "07"}, {0, "07"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(declaracoes::dma::tipoDetalhamentoSaida(c.cfop), c.tipo) << c.cfop;
}

// Entries and exits have separate functions because they part on one input, the empty state: 1 for
// an entry, 0 for an exit. For the named states both give 0 for BA, 2 for EX and 1 for the others
// tried.
TEST(DmaDetalhamento, TheDetailNumberByTheParticipantsState)
{
    const struct {
        const char* uf;
        int entrada;
        int saida;
    } casos[] = {
        {"BA", 0, 0},
        {"EX", 2, 2},
        {"SP", 1, 1},
        {"SC", 1, 1},
        // A participant without state: another state among the entries, Bahia among the exits.
        {"", 1, 0},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(declaracoes::dma::numeroDetalhamentoEntrada(c.uf), c.entrada) << c.uf;
        // For the participant without state the streamed label is empty, so a failure with no
        // state in its message means that row.
        EXPECT_EQ(declaracoes::dma::numeroDetalhamentoSaida(c.uf), c.saida) << c.uf;
    }
}

} // namespace

// The column follows the detail kind only in part. Kind "06" of the exterior splits: 3949 goes to
// `Outras`, while 3999, of the same kind, goes to `Nenhuma`. Direction matters as well: 1551 as an
// entry is `AtivoImobilizado`, but 5551 as an exit is `Outras`, and no exit row here expects
// `AtivoImobilizado` or `MaterialUso`.
TEST(DmaDetalhamento, TheColumnOfRecord13ByDirectionAndCode)
{
    using declaracoes::dma::Coluna13;
    const struct {
        bool entrada;
        int cfop;
        Coluna13 coluna;
    } casos[] = {
        {true, 1551, Coluna13::AtivoImobilizado}, {true, 2406, Coluna13::AtivoImobilizado},
        {true, 3551, Coluna13::AtivoImobilizado}, {true, 1556, Coluna13::MaterialUso},
        {true, 2407, Coluna13::MaterialUso},      {true, 3556, Coluna13::MaterialUso},
        {true, 1949, Coluna13::Outras},           {true, 2901, Coluna13::Outras},
        {true, 3553, Coluna13::Outras},           {true, 3930, Coluna13::Outras},
        {true, 3949, Coluna13::Outras},
        // Any other code of the state or of other states is of kind "09", and so of the others;
        // the exterior's others are only the three the layout names.
        {true, 1999, Coluna13::Outras},           {true, 3102, Coluna13::Nenhuma},
        {true, 3999, Coluna13::Nenhuma},          {true, 1102, Coluna13::Nenhuma},
        {false, 5949, Coluna13::Outras},          {false, 6551, Coluna13::Outras},
        {false, 5999, Coluna13::Outras},          {false, 7949, Coluna13::Outras},
        {false, 7999, Coluna13::Outras},          {false, 7101, Coluna13::Nenhuma},
        {false, 5102, Coluna13::Nenhuma},         {false, 5551, Coluna13::Outras},
    };
    // The direction prints as 1 for an entry and 0 for an exit, ahead of the code.
    for (const auto& c : casos)
        EXPECT_EQ(declaracoes::dma::colunaRegistro13(c.entrada, c.cfop), c.coluna) << c.entrada << " " << c.cfop;
}
