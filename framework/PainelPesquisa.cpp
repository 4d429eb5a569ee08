/*
 * Builds the parts of a look-up dialog (search panel, result grid, button row) and carries the
 * user's choices into a query. The choices leave the panel as a CondicaoPesquisa from condicao;
 * AplicaCondicao puts the clause and the bound word into the query and opens it, and
 * EscolheLinhaUnica then reacts to the number of rows. The SQL has to carry the marker lines that
 * EnvolveSqlPesquisa appends, since searching and ordering both edit the query's text by line. The
 * key helpers at the end let a dialog route its keys to its menu actions.
 */
#include "framework/PainelPesquisa.h"

#include "db/Connection.h"
#include "db/Query.h"
#include "ui/Controls.h"
#include "ui/DataGrid.h"
#include "ui/WaitCursor.h"

#include <QAction>

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>

#include <algorithm>
#include <stdexcept>

namespace framework {

QStringList OperadoresPesquisa5()
{
    // These words are more than captions: condicao passes the chosen text on to Predicado, which
    // compares it exactly, so a word spelled differently here would make the search throw.
    return {QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
            QStringLiteral("="),        QStringLiteral("<"),          QStringLiteral("<="),
            QStringLiteral(">"),        QStringLiteral(">="),         QStringLiteral("<>")};
}

// Holds the same nine words in another order, so a default position is tied to its list: position
// 1 means "Contendo" here and "Iniciado" in OperadoresPesquisa5.
QStringList OperadoresPesquisa2()
{
    return {QStringLiteral("Contendo"), QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
            QStringLiteral("="),        QStringLiteral("<"),        QStringLiteral("<="),
            QStringLiteral(">"),        QStringLiteral(">="),       QStringLiteral("<>")};
}

CasoPesquisa PainelPesquisa::caso() const
{
    if (RadioMinuscula->isChecked())
        return CasoPesquisa::Minusculas;
    if (RadioIdentico->isChecked())
        return CasoPesquisa::Identico;
    // Capitals are also the answer when no button is checked, in line with the button that
    // MontaPainelPesquisa checks at the start.
    return CasoPesquisa::Maiusculas;
}

void PainelPesquisa::preencheColunas(const std::vector<std::string>& nomes, int padrao,
                                     const std::vector<std::string>& retirar)
{
    ComboBox1->clear();
    std::string escolhido;
    // An out-of-range `padrao`, such as 0, leaves `escolhido` empty, and the list then ends with
    // no selection.
    if (padrao >= 1 && padrao <= static_cast<int>(nomes.size()))
        escolhido = nomes[static_cast<std::size_t>(padrao - 1)];
    auto retirado = [&](const std::string& nome) {
        return std::any_of(retirar.begin(), retirar.end(),
                           [&](const std::string& r) { return db::upper(r) == db::upper(nome); });
    };
    int indice = -1;
    for (std::size_t i = 0; i < nomes.size(); ++i) {
        if (retirado(nomes[i]))
            continue;
        // The list position differs from `i` once an earlier name was left out, so it is taken
        // from the count just before the item is added. With names A, B, C, `padrao` 3 and A
        // removed, C is met at i = 2 while the list holds one item, so `indice` becomes 1.
        if (static_cast<int>(i) == padrao - 1)
            indice = ComboBox1->count();
        ComboBox1->addItem(QString::fromStdString(nomes[i]));
    }
    // `indice` is still -1 when the default name was itself removed. The selection is set
    // explicitly because a combo box selects its first item by itself when filled from empty.
    ComboBox1->setCurrentIndex(escolhido.empty() ? -1 : indice);
}

void PainelPesquisa::escolheOperador(int padrao)
{
    // With nine operators, 3 selects index 2, while 0 or 10 gives -1; condicao refuses to run
    // until an operator is chosen.
    ComboBox2->setCurrentIndex(padrao >= 1 && padrao <= ComboBox2->count() ? padrao - 1 : -1);
}

CondicaoPesquisa PainelPesquisa::condicao() const
{
    // Index -1 means nothing is chosen. Both lists are checked before any SQL is built, so the
    // user gets a message about the missing choice instead of a condition with an empty name.
    if (ComboBox1->currentIndex() < 0)
        throw std::runtime_error("Escolha a coluna em que pesquisar.");
    if (ComboBox2->currentIndex() < 0)
        throw std::runtime_error("Escolha como comparar a coluna com a palavra pesquisada.");
    return MontaCondicaoPesquisa(ComboBox1->currentText().toStdString(), caso(), ComboBox2->currentText().toStdString(),
                                 Word_Search->text().toStdString());
}

PainelPesquisa MontaPainelPesquisa(QWidget* parent, const QStringList& operadores)
{
    PainelPesquisa p;
    p.Panel1 = ui::make<QGroupBox>(parent, "Panel1");
    auto* grade = new QGridLayout(p.Panel1);
    grade->setContentsMargins(6, 6, 6, 6);
    grade->addWidget(new QLabel(QStringLiteral("Coluna:"), p.Panel1), 0, 0);
    p.ComboBox1 = ui::make<QComboBox>(p.Panel1, "ComboBox1");
    p.ComboBox1->setMinimumWidth(160);
    grade->addWidget(p.ComboBox1, 1, 0);
    grade->addWidget(new QLabel(QStringLiteral("Operador:"), p.Panel1), 0, 1);
    p.ComboBox2 = ui::make<QComboBox>(p.Panel1, "ComboBox2");
    p.ComboBox2->addItems(operadores);
    grade->addWidget(p.ComboBox2, 1, 1);
    grade->addWidget(new QLabel(QStringLiteral("Pesquisar por:"), p.Panel1), 0, 2);
    p.Word_Search = ui::make<QLineEdit>(p.Panel1, "Word_Search");
    grade->addWidget(p.Word_Search, 1, 2);
    grade->setColumnStretch(2, 1);
    // Created without a parent because addLayout below hands it to the grid, which then owns it.
    auto* casos = new QHBoxLayout;
    p.RadioMaiuscula = ui::make<QRadioButton>(p.Panel1, "RadioMaiuscula", QStringLiteral("&Maiúsculas"));
    p.RadioMinuscula = ui::make<QRadioButton>(p.Panel1, "RadioMinuscula", QStringLiteral("Mi&núsculas"));
    p.RadioIdentico = ui::make<QRadioButton>(p.Panel1, "RadioIdentico", QStringLiteral("&Idêntico"));
    p.RadioMaiuscula->setChecked(true);
    casos->addWidget(p.RadioMaiuscula);
    casos->addWidget(p.RadioMinuscula);
    casos->addWidget(p.RadioIdentico);
    casos->addStretch(1);
    grade->addLayout(casos, 2, 0, 1, 3);
    return p;
}

ui::DataGrid* MontaGradePesquisa(QWidget* parent, const char* nome, db::DataSource* fonte, const QStringList& ocultos)
{
    auto* grade = ui::make<ui::DataGrid>(parent, nome);
    grade->setReadOnly(true);
    grade->horizontalHeader()->setStretchLastSection(true);
    grade->setAutoColumns(true, ocultos);
    grade->setDataSource(fonte);
    return grade;
}

BotoesPesquisa MontaBotoesPesquisa(QWidget* form, QToolButton* localiza, bool tabela)
{
    BotoesPesquisa b;
    // The row has no parent yet: the caller must add it to a layout, which takes it over.
    b.linha = new QHBoxLayout;
    if (localiza)
        b.linha->addWidget(localiza);
    // B_Tabela stays null when `tabela` is false, so callers must test it before use.
    if (tabela) {
        b.B_Tabela = ui::makeSpeedButton(form, "B_Tabela", QStringLiteral("&Tabela"));
        b.B_Tabela->hide();
        b.linha->addWidget(b.B_Tabela);
    }
    b.B_OK = ui::makeSpeedButton(form, "B_OK", QStringLiteral("&OK"));
    b.B_Cancela = ui::makeSpeedButton(form, "B_Cancela", QStringLiteral("&Cancela"));
    b.linha->addStretch(1);
    b.linha->addWidget(b.B_OK);
    b.linha->addWidget(b.B_Cancela);
    return b;
}

// The query is held by reference and must outlive this object, so it has to be declared first when
// both are in one scope.
FechaConsulta::~FechaConsulta()
{
    query.close();
}

LinhasSql EnvolveSqlPesquisa(const std::string& sql, const std::string& abre, const std::string& fecha)
{
    LinhasSql linhas{abre};
    for (std::string& l : LinhasDe(sql))
        linhas.push_back(std::move(l));
    linhas.push_back(fecha);
    // The markers come after `fecha`, so the condition and the order apply to the result of the
    // wrapped select and can use its output column names, whatever clauses the caller's SQL
    // already has.
    linhas.emplace_back(MarcadorWhere);
    linhas.emplace_back(MarcadorOrderBy);
    return linhas;
}

std::vector<std::string> NomesDosCampos(const db::Query& query)
{
    std::vector<std::string> nomes;
    for (const db::Field* f : query.fields())
        nomes.push_back(f->name());
    return nomes;
}

// Only the value is read from `condicao`; its WHERE line must arrive inside `clausula`. The new
// text is set before paramByName because that text holds the parameter, and open comes last so
// that it runs with the word bound.
void AplicaCondicao(db::Query& query, const CondicaoPesquisa& condicao, LinhasSql clausula)
{
    LinhasSql linhas = query.sql();
    SubstituiCondicao(linhas, clausula);
    query.setSqlLines(std::move(linhas));
    query.paramByName(ParametroPesquisa).setAsString(condicao.valor);
    query.open();
}

void OrdenaPesquisaPorCampo(db::Query& query, const std::string& campo)
{
    ui::WaitCursor ampulheta;
    if (campo.empty())
        return;
    // Starts from the query's current text, so a condition already placed by a search remains in
    // the reordered list.
    LinhasSql linhas = query.sql();
    OrdenaPorCampo(linhas, campo, RegraMarcadorWhere::SemOrderBy);
    query.setSqlLines(std::move(linhas));
    query.open();
}

void EscolheLinhaUnica(db::Query& query, QToolButton* ok)
{
    const int linhas = query.recordCount();
    // Clicking the button reuses whatever OK is connected to, as if the user had accepted the row.
    // With no rows, neither branch acts and the dialog stays as it is.
    if (linhas == 1) {
        ok->click();
        return;
    }
    if (linhas > 1)
        query.first();
}

bool TeclaSimples(const QKeyEvent* e, int tecla)
{
    // Enter on the numeric pad arrives with the keypad modifier, so without this mask it would be
    // rejected. Ctrl, Alt and Meta remain in `mods` and make the test fail.
    const auto mods = e->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    return mods == Qt::NoModifier && e->key() == tecla;
}

bool TeclaEnter(const QKeyEvent* e)
{
    return TeclaSimples(e, Qt::Key_Return) || TeclaSimples(e, Qt::Key_Enter);
}

bool AtalhosPesquisa(const QKeyEvent* e, QAction* enter, QAction* cancela, QAction* pesquisar)
{
    if (TeclaEnter(e)) {
        enter->trigger();
        return true;
    }
    if (TeclaSimples(e, Qt::Key_Escape)) {
        cancela->trigger();
        return true;
    }
    if (TeclaSimples(e, Qt::Key_F3)) {
        // F3 counts as handled even while the search is disabled, so the caller does not pass it
        // on.
        if (pesquisar->isEnabled())
            pesquisar->trigger();
        return true;
    }
    return false;
}

void MostraMenuDeContexto(QWidget* widget, QMenu* menu)
{
    widget->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is the connection's context object, so the connection ends if the menu is destroyed
    // and the lambda cannot use a dead pointer. popup expects screen coordinates, hence
    // mapToGlobal.
    QObject::connect(widget, &QWidget::customContextMenuRequested, menu,
                     [widget, menu](const QPoint& at) { menu->popup(widget->mapToGlobal(at)); });
}

} // namespace framework
