#pragma once
// TF_ApuracaoIcmsIPIDetalheAlteraHistoricoCreditoPresumito ("Alterar Colunas do grupo Crédito
// Presumido / Crédito Outorgado dos itens selecionados"): changes, in one database call, the
// presumed or granted credit of every item marked in the detail's exit ("S") or entry ("E") grid,
// whose items the detail wrote under key 99 of KELVO.CLAUSULA_IN just before: the adjustment code
// of the fiscal document, the adjustment code of the ICMS assessment, the history, the rate and
// the recalculation of base and value, each under its own check box. The marked rows then show
// the stored values and are unmarked.

#include "framework/DetailGrid5.h"

#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace framework {
class TNumEdit;
}

namespace assessment {

class TF_ApuracaoIcmsIPIDetalheAlteraHistoricoCreditoPresumito : public framework::TF_DetailGrid5 {
    Q_OBJECT
public:
    explicit TF_ApuracaoIcmsIPIDetalheAlteraHistoricoCreditoPresumito(QWidget* parent = nullptr);
    ~TF_ApuracaoIcmsIPIDetalheAlteraHistoricoCreditoPresumito() override;

    void FormCreate() override;
    void FormShow() override;
    void B_GravaClick() override;

    void ckbCodAjusteDocFiscalClick();
    void ckbCodAjusteApuracaoICMSClick();
    void ckbHistoricoClick();
    void ckbAliquotaClick();
    void Edt_HistoricoExit();
    void Spb_HistoricoClick();

    // 'E' for the entry grid, 'S' for the exit grid.
    std::string V_TipoNota;

    QCheckBox* ckbCodAjusteDocFiscal = nullptr;
    QLineEdit* Edt_CodigoAjuste = nullptr;
    QCheckBox* ckbCodAjusteApuracaoICMS = nullptr;
    QLineEdit* Edt_CodigoAjusteApuracao = nullptr;
    QCheckBox* ckbHistorico = nullptr;
    QLineEdit* Edt_Historico = nullptr;
    QToolButton* Spb_Historico = nullptr;
    QLabel* Lbl_Historico = nullptr;
    QCheckBox* ckbAliquota = nullptr;
    framework::TNumEdit* Edt_Aliquota = nullptr;
    QCheckBox* ckbAtualizaBaseCalculo = nullptr;
};

extern TF_ApuracaoIcmsIPIDetalheAlteraHistoricoCreditoPresumito* F_ApuracaoIcmsIPIDetalheAlteraHistoricoCreditoPresumito;

} // namespace assessment
