#pragma once
// TF_ApuracaoIcmsIPIDetalhe ("Apuração ICMS e IPI - Detalhe"): the detail of one assessment, the
// current row of the list's MainTable, which its controls edit directly. The list creates it once
// and reuses it. The form holds the header, its tabs and their controls and queries by the names
// the module knows them by; each tab's building and behaviour is a part of its own, owned by the
// form, whose handlers the form's own hand on:
//   "Parâmetros"              ParametrosApuracao
//   "Débitos" and "Créditos"  RevisaoNotas
//   "Apuração Parcial"        TF_ApuracaoIcmsIPIDetalheApuracaoParcial (its grid and its form)
//   "Fechamento"              FechamentoApuracao (closing, reopening, the files),
//                             ResumosApuracao (the summaries), ExecucaoApuracao (the run)
// A part that loads with the row registers its loading with registraCarga, which CarregaTela runs
// in its order.

#include "db/DataSource.h"
#include "db/Query.h"
#include "db/UpdateSql.h"
#include "framework/DetailGrid5.h"

#include <QString>

#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace base {
class DateTime;
}

namespace ui {
class DBCheckBox;
class DBDateEdit;
class DBEdit;
class DBLookupComboBox;
class DBRadioGroup;
class DBText;
}

namespace assessment {

class ArquivosApuracao;
class ComboItensValores;
class ExecucaoApuracao;
class FechamentoApuracao;
class GradeResumo;
class ParametrosApuracao;
class ResumosApuracao;
class RevisaoNotas;

class TF_ApuracaoIcmsIPIDetalhe : public framework::TF_DetailGrid5 {
    Q_OBJECT
public:
    explicit TF_ApuracaoIcmsIPIDetalhe(QWidget* parent = nullptr);
    ~TF_ApuracaoIcmsIPIDetalhe() override;

    void FormCreate() override;
    void FormShow() override;
    void B_NovoClick(QObject* Sender) override;
    void B_GravaClick() override;

    // The steps of CarregaTela that later parts of the form fill: the invoice grids and their
    // resumes, the tax summaries, the result of the assessment with its partials.
    enum class Carga { Notas, Resumos, Resultado };
    void registraCarga(Carga etapa, std::function<void()> carga);

    void CarregaTela();
    void AtivaDesativaCampos(const std::string& Tipo, bool Ativa);
    void ExcluiRegistro(db::Query& MTable);
    bool FormClose();

    // Open while the stored row (read by id) has neither closing stamp; a row not stored yet is open.
    bool ApuracaoFechada();
    // "Reabrir" for a closed assessment, "Fechar" for an open one.
    QString ReabrirOuFechar();
    // Documents of the period that keep it from being declared; with "S" the contingency notes
    // are left out.
    bool ExisteDocumentoInconsistente(const std::string& SemContingencia);
    // The declaration files of "Fechamento": their sheets and generate buttons.
    ArquivosApuracao& arquivos() const;
    void ExibeAvisoInconsistencias();
    bool EmpresaGeraPortariaCAT66(int empresa);
    std::string ObterNomeEntidade(const db::Value& id);

    void PageControl1Change();
    void chkGeraBlocoKClick();
    void rdgBlocoKCompletoClick();
    void rgpAtividadeClick();
    void CK_DevolucaoSaidaClick();
    void dtpDataInicialExit();
    void b_entidadeClick();
    void edtEscritorioContabilidadeExit();
    void SpB_HistoricoDevolucaoSaidaClick();
    void DBEdt_HistoricoDevolucaoSaidaExit();
    void BTN_InformacaoClick();
    // The assessment book of the row.
    void btnImprimirApuracaoClick();
    // An edit shown editable or locked (its background).
    void pinta(QWidget* w, bool habilitado);

    // The controls the obligation rule of AtivaDesativaCampos enables (the sections' obligation
    // box, revenue code and due date), added by the summaries.
    std::vector<QWidget*> controlesObrigacao;

    // The invoice review of "Débitos" and "Créditos" (item grids, resumes, CAT 66 pages).
    RevisaoNotas* revisao = nullptr;

    db::Query Q_EFDClassificacaoEstabelecimento{"Q_EFDClassificacaoEstabelecimento"};
    db::DataSource DS_EFDClassificacaoEstabelecimento{&Q_EFDClassificacaoEstabelecimento};

