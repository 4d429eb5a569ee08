#pragma once
// The consultation base: the single-record base with locate, detail, print and chart buttons
// and the title-click sort of its grid.

#include "framework/TF_Single_Form5.h"

#include <string>

namespace ui {
class DataGrid;
}

namespace framework {

class TF_Consult_Form5 : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_Consult_Form5(const QString& name = QStringLiteral("F_Consult_Form5"), QWidget* parent = nullptr);

    QToolButton* B_Localiza = nullptr;
    QToolButton* b_detalhe = nullptr;
    QToolButton* b_imprime = nullptr;
    QToolButton* b_grafico = nullptr;

    // Ends the editing of the focused control; descendants call it first.
    void B_LocalizaClick();
    // Sorts the grid's query by the clicked column's field: the ORDER BY lines are replaced
    // (the WHERE marker is appended first when the text had no ORDER BY marker) and the query
    // reopened, the hourglass shown meanwhile.
    void CliqueTitulo(ui::DataGrid* grid, const std::string& campo);
};

} // namespace framework
