#pragma once
// The older GIA writer, for a company whose preferred GIA version is not "0210": the same form
// with its own selections (the company's own invoices, no carried credit, one CR20 per item).

#include "declarations/gia/GiaWriterForm.h"

namespace declaracoes::gia {

class TF_ExportacaoNovaGIA : public GiaWriterForm {
    Q_OBJECT
public:
    explicit TF_ExportacaoNovaGIA(QWidget* owner = nullptr);

protected:
    int apuracao() const override { return 0; }
};

} // namespace declaracoes::gia
