#pragma once
// The DIME writer dialog (F_ExportacaoDIME, "Declaração de Informações do ICMS e Movimento
// Econômico"): the declaration's options of record 21, the hand-kept quadros 12, 46 and 47 on the
// tab "Declaração de ICMS", the annual complement (quadros 80 to 84) on its own tab shown while
// CheckBox2 is ticked, and "&Gerar Arquivo", which runs the generation with what the dialog holds.
// Created by the assessment's DIME tab with the company, the assessment, the period and the path,
// and shown modally; the dialog stays open after a run.

#include "declarations/dime/GeracaoDime.h"
#include "declarations/dime/QuadroManual.h"

#include "framework/PrintForm5.h"

#include <QString>

#include <map>
#include <array>

class QCheckBox;
class QProgressBar;
class QSpinBox;
class QTabWidget;

namespace base {
class DateTime;
}

namespace ui {
class RadioGroup;
}

namespace declaracoes::dime {

class TF_ExportacaoDIME : public framework::TF_Print_Form5 {
    Q_OBJECT
public:
    // dataFinal is not kept: the declared month is the month of dataInicial.
    TF_ExportacaoDIME(QWidget* AOwner, int CodigoEmpresa, int IdApuracao, const base::DateTime& dataInicial,
                      const base::DateTime& dataFinal, const QString& caminhoArquivo);
    ~TF_ExportacaoDIME() override;

    void FormCreate() override;
    void B_VisualizaClick(QObject* Sender) override;
    void CheckBox2Click();
    void PageControl3Change();

    // What the controls and the tables hold now, as the run takes it.
    ValoresOpcoes opcoes() const;
    Quadros quadros();
    // Whether a run of this dialog wrote the file.
    bool ArquivoGerado() const { return arquivoGerado_; }

    int v_CodigoEmpresa = 0;
    int v_idApuracaoIcms = 0;
    int v_Ano = 0;
    int v_Mes = 0;
    QString v_caminhoArquivo;
    // Set by the assessment's dispatch (Entradas::apuracaoFechada).
    int v_apuracao_fechada = 0;

    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QTabWidget* PageControl2 = nullptr;
    QTabWidget* PageControl3 = nullptr;
    QWidget* tbsDeclaracaoIcms = nullptr;
    QWidget* tbsComplementarAnual = nullptr;
    // The option groups by record-21 field, and the number of workers.
    std::map<std::string, ui::RadioGroup*> grupos;
    QSpinBox* QUANTIDADE_TRABALHADORES = nullptr;

    // The hand-kept tables: quadros 12 (Q_Tipo33), 46, 47 and 80 to 84, and the item list of
    // the annual quadro shown; the widgets belong to their tabs.
    QuadroManual* Q_Tipo33 = nullptr;
    QuadroManual* Q_Tipo46 = nullptr;
    QuadroManual* Q_Tipo47 = nullptr;
    std::array<QuadroManual*, kQuadrosAnuais> Q_Anuais{}; // Q_Tipo80 to Q_Tipo84
    db::Query Query1{"Query1"};
    db::UpdateSql UPD_Query1;

private:
    QuadroManual& anual(int quadro) { return *Q_Anuais.at(static_cast<std::size_t>(quadro - kPrimeiroQuadroAnual)); }

    bool arquivoGerado_ = false;
};

} // namespace declaracoes::dime
