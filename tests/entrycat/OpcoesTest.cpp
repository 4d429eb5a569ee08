// The tab "Opções" of the category detail: the pages, the payment means, the state exceptions,
// the EFD adjustments by state, the freight natures, the document model, the transport and freight
// modalities, the energy note, the options of "Outras" and the Sintegra record types.

#include "DetalheFixture.h"

#include "entrycat/ColunasGrid.h"
#include "framework/TF_PesquisaGlobal.h"
#include "framework/TF_PesquisaGlobal2.h"
#include "ui/Abort.h"
#include "ui/DBCheckBox.h"
#include "ui/DBLookupComboBox.h"
#include "ui/DBMemo.h"
#include "ui/DBRadioGroup.h"
#include "ui/DataGrid.h"

#include <QApplication>
#include <QTabWidget>
#include <QToolButton>

namespace {

using entrycat::TF_Categoria_Nota_Entrada_Detalhe;
using testsupport::DialogScript;
using D = TF_Categoria_Nota_Entrada_Detalhe;

// Adds the states, ICMS histories, freight and transport modalities and credit codes that the
// options tab looks up. escolhe and escolhe2 build the scripted answer to a search window: put the
// cursor on the wanted row and press OK.
class OpcoesTest : public DetalheTest {
protected:
    void SetUp() override
    {
        DetalheTest::SetUp();
        // Inserted out of alphabetical order, so the sorted list MG, RJ, SP expected by the state
        // search cannot come from the order of insertion.
        for (auto [uf, nome] : std::vector<std::pair<const char*, const char*>>{
                 {"SP", "SAO PAULO"}, {"PR", "PARANA"}, {"MG", "MINAS GERAIS"}, {"RJ", "RIO DE JANEIRO"}})
            exec("INSERT INTO KELVO_MAT.ESTADO (UF, NOME) VALUES (:U, :N)", {{"U", db::Value(uf)}, {"N", db::Value(nome)}});
        // Histories 1 and 2 share type, reversal and extra-assessment; 3 differs; 4 is extra-assessment.
        for (auto [id, d, t, e, x] : std::vector<std::tuple<int, const char*, const char*, int, int>>{
                 {1, "CREDITO COMPRA", "C", 0, 0}, {2, "CREDITO OUTRO", "C", 0, 0}, {3, "ESTORNO DEBITO", "D", 1, 0},
                 {4, "ENERGIA EXTRA", "C", 0, 1}})
            exec("INSERT INTO KELVO_FIS.HISTORICO_ICMS (ID_HISTORICO_ICMS, DESCRICAO, TIPO, ESTORNO, EXTRA_APURACAO) "
                 "VALUES (:I, :D, :T, :E, :X)",
                 {{"I", db::Value(id)}, {"D", db::Value(d)}, {"T", db::Value(t)}, {"E", db::Value(e)}, {"X", db::Value(x)}});
        // The form offers codes 0 and 1 under the keys C and F, while the others keep their
        // number. Code 7 is here because it is offered for one NF-e version and left out for the
        // others.
        for (auto [c, d] : std::vector<std::pair<int, const char*>>{
                 {0, "EMITENTE"}, {1, "DESTINATARIO"}, {2, "TERCEIROS"}, {3, "PROPRIO REMETENTE"},
                 {4, "PROPRIO DESTINATARIO"}, {7, "OUTRA"}, {9, "SEM FRETE"}})
            exec("INSERT INTO KELVO_FIS.MODALIDADE_FRETE_NFE VALUES (:C, :D)", {{"C", db::Value(c)}, {"D", db::Value(d)}});
        // The key 5 and the code "01" differ on purpose, so a test can tell whether the key or the
        // code was stored.
        exec("INSERT INTO KELVO_MAT.MODALIDADE_TRANSPORTE (ID_MODALIDADE_TRANSPORTE, CODIGO_MODALIDADE_TRANSPORTE, "
             "DESCRICAO) VALUES (5, '01', 'RODOVIARIO')");
        // 13 is a number and '50' in the next row is text. The freight nature test looks them up
        // with values of these types.
        exec("INSERT INTO KELVO_FIS.BASE_CREDITO_PIS_COFINS VALUES (13, 'OUTRAS OPERACOES')");
        exec("INSERT INTO KELVO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS VALUES ('50', 'CREDITO')");
    }

