#pragma once
// The partial assessments of a principal: the grid of the detail's "Apuração Parcial" tab
// (Q_ApuracaoParcial over the partials linked to the principal, with the row handlers that
// default, validate, link and delete a partial) and the partial form
// TF_ApuracaoIcmsIPIDetalheApuracaoParcial ("Apuração ICMS e IPI Detalhe - Apuração Parcial"),
// which edits the grid's current row and shows its ICMS/IPI, ICMS ST and DIFAL summaries.
//
// A partial's save keeps the period inside its principal's, unequal to it, ordered and clear of
// the other partials of the company, and writes its link to the principal in the save's own
// transaction. Its delete removes every child of the partial (see excluiDependentesParcial) in the
// delete's transaction: a failure leaves everything as it was.

#include "assessment/ApuracaoParcial.h"
#include "db/DataSource.h"
#include "db/Query.h"
#include "db/UpdateSql.h"
#include "framework/DetailGrid5.h"

#include <QString>

#include <vector>

class QLabel;
class QTabWidget;
class QToolButton;

namespace ui {
class DataGrid;
class DBDateEdit;
class DBEdit;
class DBText;
}

namespace assessment {

class TF_ApuracaoIcmsIPIDetalhe;

class TF_ApuracaoIcmsIPIDetalheApuracaoParcial : public framework::TF_DetailGrid5 {
    Q_OBJECT
public:
    explicit TF_ApuracaoIcmsIPIDetalheApuracaoParcial(TF_ApuracaoIcmsIPIDetalhe* detalhe);
    ~TF_ApuracaoIcmsIPIDetalheApuracaoParcial() override;

    void FormCreate() override;
    void FormShow() override;

    // The grid of the detail's tab.
    void abreParciais();
    void B_IncluiApuracaoParcialClick();
    void B_ModificaApuracaoParcialClick();
    void B_ExcluiApuracaoParcialClick();

    // The summaries of the partial (QryResumo, Q_ResumoIcmsST, Q_ResumoDIFAL), reread.
    void RecarregaResumos();
    const ResumoParcial& resumo() const { return resumo_; }
    const std::vector<Registro>& resumoIcmsST() const { return st_; }
    const std::vector<Registro>& resumoDIFAL() const { return difal_; }

    // The write-backs of the partial's run.
    void GravaAtualizaApuracaoIPIParcial(int IdApuracao, const base::DateTime& DataApuracao);
    void GravaAtualizaApuracaoIcmsST();
    void GravaAtualizaApuracaoDIFAL();

    void btnImprimirApuracaoClick();

    db::Query Q_ApuracaoParcial{"Q_ApuracaoParcial"};
    db::UpdateSql Upd_ApuracaoParcial{"Upd_ApuracaoParcial"};
    db::DataSource DS_ApuracaoParcial{&Q_ApuracaoParcial};

    // The detail's tab.
    ui::DataGrid* cxGridApuracaoParcial = nullptr;
    QToolButton* B_IncluiApuracaoParcial = nullptr;
    QToolButton* B_ModificaApuracaoParcial = nullptr;
    QToolButton* B_ExcluiApuracaoParcial = nullptr;

    // The form.
    ui::DBText* DBT_IdApuracaoPrincipal = nullptr;
    ui::DBText* DBT_IdApuracaoParcial = nullptr;
    ui::DBDateEdit* dtpDataInicial = nullptr;
    ui::DBDateEdit* dtpDataFinal = nullptr;
    ui::DBEdit* dbeCodigoReceita = nullptr;
    ui::DBDateEdit* ddeDataVencimentoIcms = nullptr;
    QToolButton* btnApurar = nullptr;
    QToolButton* btnImprimirApuracao = nullptr;
    QTabWidget* PageControlResumo = nullptr;
    QLabel* lblResumoIcms = nullptr;
    QLabel* lblResumoIpi = nullptr;
    QLabel* lblResumoIcmsST = nullptr;
    QLabel* lblResumoDIFAL = nullptr;

private:
    void montaGrade();
    void montaFormulario();
    void novaLinha();
    void antesDeGravar();
    void antesDeExcluir();
    ChaveParcial chave() const;
    void mostraResumos();

    TF_ApuracaoIcmsIPIDetalhe* detalhe_;
    ResumoParcial resumo_;
    std::vector<Registro> st_;
    std::vector<Registro> difal_;
};

extern TF_ApuracaoIcmsIPIDetalheApuracaoParcial* F_ApuracaoIcmsIPIDetalheApuracaoParcial;

} // namespace assessment
