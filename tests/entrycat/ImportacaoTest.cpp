// The tabs "Importação XML" and "Usuários" of the category detail, the code-pair dialog, and a
// user with the update restriction trying every child action of the detail.

#include "DetalheFixture.h"

#include "entrycat/AdicionaDEPARA.h"
#include "framework/TF_PesquisaGlobal.h"
#include "framework/TF_PesquisaGlobal2.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "ui/Abort.h"
#include "ui/DBCheckBox.h"
#include "ui/DBText.h"
#include "ui/DataGrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>

namespace {

using entrycat::F_AdicionaDEPARA;
using entrycat::TF_AdicionaDEPARA;
using entrycat::TF_Categoria_Nota_Entrada_Detalhe;
using testsupport::DialogScript;
using D = TF_Categoria_Nota_Entrada_Detalhe;
using Mapa = D::Mapa;

// Compared with the caption of the last message box in the code check test, so the text has to
// match it character for character, dots and colons included.
const QString kInformacao = QStringLiteral(".:: Informação ::.");

// Adds the code tables and database users that the import and user tabs look up, on top of the
// base fixture's data. pares reads a map back from its table, while digitaPar fills the pair
// dialog, so a test can compare what was typed with what was stored.
class ImportacaoTest : public DetalheTest {
protected:
    void SetUp() override
    {
        DetalheTest::SetUp();
        // These numbers make 1102, 1403 and 2102 known operation natures. The tests use 9999 and
        // 7777 as unknown ones, so neither may be added here.
        for (auto [c, n] : std::vector<std::pair<int, const char*>>{{1102, "COMPRA"}, {1403, "COMPRA ST"}, {2102, "COMPRA FORA"}})
            exec("INSERT INTO KELVO_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, NOME) VALUES (:C, :N)",
                 {{"C", db::Value(c)}, {"N", db::Value(n)}});
        // The ICMS codes are text with leading zeros. "060" is on file and "60" is not, which the
        // code check test relies on to show that the zero counts.
        for (auto [c, n] : std::vector<std::pair<const char*, const char*>>{{"000", "TRIBUTADA"}, {"060", "COBRADO ST"}})
            exec("INSERT INTO KELVO_FIS.SITUACAO_TRIBUTARIA VALUES (:C, :N)", {{"C", db::Value(c)}, {"N", db::Value(n)}});
        // Only 00 and 49 exist for IPI, so "99" can serve as the unknown code of that map.
        for (auto [c, n] : std::vector<std::pair<const char*, const char*>>{{"00", "ENTRADA RECUPERACAO"}, {"49", "OUTRAS"}})
            exec("INSERT INTO KELVO_FIS.SITUACAO_TRIBUTARIA_IPI VALUES (:C, :N)", {{"C", db::Value(c)}, {"N", db::Value(n)}});
        // The modify test reads these descriptions back in the dialog: 50 has to show CREDITO and
        // 01 ALIQUOTA BASICA.
        for (auto [c, n] : std::vector<std::pair<const char*, const char*>>{{"01", "ALIQUOTA BASICA"}, {"50", "CREDITO"}})
            exec("INSERT INTO KELVO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS VALUES (:C, :N)", {{"C", db::Value(c)}, {"N", db::Value(n)}});
        // The role's holders ANA (listed below) and BRUNO, CARLA without the role, and O'NEIL.
        for (auto [n, nome, tipo] : std::vector<std::tuple<int, const char*, int>>{
                 {201, "ANA", 1}, {202, "BRUNO", 1}, {203, "CARLA", 1}, {204, "O'NEIL", 1}, {205, "OUTRO_PAPEL", 0}})
            exec("INSERT INTO SYS.USER$ (USER#, NAME, TYPE#) VALUES (:N, :M, :T)",
                 {{"N", db::Value(n)}, {"M", db::Value(nome)}, {"T", db::Value(tipo)}});
        // Privilege 100 is the grant that makes a user eligible in the user search. ANA, BRUNO and
        // O'NEIL get it, and CARLA (203) is left out on purpose.
        for (int n : {201, 202, 204})
            exec("INSERT INTO SYS.SYSAUTH$ (GRANTEE#, PRIVILEGE#) VALUES (:N, 100)", {{"N", db::Value(n)}});
        // CARLA does hold a grant, but of 205, the OUTRO_PAPEL row. A search that accepted a grant
        // of some other role would list her, and the user test would then fail on its expected
        // names.
        exec("INSERT INTO SYS.SYSAUTH$ (GRANTEE#, PRIVILEGE#) VALUES (203, 205)");
    }

