/*
 * Holds one complete slip for each of five banks as shared test data, with a helper that strips a
 * formatted line to its digits. Each row gives the same title twice, as property paths with values
 * and as command-line options, followed by the results that both routes must reach. The table is
 * built on the first call and handed out by const reference, so its users share one unchanging
 * copy.
 */
#pragma once
// The worked examples of the five most used banks: inputs (every other field empty), and what
// the library and the console must give for them.

#include <string>
#include <utility>
#include <vector>

// Rows are filled by position, so a field added or moved here must be added or moved in each row
// too.
struct ExemploBoleto {
    const char* banco;
    std::vector<std::pair<const char*, const char*>> entradas; // property path, value
    // Some options are spelled differently from the property values on purpose: bank 104 takes
    // 2026-01-15 and 1500, bank 001 is given as 1, and bank 756 takes 250,5. They must still lead
    // to the same slip.
    std::vector<std::string> opcoes;                            // the same inputs for kelvo-boleto
    // The check digit of NossoNumero; in the 341 row it is the 0 that follows 109 12345678 in the
    // free field.
    const char* digito;
    const char* campoLivre;
    // 44 digits. The 341 row reads 341, 9, check digit 1, due-date factor 1016, amount 0000012345
    // in cents, then the 25 digits of campoLivre.
    const char* codigoBarras;
    // The same data regrouped. For 341 the first block is 3419, the free field's first five digits
    // 10912 and check digit 3; the next two blocks take ten more digits each plus their own check
    // digit. The barcode's check digit, the factor and the amount close the line.
    const char* linhaFormatada;
};

inline const std::vector<ExemploBoleto>& ExemplosBoleto()
{
    static const std::vector<ExemploBoleto> exemplos = {
        {"341",
         {{"Cedente.ContaBancaria.CodigoAgencia", "0057"}, {"Cedente.ContaBancaria.NumeroConta", "12345"},
          {"Carteira", "109"}, {"NossoNumero", "12345678"}, {"DataVencimento", "10/03/2025"}, {"ValorDocumento", "123,45"}},
         {"--banco", "341", "--agencia", "0057", "--conta", "12345", "--carteira", "109", "--nosso-numero", "12345678",
          "--vencimento", "10/03/2025", "--valor", "123,45"},
         "0", "1091234567800057123457000", "34191101600000123451091234567800057123457000",
         "34191.09123 34567.800056 71234.570001 1 10160000012345"},
        {"104",
         {{"Cedente.CodigoCedente", "123456"}, {"Cedente.DigitoCodigoCedente", "7"}, {"NossoNumero", "14000000000000001"},
          {"DataVencimento", "15/01/2026"}, {"ValorDocumento", "1500,00"}},
         {"--banco", "104", "--cedente", "123456", "--digito-cedente", "7", "--nosso-numero", "14000000000000001",
          "--vencimento", "2026-01-15", "--valor", "1500"},
         "4", "1234567000100040000000014", "10491132700001500001234567000100040000000014",
         "10491.23456 67000.100049 00000.000141 1 13270000150000"},
        {"237",
         {{"Cedente.ContaBancaria.CodigoAgencia", "1234"}, {"Cedente.ContaBancaria.NumeroConta", "12345"},
          {"Carteira", "09"}, {"NossoNumero", "123"}, {"DataVencimento", "22/02/2025"}, {"ValorDocumento", "1,00"}},
         {"--banco", "237", "--agencia", "1234", "--conta", "12345", "--carteira", "09", "--nosso-numero", "123",
          "--vencimento", "22/02/2025", "--valor", "1,00"},
         "9", "1234090000000012300123450", "23797100000000001001234090000000012300123450",
         "23791.23405 90000.000019 23001.234501 7 10000000000100"},
        {"001",
         {{"Cedente.CodigoConvenio", "1234567"}, {"NossoNumero", "12345670000000001"}, {"Carteira", "18"},
          {"DataVencimento", "31/12/2025"}, {"ValorDocumento", "999,99"}},
         {"--banco", "1", "--convenio", "1234567", "--nosso-numero", "12345670000000001", "--carteira", "18",
          "--vencimento", "31/12/2025", "--valor", "999,99"},
         "3", "0000001234567000000000118", "00199131200000999990000001234567000000000118",
         "00190.00009 01234.567004 00000.001180 9 13120000099999"},
        {"756",
         {{"Cedente.ContaBancaria.CodigoAgencia", "4321"}, {"Cedente.CodigoCedente", "000123"},
          {"Cedente.DigitoCodigoCedente", "4"}, {"Carteira", "1"}, {"NossoNumero", "21"}, {"Parcela", "1"},
          {"DataVencimento", "30/06/2025"}, {"ValorDocumento", "250,50"}},
         {"--banco", "756", "--agencia", "4321", "--cedente", "000123", "--digito-cedente", "4", "--carteira", "1",
          "--nosso-numero", "21", "--parcela", "1", "--vencimento", "30/06/2025", "--valor", "250,5"},
         "6", "1432101000123400000216001", "75698112800000250501432101000123400000216001",
         "75691.43212 01000.123404 00002.160018 8 11280000025050"},
    };
    return exemplos;
}

// The 47 digits of a formatted line.
inline std::string SoDigitosDaLinha(const std::string& linha)
{
    std::string d;
    // Dots and spaces are dropped, so 34191.09123 becomes 3419109123.
    for (char c : linha)
        if (c >= '0' && c <= '9')
            d += c;
    return d;
}
