/*
 * Shows the rows of a query prepared by the caller and hands back the row the user accepts. Open
 * runs the dialog modally; FormShow opens the Query, so the SQL must be set before Open is called.
 * A search rebinds the WordSearch parameter and reopens the same SQL, while a title click rewrites
 * the SQL itself. After OK the current row is copied into Results, which GetResults reads later.
 */
#include "framework/TF_PesquisaGlobal.h"

#include "framework/ClausulaSql.h"
#include "framework/PainelPesquisa.h"
#include "ui/Abort.h"
#include "ui/Controls.h"
#include "ui/DataGrid.h"
#include "ui/Dialogs.h"
#include "ui/Handlers.h"
#include "ui/WaitCursor.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace framework {

// The constructor does not register the form here; whoever creates the instance must assign the
// pointer.
TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* parent) : ui::Form(QStringLiteral("F_PesquisaGlobal"), parent)
{
    setWindowTitle(QStringLiteral("Pesquisa "));
    auto* layout = new QVBoxLayout(this);
    Panel1 = ui::make<QWidget>(this, "Panel1");
    auto* painel = new QHBoxLayout(Panel1);
    painel->addWidget(new QLabel(QStringLiteral("Modo de Pesquisa:"), Panel1));
    Word_Search = ui::make<QLineEdit>(Panel1, "Word_Search");
    // This text is not seen when the dialog opens, because FormShow clears the field.
    Word_Search->setText(QStringLiteral("%"));
    painel->addWidget(Word_Search, 1);
    B_Pesquisa = ui::makeSpeedButton(Panel1, "B_Pesquisa", QStringLiteral("&Pesquisar"));
    painel->addWidget(B_Pesquisa);
    RadioButton1 = ui::make<QRadioButton>(Panel1, "RadioButton1", QStringLiteral("Conteúdo"));
    RadioButton1->setToolTip(QStringLiteral("Considera o conteúdo do campo para executar a pesquisa"));
    RadioButton1->setChecked(true);
    RadioButton2 = ui::make<QRadioButton>(Panel1, "RadioButton2", QStringLiteral("Iniciado por"));
    RadioButton2->setToolTip(QStringLiteral("Considera o início do campo para executar a pesquisa"));
    RadioButton3 = ui::make<QRadioButton>(Panel1, "RadioButton3", QStringLiteral("Finalizado por"));
    RadioButton3->setToolTip(QStringLiteral("Considera o final do campo para executar a pesquisa"));
    for (QRadioButton* r : {RadioButton1, RadioButton2, RadioButton3})
        painel->addWidget(r);
    layout->addWidget(Panel1);
    DBGrid1 = MontaGradePesquisa(this, "DBGrid1", &DataSource1);
    layout->addWidget(DBGrid1, 1);
    const BotoesPesquisa botoes = MontaBotoesPesquisa(this, nullptr, true);
    B_Tabela = botoes.B_Tabela;
    B_OK = botoes.B_OK;
    B_Cancela = botoes.B_Cancela;
    layout->addLayout(botoes.linha);
    resize(640, 420);

    // OK1 and Pesquisar2 both carry Return. FormKeyPress picks one by the widget that gets the
    // key, so another item with Return needs a case there too.
    PopupMenu1 = ui::makePopupMenu(this, "PopupMenu1");
    Pesquisar1 = ui::addMenuItem(PopupMenu1, "Pesquisar1", QStringLiteral("&Pesquisar"), QKeySequence(Qt::Key_F3));
    OK1 = ui::addMenuItem(PopupMenu1, "OK1", QStringLiteral("OK"), QKeySequence(Qt::Key_Return));
    Cancela1 = ui::addMenuItem(PopupMenu1, "Cancela1", QStringLiteral("Cancela"), QKeySequence(Qt::Key_Escape));
    PopupMenu2 = ui::makePopupMenu(this, "PopupMenu2");
    Pesquisar2 = ui::addMenuItem(PopupMenu2, "Pesquisar2", QStringLiteral("&Localizar"), QKeySequence(Qt::Key_Return));
    MostraMenuDeContexto(this, PopupMenu1);
    MostraMenuDeContexto(DBGrid1, PopupMenu1);
    MostraMenuDeContexto(Panel1, PopupMenu2);
    MostraMenuDeContexto(Word_Search, PopupMenu2);

    ui::onClick(B_Pesquisa, this, &TF_PesquisaGlobal::B_PesquisaClick);
    ui::onClick(B_OK, this, &TF_PesquisaGlobal::B_OKClick);
    ui::onClick(B_Cancela, this, &TF_PesquisaGlobal::B_CancelaClick);
    ui::onClick(Pesquisar1, this, &TF_PesquisaGlobal::Pesquisar1Click);
    ui::onClick(Pesquisar2, this, &TF_PesquisaGlobal::Pesquisar2Click);
    ui::clickButtonOn(OK1, B_OK);
    ui::clickButtonOn(Cancela1, B_Cancela);
    ui::connectHandler(DBGrid1, &QAbstractItemView::doubleClicked, this, &TF_PesquisaGlobal::DBGrid1DblClick);
    // The column index is dropped: sorting goes by field name.
    DBGrid1->onTitleClick = [this](int, const QString& campo) { DBGrid1TitleClick(campo.toStdString()); };
    setKeyPreview(true);
    onKeyPress = [this](QWidget* target, QKeyEvent* event) { return FormKeyPress(target, event); };
    onShow = [this] { FormShow(); };
}

