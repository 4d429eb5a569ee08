#pragma once
// The PGVAT's registration report on the shared inconsistency report: its one section
// "Inconsistências Inscrição Estadual", the participants of key 7 with code, name, registration
// and state, each found once.

#include "declarations/pgvat/GeracaoPgvat.h"

#include "efd/report/RB_Inscricao.h"

#include <vector>

namespace declaracoes::pgvat {

inline constexpr const char* kTituloInscricao = "Inconsistências Inscrição Estadual";

efd::RB_Inscricao relatorioInscricao(const std::vector<Inconsistencia>& linhas);
// Without rows, nothing; otherwise the report through the module's preview.
void visualizaRelatorioInscricao(const std::vector<Inconsistencia>& linhas);

} // namespace declaracoes::pgvat
