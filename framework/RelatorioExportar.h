#pragma once
// TF_RelatorioExportar: the small export dialog of the print base: format "Excel" or "PDF" and a
// path; "&Salvar" writes the query as a spreadsheet or the report as a PDF file (the typed path
// with ".pdf" added) and leaves the dialog open.

#include "framework/Preview.h"
#include "framework/TF_Consult_Form5.h"

class QComboBox;
class QLineEdit;

namespace db {
class Query;
}

namespace framework {

class TF_Print_Form5;

class TF_RelatorioExportar : public TF_Consult_Form5 {
    Q_OBJECT
public:
    explicit TF_RelatorioExportar(QWidget* parent = nullptr);
    ~TF_RelatorioExportar() override;

    void FormCreate();
    void formCreate() { FormCreate(); }
    void FormShow();
    void b_arquivoClick();
    void B_LocalizaClick();

    QComboBox* cxComboFormaExportar = nullptr;
    QLineEdit* caminho = nullptr;
    QToolButton* b_arquivo = nullptr;

    db::Query* Q_Registro = nullptr;
    Relatorio ppRelatorio;
    int NumeroTotalColunas = 0; // not used by the dialog

    // The hidden print form whose exports the dialog runs.
    TF_Print_Form5* printForm() const { return printForm_; }

private:
    TF_Print_Form5* printForm_ = nullptr;
};

extern TF_RelatorioExportar* F_RelatorioExportar;

} // namespace framework
