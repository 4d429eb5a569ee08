#pragma once
// TF_ApuracaoIcmsIPIDetalheBlocoK ("Detalhes Bloco K"): which block-K registers each of the three
// options generates, for the information button of the assessment detail.

#include "ui/Form.h"

class QTableWidget;
class QToolButton;

namespace assessment {

class TF_ApuracaoIcmsIPIDetalheBlocoK : public ui::Form {
    Q_OBJECT
public:
    explicit TF_ApuracaoIcmsIPIDetalheBlocoK(QWidget* parent = nullptr);

    QTableWidget* Registros = nullptr;
    QToolButton* B_Sair = nullptr;
};

} // namespace assessment
