#pragma once
// TF_Categoria_Nota_Entrada_Detalhe ("Detalhes Categoria Nota Entrada"): edits the current
// category of the list's Q_Categoria directly, its data controls bound to the list's
// DSQ_Categoria, both handed to it by the list. Created once by the list and reused for every
// new, changed or consulted category. Most of a category's behaviour is fixed when it is created:
// an existing category keeps its options locked (Travas(), one list that drives the locking).
//
// The form holds the header, the tab "Geral" and every control and query by the names the module
// knows them by; the other tabs are parts of their own, owned by the form, whose handlers the
// form's hand on to: "Opções" OpcoesCategoria, "Sintegra" SintegraCategoria, "Importação XML"
// ImportacaoCategoria, "Usuários" UsuariosCategoria.

#include "db/DataSource.h"
#include "db/Query.h"
#include "db/UpdateSql.h"
#include "db/Value.h"
#include "entrycat/DetailGrid2.h"

#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class QGroupBox;
class QLabel;
class QAction;
class QMenu;
class QTabWidget;
class QToolButton;

namespace ui {
class DBCheckBox;
class DBEdit;
class DBLookupComboBox;
class DBMemo;
class DBRadioGroup;
class DBText;
class DataGrid;
}

namespace entrycat {

class ColunaLookup;
class ImportacaoCategoria;
class OpcoesCategoria;
class SintegraCategoria;
class UsuariosCategoria;

class TF_Categoria_Nota_Entrada_Detalhe : public TF_DetailGrid2 {
    Q_OBJECT
public:
    // `categoria` is the list's category query and `fonte` its data source, which the controls show.
    TF_Categoria_Nota_Entrada_Detalhe(db::Query& categoria, db::DataSource& fonte, QWidget* parent = nullptr);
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

    // --- Tab "Opções": pages, fiscal, EFD, freight natures, freight and other options.
    void TabSheet2Show();
    void PageControl1Change();
    void AdrockDBCheckBox2Click();
    void DBLKPgtoSEFAZExit();
    void cbPermitiAquisicaoServicoTransporteInterestadualClick();
    void btnIncluirPermitiAquisicaoServicoTransporteInterestadualClick();
    void btnExcluirPermitiAquisicaoServicoTransporteInterestadualClick();
    void SpeedButton2Click();
    void DBEdit9Exit();
    void CkB_NotaEnergiaEletricaClick();
    void Spb_AdicionarBeneficioFiscalClick();
    void Spb_ExcluirBeneficioFiscalClick();
    void View_TabelaAjustesID_HISTORICO_ICMSPropertiesButtonClick();
    // The history code typed into the cell; aborts after its message when the code is unknown.
    void View_TabelaAjustesID_HISTORICO_ICMSPropertiesValidate(const QString& texto);
    bool ExisteAjusteDuplicado(const db::Value& finalidade, const db::Value& uf, const db::Value& categoria,
                               const db::Value& idAjuste, const db::Value& idHistorico);
    void btn_AddComplementoClick();
    void btn_ExcluirComplementoClick();
    // The ellipsis of a freight-nature cell: "Base de Crédito" or "Situação Tributária".
    void DBGrid1EditButtonClick(const std::string& campo);
    void b_modalidadeClick();
    void DBEdtModalidadeTranspPadraoExit();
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
    // The Sintegra record types follow their record's box.
    void tiposSintegra();

    // --- Tabs "Importação XML" and "Usuários".
    enum class Mapa { CFOP, CSTICMS, CSTIPI, CSTPisCofins };
    static QString nomeMapa(Mapa m);
    void adicionaPar(Mapa m);
    void modificaPar(Mapa m);
    void excluiPar(Mapa m);
    db::Query& consultaMapa(Mapa m);
    void chkUtilizaPermissaoUsuarioClick();
    void btnAdicionaClick();
    void btnExcluiClick();

    // The look-up columns of the purpose and of the freight nature.
    ColunaLookup* lookupFinalidade() const { return lookupFinalidade_; }
    ColunaLookup* lookupNatureza() const { return lookupNatureza_; }

    // The focus on the control that edits `coluna`, its tab page turned to first (a check of the
    // list that refuses a value names its column).
    void focaColuna(const std::string& coluna);

    // Refuses, with its message, a change of a child list when the opening is read-only.
    void exigeAlteracao();
    bool somenteConsulta() const;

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

