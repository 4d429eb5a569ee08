#pragma once
// The DMA writer form (caption "DMA"): created by the assessment's DMA tab with the company, the
// assessment, the period and the path, and run through GerarArquivo() without being shown.

#include "framework/PrintForm5.h"

#include <QString>

namespace base {
class DateTime;
}

namespace declaracoes::dma {

class TF_ExportacaoDMA : public framework::TF_Print_Form5 {
    Q_OBJECT
public:
    // dataFinal is not kept: the declared month is the month of dataInicial.
    TF_ExportacaoDMA(QWidget* AOwner, int CodigoEmpresa, int IdApuracao, const base::DateTime& dataInicial,
                     const base::DateTime& dataFinal, const QString& caminhoArquivo);

    // Writes the file; "Processamento Concluído!" after the commit.
    void GerarArquivo();
    bool ArquivoGerado() const { return arquivoGerado_; }

    int v_CodigoEmpresa = 0;
    int v_idApuracaoIcms = 0;
    int v_Ano = 0;
    int v_Mes = 0;
    QString v_caminhoArquivo;
    // Set by the assessment's dispatch (Entradas::apuracaoFechada).
    int v_apuracao_fechada = 0;

private:
    bool arquivoGerado_ = false;
};

} // namespace declaracoes::dma
