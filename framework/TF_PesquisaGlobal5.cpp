/*
 * Runs a look-up over the caller's SQL, with optional ordering and bound parameters. Open stores
 * the parameters and the wrapped SQL, opens the list and then shows the dialog; hooks on the Query
 * bind the parameters before each opening and hide ROWID after it. Searches and title sorts act on
 * that same Query, so they pass through the hooks too. tag_ carries the chosen style from Open to
 * FormShow, which places the focus accordingly.
 */
#include "framework/TF_PesquisaGlobal5.h"

#include "framework/ClausulaSql.h"
#include "ui/Controls.h"
#include "ui/DataGrid.h"
#include "ui/Handlers.h"
#include "ui/WaitCursor.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace framework {

TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;

namespace {

// Keeps ROWID out of the columns offered for searching; the grid's own column is handled
// separately.
const std::vector<std::string> kRowid = {"ROWID"};

} // namespace

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* parent)
    : ui::Form(QStringLiteral("F_PesquisaGlobal5"), parent), painel_(MontaPainelPesquisa(this, OperadoresPesquisa5()))
{
    setWindowTitle(QStringLiteral("Pesquisa "));
    ExpoePainel(painel_, *this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Panel1);
    DBGrid1 = MontaGradePesquisa(this, "DBGrid1", &DataSource1, {QStringLiteral("ROWID")});
    layout->addWidget(DBGrid1, 1);
    B_Localiza = ui::makeSpeedButton(this, "B_Localiza", QStringLiteral("&Localizar"),
                                     QStringLiteral("Localiza um registro"));
    // Matches the empty search word at the start; from then on Word_SearchChange keeps the button
    // in step with the text.
    B_Localiza->setEnabled(false);
    const BotoesPesquisa botoes = MontaBotoesPesquisa(this, B_Localiza, true);
    B_Tabela = botoes.B_Tabela;
    B_OK = botoes.B_OK;
    B_Cancela = botoes.B_Cancela;
    layout->addLayout(botoes.linha);
    resize(640, 420);

    PopupMenu1 = ui::makePopupMenu(this, "PopupMenu1");
    Pesquisar1 = ui::addMenuItem(PopupMenu1, "Pesquisar1", QStringLiteral("&Localizar"), QKeySequence(Qt::Key_F3));
    ui::addMenuSeparator(PopupMenu1);
    OK1 = ui::addMenuItem(PopupMenu1, "OK1", QStringLiteral("OK"), QKeySequence(Qt::Key_Return));
    Cancela1 = ui::addMenuItem(PopupMenu1, "Cancela1", QStringLiteral("Cancela"), QKeySequence(Qt::Key_Escape));
    PopupMenu2 = ui::makePopupMenu(this, "PopupMenu2");
    Localizar1 = ui::addMenuItem(PopupMenu2, "Localizar1", QStringLiteral("Localizar"), QKeySequence(Qt::Key_Return));
    MostraMenuDeContexto(this, PopupMenu1);
    MostraMenuDeContexto(DBGrid1, PopupMenu1);
    MostraMenuDeContexto(Word_Search, PopupMenu2);

    Query.afterOpen = [this](db::Query&) { QueryAfterOpen(); };
    // Reads parametros_ at the moment of opening, so Open has to store the new set before it opens
    // the Query.
    Query.beforeOpen = [this](db::Query& q) {
        for (const auto& [nome, valor] : parametros_)
            q.paramByName(nome).setValue(valor);
    };
    ui::onClick(B_Localiza, this, &TF_PesquisaGlobal5::B_LocalizaClick);
    ui::onClick(B_OK, this, &TF_PesquisaGlobal5::B_OKClick);
    ui::onClick(B_Cancela, this, &TF_PesquisaGlobal5::B_CancelaClick);
    ui::onClick(Pesquisar1, this, &TF_PesquisaGlobal5::Pesquisar1Click);
    ui::onClick(OK1, this, &TF_PesquisaGlobal5::OK1Click);
    ui::onClick(Cancela1, this, &TF_PesquisaGlobal5::Cancela1Click);
    ui::onClick(Localizar1, this, &TF_PesquisaGlobal5::Localizar1Click);
    ui::connectHandler(Word_Search, &QLineEdit::textChanged, this, &TF_PesquisaGlobal5::Word_SearchChange);
    ui::connectHandler(DBGrid1, &QAbstractItemView::doubleClicked, this, &TF_PesquisaGlobal5::DBGrid1DblClick);
    DBGrid1->onTitleClick = [this](int, const QString& campo) { DBGrid1TitleClick(campo.toStdString()); };
    // The popup-menu shortcuts work as in the original's chain: the search word's own menu first
    // (Enter searches there), the form's menu everywhere else.
    setKeyPreview(true);
    onKeyPress = [this](QWidget* target, QKeyEvent* event) { return FormKeyPress(target, event); };
    onShow = [this] { FormShow(); };
    // Focus given to the form itself is passed on to the search word.
    setFocusProxy(Word_Search);
}

