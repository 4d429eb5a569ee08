#pragma once
// The multi-selection look-up: the search panel of TF_PesquisaGlobal5, an active/inactive filter
// and, with multiple selection, a check-box column over the query's first column SEL (0 or 1)
// with select-all, clear-all and invert buttons; inactive rows are listed in red. Open returns the chosen values as texts, or
// nothing when the user cancels. The caller fills parametrosPesquisa first; every opening resets
// it. Errors reach the caller whole: a failing opening never hands back a partial list.

#include "db/DataSource.h"
#include "db/Query.h"
#include "db/UpdateSql.h"
#include "framework/PainelPesquisa.h"
#include "ui/Form.h"

#include <optional>
#include <string>
#include <vector>

class QCheckBox;

namespace framework {

struct TParametrosPesquisa {
    std::string Sql;
    int ResultField = 1;
    int DefaultField = 2;
    int DefaultOperator = 3;
    std::string nomeCampoAtivo; // the column that flags active rows (1 active, 0 not)
    pgStyle Style = pgWordSearch;
    bool utilizaMultiplasSelecao = false;
};

class TF_PesquisaGlobal5Report : public ui::Form {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5Report(QWidget* parent = nullptr);
    ~TF_PesquisaGlobal5Report() override;

    TParametrosPesquisa parametrosPesquisa;

    std::optional<std::vector<std::string>> Open();
    void LimpaParametrosPesquisa();

    db::Query Query{"Query"};
    db::UpdateSql UpdateSQL1{"UpdateSQL1"}; // no statements: the marks stay in the cache
    db::DataSource DataSource1{&Query};

    QWidget* Panel1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QLineEdit* Word_Search = nullptr;
    QRadioButton* RadioMaiuscula = nullptr;
    QRadioButton* RadioMinuscula = nullptr;
    QRadioButton* RadioIdentico = nullptr;
    QWidget* pnlAtivo = nullptr;
    QCheckBox* chkAtivos = nullptr;
    QCheckBox* chkInativos = nullptr;
    ui::DataGrid* cxGrid1 = nullptr;
    QWidget* pnlMultiplasSelecao = nullptr;
    QToolButton* b_SelecionarTodos = nullptr;
    QToolButton* b_DesmarcarTodos = nullptr;
    QToolButton* b_InverterSelecao = nullptr;
    QToolButton* B_OK = nullptr;
    QToolButton* B_Cancela = nullptr;
    QToolButton* B_Localiza = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Pesquisar1 = nullptr;
    QAction* OK1 = nullptr;
    QAction* Cancela1 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QAction* Localizar1 = nullptr;

    // The active column of the current opening; empty when none.
    const std::string& campoAtivo() const { return campoAtivo_; }

    void FormShow();
    void AbreConsultaBase();
    void B_LocalizaClick();
    void chkAtivosClick();
    void chkInativosClick();
    void cxGrid1DblClick();
    void b_SelecionarTodosClick();
    void b_DesmarcarTodosClick();
    void b_InverterSelecaoClick();
    void B_OKClick();
    void B_CancelaClick();
    void Localizar1Click();
    void Word_SearchChange();

private:
    enum class Marca { Todos, Nenhum, Inverte };
    void marca(Marca como);
    void marcaLinha(int valor);
    bool FormKeyPress(QWidget* target, QKeyEvent* event);
    std::vector<std::string> resultado();

    PainelPesquisa painel_;
    std::string sqlBase_;
    std::string campoAtivo_;
    bool multipla_ = false;
};

extern TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report;

} // namespace framework
