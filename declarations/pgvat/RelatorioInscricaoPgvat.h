#pragma once
// The PGVAT's registration report: its one section "Inconsistências Inscrição Estadual", the
// participants of key 7 (code, name, registration, state) and, closing it, "Numero de
// inconsistências encontradas: " with their number; A4 portrait, margins of 6.35 mm. The rows have
// the shape of the shared inconsistency report's (a title, four headings, code, name, detail,
// state), so the section can move onto that report unchanged.

#include "declarations/pgvat/GeracaoPgvat.h"

#include "report/Document.h"
#include "report/ReportDefinition.h"

#include <vector>

namespace declaracoes::pgvat {

inline constexpr const char* kTituloInscricao = "Inconsistências Inscrição Estadual";

report::ReportDefinition definicaoRelatorioInscricao();
report::Document montaRelatorioInscricao(const std::vector<Inconsistencia>& linhas);
// Without rows, nothing; otherwise the report through the module's preview.
void visualizaRelatorioInscricao(const std::vector<Inconsistencia>& linhas);

} // namespace declaracoes::pgvat
