/*
 * Drives the detail form through inserting, changing, viewing and deleting a record of a query
 * with cached updates, over a table that starts with four rows. A test scripts the modal form
 * first; NovoRegistro, AlteraRegistro or ConsultaRegistro then runs the scripted handler, which
 * fills the query's fields and clicks the form's buttons. Results are read from the query's state
 * and cache, from the stored rows through itens(), and from the errors gathered in erros. Rights
 * must be set with restringe before the form is called. Tests that call Grava directly assign
 * MainTable themselves, because no opening method has done it.
 */
#include "BasesFixture.h"

#include "db/DataSource.h"
#include "db/SqlError.h"
#include "db/UpdateSql.h"
#include "framework/DetailGrid5.h"
#include "ui/Abort.h"
#include "ui/DBEdit.h"
#include "ui/DataGrid.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

namespace {

using framework::TF_DetailGrid5;
using testsupport::DialogScript;

// The database error an action raises; nothing when it raises none (another kind of error fails
// the test where it is raised).
std::optional<db::SqlError> erroDoBanco(const std::function<void()>& acao)
{
    // The error is returned by value, so a test can inspect its category and statement and still
    // check what the failed action left behind.
    try {
        acao();
    } catch (const db::SqlError& e) {
        return e;
    }
    return std::nullopt;
}

// The message of the std::runtime_error an action raises; empty when it raises none.
std::string mensagemDe(const std::function<void()>& acao)
{
    try {
        acao();
    } catch (const db::SqlError&) {
        // Caught ahead of std::runtime_error, so a database error can never be mistaken for the
        // message a test compares.
        throw;
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return {};
}

// A detail form as the features build them: an edit, a check box, an action button, an editable
// data grid over a second query and a plain table, besides the base's buttons.
class DetalheItem : public TF_DetailGrid5 {
public:
    DetalheItem()
    {
        nome = new QLineEdit(areaCliente);
        nome->setObjectName(QStringLiteral("E_Nome"));
        ativo = new QCheckBox(QStringLiteral("Ativo"), areaCliente);
        calcula = new QPushButton(QStringLiteral("Calcula"), areaCliente);
        grade = new ui::DataGrid(areaCliente);
        grade->setObjectName(QStringLiteral("Grd_Itens"));
        tabela = new QTableWidget(2, 2, areaCliente);
        dbNome = new ui::DBEdit(areaCliente);
        dbNome->setObjectName(QStringLiteral("DBE_Nome"));
        // Called last, once the controls exist and have their object names, so the form is set up
        // with its full set of children.
        formCreate();
    }
    void FormShow() override
    {
        TF_DetailGrid5::FormShow();
        // Counted after the base handler has run; the tests use the count to tell whether the show
        // handler ran once, ran again or was detached.
        ++mostras;
    }
    QLineEdit* nome;
    QCheckBox* ativo;
    QPushButton* calcula;
    ui::DataGrid* grade;
    QTableWidget* tabela;
    ui::DBEdit* dbNome;
    int mostras = 0;
};

class DetailGrid5Test : public BasesFixture {
protected:
    void SetUp() override
    {
        // gtest builds the query and the form with the fixture object, before SetUp. The database
        // only exists after the base SetUp, so the query is prepared and opened after it.
        BasesFixture::SetUp();
        preparaItens(lista, upd);
        lista.open();
    }
    void TearDown() override
    {
        // The query closes while its connection is still there; the base TearDown then drops the
        // connection and the database.
        lista.close();
        BasesFixture::TearDown();
    }

    // Members are destroyed in reverse order, so the form goes before the query it may still point
    // to through MainTable.
    db::Query lista{"MainTable"};
    db::UpdateSql upd;
    DetalheItem form;
};

// The whole path of a new record: the form puts the query in Insert, the save posts and applies
// it, the hook runs before the commit, and the cache ends up empty.
TEST_F(DetailGrid5Test, NovoRegistroSavesThroughTheTransactionAndEmptiesTheCache)
{
    std::vector<bool> ganchos;
    form.OnCommit = [&](bool exclusao) {
        EXPECT_TRUE(base->inTransaction()) << "the hook runs inside the save's transaction";
        // The flag tells a deletion (true) from a save (false). Recording it in a vector also
        // proves that the hook ran exactly once.
        ganchos.push_back(exclusao);
    };
    DialogScript dialogs;
    dialogs.expectModal(QStringLiteral("F_DetailGrid5"), [&](QDialog&) {
        EXPECT_EQ(lista.state(), db::DataSetState::Insert);
        lista.fieldByName("ID").setAsInteger(10);
        lista.fieldByName("NOME").setAsString("Trigo");
        form.B_Grava->click();
        // The save has already closed the form, so the handler returns mrNone; handlers that leave
        // the form open return mrCancel to close it.
        return ui::mrNone;
    });
    form.NovoRegistro(lista);
    EXPECT_EQ(ganchos, std::vector<bool>{false});
    EXPECT_FALSE(base->inTransaction());
    EXPECT_FALSE(lista.updatesPending());
    EXPECT_EQ(itens().back(), "10|Trigo");
    EXPECT_TRUE(erros.empty());
}

// The edit is never posted by the test: Grava posts it, applies it and ends the transaction it
// found open, instead of leaving the commit to its caller.
TEST_F(DetailGrid5Test, GravaCommitsATransactionItsCallerOpened)
{
    lista.edit();
    lista.fieldByName("NOME").setAsString("Arroz integral");
    form.MainTable = &lista;
    base->startTransaction();
    form.Grava();
    EXPECT_FALSE(base->inTransaction());
    EXPECT_EQ(itens().front(), "1|Arroz integral");
}

TEST_F(DetailGrid5Test, GravaThatFailsRollsBackTheCallersTransactionReturnsToEditAndRaises)
{
    form.MainTable = &lista;
    base->startTransaction();
    // A change made outside the query but inside the same transaction. Its disappearance from row
    // 2 is what shows a real rollback, since the aborted post sends nothing of its own.
    conn->execute("UPDATE ITEM SET NOME = 'na transação' WHERE ID = 2");
    lista.beforePost = [](db::Query&) { throw ui::Abort(); };
    lista.edit();
    lista.fieldByName("NOME").setAsString("Outro");
    EXPECT_THROW(form.Grava(), ui::Abort);
    EXPECT_FALSE(base->inTransaction());
    EXPECT_EQ(lista.state(), db::DataSetState::Edit);
    EXPECT_EQ(itens()[1], "2|Feijão") << "the caller's own change was rolled back with the save";
}

// Here the post into the cache succeeds and the refusal comes later, when the insert reaches the
// table. The record was started with append but ends in Edit, because it is already in the cache,
// and it stays pending so the user can correct the key.
TEST_F(DetailGrid5Test, ApplyThatFailsLeavesTheDatabaseAndPutsThePostedRecordBackInEdit)
{
    form.MainTable = &lista;
    lista.append();
    lista.fieldByName("ID").setAsInteger(1); // the key exists
    lista.fieldByName("NOME").setAsString("Duplicado");
    std::vector<bool> ganchos;
    form.OnCommit = [&](bool e) { ganchos.push_back(e); };
    const auto erro = erroDoBanco([&] { form.Grava(); });
    // ASSERT rather than EXPECT, because the next line dereferences the optional.
    ASSERT_TRUE(erro) << "the duplicate key is the database's refusal";
    EXPECT_EQ(erro->category(), db::SqlError::Category::Constraint) << erro->what();
    // The hook comes after the apply, so a failed apply never reaches it.
    EXPECT_TRUE(ganchos.empty());
    EXPECT_FALSE(base->inTransaction());
    EXPECT_EQ(lista.state(), db::DataSetState::Edit);
    EXPECT_TRUE(lista.updatesPending());
    EXPECT_EQ(itens().size(), 4u);
}

// The update of row 1 has already been applied when the hook throws. The stored name must go back
// to Arroz while the cache still holds Mudado, or a second save would have nothing to write.
TEST_F(DetailGrid5Test, CommitHookFailureUndoesTheAppliedChanges)
{
    form.MainTable = &lista;
    lista.edit();
    lista.fieldByName("NOME").setAsString("Mudado");
    form.OnCommit = [](bool) { throw std::runtime_error("gancho"); };
    EXPECT_THROW(form.Grava(), std::runtime_error);
    EXPECT_EQ(itens().front(), "1|Arroz");
    EXPECT_TRUE(lista.updatesPending()) << "the cache is kept for another try";
}

// One way of calling ExcluiRegistro. The inputs are pergunta (ask or not), retorno (the answer
// assumed when not asking), the scripted resposta and the missing right; exclui is the expected
// outcome.
struct ExclusaoCase {
    const char* nome;
    bool pergunta;
    int retorno;
    std::optional<ui::ModalResult> resposta;
    int noDelete;
    bool exclui;
};

class DetailGrid5Exclusao : public DetailGrid5Test, public ::testing::WithParamInterface<ExclusaoCase> {};

TEST_P(DetailGrid5Exclusao, DeletesOnlyOnYesAndWithTheRight)
{
    const auto& c = GetParam();
    // The delete right is the only one that varies. With noDelete 1 the call must leave the row
    // alone without raising an error.
    restringe(0, 0, c.noDelete);
    DialogScript dialogs;
    // A question is scripted only for the cases that ask, so the others run with no answer
    // prepared.
    if (c.resposta)
        dialogs.expectConfirm(QStringLiteral("Deseja excluir registro?"), *c.resposta);
    std::vector<bool> ganchos;
    form.OnCommit = [&](bool e) { ganchos.push_back(e); };
    lista.first();
    form.ExcluiRegistro(lista, c.pergunta, c.retorno);
    // Of the four starting rows, three remain after a deletion. The cursor was on the first row,
    // so the new front is row 2.
    EXPECT_EQ(itens().size(), c.exclui ? 3u : 4u);
    EXPECT_EQ(ganchos, c.exclui ? std::vector<bool>{true} : std::vector<bool>{});
    if (c.exclui) {
        EXPECT_EQ(itens().front(), "2|Feijão");
        EXPECT_FALSE(lista.updatesPending());
    }
    // An empty resposta also differs from mrNo, so only the case that asked and was answered No
    // goes on to the last check.
    if (!c.pergunta || c.resposta != ui::mrNo)
        return;
    EXPECT_EQ(form.MainTable, nullptr) << "an answer No leaves MainTable unassigned";
}

// Without a question only retorno 6 deletes; 0 and 1 do not. With a question the answer decides
// alone: Yes deletes although retorno is 0, and No keeps the row although retorno is 6.
INSTANTIATE_TEST_SUITE_P(
    Table, DetailGrid5Exclusao,
    ::testing::Values(ExclusaoCase{"RetornoSimSemPergunta", false, 6, std::nullopt, 0, true},
                      ExclusaoCase{"RetornoZeroSemPergunta", false, 0, std::nullopt, 0, false},
                      ExclusaoCase{"RetornoOkNaoExclui", false, 1, std::nullopt, 0, false},
                      ExclusaoCase{"PerguntaRespondidaSim", true, 0, ui::mrYes, 0, true},
                      ExclusaoCase{"PerguntaRespondidaNao", true, 6, ui::mrNo, 0, false},
                      ExclusaoCase{"SemDireitoDeExcluir", false, 6, std::nullopt, 1, false}),
    [](const auto& info) { return std::string(info.param.nome); });

// Unlike a failed save, a failed deletion empties the cache: the row is back among the four of the
// query and nothing is left pending.
TEST_F(DetailGrid5Test, DeletionWhoseApplyFailsBringsTheRowBackAndRaises)
{
    // The statement names a table that does not exist, so the row leaves the query first and the
    // failure comes only when the deletion is applied.
    upd.setDeleteSql("DELETE FROM ITEM_INEXISTENTE WHERE ID = :OLD_ID");
    lista.first();
    const auto erro = erroDoBanco([&] { form.ExcluiRegistro(lista, false, ui::mrYes); });
    ASSERT_TRUE(erro) << "the unknown table is the database's refusal";
    EXPECT_EQ(erro->category(), db::SqlError::Category::NoSuchObject) << erro->what();
    EXPECT_NE(erro->statement().find("ITEM_INEXISTENTE"), std::string::npos) << erro->statement();
    EXPECT_FALSE(base->inTransaction());
    EXPECT_EQ(lista.recordCount(), 4);
    EXPECT_FALSE(lista.updatesPending());
    EXPECT_EQ(itens().size(), 4u);
}

// Opens the same form twice, first without and then with the update right, to check both the lock
// and its undoing. Leaving the form must stay possible while locked.
TEST_F(DetailGrid5Test, UserWithoutUpdateRightSeesEveryWriteControlLockedAndNoQuestion)
{
    restringe(0, 1, 0);
    form.grade->setDataSource(new db::DataSource(&lista));
    ui::GridColumn coluna;
    coluna.name = QStringLiteral("ColNome");
    coluna.fieldName = QStringLiteral("NOME");
    coluna.editable = true;
    form.grade->addColumn(coluna);
    // The grid starts out writable, so a read-only grid inside the form can only come from the
    // lock, and a writable one in the second opening only from the restore.
    form.grade->setReadOnly(false);
    db::DataSource fonte(&lista);
    form.dbNome->bind(&fonte, QStringLiteral("NOME"));
    DialogScript dialogs;
    dialogs.expectModal(QStringLiteral("F_DetailGrid5"), [&](QDialog&) {
        EXPECT_TRUE(form.somenteLeitura());
        for (QWidget* w : std::initializer_list<QWidget*>{form.B_Novo, form.B_Grava, form.ativo, form.calcula})
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        EXPECT_TRUE(form.nome->isReadOnly());
        EXPECT_TRUE(form.dbNome->isReadOnly()) << "data-aware controls are locked too";
        EXPECT_TRUE(form.grade->readOnly());
        EXPECT_TRUE(form.grade->isEnabled()) << "the grid stays browsable";
        EXPECT_EQ(form.tabela->editTriggers(), QAbstractItemView::NoEditTriggers);
        for (QAction* a : {form.Novo1, form.Grava1, form.Adiciona1, form.Modifica1, form.Exclui1})
            EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
        EXPECT_TRUE(form.B_Sair->isEnabled());
        EXPECT_TRUE(form.Sair1->isEnabled());
        // While locked the show handler is detached, after the one run that mostras counts below.
        EXPECT_FALSE(form.showHandlerAttached());
        // Nothing that reaches Grava can write either.
        lista.fieldByName("NOME").setAsString("Mudado");
        EXPECT_EQ(mensagemDe([&] { form.Grava(); }),
                  "Operação não permitida! O usuário não tem permissão para alterar este registro.");
        // No confirmation is scripted: a locked form closes without asking, although a field was
        // changed. In a writable form the same change brings up the question to save.
        form.B_Sair->click();
        return ui::mrNone;
    });
    lista.first();
    form.AlteraRegistro(lista);
    EXPECT_EQ(form.mostras, 1) << "the show handler ran before the lock detached it";
    EXPECT_EQ(itens().front(), "1|Arroz");
    EXPECT_EQ(lista.state(), db::DataSetState::Browse) << "the unsaved change is dropped after the close";

    // The next opening, with the right, gives every control its state back.
    restringe(0, 0, 0);
    // The new user created by restringe has every right, and the form object is the same, so each
    // state checked here has to be restored from the first opening.
    dialogs.expectModal(QStringLiteral("F_DetailGrid5"), [&](QDialog&) {
        EXPECT_FALSE(form.somenteLeitura());
        for (QWidget* w : std::initializer_list<QWidget*>{form.B_Novo, form.B_Grava, form.ativo, form.calcula})
            EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
        EXPECT_FALSE(form.nome->isReadOnly());
        EXPECT_FALSE(form.dbNome->isReadOnly());
        EXPECT_FALSE(form.grade->readOnly());
        EXPECT_NE(form.tabela->editTriggers(), QAbstractItemView::NoEditTriggers);
        for (QAction* a : {form.Novo1, form.Grava1, form.Adiciona1, form.Modifica1, form.Exclui1})
            EXPECT_TRUE(a->isEnabled());
        EXPECT_TRUE(form.showHandlerAttached());
        return ui::mrCancel;
    });
    form.AlteraRegistro(lista);
    // One run for each opening: the handler detached by the lock was attached again in time for
    // the second one.
    EXPECT_EQ(form.mostras, 2);
}

// The missing insert right blocks only the New button and its menu item. Saving stays enabled,
// even when the form was opened by NovoRegistro itself.
TEST_F(DetailGrid5Test, UserWithoutInsertRightHasNewDisabledInEveryOpening)
{
    restringe(1, 0, 0);
    DialogScript dialogs;
    auto verifica = [&](QDialog&) {
        EXPECT_FALSE(form.B_Novo->isEnabled());
        EXPECT_FALSE(form.Novo1->isEnabled());
        EXPECT_TRUE(form.B_Grava->isEnabled());
        return ui::mrCancel;
    };
    // Two openings are scripted in advance with the same checks; NovoRegistro uses up the first
    // and AlteraRegistro the second.
    dialogs.expectModal({}, verifica);
    dialogs.expectModal({}, verifica);
    form.NovoRegistro(lista);
    lista.first();
    form.AlteraRegistro(lista);
}

TEST_F(DetailGrid5Test, ClosingWithPendingUpdatesCancelKeepsTheFormNoDiscards)
{
    DialogScript dialogs;
    dialogs.expectModal({}, [&](QDialog& d) {
        lista.fieldByName("NOME").setAsString("Pendente");
        // Posting moves the change into the cache, so the question must come from pending updates
        // and not only from a record still being edited.
        lista.post();
        dialogs.expectConfirm(QStringLiteral("Dados alterados. Deseja gravar o registro?"), ui::mrCancel);
        form.B_Sair->click();
        EXPECT_TRUE(d.isVisible()) << "Cancel keeps the form open";
        // Each answer is scripted just before the click that needs it, because Cancel leaves the
        // form open and the next click asks again.
        dialogs.expectConfirm(QStringLiteral("Dados alterados. Deseja gravar o registro?"), ui::mrNo);
        form.B_Sair->click();
        EXPECT_FALSE(d.isVisible());
        return ui::mrNone;
    });
    lista.first();
    form.AlteraRegistro(lista);
    // Answering No drops the cached change as well: both the query and the table show Arroz again.
    EXPECT_FALSE(lista.updatesPending());
    EXPECT_EQ(lista.fieldByName("NOME").asString(), "Arroz");
    EXPECT_EQ(itens().front(), "1|Arroz");
}

// The record is still being edited when the form closes, not posted as in the previous test, and
// the answer Yes must post and store it.
TEST_F(DetailGrid5Test, ClosingAndAnsweringYesSaves)
{
    DialogScript dialogs;
    dialogs.expectModal({}, [&](QDialog&) {
        lista.fieldByName("NOME").setAsString("Salvo ao fechar");
        dialogs.expectConfirm(QStringLiteral("Dados alterados"), ui::mrYes);
        form.B_Sair->click();
        return ui::mrNone;
    });
    lista.first();
    form.AlteraRegistro(lista);
    EXPECT_EQ(itens().front(), "1|Salvo ao fechar");
}

TEST_F(DetailGrid5Test, ConsultaRegistroRestoresEachButtonAndItemToItsOwnState)
{
    // Each button is given the opposite state of its own menu item. A restore that copied one to
    // the other, or simply enabled everything, would fail the checks after the close.
    form.B_Grava->setEnabled(true);
    form.Grava1->setEnabled(false);
    form.B_Novo->setEnabled(false);
    form.Novo1->setEnabled(true);
    DialogScript dialogs;
    dialogs.expectModal({}, [&](QDialog&) {
        EXPECT_FALSE(form.B_Grava->isEnabled());
        EXPECT_FALSE(form.Grava1->isEnabled());
        EXPECT_FALSE(form.B_Novo->isEnabled());
        EXPECT_FALSE(form.Novo1->isEnabled());
        // Viewing does not put the query in Edit.
        EXPECT_EQ(lista.state(), db::DataSetState::Browse);
        return ui::mrCancel;
    });
    form.ConsultaRegistro(lista);
    EXPECT_TRUE(form.B_Grava->isEnabled());
    EXPECT_FALSE(form.Grava1->isEnabled());
    EXPECT_FALSE(form.B_Novo->isEnabled());
    EXPECT_TRUE(form.Novo1->isEnabled());
}

TEST_F(DetailGrid5Test, NovoButtonSavesInsertsAndRunsTheShowHandlerAgain)
{
    DialogScript dialogs;
    dialogs.expectModal({}, [&](QDialog&) {
        EXPECT_EQ(form.mostras, 1);
        lista.fieldByName("ID").setAsInteger(20);
        lista.fieldByName("NOME").setAsString("Primeiro");
        // New first saves record 20, then starts another insert in the same open form and runs the
        // show handler a second time. With record 21 saved by the button below, the table holds 4
        // + 2 = 6 rows.
        form.B_Novo->click();
        EXPECT_EQ(form.mostras, 2);
        EXPECT_EQ(lista.state(), db::DataSetState::Insert);
        lista.fieldByName("ID").setAsInteger(21);
        lista.fieldByName("NOME").setAsString("Segundo");
        form.B_Grava->click();
        return ui::mrNone;
    });
    form.NovoRegistro(lista);
    EXPECT_EQ(itens().size(), 6u);
    EXPECT_EQ(itens().back(), "21|Segundo");
}

TEST_F(DetailGrid5Test, SaveErrorFromTheButtonKeepsTheFormOpenInEdit)
{
    // Rejects an empty name at the post, as a feature's own validation would.
    lista.beforePost = [](db::Query& q) {
        if (q.fieldByName("NOME").asString().empty())
            throw std::runtime_error("Informe o nome!");
    };
    DialogScript dialogs;
    dialogs.expectModal({}, [&](QDialog& d) {
        lista.fieldByName("NOME").clear();
        // The error raised under the click goes to the application's exception handler, which adds
        // it to erros; that is why the handler can carry on and correct the name.
        form.B_Grava->click();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(lista.state(), db::DataSetState::Edit);
        lista.fieldByName("NOME").setAsString("Corrigido");
        form.B_Grava->click();
        return ui::mrNone;
    });
    lista.first();
    form.AlteraRegistro(lista);
    EXPECT_EQ(erros, std::vector<std::string>{"Informe o nome!"});
    EXPECT_EQ(itens().front(), "1|Corrigido");
}

// The title click works on a query other than the form's own. A text of one line becomes four: the
// select, both markers and the ordering, and the query is left open on the first name in order.
TEST_F(DetailGrid5Test, TitleSortAppendsTheWhereMarkerWhenTheTextHadNoOrderBy)
{
    db::Query q;
    q.setSql("SELECT ID, NOME FROM ITEM");
    q.open();
    form.CliqueTitulo(q, "NOME");
    EXPECT_EQ(q.sql(), (std::vector<std::string>{"SELECT ID, NOME FROM ITEM", "/* Clausula WHERE */",
                                                 "/* Clausula ORDER BY */", "ORDER BY \"NOME\""}));
    EXPECT_TRUE(q.active());
    EXPECT_EQ(q.fieldByName("NOME").asString(), "Arroz");
}

} // namespace

namespace {

TEST_F(DetailGrid5Test, ReadOnlyModeHasNoLimitOnTheNumberOfControls)
{
    std::vector<QToolButton*> botoes;
    for (int i = 0; i < 600; ++i) {
        botoes.push_back(new QToolButton(form.areaCliente));
        // Indexes 0, 7, 14 up to 595 start disabled: 86 of the 600. A restore that enabled
        // everything would give these the wrong state.
        botoes.back()->setEnabled(i % 7 != 0); // some were disabled by the form itself
    }
    restringe(0, 1, 0);
    DialogScript dialogs;
    dialogs.expectModal({}, [&](QDialog&) {
        EXPECT_TRUE(std::none_of(botoes.begin(), botoes.end(), [](QToolButton* b) { return b->isEnabled(); }));
        return ui::mrCancel;
    });
    form.AlteraRegistro(lista);
    restringe(0, 0, 0);
    // This opening only serves to undo the lock; the states are compared after it closes.
    dialogs.expectModal({}, [](QDialog&) { return ui::mrCancel; });
    form.AlteraRegistro(lista);
    for (int i = 0; i < 600; ++i)
        EXPECT_EQ(botoes[static_cast<std::size_t>(i)]->isEnabled(), i % 7 != 0) << i;
}

} // namespace
