#pragma once
// What the category detail's units share: the colours of the module's entry controls, the
// message boxes with a caption of their own, the searches and the one-row look-ups with a bound
// value.

#include "db/Query.h"
#include "db/Value.h"

#include <QColor>
#include <QString>

#include <map>
#include <optional>
#include <string>

class QLineEdit;
class QToolButton;
class QWidget;

namespace entrycat::comum {

QColor corJanela();
QColor corMenu();
void pinta(QWidget* w, const QColor& cor);
void avisa(const QString& texto, const QString& titulo);
void informa(const QString& texto, const QString& titulo);
// A code typed into an edit as the number its column holds; nullopt for no number.
std::optional<double> numeroDe(const db::Value& v);
int flag(const db::Query& q, const char* campo);
QToolButton* botaoPesquisa(QWidget* pai, const char* nome);
// Upper case as the user types, as the edits of codes and descriptions take them.
void maiusculas(QLineEdit* e);
// TF_PesquisaGlobal2 with the result column 1 and a word search.
db::Value pesquisa2(const std::string& sql, int coluna, int operador);
// TF_PesquisaGlobal with the result column 1 and a word search (:WordSearch in the text).
db::Value pesquisa(const std::string& sql, const std::map<std::string, db::Value>& parametros = {});
// One row of a look-up (:VALOR bound), its columns by name; nothing when no row matches.
std::optional<std::map<std::string, db::Value>> linha(const std::string& sql, const db::Value& valor);

inline const QString kAdvertencia = QStringLiteral(".:: Advertência ::.");
inline const QString kAtencao = QStringLiteral("Atenção");
inline const QString kInformacao = QStringLiteral(".:: Informação ::.");

} // namespace entrycat::comum
