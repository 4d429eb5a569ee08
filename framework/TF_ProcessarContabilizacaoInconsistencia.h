#pragma once
// The list of the accounting inconsistencies that a failed online posting recorded: a grid of
// the rows of KELVO_FIS.INCONSISTENCIA_CONTABILIZACAO of this session's run, with a row count,
// and their printed report. Created, shown and released by the error form.

#include "db/DataSource.h"
#include "db/Query.h"
#include "framework/TF_Single_Form5.h"
#include "report/ReportDefinition.h"

#include <QString>

#include <functional>

class QPrinter;

namespace report {
class Document;
}

namespace ui {
class DataGrid;
}

namespace framework {

class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* parent = nullptr);
    ~TF_ProcessarContabilizacaoInconsistencia() override;

    QString sEmpresaContabil;
    QString sPeriodoContabil;

    QToolButton* B_Imprime = nullptr;
    db::Query Q_Inconsistencia{"Q_Inconsistencia"};
    db::DataSource DS_Inconsistencia{&Q_Inconsistencia};
    ui::DataGrid* cxGrid1 = nullptr; // its footer counts the rows ("Total:n")
    report::ReportDefinition Relatorio;

    void FormCreate();
    void B_ImprimeClick();
    void RelatorioBeforePrint();

    // The report laid out over the listed rows (what B_Imprime prints).
    report::Document MontaRelatorio();
    // Where the printed pages go; the system printer unless a test sets it.
    std::function<void(const report::Document&)> imprime;
};

extern TF_ProcessarContabilizacaoInconsistencia* F_ProcessarContabilizacaoInconsistencia;

} // namespace framework
