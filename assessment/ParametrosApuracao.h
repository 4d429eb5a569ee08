#pragma once
// The "Parâmetros" tab of the assessment detail: the accountant and the office, the EFD profile,
// the block-K options, the predominant activity with the establishment classification, record
// 1100 and the automatic presumed-credit and return adjustments with their history. Its controls
// are the detail's own members; this part builds them, locks and unlocks them as the options
// depend on each other, and runs their look-ups (F3 on the office and on the history).

#include "db/Value.h"

#include <QObject>

#include <string>

namespace assessment {

class TF_ApuracaoIcmsIPIDetalhe;

class ParametrosApuracao : public QObject {
    Q_OBJECT
public:
    explicit ParametrosApuracao(TF_ApuracaoIcmsIPIDetalhe& detalhe);

    void chkGeraBlocoKClick();
    void rdgBlocoKCompletoClick();
    void rgpAtividadeClick();
    void CK_DevolucaoSaidaClick();
    void b_entidadeClick();
    void edtEscritorioContabilidadeExit();
    void SpB_HistoricoDevolucaoSaidaClick();
    void DBEdt_HistoricoDevolucaoSaidaExit();
    void BTN_InformacaoClick();
    std::string ObterNomeEntidade(const db::Value& id);

private:
    bool linhaFechada() const;

    TF_ApuracaoIcmsIPIDetalhe& d_;
};

} // namespace assessment
