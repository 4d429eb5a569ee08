#pragma once
// The tab "Opções" of the category detail: its pages, the look-up lists of the fiscal, freight and
// other pages, the three child lists of the category (the states excepted for interstate
// transport, the EFD adjustments by state, the PIS/COFINS freight natures), each row written as
// soon as it is posted or deleted, the document model and the transport modality, the energy note
// and the options of the page "Outras".

#include "entrycat/Categoria_Nota_Entrada_Detalhe.h"

#include <QObject>
#include <QString>

#include <optional>
#include <string>

namespace entrycat {

class OpcoesCategoria : public QObject {
    Q_OBJECT
public:
    explicit OpcoesCategoria(TF_Categoria_Nota_Entrada_Detalhe& detalhe);

    void constroiOpcoes();
    void constroiListas();
    void constroiFiscalListas();
    void constroiEFDListas();
    void constroiComplemento();
    void ligaOpcoes();

    // The child lists, the look-up lists and their buttons at show.
    void mostraOpcoes();
    void TabSheet2Show();
    void PageControl1Change();
    void AdrockDBCheckBox2Click();
    void DBLKPgtoSEFAZExit();
    void botoesExcecao();
    void cbPermitiAquisicaoServicoTransporteInterestadualClick();
    void btnIncluirPermitiAquisicaoServicoTransporteInterestadualClick();
    void btnExcluirPermitiAquisicaoServicoTransporteInterestadualClick();
    void SpeedButton2Click();
    void DBEdit9Exit();
    void CkB_NotaEnergiaEletricaClick();
    void botoesAjuste();

    // Posts an adjustment / freight nature row still being edited.
    void postaAjustePendente();
    void postaNaturezaPendente();
    void focaAjuste(const char* campo);
    void Spb_AdicionarBeneficioFiscalClick();
    void Spb_ExcluirBeneficioFiscalClick();
    void View_TabelaAjustesID_HISTORICO_ICMSPropertiesButtonClick();

    // The history of the adjustment row; nothing when the code is unknown (or not extra-assessment
    // under the purpose "EE").
    std::optional<db::Value> historicoValido(const db::Value& id);

    // The history code typed into the cell; aborts after its message when the code is unknown.
    void View_TabelaAjustesID_HISTORICO_ICMSPropertiesValidate(const QString& texto);
    bool ExisteAjusteDuplicado(const db::Value& finalidade, const db::Value& uf, const db::Value& categoria,
                               const db::Value& idAjuste, const db::Value& idHistorico);
    void Qr_Categoria_Ajustes_efdBeforePost();
    void btn_AddComplementoClick();
    void btn_ExcluirComplementoClick();

    // The ellipsis of a freight-nature cell: "Base de Crédito" or "Situação Tributária".
    void DBGrid1EditButtonClick(const std::string& campo);
    void b_modalidadeClick();
    void DBEdtModalidadeTranspPadraoExit();
    void Q_ModalidadeFreteBeforeOpen();

    // The options of the page "Outras".
    void DBCheckBox1Click();
    void AdrockDBCheckBox7Click();
    void DBCheckExigeDocumentoRelClick();
    void DBCheckPermiteRelacionarRomClick();
    void DBCheckPossuiRecFisicaClick();
    void DBCheckPossuiRecFisicaMaterialClick();
    void DBCheckBox6Click();
    void DBCheckComissaoCompraClick();
    void ckbValidarFechamentoFreteCompraClick();
    void DBCheckBox32Click();
    void habilitaTipoOrdemServico();

private:
    TF_Categoria_Nota_Entrada_Detalhe& d_;
};

} // namespace entrycat
