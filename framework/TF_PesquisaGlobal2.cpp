/*
 * Runs a look-up over SQL text passed to Open, which wraps it, opens the list and only then shows
 * the dialog, so column names are available to fill the search panel. The panel's controls are
 * built by MontaPainelPesquisa and held in painel_. Each search reads a condition from them and
 * applies it to the shared Query, and a title click reorders that same Query. Keys, menus and
 * double clicks are routed to the buttons, whose modal result decides what Open returns.
 */
#include "framework/TF_PesquisaGlobal2.h"

#include "framework/ClausulaSql.h"
#include "ui/Controls.h"
#include "ui/DataGrid.h"
#include "ui/Handlers.h"
#include "ui/WaitCursor.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace framework {

TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* parent)
    : ui::Form(QStringLiteral("F_PesquisaGlobal2"), parent), painel_(MontaPainelPesquisa(this, OperadoresPesquisa2()))
{
    setWindowTitle(QStringLiteral("Pesquisa "));
    // Must come before the first use of Panel1 and Word_Search below, which are null until the
    // panel's widgets are exposed as members.
    ExpoePainel(painel_, *this);
    B_Pesquisa = ui::makeSpeedButton(Panel1, "B_Pesquisa", QStringLiteral("&Pesquisar"));
    // The cast is unchecked and relies on MontaPainelPesquisa giving Panel1 a QGridLayout.
    // Positions count from 0, so the button goes in the second row, fourth column.
    static_cast<QGridLayout*>(Panel1->layout())->addWidget(B_Pesquisa, 1, 3);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Panel1);
    DBGrid1 = MontaGradePesquisa(this, "DBGrid1", &DataSource1);
    layout->addWidget(DBGrid1, 1);
    const BotoesPesquisa botoes = MontaBotoesPesquisa(this, nullptr, true);
    B_Tabela = botoes.B_Tabela;
    B_OK = botoes.B_OK;
    B_Cancela = botoes.B_Cancela;
    layout->addLayout(botoes.linha);
    resize(640, 420);

    PopupMenu1 = ui::makePopupMenu(this, "PopupMenu1");
    Pesquisar1 = ui::addMenuItem(PopupMenu1, "Pesquisar1", QStringLiteral("&Pesquisar"), QKeySequence(Qt::Key_F3));
    ui::addMenuSeparator(PopupMenu1);
    OK1 = ui::addMenuItem(PopupMenu1, "OK1", QStringLiteral("OK"), QKeySequence(Qt::Key_Return));
    Cancela1 = ui::addMenuItem(PopupMenu1, "Cancela1", QStringLiteral("Cancela"), QKeySequence(Qt::Key_Escape));
    PopupMenu2 = ui::makePopupMenu(this, "PopupMenu2");
    Localizar1 = ui::addMenuItem(PopupMenu2, "Localizar1", QStringLiteral("&Localizar"), QKeySequence(Qt::Key_Return));
    MostraMenuDeContexto(this, PopupMenu1);
    MostraMenuDeContexto(DBGrid1, PopupMenu1);
    MostraMenuDeContexto(Panel1, PopupMenu2);
    MostraMenuDeContexto(Word_Search, PopupMenu2);

    ui::onClick(B_Pesquisa, this, &TF_PesquisaGlobal2::B_PesquisaClick);
    ui::onClick(B_OK, this, &TF_PesquisaGlobal2::B_OKClick);
    ui::onClick(B_Cancela, this, &TF_PesquisaGlobal2::B_CancelaClick);
    ui::onClick(Pesquisar1, this, &TF_PesquisaGlobal2::Pesquisar1Click);
    ui::onClick(OK1, this, &TF_PesquisaGlobal2::OK1Click);
    ui::onClick(Cancela1, this, &TF_PesquisaGlobal2::Cancela1Click);
    ui::onClick(Localizar1, this, &TF_PesquisaGlobal2::Localizar1Click);
    ui::connectHandler(DBGrid1, &QAbstractItemView::doubleClicked, this, &TF_PesquisaGlobal2::DBGrid1DblClick);
    DBGrid1->onTitleClick = [this](int, const QString& campo) { DBGrid1TitleClick(campo.toStdString()); };
    setKeyPreview(true);
    onKeyPress = [this](QWidget* target, QKeyEvent* event) { return FormKeyPress(target, event); };
    onShow = [this] { FormShow(); };
}

