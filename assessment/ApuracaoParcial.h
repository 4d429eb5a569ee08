#pragma once
// The database side of a partial assessment: the overlap check, the link to its principal, its
// delete and the principal's entries computed again for the dates a deleted partial frees.
// Everything runs on the database "Data_Base", inside the caller's transaction when one is open.

#include "base/DateTime.h"

namespace assessment {

// Whether another partial of the company overlaps the period (one day is enough).
bool existeParcialSobreposta(int codigoEmpresa, int idParcial, const base::DateTime& inicio, const base::DateTime& fim);

// The link of the partial to its principal: updated when it exists, inserted otherwise.
void vinculaParcial(int idParcial, int idPrincipal);

// Deletes every child of a partial: the bill generated for it with its cost lines, the copies of
// its entries in the principal, its own entries with their documents, items, additional
// information and reimbursements, its IPI, ST and DIFAL rows with their entries, its CAT 66
// adjustments and its link. The partial's own row is the dataset's to delete.
void excluiDependentesParcial(int idParcial, int idPrincipal);

// The principal's generated ICMS entries, its FEEF and its FUNDEINFRA computed again over its
// period (the dates its remaining partials hold left out), for a principal that was run; the due
// date of its FUNDEINFRA entries is kept. Used once a partial is deleted, in the delete's
// transaction.
void recalculaPrincipal(int idPrincipal);

} // namespace assessment
