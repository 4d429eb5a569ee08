#pragma once
// TF_ApuracaoICMSInserirCadHistorico: the editor of one adjustment entry, the current row of its
// list (TF_ApuracaoICMSCadHistorico, which owns it). It checks the history code against the codes
// the list's total takes, shows the code's legal basis and sub-item, and for ICMS entries holds
// three tabs: the reimbursement lines (the table of the state declaration follows the history's
// sub-item), the additional information and the documents of the entry.

#include "assessment/RegrasLancamento.h"
#include "db/DataSource.h"
#include "db/Query.h"
#include "db/UpdateSql.h"
#include "framework/DetailGrid5.h"

#include <QString>

#include <functional>

class QGroupBox;
class QLabel;
class QTabWidget;
class QToolButton;

namespace ui {
class DataGrid;
class DBDateEdit;
class DBEdit;
class DBMemo;
}

namespace assessment {

class TF_ApuracaoICMSCadHistorico;

class TF_ApuracaoICMSInserirCadHistorico : public framework::TF_DetailGrid5 {
    Q_OBJECT
public:
    // `AOwner` is the list; the editor stores itself in F_ApuracaoICMSInserirCadHistorico.
    TF_ApuracaoICMSInserirCadHistorico(TF_ApuracaoICMSCadHistorico* AOwner, const QString& Tipo, const QString& Detalhe,
                                       int CodigoEmpresa, int IdApuracao);
    ~TF_ApuracaoICMSInserirCadHistorico() override;

    void FormShow() override;

    // The code edit's exit: shows the history's legal basis and sub-item, or refuses a code the
    // history query does not take.
    void edt_CodigoExit();
    void btnPesquisaHistoricoClick();
    // Whether the history query takes the code (for ICMS lists also of the list's extra-assessment
    // kind).
    bool HistoricoAceito(const db::Value& codigo);
    // The code the exit handler refused last (its message was shown); empty once one is accepted.
    QString codigoRecusado() const { return codigoRecusado_; }
    // True for any stored origin but 'U' (an entry not stored yet included).
    bool LancamentoAutomatico();

    // Reimbursement lines.
    void btnIncluiRessarcimentoClick();
    void btnGravaRessarcimentoClick();
    void btnExcluiRessarcimentoClick();
    void ajustaColunasRessarcimento(const QString& tipoTabela);

    // Documents and additional information.
    void btnAdicionaDocumentoClick();
    void btnAlteraDocumentoClick();
    void btnExcluiDocumentoClick();
    void btnAdicionaAdicionalClick();
    void btnAlteraAdicionalClick();
    void btnExcluiAdicionalClick();

    // Writes the entry when it is being edited or inserted and puts it back into editing, so that
    // a child can be written under it; inside the caller's transaction when one is open. The
    // entry's cached change is committed by `confirmaLancamento` once the caller's work is done.
    bool gravaLancamentoPendente();
    void confirmaLancamento(bool gravado);
    // A child's save under the entry: the pending entry and then `grava` in one transaction, or
    // neither; on failure the entry is back in editing with its change still cached.
    void gravaComLancamento(const std::function<void()>& grava);
    db::Value chaveLancamento() const;
    db::Query& lancamento() const;

    QString vDetalhe;
    QString vTipoApuracao;
    int vCodigoEmpresa = 0;
    int vIdApuracao = 0;
    std::string SQLHistorico;
    std::string SQLConsulta;
    char vTipo = 'E';
    int vEstorno = 0;
    int CodSubItem = 0;
    QString Tipo_Tabela;

    db::Query Q_Historico{"Q_Historico"};
    db::Query Q_Ressarcimento{"Q_Ressarcimento"};
    db::UpdateSql Upd_Ressarcimento{"Upd_Ressarcimento"};
    db::DataSource DS_Ressarcimento{&Q_Ressarcimento};
    db::Query Q_Documentos{"Q_Documentos"};
    db::UpdateSql UPD_Documentos{"UPD_Documentos"};
    db::DataSource DS_Documentos{&Q_Documentos};
    db::Query Q_Adicional{"Q_Adicional"};
    db::UpdateSql UPD_Adicional{"UPD_Adicional"};
    db::DataSource DS_Adicional{&Q_Adicional};

    QWidget* pnlLancamento = nullptr;
    QLabel* lblCodigo = nullptr;
    ui::DBEdit* edt_Codigo = nullptr;
    QToolButton* btnPesquisaHistorico = nullptr;
    QLabel* txt_DescricaoHistorico = nullptr;
    QLabel* lblSubItem = nullptr;
    QLabel* txtSubItem = nullptr;
    QLabel* lblObservacao = nullptr;
    ui::DBMemo* memo_Observacao = nullptr;
    QLabel* lblValor = nullptr;
    ui::DBEdit* edt_Valor = nullptr;
    QLabel* lblCodAjuste = nullptr;
    ui::DBEdit* edtCodAjuste = nullptr;

    QTabWidget* PGC_Informacoes = nullptr;
    QWidget* TbsRessarcimento = nullptr;
    QWidget* TbsInformacoesAdicionais = nullptr;
    QWidget* TbsDocumentos = nullptr;
    QGroupBox* gbRessarcimento = nullptr;
    ui::DBEdit* edtIE = nullptr;
    ui::DBEdit* edtNotaFiscal = nullptr;
    ui::DBDateEdit* dtpRessarcimentoInicial = nullptr;
    ui::DBDateEdit* dtpRessarcimentoFinal = nullptr;
    ui::DBEdit* edtCodigoAutorizacao = nullptr;
    ui::DBEdit* edtValorRessarcimento = nullptr;
    QToolButton* btnIncluiRessarcimento = nullptr;
    QToolButton* btnGravaRessarcimento = nullptr;
    QToolButton* btnExcluiRessarcimento = nullptr;
    ui::DataGrid* DBGrid1 = nullptr;
    QLabel* lblNotaRessarcimento = nullptr;

    ui::DataGrid* grdAdicional = nullptr;
    QToolButton* btnAdicionaAdicional = nullptr;
    QToolButton* btnAlteraAdicional = nullptr;
    QToolButton* btnExcluiAdicional = nullptr;
    ui::DataGrid* grdDocumentos = nullptr;
    QToolButton* btnAdicionaDocumento = nullptr;
    QToolButton* btnAlteraDocumento = nullptr;
    QToolButton* btnExcluiDocumento = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void montaLancamento();
    void montaRessarcimento();
    void montaAdicional();
    void montaDocumentos();
    void habilitaEdicoesRessarcimento(bool ie, bool nota, bool datas, bool autorizacao, bool valor);
    void reabreFilhos();
    void Q_RessarcimentoNewRecord();
    void Q_DocumentosNewRecord();
    void Q_AdicionalNewRecord();
    void formatoValorEdicao();

    TF_ApuracaoICMSCadHistorico* lista_;
    GrupoLancamento grupo_;
    bool extraApuracao_ = false;
    QString codigoRecusado_;
};

extern TF_ApuracaoICMSInserirCadHistorico* F_ApuracaoICMSInserirCadHistorico;

} // namespace assessment