TF_PesquisaGlobal::~TF_PesquisaGlobal() = default;

// Turns the word into a pattern and binds it. " abc " becomes "%ABC%" for RadioButton1, "ABC%" for
// RadioButton2 and "%ABC" for RadioButton3. The word is upper-cased, so the caller's SQL has to
// compare it with upper-case text. An empty word gives "%%" or "%", which in a LIKE matches every
// non-null value. A % typed by the user stays a wildcard.
void TF_PesquisaGlobal::preencheParametro(const QString& palavra)
{
    const QString p = palavra.trimmed().toUpper();
    const QString padrao = RadioButton2->isChecked()   ? p + QStringLiteral("%")
                           : RadioButton3->isChecked() ? QStringLiteral("%") + p
                                                       : QStringLiteral("%") + p + QStringLiteral("%");
    Query.paramByName("WordSearch").setAsString(padrao.toStdString());
}

// Results is replaced only after OK; after a cancel GetResults still reads the row chosen earlier.
db::Value TF_PesquisaGlobal::Open()
{
    FechaConsulta fecha{Query};
    if (showModal() != ui::mrOk)
        return {};
    Results.clear();
    // An empty list still yields one Null per column, so the range check below depends on the
    // columns and not on the rows, and OK on an empty list returns Null.
    for (const db::Field* f : Query.fields())
        Results.push_back(Query.isEmpty() ? db::Value() : f->value());
    // ResultField counts from 1: with three columns 1 to 3 are accepted, while 0 and 4 throw. The
    // cast to an unsigned index below relies on this check.
    if (ResultField < 1 || ResultField > static_cast<int>(Results.size()))
        throw std::out_of_range("A coluna de resultado " + std::to_string(ResultField) + " não existe na pesquisa.");
    return Results[static_cast<std::size_t>(ResultField - 1)];
}

// Works on the copy made by Open, so it does not need the Query to be open. Before the first
// accepted choice Results is empty and the answer is Null.
db::Value TF_PesquisaGlobal::GetResults(int index) const
{
    if (index < 1 || index > static_cast<int>(Results.size()))
        return {};
    return Results[static_cast<std::size_t>(index - 1)];
}

void TF_PesquisaGlobal::FormShow()
{
    Pesquisar1->setEnabled(WordSearch);
    Word_Search->clear();
    // WordSearch also tells whether the SQL has the parameter: without it the parameter is not
    // touched. With it, an empty word must be bound before the Query opens, so that the first list
    // is not narrowed by an earlier word.
    if (WordSearch) {
        Panel1->show();
        Word_Search->setFocus();
        preencheParametro(QString());
    } else {
        Panel1->hide();
    }
    Query.close();
    Query.open();
}

void TF_PesquisaGlobal::B_PesquisaClick()
{
    ui::WaitCursor ampulheta;
    // The new pattern has to be bound before the reopening that uses it. The SQL text stays as it
    // is, so an ordering set by a title click is kept.
    preencheParametro(Word_Search->text());
    Query.close();
    Query.open();
}

void TF_PesquisaGlobal::DBGrid1TitleClick(const std::string& campo)
{
    OrdenaGridPorColuna(DBGrid1, campo);
}

// Sorts by rewriting the SQL and reopening. If the rewrite or the reopening fails, the previous
// SQL is put back and the list opened again, then ui::Abort ends the action. A null grid, a grid
// without a query or an empty field name changes nothing.
void TF_PesquisaGlobal::OrdenaGridPorColuna(ui::DataGrid* grid, const std::string& campo)
{
    db::Query* query = grid ? grid->query() : nullptr;
    if (!query || campo.empty())
        return;
    const std::string antigo = query->sqlText();
    {
        // The inner block ends the wait cursor's life before the error dialog appears.
        ui::WaitCursor ampulheta;
        try {
            query->setSql(OrdenaSqlPorColuna(antigo, campo));
            query->close();
            query->open();
            return;
        } catch (const std::exception&) {
        }
    }
    ui::Dialogs::instance().error(QStringLiteral("Erro no filtro!"));
    // This reopening is outside the try: an error here leaves the method in place of the Abort.
    query->setSql(antigo);
    query->close();
    query->open();
    throw ui::Abort();
}

void TF_PesquisaGlobal::B_OKClick()
{
    setModalResult(ui::mrOk);
}

void TF_PesquisaGlobal::B_CancelaClick()
{
    setModalResult(ui::mrCancel);
}

void TF_PesquisaGlobal::DBGrid1DblClick()
{
    // Goes through the button, so a double click ends the dialog just as OK does, and does nothing
    // while B_OK is disabled.
    B_OK->click();
}

void TF_PesquisaGlobal::Pesquisar1Click()
{
    B_Pesquisa->click();
}

void TF_PesquisaGlobal::Pesquisar2Click()
{
    B_Pesquisa->click();
    // With the focus in the grid the next Enter is taken as OK1 instead of searching again.
    DBGrid1->setFocus();
}

bool TF_PesquisaGlobal::FormKeyPress(QWidget* target, QKeyEvent* event)
{
    // A null target counts as outside the panel, so Enter then means OK1.
    const bool noPainel = target && (target == Panel1 || Panel1->isAncestorOf(target));
    return AtalhosPesquisa(event, noPainel ? Pesquisar2 : OK1, Cancela1, Pesquisar1);
}

} // namespace framework
