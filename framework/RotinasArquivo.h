#pragma once
// Text and file routines shared by the forms and the declaration writers: the fiscal line writer,
// blank padding and trimming for fixed-width fields, month bounds, variant helpers, text
// replacement, line joining.
// Texts are UTF-8; lengths count characters, not bytes, so accented letters take one position
// each as they do in the files' Windows code page.

#include "db/Value.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace db {
class Query;
}

namespace textfile {
class TextFile;
}

namespace framework {

struct TDataHoraDecomposta {
    std::uint16_t Ano = 0;
    std::uint16_t Mes = 0;
    std::uint16_t Dia = 0;
    std::uint16_t Hora = 0;
    std::uint16_t Minuto = 0;
    std::uint16_t Segundo = 0;
    std::uint16_t Milissegundo = 0;
};

// Number of characters of a UTF-8 text.
int ComprimentoTexto(std::string_view texto);

// The trimmed text followed by blanks up to `Tamanho`; the blanks added are counted from the
// untrimmed length, and a longer text is not cut.
std::string PreencheEspacos(std::string_view Texto, int Tamanho);
std::string RetiraEspacos(std::string_view Texto);          // leading and trailing U+0020 only
std::string RetiraEspacosEsquerda(std::string_view Texto);
std::string RetiraEspacosDireita(std::string_view Texto);
std::string RepeteCaractere(std::string_view Caractere, int Quantidade);
std::string GeraEspacos(int Quantidade);

TDataHoraDecomposta DecompoeDataHora(const base::DateTime& Data);
base::DateTime PrimeiroDiaMes(const base::DateTime& Data);
base::DateTime UltimoDiaMes(const base::DateTime& Data);

db::Value NvlVariant(const db::Value& Valor, const db::Value& Padrao);
// The condition converted to a Boolean; a null or unconvertible condition raises.
db::Value IifVariant(const db::Value& Condicao, const db::Value& SeVerdadeiro, const db::Value& SeFalso);

// Every occurrence of `Procurado` (exact case, left to right, no overlaps, replaced text not
// scanned again) replaced by `Novo`; an empty `Procurado` changes nothing.
std::string SubstituiTexto(std::string_view Texto, std::string_view Procurado, std::string_view Novo);
// The lines (CR LF, CR or LF) trimmed of control characters and blanks, joined by one blank.
std::string JuntaLinhas(std::string_view Texto);

// Writes the current row of `Query` as one line of `Arquivo`, the values in the module's text
// forms separated by `Separador`:
// - `Tipo` 1 puts `Separador` before the first value; `Tipo` 0 writes no separator after the last
//   value of a counted line; values are trimmed (TrimControle) only for `Tipo` 1 or 9 with a
//   separator that is not blank.
// - `QtdeCampos` > 0 writes that many fields; otherwise every field before the first one whose
//   untrimmed text is exactly "#FIM#", each followed by the separator.
// Fields are read by index: a row with fewer fields than asked, or without "#FIM#", is written to
// its last field and then fails with the dataset's field-number error, the line left without its
// end. A failed write raises textfile::FileError.
void GravaLinhaArquivo(const db::Query& Query, int QtdeCampos, std::string_view Separador,
                       textfile::TextFile& Arquivo, int Tipo);

// Trims every character up to U+0020 (blanks, tabs, line breaks, control characters) at both ends.
std::string TrimControle(std::string_view texto);
std::string_view AparaControle(std::string_view texto); // the same, as a view into `texto`

} // namespace framework
