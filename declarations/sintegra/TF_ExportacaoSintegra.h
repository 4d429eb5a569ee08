#pragma once
// The Sintegra writer form (caption "Sintegra"): the state filter, the switches of records 54/75,
// 74 (with the inventory's base date) and São Paulo's 88 GRF, the operation code, the purpose and
// the directions, "&Gerar Arquivo" bound to the generation and "&Inconsistência", which opens the
// inconsistency lists beside the file with the desktop's program for them.

#include "declarations/sintegra/GeracaoSintegra.h"

#include "framework/PrintForm5.h"

#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace ui {
class DateEdit;
class RadioGroup;
}

namespace declaracoes::sintegra {

class TF_ExportacaoSintegra : public framework::TF_Print_Form5 {
    Q_OBJECT
public:
    explicit TF_ExportacaoSintegra(QWidget* owner = nullptr);
    ~TF_ExportacaoSintegra() override;

    void FormCreate() override;
    void FormShow() override;
    void B_VisualizaClick(QObject* Sender) override;
    void CheckBox2Click();
    void CheckBox3Click();
    void b_InconsistenciaClick();

    // The options the controls stand at.
    Opcoes opcoes() const;
    bool ArquivoGerado() const { return arquivoGerado_; }

    // The public fields the caller sets.
    int v_empresa = 0;
    base::DateTime v_data_inicial;
    base::DateTime v_data_final;
    QString v_arquivo;
    QString v_uf_empresa;
    // Set by the assessment's dispatch (Entradas::apuracaoFechada).
    int v_apuracao_fechada = 0;
    QString DiretorioSalvo;

    // Controls.
    QLineEdit* Edit1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QLabel* Label_Data_Base = nullptr;
    ui::DateEdit* Edit_Data_Base = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    ui::RadioGroup* rdgCodigoOperacao = nullptr;
    QComboBox* ComboBox1 = nullptr;
    ui::RadioGroup* tpArquivo = nullptr;
    QToolButton* b_Inconsistencia = nullptr;

private:
    bool arquivoGerado_ = false;
};

} // namespace declaracoes::sintegra
