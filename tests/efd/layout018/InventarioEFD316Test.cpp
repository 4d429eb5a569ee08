// The inventory part of the layout-018 writer form on fixture F3: the options' states after the
// show and the clicks (with and without the company's block-K start date), the window's sizes and
// the pop-up; the editor's loads by inclusion option with their questions and audit row, a failed
// load, the grid's rows added, changed and deleted; the price table and the account looked up; and
// the run with block H from the form.

#include "layout018/Layout018Fixture.h"

#include "efd/forms/TF_ExportacaoEFD316.h"

#include "db/Field.h"
#include "framework/RotinasBanco.h"
#include "testsupport/FormSnapshot.h"
#include "ui/Abort.h"
#include "ui/DataGrid.h"
#include "ui/DateEdit.h"
#include "ui/RadioGroup.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

#include <memory>

using efd::TF_ExportacaoEFD316;

namespace {

// Each test starts from F3 with three stored inventory rows: one of 30/01/2024 and two of
// 31/01/2024, the last day of the period and the form's base date. The row of the day before is
// there to show that loads, the grid and the written file keep to the base date. The tests drive
// the form by its public controls and handlers, and script beforehand each dialog they expect.
class InventarioEFD316Test : public efdtest::Layout018Fixture {
protected:
    // The configuration is cut down to one row with the audit flag at 0, and the connection's user
    // is set, because the load test looks for an audit row by ANA even with that flag off. A test
    // that calls freshDatabase() loses all this and has to repeat it.
    InventarioEFD316Test()
    {
        month = efdtest::buildF3(db().conn());
        db().execute("DELETE FROM KELVO.CONFIG_KELVO");
        db().execute("INSERT INTO KELVO.CONFIG_KELVO (ATIVA_LOG_AUDITORIA) VALUES (0)");
        db().conn().setUser("ANA");
    }

    // The form is shown before it is returned, since the tests check the state its show leaves.
    // What it reads from the database has to be prepared before this call. The account is null
    // unless a test passes one.
    std::unique_ptr<TF_ExportacaoEFD316> form(const db::Value& account = {})
    {
        auto f = std::make_unique<TF_ExportacaoEFD316>(nullptr, month.company, month.assessment, 0, month.start, month.end,
                                                       QString::fromStdString(path()), account);
        f->show();
        return f;
    }

    // The stored rows of the company and period: base date, item, quantity.
    std::vector<std::string> stored()
    {
        // The query has no filter, so rows that a load must leave alone are compared too. Null
        // columns come out empty: "M602|1,5||" has neither IND_PROP nor COD_PART. Ordering by
        // IND_PROP last keeps two rows of the same item in a fixed order.
        return db().rows("SELECT TO_CHAR(DATA_BASE, 'DD/MM/YYYY'), COD_ITEM, QTD, IND_PROP, COD_PART FROM KELVO_FIS.INVENTARIO_EFD "
                         "ORDER BY DATA_BASE, COD_ITEM, IND_PROP");
    }

    // These give 31/01/2024 and 30/01/2024, in the same day/month/year form that stored() asks of
    // TO_CHAR, so the two can be joined into expected rows.
    std::string base() const { return month.end.toBrDate(); }
    std::string before() const { return month.end.addDays(-1).toBrDate(); }

