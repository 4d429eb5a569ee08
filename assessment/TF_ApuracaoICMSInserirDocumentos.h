#pragma once
// TF_ApuracaoICMSInserirDocumentos ("Detalhes Documentos"): one fiscal document of an ICMS
// adjustment entry (the current row of the entry editor's Q_Documentos) with its materials and the
// share of the adjustment on each. Items are written as soon as they are typed, with the document
// and the entry written first when they are new or changed, all in one transaction.

#include "base/Money.h"
#include "db/DataSource.h"
#include "db/Query.h"
#include "db/UpdateSql.h"
#include "framework/DetailGrid5.h"

#include <QString>

class QLabel;
class QToolButton;

namespace ui {
class DataGrid;
class DBDateEdit;
class DBEdit;
class DBRadioGroup;
class DBText;
}

namespace assessment {

class TF_ApuracaoICMSInserirCadHistorico;

class TF_ApuracaoICMSInserirDocumentos : public framework::TF_DetailGrid5 {
    Q_OBJECT
public:
    explicit TF_ApuracaoICMSInserirDocumentos(TF_ApuracaoICMSInserirCadHistorico* AOwner);
    ~TF_ApuracaoICMSInserirDocumentos() override;

    // The checks before a document is posted (the entry editor's Q_Documentos runs them).
    static void ValidaDocumento(db::Query& documento);

    void FormShow() override;
    void B_GravaClick() override;
    void B_SairClick() override;

    // An electronic model (ELETRONICO 1) takes an access key; any other, or none, does not.
    void HabilitaChaveAcesso(const db::Value& IdModelo);
    void rdgTipoClick();
    void edtEmitenteExit();
    void btnPesquisaEmitenteClick();
    void edtModeloExit();
    void btnPesquisaModeloClick();
    void btnAdicionaMaterialClick();
    void btnExcluiMaterialClick();
    // The grid's validations of a typed material code and of a typed adjustment value.
    void ValidaCodigoMaterial(const QString& texto);
    void ValidaValorAjuste(const QString& texto);
    void ValidaValorAjusteItens();
    base::Money somaItens();

    db::Query Q_Itens{"Q_Itens"};
    db::UpdateSql UPD_Itens{"UPD_Itens"};
    db::DataSource DS_Itens{&Q_Itens};

    ui::DBEdit* edtNumeroDocumento = nullptr;
    ui::DBRadioGroup* rdgTipo = nullptr;
    QLabel* lblEmitente = nullptr;
    ui::DBEdit* edtEmitente = nullptr;
    QToolButton* btnPesquisaEmitente = nullptr;
    ui::DBText* txtRazaoSocial = nullptr;
    ui::DBEdit* edtSerie = nullptr;
    ui::DBEdit* edtSubSerie = nullptr;
    ui::DBDateEdit* dtpEmissao = nullptr;
    ui::DBEdit* edtModelo = nullptr;
    QToolButton* btnPesquisaModelo = nullptr;
    ui::DBText* txtModeloDescricao = nullptr;
    ui::DBEdit* edtChaveAcesso = nullptr;
    ui::DataGrid* grdItens = nullptr;
    QToolButton* btnAdicionaMaterial = nullptr;
    QToolButton* btnExcluiMaterial = nullptr;

private:
    db::Query& documento() const;
    void reabreItens();
    // Writes the entry and the document when they are new or changed and then `trabalho`, in one
    // transaction; the entry and the document stay in editing.
    void gravaComPais(const std::function<void()>& trabalho);

    TF_ApuracaoICMSInserirCadHistorico* editor_;
};

extern TF_ApuracaoICMSInserirDocumentos* F_ApuracaoICMSInserirDocumentos;

} // namespace assessment