    // Chooses the row of a TF_PesquisaGlobal2 search whose column holds the value.
    static DialogScript::ModalAction escolhe2(const char* coluna, db::Value valor)
    {
        // coluna and valor are captured by value because the action runs later, when the search
        // opens, long after this function has returned.
        return [coluna, valor](QDialog& p) {
            auto& pesquisa = static_cast<framework::TF_PesquisaGlobal2&>(p);
            // A row that is not found is reported but does not end the action, so OK is still
            // pressed and the modal window does not stay open.
            EXPECT_TRUE(pesquisa.Query.locate(coluna, valor));
            pesquisa.B_OK->click();
            return ui::mrNone;
        };
    }
    // The counterpart for TF_PesquisaGlobal. The cast is unchecked, so the choice between the two
    // helpers has to agree with the window name passed to expectModal.
    static DialogScript::ModalAction escolhe(const char* coluna, db::Value valor)
    {
        return [coluna, valor](QDialog& p) {
            auto& pesquisa = static_cast<framework::TF_PesquisaGlobal&>(p);
            EXPECT_TRUE(pesquisa.Query.locate(coluna, valor));
            pesquisa.B_OK->click();
            return ui::mrNone;
        };
    }
};

// Checks three handlers of the options tab: entering it brings the fiscal page to the front, the
// fiscal box shows or hides ISENTA_VALOR_CONTABIL, and the payment means opens its description for
// 99 alone.
TEST_F(OpcoesTest, EnteringOptionsSelectsTheFiscalParametersAndThePaymentMeansDecideItsDescription)
{
    const int id = categoria("FISCAL", {{"LIVRO_FISCAL", db::Value(0)}});
    DialogScript dialogos;
    abre(id,
         [&](D& f) -> ui::ModalResult {
             // Starts from another inner page, so that the jump to the fiscal parameters can be
             // seen.
             f.PageControl2->setCurrentWidget(f.TabOutras);
             f.PageControl1->setCurrentWidget(f.TabOpcoes);
             EXPECT_EQ(f.PageControl2->currentWidget(), f.TabParametrosFiscais);
             // isVisibleTo also counts hidden parents, so a box on a page that is not in front is
             // reported as not visible. It therefore depends on the page change just checked.
             EXPECT_FALSE(f.caixa("ISENTA_VALOR_CONTABIL")->isVisibleTo(&f));
             // The fiscal box is locked on an existing category; its handler still follows it.
             f.caixa("LIVRO_FISCAL")->setChecked(true);
             f.AdrockDBCheckBox2Click();
             EXPECT_TRUE(f.caixa("ISENTA_VALOR_CONTABIL")->isVisibleTo(&f));
             struct Caso {
                 const char* meio;
                 bool editavel;
             };
             // 99 comes twice with a locked means after it, so the field is both opened and locked
             // again. A handler that worked in one direction only would fail.
             for (const Caso c : {Caso{"99", true}, Caso{"01", false}, Caso{"99", true}, Caso{"17", false}}) {
                 SCOPED_TRACE(c.meio);
                 // The entries begin with the code followed by more text, so the match is on the
                 // start. A code that is missing gives -1, which the next check reports.
                 const int i = f.DBLKPgtoSEFAZ->findText(QString::fromUtf8(c.meio), Qt::MatchStartsWith);
                 EXPECT_GE(i, 0);
                 f.DBLKPgtoSEFAZ->setCurrentIndex(i);
                 f.DBLKPgtoSEFAZExit();
                 EXPECT_EQ(f.DBEditDescMeioPagamento->isReadOnly(), !c.editavel);
                 // The background goes with the lock: white while the description can be typed,
                 // the menu's window colour while it is read-only.
                 EXPECT_EQ(f.DBEditDescMeioPagamento->palette().color(QPalette::Base),
                           c.editavel ? QColor(Qt::white) : QApplication::palette("QMenu").color(QPalette::Window));
             }
             // Every activation runs the handler again.
             f.DBLKPgtoSEFAZ->setCurrentIndex(f.DBLKPgtoSEFAZ->findText(QStringLiteral("99"), Qt::MatchStartsWith));
             f.onActivate();
             EXPECT_FALSE(f.DBEditDescMeioPagamento->isReadOnly());
             f.Cancela();
             return ui::mrCancel;
         },
         dialogos);
}

// Tries both states of the box on a category with an exception and on one without. The include
// button follows the box alone; the delete button also needs a row in the list.
TEST_F(OpcoesTest, TheExceptionButtonsFollowTheBoxAndTheList)
{
    const int vazia = categoria("SEM EXCECAO", {{"PERMITIR_TRANSP_INTERESTADUAL", db::Value(1)}});
    const int cheia = categoria("COM EXCECAO", {{"PERMITIR_TRANSP_INTERESTADUAL", db::Value(1)}});
    exec("INSERT INTO KELVO_MAT.CATEGORIA_EXCECAO_UF_CFOP VALUES (900, :C, 'SP')", {{"C", db::Value(cheia)}});
    struct Caso {
        int categoria;
        bool marcada;
        bool inclui, exclui;
    };
    // The two categories differ in their delete button when ticked: the one without a row gives
    // true and false, the one with SP gives true and true. Unticked, both buttons are off for
    // both.
    const Caso casos[] = {{vazia, true, true, false}, {vazia, false, false, false}, {cheia, true, true, true},
                          {cheia, false, false, false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.categoria) + (c.marcada ? " ticked" : " unticked"));
        DialogScript dialogos;
        abre(c.categoria,
             [&](D& f) -> ui::ModalResult {
                 // Both categories are stored with the box ticked, so one click unticks it and a
                 // second ticks it again. The ticked state is thus reached through the click
                 // handler and not just by opening the form.
                 f.caixa("PERMITIR_TRANSP_INTERESTADUAL")->click();
                 if (c.marcada)
                     f.caixa("PERMITIR_TRANSP_INTERESTADUAL")->click();
                 EXPECT_EQ(f.btnIncluirPermitiAquisicaoServicoTransporteInterestadual->isEnabled(), c.inclui);
                 EXPECT_EQ(f.btnExcluirPermitiAquisicaoServicoTransporteInterestadual->isEnabled(), c.exclui);
                 f.Cancela();
                 return ui::mrCancel;
             },
             dialogos);
    }
}

// Follows a new category from typing to saving. Including a state has to store the category first,
// and the search may not offer a state that stands in some category's list, not even another's.
TEST_F(OpcoesTest, IncludingAStateSavesANewCategoryFirstAndOffersOnlyStatesOfNoList)
{
    const int outra = categoria("OUTRA", {{"PERMITIR_TRANSP_INTERESTADUAL", db::Value(1)}});
    // PR is taken by a different category. Of the four states on file this leaves MG, RJ and SP
    // for the search.
    exec("INSERT INTO KELVO_MAT.CATEGORIA_EXCECAO_UF_CFOP VALUES (900, :C, 'PR')", {{"C", db::Value(outra)}});
    DialogScript dialogos;
    // Filled inside the search action, the first moment the new key is known, and used afterwards
    // to read the rows of that category.
    int nova = 0;
    abre(0,
         [&](D& f) -> ui::ModalResult {
             digita(f.DBEdit2, QStringLiteral("TRANSPORTE"));
             digita(f.DBEdit3, QStringLiteral("1"));
             // A new category starts with payment means 99, which asks for a description. Without
             // this line the save before the search would stop.
             digita(f.DBEditDescMeioPagamento, QStringLiteral("BOLETO"));
             f.caixa("PERMITIR_TRANSP_INTERESTADUAL")->click();
             EXPECT_TRUE(f.btnExcluirPermitiAquisicaoServicoTransporteInterestadual->isEnabled() == false);
             dialogos.expectModal(QStringLiteral("F_PesquisaGlobal2"), [&](QDialog& p) {
                 auto& pesquisa = static_cast<framework::TF_PesquisaGlobal2&>(p);
                 // The new category is stored before its row.
                 nova = q().fieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").asInteger();
                 // Read while the search is still open, which shows that the category was stored
                 // before a state was chosen.
                 EXPECT_EQ(linhas("SELECT DESCRICAO FROM KELVO_MAT.CATEGORIA_NOTA_ENTRADA WHERE SEQUENCIAL_CATEGORIA_ENTRADA = "
                                  + std::to_string(nova)),
                           std::vector<std::string>{"TRANSPORTE"});
                 std::vector<std::string> ufs;
                 for (pesquisa.Query.first(); !pesquisa.Query.eof(); pesquisa.Query.next())
                     ufs.push_back(pesquisa.Query.field(1).asString());
                 EXPECT_EQ(ufs, (std::vector<std::string>{"MG", "RJ", "SP"}));
                 // The trailing blanks belong to the label, so the comparison needs them too.
                 EXPECT_EQ(pesquisa.Query.field(1).displayLabel(), "UF      ");
                 EXPECT_TRUE(pesquisa.Query.locate("Estado", db::Value("SAO PAULO")));
                 pesquisa.B_OK->click();
                 return ui::mrNone;
             });
             f.btnIncluirPermitiAquisicaoServicoTransporteInterestadual->click();
             EXPECT_TRUE(f.btnExcluirPermitiAquisicaoServicoTransporteInterestadual->isEnabled());
             // The table holds just the UF. The state's name has to be there for the grid right
             // after the insert.
             EXPECT_EQ(f.Q_CategoriaExcecaoUfCfop.fieldByName("NOME_UF").asString(), "SAO PAULO");
             EXPECT_EQ(linhas("SELECT UF FROM KELVO_MAT.CATEGORIA_EXCECAO_UF_CFOP WHERE SEQUENCIAL_CATEGORIA_ENTRADA = "
                              + std::to_string(nova)),
                       std::vector<std::string>{"SP"});
             // The category was saved on the way, yet it has to stay in edit so that the user can
             // go on typing.
             EXPECT_EQ(q().state(), db::DataSetState::Edit);
             // Delete asks; No keeps the row.
             dialogos.expectConfirm(QStringLiteral("Deseja excluir o registro?"), ui::mrNo);
             f.btnExcluirPermitiAquisicaoServicoTransporteInterestadual->click();
             // Two rows after No: the new SP and the PR of the other category. The delete with Yes
             // must then take SP alone.
             EXPECT_EQ(linhas("SELECT COUNT(*) FROM KELVO_MAT.CATEGORIA_EXCECAO_UF_CFOP"), std::vector<std::string>{"2"});
             dialogos.expectConfirm(QStringLiteral("Deseja excluir o registro?"), ui::mrYes);
             f.btnExcluirPermitiAquisicaoServicoTransporteInterestadual->click();
             EXPECT_FALSE(f.btnExcluirPermitiAquisicaoServicoTransporteInterestadual->isEnabled());
             f.B_Grava->click();
             return ui::mrNone;
         },
         dialogos);
    // The other category's PR is still there, so the delete was limited to the row of the open
    // category.
    EXPECT_EQ(linhas("SELECT UF FROM KELVO_MAT.CATEGORIA_EXCECAO_UF_CFOP ORDER BY 1"), std::vector<std::string>{"PR"});
    EXPECT_TRUE(erros.empty()) << (erros.empty() ? std::string() : erros.front());
}

} // namespace

