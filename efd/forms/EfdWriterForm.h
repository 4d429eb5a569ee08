#pragma once
// The form of the current EFD ICMS/IPI writers: the print base form with the file's options, and
// "&Gerar Arquivo" running the layout's writer over the file the caller named. The caller reads
// ArquivoGerado() after the form closes: only a run that completed its file stamps the assessment
// and stores the file.

#include "efd/engine/Layout.h"
#include "efd/engine/RunContext.h"

#include "db/Value.h"
#include "framework/PrintForm5.h"

#include <QString>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace ui {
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

    void B_ImprimeClick(QObject* Sender) override;

    // Whether the last run completed its file at the path (false until one does).
    bool ArquivoGerado() const { return arquivoGerado_; }
    const db::Value& getContaContabil() const { return vconta_contabil; }
    // A row of the key lists (CHAVE, CARACTER and NUMERO bound), on the form's connection; no commit.
    void IncluirClausulaIN(int chave, const QString& caracter, double numero);

    const Layout& efdLayout() const { return layout_; }
    const Inputs& inputs() const { return inputs_; }
    // The option values the controls stand at.
    OptionValues optionValues() const;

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
    void readAccount(const db::Value& contaContabil);

    const Layout& layout_;
    Inputs inputs_;
    bool arquivoGerado_ = false;
};

} // namespace efd
