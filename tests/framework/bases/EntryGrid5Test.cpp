/*
 * Drives a list form end to end: opening it under given rights, sorting by its titles, editing
 * through the detail form, filtering and printing. The list and its detail form share one query,
 * MainTable, so a change saved in the detail shows in the list. Showing the list reads the rights
 * and opens the query, so a test first sets the user, the rows and the query text, then calls
 * mostra, and only then clicks. The filter dialog turns its criteria into conditions in the
 * query's text, and the tests compare that text as well as the rows. Dialogs are scripted before
 * the click that opens them.
 */
#include "BasesFixture.h"

#include "framework/DetailGrid5.h"
#include "framework/EntryGrid5.h"
#include "framework/FiltroGlobal2.h"
#include "framework/RotinasBanco.h"
#include "report/PreviewDialog.h"
#include "testsupport/FormSnapshot.h"
#include "ui/DataGrid.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <algorithm>

namespace {

using framework::TF_EntryGrid5;
using framework::TF_FiltroGlobal2;
using testsupport::DialogScript;

// A list of items with its detail form, as the features build them on the two bases.
class ListaItens : public TF_EntryGrid5 {
public:
    // The query and the grid are complete before formCreate runs. The flag chooses which of the
    // base's two grid members receives the grid.
    explicit ListaItens(bool banded = false)
    {
        setWindowTitle(QStringLiteral("Itens"));
        BasesFixture::preparaItens(MainTable, UPD_MainTable);
        grade = new ui::DataGrid(areaCliente);
        grade->setDataSource(&DS_MainTable);
        // The column's name and its field are the same text, so a column is tied to the query by
        // the field name alone.
        auto coluna = [&](const char* campo, int largura) {
            ui::GridColumn c;
            c.name = QString::fromUtf8(campo);
            c.fieldName = QString::fromUtf8(campo);
            c.width = largura;
            grade->addColumn(c);
        };
        // The order matters to the tests, which click titles by index: 0 is ID, 1 is NOME.
        coluna("ID", 60);
        coluna("NOME", 200);
        coluna("PRECO", 90);
        coluna("CRIADO", 100);
        (banded ? cxGridBandTV : Grid) = grade;
        formCreate();
    }
    // The three handlers hand the list's own query to the detail form, which works on the current
    // row; there is no second query to refresh. Deletion passes true, so it asks first.
    void B_NovoClick() override { detalhe.NovoRegistro(MainTable); }
    void B_AlteraClick() override { detalhe.AlteraRegistro(MainTable); }
    void B_ExcluiClick() override { detalhe.ExcluiRegistro(MainTable, true); }