namespace {

// Adds one stored category for the EFD adjustment tests, with helpers to place an adjustment and
// to tell on which grid column the cursor stands.
class AjustesTest : public OpcoesTest {
protected:
    int cat = 0;
    void SetUp() override
    {
        OpcoesTest::SetUp();
        cat = categoria("AJUSTES");
    }
    // Writes straight to the table, past the checks of the form, so that a test can set up rows
    // the form itself might refuse. A category of 0 means the fixture's own, and the two
    // adjustment codes are fixed whatever the state.
    void ajuste(int id, const char* finalidade, const char* uf, int historico, int categoria = 0)
    {
        exec("INSERT INTO KELVO_MAT.CATEGORIA_AJUSTES_EFD VALUES (:I, :C, :F, :U, 'SP000001', 'SP010001', :H)",
             {{"I", db::Value(id)}, {"C", db::Value(categoria ? categoria : cat)}, {"F", db::Value(finalidade)},
              {"U", db::Value(uf)}, {"H", db::Value(historico)}});
    }
    // Gives the field name of the grid's current column. The checks are expected to put the cursor
    // on the field that needs correcting, and this is how the tests see it.
    std::string coluna(D& f) { return f.Grid_TabelaAjustes->column(f.Grid_TabelaAjustes->currentIndex().column()).fieldName.toStdString(); }
};

// Posts a complete row with one thing wrong and expects the matching message, the cursor on the
// matching column and the row still in insert. Leaving it there lets the user correct it instead
// of typing it again.
TEST_F(AjustesTest, TheChecksBeforeAnAdjustmentIsPostedStopInTheirOrderAtTheirColumn)
{
    // The existing CP/SP row is what the last case collides with.
    ajuste(900, "CP", "SP", 1);
    struct Caso {
        const char* nome;
        std::vector<std::pair<const char*, db::Value>> valores; // over a complete "CP"/"PR" row
        ui::MessageKind tipo;
        const char* mensagem;
        const char* coluna;
    };
    using V = db::Value;
    // Most cases spoil a single field, so one check alone can fire. The energy case changes two,
    // because purpose EE is valid by itself and fails only with a history that is not
    // extra-assessment, here 1. The duplicate case just moves the row from PR to SP, where row 900
    // already stands.
    const Caso casos[] = {
        {"blank purpose", {{"FINALIDADE", V()}}, ui::MessageKind::Information, "O campo Finalidade deve ser informado!",
         "FINALIDADE"},
        {"unknown purpose", {{"FINALIDADE", V("ZZ")}}, ui::MessageKind::Warning, "Finalidade não cadastrada.", "FINALIDADE"},
        {"blank document code", {{"CODIGO_AJUSTE", V(" ")}}, ui::MessageKind::Information,
         "O campo Código Ajuste Doc. Fiscal deve ser informado!", "CODIGO_AJUSTE"},
        {"blank assessment code", {{"CODIGO_AJUSTE_APURACAO", V()}}, ui::MessageKind::Information,
         "O campo Código Ajuste Apuração ICMS deve ser informado!", "CODIGO_AJUSTE_APURACAO"},
        {"blank history", {{"ID_HISTORICO_ICMS", V()}}, ui::MessageKind::Information,
         "O campo Histórico ICMS deve ser informado!", "ID_HISTORICO_ICMS"},
        {"unknown history", {{"ID_HISTORICO_ICMS", V(77)}}, ui::MessageKind::Warning, "Histórico ICMS 77 não é válido.",
         "DESCRICAO_ICMS"},
        {"energy without extra-assessment", {{"FINALIDADE", V("EE")}, {"ID_HISTORICO_ICMS", V(1)}},
         ui::MessageKind::Warning,
         "Para a finalidade \"Nota de Energia Elétrica\", somente é permitido utilizar o Histórico ICMS do tipo "
         "\"Extra-Apuração.\"",
         "DESCRICAO_ICMS"},
        {"duplicate CP/SP", {{"UF", V("SP")}}, ui::MessageKind::Warning,
         "Atenção! já existe Ajustes cadastrado para a Finalidade e UF informada.", "FINALIDADE"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        DialogScript dialogos;
        abre(cat,
             [&](D& f) -> ui::ModalResult {
                 db::Query& a = f.Qr_Categoria_Ajustes_efd;
                 // The purpose is not among the values set below, so "CP" has to come from the
                 // insert itself. The duplicate case depends on it.
                 a.insert();
                 for (auto [campo, v] : std::vector<std::pair<const char*, db::Value>>{
                          {"UF", V("PR")}, {"CODIGO_AJUSTE", V("PR000001")}, {"CODIGO_AJUSTE_APURACAO", V("PR010001")},
                          {"ID_HISTORICO_ICMS", V(2)}})
                     a.fieldByName(campo).setValue(v);
                 // Applied after the complete row, so the values of the case win over the valid
                 // ones.
                 for (const auto& [campo, v] : c.valores)
                     a.fieldByName(campo).setValue(v);
                 // Brings another tab to the front, so that the jump to the options tab and its
                 // EFD page can be seen when the check stops.
                 f.PageControl1->setCurrentWidget(f.TabGeral);
                 dialogos.expectMessage(c.tipo, QString::fromUtf8(c.mensagem));
                 EXPECT_THROW(a.post(), ui::Abort);
                 EXPECT_EQ(a.state(), db::DataSetState::Insert) << "the row stays for correction";
                 EXPECT_EQ(f.PageControl1->currentWidget(), f.TabOpcoes);
                 EXPECT_EQ(f.PageControl3->currentWidget(), f.TabEFD);
                 EXPECT_EQ(coluna(f), c.coluna);
                 a.cancel();
                 f.Cancela();
                 return ui::mrCancel;
             },
             dialogos);
    }
    // None of the refused rows may have reached the table, which still holds the one placed at the
    // start.
    EXPECT_EQ(linhas("SELECT ID_CATEGORIA_AJUSTES_EFD FROM KELVO_MAT.CATEGORIA_AJUSTES_EFD"),
              std::vector<std::string>{"900"});
}

// Calls the duplicate check directly. For most purposes a second row with the same purpose and
// state is enough. For "D" the histories must also agree in type, reversal and extra-assessment.
TEST_F(AjustesTest, ThePurposeDCountsAsDuplicateOnlyAHistoryOfTheSameKind)
{
    struct Caso {
        const char* finalidade;
        int existente, nova;
        bool duplicado;
    };
    // Histories 1 and 2 are both C, 0, 0, so under D they collide. History 3 differs in type and
    // reversal, and 4 in extra-assessment alone, so neither collides with 1. Under CP the pair 1
    // and 3 does collide, as the history is not looked at.
    const Caso casos[] = {
        {"CP", 1, 3, true}, {"CP", 1, 1, true},   // any other row of purpose and state
        {"D", 1, 2, true},  {"D", 1, 3, false},   // D: type, reversal and extra-assessment
        {"D", 1, 4, false}, {"EE", 4, 4, true},
    };
    // Goes up by two in each round: the first stores 901 for the open category and 902 for another
    // one. After that id - 1 is the key of the category's own row.
    int id = 900;
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.finalidade) + " " + std::to_string(c.existente) + "/" + std::to_string(c.nova));
        exec("DELETE FROM KELVO_MAT.CATEGORIA_AJUSTES_EFD");
        ajuste(++id, c.finalidade, "SP", c.existente);
        ajuste(++id, c.finalidade, "SP", c.existente, cat + 1000); // another category's row never counts
        DialogScript dialogos;
        abre(cat,
             [&](D& f) -> ui::ModalResult {
                 // The arguments are purpose, state, category, row key and history. No row has the
                 // key 5000, so this asks about a new row. The second call passes the key of the
                 // stored row, which must then be left out of the comparison.
                 EXPECT_EQ(f.ExisteAjusteDuplicado(db::Value(c.finalidade), db::Value("SP"), db::Value(cat), db::Value(5000),
                                                   db::Value(c.nova)),
                           c.duplicado);
                 // The row itself is no duplicate of itself.
                 EXPECT_FALSE(f.ExisteAjusteDuplicado(db::Value(c.finalidade), db::Value("SP"), db::Value(cat),
                                                      db::Value(id - 1), db::Value(c.nova)));
                 return ui::mrCancel;
             },
             dialogos);
    }
}

