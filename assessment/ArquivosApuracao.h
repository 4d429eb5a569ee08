#pragma once
// The declaration files of the "Fechamento" tab ("Arquivos"): a page per file (EFD, Sintegra,
// GIA, DMA, DIME, PGVAT, DIEF) with the folder to save it in, its last generation (user and date
// of the row) and its "Gerar" button; DIME shows for a company of SC and DMA for one of BA.

#include <QObject>

#include <string>

class QVBoxLayout;

namespace assessment {

class TF_ApuracaoIcmsIPIDetalhe;

class ArquivosApuracao : public QObject {
    Q_OBJECT
public:
    // The box is added to `fechamento`, the tab's layout.
    ArquivosApuracao(TF_ApuracaoIcmsIPIDetalhe& detalhe, QVBoxLayout* fechamento);

    // The form shown for a company of state `uf`: the folders cleared, the state's pages shown.
    void FormShow(const std::string& uf);

private:
    TF_ApuracaoIcmsIPIDetalhe& d_;
};

} // namespace assessment