TF_PesquisaGlobal2::~TF_PesquisaGlobal2() = default;

Comparacao TF_PesquisaGlobal2::Predicado(const std::string& operador, const std::string& valor)
{
    // The namespace must be spelled out: the bare name would find this member and call itself
    // without end.
    return framework::Predicado(operador, valor);
}

// The parameter ResultField hides the member of the same name, which is not read here. An error
// while opening the list leaves the method before the dialog is shown.
db::Value TF_PesquisaGlobal2::Open(const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                   pgStyle Style)
{
    Query.close();
    Query.setSqlLines(EnvolveSqlPesquisa(SQL));
    // Created before the opening, so its destructor runs on every way out from here, an exception
    // included. The return value is built before that happens.
    FechaConsulta fecha{Query};
    Query.open();

    if (Style == pgWordSearch) {
        Panel1->show();
        Pesquisar1->setEnabled(true);
        // Needs the open Query, since the choices are its field names. The empty list excludes no
        // column.
        painel_.preencheColunas(NomesDosCampos(Query), DefaultField, {});
        painel_.escolheOperador(DefaultOperator);
        tag_ = 1;
    } else {
        Panel1->hide();
        Pesquisar1->setEnabled(false);
        tag_ = 0;
    }

    // OK on an empty list gives the same Null as a cancel, so the caller cannot tell them apart.
    if (showModal() != ui::mrOk || Query.isEmpty())
        return {};
    // ResultField counts from 1 and field() from 0: 2 reads field(1). The caller must keep it
    // between 1 and the number of columns.
    return Query.field(ResultField - 1).value();
}

void TF_PesquisaGlobal2::FormShow()
{
    // isVisibleTo asks whether the field would show once the form does, so the answer does not
    // depend on the form being on screen yet. It is false when Open has hidden Panel1.
    if (Word_Search->isVisibleTo(this) && Word_Search->isEnabled())
        Word_Search->setFocus();
}

void TF_PesquisaGlobal2::B_PesquisaClick()
{
    ui::WaitCursor ampulheta;
    // The condition is read from the controls anew at each search, so changes to column, operator
    // or case rule count only from then on.
    const CondicaoPesquisa condicao = painel_.condicao();
    AplicaCondicao(Query, condicao, {condicao.linha});
}

void TF_PesquisaGlobal2::DBGrid1TitleClick(const std::string& campo)
{
    OrdenaPesquisaPorCampo(Query, campo);
}

void TF_PesquisaGlobal2::B_OKClick()
{
    setModalResult(ui::mrOk);
}

void TF_PesquisaGlobal2::B_CancelaClick()
{
    setModalResult(ui::mrCancel);
}

void TF_PesquisaGlobal2::DBGrid1DblClick()
{
    B_OK->click();
}

void TF_PesquisaGlobal2::OK1Click()
{
    B_OK->click();
}

void TF_PesquisaGlobal2::Cancela1Click()
{
    B_Cancela->click();
}

void TF_PesquisaGlobal2::Pesquisar1Click()
{
    B_Pesquisa->click();
}

void TF_PesquisaGlobal2::Localizar1Click()
{
    // The focus stays in the panel, so a further Enter searches again.
    B_Pesquisa->click();
}

bool TF_PesquisaGlobal2::FormKeyPress(QWidget* target, QKeyEvent* event)
{
    // Enter in the search panel searches (its own menu); in the grid it chooses the row.
    const bool noPainel = target && (target == Panel1 || Panel1->isAncestorOf(target));
    // The whole panel counts, its combo boxes and radio buttons included. A null target falls to
    // OK1.
    return AtalhosPesquisa(event, noPainel ? Localizar1 : OK1, Cancela1, Pesquisar1);
}

} // namespace framework
