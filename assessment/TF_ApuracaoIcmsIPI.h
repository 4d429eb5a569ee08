#pragma once
// TF_ApuracaoIcmsIPI ("Apuração ICMS e IPI"): the main window of the assessment. It lists the
// main assessments (type 'P' rows that are no partial of another) of the company chosen in the
// company box, newest period first, and drives the one detail form for new, changed and deleted
// rows. Its MainTable row is the record that the detail form edits and the later windows read:
// the new-row defaults, the proposal of the next free month, the save validations and the delete
// of every row that belongs to the assessment live here.

#include "db/DataSource.h"
#include "db/Query.h"
#include "framework/EntryGrid5.h"

#include <QString>

class QLabel;

namespace base {
class DateTime;
}

namespace ui {
class DataGrid;
class DBLookupComboBox;
}

namespace assessment {

class TF_ApuracaoIcmsIPIDetalhe;

class TF_ApuracaoIcmsIPI : public framework::TF_EntryGrid5 {
    Q_OBJECT
public:
    explicit TF_ApuracaoIcmsIPI(QWidget* parent = nullptr);
    ~TF_ApuracaoIcmsIPI() override;

    void FormCreate() override;
    void FormShow() override;
    void B_NovoClick() override;
    void B_AlteraClick() override;
    void B_ExcluiClick() override;
    void B_LocalizaClick() override;

    // True when no type 'P' row of the company (partials included) touches the month of `data`,
    // bounds inclusive. `exceto` leaves a row and its partials out of the comparison (a changed
    // row is compared with the others only).
    bool VerificaSeDataDisponivel(int empresa, const base::DateTime& data, double exceto = 0);
    // The server date when its month is free; otherwise one month after the start of the
    // company's latest type 'P' row.
    base::DateTime BuscaPeriodoCadastrar(int empresa);

    int empresaAtual() const;

    db::Query QryEmpresa{"QryEmpresa"};
    db::DataSource DsEmpresa{&QryEmpresa};

    QLabel* Label1 = nullptr;
    ui::DBLookupComboBox* cmbEmpresa = nullptr;
    ui::DataGrid* cxGrid1 = nullptr;

private:
    void QryEmpresaAfterScroll();
    void MainTableNewRecord();
    void MainTableAfterInsert();
    void MainTableBeforePost();
    void MainTableBeforeDelete();
    void MainTableAfterPost();
    void mostraEmpresa();
};

// The list, while the feature is open.
extern TF_ApuracaoIcmsIPI* F_ApuracaoIcmsIPI;

} // namespace assessment
