#pragma once
// TF_ApuracaoICMSCadHistorico ("Detalhes " + the total's phrase): the adjustment entries behind one
// total of an assessment, for one tax: ICMS of own operations, ICMS-ST (one state row), IPI, DIFAL
// or FCP. The type word picks the tax and the phrase picks the history kind (debit, credit or
// deduction, reversal, paid outside the assessment). The list owns the one editor of its entries
// (TF_ApuracaoICMSInserirCadHistorico), which edits the list's current row; new, change and delete
// are refused once the assessment is closed, and an ICMS entry copied from a partial assessment's
// entry is read-only in the principal's list.

#include "assessment/RegrasLancamento.h"
#include "framework/EntryGrid5.h"

#include <QString>

namespace ui {
class DataGrid;
}

namespace assessment {

class TF_ApuracaoICMSInserirCadHistorico;

class TF_ApuracaoICMSCadHistorico : public framework::TF_EntryGrid5 {
    Q_OBJECT
public:
    // Refuses an empty type word or phrase, a company or identifier of 0 or less, and a type word
    // naming no tax, before anything is opened. `IdApuracao` is the assessment for ICMS and IPI, the
    // ST row for ICMS-ST, the DIFAL or FCP row for DIFAL and FCP; `Parcial` is non-zero when the
    // partial-assessment form opens the list (`IdApuracao` then belongs to the partial).
    TF_ApuracaoICMSCadHistorico(QWidget* AOwner, const QString& Tipo, const QString& Detalhe, int CodigoEmpresa,
                                int IdApuracao, int Parcial);
    ~TF_ApuracaoICMSCadHistorico() override;

    void FormShow() override;
    void B_NovoClick() override;
    void B_AlteraClick() override;
    void B_ExcluiClick() override;

    // True while the assessment `IdApuracao` of the company has no closing stamps.
    bool ApuracaoAberta(int IdApuracao, int CodigoEmpresa);
    // The assessment that owns the listed entries: the identifier itself for ICMS and IPI, the
    // assessment of the ST, DIFAL or FCP row otherwise.
    int apuracaoDosLancamentos();
    void HabilitaEdicaoLancamento();

    GrupoLancamento grupo() const { return grupo_; }
    const ClasseHistorico& classe() const { return classe_; }

    QString vTipo;
    QString vDetalhe;
    int vCodigoEmpresa = 0;
    int vIdApuracao = 0;
    int vParcial = 0;

    ui::DataGrid* dbgrid_Pricipal = nullptr;

private:
    // Inside the save's or deletion's transaction: the assessment locked, and still open as stored
    // now (another user may have closed it since the editor opened); else the write is refused.
    void exigeApuracaoAbertaAgora();
    void montaSql();
    void MainTableNewRecord();
    void MainTableBeforePost();
    void MainTableBeforeDelete();
    bool copiaDeParcial();
    void reabre();

    GrupoLancamento grupo_ = GrupoLancamento::Invalido;
    ClasseHistorico classe_;
};

// The list while a caller shows it.
extern TF_ApuracaoICMSCadHistorico* F_ApuracaoICMSCadHistorico;

} // namespace assessment
