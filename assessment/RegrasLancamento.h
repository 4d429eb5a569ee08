#pragma once
// The rules of the adjustment entries that depend on words and numbers alone: which tax a list is
// for (from its type word), which totals an entry counts in (from the caption phrase of the total),
// which history codes its editor offers, which reimbursement table a history's sub-item fills, and
// whether a document model takes an access key. Kept as functions so each is checked by a table.

#include <QString>

namespace assessment {

// The tax of a list of adjustment entries: ICMS of own operations, ICMS-ST (one list per state
// row), IPI, and DIFAL or FCP (both on the differential-rate entries).
enum class GrupoLancamento { Invalido, ICMS, IPI, ST, DIFAL };

// The type word decides, tested in this order as case-sensitive substrings: "ICMS", "IPI", "ST",
// "DIFAL" or "FCP". "ICMS ST" is therefore an ICMS list; the ST lists are opened with "ST".
GrupoLancamento grupoDoTipo(const QString& tipo);

// The history kind of the entries behind one total: letter 'D' debit, 'C' credit, 'E' deduction,
// the reversal flag and the extra-assessment flag.
struct ClasseHistorico {
    char tipo = 'E';
    int estorno = 0;
    int extraApuracao = 0;
    bool operator==(const ClasseHistorico&) const = default;
};

inline const QString kExtraApuracao = QStringLiteral("Valores recolhidos ou a recolher extra-apuração");

// The list's parameters from the phrase: "Outros Débitos" D/0/0, "Estorno de Créditos" C/1/0,
// "Outros Créditos" C/0/0, "Estorno de Débitos" D/1/0, the extra-assessment phrase D/0/1, any other
// phrase (the deductions) E/0/0; tested in that order.
ClasseHistorico classeDaLista(const QString& detalhe);

// The letter and reversal flag of the editor's history query and search. For ICMS, ST, DIFAL and
// FCP the phrases are tested as "Outros Débitos", the extra-assessment phrase (D/0; its search lists
// the D and E codes paid outside the assessment), "Estorno de Créditos", "Outros Créditos",
// "Estorno de Débitos", "Deduções"; for IPI as "Outros Débitos", "Estorno de Créditos",
// "Outros Créditos", "Estorno de Débitos", anything else E/0. The extra flag says whether the
// extra-assessment codes are the ones offered.
ClasseHistorico classeDoEditor(GrupoLancamento grupo, const QString& detalhe);

// The reimbursement table of a history's sub-item times 100 (2.18 is 218): 'Q25', 'Q26', 'Q27',
// 'Q28', or empty when the sub-item takes no reimbursement line.
QString tabelaRessarcimento(int codSubItem);

// The sub-item times 100, to the nearest whole number (a stored 2.18 may read 2.1799999).
int codigoSubItem(double codigoSubitem);

// Which columns and edits a reimbursement table shows: IE, note number, dates (the date column and
// both date edits), authorisation.
struct LeiauteRessarcimento {
    bool ie = false;
    bool nota = false;
    bool datas = false;
    bool autorizacao = false;
    QString tituloIe;
};
LeiauteRessarcimento leiauteRessarcimento(const QString& tipoTabela);

} // namespace assessment
