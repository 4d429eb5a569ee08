#pragma once
// The search panel shared by the look-up dialogs: the column and operator lists, the search word
// and the three case buttons, built into a dialog under the names the dialogs' handlers use.

#include "PesquisaCondicao.h"

#include <QStringList>

#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QMenu;
class QRadioButton;
class QWidget;

namespace db {
class DataSource;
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

// The read-only list of a look-up dialog: a column per field of whatever its SQL text returns,
// rebuilt on every open; the fields in `ocultos` (any letter case) have hidden columns.
ui::DataGrid* MontaGradePesquisa(QWidget* parent, const char* nome, db::DataSource* fonte,
                                 const QStringList& ocultos = {});

// Shows `menu` as the context menu of `widget` without making its items' shortcuts live: the
// dialogs route their keys themselves, as the original's popup-menu chain did.
void MostraMenuDeContexto(QWidget* widget, QMenu* menu);

} // namespace framework
