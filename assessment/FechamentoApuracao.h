#pragma once
// The "Fechamento" tab of the assessment detail: the run's bar (the run itself is
// ExecucaoApuracao's), the warning about inconsistent documents, the closing box with "Fechar" /
// "Reabrir", the declaration files (ArquivosApuracao) and the summaries (ResumosApuracao).
//
// Closing checks the period rules and the payment data that a tax to pay requires, stamps the
// row with the ICMS totals frozen on it and writes the sub-assessments; reopening clears the
// stamps of both tables in one transaction. The partial assessments follow their principal.

#include <QObject>

namespace base {
class DateTime;
}

namespace assessment {

class ArquivosApuracao;
class ResumosApuracao;
class TF_ApuracaoIcmsIPIDetalhe;

class FechamentoApuracao : public QObject {
    Q_OBJECT
public:
    explicit FechamentoApuracao(TF_ApuracaoIcmsIPIDetalhe& detalhe);

    void btnReabrirClick();
    bool ExisteApuracaoAnterior(const base::DateTime& dataInicial);
    bool ExisteApuracaoPosterior(const base::DateTime& dataFinal);
    bool ExisteApuracaoAnteriorDataFechamento();

    ArquivosApuracao& arquivos() const { return *arquivos_; }
    ResumosApuracao& resumos() const { return *resumos_; }

private:
    TF_ApuracaoIcmsIPIDetalhe& d_;
    ArquivosApuracao* arquivos_ = nullptr;
    ResumosApuracao* resumos_ = nullptr;
};

} // namespace assessment
