#pragma once
// The GIA of Mato Grosso: the XML document of one company and period, one tag or element per
// line, each line indented by its depth. Every query is read, and every value checked, before the
// first line: a refusal leaves nothing written.

#include "declarations/gia/Consultas.h"

#include <map>
#include <string>

namespace textfile {
class TextFile;
}

namespace declaracoes::gia::mt {

inline constexpr const char* kConjunto = "gia/mt";
inline constexpr const char* kConjuntoAntigo = "gia/mt/antiga";

// `opcoes`: the form's values by their query parameter (TIPO, MOTIVO, PERIODICIDADE, CAIXAINICIO
// and CAIXAFINAL as numbers with ".", FUNCIONARIOSINICIO and FUNCIONARIOSFINAL as whole numbers,
// TIPOCONTABILISTA, MOVIMENTACAOPERIODO and MOVIMENTACAOEXERCICIO "S" or "N"). Texts are escaped
// ("&", "<", ">", quotes; characters outside ISO-8859-1 as numeric references). A company without
// its block GERAL (no city for its postcode, no head company, no exercise configuration of the
// head company for the period) and every value that does not fit raise
// declaracoes::RecusaDeclaracao.
void escreveGiaMt(const Consultas& consultas, const std::map<std::string, std::string>& opcoes,
                  textfile::TextFile& arquivo);

// `texto` as the content of an element of the ISO-8859-1 document.
std::string escapaXml(const std::string& texto);

} // namespace declaracoes::gia::mt