TF_PesquisaGlobal5::~TF_PesquisaGlobal5() = default;

Comparacao TF_PesquisaGlobal5::Predicado(const std::string& operador, const std::string& valor)
{
    return framework::Predicado(operador, valor);
}

db::Value TF_PesquisaGlobal5::Open(const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                   pgStyle Style, const std::string& OrderField, Parametros Params)
{
    Query.close();
    // Stored before Query.open() below, whose beforeOpen hook binds these values. Each call
    // replaces the earlier set, so nothing is carried over from a previous look-up.
    parametros_ = std::move(Params);
    LinhasSql linhas = EnvolveSqlPesquisa(SQL);
    // A blank OrderField adds no clause, while " NOME " adds ORDER BY "NOME" after the wrapped
    // SQL. SQL treats a quoted name as case-sensitive, so the field must be spelled as the column
    // is.
    const std::string ordem = Apara(OrderField);
    if (!ordem.empty())
        linhas.push_back("ORDER BY " + NomeEntreAspas(ordem));
    // linhas is moved from here and must not be read afterwards.
    Query.setSqlLines(std::move(linhas));
    FechaConsulta fecha{Query};
    Query.open();

    // Both branches set all the controls involved, because the same form serves one opening after
    // another and would otherwise keep the previous style.
    if (Style == pgWordSearch) {
        B_Localiza->show();
        Panel1->show();
        Pesquisar1->setEnabled(true);
        painel_.preencheColunas(NomesDosCampos(Query), DefaultField, kRowid);
        painel_.escolheOperador(DefaultOperator);
        tag_ = 1;
    } else {
        B_Localiza->hide();
        Panel1->hide();
        Pesquisar1->setEnabled(false);
        tag_ = 0;
    }

    if (showModal() != ui::mrOk || Query.isEmpty())
        return {};
    // Counts from 1 over all the query's columns, hidden ones too: if ROWID comes first, the first
    // visible column is ResultField 2.
    return Query.field(ResultField - 1).value();
}

void TF_PesquisaGlobal5::FormShow()
{
    if (tag_ == 1) {
        Word_Search->setFocus();
        // The word may remain from an earlier opening; with it selected, typing replaces it.
        Word_Search->selectAll();
        return;
    }
    DBGrid1->setFocus();
}

// Repeated after each opening, reorderings and searches included. The column is only hidden: it
// remains in the Query, so field positions do not shift. The name is compared without regard to
// case.
void TF_PesquisaGlobal5::QueryAfterOpen()
{
    for (int coluna = 0; coluna < DBGrid1->columns(); ++coluna)
        if (DBGrid1->column(coluna).fieldName.compare(QStringLiteral("ROWID"), Qt::CaseInsensitive) == 0)
            DBGrid1->setColumnVisible(coluna, false);
}

void TF_PesquisaGlobal5::B_LocalizaClick()
{
    {
        ui::WaitCursor ampulheta;
        const CondicaoPesquisa condicao = painel_.condicao();
        AplicaCondicao(Query, condicao, {condicao.linha});
    }
    EscolheLinhaUnica(Query, B_OK);
}

void TF_PesquisaGlobal5::DBGrid1TitleClick(const std::string& campo)
{
    OrdenaPesquisaPorCampo(Query, campo);
}

void TF_PesquisaGlobal5::B_OKClick()
{
    setModalResult(ui::mrOk);
}

void TF_PesquisaGlobal5::B_CancelaClick()
{
    setModalResult(ui::mrCancel);
}

void TF_PesquisaGlobal5::DBGrid1DblClick()
{
    B_OK->click();
}

void TF_PesquisaGlobal5::OK1Click()
{
    B_OK->click();
}

void TF_PesquisaGlobal5::Cancela1Click()
{
    B_Cancela->click();
}

void TF_PesquisaGlobal5::Pesquisar1Click()
{
    // click() does nothing on a disabled button, so with an empty word F3 leaves the list
    // unchanged.
    B_Localiza->click();
}

void TF_PesquisaGlobal5::Localizar1Click()
{
    B_Localiza->click();
    // Done even if the empty word kept the search from running. From the grid the next Enter means
    // OK1.
    DBGrid1->setFocus();
}

void TF_PesquisaGlobal5::Word_SearchChange()
{
    // Blanks are not trimmed: a single space already enables the button.
    B_Localiza->setEnabled(!Word_Search->text().isEmpty());
}

bool TF_PesquisaGlobal5::FormKeyPress(QWidget* target, QKeyEvent* event)
{
    // Only the word field itself searches on Enter; the panel's other controls, like the grid or a
    // null target, lead to OK1.
    return AtalhosPesquisa(event, target == Word_Search ? Localizar1 : OK1, Cancela1, Pesquisar1);
}

} // namespace framework
