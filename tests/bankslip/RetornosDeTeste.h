/*
 * Builds the lines of bank return files as fixed-width strings of 400 or 240 characters, by giving
 * Colocar a width and a list of pairs, each a starting position counted from 1 and the text placed
 * there. Small builders make one record each, and Retorno341, Retorno104Cnab400 and Retorno240 put
 * those records in file order, header first and trailer last. Nothing is shared between them:
 * sequence numbers and record counts are passed in by hand, except the final count in Retorno240,
 * so adding a record means renumbering what follows it.
 */
#pragma once
// The return files of the tests, built from the layouts' positions: bank 341 (or 653) in
// CNAB400, bank 104 in CNAB400 and in CNAB240.

#include "CobrancaDeTeste.h"

#include <string>
#include <vector>

using Campos = std::vector<std::pair<int, std::string>>;

// The return of bank 341 carries its number at position 109 and that of bank 104 at 390, so a
// caller fills one of the two parameters and leaves the other empty. An empty one adds no pair at
// all.
inline std::string Cabecalho400(const std::string& banco, const std::string& numeroEm109, const std::string& numeroEm390 = "")
{
    Campos c{{1, "02RETORNO01COBRANCA"}, {47, "KELVO INDUSTRIA E COMERCIO SA"}, {77, banco}, {95, "140325"}, {395, "000001"}};
    if (!numeroEm109.empty())
        c.emplace_back(109, numeroEm109);
    if (!numeroEm390.empty())
        c.emplace_back(390, numeroEm390);
    return Colocar(400, c);
}

inline std::string Trailer400(int sequencia)
{
    return Colocar(400, {{1, "9"}, {395, Sequencia(sequencia)}});
}

// All fields are strings filled by position in a braced list, so two swapped values still compile.
// The last two have defaults, which lets a detail without its own charge or interest stop after
// the seventh value.
struct Detalhe341 {
    std::string ocorrencia, nosso, seu, valor, especie, credito, sacado, despesa = "0000000000250", juros = "0000000000000";
};

// Values go in exactly as given, so each must already have the full width of its field:
// "0000000012345" covers positions 153 to 165.
inline std::string Linha341(int sequencia, const Detalhe341& d)
{
    return Colocar(400, {{1, "1"},
                         {2, "02"},
                         {4, "12345678000195"},
                         {18, "0057"},
                         {24, "12345"},
                         {29, "6"},
                         {38, d.seu},
                         {63, d.nosso},
                         {83, "109"},
                         {109, d.ocorrencia},
                         {153, d.valor},
                         {174, d.especie},
                         {176, d.despesa},
                         {215, "0000000000000"},
                         {228, "0000000000000"},
                         {241, "0000000000000"},
                         {267, d.juros},
                         {280, "0000000000000"},
                         {296, d.credito},
                         {325, d.sacado},
                         {395, Sequencia(sequencia)}});
}

// The return of bank 341 (or 653) of the tests: confirmed, paid, rejected, an unknown occurrence.
inline std::vector<std::string> Retorno341(const std::string& banco = "341")
{
    // The header has the fixed sequence 000001, so the details run from 2 to 5 and the trailer
    // takes 6.
    return {Cabecalho400(banco, "00007"),
            Linha341(2, {"02", "12345678", "NF-1001/1", "0000000012345", "01", "000000", "JOSE DA CONCEICAO ARAUJO"}),
            Linha341(3, {"06", "87654321", "NF-1002", "0000000000507", "02", "170325", "COMERCIO DE MAQUINAS", "0000000000100",
                         "0000000000010"}),
            Linha341(4, {"03", "00000555", "3", "0000009876543", "  ", "000000", "COOPERATIVA RURAL"}),
            Linha341(5, {"99", "00000556", "4", "0000000000100", "08", "      ", "MARIA"}),
            Trailer400(6)};
}

// The CNAB240 return of the tests: two batches; T and U pairs, a T without its U, a Y segment, a
// zero due date.
inline std::string Cabecalho240()
{
    return Colocar(240, {{1, "104"}, {4, "0000"}, {8, "0"}, {18, "2"}, {19, "12345678000195"}, {33, "0000000000123456"},
                         {53, "00057"}, {58, "3"}, {59, "000000012345"}, {71, "6"}, {73, "KELVO INDUSTRIA E COMERCIO SA"},
                         {143, "2"}, {144, "14032025"}});
}

