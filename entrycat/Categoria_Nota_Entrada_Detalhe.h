#pragma once
// TF_Categoria_Nota_Entrada_Detalhe ("Detalhes Categoria Nota Entrada"): edits the current
// category of the list's Q_Categoria directly, its data controls bound to the list's
// DSQ_Categoria. Created once by the list and reused for every new, changed or consulted
// category. Most of a category's behaviour is fixed when it is created: an existing category
// keeps its options locked (Travas(), one list that drives the locking).

#include "db/DataSource.h"
#include "db/Query.h"
#include "db/Value.h"
#include "entrycat/DetailGrid2.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class QGroupBox;
class QLabel;
class QTabWidget;
class QToolButton;

namespace ui {
class DBCheckBox;
class DBEdit;
class DBLookupComboBox;
class DBMemo;
class DBRadioGroup;
class DBText;
}

namespace entrycat {

class TF_Categoria_Nota_Entrada_Detalhe : public TF_DetailGrid2 {
    Q_OBJECT
public:
    explicit TF_Categoria_Nota_Entrada_Detalhe(QWidget* parent = nullptr);
    ~TF_Categoria_Nota_Entrada_Detalhe() override;

    void FormCreate() override;
    void FormShow() override;
    void B_GravaClick() override;
    void B_NovoClick(QObject* Sender) override;

    void verifica_conta_contabil(const db::Value& codigo_empenho);
    void habilitaTipoOrdemServico();

    // The option handlers of the tab "Geral".
    void ckConhecimentoTranspClick();
    void ckObterContasDocumentoReferenciadoClick();
    void AdrockDBCheckBox1Click();
    void AdrockDBCheckBox8Click();
    void DBCheckBox25Click();
    void cbNotaComplementoClick();
    void cbxNFeEstornoClick();
    void cbxRetornoIndustrializacaoClick();
    void DBCheckBox2Click();
    void chkContratoDespesaClick();
    void AdrockDBCheckBox10Click();
    void ckImportacaoClick();
    void ckPossuiRegimeEspecialClick();

    // The look-ups of the header and of the tab "Geral": the search buttons and the exit handlers.
    void b_movimentacaoClick();
    void DBEdit3Exit();
    void b_pesquisa_contaClick();
    void DBEdit4Exit();
    void b_pesquisa_objeto_custoClick();
    void DBEdit5Exit();
    void b_especie_tituloClick();
    void edtEspecieTituloExit();
    void pesqEmpenhoFreteClick();
    void dbEmpenhoFreteExit();
    void pesqObjCustoFreteClick();
    void dbObjCustoFreteExit();
    void b_pesquisaTipoMovimentacaoEstornoClick();
    void DBEditTipoMovimentacaoEstornoExit();
    void B_LayoutClick();
    void DBEditLayoutExit();

    // How an existing or a new category locks a control.
    enum class Regra {
        SoNovo,           // enabled only for a new category
        Apontamento,      // existing: disabled; new: HabilitaApontamentoRetorno
        Portaria,         // disabled on both
    };
    struct Trava {
        QWidget* controle;
        Regra regra;
    };
    const std::vector<Trava>& Travas() const { return travas_; }

    int plano_contas_unificado = 0;
    std::string vCodigo_De;
    std::string vCodigo_Para;
    db::Query Q_ContaContabil{"Q_ContaContabil"};
    db::DataSource DSQ_ContaContabil{&Q_ContaContabil};
    db::Query Q_Parametros{"Q_Parametros"};
    db::DataSource DSQ_Parametros{&Q_Parametros};

    // Controls by the names the checks and the tests look for.
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabGeral = nullptr;
    QWidget* TabOpcoes = nullptr;
    QTabWidget* PageControl2 = nullptr;
    QWidget* TabParametrosFiscais = nullptr;
    QTabWidget* PageControl3 = nullptr;
    QWidget* TabFiscal = nullptr;
    QWidget* TabEFD = nullptr;
    QWidget* TabComplemento = nullptr;
    QWidget* TabFrete = nullptr;
    QWidget* TabOutras = nullptr;
    QWidget* TabSintegra = nullptr;
    QWidget* TabImportacaoXML = nullptr;
    QWidget* TabUsuarios = nullptr;

    ui::DBEdit* DBEdit1 = nullptr; // "Código"
    ui::DBEdit* DBEdit2 = nullptr; // "Descrição"
    ui::DBEdit* DBEdit3 = nullptr;
    ui::DBEdit* DBEdit4 = nullptr;
    ui::DBEdit* DBEdit5 = nullptr;
    ui::DBEdit* edtEspecieTitulo = nullptr;
    QToolButton* b_movimentacao = nullptr;
    QToolButton* b_pesquisa_conta = nullptr;
    QToolButton* b_pesquisa_objeto_custo = nullptr;
    QToolButton* b_especie_titulo = nullptr;

