#pragma once
// The GIA/ICMS of Mato Grosso do Sul: the records 00 to 51 of one company and period into a text
// file, each line beginning with the identification prefix. Every query is read, and every value
// checked, before the first line: a refusal leaves nothing written.

#include "declarations/gia/Consultas.h"

#include <map>
#include <string>

namespace textfile {
class TextFile;
}

namespace declaracoes::gia::ms {

// The set of the current writer's queries, and that of the older writer (its selections of the
// company alone and of every adjustment code).
inline constexpr const char* kConjunto = "gia/ms";
inline constexpr const char* kConjuntoAntigo = "gia/ms/antiga";

// `opcoes`: the form's values by their query parameter (TipoGia_Codigo, Gia_FormaEntrSubstituida,
// Gia_AnoSubstituida, ...). Records 02 and 03 are written always (they carry the assessment's
// totals); record 51 has one line per credit code. A refusal raises declaracoes::RecusaDeclaracao.
void escreveGiaMs(const Consultas& consultas, const std::map<std::string, std::string>& opcoes,
                  textfile::TextFile& arquivo);

} // namespace declaracoes::gia::ms