// Takes one adjustment from the add button through the history search to the table and on to its
// deletion. The category itself is not saved, so the row has to be written by its own post.
TEST_F(AjustesTest, AnAdjustmentIsAddedCheckedWrittenAtOnceAndDeleted)
{
    DialogScript dialogos;
    abre(cat,
         [&](D& f) -> ui::ModalResult {
             EXPECT_FALSE(f.Spb_ExcluirBeneficioFiscal->isEnabled());
             dialogos.expectModal(QStringLiteral("F_PesquisaGlobal2"), escolhe2("Estado", db::Value("MINAS GERAIS")));
             // The button asks for the state first and then starts a row with purpose CP and the
             // chosen UF. The cursor lands on the first code still to be typed.
             f.Spb_AdicionarBeneficioFiscal->click();
             db::Query& a = f.Qr_Categoria_Ajustes_efd;
             EXPECT_EQ(a.state(), db::DataSetState::Insert);
             EXPECT_EQ(a.fieldByName("FINALIDADE").asString(), "CP");
             EXPECT_EQ(a.fieldByName("UF").asString(), "MG");
             EXPECT_EQ(coluna(f), "CODIGO_AJUSTE");
             a.fieldByName("CODIGO_AJUSTE").setValue(db::Value("MG000001"));
             a.fieldByName("CODIGO_AJUSTE_APURACAO").setValue(db::Value("MG010001"));
             // The history search: all histories, or only extra-assessment ones for "EE".
             for (auto [finalidade, quantos] : {std::pair{"CP", 4}, std::pair{"EE", 1}}) {
                 a.fieldByName("FINALIDADE").setValue(db::Value(finalidade));
                 // The count is copied into the action as q because a structured binding cannot be
                 // captured directly before C++20.
                 dialogos.expectModal(QStringLiteral("F_PesquisaGlobal2"), [q = quantos](QDialog& p) {
                     auto& pesquisa = static_cast<framework::TF_PesquisaGlobal2&>(p);
                     EXPECT_EQ(pesquisa.Query.recordCount(), q);
                     EXPECT_TRUE(pesquisa.Query.locate("Código Histórico", db::Value(4)));
                     pesquisa.B_OK->click();
                     return ui::mrNone;
                 });
                 f.View_TabelaAjustesID_HISTORICO_ICMSPropertiesButtonClick();
             }
             EXPECT_EQ(a.fieldByName("DESCRICAO_ICMS").asString(), "ENERGIA EXTRA");
             // Leaving the tab posts the row, written at once.
             f.PageControl1->setCurrentWidget(f.TabSintegra);
             // Read from the table with the form still open, which shows that the row does not
             // wait for the save of the category.
             EXPECT_EQ(linhas("SELECT FINALIDADE, UF, CODIGO_AJUSTE, ID_HISTORICO_ICMS FROM KELVO_MAT.CATEGORIA_AJUSTES_EFD"),
                       std::vector<std::string>{"EE|MG|MG000001|4"});
             EXPECT_TRUE(f.Spb_ExcluirBeneficioFiscal->isEnabled());
             dialogos.expectConfirm(QStringLiteral("Deseja excluir o registro?"), ui::mrYes);
             f.Spb_ExcluirBeneficioFiscal->click();
             EXPECT_TRUE(linhas("SELECT * FROM KELVO_MAT.CATEGORIA_AJUSTES_EFD").empty());
             // With its last row gone, the list has to lock the delete button again.
             EXPECT_FALSE(f.Spb_ExcluirBeneficioFiscal->isEnabled());
             f.Cancela();
             return ui::mrCancel;
         },
         dialogos);
}

