#pragma once
// The current GIA writer (caption "Gera arquivo GIA"), chosen for a company whose preferred GIA
// version is "0210": it declares the assessment v_id_apuracao.

#include "declarations/gia/GiaWriterForm.h"

namespace declaracoes::gia {

class TF_ExportacaoNovaGIA0210 : public GiaWriterForm {
    Q_OBJECT
public:
    explicit TF_ExportacaoNovaGIA0210(QWidget* owner = nullptr);

    int v_id_apuracao = 0;

protected:
    int apuracao() const override { return v_id_apuracao; }
};

} // namespace declaracoes::gia
