#pragma once
// The earlier look-up dialog, used by the entry-invoice-category module: as TF_PesquisaGlobal5,
// but without an ordering argument, with the operator list starting at "Contendo", a ROWID column
// shown and offered like any other, and a search that never chooses a row by itself.

#include "db/DataSource.h"
#include "db/Query.h"
#include "framework/PainelPesquisa.h"
#include "ui/Form.h"

#include <string>

namespace framework {

class TF_PesquisaGlobal2 : public ui::Form {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(QWidget* parent = nullptr);
    ~TF_PesquisaGlobal2() override;

    // ResultField, DefaultField and DefaultOperator count from 1.
    db::Value Open(const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style);
    static Comparacao Predicado(const std::string& operador, const std::string& valor);

    int ResultField = 0;
    bool WordSearch = false;
    QWidget* TableForm = nullptr;
    int tag() const { return tag_; }

    db::Query Query{"Query"};
    db::DataSource DataSource1{&Query};

    QWidget* Panel1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QLineEdit* Word_Search = nullptr;
    QRadioButton* RadioMaiuscula = nullptr;
    QRadioButton* RadioMinuscula = nullptr;
    QRadioButton* RadioIdentico = nullptr;
    QToolButton* B_Pesquisa = nullptr;
    ui::DataGrid* DBGrid1 = nullptr;
    QToolButton* B_OK = nullptr;
    QToolButton* B_Cancela = nullptr;
    QToolButton* B_Tabela = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Pesquisar1 = nullptr;
    QAction* OK1 = nullptr;
    QAction* Cancela1 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QAction* Localizar1 = nullptr;

    void FormShow();
    void B_PesquisaClick();
    void DBGrid1TitleClick(const std::string& campo);
    void B_OKClick();
    void B_CancelaClick();
    void DBGrid1DblClick();
    void OK1Click();
    void Cancela1Click();
    void Pesquisar1Click();
    void Localizar1Click();

private:
    bool FormKeyPress(QWidget* target, QKeyEvent* event);

    PainelPesquisa painel_;
    int tag_ = 0;
};

extern TF_PesquisaGlobal2* F_PesquisaGlobal2;

} // namespace framework