    // The stored pairs of a map: "DE|PARA|kind", the kind the DE code is read as ("integer" for a
    // number, "text"): a code bound as text into a number column, which the embedded file would
    // keep as text, reads as text.
    std::vector<std::string> pares(Mapa m)
    {
        // Indexed by the numeric value of Mapa, so the statements must stay in the order of the
        // enumerators: operation nature, ICMS, IPI, PIS/Cofins. None filters by category, so a
        // test that expects a single pair must not leave pairs of another category in the same
        // table.
        static const char* sql[] = {
            "SELECT CODIGO_NATUREZA_OPERACAO_DE, CODIGO_NATUREZA_OPERACAO_PARA "
            "FROM KELVO_MAT.DEPARA_NATUREZA_OPERACAO ORDER BY 1",
            "SELECT CODIGO_ST_DE, CODIGO_ST_PARA FROM KELVO_MAT.DEPARA_SITUACAO_TRIBUTARIA ORDER BY 1",
            "SELECT CODIGO_SITUACAO_IPI_DE, CODIGO_SITUACAO_IPI_PARA FROM KELVO_MAT.DEPARA_SITUACAO_TRIBUTARIA_IPI "
            "ORDER BY 1",
            "SELECT CODIGO_ST_PIS_COFINS_DE, CODIGO_ST_PIS_COFINS_PARA FROM KELVO_MAT.DEPARA_ST_PIS_COFINS ORDER BY 1",
        };
        // A query of its own reads the table itself rather than the form's dataset, so a pair that
        // merely shows in the grid does not count as stored.
        db::Query q;
        q.setSql(sql[static_cast<int>(m)]);
        q.open();
        std::vector<std::string> r;
        for (; !q.eof(); q.next()) {
            // The kind is taken from the DE column alone. Both integer widths count as "integer",
            // and a kind that is neither number nor text is reported under its own name, so that a
            // failed comparison says what was found.
            const db::Kind k = q.field(0).value().kind();
            const char* tipo = k == db::Kind::Int32 || k == db::Kind::Int64 ? "integer"
                : k == db::Kind::String                                     ? "text"
                                                                            : db::kindName(k);
            r.push_back(q.field(0).asString() + "|" + q.field(1).asString() + "|" + tipo);
        }
        return r;
    }
    // Sets the texts without moving the focus. The TO code is therefore checked when a test calls
    // edt_CodigoParaExit itself or when the dialog's save does it.
    static void digitaPar(TF_AdicionaDEPARA& dlg, const char* de, const char* para)
    {
        dlg.edt_CodigoDE->setText(QString::fromUtf8(de));
        dlg.edt_CodigoPara->setText(QString::fromUtf8(para));
    }
};

// Runs the add button once for each of the four maps, types a pair with stray blanks, saves, and
// reads the table back. The stored codes must be trimmed and keep the type of their column: " 1403
// " ends as 1403 beside an integer 1102, while "060" stays text and keeps its zero.
TEST_F(ImportacaoTest, EachMapStoresItsPairWithTheColumnsTypes)
{
    // guardado is written in the form that pares returns, "DE|PARA|kind".
    struct Caso {
        Mapa mapa;
        const char* de;
        const char* para;
        const char* guardado;
    };
    // Over the cases the blanks stand before and after both the DE and the TO code, so trimming
    // just one side or one field would fail.
    const Caso casos[] = {
        {Mapa::CFOP, "1102", " 1403 ", "1102|1403|integer"},
        {Mapa::CSTICMS, "060", "000", "060|000|text"},
        {Mapa::CSTIPI, " 49", "00 ", "49|00|text"},
        {Mapa::CSTPisCofins, "50 ", " 01", "50|01|text"},
    };
    // One category serves all four rounds. Each round writes to a different table, so the
    // comparison still finds exactly one pair.
    const int cat = categoria("MAPAS");
    for (const Caso& c : casos) {
        SCOPED_TRACE(D::nomeMapa(c.mapa).toStdString());
        // A new script for each map keeps an expectation left over from one round from answering
        // the dialog of the next.
        DialogScript dialogos;
        abre(cat,
             [&](D& f) -> ui::ModalResult {
                 // Has to be registered before the click below: the button opens the dialog
                 // modally, the action runs inside that call, and the click returns when the
                 // dialog has closed.
                 dialogos.expectModal(QStringLiteral("F_AdicionaDEPARA"), [&](QDialog& d) {
                     // The cast is unchecked and relies on the dialog name given to expectModal,
                     // so name and type must be changed together.
                     auto& dlg = static_cast<TF_AdicionaDEPARA&>(d);
                     EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Adicionar DE PARA ") + D::nomeMapa(c.mapa));
                     digitaPar(dlg, c.de, c.para);
                     dlg.B_Grava->click();
                     // The save button has already been pressed here, so the action returns
                     // mrNone. Actions that want to leave without saving return mrCancel.
                     return ui::mrNone;
                 });
                 // The pages are indexed by the same enumerator values as the statements in pares.
                 f.paginas[static_cast<int>(c.mapa)].adiciona->click();
                 EXPECT_EQ(F_AdicionaDEPARA, nullptr) << "the dialog is freed";
                 EXPECT_EQ(f.consultaMapa(c.mapa).recordCount(), 1) << "the grid shows the stored pair";
                 return ui::mrCancel;
             },
             dialogos);
        // Read after the form was left with mrCancel. The pair has to be there all the same,
        // because the dialog's save writes it and not the save of the category.
        EXPECT_EQ(pares(c.mapa), std::vector<std::string>{c.guardado});
    }
    // pares does not look at the category, so this count ties the pair to the one that was open.
    // The counts come back as text, hence "1".
    EXPECT_EQ(linhas("SELECT COUNT(*) FROM KELVO_MAT.DEPARA_ST_PIS_COFINS WHERE SEQUENCIAL_CATEGORIA_ENTRADA = "
                     + std::to_string(cat)),
              std::vector<std::string>{"1"});
}

// Calls the exit handler of the TO code on a dialog built without the detail form. A known code
// fills the description. A blank one stops with Abort and no message, and an unknown one stops
// with Abort after its map's own message.
TEST_F(ImportacaoTest, TheDialogChecksBothCodesAgainstTheMapsTable)
{
    struct Caso {
        Mapa mapa;
        const char* codigo;
        const char* mensagem; // nullptr: known; "": a silent stop
    };
    // "11O2" has the letter O in place of a zero: against a numeric column it must give the
    // ordinary "not on file" message and not a conversion error. "' OR 1=1 --" has to be looked up
    // as a value, since as part of the statement's text it could match rows. " 49 " is known
    // because blanks around a code are ignored.
    const Caso casos[] = {
        {Mapa::CFOP, "1102", nullptr},
        {Mapa::CFOP, "  ", ""},
        {Mapa::CFOP, "9999", "Natureza de operação não cadastrada."},
        {Mapa::CFOP, "11O2", "Natureza de operação não cadastrada."},
        {Mapa::CSTICMS, "060", nullptr},
        {Mapa::CSTICMS, "60", "Código da situação tributárica ICMS não cadastrado."},
        {Mapa::CSTIPI, " 49 ", nullptr},
        {Mapa::CSTIPI, "99", "Código da situação tributária IPI não cadastrado."},
        {Mapa::CSTPisCofins, "01", nullptr},
        {Mapa::CSTPisCofins, "' OR 1=1 --", "Código da situação tributária PIS/Cofins não cadastrado."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(D::nomeMapa(c.mapa).toStdString() + " [" + c.codigo + "]");
        // The map's name is what tells the dialog which table to check, so the same code can be
        // known under one name and unknown under another.
        TF_AdicionaDEPARA dlg(nullptr, D::nomeMapa(c.mapa));
        DialogScript dialogos;
        dlg.edt_CodigoPara->setText(QString::fromUtf8(c.codigo));
        // For the blank code nothing is registered, as that stop shows no message.
        if (c.mensagem && *c.mensagem)
            dialogos.expectInformation(QString::fromUtf8(c.mensagem));
        if (!c.mensagem) {
            dlg.edt_CodigoParaExit();
            EXPECT_FALSE(dlg.txt_DescricaoPARA->text().isEmpty());
        } else {
            EXPECT_THROW(dlg.edt_CodigoParaExit(), ui::Abort);
            EXPECT_TRUE(dlg.txt_DescricaoPARA->text().isEmpty());
            // The caption can be read only where a message was expected. For the silent stop the
            // list of asked dialogs may be empty, and back() on an empty list is undefined.
            if (*c.mensagem) {
                EXPECT_EQ(dialogos.asked().back().caption, kInformacao);
            }
        }
    }
    // The dialog refuses to be built without a map name. This line proves that it throws; the
    // construction below reads the text, and would pass unnoticed if nothing were thrown there.
    EXPECT_THROW(TF_AdicionaDEPARA(nullptr, QString()), std::runtime_error);
    try {
        TF_AdicionaDEPARA semNome(nullptr, QString());
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "vNomeTela deve ser informado");
    }
}

// Takes one open dialog through a refused save, a refused "Novo", an accepted "Novo" and a close
// with a half-typed pair. The table is read in between, so each step is judged on what it stored
// by itself.
TEST_F(ImportacaoTest, SavingAnUnknownCodeStoresNothingAndNovoClearsOnlyAfterAGoodSave)
{
    const int cat = categoria("NOVO");
    DialogScript dialogos;
    abre(cat,
         [&](D& f) -> ui::ModalResult {
             dialogos.expectModal(QStringLiteral("F_AdicionaDEPARA"), [&](QDialog& d) {
                 auto& dlg = static_cast<TF_AdicionaDEPARA&>(d);
                 // "&Grava" straight after typing an unknown TO code.
                 digitaPar(dlg, "1102", "7777");
                 // Registered while the pair dialog is already running, since the message box
                 // appears on top of it during the click that follows.
                 dialogos.expectInformation(QStringLiteral("Natureza de operação não cadastrada."));
                 dlg.B_Grava->click();
                 EXPECT_TRUE(pares(Mapa::CFOP).empty());
                 // "&Novo" with the same codes keeps them for correction.
                 dialogos.expectInformation(QStringLiteral("Natureza de operação não cadastrada."));
                 // "Novo" saves first and clears afterwards. With 7777 the save stops, so both
                 // codes must still stand in their fields.
                 dlg.B_Novo->click();
                 EXPECT_EQ(dlg.edt_CodigoPara->text(), QStringLiteral("7777"));
                 EXPECT_EQ(dlg.edt_CodigoDE->text(), QStringLiteral("1102"));
                 // A good pair is saved and the dialog cleared for the next one.
                 dlg.edt_CodigoPara->setText(QStringLiteral("2102"));
                 // Runs the lookup of 2102, which fills the description. The check further down
                 // that it is empty then shows that "Novo" really cleared it.
                 dlg.edt_CodigoParaExit();
                 dlg.B_Novo->click();
                 // Read while the dialog is still open: "Novo" writes the pair at once and does
                 // not wait for the dialog to close.
                 EXPECT_EQ(pares(Mapa::CFOP), std::vector<std::string>{"1102|2102|integer"});
                 EXPECT_TRUE(dlg.edt_CodigoDE->text().isEmpty());
                 EXPECT_TRUE(dlg.edt_CodigoPara->text().isEmpty());
                 EXPECT_TRUE(dlg.txt_DescricaoPARA->text().isEmpty());
                 // Closing drops the unsaved next pair.
                 digitaPar(dlg, "1403", "");
                 return ui::mrCancel;
             });
             f.paginas[0].adiciona->click();
             // The page's dataset must hold the pair after the dialog has closed, although the
             // dialog ended with mrCancel and not through its save button.
             EXPECT_EQ(f.q_NatOperacao.recordCount(), 1);
             return ui::mrCancel;
         },
         dialogos);
    EXPECT_EQ(pares(Mapa::CFOP), std::vector<std::string>{"1102|2102|integer"});
}

// Follows one PIS/Cofins pair through modify and delete. Both work on the page's current row, and
// both must leave the global dialog pointer null.
TEST_F(ImportacaoTest, ModifyFillsTheDialogAndDeleteAsksAndFreesIt)
{
    const int cat = categoria("MODIFICA");
    // The row is stored before the form opens, so the form loads it. Its values are key, category,
    // DE code and TO code.
    exec("INSERT INTO KELVO_MAT.DEPARA_ST_PIS_COFINS VALUES (900, :C, '50', '01')", {{"C", db::Value(cat)}});
    DialogScript dialogos;
    abre(cat,
         [&](D& f) -> ui::ModalResult {
             dialogos.expectModal(QStringLiteral("F_AdicionaDEPARA"), [&](QDialog& d) {
                 auto& dlg = static_cast<TF_AdicionaDEPARA&>(d);
                 EXPECT_EQ(dlg.edt_CodigoDE->text(), QStringLiteral("50"));
                 EXPECT_EQ(dlg.edt_CodigoPara->text(), QStringLiteral("01"));
                 // Both descriptions must be there as soon as the dialog opens, without the user
                 // having left a field.
                 EXPECT_EQ(dlg.txt_DescricaoDE->text(), QStringLiteral("CREDITO"));
                 EXPECT_EQ(dlg.txt_DescricaoPARA->text(), QStringLiteral("ALIQUOTA BASICA"));
                 // The TO code changes from 01 to 50, so the stored pair becomes 50|50. A code
                 // mapped to itself is accepted.
                 dlg.edt_CodigoPara->setText(QStringLiteral("50"));
                 dlg.B_Grava->click();
                 return ui::mrNone;
             });
             // A double click on the grid clicks the modify button.
             emit f.paginas[3].grid->doubleClicked(f.paginas[3].grid->model()->index(0, 0));
             EXPECT_EQ(pares(Mapa::CSTPisCofins), std::vector<std::string>{"50|50|text"});
             // A leftover dialog of another map is replaced.
             F_AdicionaDEPARA = new TF_AdicionaDEPARA(nullptr, QStringLiteral("CFOP"));
             dialogos.expectConfirm(QStringLiteral("Deseja excluir registro?"), ui::mrNo);
             f.paginas[3].exclui->click();
             EXPECT_EQ(F_AdicionaDEPARA, nullptr);
             EXPECT_EQ(pares(Mapa::CSTPisCofins).size(), 1u);
             dialogos.expectConfirm(QStringLiteral("Deseja excluir registro?"), ui::mrYes);
             // Position 2 in the page's menu is the delete entry. It must ask the same question
             // and take the same path as the button.
             f.paginas[3].menu->actions().at(2)->trigger();
             EXPECT_TRUE(pares(Mapa::CSTPisCofins).empty());
             EXPECT_EQ(F_AdicionaDEPARA, nullptr);
             // Pins the captions as the form has them: the first page and the last differ in this
             // entry, so a change to either text has to be made here too.
             EXPECT_EQ(f.paginas[0].menu->actions().at(2)->text(), QStringLiteral("Esclui"));
             EXPECT_EQ(f.paginas[3].menu->actions().at(2)->text(), QStringLiteral("Exclui"));
             return ui::mrCancel;
         },
         dialogos);
}

// Covers the user tab: the box that opens it, the search for eligible users, and adding and
// deleting rows. The rows are written at once, so they remain although the form is left with
// mrCancel.
TEST_F(ImportacaoTest, TheUsersSearchOffersTheRoleHoldersNotYetListedAndAddsAndDeletesAtOnce)
{
    const int cat = categoria("USUARIOS", {{"UTILIZA_PERMISSAO_USUARIO", db::Value(1)}});
    // ANA holds the role but is already in this category's list, so the search must leave her out.
    exec("INSERT INTO KELVO_MAT.CATEGORIA_ENTRADA_USUARIO VALUES (900, 'ANA', :C)", {{"C", db::Value(cat)}});
    DialogScript dialogos;
    abre(cat,
         [&](D& f) -> ui::ModalResult {
             EXPECT_TRUE(f.btnAdiciona->isEnabled());
             EXPECT_TRUE(f.grdUsuarios->isEnabled());
             // The first click unticks the stored box and must lock the list; the second ticks it
             // again so that the search can be tried.
             f.caixa("UTILIZA_PERMISSAO_USUARIO")->click();
             EXPECT_FALSE(f.btnAdiciona->isEnabled());
             EXPECT_FALSE(f.btnExclui->isEnabled());
             EXPECT_FALSE(f.grdUsuarios->isEnabled());
             // Compared with the application's palette and not with a fixed colour, so the check
             // holds under a different style.
             EXPECT_EQ(f.grdUsuarios->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Button));
             f.caixa("UTILIZA_PERMISSAO_USUARIO")->click();
             EXPECT_TRUE(f.btnExclui->isEnabled());
             dialogos.expectModal(QStringLiteral("F_PesquisaGlobal"), [](QDialog& p) {
                 auto& pesquisa = static_cast<framework::TF_PesquisaGlobal&>(p);
                 std::vector<std::string> nomes;
                 // Walks the whole result, so a name too many fails as well. ANA is listed
                 // already, CARLA lacks the role and OUTRO_PAPEL is not a user, which leaves BRUNO
                 // and O'NEIL.
                 for (pesquisa.Query.first(); !pesquisa.Query.eof(); pesquisa.Query.next())
                     nomes.push_back(pesquisa.Query.field(0).asString());
                 EXPECT_EQ(nomes, (std::vector<std::string>{"BRUNO", "O'NEIL"}));
                 EXPECT_EQ(pesquisa.Query.field(0).displayLabel(), "Usuário");
                 EXPECT_EQ(pesquisa.Query.field(1).displayLabel(), "Código");
                 // A quote in the typed word is a word like any other.
                 pesquisa.Word_Search->setText(QStringLiteral("O'N"));
                 pesquisa.B_Pesquisa->click();
                 // "O'N" matches O'NEIL alone, so B_OK below has one row to take.
                 EXPECT_EQ(pesquisa.Query.recordCount(), 1);
                 pesquisa.B_OK->click();
                 return ui::mrNone;
             });
             f.btnAdiciona->click();
             EXPECT_EQ(linhas("SELECT USUARIO FROM KELVO_MAT.CATEGORIA_ENTRADA_USUARIO ORDER BY 1"),
                       (std::vector<std::string>{"ANA", "O'NEIL"}));
             EXPECT_EQ(f.qryCategoriaEntradaUsuario.recordCount(), 2);
             // The delete acts on the current row, so the cursor is put on ANA first instead of
             // relying on where the insert left it.
             f.qryCategoriaEntradaUsuario.locate("USUARIO", db::Value("ANA"));
             dialogos.expectConfirm(QStringLiteral("Deseja excluir o registro?"), ui::mrNo);
             f.btnExclui->click();
             dialogos.expectConfirm(QStringLiteral("Deseja excluir o registro?"), ui::mrYes);
             f.btnExclui->click();
             // One count covers both answers: two rows before, one after No and then Yes. Had No
             // deleted as well, none would be left.
             EXPECT_EQ(f.qryCategoriaEntradaUsuario.recordCount(), 1);
             f.Cancela();
             return ui::mrCancel;
         },
         dialogos);
    EXPECT_EQ(linhas("SELECT USUARIO FROM KELVO_MAT.CATEGORIA_ENTRADA_USUARIO"), std::vector<std::string>{"O'NEIL"});
}

