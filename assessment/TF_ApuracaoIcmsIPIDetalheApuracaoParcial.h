#pragma once
// The partial assessments of a principal: the grid of the detail's "Apuração Parcial" tab
// (Q_ApuracaoParcial over the partials linked to the principal, with the row handlers that
// default, validate, link and delete a partial) and the partial form
// TF_ApuracaoIcmsIPIDetalheApuracaoParcial ("Apuração ICMS e IPI Detalhe - Apuração Parcial"),
// which edits the grid's current row, runs its assessment and shows its ICMS/IPI, ICMS ST and
// DIFAL summaries with their payment data and "Detalhes" links.
//
// A partial's save keeps the period inside its principal's, unequal to it, ordered and clear of
// the other partials of the company, and writes its link to the principal in the save's own
// transaction. Its delete removes every child of the partial (see excluiDependentesParcial) and
// computes the principal's generated and fund entries again for the dates it frees, all in the
// delete's transaction: a failure leaves everything as it was.

#include "assessment/ApuracaoParcial.h"
#include "db/DataSource.h"
#include "db/Query.h"
#include "db/UpdateSql.h"
#include "framework/DetailGrid5.h"

#include <QString>

#include <string>
#include <vector>

class QTabWidget;
class QToolButton;

namespace ui {
class DBDateEdit;
class DBEdit;
class DBLookupComboBox;
class DBText;
class DataGrid;
}

namespace assessment {

class ComboItensValores;
class GradeResumo;
class TF_ApuracaoIcmsIPIDetalhe;

class TF_ApuracaoIcmsIPIDetalheApuracaoParcial : public framework::TF_DetailGrid5 {
    Q_OBJECT
public:
    explicit TF_ApuracaoIcmsIPIDetalheApuracaoParcial(TF_ApuracaoIcmsIPIDetalhe* detalhe);
    ~TF_ApuracaoIcmsIPIDetalheApuracaoParcial() override;

    void FormCreate() override;
    void FormShow() override;
    void B_GravaClick() override;
    void B_NovoClick(QObject* Sender) override;

    // The grid of the detail's tab.
    void abreParciais();
    void B_IncluiApuracaoParcialClick();
    void B_ModificaApuracaoParcialClick();
    void B_ExcluiApuracaoParcialClick();

    // The partial run ("&Apurar") and its steps.
    void btnApurarClick();
    void GerarApuracaoIcmsSTParcial(int IdApuracao);
    void GerarApuracaoDIFALParcial(int IdApuracao);
    // The summaries reopened, their panels enabled and the payment data made editable.
    void RecarregaResumos();
    void AtivaDesativaCampos(const std::string& Tipo, bool ativa);
    void AtualizaListTabelaObrigacaoParcial(ComboItensValores* combo);

    // The write-backs of the partial's run.
    void GravaAtualizaApuracaoIPIParcial(int IdApuracao, const db::Value& DataApuracao);
    void GravaAtualizaApuracaoIcmsST();
    void GravaAtualizaApuracaoDIFAL();

    void btnImprimirApuracaoClick();

    db::Query Q_ApuracaoParcial{"Q_ApuracaoParcial"};
    db::UpdateSql Upd_ApuracaoParcial{"Upd_ApuracaoParcial"};
    db::DataSource DS_ApuracaoParcial{&Q_ApuracaoParcial};

    // The partial's summaries.
    db::Query QryResumo{"QryResumo"};
    db::DataSource dsResumo{&QryResumo};
    db::Query Q_ResumoIcmsST{"Q_ResumoIcmsST"};
    db::UpdateSql UPD_ResumoIcmsST{"UPD_ResumoIcmsST"};
    db::Query Q_ResumoDIFAL{"Q_ResumoDIFAL"};
    db::UpdateSql UPD_ResumoDIFAL{"UPD_ResumoDIFAL"};
    db::Query Q_TabelaObrigacaoIcms{"Q_TabelaObrigacaoIcms"};
    db::DataSource DS_TabelaObrigacaoIcms{&Q_TabelaObrigacaoIcms};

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
    QToolButton* btnApurar = nullptr;
    QToolButton* btnImprimirApuracao = nullptr;
    QTabWidget* PageControlResumo = nullptr;
    QWidget* tbsIcmsIpi = nullptr;
    QWidget* tbsICMSST = nullptr;
    QWidget* tbsDIFAL = nullptr;
    QWidget* pnlResultadoApuracao = nullptr;
    ui::DBLookupComboBox* rcbCodigoObrigacaoIcms = nullptr;
    ui::DBEdit* dbeCodigoReceita = nullptr;
    ui::DBDateEdit* ddeDataVencimentoIcms = nullptr;
    GradeResumo* grdResumoIcmsST = nullptr;
    GradeResumo* grdResumoDIFAL = nullptr;

private:
    void montaGrade();
    void montaFormulario();
    void novaLinha();
    void salvaPrincipal(bool sempre = false);
    void antesDeGravar();
    void antesDeExcluir();
    void aposExcluir();
    void abreResumo(bool seNecessario = false);
    void copiaTotais();
    void ajustaBotaoApurar();
    bool parcialFechada() const;

    TF_ApuracaoIcmsIPIDetalhe* detalhe_;
    // The principal and the dates a delete frees, kept from the delete's first handler to its commit.
    int principalExcluida_ = 0;
};

extern TF_ApuracaoIcmsIPIDetalheApuracaoParcial* F_ApuracaoIcmsIPIDetalheApuracaoParcial;

} // namespace assessment