    // Header.
    ui::DBText* DBT_IdApuracao = nullptr;
    ui::DBDateEdit* dtpDataInicial = nullptr;
    ui::DBDateEdit* dtpDataFinal = nullptr;
    QGroupBox* GpB_ApuracaoConsolidada = nullptr;
    ui::DBText* DBT_CgcIe = nullptr;
    ui::DBText* DBT_ListaEmpresa = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TbsParametros = nullptr;
    QWidget* TabSheet2 = nullptr;
    QWidget* TabSheet3 = nullptr;
    QWidget* TabApuracaoParcial = nullptr;
    QWidget* TabSheet4 = nullptr;
    QTabWidget* PageControlDebitos = nullptr;
    QTabWidget* PageControlCreditos = nullptr;

    // "Parâmetros".
    ui::DBEdit* DBEdt_NomeContador = nullptr;
    ui::DBEdit* DBEdt_CpfContador = nullptr;
    ui::DBEdit* DBEdt_CrcContador = nullptr;
    ui::DBEdit* edtEscritorioContabilidade = nullptr;
    QToolButton* b_entidade = nullptr;
    ui::DBText* DBT_NomeEscritorio = nullptr;
    ui::DBText* DBT_PerfilEfd = nullptr;
    ui::DBText* DBT_VersaoEfd = nullptr;
    ui::DBText* DBT_GeraBloco1010 = nullptr;
    ui::DBCheckBox* chkRegistro1400 = nullptr;
    QCheckBox* chkGeraBlocoK = nullptr;
    QGroupBox* gbBlocoK = nullptr;
    ui::DBRadioGroup* rdgBlocoKCompleto = nullptr;
    ui::DBRadioGroup* rdgTipoDocBlocoK = nullptr;
    QToolButton* BTN_Informacao = nullptr;
    ui::DBRadioGroup* rgpAtividade = nullptr;
    QWidget* pnlClassificacaoEstabelecimento = nullptr;
    ui::DBLookupComboBox* cmbClassificacaoEstabelecimento = nullptr;
    ui::DBRadioGroup* rdgRegistro1100 = nullptr;
    ui::DBCheckBox* chkConsideracao1105_1110 = nullptr;
    ui::DBCheckBox* CK_SaidaCreditoRegistro_e110 = nullptr;
    ui::DBCheckBox* CK_SaidaRegistro_e111 = nullptr;
    ui::DBCheckBox* CK_DevolucaoSaidaDebito_e110 = nullptr;
    ui::DBCheckBox* CK_DevolucaoSaidaCredito_e110 = nullptr;
    ui::DBCheckBox* CK_DevolucaoSaida_e111 = nullptr;
    QLabel* Lbl_HistoricoDevolucaoSaida = nullptr;
    ui::DBEdit* DBEdt_HistoricoDevolucaoSaida = nullptr;
    QToolButton* SpB_HistoricoDevolucaoSaida = nullptr;
    ui::DBText* DBT_DescricaoHistorico = nullptr;
    ui::DBCheckBox* CK_GeraRegistro_c197 = nullptr;

    // "Fechamento".
    QToolButton* btnApurar = nullptr;
    QToolButton* btnImprimir = nullptr;
    QWidget* pnlPeriodoInconsistencia = nullptr;
    QToolButton* btnVisualizarDocInconsistencias = nullptr;
    QPushButton* btnReabrir = nullptr;
    QTabWidget* PgcArquivos = nullptr;
    QWidget* pnlResultadoApuracao = nullptr;
    ui::DBDateEdit* ddeDataVencimentoIcms = nullptr;
    QGroupBox* pnlResumoIcmsST = nullptr;
    QGroupBox* pnlResumoDIFAL = nullptr;
    QGroupBox* pnlResumoFCP = nullptr;
    QGroupBox* pnlResumoFundersul = nullptr;
    QWidget* partialAdd = nullptr;    // the partial-assessment buttons, with their part
    QWidget* partialChange = nullptr;
    QWidget* partialDelete = nullptr;

