#pragma once
// The Anexo III editor (caption "Detalhes Impostos Devidos no Mês Referência"): one row of the
// writer's Q_AnexoIII, its revenue code (typed or searched), its value and reimbursement, the
// total kept as their difference, the reference month read-only. A code already saved for the
// assessment in another row is refused; the row's own code may be chosen again; an unknown code
// is refused and the field goes back to the row's code.

#include "framework/DetailGrid5.h"

class QToolButton;

namespace ui {
class DBEdit;
class DBText;
}

namespace declaracoes::dief {

class TF_ExportacaoDIEF;

class TF_ExportarDIEFDetImpostosDevidos : public framework::TF_DetailGrid5 {
    Q_OBJECT
public:
    explicit TF_ExportarDIEFDetImpostosDevidos(TF_ExportacaoDIEF* AOwner);
    ~TF_ExportarDIEFDetImpostosDevidos() override;

    void btnBuscaReceitaClick();
    void dbeReceitaExit();
    void dbeValorExit();
    void dbeRessarcimentoExit();
    void B_GravaClick() override;

    // The typed code against the assessment's other rows and the revenue codes; a refusal shows
    // its message, puts the focus back on the code and aborts silently.
    void ValidaReceita(const std::string& codigo);
    void CalculaValorTotal();

    ui::DBEdit* dbeReceita = nullptr;
    QToolButton* btnBuscaReceita = nullptr;
    ui::DBText* dbtReceita = nullptr;
    ui::DBEdit* dbeValor = nullptr;
    ui::DBEdit* dbeRessarcimento = nullptr;
    ui::DBEdit* cxdbReferencia = nullptr;
    ui::DBText* cxDBLabel1 = nullptr;

private:
    TF_ExportacaoDIEF* escritor_;
};

extern TF_ExportarDIEFDetImpostosDevidos* F_ExportarDIEFDetImpostosDevidos;

} // namespace declaracoes::dief
