// The writer form of layout 018: its constructor with and without an account, its controls at
// their design defaults once shown (block H off: its options hidden or waiting), and "&Gerar
// Arquivo" with what the caller reads afterwards.

#include "layout018/Layout018Fixture.h"

#include "efd/forms/TF_ExportacaoEFD316.h"

#include "testsupport/FormSnapshot.h"
#include "ui/Abort.h"
#include "ui/Controls.h"
#include "ui/DateEdit.h"
#include "ui/RadioGroup.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>

#include <memory>

using efd::TF_ExportacaoEFD316;

namespace {

// Each test gets this fixture's own database and target file, and builds the forms it needs
// itself, so one test can hold several forms in turn over the same data.
class ExportacaoEFD316Test : public efdtest::Layout018Fixture {
protected:
    // The expectations below rest on this month: company 1, assessment 100, and a period that ends
    // on 31 January 2024.
    ExportacaoEFD316Test() { month = efdtest::buildF0(db().conn()); }

    // Builds a form that is not yet shown, for the fixture's month. The defaults give a null
    // account and the fixture's own path.
    std::unique_ptr<TF_ExportacaoEFD316> form(const db::Value& account = {}, std::string target = {})
    {
        if (target.empty())
            target = path();
        // The blanks around the target are deliberate: the constructor has to strip them for
        // v_caminhoArquivo to equal path(). The 1 after the assessment is what v_geraBloco1010 is
        // expected to hold.
        return std::make_unique<TF_ExportacaoEFD316>(nullptr, month.company, month.assessment, 1, month.start,
                                                     month.end, QString::fromStdString("  " + target + " "), account);
    }
};

TEST_F(ExportacaoEFD316Test, TheConstructorKeepsTheArgumentsAndReadsTheAccount)
{
    // Inserted before any form exists, because the account is read during construction. Only 77
    // gets a row; 78, used further down, has none.
    db().execute("INSERT INTO KELVO_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CONTA, DESCRICAO) "
                 "VALUES (77, '1.1.04.001', 'Estoque de mercadorias')");
    {
        auto f = form();
        EXPECT_EQ(f->objectName(), QStringLiteral("F_ExportacaoEFD316"));
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Escrituração Fiscal Digital - V. 3.1.6"));
        EXPECT_EQ(f->width(), 957);
        EXPECT_EQ(f->height(), 340);
        EXPECT_EQ(f->v_CodigoEmpresa, 1);
        EXPECT_EQ(f->v_idApuracaoIcms, 100);
        EXPECT_EQ(f->v_geraBloco1010, 1);
        EXPECT_EQ(f->v_caminhoArquivo.toStdString(), path()) << "the path is trimmed";
        EXPECT_TRUE(f->getContaContabil().isNull());
        EXPECT_TRUE(f->DBEdtConta->text().isEmpty());
        // Before the form is shown, the base date is the month's last day and can be edited.
        // Showing the form changes both, as the next test finds.
        EXPECT_EQ(f->cxdDataBase->date(), QDate(2024, 1, 31));
        EXPECT_TRUE(f->cxdDataBase->isEnabled());
        EXPECT_FALSE(f->ArquivoGerado());
    }
    {
        auto f = form(db::Value(77));
        EXPECT_EQ(f->getContaContabil().toInt(), 77);
        EXPECT_EQ(f->DBEdtConta->text(), QStringLiteral("1.1.04.001"));
        EXPECT_EQ(f->lblContaContabil->text(), QStringLiteral("Estoque de mercadorias"));
    }
    {
        auto f = form(db::Value(78));
        EXPECT_EQ(f->getContaContabil().toInt(), 78) << "an account without a row is kept";
        EXPECT_TRUE(f->DBEdtConta->text().isEmpty());
    }
}

TEST_F(ExportacaoEFD316Test, TheControlsStandAtTheirDesignDefaults)
{
    auto f = form();
    // One row for each control. Fields left out at the end of a row take the defaults below, so
    // Label4, given only a caption, is expected enabled and visible.
    struct Case {
        const char* name;
        // Left empty, the caption is not compared.
        QString caption;
        QStringList items = {}; // radio groups
        // Items and index are compared for radio groups alone; the other rows carry {} and -1
        // merely to reach the flags that follow.
        int index = -1;
        // The flags go by position: chkItensInativos ends in "true, false", so it is checked and
        // disabled, and visible by default.
        bool checked = false, enabled = true, visible = true;
    } cases[] = {
        {"B_Imprime", QStringLiteral("&Gerar Arquivo"), {}, -1, false, true, true},
        {"B_Visualiza", {}, {}, -1, false, true, false},
        {"cxRadioGroup1", QStringLiteral("Finalidade do Arquivo"),
         {QStringLiteral("Remessa do Arquivo Original"), QStringLiteral("Remessa do Arquivo Substituto")}, 0},
        {"CheckBox2", QStringLiteral("Gerar Bloco H - Inventário Físico"), {}, -1, false, true},
        {"chkRegistroH010", QStringLiteral("Editar Itens do Inventário - RegistroH010"), {}, -1, false, false},
        {"Label4", QStringLiteral("Data Base")},
        {"Label5", QStringLiteral("Opção de Inclusão"), {}, -1, false, true, false},
        {"cxRadioGroup3", {}, {QStringLiteral("Valores do Sistema"), QStringLiteral("Último Processamento"), QStringLiteral("Vazio")}, 0, false, true, false},
        {"Label6", QStringLiteral("Valor Unitário Baseado em"), {}, -1, false, true, false},
        {"cxRadioGroup2ValorUnitario", {},
         {QStringLiteral("Custo do Produto        "), QStringLiteral("Custo Médio Ponderado   "),
          QStringLiteral("Tabela Preço Estoque    "), QStringLiteral("Última Entrada          ")}, 0, false, true, false},
        {"chkItensInativos", QStringLiteral("Não incluir Itens Inativos"), {}, -1, true, false},
        {"L_TabelaPreco", QStringLiteral("Tabela Preço"), {}, -1, false, true, false},
        {"Ed_TabelaPreco", {}, {}, -1, false, true, false},
        {"L_DescricaoTabela", QStringLiteral("<Todos>"), {}, -1, false, true, false},
        {"cxdDataBase", {}, {}, -1, false, false},
        {"DBEdtConta", {}, {}, -1, false, false},
        {"b_conta_contabil", {}, {}, -1, false, false},
        {"GroupBox1", QStringLiteral("Registro H010 - Itens do Inventário"), {}, -1, false, true, false},
        {"b_AdicionaProduto", {}, {}, -1, false, true, false},
        {"b_ExcluiProduto", {}, {}, -1, false, true, false},
    };
    // Must come before the loop, since the states in the table are those the form has after being
    // shown, not those the constructor leaves.
    f->show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* w = ui::control<QWidget>(f.get(), QString::fromUtf8(c.name));
        if (!c.caption.isEmpty()) {
            EXPECT_EQ(ui::caption(w), c.caption);
        }
        if (auto* r = qobject_cast<ui::RadioGroup*>(w)) {
            EXPECT_EQ(r->items(), c.items);
            EXPECT_EQ(r->itemIndex(), c.index);
        }
        if (auto* b = qobject_cast<QCheckBox*>(w)) {
            EXPECT_EQ(b->isChecked(), c.checked);
        }
        if (std::string(c.name) == "B_Visualiza" || std::string(c.name) == "B_Imprime") {
            // A tool bar shows its buttons through their actions.
            bool shown = false;
            // The flag stays false unless an action of the bar carries this button and is visible.
            // The enabled column is not compared for these two buttons.
            for (QAction* a : f->ToolBar1->actions())
                if (f->ToolBar1->widgetForAction(a) == w)
                    shown = a->isVisible();
            EXPECT_EQ(shown, c.visible);
        } else {
            EXPECT_EQ(w->isEnabled(), c.enabled);
            // isVisibleTo takes the parents between the control and the form into account, so a
            // control inside a hidden group box counts as hidden too.
            EXPECT_EQ(w->isVisibleTo(f.get()), c.visible);
        }
    }
    EXPECT_EQ(f->B_Imprime->toolTip(), QStringLiteral("Gerar arquivo"));
    EXPECT_FALSE(f->cxdDataBase->date().isValid()) << "no base date until block H is asked for";
    EXPECT_TRUE(testsupport::FormSnapshot::save(*f, testsupport::FormSnapshot::pathFor(QStringLiteral("efd_exportacao_018.png"))));
}