// Runs the validation of a history typed into the grid. A known code brings its description, an
// empty text clears both fields, and a refused text stops with a warning that quotes it.
TEST_F(AjustesTest, ATypedHistoryIsLookedUpAndTheStoredCodeTypedAgainKeepsIt)
{
    ajuste(900, "CP", "SP", 1);
    struct Caso {
        const char* nome;
        const char* finalidade;
        const char* texto;
        const char* id;        // stored id afterwards
        const char* descricao; // description afterwards
        bool recusa;
    };
    // A refused number stays in the cell, so 55 is kept with an empty description for the user to
    // correct. Text that is not a number leaves the cell empty, even when it starts with a digit.
    // History 2 exists, but under EE it gets the same refusal as an unknown one.
    const Caso casos[] = {
        {"empty", "CP", "", "", "", false},
        {"the stored code", "CP", "1", "1", "CREDITO COMPRA", false},
        {"another code", "CP", "3", "3", "ESTORNO DEBITO", false},
        {"unknown", "CP", "55", "55", "", true},
        {"not extra-assessment under EE", "EE", "2", "2", "", true},
        {"not a number", "CP", "1'; DROP TABLE X", "", "", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        DialogScript dialogos;
        abre(cat,
             [&](D& f) -> ui::ModalResult {
                 db::Query& a = f.Qr_Categoria_Ajustes_efd;
                 a.edit();
                 // The purpose has to be set before the validation, since it decides which
                 // histories count as valid.
                 a.fieldByName("FINALIDADE").setValue(db::Value(c.finalidade));
                 if (c.recusa)
                     dialogos.expectWarning(QStringLiteral("Código Histórico ICMS ") + QString::fromUtf8(c.texto)
                                            + QStringLiteral(" inválido ou não cadastrado."));
                 if (c.recusa) {
                     EXPECT_THROW(f.View_TabelaAjustesID_HISTORICO_ICMSPropertiesValidate(QString::fromUtf8(c.texto)),
                                  ui::Abort);
                 } else {
                     f.View_TabelaAjustesID_HISTORICO_ICMSPropertiesValidate(QString::fromUtf8(c.texto));
                 }
                 EXPECT_EQ(a.fieldByName("ID_HISTORICO_ICMS").asString(), c.id);
                 EXPECT_EQ(a.fieldByName("DESCRICAO_ICMS").asString(), c.descricao);
                 if (c.recusa) {
                     // After a refusal the cursor must stand on the history column, ready for the
                     // correction.
                     EXPECT_EQ(coluna(f), "ID_HISTORICO_ICMS");
                 }
                 a.cancel();
                 f.Cancela();
                 return ui::mrCancel;
             },
             dialogos);
    }
    // Neither the accepted nor the refused codes were posted, so the stored row still has history
    // 1.
    EXPECT_EQ(linhas("SELECT ID_HISTORICO_ICMS FROM KELVO_MAT.CATEGORIA_AJUSTES_EFD"), std::vector<std::string>{"1"});
}

} // namespace

