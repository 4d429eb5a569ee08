#pragma once
// The oldest look-up dialog: the caller prepares its Query (with a text parameter WordSearch where
// the search panel is used), ResultField and WordSearch, then calls Open, which returns the chosen
// row's column ResultField and keeps the whole row for GetResults.

#include "db/DataSource.h"
#include "db/Query.h"
#include "ui/Form.h"

#include <string>
#include <vector>

class QAction;
class QLineEdit;
class QMenu;
class QRadioButton;
class QToolButton;

namespace ui {
class DataGrid;
}

namespace framework {

class TF_PesquisaGlobal : public ui::Form {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(QWidget* parent = nullptr);
    ~TF_PesquisaGlobal() override;

    db::Value Open();
    // The chosen row's value at 1-based `index`; Null outside the row.
    db::Value GetResults(int index) const;

    int ResultField = 1;
    bool WordSearch = false;

    db::Query Query{"Query"};
    db::DataSource DataSource1{&Query};

    QWidget* Panel1 = nullptr;
    QLineEdit* Word_Search = nullptr;
    QToolButton* B_Pesquisa = nullptr;
    QRadioButton* RadioButton1 = nullptr; // "Conteúdo"
    QRadioButton* RadioButton2 = nullptr; // "Iniciado por"
    QRadioButton* RadioButton3 = nullptr; // "Finalizado por"
    ui::DataGrid* DBGrid1 = nullptr;
    QToolButton* B_OK = nullptr;
    QToolButton* B_Cancela = nullptr;
    QToolButton* B_Tabela = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Pesquisar1 = nullptr;
    QAction* OK1 = nullptr;
    QAction* Cancela1 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QAction* Pesquisar2 = nullptr;

    void FormShow();
    void B_PesquisaClick();
    void DBGrid1TitleClick(const std::string& campo);
    void OrdenaGridPorColuna(ui::DataGrid* grid, const std::string& campo);
    void B_OKClick();
    void B_CancelaClick();
    void DBGrid1DblClick();
    void Pesquisar1Click();
    void Pesquisar2Click();

private:
    bool FormKeyPress(QWidget* target, QKeyEvent* event);
    void preencheParametro(const QString& palavra);

    std::vector<db::Value> Results;
};

extern TF_PesquisaGlobal* F_PesquisaGlobal;

} // namespace framework