TEST_F(ExportacaoEFD316Test, GeneratingWritesTheFileAndTellsTheCallerWhetherItDid)
{
    {
        auto f = form();
        // Index 1 is the substitute file, and it reaches the file as the 1 after the layout number
        // in register 0000.
        f->cxRadioGroup1->setItemIndex(1);
        testsupport::DialogScript dialogs;
        dialogs.expectInformation(QStringLiteral("Processamento Concluído!"));
        f->B_ImprimeClick(nullptr);
        EXPECT_TRUE(f->ArquivoGerado());
        EXPECT_TRUE(f->B_Imprime->isEnabled());
        EXPECT_FALSE(f->b_AdicionaProduto->isEnabled());
        EXPECT_EQ(f->nSeq_TabelaPreco, 0);
        // The 15 characters end inside the opening date: "010" is day 01 and the first digit of
        // the month.
        EXPECT_EQ(efdtest::readBytes(path()).substr(0, 15), "|0000|018|1|010");
    }
    {
        auto f = form();
        // Only this box is set; CheckBox2, which asks for block H, is left as it was.
        f->chkRegistroH010->setChecked(true);
        testsupport::DialogScript dialogs;
        dialogs.expectInformation(QStringLiteral("Processamento Concluído!"));
        f->B_ImprimeClick(nullptr);
        EXPECT_TRUE(f->ArquivoGerado());
        EXPECT_FALSE(f->B_Imprime->isEnabled()) << "a run with the inventory edited waits for the editor";
    }
    {
        // Kept for the last block because the deletion stays in force for the rest of the test,
        // and a run without these rows fails.
        db().execute("DELETE FROM KELVO_FIN.CEP");
        auto f = form();
        testsupport::DialogScript dialogs;
        // A failed run shows two messages, the cause and then the general failure, before Abort
        // leaves the click handler.
        dialogs.expectError(QStringLiteral("Não existe cidade cadastrada para o CEP"));
        dialogs.expectInformation(QStringLiteral("Erro ao tentar gerar o arquivo!"));
        EXPECT_THROW(f->B_ImprimeClick(nullptr), ui::Abort);
        EXPECT_FALSE(f->ArquivoGerado());
        // The button is usable again after the failure, so the user can retry on the same form.
        EXPECT_TRUE(f->B_Imprime->isEnabled());
    }
}

TEST_F(ExportacaoEFD316Test, IncluirClausulaInAddsOneRowOfTheKeyList)
{
    auto f = form();
    f->IncluirClausulaIN(2, QStringLiteral("C100"), 12);
    // A null text is read back as an empty column, and 1.5 with a decimal comma, giving "7||1,5".
    f->IncluirClausulaIN(7, QString(), 1.5);
    EXPECT_EQ(db().rows("SELECT CHAVE, CARACTER, NUMERO FROM KELVO.CLAUSULA_IN ORDER BY CHAVE"),
              (std::vector<std::string>{"2|C100|12", "7||1,5"}));
}

} // namespace
