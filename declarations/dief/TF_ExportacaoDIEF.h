#pragma once
// The DIEF writer form (caption "DIEF - Declaração de Informações Econômico Fiscais"): the
// declaration's settings as the company group's last DIEF left them (the defaults when it has
// none), the responsible accountant, the tabs "Ano Anterior" (February only: the previous year's
// expenses and stocks, open while "Gera Dados do Ano Anterior" is ticked), "Anexo III" (the rows
// of the assessment, kept one at a time in TF_ExportarDIEFDetImpostosDevidos) and "Apuração do
// ICMS" (the assessment's figures as records 18 to 20 carry them); "&Gerar Arquivo" runs the
// generation of GeracaoDief.h.
//
// What the list and the detail show of the assessment (its row, the chosen company, the path of
// the DIEF tab and the DIEF version) is passed in by the caller.

#include "declarations/dief/GeracaoDief.h"

#include "framework/PrintForm5.h"

#include "db/DataSource.h"
#include "db/Query.h"
#include "db/UpdateSql.h"

#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QToolButton;
class QWidget;

namespace ui {
class DataGrid;
}

namespace declaracoes::dief {

// What the writer reads of the list and the detail.
struct ContextoDief {
    ApuracaoDief apuracao;
    int empresaEscolhida = 0;
    QString caminhoArquivo; // the detail's edtSalvarEmDIEF, as typed
    QString versaoDief;
    // Started by the dispatch: the month must still be closed when the file is written.
    bool exigeFechada = false;
};

class TF_ExportacaoDIEF : public framework::TF_Print_Form5 {
    Q_OBJECT
public:
    TF_ExportacaoDIEF(QWidget* AOwner, ContextoDief contexto);
    ~TF_ExportacaoDIEF() override;

    void FormShow() override;
    void B_VisualizaClick(QObject* Sender) override;
    void cbxGeraDadosClick();
    void pgcImpostosChange();
    void btnIncluirAnexoIIIClick();
    void btnAlteraAnexoIIIClick();
    void btnExcluirAnexoIIIClick();

    // The settings into the controls (the defaults for Configuracao{}), and back.
    void SetaValoresDefault();
    void mostraConfiguracao(const Configuracao& c);
    Configuracao configuracao() const;
    // AtualizaDIEF: the controls' settings onto the assessment.
    void AtualizaDIEF();

    bool ArquivoGerado() const { return arquivoGerado_; }
    const ContextoDief& contexto() const { return contexto_; }

    // Anexo III's rows and their rules.
    db::Query Q_AnexoIII{"Q_AnexoIII"};
    db::UpdateSql upd_AnexoIII{"upd_AnexoIII"};
    db::DataSource DS_AnexoIII{&Q_AnexoIII};
    void Q_AnexoIIINewRecord();
    void Q_AnexoIIIBeforePost();

    db::Query Q_Despesas{"Q_Despesas"};
    db::DataSource DS_Despesas{&Q_Despesas};
    db::Query Q_Estoque{"Q_Estoque"};
    db::DataSource DS_Estoque{&Q_Estoque};
    db::Query Q_88_Subtipo18_B{"Q_88_Subtipo18_B"};
    db::DataSource DS_88_Subtipo18_B{&Q_88_Subtipo18_B};
    db::Query Q_88_Subtipo19_B{"Q_88_Subtipo19_B"};
    db::DataSource DS_88_Subtipo19_B{&Q_88_Subtipo19_B};
    db::Query Q_88_Subtipo20_B{"Q_88_Subtipo20_B"};
    db::DataSource DS_88_Subtipo20_B{&Q_88_Subtipo20_B};

    // Controls.
    QComboBox* cbxTipoDeclaracao = nullptr;
    QComboBox* cbxTributacaoImposto = nullptr;
    QComboBox* cbxFormaTributacao = nullptr;
    QComboBox* cbxTipoContribuinte = nullptr;
    QCheckBox* cbxTrocaMunicipio = nullptr;
    QLineEdit* dbeContador = nullptr;
    QLineEdit* dbeCpf = nullptr;
    QLineEdit* dbeCRC = nullptr;
    QLineEdit* dbeEmail = nullptr;
    QLineEdit* dbeTelefone = nullptr;
    QLineEdit* dbeUF = nullptr;
    QLabel* dbtVersao = nullptr;
    QTabWidget* pgcImpostos = nullptr;
    QWidget* tbsAnoAnterior = nullptr;
    QWidget* tbsAnexoIII = nullptr;
    QWidget* tbsApuracaoICMS = nullptr;
    QCheckBox* cbxGeraDados = nullptr;
    ui::DataGrid* grdDespesas = nullptr;
    ui::DataGrid* grdEstoque = nullptr;
    ui::DataGrid* grdAnexoIII = nullptr;
    QToolButton* btnIncluirAnexoIII = nullptr;
    QToolButton* btnAlteraAnexoIII = nullptr;
    QToolButton* btnExcluirAnexoIII = nullptr;
    ui::DataGrid* grdDebitos = nullptr;
    ui::DataGrid* grdCreditos = nullptr;
    ui::DataGrid* grdApuracao = nullptr;

private:
    void abre(db::Query& q);

    ContextoDief contexto_;
    bool arquivoGerado_ = false;
};

extern TF_ExportacaoDIEF* F_ExportacaoDIEF;

} // namespace declaracoes::dief
