// The list filter: the criterion read against its grammar into a condition with bound values,
// the dialog's buttons writing what it reads, and the list reopened only for a real change.

#include "EntrycatFixture.h"

#include "entrycat/CriterioSelecao.h"
#include "entrycat/EntryGrid2.h"
#include "entrycat/FiltroGlobal.h"
#include "ui/DataGrid.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QToolButton>

namespace {

using entrycat::CampoFiltro;
using entrycat::CriterioInvalido;
using entrycat::InterpretaCriterio;
using entrycat::TF_FiltroGlobal;
using testsupport::DialogScript;

// The field type decides how a literal is bound, so the list has one field of each kind the cases
// use.
const std::vector<CampoFiltro> campos = {{"DESCRICAO", db::FieldType::String},
                                         {"SEQUENCIAL_CATEGORIA_ENTRADA", db::FieldType::Integer},
                                         {"CRIADO", db::FieldType::DateTime},
                                         {"PRECO", db::FieldType::Float}};

// Flattens a condition so that one string comparison covers the SQL text and each parameter's
// name, kind and value, as in "[FILTRO_1=LargeInt:10]".
std::string descreve(const entrycat::CondicaoFiltro& c)
{
    std::string s = c.sql;
    for (const auto& [nome, valor] : c.parametros)
        s += " [" + nome + "=" + std::string(db::kindName(valor.kind())) + ":" + valor.toString() + "]";
    return s;
}

TEST(CriterioSelecao, ReadsTheGrammarIntoFixedTextAndBoundValues)
{
    // Field names come back quoted and in upper case whichever way they were typed. A literal
    // takes the type of its field: '7' against the integer key is bound as the number 7, and 12
    // against DESCRICAO as text. The BETWEEN bounds stay in the order given, even with the later
    // date first, and 1.5 prints as 1,5 because toString writes a decimal comma.
    const std::pair<const char*, const char*> casos[] = {
        {"", ""},
        {" \"DESCRICAO\" like '%abc%'", "\"DESCRICAO\" LIKE :FILTRO_1 [FILTRO_1=String:%abc%]"},
        {"descricao = 'O''BRIEN'", "\"DESCRICAO\" = :FILTRO_1 [FILTRO_1=String:O'BRIEN]"},
        {"\"SEQUENCIAL_CATEGORIA_ENTRADA\" >= 10 AND \"SEQUENCIAL_CATEGORIA_ENTRADA\" < 20",
         "\"SEQUENCIAL_CATEGORIA_ENTRADA\" >= :FILTRO_1 AND \"SEQUENCIAL_CATEGORIA_ENTRADA\" < :FILTRO_2 "
         "[FILTRO_1=LargeInt:10] [FILTRO_2=LargeInt:20]"},
        {"NOT (PRECO <> 1.5 OR preco IS NULL)",
         "NOT (\"PRECO\" <> :FILTRO_1 OR \"PRECO\" IS NULL) [FILTRO_1=Float:1,5]"},
        {"\"CRIADO\" BETWEEN TO_DATE('01/01/2024', 'DD-MM-YYYY') AND TO_DATE('31/12/2023', 'DD-MM-YYYY')",
         "\"CRIADO\" BETWEEN :FILTRO_1 AND :FILTRO_2 [FILTRO_1=DateTime:01/01/2024] [FILTRO_2=DateTime:31/12/2023]"},
        {"DESCRICAO NOT LIKE 'X%' and DESCRICAO is not null",
         "\"DESCRICAO\" NOT LIKE :FILTRO_1 AND \"DESCRICAO\" IS NOT NULL [FILTRO_1=String:X%]"},
        {"PRECO > -2", "\"PRECO\" > :FILTRO_1 [FILTRO_1=Float:-2]"},
        {"\"SEQUENCIAL_CATEGORIA_ENTRADA\" = '7'", "\"SEQUENCIAL_CATEGORIA_ENTRADA\" = :FILTRO_1 [FILTRO_1=LargeInt:7]"},
        {"DESCRICAO = 12", "\"DESCRICAO\" = :FILTRO_1 [FILTRO_1=String:12]"},
        {"DESCRICAO = ' OR 1=1 --'", "\"DESCRICAO\" = :FILTRO_1 [FILTRO_1=String: OR 1=1 --]"},
    };
    for (const auto& [criterio, esperado] : casos)
        EXPECT_EQ(descreve(InterpretaCriterio(criterio, campos)), esperado) << criterio;
}

TEST(CriterioSelecao, RefusesAnythingOutsideTheGrammar)
{
    // Each case has to throw instead of yielding a partial condition. Some have the right shape
    // and fail on the value alone: 31/02/2024 reads like a date, but there is no such day.
    const char* casos[] = {
        "NOME = 'x'",                                    // an unknown field
        "UPPER(DESCRICAO) = 'X'",                        // a function
        "DESCRICAO = 'x' OR 1=1",                        // a literal where a field goes
        "DESCRICAO = 'x'; DELETE FROM KELVO_MAT.CATEGORIA_NOTA_ENTRADA", // a second statement
        "DESCRICAO IN (SELECT DESCRICAO FROM KELVO_MAT.CATEGORIA_NOTA_ENTRADA)", // a sub-query
        "DESCRICAO = 'x' -- comentário",                 // a comment
        "DESCRICAO = 'x' /* comentário */",
        "DESCRICAO = 'aberto",                           // an unterminated text
        "SEQUENCIAL_CATEGORIA_ENTRADA = 'abc'",          // no number
        "CRIADO = '31/02/2024'",                         // no date
        "PRECO LIKE '1%'",                               // LIKE on a number
        "DESCRICAO =",                                   // a value missing
        "(DESCRICAO = 'x'",                              // a parenthesis missing
        "DESCRICAO = TO_DATE('01/01/2024', 'YYYY')",     // another date mask
    };
    for (const char* c : casos)
        EXPECT_THROW(InterpretaCriterio(c, campos), CriterioInvalido) << c;
}

// A list on a table of items whose query has a parameter of its own.
class ListaItens : public entrycat::TF_EntryGrid2 {
public:
    // The query is set up but not opened here, because the fixture creates the ITEM table only
    // later. formCreate() comes last, when the grid and MainTable are in place.
    ListaItens()
    {
        setWindowTitle(QStringLiteral("Itens"));
        itens.setSql("SELECT ID, NOME, PRECO, CRIADO FROM ITEM WHERE PRECO >= :MINIMO ORDER BY ID");
        itens.paramByName("MINIMO").setValue(db::Value(0));
        // Counts each opening of the query, which lets a test tell a reopened list from one left
        // alone.
        itens.afterOpen = [this](db::Query&) { ++aberturas; };
        grade = new ui::DataGrid(areaCliente);
        grade->setDataSource(&ds);
        for (const char* c : {"ID", "NOME", "PRECO", "CRIADO"})
            grade->addColumn(ui::GridColumn(QString::fromUtf8(c), QString::fromUtf8(c), 80));
        MainTable = &itens;
        formCreate();
    }
    // The query is a member of this class and is destroyed before the base destructor runs, so the
    // base pointers to it are cleared first.
    ~ListaItens() override
    {
        itens.close();
        MainTable = MainTableFiltro = nullptr;
    }
    db::Query itens{"itens"};
    // Takes the address of itens, so it has to be declared after it.
    db::DataSource ds{&itens};
    ui::DataGrid* grade;
    int aberturas = 0;
};

class FiltroTest : public EntrycatFixture {
protected:
    void SetUp() override
    {
        EntrycatFixture::SetUp();
        exec("CREATE TABLE ITEM (ID NUMBER(9) NOT NULL PRIMARY KEY, NOME VARCHAR2(40), PRECO NUMBER(15,2), CRIADO DATE)");
        const char* nomes[] = {"Arroz", "Feijão", "O'Brien", "' OR 1=1 --"};
        // Prices and dates rise with the key: Arroz 1.5 on 30/12/2023, Feijão 3 on 31/12/2023,
        // O'Brien 4.5 on 01/01/2024 and the last name 6 on 02/01/2024.
        for (int i = 1; i <= 4; ++i)
            exec("INSERT INTO ITEM VALUES (:I, :N, :P, :D)",
                 {{"I", db::Value(i)}, {"N", db::Value(nomes[i - 1])}, {"P", db::Value(i * 1.5)},
                  {"D", db::Value(base::DateTime::fromParts(2023, 12, 30).addDays(i - 1))}});
        // Shown only now, since the query needs the table and its rows.
        l.onShow();
    }
    std::vector<std::string> nomes()
    {
        // Walks the list's own query, so the result reflects both its filter and its sort. The
        // cursor is left at the end; a test that needs a current row has to move it again.
        std::vector<std::string> r;
        for (l.itens.first(); !l.itens.eof(); l.itens.next())
            r.push_back(l.itens.fieldByName("NOME").asString());
        return r;
    }
    // The filter button, the dialog answered by `acao`.
    void filtra(const std::function<void(TF_FiltroGlobal&)>& acao, DialogScript& dialogos)
    {
        // Registered before the click, because the click runs the modal dialog and returns only
        // once it has closed. The handler returns mrNone, so `acao` itself has to press the button
        // that ends the dialog.
        dialogos.expectModal(QStringLiteral("F_FiltroGlobal"), [acao](QDialog& d) {
            acao(static_cast<TF_FiltroGlobal&>(d));
            return ui::mrNone;
        });
        l.B_Filtro->click();
    }
    static void criterio(TF_FiltroGlobal& f, const char* texto)
    {
        // Types the criterion straight into the memo, past the operator buttons. A refused
        // criterion leaves the dialog visible after OK, and Cancel then closes it so that the
        // modal call can return.
        f.MemoWhere->setPlainText(QString::fromUtf8(texto));
        f.B_OK->click();
        if (f.isVisible())
            f.B_Cancela->click();
    }
    ListaItens l;
};

TEST_F(FiltroTest, TheOperatorButtonsWriteWhatTheCriterionReads)
{
    DialogScript dialogos;
    QString memo;
    filtra(
        [&](TF_FiltroGlobal& f) {
            // The answers are queued before the clicks that ask for them, in click order. The
            // second date does not exist, so it brings up the error and adds nothing to the memo.
            dialogos.expectInputText(QStringLiteral("Contendo"), QStringLiteral(" abc "));
            dialogos.expectInputText(QStringLiteral("Valor igual a"), QStringLiteral("31/12/2023"));
            dialogos.expectInputText(QStringLiteral("Valor igual a"), QStringLiteral("31/02/2023"));
            dialogos.expectError(QStringLiteral("Data Inválida!\n\rEstilo válido : DD/MM/AAAA"));
            // Rows count from zero in the column order of the query: ID, NOME, PRECO, CRIADO.
            f.ListFieldWhere->setCurrentRow(1); // NOME
            f.findChild<QToolButton*>(QStringLiteral("SpeedButton11"))->click();
            // The blanks typed around abc are gone from the pattern.
            EXPECT_EQ(f.MemoWhere->toPlainText(), QStringLiteral(" \"NOME\" like '%abc%'"));
            f.findChild<QToolButton*>(QStringLiteral("SpeedButton8"))->click();
            f.ListFieldWhere->setCurrentRow(3); // CRIADO
            f.findChild<QToolButton*>(QStringLiteral("SpeedButton3"))->click();
            f.findChild<QToolButton*>(QStringLiteral("SpeedButton3"))->click();
            // Copied while the dialog is open, for the comparison after it has closed.
            memo = f.MemoWhere->toPlainText();
            f.B_OK->click();
        },
        dialogos);
    EXPECT_EQ(memo, QStringLiteral(" \"NOME\" like '%abc%' OR  \"CRIADO\" = TO_DATE('31/12/2023', 'DD-MM-YYYY')"));
    // No name contains abc, so Feijão is found through the date alone, which shows that the OR
    // took effect.
    EXPECT_EQ(nomes(), (std::vector<std::string>{"Feijão"}));
    EXPECT_EQ(l.GetCriterioFiltro(), memo.toStdString());
}

TEST_F(FiltroTest, HostileTextIsRefusedOrMatchesOnlyThatVeryText)
{
    struct Caso {
        const char* criterio;
        std::vector<std::string> linhas; // empty: refused
    };
    // A doubled quote stands for one quote inside the text, so the first two cases each find the
    // row with exactly that name. In the third the text closes early, and the OR 1=1 left over is
    // refused because a comparison has to start with a field.
    const Caso casos[] = {
        {"NOME = 'O''Brien'", {"O'Brien"}},
        {"NOME = ''' OR 1=1 --'", {"' OR 1=1 --"}},
        {"NOME = '' OR 1=1 --'", {}},
        {"NOME = 'x'; DROP TABLE ITEM", {}},
        {"NOME IN (SELECT NOME FROM ITEM)", {}},
        {"DONO = 'x'", {}},
        {"NOME = 'x' /* */", {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.criterio);
        DialogScript dialogos;
        filtra(
            [&](TF_FiltroGlobal& f) {
                // Queued inside the dialog, just before the OK click that raises it.
                if (c.linhas.empty())
                    dialogos.expectError(
                        QStringLiteral("Erro no filtro!\rVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\r"));
                criterio(f, c.criterio);
            },
            dialogos);
        if (!c.linhas.empty()) {
            EXPECT_EQ(nomes(), c.linhas);
        }
    }
    // All four rows are still there, so the DROP TABLE text was not run.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM ITEM").toInt(), 4);
}

TEST_F(FiltroTest, TheSameFilterDoesNotReopenTheListAndAChangeOfCaseDoes)
{
    DialogScript dialogos;
    filtra([&](TF_FiltroGlobal& f) { criterio(f, "NOME = 'Arroz'"); }, dialogos);
    // Taken after the first filter, so openings by onShow() and that filter do not count.
    const int depois = l.aberturas;
    EXPECT_EQ(nomes(), (std::vector<std::string>{"Arroz"}));
    filtra([&](TF_FiltroGlobal& f) { criterio(f, "NOME = 'Arroz'"); }, dialogos);
    EXPECT_EQ(l.aberturas, depois);
    // Differs from the active filter only in case, yet it has to reopen the list, because the
    // comparison with the stored names is case-sensitive: 'ARROZ' finds nothing.
    filtra([&](TF_FiltroGlobal& f) { criterio(f, "NOME = 'ARROZ'"); }, dialogos);
    EXPECT_EQ(l.aberturas, depois + 1);
    EXPECT_TRUE(nomes().empty());
    // Cancel neither reopens the list nor changes the criterion in force.
    filtra([&](TF_FiltroGlobal& f) { f.B_Cancela->click(); }, dialogos);
    EXPECT_EQ(l.aberturas, depois + 1);
    EXPECT_EQ(l.GetCriterioFiltro(), "NOME = 'ARROZ'");
}

TEST_F(FiltroTest, TheListsOwnParametersSurviveAFilterAndASort)
{
    l.itens.close();
    // A minimum of 3 leaves out Arroz at 1.5. If the filter or the sort put the parameter back to
    // 0, Arroz would turn up in the lists below.
    l.itens.paramByName("MINIMO").setValue(db::Value(3.0));
    l.itens.open();
    DialogScript dialogos;
    filtra([&](TF_FiltroGlobal& f) { criterio(f, "PRECO < 6"); }, dialogos);
    EXPECT_EQ(nomes(), (std::vector<std::string>{"Feijão", "O'Brien"}));
    // Two clicks on NOME, the first ascending and the second descending.
    l.OnCliqueTitulo(l.grade, 1);
    l.OnCliqueTitulo(l.grade, 1);
    EXPECT_EQ(nomes(), (std::vector<std::string>{"O'Brien", "Feijão"}));
    // A filter after the sort keeps the sort.
    filtra([&](TF_FiltroGlobal& f) { criterio(f, "PRECO < 7"); }, dialogos);
    // The sort column is kept, but the order is ascending again although the last click had left
    // it descending. The name that starts with an apostrophe sorts before the letters, and its
    // price of 6 now passes the filter.
    EXPECT_EQ(nomes(), (std::vector<std::string>{"' OR 1=1 --", "Feijão", "O'Brien"}));
    EXPECT_EQ(l.ULTIMO_ORDER_BY_Filtro, "NOME") << "the sort list the filter kept";
}

TEST_F(FiltroTest, TheTitleToggleCutsAtTheMarkerOrWrapsOnce)
{
    l.OnCliqueTitulo(l.grade, 2);
    // The statement without the title sort. Each expected text below wraps it exactly once, so a
    // click has to replace the part from the marker on instead of wrapping the previous result
    // again.
    const std::string base = l.GetSQLPrincipal();
    EXPECT_EQ(l.itens.sqlText(),
              "SELECT * FROM (" + base + ") X\n/* Clausula ORDER BY */\nORDER BY \"PRECO\" ASC /* ORDER ASC */");
    l.OnCliqueTitulo(l.grade, 2);
    EXPECT_EQ(l.itens.sqlText(),
              "SELECT * FROM (" + base + ") X\n/* Clausula ORDER BY */\nORDER BY \"PRECO\" DESC /* ORDER DESC */");
    // Its price of 6 is the highest, so it leads in descending order.
    EXPECT_EQ(nomes().front(), "' OR 1=1 --");
    l.OnCliqueTitulo(l.grade, 2);
    EXPECT_EQ(l.itens.sqlText(),
              "SELECT * FROM (" + base + ") X\n/* Clausula ORDER BY */\nORDER BY \"PRECO\" ASC /* ORDER ASC */");
    // Another column starts ascending, even though the click before it also left an ascending
    // sort; only a repeated click on the same column flips the direction.
    l.OnCliqueTitulo(l.grade, 1);
    EXPECT_EQ(l.itens.sqlText(),
              "SELECT * FROM (" + base + ") X\n/* Clausula ORDER BY */\nORDER BY \"NOME\" ASC /* ORDER ASC */");
}

TEST_F(FiltroTest, AtualizaValueFieldsRefreshesTheCurrentRowOnlyAndWritesNothing)
{
    // With cached updates, post() keeps the edit in the dataset until applyUpdates() sends it
    // through the modify statement. :OLD_ID binds the key as it was read.
    l.itens.setCachedUpdates(true);
    db::UpdateSql upd;
    upd.setModifySql("UPDATE ITEM SET NOME = :NOME, PRECO = :PRECO WHERE ID = :OLD_ID");
    l.itens.setUpdateObject(&upd);
    l.itens.first();
    l.itens.next();
    l.itens.edit();
    l.itens.fieldByName("NOME").setValue(db::Value("Feijão preto"));
    l.itens.post();
    l.itens.first();
    // Changes row 1 in the database behind the list's back, while row 2 holds an edit that is not
    // yet stored.
    exec("UPDATE ITEM SET NOME = 'Arroz integral', PRECO = 9 WHERE ID = 1");
    l.AtualizaValueFields("ID");
    EXPECT_EQ(l.itens.fieldByName("NOME").asString(), "Arroz integral");
    // The old value has to be refreshed as well, otherwise the new text would look like an edit
    // made in the list.
    EXPECT_EQ(l.itens.fieldByName("NOME").oldValue().toString(), "Arroz integral");
    EXPECT_TRUE(l.itens.updatesPending()) << "the other row's edit is still pending";
    // Sends only the edit of row 2. Row 1 keeps what the direct update wrote, so the refresh has
    // queued nothing.
    l.itens.applyUpdates();
    l.itens.commitUpdates();
    EXPECT_EQ(valor("SELECT NOME FROM ITEM WHERE ID = 2").toString(), "Feijão preto");
    EXPECT_EQ(valor("SELECT NOME FROM ITEM WHERE ID = 1").toString(), "Arroz integral");
    // The argument has to be a field name; a piece of condition text raises an exception.
    EXPECT_THROW(l.AtualizaValueFields("ID = 1 OR 1"), std::exception);
}

} // namespace
