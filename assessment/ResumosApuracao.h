#pragma once
// The summaries of the "Fechamento" tab: the result of the assessment (the ICMS and IPI columns
// of QryResumo) with the obligation, revenue code and due date of the ICMS to pay, and the
// per-state control grids of substitution, DIFAL, FCP, FUNDERSUL and FUNDEINFRA with the writes of
// their payment data. They load with the detail's row (registraCarga) and take the open state and
// the user's rights after each load, run, closing and reopening.

#include <QObject>

class QVBoxLayout;

namespace db {
class Query;
}

namespace assessment {

class ComboItensValores;
class TF_ApuracaoIcmsIPIDetalhe;

class ResumosApuracao : public QObject {
    Q_OBJECT
public:
    // The result box is added to `fechamento`, the tab's layout.
    ResumosApuracao(TF_ApuracaoIcmsIPIDetalhe& detalhe, QVBoxLayout* fechamento);

    void AtualizaListTabelaObrigacao(ComboItensValores* comBo);
    // Every summary reopened from the database for the row, as loading the form does.
    void abreResumos();
    void reabreResumos();
    void TabSheet4Show();
    bool GeraContribuicaoFundeinfra();
    // The run, closing and reopening buttons, the payment controls and the grids' editing follow
    // the stored row's open state and the user's rights.
    void atualizaEstadoApuracao();

    // Closes a summary with its cached edits dropped (the payment data is written before each post).
    static void descarta(db::Query& q);

private:
    TF_ApuracaoIcmsIPIDetalhe& d_;
};

} // namespace assessment
