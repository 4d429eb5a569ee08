#pragma once
// The GIA of Mato Grosso as data: each block of the XML document as the lines it writes, in the
// official order, each with its depth (the line's leading blanks), its tag and where its value
// comes from (a column of the block's query or of the form's options, or a fixed value).

#include <string>
#include <vector>

namespace declaracoes::gia::mt {

enum class Forma {
    Abre,    // the start tag alone
    Fecha,   // the end tag alone
    Texto,   // a text, escaped; `limite` > 0: at most that many characters
    Inteiro, // a whole number without zeros on the left; `limite`: at most that many digits
    Digitos, // a whole number with zeros on the left to `limite` digits
    Data,    // DD/MM/YYYY
    Mes,     // the month of a date, two digits
    Valor,   // dec-2: "." and exactly two decimals; `limite` > 0: at most that many integer digits
    Fixo,    // the text `coluna` as it stands
};

struct Elemento {
    int profundidade;
    Forma forma;
    const char* tag;
    const char* coluna = ""; // the value's column (upper case); Fixo: the value
    int limite = 0;
};

inline constexpr const char* kDeclaracao = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>";
inline constexpr const char* kDoctype = "<!DOCTYPE GIA SYSTEM \"DTDGia.DTD\">";

// "<GIA>" and the block GERAL (33 lines).
const std::vector<Elemento>& blocoGeral();
// The fifteen value elements of the stock's INICIAL and FINAL, their columns named by class and
// column ("PR_TRIBUTADA", "MC_OUTRAS", ...).
const std::vector<Elemento>& valoresEstoque();
const std::vector<Elemento>& blocoApuracao();
const std::vector<Elemento>& blocoRecolhimento();
const std::vector<Elemento>& blocoEntradasSaidas();
const std::vector<Elemento>& blocoAnexoI();
const std::vector<Elemento>& blocoEntradas();
const std::vector<Elemento>& blocoSaidas();
const std::vector<Elemento>& blocoAnexoVI();

} // namespace declaracoes::gia::mt
