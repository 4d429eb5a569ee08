#pragma once
// The PGVAT writer form (caption "PGVAT Versão 1.0.0.2"): created by the assessment's PGVAT tab
// with the company, the assessment, the period and the path, and shown modally; the user chooses
// the purpose of the file ("Finalidade do Arquivo") and presses "&Gerar Arquivo". The
// participants whose registration failed the check are offered in the report "Inconsistências
// Inscrição Estadual" after the file is written.

#include "declarations/pgvat/GeracaoPgvat.h"
#include "framework/PrintForm5.h"

#include "base/DateTime.h"

#include <QString>

namespace ui {
class RadioGroup;
}

namespace declaracoes::pgvat {

class TF_ExportacaoPGVAT : public framework::TF_Print_Form5 {
    Q_OBJECT
public:
    TF_ExportacaoPGVAT(QWidget* AOwner, int CodigoEmpresa, int IdApuracao, const base::DateTime& dataInicial,
                       const base::DateTime& dataFinal, const QString& caminhoArquivo);

    // The run; "Processamento Concluído!" after the commit.
    void B_ImprimeClick(QObject* Sender) override;
    // One row of KELVO.CLAUSULA_IN (CHAVE, CARACTER, NUMERO), as the EFD writers insert it.
    void IncluirClausulaIN(int chave, const QString& caracter, double numero);
    // Whether the last run completed its file.
    bool ArquivoGerado() const { return arquivoGerado_; }

    int v_CodigoEmpresa = 0;
    int v_idApuracaoIcms = 0;
    base::DateTime v_DataInicial;
    base::DateTime v_DataFinal;
    QString v_caminhoArquivo;

    ui::RadioGroup* cxRadioGroup1 = nullptr;

private:
    // The shared inconsistency report over the run's findings, in the preview.
    void visualiza(const std::vector<Inconsistencia>& inconsistencias);

    bool arquivoGerado_ = false;
};

} // namespace declaracoes::pgvat