// Every table a category or its child lists live in, dumped in key order.
std::vector<std::string> dump(ImportacaoTest& t, const std::vector<std::string>& tabelas);

// Fills each child list with a row, takes a snapshot of the tables, puts the restriction on and
// then tries the child actions. It checks twice: the buttons are disabled, and the handlers behind
// them refuse when called directly.
TEST_F(ImportacaoTest, AUserWithTheUpdateRestrictionChangesNothingThroughAnyChildAction)
{
    // The state and user lists are locked while their boxes are unticked. They are ticked here so
    // that disabled buttons are due to the restriction and not to the box.
    const int cat = categoria("RESTRITA", {{"UTILIZA_PERMISSAO_USUARIO", db::Value(1)},
                                           {"PERMITIR_TRANSP_INTERESTADUAL", db::Value(1)}, {"FRETE", db::Value(1)}});
    exec("INSERT INTO KELVO_MAT.ESTADO (UF, NOME) VALUES ('SP', 'SAO PAULO')");
    exec("INSERT INTO KELVO_FIS.HISTORICO_ICMS (ID_HISTORICO_ICMS, DESCRICAO, EXTRA_APURACAO) VALUES (1, 'H', 0)");
    // From here on each child table gets a row, so that the delete and modify actions have
    // something they could change.
    exec("INSERT INTO KELVO_MAT.CATEGORIA_EXCECAO_UF_CFOP VALUES (900, :C, 'SP')", {{"C", db::Value(cat)}});
    exec("INSERT INTO KELVO_MAT.CATEGORIA_AJUSTES_EFD VALUES (900, :C, 'CP', 'SP', 'A', 'B', 1)", {{"C", db::Value(cat)}});
    exec("INSERT INTO KELVO_MAT.CATEGORIA_ENTRADA_NAT_FRETE VALUES (900, :C, 13, '50', 2)", {{"C", db::Value(cat)}});
    exec("INSERT INTO KELVO_MAT.CATEGORIA_ENTRADA_USUARIO VALUES (900, 'ANA', :C)", {{"C", db::Value(cat)}});
    exec("INSERT INTO KELVO_MAT.DEPARA_NATUREZA_OPERACAO VALUES (900, :C, 1102, 1403)", {{"C", db::Value(cat)}});
    exec("INSERT INTO KELVO_MAT.DEPARA_SITUACAO_TRIBUTARIA VALUES (900, :C, '060', '000')", {{"C", db::Value(cat)}});
    exec("INSERT INTO KELVO_MAT.DEPARA_SITUACAO_TRIBUTARIA_IPI VALUES (900, :C, '49', '00')", {{"C", db::Value(cat)}});
    exec("INSERT INTO KELVO_MAT.DEPARA_ST_PIS_COFINS VALUES (900, :C, '50', '01')", {{"C", db::Value(cat)}});
    // The comparison sees changes in these tables only. A new child table has to be added here, or
    // a write to it would go unnoticed.
    const std::vector<std::string> tabelas = {
        "KELVO_MAT.CATEGORIA_NOTA_ENTRADA", "KELVO_MAT.CATEGORIA_EXCECAO_UF_CFOP", "KELVO_MAT.CATEGORIA_AJUSTES_EFD",
        "KELVO_MAT.CATEGORIA_ENTRADA_NAT_FRETE", "KELVO_MAT.CATEGORIA_ENTRADA_USUARIO",
        "KELVO_MAT.DEPARA_NATUREZA_OPERACAO", "KELVO_MAT.DEPARA_SITUACAO_TRIBUTARIA",
        "KELVO_MAT.DEPARA_SITUACAO_TRIBUTARIA_IPI", "KELVO_MAT.DEPARA_ST_PIS_COFINS"};
    const auto antes = dump(*this, tabelas);
    // Set after the rows are stored and before the form opens, so that the form is opened by the
    // restricted user.
    restringe(0, 1, 0);
    DialogScript dialogos;
    abre(cat,
         [&](D& f) -> ui::ModalResult {
             f.onActivate();
             // Every child button is disabled.
             std::vector<QAbstractButton*> botoes = {
                 f.btnIncluirPermitiAquisicaoServicoTransporteInterestadual,
                 f.btnExcluirPermitiAquisicaoServicoTransporteInterestadual, f.Spb_AdicionarBeneficioFiscal,
                 f.Spb_ExcluirBeneficioFiscal, f.btn_AddComplemento, f.btn_ExcluirComplemento, f.btnAdiciona,
                 f.btnExclui, f.SpeedButton2, f.b_modalidade};
             // The three buttons of each code map are added in a loop, so a further map page is
             // covered without a change here.
             for (const D::PaginaMapa& p : f.paginas)
                 for (QAbstractButton* b : {static_cast<QAbstractButton*>(p.adiciona), static_cast<QAbstractButton*>(p.modifica),
                                            static_cast<QAbstractButton*>(p.exclui)})
                     botoes.push_back(b);
             for (QAbstractButton* b : botoes)
                 EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
             // Reached anyway, each action is refused before anything is written.
             const QString recusa =
                 QStringLiteral("Operação não permitida! O usuário não tem permissão para alterar este registro.");
             // The handlers are called directly because Qt ignores click() on a disabled button.
             // The two cell actions start an edit on the dataset, which is where typing into a
             // grid cell would begin.
             const std::vector<std::pair<const char*, std::function<void()>>> acoes = {
                 {"include state", [&] { f.btnIncluirPermitiAquisicaoServicoTransporteInterestadualClick(); }},
                 {"delete state", [&] { f.btnExcluirPermitiAquisicaoServicoTransporteInterestadualClick(); }},
                 {"add adjustment", [&] { f.Spb_AdicionarBeneficioFiscalClick(); }},
                 {"delete adjustment", [&] { f.Spb_ExcluirBeneficioFiscalClick(); }},
                 {"history search", [&] { f.View_TabelaAjustesID_HISTORICO_ICMSPropertiesButtonClick(); }},
                 {"typed history", [&] { f.View_TabelaAjustesID_HISTORICO_ICMSPropertiesValidate(QStringLiteral("1")); }},
                 {"adjustment cell", [&] { f.Qr_Categoria_Ajustes_efd.edit(); }},
                 {"add nature", [&] { f.btn_AddComplementoClick(); }},
                 {"delete nature", [&] { f.btn_ExcluirComplementoClick(); }},
                 {"nature search", [&] { f.DBGrid1EditButtonClick("CODIGO_CREDITO"); }},
                 {"nature cell", [&] { f.Q_CAT_ENTRADA_NAT_FRETE.edit(); }},
                 {"add pair", [&] { f.adicionaPar(Mapa::CFOP); }},
                 {"modify pair", [&] { f.modificaPar(Mapa::CSTICMS); }},
                 {"delete pair", [&] { f.excluiPar(Mapa::CSTPisCofins); }},
                 {"add user", [&] { f.btnAdicionaClick(); }},
                 {"delete user", [&] { f.btnExcluiClick(); }},
             };
             for (const auto& [nome, acao] : acoes) {
                 SCOPED_TRACE(nome);
                 dialogos.expectWarning(recusa);
                 // An action may end by throwing Abort or by returning, and both count as a
                 // refusal. Another kind of exception escapes and fails the test.
                 try {
                     acao();
                 } catch (const ui::Abort&) {
                 }
                 // Proves that the warning really came up. Without it an action that silently did
                 // nothing would pass.
                 EXPECT_EQ(dialogos.pending(), 0u);
             }
             return ui::mrCancel;
         },
         dialogos);
    EXPECT_EQ(dump(*this, tabelas), antes);
}

