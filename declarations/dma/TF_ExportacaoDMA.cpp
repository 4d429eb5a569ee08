/*
 * Carries the DMA's inputs from the constructor to geraArquivoDma and remembers whether a file
 * came out. The public fields are read when GerarArquivo() runs, so v_apuracao_fechada has to be
 * set between the two.
 */
#include "declarations/dma/TF_ExportacaoDMA.h"

#include "declarations/dma/GeracaoDma.h"

#include "base/DateTime.h"
#include "db/Database.h"
#include "ui/Controls.h"
#include "ui/Dialogs.h"

#include <QToolButton>

namespace declaracoes::dma {

// Year and month are both taken from the initial date, and a path made of blanks becomes empty.
TF_ExportacaoDMA::TF_ExportacaoDMA(QWidget* AOwner, int CodigoEmpresa, int IdApuracao,
                                   const base::DateTime& dataInicial, const base::DateTime&,
                                   const QString& caminhoArquivo)
    : framework::TF_Print_Form5(AOwner, QStringLiteral("F_ExportacaoDMA")),
      v_CodigoEmpresa(CodigoEmpresa), v_idApuracaoIcms(IdApuracao), v_Ano(dataInicial.year()),
      v_Mes(dataInicial.month()), v_caminhoArquivo(caminhoArquivo.trimmed())
{
    setWindowTitle(QStringLiteral("DMA"));
    ui::setCaption(B_Visualiza, QStringLiteral("&Gerar Arquivo"));
    mostraBotao(B_Imprime, false);
}

void TF_ExportacaoDMA::GerarArquivo()
{
    // Cleared first, so that an exception from the generation does not leave the previous run's
    // answer behind.
    arquivoGerado_ = false;
    Entradas e;
    e.empresa = v_CodigoEmpresa;
    e.apuracao = v_idApuracaoIcms;
    e.ano = v_Ano;
    e.mes = v_Mes;
    e.arquivo = v_caminhoArquivo.toStdString();
    e.apuracaoFechada = v_apuracao_fechada;
    const auto r = geraArquivoDma(db::Database::byName("Data_Base").connection(), e, ui::Dialogs::instance());
    arquivoGerado_ = !r.caminho.empty();
}

} // namespace declaracoes::dma