    ui::DataGrid* grade;
    framework::TF_DetailGrid5 detalhe;
};

class EntryGrid5Test : public BasesFixture {
protected:
    // Runs the show handler directly, without a visible window. Rights and rows changed afterwards
    // are not what the list was opened with.
    void mostra() { lista.onShow(); }
    // Walks the open query from the first row, so the cursor ends past the last one; a test that
    // needs a certain row must locate it afterwards.
    std::vector<std::string> nomesNaLista()
    {
        std::vector<std::string> r;
        for (lista.MainTable.first(); !lista.MainTable.eof(); lista.MainTable.next())
            r.push_back(lista.MainTable.fieldByName("NOME").asString());
        return r;
    }
    ListaItens lista;
};

TEST_F(EntryGrid5Test, CreateSwitchesTheAuditOnAndShowReadsTheRightsAndOpensTheList)
{
    // The fixture's own list was created before this point, so the switch is turned off by hand
    // and a second list is created to see it turned on again.
    framework::LogAuditoriaAtivo = false;
    ListaItens outra;
    EXPECT_TRUE(framework::LogAuditoriaAtivo);
    // Insert and delete are denied and update is allowed, so a mix-up between the three flags
    // would show.
    restringe(1, 0, 1);
    mostra();
    EXPECT_TRUE(lista.MainTable.active());
    EXPECT_TRUE(lista.Q_Criterio_Filtro2.active());
    EXPECT_TRUE(lista.noInsert());
    EXPECT_FALSE(lista.noUpdate());
    EXPECT_TRUE(lista.noDelete());
    EXPECT_EQ(framework::FormAtual, "F_EntryGrid5");
}

// The two rights and the empty list are the inputs; the last four flags are the expected states,
// each checked on a button and on its menu item.
struct BotoesCase {
    const char* nome;
    int noInsert, noDelete;
    bool vazia;
    bool novo, altera, exclui, imprime;
};

class EntryGrid5Botoes : public EntryGrid5Test, public ::testing::WithParamInterface<BotoesCase> {};

TEST_P(EntryGrid5Botoes, ButtonsAndMenuItemsFollowRightsAndRows)
{
    const auto& c = GetParam();
    restringe(c.noInsert, 0, c.noDelete);
    // The rows go before the list is shown, so it opens empty.
    if (c.vazia)
        conn->execute("DELETE FROM ITEM");
    mostra();
    EXPECT_EQ(lista.B_Novo->isEnabled(), c.novo);
    EXPECT_EQ(lista.B_Altera->isEnabled(), c.altera);
    EXPECT_EQ(lista.B_Exclui->isEnabled(), c.exclui);
    EXPECT_EQ(lista.B_Print->isEnabled(), c.imprime);
    EXPECT_EQ(lista.Novo1->isEnabled(), c.novo);
    EXPECT_EQ(lista.Altera1->isEnabled(), c.altera);
    EXPECT_EQ(lista.Exclui1->isEnabled(), c.exclui);
    EXPECT_EQ(lista.Imprime1->isEnabled(), c.imprime);
    // Filtering and leaving stay possible in every case, even with an empty list.
    EXPECT_TRUE(lista.Filtro1->isEnabled());
    EXPECT_TRUE(lista.Sair1->isEnabled());
}

// Each right affects its own button only. An empty list disables change, delete and print although
// every right is there, and leaves New as the way to get a first row.
INSTANTIATE_TEST_SUITE_P(Table, EntryGrid5Botoes,
                         ::testing::Values(BotoesCase{"TodosOsDireitos", 0, 0, false, true, true, true, true},
                                           BotoesCase{"SemExcluir", 0, 1, false, true, true, false, true},
                                           BotoesCase{"SemIncluir", 1, 0, false, false, true, true, true},
                                           BotoesCase{"ListaVazia", 0, 0, true, true, false, false, false}),
                         [](const auto& info) { return std::string(info.param.nome); });

// With an empty list a visible print button would be disabled. A hidden one is left as it was set,
// and the menu item copies the button instead of judging the rows itself; the disabled B_Altera
// shows that the update did run.
TEST_F(EntryGrid5Test, HiddenPrintButtonKeepsItsStateAndItsMenuItemFollowsIt)
{
    conn->execute("DELETE FROM ITEM");
    lista.setBotaoVisivel(lista.B_Print, false);
    lista.B_Print->setEnabled(true);
    mostra();
    EXPECT_TRUE(lista.B_Print->isEnabled());
    EXPECT_TRUE(lista.Imprime1->isEnabled());
    EXPECT_FALSE(lista.B_Altera->isEnabled());
}

TEST_F(EntryGrid5Test, ButtonsFollowDeletionsAndPosts)
{
    // One row is left, so a single deletion takes the list from filled to empty.
    conn->execute("DELETE FROM ITEM WHERE ID > 1");
    mostra();
    EXPECT_TRUE(lista.B_Altera->isEnabled());
    lista.MainTable.deleteRecord();
    EXPECT_FALSE(lista.B_Altera->isEnabled());
    EXPECT_FALSE(lista.Exclui1->isEnabled());
    lista.MainTable.append();
    lista.MainTable.fieldByName("ID").setAsInteger(9);
    // The post alone brings the buttons back; the new record is still in the cache and has not
    // been applied to the table.
    lista.MainTable.post();
    EXPECT_TRUE(lista.B_Altera->isEnabled());
}

TEST_F(EntryGrid5Test, PlainTitleClickAppendsMarkersOnceAndReplacesTheOrderingAfter)
{
    // The text has neither markers nor an ordering, so the first click has to add them.
    lista.MainTable.setSql("SELECT ID, NOME, PRECO, CRIADO FROM ITEM");
    mostra();
    lista.CliqueTitulo(lista.grade, 1);
    EXPECT_EQ(lista.MainTable.sql(), (std::vector<std::string>{"SELECT ID, NOME, PRECO, CRIADO FROM ITEM", "/* Clausula WHERE */",
                                                               "/* Clausula ORDER BY */", "ORDER BY \"NOME\""}));
    // Açúcar comes after Arroz because the text is compared by character code, where r is below ç.
    EXPECT_EQ(nomesNaLista(), (std::vector<std::string>{"Arroz", "Açúcar", "Café", "Feijão"}));
    // The second click finds the markers already there: the text stays at four lines and only the
    // last one changes.
    lista.CliqueTitulo(lista.grade, 0);
    EXPECT_EQ(lista.MainTable.sql(), (std::vector<std::string>{"SELECT ID, NOME, PRECO, CRIADO FROM ITEM", "/* Clausula WHERE */",
                                                               "/* Clausula ORDER BY */", "ORDER BY \"ID\""}));
    EXPECT_EQ(nomesNaLista(), (std::vector<std::string>{"Arroz", "Feijão", "Café", "Açúcar"}));
}

// The same title clicked three times gives ascending, descending and ascending again; there is no
// unsorted step.
TEST_F(EntryGrid5Test, ViewTitleClickSortsDescendingOnlyAfterAscending)
{
    mostra();
    lista.grade->setCurrentIndex(lista.grade->model()->index(0, 0));
    lista.CliqueTituloCxGrid(lista.grade, 0);
    EXPECT_EQ(lista.MainTable.sql().back(), "ORDER BY \"ID\" ASC");
    EXPECT_EQ(lista.grade->sortOrder(0), ui::SortOrder::Ascending);
    lista.CliqueTituloCxGrid(lista.grade, 0);
    EXPECT_EQ(lista.MainTable.sql().back(), "ORDER BY \"ID\" DESC");
    // Descending by ID puts row 4 first.
    EXPECT_EQ(nomesNaLista().front(), "Açúcar");
    lista.CliqueTituloCxGrid(lista.grade, 0);
    EXPECT_EQ(lista.MainTable.sql().back(), "ORDER BY \"ID\" ASC") << "descending gives ascending again";
    // Three clicks must not have repeated the marker.
    EXPECT_EQ(std::count(lista.MainTable.sql().begin(), lista.MainTable.sql().end(), std::string("/* Clausula WHERE */")), 1);
}

// Goes through the features' usual path, using menu items and buttons in turn so that both are
// seen to reach the same handlers.
TEST_F(EntryGrid5Test, BrowseCreateChangeAndDeleteThroughTheDetailForm)
{
    mostra();
    DialogScript dialogs;
    dialogs.expectModal(QStringLiteral("F_DetailGrid5"), [&](QDialog&) {
        lista.MainTable.fieldByName("ID").setAsInteger(5);
        lista.MainTable.fieldByName("NOME").setAsString("Milho");
        lista.detalhe.B_Grava->click();
        return ui::mrNone;
    });
    lista.Novo1->trigger();
    EXPECT_EQ(itens().back(), "5|Milho");

    // The cursor is elsewhere after the insertion, and the detail form works on the current row,
    // so each step locates its record first.
    ASSERT_TRUE(lista.MainTable.locate("ID", db::Value(2)));
    dialogs.expectModal(QStringLiteral("F_DetailGrid5"), [&](QDialog&) {
        lista.MainTable.fieldByName("NOME").setAsString("Feijão preto");
        lista.detalhe.Grava1->trigger();
        return ui::mrNone;
    });
    lista.B_Altera->click();
    EXPECT_EQ(itens()[1], "2|Feijão preto");

    ASSERT_TRUE(lista.MainTable.locate("ID", db::Value(3)));
    dialogs.expectConfirm(QStringLiteral("Deseja excluir registro?"), ui::mrYes);
    lista.Exclui1->trigger();
    // Four rows plus one created less one deleted gives four, in the table and in the list alike.
    EXPECT_EQ(itens(), (std::vector<std::string>{"1|Arroz", "2|Feijão preto", "4|Açúcar", "5|Milho"}));
    EXPECT_EQ(lista.MainTable.recordCount(), 4);
    EXPECT_TRUE(erros.empty()) << (erros.empty() ? std::string() : erros.front());
}

// The update right is judged by the detail form and not by the list: the button still opens the
// record, but locked.
TEST_F(EntryGrid5Test, UserWithoutUpdateRightOpensTheRecordReadOnly)
{
    restringe(0, 1, 0);
    mostra();
    EXPECT_TRUE(lista.B_Altera->isEnabled()) << "the list itself ignores the update right";
    DialogScript dialogs;
    dialogs.expectModal(QStringLiteral("F_DetailGrid5"), [&](QDialog&) {
        EXPECT_TRUE(lista.detalhe.somenteLeitura());
        EXPECT_FALSE(lista.detalhe.B_Grava->isEnabled());
        return ui::mrCancel;
    });
    lista.B_Altera->click();
    EXPECT_EQ(itens().front(), "1|Arroz");
}

// --- Filter dialog

// Types one criterion into the dialog's grid as a user would.
void criterio(TF_FiltroGlobal2& f, const char* conector, const char* campo, const char* operador, const char* v1,
              const char* v2 = "")
{
    f.NavInsere->click();
    // The row just inserted is the last one.
    const auto& l = f.linha(f.linhas() - 1);
    l.conector->setCurrentText(QString::fromUtf8(conector));
    l.campo->setCurrentText(QString::fromUtf8(campo));
    // The operator is chosen before the values are typed, because changing it can empty them, and
    // the second value is open for typing only with ENTRE.
    l.operador->setCurrentText(QString::fromUtf8(operador));
    // Typed text: what the edit's textEdited reports (key clicks cannot type accented letters).
    auto digita = [](QLineEdit* e, const char* texto) {
        // In Qt, setText does not emit textEdited, so the signal is emitted by hand to make the
        // dialog take the text as typed.
        e->setFocus();
        e->setText(QString::fromUtf8(texto));
        emit e->textEdited(e->text());
    };
    digita(l.valor1, v1);
    // Without a second value the edit is not touched at all.
    if (*v2)
        digita(l.valor2, v2);
}

// The first use builds the filter from three criteria; the second starts with them still there and
// removes them.
TEST_F(EntryGrid5Test, FilterRebuildsTheListAndKeepsItsCriteriaForTheNextUse)
{
    mostra();
    DialogScript dialogs;
    dialogs.expectModal(QStringLiteral("F_FiltroGlobal2"), [&](QDialog& d) {
        auto& f = static_cast<TF_FiltroGlobal2&>(d);
        EXPECT_EQ(f.linhas(), 0);
        criterio(f, "E", "PRECO", "MAIOR", "2");
        criterio(f, "E", "NOME", "INICIADO", "A");
        // Row 4 (6.00, Açúcar) meets the first two criteria together, and this one adds rows 1 and
        // 2. Row 3 costs 4.50 but does not begin with A, so it stays out.
        criterio(f, "OU", "ID", "ENTRE", "1", "2");
        f.B_OK->click();
        return ui::mrNone;
    });
    lista.B_Filtro->click();
    // (PRECO > 2 AND NOME LIKE 'A%') OR ID BETWEEN 1 AND 2, in the order the list sorts.
    EXPECT_EQ(nomesNaLista(), (std::vector<std::string>{"Arroz", "Feijão", "Açúcar"}));
    const auto& sql = lista.MainTable.sql();
    EXPECT_EQ(sql.back(), "ORDER BY ID");
    // The parameters are numbered by value and not by criterion: the first two criteria take one
    // each, so the third begins at 3 and uses two.
    EXPECT_NE(std::find(sql.begin(), sql.end(), "OR \"ID\" BETWEEN :FILTRO_3 AND :FILTRO_4"), sql.end());
    EXPECT_EQ(lista.Q_Criterio_Filtro2.recordCount(), 3);
    EXPECT_EQ(lista.filtroAtivo(), nullptr);

    // The next filter starts from the kept criteria; removing them all shows every row.
    dialogs.expectModal(QStringLiteral("F_FiltroGlobal2"), [&](QDialog& d) {
        auto& f = static_cast<TF_FiltroGlobal2&>(d);
        EXPECT_EQ(f.linhas(), 3);
        EXPECT_EQ(f.linha(2).operador->currentText(), QStringLiteral("ENTRE"));
        EXPECT_EQ(f.linha(2).valor2->text(), QStringLiteral("2"));
        // Deletes the rows one by one until the dialog is empty; confirming it like that is how a
        // user removes the filter.
        while (f.linhas() > 0)
            f.NavExclui->click();
        f.B_OK->click();
        return ui::mrNone;
    });
    lista.B_Filtro->click();
    EXPECT_EQ(lista.MainTable.recordCount(), 4);
    EXPECT_EQ(std::count(lista.MainTable.sql().begin(), lista.MainTable.sql().end(), std::string("/* Clausula WHERE */")), 0);
    EXPECT_EQ(lista.Q_Criterio_Filtro2.recordCount(), 0);
}

TEST_F(EntryGrid5Test, CancellingTheFilterChangesNothing)
{
    mostra();
    // Taken after the list is shown, so that the comparison covers only what the dialog does.
    const auto antes = lista.MainTable.sql();
    DialogScript dialogs;
    dialogs.expectModal(QStringLiteral("F_FiltroGlobal2"), [&](QDialog& d) {
        criterio(static_cast<TF_FiltroGlobal2&>(d), "E", "NOME", "IGUAL", "Café");
        // The criterion is fully typed in when the dialog is cancelled, and still neither the
        // query nor the kept criteria may change.
        return ui::mrCancel;
    });
    lista.B_Filtro->click();
    EXPECT_EQ(lista.MainTable.sql(), antes);
    EXPECT_EQ(lista.MainTable.recordCount(), 4);
    EXPECT_EQ(lista.Q_Criterio_Filtro2.recordCount(), 0);
}

// A criterion the filter must refuse, with the message the user sees. The sql field replaces the
// list's text for a refusal that depends on the query and not on the value.
struct FiltroRecusadoCase {
    const char* nome;
    const char* sql; // empty: the list's own
    const char* campo;
    const char* operador;
    const char* valor;
    const char* mensagem;
};

class EntryGrid5FiltroRecusado : public EntryGrid5Test, public ::testing::WithParamInterface<FiltroRecusadoCase> {};

TEST_P(EntryGrid5FiltroRecusado, BadCriterionTellsTheUserAndLeavesTheList)
{
    const auto& c = GetParam();
    if (*c.sql)
        lista.MainTable.setSql(c.sql);
    mostra();
    const auto antes = lista.MainTable.sql();
    // Three rows when the case's own text asks for ID > 1, four with the list's usual text.
    const int linhas = lista.MainTable.recordCount();
    DialogScript dialogs;
    dialogs.expectModal(QStringLiteral("F_FiltroGlobal2"), [&](QDialog& d) {
        auto& f = static_cast<TF_FiltroGlobal2&>(d);
        criterio(f, "E", c.campo, c.operador, c.valor);
        // The error is scripted before the confirming click, since it appears while that click is
        // being handled.
        dialogs.expectError(QString::fromUtf8(c.mensagem));
        f.B_OK->click();
        return ui::mrNone;
    });
    lista.B_Filtro->click();
    EXPECT_EQ(lista.MainTable.sql(), antes);
    // A refused filter has to put the old text back and also reopen the query, or the user would
    // be left with an empty grid.
    EXPECT_TRUE(lista.MainTable.active());
    EXPECT_EQ(lista.MainTable.recordCount(), linhas);
    EXPECT_EQ(lista.Q_Criterio_Filtro2.recordCount(), 0) << "a failed filter keeps no criteria";
    EXPECT_TRUE(erros.empty()) << (erros.empty() ? std::string() : erros.front());
}

// The first two cases share the general message: a text with its own WHERE and no marker, and a
// word given for a number. Dates have their own messages: one for an operator that does not suit
// them, one for a date such as 30 February, which has the right shape but does not exist.
INSTANTIATE_TEST_SUITE_P(
    Table, EntryGrid5FiltroRecusado,
    ::testing::Values(
        FiltroRecusadoCase{"ListaComWhereSemMarcador", "SELECT ID, NOME, PRECO, CRIADO FROM ITEM WHERE ID > 1", "NOME",
                           "IGUAL", "Café", "Erro no Critério de Seleção!"},
        FiltroRecusadoCase{"NumeroQueNaoConverte", "", "PRECO", "IGUAL", "muito", "Erro no Critério de Seleção!"},
        FiltroRecusadoCase{"IniciadoEmData", "", "CRIADO", "INICIADO", "01/01/2024", "Data Inválida!"},
        FiltroRecusadoCase{"DataInexistente", "", "CRIADO", "IGUAL", "30/02/2024", "Formato válido : DD/MM/AAAA"}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(EntryGrid5Test, FilterKeepsTheListsOwnParameters)
{
    lista.MainTable.setSql("SELECT ID, NOME, PRECO, CRIADO FROM ITEM WHERE ID >= :MINIMO\n/* Clausula WHERE */");
    // With a minimum of 2 the list shows rows 2 to 4.
    lista.MainTable.paramByName("MINIMO").setAsInteger(2);
    mostra();
    DialogScript dialogs;
    dialogs.expectModal({}, [&](QDialog& d) {
        auto& f = static_cast<TF_FiltroGlobal2&>(d);
        criterio(f, "E", "NOME", "DENTRO", "Arroz, Café");
        f.B_OK->click();
        return ui::mrNone;
    });
    // The list's own WHERE and the marker's: the outer query already filters, so the test fails.
    dialogs.expectError(QStringLiteral("Erro no Critério de Seleção!"));
    lista.B_Filtro->click();
    // Had the filter been applied, only Café would remain; three rows mean the list was restored
    // together with its parameter.
    EXPECT_EQ(lista.MainTable.recordCount(), 3);
    EXPECT_EQ(lista.MainTable.paramByName("MINIMO").asInteger(), 2);
}

TEST_F(EntryGrid5Test, FilterBindsTheListsParametersAgainByName)
{
    // The list's own condition sits inside a subquery, so the WHERE put at the marker is the only
    // one of the outer query and the filter can work.
    lista.MainTable.setSql("SELECT * FROM (SELECT ID, NOME, PRECO, CRIADO FROM ITEM WHERE ID >= :MINIMO) X\n"
                           "/* Clausula WHERE */\n/* Clausula ORDER BY */\nORDER BY ID");
    lista.MainTable.paramByName("MINIMO").setAsInteger(2);
    mostra();
    DialogScript dialogs;
    dialogs.expectModal({}, [&](QDialog& d) {
        auto& f = static_cast<TF_FiltroGlobal2&>(d);
        // The list of values is split at the comma and the blank after it does not count,
        // otherwise Café would not be found.
        criterio(f, "E", "NOME", "DENTRO", "Arroz, Café");
        f.B_OK->click();
        return ui::mrNone;
    });
    lista.B_Filtro->click();
    // The minimum leaves Feijão, Café and Açúcar, and the criterion allows Arroz and Café, so only
    // Café passes both. If MINIMO lost its value when the text was rebuilt, this result would not
    // come out.
    EXPECT_EQ(nomesNaLista(), std::vector<std::string>{"Café"});
    EXPECT_EQ(lista.MainTable.paramByName("MINIMO").asInteger(), 2);
}

// Takes one row through ENTRE, MAIOR and NULO, which use two, one and no values. A value the new
// operator has no use for is emptied and locked, and one it still uses is kept.
TEST_F(EntryGrid5Test, CriterionRowRulesFollowTheOperator)
{
    mostra();
    DialogScript dialogs;
    dialogs.expectModal({}, [&](QDialog& d) {
        auto& f = static_cast<TF_FiltroGlobal2&>(d);
        f.NavInsere->click();
        const auto& l = f.linha(0);
        EXPECT_EQ(l.conector->currentText(), QStringLiteral("E"));
        EXPECT_EQ(l.operador->currentText(), QStringLiteral("IGUAL"));
        EXPECT_EQ(l.campo->currentText(), QStringLiteral("ID")) << "a new row takes the list's first column";
        l.operador->setCurrentText(QStringLiteral("ENTRE"));
        l.valor2->setFocus();
        EXPECT_FALSE(l.valor2->isReadOnly());
        QTest::keyClicks(l.valor1, QStringLiteral("1"));
        QTest::keyClicks(l.valor2, QStringLiteral("3"));
        l.operador->setCurrentText(QStringLiteral("MAIOR"));
        EXPECT_TRUE(l.valor2->text().isEmpty());
        EXPECT_TRUE(l.valor2->isReadOnly());
        EXPECT_EQ(l.valor1->text(), QStringLiteral("1"));
        l.operador->setCurrentText(QStringLiteral("NULO"));
        EXPECT_TRUE(l.valor1->text().isEmpty());
        EXPECT_TRUE(l.valor1->isReadOnly());
        // The value is cleared in the criteria's dataset too, not only in the edit, so it cannot
        // come back in the condition.
        EXPECT_TRUE(f.Q_Criterio.fieldByName("VALOR1").isNull());

        // A picture of the dialog with three criteria, for the issue.
        criterio(f, "E", "NOME", "CONTENDO", "ar");
        criterio(f, "OU", "CRIADO", "ENTRE", "01/01/2024", "31/01/2024");
        // The row was left on NULO, which locks its value; the operator has to change before the
        // key clicks can reach the edit.
        f.linha(0).operador->setCurrentText(QStringLiteral("MAIOR IGUAL"));
        QTest::keyClicks(f.linha(0).valor1, QStringLiteral("2"));
        EXPECT_TRUE(testsupport::FormSnapshot::save(f, testsupport::FormSnapshot::pathFor(QStringLiteral("filtro_global2.png"))));
        return ui::mrCancel;
    });
    lista.B_Filtro->click();
}

// --- The default listing from the list's print button

TEST_F(EntryGrid5Test, PrintButtonPreviewsTheListingOfTheGrid)
{
    mostra();
    DialogScript dialogs;
    dialogs.expectModal(QStringLiteral("F_Preview"), [&](QDialog& d) {
        auto& p = static_cast<report::PreviewDialog&>(d);
        EXPECT_EQ(p.pageCount(), 1);
        QStringList textos;
        // Gathers every text drawn on the first page, so the checks do not depend on where each
        // one is placed.
        for (const auto& prim : p.document().pages.at(0).primitives)
            textos << prim.text;
        EXPECT_TRUE(textos.contains(QStringLiteral("Listagem Itens")));
        EXPECT_TRUE(textos.contains(QStringLiteral("Feijão")));
        EXPECT_TRUE(textos.contains(QStringLiteral("NOME")));
        return ui::mrCancel;
    });
    lista.B_Print->click();
    EXPECT_TRUE(erros.empty()) << (erros.empty() ? std::string() : erros.front());
}

TEST_F(EntryGrid5Test, PrintWithoutAGridDoesNothing)
{
    // Without a grid there is nothing to list, so the click must open no preview and ask nothing,
    // even though the query has rows.
    lista.Grid = nullptr;
    mostra();
    DialogScript dialogs;
    lista.B_Print->click();
    EXPECT_EQ(dialogs.asked().size(), 0u);
}

} // namespace
