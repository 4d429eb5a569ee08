#pragma once
// TF_FiltroGlobal: the older filter dialog of the module's lists. Page "Critério de Seleção"
// holds the criterion memo, which the operator buttons write into and the user may edit; page
// "Classificação" the sort list. "&OK" reads the criterion (see CriterioSelecao.h), builds the
// filtered SQL around the list's first SQL, with every typed value a bound parameter, and tries
// it on the database with a statement that fetches no row before anything of the list changes;
// a criterion that does not read or does not run keeps the dialog open with the reason.

#include "db/Query.h"
#include "db/Value.h"
#include "ui/Form.h"

#include <QString>

#include <string>
#include <utility>
#include <vector>

class QCheckBox;
class QListWidget;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;

namespace entrycat {

class TF_FiltroGlobal : public ui::Form {
    Q_OBJECT
public:
    explicit TF_FiltroGlobal(QWidget* parent = nullptr);
    ~TF_FiltroGlobal() override;

    // The filtered SQL on OK; the query's current SQL unchanged on cancel. Hidden, the dialog is
    // not shown and OK runs at once (a wrong criterion then raises).
    std::string Filtro(db::Query& MainTable, bool Oculto);
    QString Expressao(const QString& titulo, const QString& operador);
    QString ExpressaoLike(int opcao);

    void B_OKClick();
    void B_CancelaClick();
    void B_adicionaClick();
    void B_RemoveClick();

    QString criterio() const;
    void setCriterio(const QString& texto);
    // The sort list as comma text: field names, each optionally followed by " desc".
    QString ordem() const;
    void setOrdem(const QString& comma);

    db::Query* MTable = nullptr;
    QString StrWhere;
    std::string SQL_MAINTABLE;
    std::string CONDICAO_EXTRA; // from the descendant's code only
    std::string ResultCommand;
    // The list query's parameters when the dialog opened, and the criterion's values.
    std::vector<std::pair<std::string, db::Value>> ParametersValues;
    int ParametersCount = 0;
    std::vector<std::pair<std::string, db::Value>> ResultParams;
    bool confirmado = false;

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QListWidget* ListFieldWhere = nullptr;
    QPlainTextEdit* MemoWhere = nullptr;
    QListWidget* ListFieldOrder = nullptr;
    QListWidget* ListFieldOrderSelect = nullptr;
    QCheckBox* ckDesc = nullptr;
    QToolButton* B_adiciona = nullptr;
    QToolButton* B_Remove = nullptr;
    QToolButton* B_OK = nullptr;
    QToolButton* B_Cancela = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    db::Query Query1{"Query1"};

private:
    void acrescenta(const QString& texto);
    QString formata(const QString& valor, bool& ok);
    QString campoSelecionado() const;
    void constroi();
    db::FieldType tipoDe(const QString& campo) const;
};

} // namespace entrycat
