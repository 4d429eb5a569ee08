#pragma once
// TF_FiltroGlobal2: the filter dialog of the list forms. A grid of criteria rows (connector,
// column, operator, one or two values) kept in the cache of Q_Criterio; on OK the WHERE clause is
// built at the list SQL's marker (FiltroSql), tried on QryTeste with "1 = 0" added, and only when
// that test opens does the list query take the new SQL and reopen. A failing test shows
// "Erro no Critério de Seleção!" and leaves the list as it was; a date column with a value that
// is no date shows "Data Inválida!" and stops.

#include "db/DataSource.h"
#include "db/Query.h"
#include "db/UpdateSql.h"

#include "ui/Form.h"

#include <QString>
#include <QStringList>

#include <string>
#include <utility>
#include <vector>

class QComboBox;
class QLineEdit;
class QScrollArea;
class QToolBar;
class QToolButton;
class QVBoxLayout;

namespace framework {

class TF_FiltroGlobal2 : public ui::Form {
    Q_OBJECT
public:
    explicit TF_FiltroGlobal2(QWidget* parent = nullptr);
    ~TF_FiltroGlobal2() override;

    // Shows the dialog over the list query and, on OK, rebuilds and reopens it; sets OK.
    void Filtro(db::Query& MTable);
    bool OK = false;

    // The SQL of the criteria rows: one row shape from DUAL that opens empty; its rows live only
    // in the query's cache (the update object's statements are comments).
    static const char* sqlCriterio();
    // Prepares a criteria query and its update object.
    static void preparaCriterio(db::Query& query, db::UpdateSql& update);
    // The target reopened empty, then every source row appended field by field.
    static void CopiaCriterios(db::Query& origem, db::Query& destino);

    void B_OK1Click();
    void B_Cancela1Click();
    void Q_CriterioAfterInsert(db::Query& DataSet);
    void DBEdit1Click(int linha);
    void DBEdit2Click(int linha);
    void DBComboBox2Change(int linha);

    // The navigator's buttons: a new criterion at the end; the current one deleted, unasked.
    void insereCriterio();
    void excluiCriterio();

    // One criteria row of the control grid, for the user and for tests.
    struct Linha {
        QWidget* painel = nullptr;
        QComboBox* conector = nullptr; // DBComboBox3
        QComboBox* campo = nullptr;    // DBComboBox1
        QComboBox* operador = nullptr; // DBComboBox2
        QLineEdit* valor1 = nullptr;   // DBEdit1
        QLineEdit* valor2 = nullptr;   // DBEdit2
    };
    int linhas() const { return static_cast<int>(linhas_.size()); }
    const Linha& linha(int i) const { return linhas_.at(static_cast<std::size_t>(i)); }

    QToolBar* ToolBar1 = nullptr;
    QToolButton* B_OK = nullptr;
    QToolButton* B_Cancela = nullptr;
    QToolButton* NavInsere = nullptr;
    QToolButton* NavExclui = nullptr;
    QScrollArea* DBCtrlGrid1 = nullptr;

    db::Query Q_Criterio{"Q_Criterio"};
    db::UpdateSql Upd_Criterio{"Upd_Criterio"};
    db::DataSource DS_Criterio{&Q_Criterio};
    db::Query QryTeste{"QryTeste"};

protected:
    // A click or the focus on a row's control makes that row the current criterion and applies
    // the value rules of its operator.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reconstroiLinhas();
    void criaLinhas(const QStringList& operadores); // a panel per criterion row, gravando_ set
    void grava(int linha, const char* campo, const QString& valor);
    void vaiPara(int linha);
    void aplicaRegrasValores(int linha);

    QStringList campos_;
    std::string CampoDefault;
    std::vector<std::pair<std::string, db::Value>> ParametersValues;
    std::vector<Linha> linhas_;
    QVBoxLayout* layoutLinhas_ = nullptr;
    db::DataSource::Subscription assinatura_;
    bool gravando_ = false;
};

} // namespace framework