    // A load by `opcao`, its question answered `answer`.
    void load(TF_ExportacaoEFD316& f, int opcao, ui::ModalResult answer, const char* question)
    {
        // The option is chosen before the click because it decides which question is asked. The
        // script must be in place before the click too, as the question comes up inside it. Yes
        // lets the handler run to its end; another answer leaves it through ui::Abort, so a
        // refusal that merely returned would fail here.
        f.cxRadioGroup3->setItemIndex(opcao);
        testsupport::DialogScript dialogs;
        dialogs.expectConfirm(QString::fromUtf8(question), answer);
        if (answer == ui::mrYes)
            f.SpeedButton1Click();
        else
            EXPECT_THROW(f.SpeedButton1Click(), ui::Abort);
    }
};

// The three questions belong to the inclusion options by index: this one to 0, kTrazer to 1 and
// kApagar to 2. They are given to the dialog script as the expected text, so a change of wording
// in the form has to be made here as well.
constexpr const char* kSobrepor = "A Opção de Inclusão escolhida irá sobrepor os Valores do Último Processamento feito para "
                                  "esta Empresa e Período, com os Valores do Sistema. Deseja Continuar?";
constexpr const char* kTrazer = "A Opção de Inclusão escolhida irá trazer os dados do Último Processamento feito para esta "
                                "Empresa e Período. Deseja Continuar?";
constexpr const char* kApagar = "A Opção de Inclusão escolhida irá APAGAR os dados do Último Processamento feito para esta "
                                "Empresa e Período. Deseja Continuar?";

TEST_F(InventarioEFD316Test, TheOptionsFollowBlockHAndTheCompanysBlockKStart)
{
    // One company setting and one block H choice, followed by what the form must show for them.
    // The flags from edit onwards are expectations, in the order in which they are checked below.
    struct State {
        const char* what;
        const char* vigencia; // the company's block-K start, "" for none
        bool blockH;
        bool edit, editEnabled, buttonsVisible, gridEditable, load, inclusion, expanded;
    };
    // The last two rows are the two sides of the limit. With a base date of 31/01/2024, a block-K
    // start of 01/02 leaves editing open, while a start on 31/01 itself already closes it: no edit
    // option, no buttons, a read-only grid. Loading, the inclusion options and the expanded window
    // stay available in both.
    const State states[] = {
        {"block H off", "", false, false, false, true, false, false, false, false},
        {"block H on", "", true, true, true, true, true, true, true, true},
        {"block K from after the base date", "2024-02-01", true, true, true, true, true, true, true, true},
        {"block K from the base date", "2024-01-31", true, false, false, false, false, true, true, true},
    };
    for (const State& s : states) {
        SCOPED_TRACE(s.what);
        // An empty start is written as NULL, another as a date literal such as DATE '2024-02-01'.
        // The update comes before the form is created, so each pass opens a new form on its own
        // setting.
        db().execute(std::string("UPDATE KELVO_FIS.EMPRESA SET DATA_VIGENCIA_BLOCO_K = ") +
                     (*s.vigencia ? std::string("DATE '") + s.vigencia + "'" : std::string("NULL")));
        auto f = form();
        // After the show, block H off: no base date, nothing to edit.
        EXPECT_FALSE(f->cxdDataBase->isEnabled());
        EXPECT_FALSE(f->cxdDataBase->date().isValid());
        EXPECT_FALSE(f->GroupBox1->isVisibleTo(f.get()));
        EXPECT_FALSE(f->cxRadioGroup2ValorUnitario->isVisibleTo(f.get()));
        EXPECT_FALSE(f->DBEdtConta->isEnabled());
        // In the first case the box is already unchecked, so this changes nothing and sends no
        // signal; the checks below then see the form just as its show left it.
        f->CheckBox2->setChecked(s.blockH);
        if (s.blockH) {
            EXPECT_EQ(f->cxdDataBase->date(), QDate(2024, 1, 31));
            EXPECT_TRUE(f->cxRadioGroup2ValorUnitario->isVisibleTo(f.get()));
            EXPECT_TRUE(f->DBEdtConta->isEnabled());
            EXPECT_TRUE(f->chkItensInativos->isEnabled());
        }
        EXPECT_EQ(f->chkRegistroH010->isChecked(), s.edit);
        EXPECT_EQ(f->chkRegistroH010->isEnabled(), s.editEnabled);
        // Visibility is asked relative to GroupBox1, not to the form, so the answer does not
        // depend on whether the box itself is hidden. That is why the first case expects true here
        // although its group is collapsed.
        EXPECT_EQ(f->b_AdicionaProduto->isVisibleTo(f->GroupBox1), s.buttonsVisible);
        EXPECT_EQ(!f->cxGrid1DBTableView1->readOnly(), s.gridEditable);
        EXPECT_EQ(f->SpeedButton1->isEnabled(), s.load);
        EXPECT_EQ(f->cxRadioGroup3->isVisibleTo(f.get()), s.inclusion);
        EXPECT_EQ(f->Label5->isVisibleTo(f.get()), s.inclusion);
        EXPECT_EQ(f->GroupBox1->isVisibleTo(f.get()), s.expanded);
        EXPECT_EQ(f->height(), s.expanded ? 657 : 340);
        // F3 stores three rows, but the one of 30/01 does not belong to the base date, which
        // leaves two.
        if (s.expanded) {
            // The stored rows of the base date are shown.
            EXPECT_EQ(f->Q_InventarioEFD.recordCount(), 2);
        }
        // Off again: everything back, the window shrunk.
        f->CheckBox2->setChecked(false);
        EXPECT_FALSE(f->cxdDataBase->isEnabled());
        EXPECT_FALSE(f->chkRegistroH010->isChecked());
        EXPECT_FALSE(f->DBEdtConta->isEnabled());
        EXPECT_TRUE(f->DBEdtConta->text().isEmpty());
        // The Part's 335 is below the controls' least height: the window stops at 340.
        EXPECT_LT(f->height(), 657);
    }
}

TEST_F(InventarioEFD316Test, TheWindowsSizesAndThePopUp)
{
    // ajustaTela is called directly, without block H, so that only the geometry is at work. Widths
    // are checked as a minimum and the top within 2 pixels, while the heights must be exact.
    auto f = form();
    // The Part's geometry, as far as the controls' least sizes let it (the grid's columns take
    // some more width, the options some more height; the platform's frame moves the top).
    f->ajustaTela(true);
    EXPECT_GE(f->width(), 957);
    EXPECT_EQ(f->height(), 657);
    EXPECT_NEAR(f->y(), 50, 2);
    EXPECT_TRUE(f->GroupBox1->isVisibleTo(f.get()));
    f->ajustaTela(false);
    EXPECT_GE(f->width(), 957);
    EXPECT_EQ(f->height(), 340);
    EXPECT_NEAR(f->y(), 172, 2);
    EXPECT_FALSE(f->GroupBox1->isVisibleTo(f.get()));

    struct Item {
        QAction* action;
        const char* caption;
        QKeySequence key;
        bool enabled;
    };
    // The actions are taken as they stand with block H never switched on. "Modifica" is the one
    // expected to be disabled.
    const Item items[] = {{f->Adiciona3, "Adiciona", QKeySequence(Qt::Key_Insert), true},
                          {f->Modifica3, "Modifica", QKeySequence(Qt::ALT | Qt::Key_Return), false},
                          {f->Exclui3, "Exclui", QKeySequence(Qt::CTRL | Qt::Key_Delete), true}};
    ASSERT_EQ(f->PopupMenu4->actions().size(), 3);
    for (const Item& i : items) {
        EXPECT_EQ(i.action->text(), QString::fromUtf8(i.caption));
        EXPECT_EQ(i.action->shortcut(), i.key) << i.caption;
        EXPECT_EQ(i.action->isEnabled(), i.enabled) << i.caption;
    }
    // The grid's columns with their captions and formats; the footer's count and total.
    struct Column {
        const char* field;
        const char* caption;
        bool editable;
        const char* format;
    };
    // Four columns can be typed into: the item's code, the quantity, the unit value and the total.
    // The other four are for display. The order of this table is the order of the grid's columns,
    // as the loop compares them by index.
    const Column columns[] = {{"COD_ITEM", "Código", true, ""},          {"DESCRICAO", "Descrição Item", false, ""},
                              {"TIPO", "Tipo Estoque", false, ""},         {"NOME_ENTIDADE_TERCEIRO", "Entidade Terceiro", false, ""},
                              {"UNID", "Unid", false, ""},                 {"QTD", "Qtde", true, ",0.000"},
                              {"VL_UNIT", "Valor", true, ",0.000000"},     {"VL_ITEM", "Total Item", true, ",0.00"}};
    // This stops the test on a wrong count, so the loop does not ask the grid for columns it
    // lacks.
    ASSERT_EQ(f->cxGrid1DBTableView1->columns(), 8);
    for (int c = 0; c < 8; ++c) {
        EXPECT_EQ(f->cxGrid1DBTableView1->column(c).fieldName, QString::fromUtf8(columns[c].field));
        EXPECT_EQ(f->cxGrid1DBTableView1->column(c).caption, QString::fromUtf8(columns[c].caption));
        EXPECT_EQ(f->cxGrid1DBTableView1->column(c).editable, columns[c].editable) << columns[c].field;
        EXPECT_EQ(f->cxGrid1DBTableView1->column(c).displayFormat, columns[c].format) << columns[c].field;
    }
    // Switching block H on loads the rows that the footer counts and adds up. The total comes from
    // the stored item values, 5,26 + 24,00 = 29,26; multiplying quantity by price would give 1,5 x
    // 3,5 = 5,25 for the first item and 29,25 in all.
    f->CheckBox2->setChecked(true);
    EXPECT_EQ(f->cxGrid1DBTableView1->footerText(0).toStdString(), "2");
    EXPECT_EQ(f->cxGrid1DBTableView1->footerText(7).toStdString(), "29,26");
}

TEST_F(InventarioEFD316Test, EachInclusionOptionWithItsQuestion)
{
    // Each case is one load on a new database: the option, the question it must ask, the answer,
    // and the whole table expected afterwards.
    struct Case {
        const char* what;
        int opcao;
        const char* question;
        ui::ModalResult answer;
        bool semLinhasDaData; // the base date's stored rows removed before the load
        std::vector<std::string> rows;
    };
    const std::vector<std::string> original = {before() + "|PA1|99|0|", base() + "|M602|1,5||", base() + "|PA1|3|0|"};
    // The system's values replace both rows of the base date with three. PA1 now appears twice, 15
    // with IND_PROP 0 and 4 with IND_PROP 1 and participant 45, so the item's code alone does not
    // identify a row. The row of the day before keeps its 99.
    const std::vector<std::string> sistema = {before() + "|PA1|99|0|", base() + "|M602|2,5|0|", base() + "|PA1|15|0|",
                                              base() + "|PA1|4|1|45"};
    // Option 1 needs two cases because its result depends on what is stored: with rows for the
    // base date they are kept as they are, and without them the load falls back on the system's
    // values, the same result as option 0.
    const Case cases[] = {
        {"system values, No", 0, kSobrepor, ui::mrNo, false, original},
        {"system values, Yes", 0, kSobrepor, ui::mrYes, false, sistema},
        {"last processing with rows, Yes: kept", 1, kTrazer, ui::mrYes, false, original},
        {"last processing without rows, Yes: the system's", 1, kTrazer, ui::mrYes, true, sistema},
        {"empty, No", 2, kApagar, ui::mrNo, false, original},
        {"empty, Yes: only the base date's rows go", 2, kApagar, ui::mrYes, false, {before() + "|PA1|99|0|"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases change the stored rows and the log, so each starts again from a new database,
        // with the constructor's setup repeated in full. Without it, the count of audit rows below
        // would include those of earlier cases.
        freshDatabase();
        month = efdtest::buildF3(db().conn());
        db().execute("DELETE FROM KELVO.CONFIG_KELVO");
        db().execute("INSERT INTO KELVO.CONFIG_KELVO (ATIVA_LOG_AUDITORIA) VALUES (0)");
        db().conn().setUser("ANA");
        if (c.semLinhasDaData)
            db().execute("DELETE FROM KELVO_FIS.INVENTARIO_EFD WHERE DATA_BASE = :d", {{"d", db::Value(month.end)}});
        auto f = form();
        f->CheckBox2->setChecked(true);
        load(*f, c.opcao, c.answer, c.question);
        const std::vector<std::string> want =
            c.semLinhasDaData || c.answer == ui::mrYes || c.rows != original ? c.rows : original;
        // The expected list includes the row of 30/01, which the grid does not show. The grid's
        // count below is therefore one less: 4 stored rows give 3 shown, and the emptied inventory
        // gives 0.
        EXPECT_EQ(stored(), want);
        // A refused load must leave no trace in the log either, and the state of the buttons is
        // not checked for it.
        if (c.answer != ui::mrYes) {
            EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM KELVO.LOG_KELVO").toInt(), 0);
            continue;
        }
        // The grid shows the base date's rows; the buttons and the generation are enabled; the base
        // date waits.
        EXPECT_EQ(f->Q_InventarioEFD.recordCount(), static_cast<int>(want.size()) - 1);
        EXPECT_TRUE(f->b_AdicionaProduto->isEnabled());
        EXPECT_TRUE(f->B_Imprime->isEnabled());
        EXPECT_FALSE(f->cxdDataBase->isEnabled());
        // The audit row names the writer's company.
        static const char* const opcoes[] = {"Valores do Sistema", "Último Processamento", "Vazio"};
        // Comparing the whole list also proves that one load writes exactly one audit row. The row
        // carries the connection's user, the period, the base date and the caption of the chosen
        // option.
        EXPECT_EQ(db().rows("SELECT USUARIO, FORM, ACTION, OBSERVACAO FROM KELVO.LOG_KELVO"),
                  (std::vector<std::string>{"ANA|F_ExportacaoEFD|Insert| Empresa: 1 Período: 01/01/2024 a 31/01/2024 Data Base: "
                                            "31/01/2024 Opção de Inclusão: " +
                                            std::string(opcoes[c.opcao])}));
    }
}

TEST_F(InventarioEFD316Test, AFailedLoadLeavesTheStoredRowsAsTheyWere)
{
    // The third identifier the load draws is taken by a row of another base date.
    const db::Value next = db().scalar("SELECT KELVO_FIS.SQ_INVENTARIO_EFD.NEXTVAL FROM DUAL");
    // The load of the system's values stores three rows. If the sequence has just given 10, the
    // load draws 11, 12 and 13, and the 13 is taken here, so it fails on its last row with two
    // already inserted. The blocking row is of 29/01, so that clearing the base date's rows does
    // not remove it.
    db().execute("INSERT INTO KELVO_FIS.INVENTARIO_EFD (ID_INVENTARIO_EFD, EMPRESA, DATA_INICIAL, DATA_FINAL, DATA_BASE, "
                 "COD_ITEM, UNID, QTD, VL_UNIT) VALUES (:id, '1', :ini, :fim, :d, 'PA1', 'CX', 1, 1)",
                 {{"id", db::Value(next.toInt64() + 3)}, {"ini", db::Value(month.start)}, {"fim", db::Value(month.end)},
                  {"d", db::Value(month.end.addDays(-2))}});
    // Taken after the blocking row is in, so that row is part of what must be found again.
    const std::vector<std::string> antes = stored();
    auto f = form();
    f->CheckBox2->setChecked(true);
    f->cxRadioGroup3->setItemIndex(0);
    testsupport::DialogScript dialogs;
    dialogs.expectConfirm(QString::fromUtf8(kSobrepor), ui::mrYes);
    // The kind of error is left open; what counts is the next check, that neither the removal of
    // the old rows nor the first new ones remain.
    EXPECT_ANY_THROW(f->SpeedButton1Click());
    EXPECT_EQ(stored(), antes);
}

TEST_F(InventarioEFD316Test, TheGridsRowsAreAddedChangedAndDeleted)
{
    auto f = form();
    f->CheckBox2->setChecked(true);
    // A load would enable these buttons, as the inclusion test shows for adding. Enabling them by
    // hand leaves F3's stored rows untouched for this test.
    f->b_AdicionaProduto->setEnabled(true);
    f->b_ExcluiProduto->setEnabled(true);
    f->b_AdicionaProdutoClick();
    // Setting the code is enough to fill in the description and the unit from the item's
    // registration, before the row is posted.
    f->Q_InventarioEFD.fieldByName("COD_ITEM").setValue(db::Value(std::string("M602")));
    EXPECT_EQ(f->Q_InventarioEFD.fieldByName("DESCRICAO").asString(), "Farinha de trigo");
    EXPECT_EQ(f->Q_InventarioEFD.fieldByName("UNID").asString(), "KG");
    f->Q_InventarioEFD.fieldByName("QTD").setValue(db::Value(1.25));
    // The total follows from quantity and unit value: 1,25 x 3,333333 = 4,16666625, which becomes
    // 4,17.
    f->Q_InventarioEFD.fieldByName("VL_UNIT").setValue(db::Value(3.333333));
    // At the two decimals the row stores.
    EXPECT_DOUBLE_EQ(f->Q_InventarioEFD.fieldByName("VL_ITEM").asFloat(), 4.17);
    f->Q_InventarioEFD.post();
    // The quantity 1,25 tells the new row from F3's own M602 row, which has 1,5. The row must have
    // been given the base date without the test setting it, and its IND_PROP and COD_PART stay
    // null.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM KELVO_FIS.INVENTARIO_EFD WHERE QTD = 1.25 AND IND_PROP IS NULL "
                          "AND COD_PART IS NULL AND TRUNC(DATA_BASE) = :d",
                          {{"d", db::Value(month.end)}})
                  .toInt(),
              1);

    // An item no one registered: the warning, and the row is not stored.
    f->b_AdicionaProdutoClick();
    {
        // The warning is expected twice because the code is checked twice: when it is set, which
        // keeps "XYZ" in the field with no description, and again at the post, which then aborts.
        testsupport::DialogScript dialogs;
        dialogs.expectWarning(QStringLiteral("Item não cadastrado!"));
        dialogs.expectWarning(QStringLiteral("Item não cadastrado!"));
        f->Q_InventarioEFD.fieldByName("COD_ITEM").setValue(db::Value(std::string("XYZ")));
        EXPECT_EQ(f->Q_InventarioEFD.fieldByName("COD_ITEM").asString(), "XYZ");
        EXPECT_TRUE(f->Q_InventarioEFD.fieldByName("DESCRICAO").isNull());
        EXPECT_THROW(f->Q_InventarioEFD.post(), ui::Abort);
    }
    // Drops the refused row, so that the steps below move over and delete stored rows.
    f->Q_InventarioEFD.cancel();
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM KELVO_FIS.INVENTARIO_EFD WHERE COD_ITEM = 'XYZ'").toInt(), 0);

    // Deleting asks; the pop-up's "Exclui" does nothing while the button is disabled.
    f->Q_InventarioEFD.first();
    // Four rows at this point: F3's three and the M602 added above.
    const int antes = db().scalar("SELECT COUNT(*) FROM KELVO_FIS.INVENTARIO_EFD").toInt();
    {
        testsupport::DialogScript dialogs;
        dialogs.expectConfirm(QStringLiteral("Deseja excluir registro?"), ui::mrNo);
        // Unlike a refused load, a refused deletion returns normally, without ui::Abort.
        f->b_ExcluiProdutoClick();
    }
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM KELVO_FIS.INVENTARIO_EFD").toInt(), antes);
    // No dialog is scripted for this click, since the menu entry must stop at the disabled button
    // before it asks anything.
    f->b_ExcluiProduto->setEnabled(false);
    f->Exclui3Click();
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM KELVO_FIS.INVENTARIO_EFD").toInt(), antes);
    f->b_ExcluiProduto->setEnabled(true);
    {
        testsupport::DialogScript dialogs;
        dialogs.expectConfirm(QStringLiteral("Deseja excluir registro?"), ui::mrYes);
        f->Exclui3Click();
    }
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM KELVO_FIS.INVENTARIO_EFD").toInt(), antes - 1);
}

TEST_F(InventarioEFD316Test, ThePriceTableAndTheAccountFoundOrNot)
{
    auto f = form();
    f->CheckBox2->setChecked(true);
    // The price table's field belongs to the third choice of unit value; going back to the second
    // one further down hides it again.
    f->cxRadioGroup2ValorUnitario->setItemIndex(2);
    EXPECT_TRUE(f->Ed_TabelaPreco->isVisibleTo(f.get()));
    EXPECT_EQ(f->Ed_TabelaPreco->text(), QStringLiteral("0"));
    f->Ed_TabelaPreco->setText(QStringLiteral("50"));
    // Setting the text does not move the focus, so the exit handler that does the lookup is called
    // directly. The user types the table's code, 50, while the form keeps its key, 5.
    f->Ed_TabelaPrecoExit();
    EXPECT_EQ(f->nSeq_TabelaPreco, 5);
    EXPECT_EQ(f->L_DescricaoTabela->text(), QStringLiteral("Inventário"));
    // The field still holds "50", so the next exit looks up the same table, now cancelled. The
    // error clears the field, and leaving it empty then returns to "0" and no table.
    db().execute("UPDATE KELVO_VEN.TABELA_PRECO SET CANCELADO = 1");
    {
        testsupport::DialogScript dialogs;
        dialogs.expectError(QStringLiteral("Tabela de Preço não cadastrada ou está cancelada!"));
        EXPECT_THROW(f->Ed_TabelaPrecoExit(), ui::Abort);
    }
    EXPECT_TRUE(f->Ed_TabelaPreco->text().isEmpty());
    f->Ed_TabelaPrecoExit();
    EXPECT_EQ(f->Ed_TabelaPreco->text(), QStringLiteral("0"));
    EXPECT_EQ(f->L_DescricaoTabela->text(), QStringLiteral("<Nenhuma>"));
    f->cxRadioGroup2ValorUnitario->setItemIndex(1);
    EXPECT_FALSE(f->Ed_TabelaPreco->isVisibleTo(f.get()));

    // The account follows the same pattern of text and exit. A failed lookup clears the text but
    // keeps the last valid account, so what the field shows and what getContaContabil() returns
    // can differ.
    f->DBEdtConta->setText(QStringLiteral("9101"));
    f->DBEdtContaExit();
    EXPECT_EQ(f->getContaContabil().toInt(), 9101);
    EXPECT_EQ(f->lblContaContabil->text(), QStringLiteral("Estoques"));
    f->DBEdtConta->setText(QStringLiteral("4242"));
    {
        testsupport::DialogScript dialogs;
        dialogs.expectWarning(QStringLiteral(
            "Conta Contábil inexistente, inativa ou não pertence à empresa selecionada! Por favor, verifique!"));
        EXPECT_THROW(f->DBEdtContaExit(), ui::Abort);
    }
    EXPECT_TRUE(f->DBEdtConta->text().isEmpty());
    EXPECT_EQ(f->getContaContabil().toInt(), 9101) << "the account chosen before stays";
}

TEST_F(InventarioEFD316Test, GeneratingWithBlockHFromTheForm)
{
    auto f = form();
    f->CheckBox2->setChecked(true);
    {
        // Without a base date, nothing is started.
        f->cxdDataBase->setDate(QDate());
        // This script ends with its block, before the second run sets up its own. The missing date
        // stops the run at the warning, before a file is generated.
        testsupport::DialogScript dialogs;
        dialogs.expectWarning(QStringLiteral("Informe a Data Base do inventário!"));
        EXPECT_THROW(f->B_ImprimeClick(nullptr), ui::Abort);
        EXPECT_FALSE(f->ArquivoGerado());
    }
    f->cxdDataBase->setDate(QDate(2024, 1, 31));
    f->DBEdtConta->setText(QStringLiteral("9101"));
    f->DBEdtContaExit();
    // The option is chosen but no load is run, so the file is written from the rows F3 stored.
    f->cxRadioGroup3->setItemIndex(1);
    {
        testsupport::DialogScript dialogs;
        // F3's items without NCM are reported.
        dialogs.expectMessage(ui::MessageKind::Information, efd::RB_Inscricao::pergunta(), ui::mrNo);
        dialogs.expectInformation(QStringLiteral("Processamento Concluído!"));
        f->B_ImprimeClick(nullptr);
    }
    ASSERT_TRUE(f->ArquivoGerado());
    // The base date's two rows are written and the 99 of the day before is not. The total of M602
    // is the stored 5,26, although 1,5 x 3,5 is 5,25, and the account typed as 9101 appears as
    // 1.1.01.
    const std::string bytes = efdtest::readBytes(path());
    // The stored rows of the base date, under the chosen account.
    EXPECT_EQ(linesOf(bytes, "H010"),
              (std::vector<std::string>{"|H010|M602|KG|1,500|3,500000|5,26|0|||1.1.01|5,26|",
                                        "|H010|PA1|CX|3,000|8,000000|24,00|0|||1.1.01|24,00|"}));
    EXPECT_EQ(findings(bytes), "");
    EXPECT_FALSE(f->B_Imprime->isEnabled()) << "the editor's next load enables it again";
}

TEST_F(InventarioEFD316Test, ThePictureOfTheExpandedForm)
{
    auto f = form();
    f->CheckBox2->setChecked(true);
    // The check is that the picture could be saved; nothing here compares it with another one.
    EXPECT_TRUE(testsupport::FormSnapshot::save(*f, testsupport::FormSnapshot::pathFor(QStringLiteral("efd_exportacao_018_inventario.png"))));
}

} // namespace
