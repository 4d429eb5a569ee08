#pragma once
// The adjustment entries a user types in the head office's month of the demo, each as the entry
// editor and its tabs write it: on the ICMS totals (one of every kind the totals have, one with a
// fiscal document of two materials, one with a legal process, one with a reimbursement line of
// table Q26) and on the IPI's; after the month's run, on the state rows the run made (an ST other
// credit in São Paulo, a DIFAL deduction and an FCP other debit for Rio de Janeiro).

#include "base/DateTime.h"

#include <cstdint>
#include <map>
#include <string>

namespace db {
class Connection;
}

namespace database::demo {

// The history of the reimbursement entry (sub-item 2.10: a line of table Q26).
constexpr int kHistoricoRessarcimento = 18;

// What the document and the reimbursement of the entries name.
struct ParticipantesDosLancamentos {
    std::int64_t importador = 0;      // the supplier of the imported goods the credit's document is
    std::string ieSubstituido;        // the state registration of the substituted supplier
    base::DateTime inicio, fim;       // the month
};

// The entries of the assessment `idApuracao` typed before its run: one of every kind the ICMS and
// IPI totals have and, with `completos`, those with a document, a process and a reimbursement.
void lancamentosDoMes(db::Connection& conn, std::int64_t idApuracao, const ParticipantesDosLancamentos& p,
                      bool completos);

// The history of the reimbursement of ICMS withheld by substitution the month before the demo
// month declares (sub-item 2.18: lines of tables Q25 and Q26).
constexpr int kHistoricoRessarcimentoSt = 19;

// The entries typed in the month before the demo month, before its run, that the state
// declarations read: on the head office's own assessment (`apuracoes` by company) a code ending in
// 99, an other credit and the reimbursement sub-item 2.18 with a line of table Q25 and one of Q26;
// and other credits and debits on the branches of Mato Grosso do Sul (4) and Mato Grosso (6) when
// they exist.
void lancamentosDoMesAnterior(db::Connection& conn, const std::map<int, std::int64_t>& apuracoes,
                              const ParticipantesDosLancamentos& p);

// The entries typed on the state rows of the assessment once its run has made them.
void lancamentosPorUF(db::Connection& conn, std::int64_t idApuracao);

} // namespace database::demo
