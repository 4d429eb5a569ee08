#pragma once
// The form of the current EFD ICMS/IPI writers: the print base form with the file's options, and
// "&Gerar Arquivo" running the layout's writer over the file the caller named. The caller reads
// ArquivoGerado() after the form closes: only a run that completed its file stamps the assessment
// and stores the file.

#include "efd/engine/Layout.h"
#include "efd/engine/RunContext.h"

#include "db/DataSource.h"
#include "db/Query.h"
#include "db/UpdateSql.h"
#include "db/Value.h"
#include "framework/PrintForm5.h"

#include <QString>

#include <functional>
#include <string>

class QAction;
class QCheckBox;
class QGroupBox;
class QMenu;
class QLabel;
class QLineEdit;
class QToolButton;

namespace ui {
class DataGrid;
class DateEdit;
class RadioGroup;
} // namespace ui

namespace efd {

class EfdWriterForm : public framework::TF_Print_Form5 {
    Q_OBJECT
public:
    // `inputs` as the caller passes them; the account (null for none) is looked up for its
    // number and description.
    EfdWriterForm(QWidget* owner, const Layout& layout, Inputs inputs);
    ~EfdWriterForm() override;

    void FormShow() override;
    void B_ImprimeClick(QObject* Sender) override;
    // Started from the assessment's dispatch: the file is written only while the assessment is
    // still closed as the database holds it when the run begins.
    void exigeApuracaoFechada() { inputs_.closedOnly = true; }
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The inventory options and the editor of the stored inventory rows.
    void CheckBox2Click();
    void chkRegistroH010Click();
    void cxdDataBaseExit();
    // The load of the stored rows by the inclusion option, after its question.
    void SpeedButton1Click();
    // The stored rows of the base date replaced by Q_Inventario's (none for "Vazio"), in one
    // transaction: a failure leaves the stored rows as they were.
    void gera_inventario(const std::string& empresa);
    void cxRadioGroup3Click();
    void cxRadioGroup2ValorUnitarioClick();
    void Btn_TabelaPrecoClick();
    // Sets nSeq_TabelaPreco from the typed table; an unknown table is refused (ui::Abort).
    void Ed_TabelaPrecoExit();
    void Ed_TabelaPrecoKeyDown(int key);
    void b_conta_contabilClick();
    // Sets vconta_contabil from the typed account; an unknown account is refused (ui::Abort).
    void DBEdtContaExit();
    void DBEdtContaKeyDown(int key);
    void ajustaTela(bool expandir);
    void cxGrid1DBTableView1COD_ITEMPropertiesButtonClick();
    // The typed item looked up: its description and unit, or a warning for an item not registered.
    void cxGrid1DBTableView1COD_ITEMPropertiesValidate(const db::Value& valor);
    void cxGrid1DBTableView1QTDPropertiesValidate(const db::Value& valor);
    void cxGrid1DBTableView1VL_UNITPropertiesValidate(const db::Value& valor);
    void b_AdicionaProdutoClick();
    void b_ExcluiProdutoClick();
    void Adiciona3Click();
    void Exclui3Click();
    void Q_InventarioEFDAfterOpen();
    void Q_InventarioEFDAfterInsert();
    void Q_InventarioEFDAfterPost();
    void Q_InventarioEFDAfterDelete();

    // Whether the last run completed its file at the path (false until one does).
    bool ArquivoGerado() const { return arquivoGerado_; }
    const db::Value& getContaContabil() const { return vconta_contabil; }
    // A row of the key lists (CHAVE, CARACTER and NUMERO bound), on the form's connection; no commit.
    void IncluirClausulaIN(int chave, const QString& caracter, double numero);

    const Layout& efdLayout() const { return layout_; }
    const Inputs& inputs() const { return inputs_; }
    // The option values the controls stand at.
    OptionValues optionValues() const;
    // The company's block-K start date (null when none): of the company chosen in the assessment
    // list while the list is open (it sets vigenciaBlocoKDaLista), else the writer's company's own.
    db::Value dataVigenciaBlocoK() const;
    static std::function<db::Value()> vigenciaBlocoKDaLista;

    // Controls.
    ui::RadioGroup* cxRadioGroup1 = nullptr;
    QGroupBox* GroupBoxInventario = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QLabel* Label4 = nullptr;
    ui::DateEdit* cxdDataBase = nullptr;
    QCheckBox* chkRegistroH010 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QLabel* Label5 = nullptr;
    ui::RadioGroup* cxRadioGroup3 = nullptr;
    QLabel* Label6 = nullptr;
    ui::RadioGroup* cxRadioGroup2ValorUnitario = nullptr;
    QCheckBox* chkItensInativos = nullptr;
    QLabel* L_TabelaPreco = nullptr;
    QLineEdit* Ed_TabelaPreco = nullptr;
    QToolButton* Btn_TabelaPreco = nullptr;
    QLabel* L_DescricaoTabela = nullptr;
    QLabel* lblContaContabil = nullptr;
    QLineEdit* DBEdtConta = nullptr;
    QToolButton* b_conta_contabil = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QToolButton* b_AdicionaProduto = nullptr;
    QToolButton* b_ExcluiProduto = nullptr;
    QWidget* cxGrid1 = nullptr;
    ui::DataGrid* cxGrid1DBTableView1 = nullptr;
    QMenu* PopupMenu4 = nullptr;
    QAction* Adiciona3 = nullptr;
    QAction* Modifica3 = nullptr;
    QAction* Exclui3 = nullptr;

    // The stored inventory rows of the base date, edited in the grid and written row by row.
    db::Query Q_InventarioEFD{"Q_InventarioEFD"};
    db::UpdateSql Upd_InventarioEFD{"Upd_InventarioEFD"};
    db::DataSource DS_InventarioEFD{&Q_InventarioEFD};
    // The inventory a load stores.
    db::Query Q_Inventario{"Q_Inventario"};

    // The fields of the writer.
    int v_CodigoEmpresa = 0;
    int v_idApuracaoIcms = 0;
    int v_geraBloco1010 = 0;
    base::DateTime v_DataInicial;
    base::DateTime v_DataFinal;
    QString v_caminhoArquivo;
    db::Value vconta_contabil;
    double nSeq_TabelaPreco = 0;

private:
    void buildControls();
    void buildEditor();
    void readAccount(const db::Value& contaContabil);
    void AbreConsultaInventario(bool ultimoProcessamento);
    void reabreInventarioEFD();
    void recalculaItem();
    // The text of a query of the layout's catalogue.
    std::string sqlOf(const char* query) const;
    // Whether the pop-up menu opens by itself (the grid's editing switch).
    bool popupAtivo_ = true;

    const Layout& layout_;
    Inputs inputs_;
    bool arquivoGerado_ = false;
};

} // namespace efd
