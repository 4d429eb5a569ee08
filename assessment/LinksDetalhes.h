#pragma once
// The "Detalhes" links of the assessment detail's summaries: beside each total of other debits,
// credit reversals, other credits, debit reversals, deductions and values paid outside the
// assessment, a label that opens the list of the adjustment entries behind that total
// (TF_ApuracaoICMSCadHistorico) and reopens the summary once the list is closed.
//
// The summary panels own the labels and the summary queries; they hand both over through
// LigaLinksDetalhes, which makes every label named in kLinksDetalhes a link (or "Detalhes_" and
// the column, for the result panel), or call AbreDetalhes with the link of a column
// (linkDetalhes) after making the panel's record the current one.

#include <array>
#include <functional>
#include <string_view>

class QWidget;

namespace db {
class Query;
}

namespace framework {
class TF_DetailGrid5;
}

namespace assessment {

class GradeResumo;
class TF_ApuracaoIcmsIPIDetalhe;

struct LinkDetalhes {
    // Where the link's identifier comes from: the detail's assessment row, or the current row of
    // the ST, DIFAL or FCP summary.
    enum class Fonte { Apuracao, LinhaST, LinhaDIFAL, LinhaFCP };

    const char* nome; // the label's object name
    const char* tipo;
    const char* detalhe;
    Fonte fonte;
    const char* coluna; // the summary's column of the total beside the link
};

extern const std::array<LinkDetalhes, 26> kLinksDetalhes;

// The link beside the summary column `coluna` (any letter case) of the source; nullptr when the
// column has none.
const LinkDetalhes* linkDetalhes(LinkDetalhes::Fonte fonte, std::string_view coluna);

// The summary queries the links read their identifiers from and reopen; a missing one leaves its
// links without a row to open.
struct ResumosDetalhe {
    db::Query* QryResumo = nullptr;
    db::Query* Q_ResumoIcmsST = nullptr;
    db::Query* Q_ResumoDIFAL = nullptr;
    db::Query* Q_ResumoFCP = nullptr;
};

// The form whose summaries hold the links: its assessment row (the detail base's MainTable, read
// when a link is opened), whether it is a partial assessment's and its summaries.
struct OrigemDetalhes {
    framework::TF_DetailGrid5* form = nullptr;
    bool parcial = false; // the entries of a partial: the list opened with Parcial 1
    // The row is saved first for every link (a partial's) or only for the ICMS, IPI and ST links.
    bool salvaSempre = false;
    std::function<void()> antesDeGravar; // before the row's save, when set
    ResumosDetalhe resumos;
};

// Opens the entries of `link` modally: the row saved first when it is being edited (see
// salvaSempre) and put back into editing; afterwards the ICMS and IPI links reopen QryResumo, the
// others their own summary, put into editing when it has rows.
void AbreDetalhes(const OrigemDetalhes& origem, const LinkDetalhes& link);
void AbreDetalhes(TF_ApuracaoIcmsIPIDetalhe& detalhe, const LinkDetalhes& link, const ResumosDetalhe& resumos);

// Every label of kLinksDetalhes found under `raiz` opens its entries when clicked.
void LigaLinksDetalhes(const OrigemDetalhes& origem, QWidget* raiz);
void LigaLinksDetalhes(TF_ApuracaoIcmsIPIDetalhe& detalhe, QWidget* raiz, const ResumosDetalhe& resumos);

// The links of the per-state grids (any may be nullptr): the panel's record made current first.
void LigaDetalhesDasGrades(const OrigemDetalhes& origem, GradeResumo* st, GradeResumo* difal, GradeResumo* fcp);

// The links of the detail's "Fechamento" summaries: the result panel's "Detalhes_<column>" labels
// and the per-state grids of ICMS ST, DIFAL and FCP (the panel's record made current first).
void LigaDetalhesDoFechamento(TF_ApuracaoIcmsIPIDetalhe& detalhe);

} // namespace assessment
