#pragma once
// The search panel shared by the look-up dialogs: the column and operator lists, the search word
// and the three case buttons, built into a dialog under the names the dialogs' handlers use.

#include "framework/ClausulaSql.h"
#include "framework/PesquisaCondicao.h"

#include <QStringList>

#include <string>
#include <vector>

class QAction;
class QComboBox;
class QHBoxLayout;
class QKeyEvent;
class QLineEdit;
class QMenu;
class QRadioButton;
class QToolButton;
class QWidget;

namespace db {
class DataSource;
class Query;
}

namespace ui {
class DataGrid;
}

namespace framework {

// The style of a look-up opening: the list alone, or the list with the search panel.
enum pgStyle { pgSingle = 0, pgWordSearch = 1 };

// The operator words in the order of the newer dialogs (position 1 is "Iniciado").
QStringList OperadoresPesquisa5();
// The order of TF_PesquisaGlobal2 (position 1 is "Contendo").
QStringList OperadoresPesquisa2();

struct PainelPesquisa {
    QWidget* Panel1 = nullptr;
    QComboBox* ComboBox1 = nullptr; // the search column
    QComboBox* ComboBox2 = nullptr; // the operator
    QLineEdit* Word_Search = nullptr;
    QRadioButton* RadioMaiuscula = nullptr;
    QRadioButton* RadioMinuscula = nullptr;
    QRadioButton* RadioIdentico = nullptr;

    CasoPesquisa caso() const;
    // The field names as the column list; the entry at 1-based `padrao` (counted over every name)
    // is chosen, then the names in `retirar` (any letter case) leave the list; when the chosen one
    // left, nothing stays chosen.
    void preencheColunas(const std::vector<std::string>& nomes, int padrao, const std::vector<std::string>& retirar);
    // The operator at 1-based position `padrao`; none when out of range.
    void escolheOperador(int padrao);
    // The WHERE line and bound word of the current choices.
    CondicaoPesquisa condicao() const;
};

PainelPesquisa MontaPainelPesquisa(QWidget* parent, const QStringList& operadores);

// Gives a dialog's public members the panel's controls, under the names its handlers use.
template <class Dialogo> void ExpoePainel(const PainelPesquisa& p, Dialogo& d)
{
    d.Panel1 = p.Panel1;
    d.ComboBox1 = p.ComboBox1;
    d.ComboBox2 = p.ComboBox2;
    d.Word_Search = p.Word_Search;
    d.RadioMaiuscula = p.RadioMaiuscula;
    d.RadioMinuscula = p.RadioMinuscula;
    d.RadioIdentico = p.RadioIdentico;
}

// The bottom row of a look-up dialog: `localiza` (when given) and a hidden B_Tabela (when
// `tabela`) on the left, B_OK and B_Cancela on the right.
struct BotoesPesquisa {
    QHBoxLayout* linha = nullptr;
    QToolButton* B_Tabela = nullptr;
    QToolButton* B_OK = nullptr;
    QToolButton* B_Cancela = nullptr;
};
BotoesPesquisa MontaBotoesPesquisa(QWidget* form, QToolButton* localiza, bool tabela);

// Closes the query when an opening of a dialog ends, however it ends.
struct FechaConsulta {
    db::Query& query;
    ~FechaConsulta();
};

// The caller's SQL as the look-up list's text: `abre`, its lines, `fecha`, then the WHERE and
// ORDER BY markers the search and the column ordering replace.
LinhasSql EnvolveSqlPesquisa(const std::string& sql, const std::string& abre = "SELECT * FROM (",
                             const std::string& fecha = ")");
// The names of the query's fields, in order.
std::vector<std::string> NomesDosCampos(const db::Query& query);
// Puts `clausula` (the condition's line first) at the WHERE marker, binds the searched word and
// opens the query.
void AplicaCondicao(db::Query& query, const CondicaoPesquisa& condicao, LinhasSql clausula);
// Orders the list by the clicked column; nothing for a column with no field.
void OrdenaPesquisaPorCampo(db::Query& query, const std::string& campo);
// After a search: one row found is chosen at once (through `ok`), several start at the first.
void EscolheLinhaUnica(db::Query& query, QToolButton* ok);

// A key with no modifier but Shift or keypad.
bool TeclaSimples(const QKeyEvent* e, int tecla);
// Return or Enter.
bool TeclaEnter(const QKeyEvent* e);
// The dialogs' popup-menu keys: Enter triggers `enter`, Escape `cancela`, F3 `pesquisar` when it
// is enabled. True when the key was one of them.
bool AtalhosPesquisa(const QKeyEvent* e, QAction* enter, QAction* cancela, QAction* pesquisar);

// The read-only list of a look-up dialog: a column per field of whatever its SQL text returns,
// rebuilt on every open; the fields in `ocultos` (any letter case) have hidden columns.
ui::DataGrid* MontaGradePesquisa(QWidget* parent, const char* nome, db::DataSource* fonte,
                                 const QStringList& ocultos = {});

// Shows `menu` as the context menu of `widget` without making its items' shortcuts live: the
// dialogs route their keys themselves, as the original's popup-menu chain did.
void MostraMenuDeContexto(QWidget* widget, QMenu* menu);

} // namespace framework