namespace {

// Sets a code on the dataset, runs the field's exit handler and reads the key and description it
// resolved. The two fields treat an unknown code differently: the transport modality warns and
// stops, the document model just goes blank.
TEST_F(OpcoesTest, TheTransportModalityAndTheDocumentModelResolveTheirCodes)
{
    const int id = categoria("FRETE", {{"ID_MODALIDADE_TRANSPORTE", db::Value(5)}, {"ID_MODELO_DOCUMENTO_EFD", db::Value(990)}});
    DialogScript dialogos;
    abre(id,
         [&](D& f) -> ui::ModalResult {
             struct Caso {
                 const char* codigo;
                 bool recusa;
                 const char* idModalidade;
                 const char* descricao;
             };
             // The order matters. The refused 99 must leave the stored key 5 and its description
             // as they were, the blank code then empties both, and "01" has to fill them again
             // from nothing.
             for (const Caso& c : {Caso{"99", true, "5", "RODOVIARIO"}, Caso{"", false, "", ""},
                                   Caso{"01", false, "5", "RODOVIARIO"}}) {
                 SCOPED_TRACE(c.codigo);
                 q().fieldByName("CODIGO_MODALIDADE_TRANSPORTE").setValue(db::Value(c.codigo));
                 if (c.recusa) {
                     dialogos.expectWarning(QStringLiteral("Modalidade de Transporte não encontrada!"));
                     EXPECT_THROW(f.DBEdtModalidadeTranspPadraoExit(), ui::Abort);
                 } else {
                     f.DBEdtModalidadeTranspPadraoExit();
                 }
                 EXPECT_EQ(q().fieldByName("ID_MODALIDADE_TRANSPORTE").asString(), c.idModalidade);
                 EXPECT_EQ(q().fieldByName("DESCRICAO_MODALIDADE_TRANSP").asString(), c.descricao);
             }
             // "XX" starts from a category with a model already set, so the blank key shows that
             // the old one was removed. "57" resolves to the key 32.
             for (auto [codigo, idModelo, descricao] :
                  {std::tuple{"XX", "", ""}, std::tuple{"57", "32", "Conhecimento de Transporte Eletrônico - CT-e"}, std::tuple{"", "", ""}}) {
                 SCOPED_TRACE(codigo);
                 q().fieldByName("CODIGO_MODELO_DOCUMENTO").setValue(db::Value(codigo));
                 f.DBEdit9Exit();
                 EXPECT_EQ(q().fieldByName("ID_MODELO_DOCUMENTO_EFD").asString(), idModelo);
                 EXPECT_EQ(q().fieldByName("DESCRICAO_MODELO_DOCUMENTO").asString(), descricao);
             }
             // A search's choice runs the exit handler.
             dialogos.expectModal(QStringLiteral("F_PesquisaGlobal"), escolhe("Código", db::Value("01")));
             f.b_modalidade->click();
             EXPECT_EQ(q().fieldByName("ID_MODALIDADE_TRANSPORTE").asString(), "5");
             f.Cancela();
             return ui::mrCancel;
         },
         dialogos);
}

// Opens the same category under different NF-e versions and compares the keys of the freight list,
// in their order.
TEST_F(OpcoesTest, TheFreightModalitiesOfferedFollowTheNFeVersion)
{
    const int id = categoria("MODALIDADES");
    // The lists for 3.10 and 4.00 differ in code 7. A version that is not set must give the same
    // list as 3.10.
    for (auto [versao, chaves] : std::vector<std::pair<db::Value, std::vector<std::string>>>{
             {db::Value("3.10"), {"C", "F", "2", "3", "4", "9"}},
             {db::Value("4.00"), {"C", "F", "2", "3", "4", "7", "9"}},
             {db::Value(), {"C", "F", "2", "3", "4", "9"}}}) {
        SCOPED_TRACE(versao.toString());
        // Changed before the form opens, and the form is opened anew in each round, so that it
        // meets the version under test.
        exec("UPDATE KELVO_VEN.PARAMETROS SET VERSAO_XML_NFE = :V", {{"V", versao}});
        DialogScript dialogos;
        abre(id,
             [&, esperadas = chaves](D& f) -> ui::ModalResult {
                 std::vector<std::string> obtidas;
                 for (int i = 0; i < f.DBLkCBTipoFrete->count(); ++i)
                     obtidas.push_back(f.DBLkCBTipoFrete->keyAt(i).toString());
                 EXPECT_EQ(obtidas, esperadas);
                 // The key and the text are different things here: the first entry shows "0 -
                 // EMITENTE", while its key is C.
                 EXPECT_EQ(f.DBLkCBTipoFrete->itemText(0).toStdString(), "0 - EMITENTE");
                 return ui::mrCancel;
             },
             dialogos);
    }
}

// The energy box opens the fiscal book observation and, for a new category with an empty one,
// fills in a default text. Text that is already there must never be replaced.
TEST_F(OpcoesTest, TheEnergyNoteOpensTheObservationAndGivesANewCategoryItsDefault)
{
    const int existente = categoria("ENERGIA", {{"NOTA_ENERGIA_ELETRICA", db::Value(1)},
                                                {"OBSERVACAO_LIVRO_FISCAL", db::Value("PROPRIA")}});
    struct Caso {
        int id;
        const char* memo; // typed before the click (new) or stored
        const char* depois;
    };
    // The first two cases start a new category and tick the box with an empty and with a typed
    // observation. The third opens a category stored with the box ticked, where nothing is clicked
    // and the memo must be open from the start.
    for (const Caso& c : {Caso{0, "", "ENCARGOS E DISTRIBUICAO ENERGIA MERCADO LIVRE"}, Caso{0, "MINHA", "MINHA"},
                          Caso{existente, "PROPRIA", "PROPRIA"}}) {
        SCOPED_TRACE(c.memo);
        DialogScript dialogos;
        abre(c.id,
             [&](D& f) -> ui::ModalResult {
                 ui::DBCheckBox* energia = f.caixa("NOTA_ENERGIA_ELETRICA");
                 if (c.id == 0) {
                     EXPECT_FALSE(f.DBMemoObservacaoLivro->isEnabled());
                     EXPECT_EQ(f.DBMemoObservacaoLivro->palette().color(QPalette::Base),
                               QApplication::palette("QMenu").color(QPalette::Window));
                     // Written through the dataset because the memo is still disabled at this
                     // point.
                     q().fieldByName("OBSERVACAO_LIVRO_FISCAL").setValue(db::Value(c.memo));
                     energia->click();
                     EXPECT_EQ(q().fieldByName("NOTA_ENERGIA_ELETRICA").asString(), "1");
                 }
                 EXPECT_TRUE(f.DBMemoObservacaoLivro->isEnabled());
                 EXPECT_EQ(f.DBMemoObservacaoLivro->palette().color(QPalette::Base),
                           QApplication::palette().color(QPalette::Base));
                 EXPECT_EQ(q().fieldByName("OBSERVACAO_LIVRO_FISCAL").asString(), c.depois);
                 return ui::mrCancel;
             },
             dialogos);
    }
}

// Clicks one box on a new category and checks which other columns it changes and which boxes it
// shows or hides. Each case opens the form anew, so the cases do not influence one another.
TEST_F(OpcoesTest, TheOptionsOfOtherTiesTheBoxesTogether)
{
    // With this billing method the auxiliary quantity can be shown. The end of the test repeats
    // the click under another method.
    exec("UPDATE KELVO.CONFIG_KELVO SET CALCULO_FATURAMENTO = 'METODO_M'");
    struct Caso {
        const char* caixa;
        std::vector<std::pair<const char*, int>> antes; // columns before the click
        std::vector<std::pair<const char*, int>> depois; // columns after
        std::vector<std::pair<const char*, bool>> visiveis;
    };
    // The click toggles the box, so its starting value sets the direction. RELACIONAR_DOCUMENTOS
    // comes twice: from unticked it sets the packing list and manual typing to 1 and clears the
    // receipt check, and from 1 it clears the first two. POSSUI_RECEPCAO_FISICA and
    // POSSUI_RECEPCAO_MATERIAL exclude each other, so ticking one clears the other.
    const Caso casos[] = {
        {"ATUALIZA_ESTOQUE_ENTRADA", {{"POSSUI_RECEPCAO_FISICA", 1}}, {{"POSSUI_RECEPCAO_FISICA", 0}},
         {{"POSSUI_RECEPCAO_FISICA", true}, {"POSSUI_RECEPCAO_MATERIAL", true}}},
        {"OBJETO_CUSTO_ITEM_NOTA_ENTRADA", {{"OBJETO_CUSTO_ITEM_NOTA_ENTRADA", 1}, {"INFORMAR_EQUIPAMENTO_ITEM", 1}},
         {{"INFORMAR_EQUIPAMENTO_ITEM", 0}}, {{"INFORMAR_EQUIPAMENTO_ITEM", false}}},
        {"RELACIONAR_DOCUMENTOS", {{"PERMITIR_DIGITACAO_MANUAL", 0}, {"VALIDA_CANHOTO_APROVACAO_PAGAR", 1}},
         {{"PERMITE_RELACIONAR_ROMANEIO", 1}, {"VALIDA_CANHOTO_APROVACAO_PAGAR", 0}, {"PERMITIR_DIGITACAO_MANUAL", 1}},
         {{"PERMITE_RELACIONAR_ROMANEIO", true}, {"VALIDA_CANHOTO_APROVACAO_PAGAR", true}}},
        {"RELACIONAR_DOCUMENTOS", {{"RELACIONAR_DOCUMENTOS", 1}, {"PERMITE_RELACIONAR_ROMANEIO", 1}},
         {{"PERMITE_RELACIONAR_ROMANEIO", 0}, {"PERMITIR_DIGITACAO_MANUAL", 0}},
         {{"PERMITE_RELACIONAR_ROMANEIO", false}}},
        {"POSSUI_RECEPCAO_FISICA", {{"POSSUI_RECEPCAO_MATERIAL", 1}}, {{"POSSUI_RECEPCAO_FISICA", 1}, {"POSSUI_RECEPCAO_MATERIAL", 0}}, {}},
        {"POSSUI_RECEPCAO_MATERIAL", {{"POSSUI_RECEPCAO_FISICA", 1}}, {{"POSSUI_RECEPCAO_FISICA", 0}, {"POSSUI_RECEPCAO_MATERIAL", 1}}, {}},
        {"VALIDA_COMISSAO_COMPRA", {{"SERVICOS", 1}, {"VALIDA_COMISSAO", 1}, {"VALIDA_FECHAMENTO_FRETE_COMPRA", 1}},
         {{"VALIDA_COMISSAO", 0}, {"VALIDA_COMISSAO_COMPRA", 1}, {"VALIDA_FECHAMENTO_FRETE_COMPRA", 0}}, {}},
        {"SOLICITAR_BOLETIM_OCORRENCIA", {}, {{"SOLICITAR_BOLETIM_OCORRENCIA", 1}},
         {{"INFORMAR_QTDE_AUX_MOV_ESTOQUE", true}}},
        {"SOLICITAR_BOLETIM_OCORRENCIA", {{"SOLICITAR_BOLETIM_OCORRENCIA", 1}}, {{"SOLICITAR_BOLETIM_OCORRENCIA", 0}},
         {{"INFORMAR_QTDE_AUX_MOV_ESTOQUE", false}}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caixa);
        DialogScript dialogos;
        abre(0,
             [&](D& f) -> ui::ModalResult {
                 // The starting values go straight into the dataset, so the click below is the
                 // only one made in the case.
                 for (const auto& [coluna, v] : c.antes)
                     q().fieldByName(coluna).setValue(db::Value(v));
                 f.caixa(c.caixa)->click();
                 for (const auto& [coluna, v] : c.depois)
                     EXPECT_EQ(q().fieldByName(coluna).asString(), std::to_string(v)) << coluna;
                 // isHidden looks at the box's own flag. isVisible would also be false when the
                 // box merely lies on a page that is not in front.
                 for (const auto& [coluna, visivel] : c.visiveis)
                     EXPECT_EQ(!f.caixa(coluna)->isHidden(), visivel) << coluna;
                 // The stock box does not hide the physical reception. It clears and locks it, so
                 // the box is expected to be visible and disabled at once.
                 if (std::string_view(c.caixa) == "ATUALIZA_ESTOQUE_ENTRADA") {
                     EXPECT_FALSE(f.caixa("POSSUI_RECEPCAO_FISICA")->isEnabled());
                 }
                 return ui::mrCancel;
             },
             dialogos);
    }
    // Another billing method never shows the auxiliary quantity.
    exec("UPDATE KELVO.CONFIG_KELVO SET CALCULO_FATURAMENTO = 'METODO_P'");
    DialogScript dialogos;
    abre(0,
         [&](D& f) -> ui::ModalResult {
             f.caixa("SOLICITAR_BOLETIM_OCORRENCIA")->click();
             EXPECT_TRUE(f.caixa("INFORMAR_QTDE_AUX_MOV_ESTOQUE")->isHidden());
             return ui::mrCancel;
         },
         dialogos);
}

// Ticking the service order box on a new category shows the type group and presets M; unticking
// empties the type and hides the group. On a stored category the chosen type is kept and locked.
TEST_F(OpcoesTest, TheServiceOrderTypeIsChosenOnlyForANewCategory)
{
    // Stored with F and not with the preset M, so a preset that overwrote the stored type would be
    // noticed.
    const int existente = categoria("OS", {{"EXIGE_OS_MNT_APLICACAO_DIRETA", db::Value(1)},
                                           {"TIPO_OS_APLICACAO_DIRETA", db::Value("F")}});
    DialogScript dialogos;
    abre(0,
         [&](D& f) -> ui::ModalResult {
             EXPECT_TRUE(f.rgTipoOrdemServico->isHidden());
             f.caixa("EXIGE_OS_MNT_APLICACAO_DIRETA")->click();
             EXPECT_FALSE(f.rgTipoOrdemServico->isHidden());
             EXPECT_TRUE(f.rgTipoOrdemServico->isEnabled());
             EXPECT_EQ(q().fieldByName("TIPO_OS_APLICACAO_DIRETA").asString(), "M");
             // The second click has to leave the column null. An M that stayed behind would store
             // a type for a category that asks for no service order.
             f.caixa("EXIGE_OS_MNT_APLICACAO_DIRETA")->click();
             EXPECT_TRUE(q().fieldByName("TIPO_OS_APLICACAO_DIRETA").isNull());
             EXPECT_TRUE(f.rgTipoOrdemServico->isHidden());
             return ui::mrCancel;
         },
         dialogos);
    abre(existente,
         [&](D& f) -> ui::ModalResult {
             // Called directly, since the box is not clicked on the stored category. The call must
             // neither change F nor open the group.
             f.habilitaTipoOrdemServico();
             EXPECT_EQ(q().fieldByName("TIPO_OS_APLICACAO_DIRETA").asString(), "F");
             EXPECT_FALSE(f.rgTipoOrdemServico->isEnabled());
             return ui::mrCancel;
         },
         dialogos);
}

// Goes through the record boxes, clicks each once and checks its column. Where a box has a type
// group, the group must be enabled exactly while the box is ticked.
TEST_F(OpcoesTest, EachSintegraBoxWritesItsColumnAndOpensItsTypeGroup)
{
    const int id = categoria("SINTEGRA");
    // The names are the endings of both the column and the box, so each has to match the column
    // name exactly, "88_GRF" with its underscore included.
    const char* registros[] = {"50", "51", "53", "54", "55", "60M", "60A", "60I", "61",
                               "70", "71", "74", "75", "76", "77", "88", "88ST", "88_GRF"};
    DialogScript dialogos;
    abre(id,
         [&](D& f) -> ui::ModalResult {
             // Pins the captions as the form has them, so a change of the text has to be made here
             // too.
             EXPECT_EQ(f.caixa("REGISTRO_53")->text(), QStringLiteral("Registro 53 - Subistituição Tributária"));
             EXPECT_EQ(f.caixa("REGISTRO_88_GRF")->text(), QStringLiteral("Registro 88 GRF"));
             for (const char* r : registros) {
                 SCOPED_TRACE(r);
                 const std::string coluna = std::string("REGISTRO_") + r;
                 // Read before the click because a box may start ticked or unticked. The expected
                 // value is the opposite, 1 - antes.
                 const int antes = q().fieldByName(coluna).asInteger();
                 f.caixa(coluna)->click();
                 EXPECT_EQ(q().fieldByName(coluna).asInteger(), 1 - antes);
                 auto tipo = f.tiposRegistro.find("TIPO_REGISTRO_" + std::string(r));
                 // Some records have no type group. For those the lookup finds nothing and the
                 // column check above is all there is.
                 if (tipo != f.tiposRegistro.end()) {
                     EXPECT_EQ(tipo->second->isEnabled(), antes == 0);
                 }
             }
             f.Cancela();
             return ui::mrCancel;
         },
         dialogos);
    // Read from the table after the form was left through Cancela. The string holds key,
    // description and the two columns asked for, here 1 for record 50 and 0 for record 54.
    EXPECT_EQ(tabela("REGISTRO_50, REGISTRO_54"), std::vector<std::string>{std::to_string(id) + "|SINTEGRA|1|0"});
}

} // namespace

