#pragma once
// TF_Apuracao_icms_ipi ("Apuração ICMS/IPI"): the assessment book. The caller sets the period,
// the company and the assessment, the user gives the print date, the book number and its first
// page and picks the registers; preview and print lay the chosen registers out one after the
// other, numbered as one bound book (see NumeracaoLivro.h). The preview shows the whole book and
// saves it as a PDF; printing goes to the printer chosen in the system's print dialog, which also
// prints to a file.

#include "assessment/RegistrosLivro.h"
#include "base/DateTime.h"
#include "framework/PrintForm5.h"

#include <functional>
#include <vector>

class QCheckBox;
class QGroupBox;

namespace framework {
class TNumEdit;
}
namespace ui {
class DateEdit;
}

namespace assessment {

class TF_Apuracao_icms_ipi : public framework::TF_Print_Form5 {
    Q_OBJECT
public:
    explicit TF_Apuracao_icms_ipi(QWidget* owner = nullptr);
    ~TF_Apuracao_icms_ipi() override;

    void FormCreate() override;
    void FormShow() override;

    // Preview for B_Visualiza, print for any other sender.
    void Imprimir_Relatorio(QObject* Sender);
    void dtedtImpressaoExit();

    // How the book is printed; the system's print dialog and printer when not set (tests replace it).
    using Impressora = std::function<void(const report::Document&)>;
    static void defineImpressora(Impressora impressora);

    // The registers of the last preview or print, with the book and page of each page.
    const std::vector<RegistroImpresso>& registros() const { return registros_; }
    const report::Document& livro() const { return livro_; }

    // Set by the caller before showing the form.
    base::DateTime DataInicial;
    base::DateTime DataFinal;
    double CodigoEmpresa = 0;
    double CodigoApuracao = 0;

    ui::DateEdit* dtedtImpressao = nullptr;
    framework::TNumEdit* NumLivro = nullptr;
    framework::TNumEdit* NumFolha = nullptr;
    QGroupBox* GroupBoxImprimir = nullptr;
    QCheckBox* chkICMS = nullptr;
    QCheckBox* chkIPI = nullptr;
    QCheckBox* chkST = nullptr;
    QCheckBox* chkDifal = nullptr;

private:
    void recusa(QWidget* foco, const QString& mensagem, const QString& titulo = {});

    std::vector<RegistroImpresso> registros_;
    report::Document livro_;
};

extern TF_Apuracao_icms_ipi* F_Apuracao_icms_ipi;

// Opens the book of an assessment row (DATA_INICIAL, DATA_FINAL, CODIGO_EMPRESA and
// ID_APURACAO_ICMS) modally, owned by `owner`; the global instance is cleared afterwards, also
// when the dialog fails. A row not stored yet has no book: nothing happens.
void abreLivroApuracao(QWidget* owner, const db::Query& linha);

} // namespace assessment