    // The child lists of the category and the look-up lists of the tabs.
    db::Query Q_PgtoSEFAZ{"Q_PgtoSEFAZ"};
    db::DataSource DS_PgtoSEFAZ{&Q_PgtoSEFAZ};
    db::Query Q_Previdencia{"Q_Previdencia"};
    db::DataSource DS_Previdencia{&Q_Previdencia};
    db::Query Q_ModalidadeFrete{"Q_ModalidadeFrete"};
    db::DataSource DS_ModalidadeFrete{&Q_ModalidadeFrete};
    db::Query Qr_MotivoDesoneracaoICMS{"Qr_MotivoDesoneracaoICMS"};
    db::DataSource DS_MotivoDesoneracaoICMS{&Qr_MotivoDesoneracaoICMS};
    db::Query Qr_Finalidade{"Qr_Finalidade"};
    db::DataSource DS_Finalidade{&Qr_Finalidade};
    db::Query Q_NaturezaFrete{"Q_NaturezaFrete"};
    db::DataSource DS_NaturezaFrete{&Q_NaturezaFrete};
    db::Query Q_CategoriaExcecaoUfCfop{"Q_CategoriaExcecaoUfCfop"};
    db::UpdateSql UP_CategoriaExcecaoUfCfop{"UP_CategoriaExcecaoUfCfop"};
    db::DataSource DS_CategoriaExcecaoUfCfop{&Q_CategoriaExcecaoUfCfop};
    db::Query Qr_Categoria_Ajustes_efd{"Qr_Categoria_Ajustes_efd"};
    db::UpdateSql Upd_Categoria_Ajustes_efd{"Upd_Categoria_Ajustes_efd"};
    db::DataSource DS_Categoria_Ajustes_efd{&Qr_Categoria_Ajustes_efd};
    db::Query Q_CAT_ENTRADA_NAT_FRETE{"Q_CAT_ENTRADA_NAT_FRETE"};
    db::UpdateSql UPD_CAT_ENTRADA_NAT_FRETE{"UPD_CAT_ENTRADA_NAT_FRETE"};
    db::DataSource DS_CAT_ENTRADA_NAT_FRETE{&Q_CAT_ENTRADA_NAT_FRETE};
    db::Query q_NatOperacao{"q_NatOperacao"};
    db::UpdateSql upd_NatOperacao{"upd_NatOperacao"};
    db::DataSource DS_NatOperacao{&q_NatOperacao};
    db::Query q_CSTICMS{"q_CSTICMS"};
    db::UpdateSql upd_CSTICMS{"upd_CSTICMS"};
    db::DataSource DS_CSTICMS{&q_CSTICMS};
    db::Query q_CSTIPI{"q_CSTIPI"};
    db::UpdateSql Upd_CSTIPI{"Upd_CSTIPI"};
    db::DataSource DS_CSTIPI{&q_CSTIPI};
    db::Query q_CstPisCofins{"q_CstPisCofins"};
    db::UpdateSql upd_CstPisCofins{"upd_CstPisCofins"};
    db::DataSource DS_CstPisCofins{&q_CstPisCofins};
    db::Query qryCategoriaEntradaUsuario{"qryCategoriaEntradaUsuario"};
    db::DataSource DS_CategoriaEntradaUsuario{&qryCategoriaEntradaUsuario};

    // Controls of the tabs "Opções", "Importação XML" and "Usuários".
    ui::DataGrid* grd_CategoriaExcecaoUfCfop = nullptr;
    QToolButton* btnIncluirPermitiAquisicaoServicoTransporteInterestadual = nullptr;
    QToolButton* btnExcluirPermitiAquisicaoServicoTransporteInterestadual = nullptr;
    QToolButton* SpeedButton2 = nullptr; // the document model's search
    QGroupBox* GroupBoxAjustes = nullptr; // "Tabela de Ajustes por UF"
    ui::DataGrid* Grid_TabelaAjustes = nullptr;
    QToolButton* Spb_AdicionarBeneficioFiscal = nullptr;
    QToolButton* Spb_ExcluirBeneficioFiscal = nullptr;
    ui::DataGrid* DBGrid1 = nullptr; // the freight natures
    QToolButton* btn_AddComplemento = nullptr;
    QToolButton* btn_ExcluirComplemento = nullptr;
    QToolButton* b_modalidade = nullptr;
    QTabWidget* PageControlXML = nullptr;
    struct PaginaMapa {
        QWidget* pagina = nullptr;
        ui::DataGrid* grid = nullptr;
        QToolButton* adiciona = nullptr;
        QToolButton* modifica = nullptr;
        QToolButton* exclui = nullptr;
        QMenu* menu = nullptr;
    };
    PaginaMapa paginas[4];
    ui::DataGrid* grdUsuarios = nullptr;
    QToolButton* btnAdiciona = nullptr;
    QToolButton* btnExclui = nullptr;

    // Every check box of the form, by the column it edits.
    ui::DBCheckBox* caixa(const std::string& coluna) const;
    const std::map<std::string, ui::DBCheckBox*>& caixas() const { return caixas_; }

private:
    friend class ImportacaoCategoria;
    friend class OpcoesCategoria;
    friend class SintegraCategoria;
    friend class UsuariosCategoria;

    // Reopens a child list for the current category.
    void reabre(db::Query& q);
    // Saves the category before a child row is added and puts it back into edit.
    void gravaAntesDoFilho();
    ColunaLookup* lookupFinalidade_ = nullptr;
    ColunaLookup* lookupNatureza_ = nullptr;
    void constroi();
    void constroiCabecalho(QWidget* painel);
    void constroiGeral(QWidget* pagina);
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
    db::Query& categoria_;
    db::DataSource* dsCategoria_ = nullptr;
    OpcoesCategoria* opcoes_ = nullptr;
    SintegraCategoria* sintegra_ = nullptr;
    ImportacaoCategoria* importacao_ = nullptr;
    UsuariosCategoria* usuarios_ = nullptr;
    bool mostrado_ = false;
};

extern TF_Categoria_Nota_Entrada_Detalhe* F_Categoria_Nota_Entrada_Detalhe;

} // namespace entrycat
