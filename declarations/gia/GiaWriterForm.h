#pragma once
// The GIA writer form, base of its two classes: the print base form with "&Gerar Arquivo" bound to
// the generation, the "Identificação" group (type and reason), Mato Grosso's "Outras
// Informações" and Mato Grosso do Sul's "Retificadora" panel, laid out per the company's state
// when shown. The generation runs the same on a form that was never shown (the assessment's
// dispatch calls B_VisualizaClick directly for the companies of every state but MS and MT).

#include "declarations/gia/GeracaoGia.h"

#include "framework/PrintForm5.h"

#include <QString>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QWidget;

namespace framework {
class TNumEdit;
}

namespace declaracoes::gia {

class GiaWriterForm : public framework::TF_Print_Form5 {
    Q_OBJECT
public:
    ~GiaWriterForm() override;

    void FormShow() override;
    void B_VisualizaClick(QObject* Sender) override;
    void ComboBox_tipoChange();
    // A year of two characters gets the current century, of three the current millennium.
    void edtAnoSubstituidaExit();
    void cxSEAnoMudancaExit();
    // The key a year (4 digits) or month (2 digits) edit lets through: a blank, which the numeric
    // edit refuses, once the edit is full and nothing is selected (Enter and Backspace always pass).
    static QChar limitaDigitos(const QString& atual, QChar tecla, bool selecionado, int maximo);
    QChar edtAnoSubstituidaKeyPress(QChar tecla);
    QChar cxSEAnoMudancaKeyPress(QChar tecla);
    QChar cxSEMesISubstituidaKeyPress(QChar tecla);
    QChar cxSEMesFSubstituidaKeyPress(QChar tecla);
    QChar cxSEMesMudancaKeyPress(QChar tecla);
    // A month edit's invalid entry: "Mês inválido!".
    void cxSEMesFSubstituidaPropertiesValidate(const QString& texto);

    // The options the controls stand at, as the queries read them.
    Opcoes opcoes() const;
    // Whether the last generation completed its file (false until one does).
    bool ArquivoGerado() const { return arquivoGerado_; }

    // The public fields the caller sets.
    int v_empresa = 0;
    base::DateTime v_data_inicial;
    base::DateTime v_data_final;
    QString v_arquivo;
    // Set by the assessment's dispatch (Entradas::apuracaoFechada).
    int v_apuracao_fechada = 0;

    // Controls.
    QGroupBox* Panel7 = nullptr;
    QComboBox* ComboBox_tipo = nullptr;
    QWidget* Panel6 = nullptr;
    QComboBox* ComboBox_Motivo = nullptr;
    QGroupBox* Panel1 = nullptr;
    QComboBox* ComboBox_Periodicidade = nullptr;
    framework::TNumEdit* CurrencyEdit_CaixaInicio = nullptr;
    framework::TNumEdit* CurrencyEdit_CaixaFinal = nullptr;
    framework::TNumEdit* CurrencyEdit_FuncionariosInicio = nullptr;
    framework::TNumEdit* CurrencyEdit_FuncionariosFinal = nullptr;
    QComboBox* ComboBox_TipoContabilista = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QRadioButton* RadioButton3 = nullptr;
    QRadioButton* RadioButton4 = nullptr;
    QGroupBox* Panel4 = nullptr;
    QComboBox* CB_Tipo_GIA_Substituta = nullptr;
    QComboBox* CB_Tipo_GIA_Substituida = nullptr;
    QComboBox* CB_Forma_Entr_Subst = nullptr;
    QComboBox* CB_Justif_Codigo = nullptr;
    QSpinBox* cxSEMesISubstituida = nullptr;
    QSpinBox* cxSEMesFSubstituida = nullptr;
    QLineEdit* edtAnoSubstituida = nullptr;
    QSpinBox* cxSEMesMudanca = nullptr;
    QLineEdit* cxSEAnoMudanca = nullptr;

protected:
    GiaWriterForm(QWidget* owner, const QString& name, Classe classe);
    // The assessment the current class declares; 0 for the older one.
    virtual int apuracao() const = 0;

private:
    void montaControles();
    void ajustaAltura();
    QString ufDaEmpresa() const;

    Classe classe_;
    QString uf_;
    int alturaBase_ = 0;
    bool arquivoGerado_ = false;
};

} // namespace declaracoes::gia
