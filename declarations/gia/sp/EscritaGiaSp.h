#pragma once
// São Paulo's Nova GIA: the records CR01 to CR31 of one company and period into a text file. Every
// query is read, and every check made, before the first line: a refusal leaves nothing written.
// The records' counts (CR05, CR10, CR14) are those of the lines that follow them.

#include "declarations/gia/Consultas.h"

namespace textfile {
class TextFile;
}

namespace ui {
class Dialogs;
}

namespace declaracoes::gia::sp {

// The set of the current writer's queries, and that of the older writer (its own selections
// laid over the current ones).
inline constexpr const char* kConjunto = "gia/sp";
inline constexpr const char* kConjuntoAntigo = "gia/sp/antiga";

// `antigo`: the older writer's records and queries. A DIPAM-B city without GIA code is told to
// the user ("Código GIA não cadastrado para a cidade (...).") and stops the run silently
// (ui::Abort); any other refusal raises declaracoes::RecusaDeclaracao.
void escreveGiaSp(const Consultas& consultas, bool antigo, textfile::TextFile& arquivo, ui::Dialogs& dialogs);

} // namespace declaracoes::gia::sp
