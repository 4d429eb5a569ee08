#pragma once
// The declaration files of the "Fechamento" tab, the group "Arquivos": the page
// control PgcArquivos with a sheet per file (EFD, Sintegra, GIA, DMA, DIME, PGVAT, DIEF), each with
// its path edit ("Salvar em"), its directory button proposing the file's name, its last generation
// (user and date of the row) and its generate button; DIME shows for a company of SC and DMA for
// one of BA.
//
// "G&erar Arquivo" of the EFD runs the preconditions the console shares (efd/forms/GeracaoApuracao)
// and the writer of the period's layout; the Sintegra, GIA, DMA and DIME writers run from their sheets.
// Only a writer that reports a generated file stamps the row (the user and the server's time) and
// stores the file, both in the one transaction of Grava. The writers this system does not have yet
// are refused by name, and nothing is recorded.

#include <QObject>
#include <QString>

#include <memory>
#include <string>

class QLineEdit;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace base {
class DateTime;
}

namespace db {
class Value;
}

namespace efd {
class EfdWriterForm;
}

namespace assessment {

class TF_ApuracaoIcmsIPIDetalhe;

class ArquivosApuracao : public QObject {
    Q_OBJECT
public:
    // The box is added to `fechamento`, the tab's layout.
    ArquivosApuracao(TF_ApuracaoIcmsIPIDetalhe& detalhe, QVBoxLayout* fechamento);

    // The form shown for a company of state `uf`: the folders cleared, the state's pages shown.
    void FormShow(const std::string& uf);

    // The generate buttons.
    void SpeedButton10Click();
    void SpeedButton12Click();
    void b_GerarArquivoGIAClick();
    void b_GerarArquivoDMAClick();
    void b_GerarArquivoDIMEClick();
    void b_GerarArquivoPGVATClick();
    void b_GerarArquivoDIEFClick();
    // The directory buttons: the save dialog with the sheet's proposed name.
    void b_diretorioClick(const QString& arquivo);

    // The writer of `versaoEFD`, run modally; true when it reports a generated file.
    bool GerenciarExportacaoEFD(int idApuracaoIcms, int codigoEmpresa, int geraBloco1010,
                                const base::DateTime& dataInicial, const base::DateTime& dataFinal,
                                const std::string& versaoEFD, const QString& caminhoArquivo);
    bool GerenciarExportacaoPGVAT(int idApuracaoIcms, int codigoEmpresa, const base::DateTime& dataInicial,
                                  const base::DateTime& dataFinal, const std::string& versaoEFD,
                                  const QString& caminhoArquivo);
    // The file at `Arquivo` stored in the row; a silent abort when there is none.
    void GravaArquivoGerado(int IdApuracao, const QString& Arquivo, const std::string& Tipo);
    bool ExisteNotaContingencia();

    // The sheets, their path edits and buttons.
    QWidget* tbsEFD = nullptr;
    QWidget* tbsSintegra = nullptr;
    QWidget* tbsGIA = nullptr;
    QWidget* tbsDMA = nullptr;
    QWidget* tbsDIME = nullptr;
    QWidget* tbsPGVAT = nullptr;
    QWidget* tbsDIEF = nullptr;
    QLineEdit* EdtSalvarEmEFD = nullptr;
    QLineEdit* EdtSalvarEmSintegra = nullptr;
    QLineEdit* EdtSalvarEmGIA = nullptr;
    QLineEdit* EdtSalvarEmDma = nullptr;
    QLineEdit* EdtSalvarEmDIME = nullptr;
    QLineEdit* EdtSalvarEmPGVAT = nullptr;
    QLineEdit* edtSalvarEmDIEF = nullptr;
    QToolButton* SpeedButton10 = nullptr;
    QToolButton* SpeedButton12 = nullptr;
    QToolButton* b_GerarArquivoGIA = nullptr;
    QToolButton* b_GerarArquivoDMA = nullptr;
    QToolButton* b_GerarArquivoDIME = nullptr;
    QToolButton* b_GerarArquivoPGVAT = nullptr;
    QToolButton* b_GerarArquivoDIEF = nullptr;

private:
    // Refuses an open assessment for the file `tipo` (information, silent abort).
    void exigeFechada(const char* tipo);
    // The trimmed path of `edit`; an empty one is refused (information, focus, silent abort).
    QString caminhoInformado(QLineEdit* edit);
    // Posts the row and applies its cached updates when it is being edited or inserted.
    void postaLinha();
    // The stamps of `sufixo` (USUARIO_GERACAO_<sufixo>, DATA_GERACAO_<sufixo>), the file of `tipo`
    // and Grava, in one transaction; the row is put into editing again.
    void registraGeracao(const char* sufixo, const QString& arquivo, const std::string& tipo);
    void recusaEscritor(const char* tipo);
    // Shows an EFD writer modally; whether it wrote its file.
    bool mostraEscritorEfd(std::unique_ptr<efd::EfdWriterForm> escritor);

    TF_ApuracaoIcmsIPIDetalhe& d_;
};

} // namespace assessment