// Reads the tables in the order given, one string for each row, with the first column as the sort
// key so that two dumps compare line by line. An empty table adds nothing.
std::vector<std::string> dump(ImportacaoTest& t, const std::vector<std::string>& tabelas)
{
    std::vector<std::string> r;
    for (const std::string& tabela : tabelas) {
        db::Query q;
        q.setSql("SELECT * FROM " + tabela + " ORDER BY 1");
        q.open();
        for (; !q.eof(); q.next()) {
            // The table name leads the row, so equal values in two tables stay apart. A PIS/Cofins
            // pair reads "KELVO_MAT.DEPARA_ST_PIS_COFINS|900|" followed by category, 50 and 01.
            std::string s = tabela;
            for (int i = 0; i < q.fieldCount(); ++i)
                s += "|" + q.field(i).asString();
            r.push_back(s);
        }
    }
    (void)t;
    return r;
}

} // namespace

namespace {

// A child row needs a stored category, so adding one to a new category saves the category first.
// Here that save is stopped by the missing payment description, and no search may open and no row
// may be written.
TEST_F(ImportacaoTest, ACategoryFailingItsOwnChecksGetsNoChildRow)
{
    // With a state on file, the state action cannot stop merely because there is nothing to offer.
    exec("INSERT INTO KELVO_MAT.ESTADO (UF, NOME) VALUES ('SP', 'SAO PAULO')");
    const QString semDescricao = QStringLiteral(
        "Atenção! Quando selecionado o Meio de Pagamento Sefaz igual a 99 - Outros, é necessário informar a Descrição do "
        "Meio de Pagamento na aba NF-e! Por favor, verifique!");
    // The state and user buttons are locked until their box is ticked, so those two actions tick
    // it first. The other three buttons can be clicked directly.
    const std::vector<std::pair<const char*, std::function<void(D&)>>> acoes = {
        {"state exception", [](D& f) {
             f.caixa("PERMITIR_TRANSP_INTERESTADUAL")->click();
             f.btnIncluirPermitiAquisicaoServicoTransporteInterestadual->click();
         }},
        {"adjustment", [](D& f) { f.Spb_AdicionarBeneficioFiscal->click(); }},
        {"freight nature", [](D& f) { f.btn_AddComplemento->click(); }},
        {"pair", [](D& f) { f.paginas[1].adiciona->click(); }},
        {"user", [](D& f) {
             f.caixa("UTILIZA_PERMISSAO_USUARIO")->click();
             f.btnAdiciona->click();
         }},
    };
    for (const auto& [nome, acao] : acoes) {
        SCOPED_TRACE(nome);
        DialogScript dialogos;
        abre(0,
             [&, a = acao](D& f) -> ui::ModalResult {
                 // A new category starts with the payment means 99 and no description: its save stops.
                 digita(f.DBEdit2, QStringLiteral("SEM DESCRICAO DO MEIO"));
                 // This warning is the single dialog scripted. No search is registered, as the
                 // action has to stop before it reaches one.
                 dialogos.expectWarning(semDescricao);
                 a(f);
                 EXPECT_EQ(q().state(), db::DataSetState::Insert) << "the typed values stay";
                 EXPECT_EQ(q().fieldByName("DESCRICAO").asString(), "SEM DESCRICAO DO MEIO");
                 return ui::mrCancel;
             },
             dialogos);
    }
    // The category itself must not be stored either, not even without its child row.
    EXPECT_TRUE(tabela().empty());
    // Lists the tables of the five actions. The pair action used page 1, the ICMS map, so that
    // map's table stands for the pairs.
    for (const char* filha : {"KELVO_MAT.CATEGORIA_EXCECAO_UF_CFOP", "KELVO_MAT.CATEGORIA_AJUSTES_EFD",
                              "KELVO_MAT.CATEGORIA_ENTRADA_NAT_FRETE", "KELVO_MAT.CATEGORIA_ENTRADA_USUARIO",
                              "KELVO_MAT.DEPARA_SITUACAO_TRIBUTARIA"})
        EXPECT_EQ(linhas(std::string("SELECT COUNT(*) FROM ") + filha), std::vector<std::string>{"0"}) << filha;
}

} // namespace
