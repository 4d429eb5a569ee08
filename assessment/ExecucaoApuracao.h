#pragma once
// The run of an assessment ("&Apurar" of the "Fechamento" tab): the database's package steps, each
// in the transaction of the step with the run stamp on the row (executaPassoApuracao), the IPI
// assessment written from the summary, the write-backs of the substitution and differential-rate
// totals, and the warnings about the differential-rate parameters. A partial identifier of 0 is
// the whole period.

#include "db/Value.h"

#include <QObject>

#include <string>
#include <utility>
#include <vector>

namespace base {
class DateTime;
}

namespace assessment {

class ResumosApuracao;
class TF_ApuracaoIcmsIPIDetalhe;

class ExecucaoApuracao : public QObject {
    Q_OBJECT
public:
    ExecucaoApuracao(TF_ApuracaoIcmsIPIDetalhe& detalhe, ResumosApuracao& resumos);

    void btnApurarClick();
    void GerarApuracaoIcmsFeef(int codigo_empresa, int idCodigoApuracaoICMS, int idCodigoApuracaoParcial,
                               const base::DateTime& DataInicial, const base::DateTime& DataFinal);
    void GerarApuracaoFundersul(int codigo_empresa, int idCodigoApuracaoICMS, int idCodigoApuracaoParcial,
                                const base::DateTime& DataInicial, const base::DateTime& DataFinal);
    void GerarApuracaoFundeinfra(int codigo_empresa, int idCodigoApuracaoICMS, int idCodigoApuracaoParcial,
                                 const base::DateTime& DataInicial, const base::DateTime& DataFinal,
                                 const db::Value& DataVencimento);
    void GerarApuracaoIcmsST(int idCodigoApuracao);
    void GerarApuracaoDIFAL(int idCodigoApuracao);
    void GerarApuracaoICMS(int P_CodigoEmpresa, int P_IdCodigoApuracaoICMS, int P_IdCodigoApuracaoParcial,
                           const base::DateTime& P_DataInicial, const base::DateTime& P_DataFinal);
    void GravaAtualizaApuracaoIPI(int idCodigoApuracao, const db::Value& dataApuracao);
    void GravaAtualizaApuracaoIcmsST();
    void GravaAtualizaApuracaoDIFAL();

private:
    void passoApuracao(const char* bloco, const std::vector<std::pair<std::string, db::Value>>& binds);

    TF_ApuracaoIcmsIPIDetalhe& d_;
    ResumosApuracao& resumos_;
};

} // namespace assessment
