#pragma once
// The database side of a partial assessment: its ICMS/IPI summary, the per-state summaries, the
// overlap check, the link to its principal, its delete and the write-back of its IPI, ST and
// DIFAL totals. Everything runs on the database "Data_Base", inside the caller's transaction
// when one is open.

#include "assessment/LivroApuracao.h"
#include "base/DateTime.h"
#include "base/Money.h"

#include <vector>

namespace assessment {

struct ChaveParcial {
    base::DateTime dataInicial;
    base::DateTime dataFinal;
    int codigoEmpresa = 0;  // 0 with identifier 0 for a row being inserted: every total is 0
    int idParcial = 0;
    int idPrincipal = 0;
};

// QryResumo of the partial form: the ICMS and IPI registers of the partial's period and entries.
struct ResumoParcial {
    FigurasRegistro icms;
    FigurasRegistro ipi;
    base::Money debitosExtraApuracao; // shown only; it enters no total
};
ResumoParcial resumoParcial(const ChaveParcial& chave);

// Whether another partial of the company overlaps the period (one day is enough).
bool existeParcialSobreposta(int codigoEmpresa, int idParcial, const base::DateTime& inicio, const base::DateTime& fim);

// The link of the partial to its principal: updated when it exists, inserted otherwise.
void vinculaParcial(int idParcial, int idPrincipal);

// Deletes every child of a partial: the bill generated for it with its cost lines, the copies of
// its entries in the principal, its own entries with their documents, items, additional
// information and reimbursements, its IPI, ST and DIFAL rows with their entries, its CAT 66
// adjustments and its link. The partial's own row is the dataset's to delete.
void excluiDependentesParcial(int idParcial, int idPrincipal);

// The partial's IPI row (KELVO_FIS.APURACAO_IPI under the partial's identifier) from its summary
// and its assessment row's copied columns: updated, or inserted when absent.
void gravaApuracaoIpiParcial(int idParcial, const ResumoParcial& resumo, const base::DateTime& dataApuracao);

// The totals of the partial's ST and DIFAL rows, from their summaries.
void gravaTotaisPorEstado(const std::vector<Registro>& registros);

} // namespace assessment