inline std::string Lote240(int lote, const std::string& numero, const std::string& data)
{
    // Pads the batch number with zeros to four digits, 2 giving "0002". It must not exceed 9999,
    // because the subtraction is unsigned.
    std::string l = std::to_string(lote);
    return Colocar(240, {{1, "104"}, {4, std::string(4 - l.size(), '0') + l}, {8, "1"}, {9, "T01"}, {184, numero}, {192, data}});
}

inline std::string T240(int seq, const std::string& movimento, const std::string& nosso, const std::string& vencimento,
                 const std::string& valor, const std::string& sacado)
{
    // The four fixed zeros fill positions 9 to 13 only with a one-digit seq; a longer one would
    // run into the segment letter at 14. The nosso needs at least three characters, as its last
    // three form the other number: "00000123450" gives "SEU450".
    return Colocar(240, {{1, "104"}, {8, "3"}, {9, "0000" + std::to_string(seq)}, {14, "T"}, {16, movimento}, {47, nosso},
                         {59, "SEU" + nosso.substr(nosso.size() - 3)}, {74, vencimento}, {82, valor}, {133, "1"},
                         {134, "000012345678909"}, {149, sacado}, {199, "000000000000150"}, {214, "A1B2"}});
}

inline std::string U240(int seq, const std::string& juros, const std::string& credito)
{
    return Colocar(240, {{1, "104"}, {8, "3"}, {9, "0000" + std::to_string(seq)}, {14, "U"}, {18, juros},
                         {33, "000000000000200"}, {48, "000000000000000"}, {63, "000000000000000"},
                         {108, "              7"}, {123, "000000000000000"}, {146, credito}});
}

inline std::string Trailer240(const std::string& registro, int contagem)
{
    // The same count, padded to six digits, is written twice, at 18 and at 24. With registro "5"
    // it closes a batch, with "9" the file.
    std::string n = std::to_string(contagem);
    return Colocar(240, {{1, "104"}, {8, registro}, {18, std::string(6 - n.size(), '0') + n}, {24, std::string(6 - n.size(), '0') + n}});
}

inline std::vector<std::string> Retorno240()
{
    // Each batch count includes the batch's own header and trailer: the first has a header, T, U,
    // T, Y and a trailer, so 6; the second has 4.
    std::vector<std::string> l = {
        Cabecalho240(),
        Lote240(1, "00000009", "15032025"),
        T240(1, "06", "00000123450", "10032025", "000000000012345", "JOSE DA CONCEICAO"),
        U240(2, "000000000000050", "17032025"),
        T240(3, "02", "00000123451", "00000000", "000000000000507", "MARIA"),
        Colocar(240, {{1, "104"}, {8, "3"}, {14, "Y"}}),
        Trailer240("5", 6),
        Lote240(2, "00000010", "16032025"),
        T240(1, "03", "00000999999", "31122025", "000000000010000", "COOPERATIVA"),
        U240(2, "000000000000000", "00000000"),
        Trailer240("5", 4),
    };
    // The file trailer counts itself too: 11 lines are in the list at this point, so it says 12.
    l.push_back(Trailer240("9", static_cast<int>(l.size()) + 1));
    return l;
}


// A detail of bank 104's CNAB400 return at the bank's positions: the nosso número at 63-72, the
// reason of a refusal at 80-82, the portfolio at 107-108 and the occurrence at 109-110.
inline std::string Detalhe104(int seq, const std::string& ocorrencia, const std::string& motivo, const std::string& nosso,
                              const std::string& valor, const std::string& credito)
{
    // The credit date starts at 294 here, not at 296 as in Linha341. The other number and the
    // payer are derived from nosso, so each detail can be told apart by that one value.
    return Colocar(400, {{1, "1"}, {2, "02"}, {4, "12345678000195"}, {18, "0057"}, {22, "00000012345"}, {33, "6"},
                         {38, "NF-" + nosso}, {63, nosso}, {80, motivo}, {107, "14"}, {109, ocorrencia}, {153, valor},
                         {176, "0000000000150"}, {294, credito}, {325, "SACADO " + nosso}, {395, Sequencia(seq)}});
}

// Bank 104 in CNAB400: registered (01), paid (21), refused with its reason (99, reason 048), an
// occurrence of no kind of its own (50).
inline std::vector<std::string> Retorno104Cnab400()
{
    return {Cabecalho400("104", "", "00007"), Detalhe104(2, "01", "000", "0012345670", "0000000012345", "      "),
            Detalhe104(3, "21", "000", "0012345678", "0000000012345", "170325"),
            Detalhe104(4, "99", "048", "0087654321", "0000000000507", "000000"),
            Detalhe104(5, "50", "   ", "0000000555", "0000000000100", "      "), Trailer400(6)};
}