    QGroupBox* GroupBox2 = nullptr;  // "Comportamento"
    QGroupBox* GBLayoutNota = nullptr; // "Faturamento"
    QGroupBox* GroupBox4 = nullptr;  // "Recuperação de Impostos"
    ui::DBEdit* dbEmpenhoFrete = nullptr;
    QLabel* lblEmpenhoFrete = nullptr;
    QToolButton* pesqEmpenhoFrete = nullptr;
    ui::DBText* txtEmpenhoFrete = nullptr;
    ui::DBEdit* dbObjCustoFrete = nullptr;
    QLabel* lblObjCustoFrete = nullptr;
    QToolButton* pesqObjCustoFrete = nullptr;
    ui::DBText* txtObjCustoFrete = nullptr;
    ui::DBEdit* DBEditTipoMovimentacaoEstorno = nullptr;
    QToolButton* b_pesquisaTipoMovimentacaoEstorno = nullptr;
    QLabel* LabelTipoMovimentacaoEstorno = nullptr;
    ui::DBText* txtTipoMovimentacaoEstorno = nullptr;
    ui::DBEdit* DBEditLayout = nullptr;
    QToolButton* B_Layout = nullptr;
    ui::DBRadioGroup* rgOperacaoPatrimonial = nullptr;
    ui::DBRadioGroup* rgTituloPagar = nullptr;
    ui::DBRadioGroup* rgTipoDevolucao = nullptr;
    QLabel* lblTipoDevolucao = nullptr;
    ui::DBRadioGroup* rgFinalidadeEmissao = nullptr;
    QLabel* Label6 = nullptr;
    ui::DBRadioGroup* rgTipoOrdemServico = nullptr;

    ui::DBLookupComboBox* DBLKPgtoSEFAZ = nullptr;
    ui::DBEdit* DBEditDescMeioPagamento = nullptr;
    ui::DBLookupComboBox* DBLkCBPrevidencia = nullptr;
    ui::DBEdit* DBEditModeloDocumento = nullptr;
    ui::DBEdit* DBEditCodigoAjusteDifal = nullptr;
    ui::DBMemo* DBMemoObservacaoLivro = nullptr;
    ui::DBEdit* DBEditModalidadeTransporte = nullptr;
    ui::DBLookupComboBox* DBLkCBTipoFrete = nullptr;
    ui::DBEdit* BEdt_Regime_Especial = nullptr;
    QLabel* lblRegimeEspecial = nullptr;
    ui::DBLookupComboBox* DBLkCB_CodigoMotivoDesoneracaoICMS = nullptr;
    QLabel* lblMotivoDesoneracao = nullptr;
    std::map<std::string, ui::DBRadioGroup*> tiposRegistro; // the Sintegra record types, by column

    // Every check box of the form, by the column it edits.
    ui::DBCheckBox* caixa(const std::string& coluna) const;
    const std::map<std::string, ui::DBCheckBox*>& caixas() const { return caixas_; }

private:
    void constroi();
    void constroiCabecalho(QWidget* painel);
    void constroiGeral(QWidget* pagina);
    void constroiOpcoes();
    void constroiSintegra();
    ui::DBCheckBox* criaCaixa(QWidget* pai, const char* coluna, const QString& texto, const char* nome = nullptr);
    void aplicaTravas();
    void HabilitaApontamentoRetorno();
    void grupoEstorno(bool habilitar);
    // The freight cost object's search and edit by whether the commitment's accounts have a cost
    // centre (Q_ContaContabil); `limpa` clears the cost object when they have none.
    void aplicaCentroCusto(bool limpa);
    void freteHabilitado(bool habilitar, bool comDescricoes);
    void defineF3(QWidget* edit, QToolButton* botao, bool soComBotaoHabilitado, std::function<void()> pesquisa);
    // Writes a field only when its value changes.
    void poe(const char* campo, const db::Value& valor);
    void escreve(const char* campo, const db::Value& valor);
    db::Query& tabela() const;
    bool editando() const;
    bool inserindo() const;
    // A search's choice written into the field, then the edit's exit handler (a cancel changes
    // nothing).
    void escolha(ui::DBEdit* edit, const char* campo, const db::Value& valor, const std::function<void()>& saida);

    std::map<std::string, ui::DBCheckBox*> caixas_;
    std::vector<Trava> travas_;
    db::DataSource* dsCategoria_ = nullptr;
    bool mostrado_ = false;
};

extern TF_Categoria_Nota_Entrada_Detalhe* F_Categoria_Nota_Entrada_Detalhe;

} // namespace entrycat