    // --- "Fechamento": the summaries (ResumosApuracao), the run (ExecucaoApuracao), closing and
    // reopening (FechamentoApuracao).
    void btnApurarClick();
    void btnReabrirClick();
    void TabSheet4Show();
    // Reopens every summary from the database, as loading the form does.
    void reabreResumos();
    // The package steps; a partial identifier of 0 is the whole period.
    void GerarApuracaoIcmsFeef(int codigo_empresa, int idCodigoApuracaoICMS, int idCodigoApuracaoParcial,
                               const base::DateTime& DataInicial, const base::DateTime& DataFinal);
    void GerarApuracaoFundersul(int codigo_empresa, int idCodigoApuracaoICMS, int idCodigoApuracaoParcial,
                                const base::DateTime& DataInicial, const base::DateTime& DataFinal);
    void GerarApuracaoFundeinfra(int codigo_empresa, int idCodigoApuracaoICMS, int idCodigoApuracaoParcial,
                                 const base::DateTime& DataInicial, const base::DateTime& DataFinal,
                                 const db::Value& DataVencimento);
    void GerarApuracaoIcmsST(int idCodigoApuracao);
    void GerarApuracaoDIFAL(int idCodigoApuracao);
    void GerarApuracaoICMS(int P_CodigoEmpresa, int P_IdCodigoApuracaoICMS, int P_IdCodigoApuracaoParcial,
                           const base::DateTime& P_DataInicial, const base::DateTime& P_DataFinal);
    void GravaAtualizaApuracaoIPI(int idCodigoApuracao, const db::Value& dataApuracao);
    void GravaAtualizaApuracaoIcmsST();
    void GravaAtualizaApuracaoDIFAL();
    void AtualizaListTabelaObrigacao(ComboItensValores* comBo);
    bool GeraContribuicaoFundeinfra();
    bool ExisteApuracaoAnterior(const base::DateTime& dataInicial);
    bool ExisteApuracaoPosterior(const base::DateTime& dataFinal);
    bool ExisteApuracaoAnteriorDataFechamento();
    // The run's last step on the ordinance tabs (their CAT 66 grids reopened), set by them.
    std::function<void()> reabrePortariaCAT66;

    db::Query QryResumo{"QryResumo"};
    db::DataSource dsResumo{&QryResumo};
    db::Query Q_TabelaObrigacaoIcms{"Q_TabelaObrigacaoIcms"};
    db::DataSource DS_TabelaObrigacaoIcms{&Q_TabelaObrigacaoIcms};
    db::Query Q_ResumoIcmsST{"Q_ResumoIcmsST"};
    db::Query Q_ResumoDIFAL{"Q_ResumoDIFAL"};
    db::Query Q_ResumoFCP{"Q_ResumoFCP"};
    db::Query Q_ResumoFundersul{"Q_ResumoFundersul"};
    db::Query Q_ResumoFundeinfra{"Q_ResumoFundeinfra"};
    db::Query Q_DiferencialAliquota{"Q_DiferencialAliquota"};
    db::UpdateSql UPD_ResumoIcmsST{"UPD_ResumoIcmsST"};
    db::UpdateSql UPD_ResumoDIFAL{"UPD_ResumoDIFAL"};
    db::UpdateSql UPD_ResumoFCP{"UPD_ResumoFCP"};
    db::UpdateSql UPD_ResumoFundersul{"UPD_ResumoFundersul"};
    db::UpdateSql UPD_ResumoFundeinfra{"UPD_ResumoFundeinfra"};

    QGroupBox* GpB_ResultadoApuracao = nullptr;
    ui::DBLookupComboBox* rcbCodigoObrigacaoIcms = nullptr;
    ui::DBEdit* dbeCodigoReceita = nullptr;
    QTabWidget* cxPageControl1 = nullptr;
    QWidget* tbsICMSST = nullptr;
    QWidget* tbsDIFAL = nullptr;
    QWidget* tbsFCP = nullptr;
    QWidget* tbsFundersul = nullptr;
    QWidget* tbsFundeInfra = nullptr;
    GradeResumo* grdResumoIcmsST = nullptr;
    GradeResumo* grdResumoDIFAL = nullptr;
    GradeResumo* grdResumoFCP = nullptr;
    GradeResumo* grdResumoFundersul = nullptr;
    GradeResumo* grdResumoFundeinfra = nullptr;

private:
    void montaCabecalho(QWidget* area);

    ParametrosApuracao* parametros_ = nullptr;
    FechamentoApuracao* fechamento_ = nullptr;
    ResumosApuracao* resumos_ = nullptr;
    ExecucaoApuracao* execucao_ = nullptr;
    std::vector<std::pair<Carga, std::function<void()>>> cargas_;
    QString dataInicialAoMostrar_;
};

extern TF_ApuracaoIcmsIPIDetalhe* F_ApuracaoIcmsIPIDetalhe;

} // namespace assessment
