#pragma once
// TF_Documentos_Inconsistentes ("Documentos Inconsistentes"): the fiscal documents of the
// assessment's period that the database marks as inconsistent for the ICMS/IPI assessment (notes
// still being keyed or processed, contingency notes not authorised), read from the current row of
// the assessment list, so that the user corrects them before the EFD file is generated.

#include "db/DataSource.h"
#include "db/Query.h"
#include "framework/PrintForm5.h"

namespace ui {
class DataGrid;
}

namespace assessment {

class TF_Documentos_Inconsistentes : public framework::TF_Print_Form5 {
    Q_OBJECT
public:
    explicit TF_Documentos_Inconsistentes(QWidget* parent = nullptr);
    ~TF_Documentos_Inconsistentes() override;

    void FormShow() override;

    db::Query Q_DocumentosInconsistentes{"Q_DocumentosInconsistentes"};
    db::DataSource DS_DocumentosInconsistentes{&Q_DocumentosInconsistentes};
    ui::DataGrid* cxGrid1DBTableView1 = nullptr;
};

} // namespace assessment
