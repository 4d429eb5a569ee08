#pragma once
// The look-up dialog of the assessment module: Open wraps the caller's SQL as
//   SELECT * FROM ( <sql> ) /* Clausula WHERE */ /* Clausula ORDER BY */ [ORDER BY "<OrderField>"]
// lists its rows (a ROWID column neither shown nor offered), lets the user search one column
// with an operator and a case rule (the word always a bound parameter), and returns the chosen
// row's value of one column, or Null when the user cancels. One instance, F_PesquisaGlobal5,
// lives from load to LibExit; the search controls keep their state between openings.

#include "db/DataSource.h"
#include "db/Query.h"
#include "framework/PainelPesquisa.h"
#include "ui/Form.h"

#include <string>
#include <utility>
#include <vector>

namespace framework {

class TF_PesquisaGlobal5 : public ui::Form {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget* parent = nullptr);
    ~TF_PesquisaGlobal5() override;

    // ResultField, DefaultField and DefaultOperator count from 1. An SQL error while opening the
    // list passes to the caller before the dialog shows. `Params` are bound to the caller's
    // parameters at every opening of the list (searches and title sorts included).
    using Parametros = std::vector<std::pair<std::string, db::Value>>;
    db::Value Open(const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                   const std::string& OrderField = {}, Parametros Params = {});
    // The comparison for one operator word, the word bound as a parameter.
    static Comparacao Predicado(const std::string& operador, const std::string& valor);

    // Kept for callers of the older dialogs; the dialog itself does not read them.
    int ResultField = 0;
    bool WordSearch = false;
    QWidget* TableForm = nullptr;

    // Whether the current opening is a word search (1) or not (0).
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
    ui::DataGrid* DBGrid1 = nullptr;
    QToolButton* B_OK = nullptr;
    QToolButton* B_Cancela = nullptr;
    QToolButton* B_Localiza = nullptr;
    QToolButton* B_Tabela = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Pesquisar1 = nullptr;
    QAction* OK1 = nullptr;
    QAction* Cancela1 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QAction* Localizar1 = nullptr;

    void FormShow();
    void QueryAfterOpen();
    void B_LocalizaClick();
    void DBGrid1TitleClick(const std::string& campo);
    void B_OKClick();
    void B_CancelaClick();
    void DBGrid1DblClick();
    void OK1Click();
    void Cancela1Click();
    void Pesquisar1Click();
    void Localizar1Click();
    void Word_SearchChange();

private:
    bool FormKeyPress(QWidget* target, QKeyEvent* event);

    PainelPesquisa painel_;
    Parametros parametros_;
    int tag_ = 0;
};

extern TF_PesquisaGlobal5* F_PesquisaGlobal5;

} // namespace framework