namespace {

// The first opening adds a freight nature, fills it through the searches and saves with the row
// still pending. The second makes the write of such a row fail and checks that the category is not
// saved either, then tries the buttons outside edit.
TEST_F(OpcoesTest, FreightNaturesAreAddedOnlyInEditTheirSearchesFillTheCellsAndAPendingRowIsPostedBeforeTheSave)
{
    const int id = categoria("FRETE", {{"FRETE", db::Value(1)}});
    DialogScript dialogos;
    abre(id,
         [&](D& f) -> ui::ModalResult {
             // The grid is locked until a row is added, so typing into it cannot start a row that
             // the button did not prepare.
             EXPECT_TRUE(f.DBGrid1->readOnly());
             f.btn_AddComplemento->click();
             db::Query& n = f.Q_CAT_ENTRADA_NAT_FRETE;
             EXPECT_EQ(n.state(), db::DataSetState::Insert);
             EXPECT_FALSE(f.DBGrid1->readOnly());
             // The button has to supply the category's key and the row's own key, as the user
             // types neither.
             EXPECT_EQ(n.fieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").asInteger(), id);
             EXPECT_FALSE(n.fieldByName("ID_CATEGORIA_ENTRADA_NAT_FRETE").isNull());
             // A cancelled search leaves the cell; a choice fills it.
             dialogos.expectModal(QStringLiteral("F_PesquisaGlobal"), [](QDialog&) { return ui::mrCancel; });
             f.DBGrid1EditButtonClick("CODIGO_CREDITO");
             EXPECT_TRUE(n.fieldByName("CODIGO_CREDITO").isNull());
             dialogos.expectModal(QStringLiteral("F_PesquisaGlobal"), escolhe("Código", db::Value(13)));
             f.DBGrid1EditButtonClick("CODIGO_CREDITO");
             dialogos.expectModal(QStringLiteral("F_PesquisaGlobal"), escolhe("Código", db::Value("50")));
             f.DBGrid1EditButtonClick("CODIGO_SITUACAO_PIS_COFINS");
             // The nature is set directly and not through a search. The lookup below has to turn
             // the stored 2 into its text.
             n.fieldByName("NATUREZA_FRETE").setValue(db::Value(2));
             EXPECT_TRUE(f.lookupNatureza()->textoDe(QStringLiteral("2")).startsWith(QStringLiteral("2 - Operações de Compras")));
             // The save posts the pending row first, written at once, then the category.
             f.B_Grava->click();
             return ui::mrNone;
         },
         dialogos);
    EXPECT_EQ(linhas("SELECT SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_CREDITO, CODIGO_SITUACAO_PIS_COFINS, NATUREZA_FRETE "
                     "FROM KELVO_MAT.CATEGORIA_ENTRADA_NAT_FRETE"),
              std::vector<std::string>{std::to_string(id) + "|13|50|2"});
    // A row whose write fails keeps the form open: the save stops before the category.
    exec("CREATE UNIQUE INDEX KELVO_MAT.IX_NAT_FRETE_TESTE ON KELVO_MAT.CATEGORIA_ENTRADA_NAT_FRETE (NATUREZA_FRETE)");
    abre(id,
         [&](D& f) -> ui::ModalResult {
             f.btn_AddComplemento->click();
             f.Q_CAT_ENTRADA_NAT_FRETE.fieldByName("NATUREZA_FRETE").setValue(db::Value(2));
             // The changed description is a marker. As long as the table still says FRETE, the
             // save has not reached the category.
             q().fieldByName("DESCRICAO").setValue(db::Value("FRETE ALTERADO"));
             f.B_Grava->click();
             EXPECT_TRUE(f.isVisible()) << "the form stays open";
             EXPECT_FALSE(erros.empty()) << "the failed write reaches the error form";
             EXPECT_EQ(tabela(), std::vector<std::string>{std::to_string(id) + "|FRETE"});
             // Outside edit the freight natures cannot be added or deleted.
             f.Q_CAT_ENTRADA_NAT_FRETE.cancelUpdates();
             f.Q_CAT_ENTRADA_NAT_FRETE.close();
             f.Cancela();
             // Takes the category out of edit. Both buttons are then clicked, and the count shows
             // that they neither added nor deleted a row.
             q().cancel();
             f.btn_AddComplemento->click();
             f.btn_ExcluirComplemento->click();
             EXPECT_EQ(linhas("SELECT COUNT(*) FROM KELVO_MAT.CATEGORIA_ENTRADA_NAT_FRETE"), std::vector<std::string>{"1"});
             return ui::mrCancel;
         },
         dialogos);
    // Checked once more after the form has closed, as closing must not save the changed
    // description either.
    EXPECT_EQ(tabela(), std::vector<std::string>{std::to_string(id) + "|FRETE"});
}

} // namespace
