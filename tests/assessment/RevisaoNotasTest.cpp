// The invoice review of the detail: the item grids of "Débitos" and "Créditos" with their
// editable codes and write-back, marking, key 99 and the bulk change, the resumes, the CAT 66
// pages and the inconsistent documents.

#include "ApuracaoFixture.h"

#include "assessment/RevisaoNotas.h"
#include "assessment/TF_ApuracaoIcmsIPIDetalheAlteraHistoricoCreditoPresumito.h"
#include "assessment/TF_Documentos_Inconsistentes.h"
#include "framework/NumEdit.h"
#include "testsupport/FormSnapshot.h"
#include "ui/DataGrid.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

namespace {

using assessment::RevisaoNotas;
using assessment::TF_ApuracaoIcmsIPIDetalhe;
using testsupport::DialogScript;

// Gives the tests one way to open the detail and a few helpers around the grids' queries. The
// helpers change rows through the grid queries but read results with separate SQL through `t`, so
// a test compares what the form shows with what the tables hold.
class Revisao : public ApuracaoFixture {
protected:
    // Dereferences `d.revisao` without a test, so the detail must have created its review by the
    // time abreDetalhe calls back. Use both references inside the callback, while the form is
    // open.
    void abre(const std::function<void(TF_ApuracaoIcmsIPIDetalhe&, RevisaoNotas&)>& acao)
    {
        abreDetalhe([&](TF_ApuracaoIcmsIPIDetalhe& d) { acao(d, *d.revisao); });
    }
    // The first row of the grid whose note is of the item table `tabela` (by ID_ITEM_NOTA).
    static bool vaiPara(db::Query& q, const db::Value& item)
    {
        // Moves the query's cursor and returns false when the item is not in the grid. Callers
        // wrap it in ASSERT_TRUE because a later edit would otherwise change whatever row happens
        // to be current.
        return q.locate("ID_ITEM_NOTA", item);
    }
    // Joins the four codes into one text, in the order document code, assessment code, history,
    // relief code, with '-' for null. An item with just the first and last gives "SP10000001 - -
    // SP40000007". The dashes keep the positions apart, since Oracle joins a null as nothing. The
    // table name cannot be a bind variable and is pasted in, so pass a literal. at(0) throws when
    // the item is not in the table.
    std::string codigos(const char* tabela, const db::Value& item)
    {
        return t.rows(std::string("SELECT NVL(COD_AJUSTE_CREDITO_PRESUMIDO, '-') || ' ' || NVL(COD_AJUSTE_PRESUMIDO_APURACAO, '-') "
                                  "|| ' ' || NVL(TO_CHAR(ID_HISTORICO_CRED_PRESUMIDO), '-') || ' ' || "
                                  "NVL(COD_AJUSTE_ICMS_DESONERADO, '-') FROM ")
                          + tabela + " WHERE ID_ITEM_NOTA = :I",
                      {{"I", item}})
            .at(0);
    }
    // An exit product item without presumed-credit codes.
    db::Value itemSaida(const char* condicao = "1 = 1")
    {
        // MIN makes the choice repeatable from run to run. It also means that no matching item
        // gives one null row rather than no row, which is why a caller checks isNull. The
        // condition is pasted after the last AND, so the default "1 = 1" keeps the statement
        // valid.
        return t.scalar(std::string("SELECT MIN(s.ID_ITEM_NOTA) FROM KELVO_VEN.ITEM_SAIDA_PRODUTO s "
                                    "JOIN KELVO_NFE.ITEM_NOTA i ON i.ID_ITEM_NOTA = s.ID_ITEM_NOTA "
                                    "WHERE i.COD_AJUSTE_PRESUMIDO_APURACAO IS NULL AND i.ID_HISTORICO_CRED_PRESUMIDO IS NULL "
                                    "AND i.COD_AJUSTE_CREDITO_PRESUMIDO IS NULL AND ")
                        + condicao);
    }
    db::Value itemEntrada()
    {
        // Does not filter on codes as itemSaida does. A test that expects '-' for the codes it has
        // not set relies on the demo's first entry item having none.
        return t.scalar("SELECT MIN(e.ID_ITEM_NOTA) FROM KELVO_MAT.ITEM_ENTRADA e");
    }
    // Leaves the row in edit state: the caller posts, so several fields can be changed before one
    // post. The write-back tests depend on that post.
    static void edita(db::Query& q, const char* campo, const db::Value& v)
    {
        if (q.state() != db::DataSetState::Edit)
            q.edit();
        q.fieldByName(campo).setValue(v);
    }
};

// Compares the grids, the footer and a resume with the same figures taken straight from the views,
// then walks through the pages to see when the code cells can be edited. The pages are entered in
// an open assessment first and in a closed one afterwards.
TEST_F(Revisao, TheGridsShowTheMonthOfTheConsolidatedCompanies)
{
    abre([this](TF_ApuracaoIcmsIPIDetalhe& d, RevisaoNotas& r) {
        // Shared by the row count, the footer total and the reversal test, so the three speak of
        // the same exits. Exits are placed in the month by their issue date, while the entries
        // below use DATA_SAIDA_ENTRADA.
        const std::string grupo = "CODIGO_EMPRESA IN (1, 3) AND DATA_EMISSAO BETWEEN DATE '2024-06-01' AND DATE '2024-06-30'";
        EXPECT_EQ(r.Q_NotaSaidaICMS.recordCount(),
                  t.scalar("SELECT COUNT(*) FROM KELVO_FIS.V_NOTA_SAIDA_ICMS WHERE " + grupo).toInt());
        // Without this the comparison above would also pass with 0 rows on both sides.
        EXPECT_GT(r.Q_NotaSaidaICMS.recordCount(), 0);
        EXPECT_EQ(r.Q_NotaEntradaICMS.recordCount(),
                  t.scalar("SELECT COUNT(*) FROM KELVO_FIS.V_NOTA_ENTRADA_ICMS WHERE CODIGO_EMPRESA IN (1, 3) AND "
                           "DATA_SAIDA_ENTRADA BETWEEN DATE '2024-06-01' AND DATE '2024-06-30'")
                      .toInt());
        ui::DataGrid* g = r.cxGrid1DBBandedTableView1;
        const int icms = g->columnIndex(QStringLiteral("VALOR_ICMS"));
        EXPECT_EQ(g->bandCaption(icms), QStringLiteral("ICMS"));
        // The expected total is formatted by the database, so its separators come from the
        // session's settings and have to agree with the grid's. The mask takes totals below one
        // million: 1234.5 becomes "1.234,50" with a decimal comma, while a larger total would come
        // back as # signs and fail the test.
        EXPECT_EQ(g->footerText(icms).trimmed().toStdString(),
                  t.scalar("SELECT TO_CHAR(SUM(VALOR_ICMS), 'FM999G990D00') FROM KELVO_FIS.V_NOTA_SAIDA_ICMS WHERE " + grupo)
                      .toString());
        // Resumes: by state and CFOP; the CFOP resume leaves cancelled and denied notes out.
        EXPECT_GT(r.Q_UF_SAIDA.recordCount(), 0);
        EXPECT_EQ(r.Q_CFOP_ENTRADA.recordCount(),
                  t.scalar("SELECT COUNT(DISTINCT CFOP) FROM KELVO_FIS.V_NOTA_ENTRADA_ICMS WHERE CODIGO_EMPRESA IN (1, 3) AND "
                           "DATA_SAIDA_ENTRADA BETWEEN DATE '2024-06-01' AND DATE '2024-06-30'")
                      .toInt());
        // The column of undue debit reversals shows only when an item has one.
        const bool estorno = t.scalar("SELECT COUNT(*) FROM KELVO_FIS.V_NOTA_SAIDA_ICMS WHERE GERA_ESTORNO_DEBITO_INDEVIDO = 1 AND "
                                      + grupo)
                                 .toInt()
                             > 0;
        EXPECT_EQ(g->columnVisible(g->columnIndex(QStringLiteral("VALOR_ESTORNO_DEBITO_INDEVIDO"))), estorno);
        EXPECT_FALSE(g->columnEditable(g->columnIndex(QStringLiteral("VALOR_ESTORNO_DEBITO_INDEVIDO"))))
            << "nothing would store an edit";

        // Entering "Débitos": the code cells are editable while the assessment is open.
        d.PageControl1->setCurrentWidget(d.TabSheet2);
        for (const char* campo : {"COD_AJUSTE_CREDITO_PRESUMIDO", "COD_AJUSTE_PRESUMIDO_APURACAO", "ID_HISTORICO_CRED_PRESUMIDO",
                                  "DESCRICAO_HIST_CRED_PRESUMIDO", "COD_AJUSTE_ICMS_DESONERADO"})
            EXPECT_TRUE(g->columnEditable(g->columnIndex(QString::fromLatin1(campo)))) << campo;
        // The amount stays read-only beside the editable codes; the bulk change recalculates it
        // from base and rate.
        EXPECT_FALSE(g->columnEditable(g->columnIndex(QStringLiteral("VALOR_CREDITO_PRESUMIDO"))));
        EXPECT_TRUE(r.SpdB_CreditoPresumido_Debito->isEnabled());

        // Closed: the next entry makes them read-only.
        d.PageControl1->setCurrentWidget(d.TbsParametros);
        // Goes to another page first, so that showing "Créditos" next is a real page entry. The
        // closing user is set in the edit buffer and not posted, which shows that the entry looks
        // at the current field value and not at the stored row.
        d.MainTable->edit();
        d.MainTable->fieldByName("USUARIO_FECHAMENTO").setValue(db::Value("ANA"));
        d.PageControl1->setCurrentWidget(d.TabSheet3);
        EXPECT_FALSE(r.cxGridDBBandedTableView1->columnEditable(
            r.cxGridDBBandedTableView1->columnIndex(QStringLiteral("COD_AJUSTE_CREDITO_PRESUMIDO"))));
        EXPECT_FALSE(r.SpdB_CreditoPresumido_Credito->isEnabled());
    });
    EXPECT_TRUE(erros.empty()) << erros.front();
}

// Runs the cases in order on one exit item and one entry item. Each expected text includes what
// the earlier cases left behind: the history case expects SP10000001 and SP020799 from the two
// before it. Cases therefore cannot be reordered, removed or run alone without changing the
// expected texts after them.
TEST_F(Revisao, AChangedCodeIsWrittenIntoTheItemTablesAndOnlyThatKind)
{
    const db::Value saida = itemSaida();
    const db::Value entrada = itemEntrada();
    ASSERT_FALSE(saida.isNull());
    ASSERT_FALSE(entrada.isNull());
    // Set before the form opens, so the grid loads the relief code with the row. The
    // presumed-credit cases then prove that they leave SP40000007 alone.
    t.execute("UPDATE KELVO_VEN.ITEM_SAIDA_PRODUTO SET COD_AJUSTE_ICMS_DESONERADO = 'SP40000007' WHERE ID_ITEM_NOTA = :I",
              {{"I", saida}});
    abre([&](TF_ApuracaoIcmsIPIDetalhe&, RevisaoNotas& r) {
        // One edit of one field: `saida` chooses both the grid and the item table, and `campo` is
        // the field that is changed and posted.
        struct Case {
            const char* caso;
            bool saida;
            const char* campo;
            db::Value valor;
            const char* esperado; // the four codes of the item table
        } cases[] = {
            {"presumed-credit document code", true, "COD_AJUSTE_CREDITO_PRESUMIDO", db::Value("SP10000001"), "SP10000001 - - SP40000007"},
            {"assessment code", true, "COD_AJUSTE_PRESUMIDO_APURACAO", db::Value("SP020799"), "SP10000001 SP020799 - SP40000007"},
            {"history", true, "ID_HISTORICO_CRED_PRESUMIDO", db::Value(4), "SP10000001 SP020799 4 SP40000007"},
            {"history 0 gives null", true, "ID_HISTORICO_CRED_PRESUMIDO", db::Value(0), "SP10000001 SP020799 - SP40000007"},
            {"an empty code gives null", true, "COD_AJUSTE_CREDITO_PRESUMIDO", db::Value(""), "- SP020799 - SP40000007"},
            {"relief code alone", true, "COD_AJUSTE_ICMS_DESONERADO", db::Value("SP40000009"), "- SP020799 - SP40000009"},
            {"entry: presumed credit", false, "COD_AJUSTE_CREDITO_PRESUMIDO", db::Value("SP10000002"), "SP10000002 - - -"},
            {"entry: relief", false, "COD_AJUSTE_ICMS_DESONERADO", db::Value("SP40000001"), "SP10000002 - - SP40000001"},
        };
        for (const Case& c : cases) {
            db::Query& q = r.notas(c.saida ? "S" : "E");
            const db::Value item = c.saida ? saida : entrada;
            ASSERT_TRUE(vaiPara(q, item)) << c.caso;
            // A change in the database behind the grid shows which update ran: only the one of
            // the changed kind writes the table again.
            const char* tabela = c.saida ? "KELVO_VEN.ITEM_SAIDA_PRODUTO" : "KELVO_MAT.ITEM_ENTRADA";
            edita(q, c.campo, c.valor);
            // The write-back hangs on the post. Both the item table and the fiscal line are read
            // right after it, with no save or close in between.
            q.post();
            EXPECT_EQ(codigos(tabela, item), c.esperado) << c.caso;
            EXPECT_EQ(codigos("KELVO_NFE.ITEM_NOTA", item), c.esperado) << c.caso << ": the fiscal line follows";
            // The post has to leave no change flag standing, so the next row starts with nothing
            // marked as altered.
            EXPECT_FALSE(r.codigosAlterados()) << c.caso;
        }
        // Only the relief update runs when only the relief code changes: a presumed-credit code
        // put into the table behind the grid's back stays.
        t.execute("UPDATE KELVO_VEN.ITEM_SAIDA_PRODUTO SET COD_AJUSTE_PRESUMIDO_APURACAO = 'SP000000' WHERE ID_ITEM_NOTA = :I",
                  {{"I", saida}});
        ASSERT_TRUE(vaiPara(r.Q_NotaSaidaICMS, saida));
        edita(r.Q_NotaSaidaICMS, "COD_AJUSTE_ICMS_DESONERADO", db::Value("SP40000010"));
        r.Q_NotaSaidaICMS.post();
        // If the presumed-credit update had run as well, the second code would be the grid's
        // SP020799 again.
        EXPECT_EQ(codigos("KELVO_VEN.ITEM_SAIDA_PRODUTO", saida), "- SP000000 - SP40000010");
    });
    EXPECT_TRUE(erros.empty()) << erros.front();
}

// Uses two exit items: one whose code is changed in the grid and one that is merely marked. The
// write-back of the first has to read the marked one again from the database and take its mark
// away.
TEST_F(Revisao, AfterAWriteBackTheMarkedRowsShowTheirStoredCodesAndAreUnmarked)
{
    const db::Value alterado = itemSaida();
    // Finds the second item without codes by asking for the smallest ID above the first one, so
    // the subquery repeats the conditions of itemSaida. With free items 5, 8 and 9, `alterado` is
    // 5 and `marcado` is 8. If the conditions in itemSaida change, change them here too, or both
    // names could mean the same item.
    const db::Value marcado = itemSaida("s.ID_ITEM_NOTA > (SELECT MIN(x.ID_ITEM_NOTA) FROM KELVO_VEN.ITEM_SAIDA_PRODUTO x JOIN KELVO_NFE.ITEM_NOTA y ON "
        "y.ID_ITEM_NOTA = x.ID_ITEM_NOTA WHERE y.COD_AJUSTE_PRESUMIDO_APURACAO IS NULL AND y.ID_HISTORICO_CRED_PRESUMIDO IS NULL "
        "AND y.COD_AJUSTE_CREDITO_PRESUMIDO IS NULL)");
    abre([&](TF_ApuracaoIcmsIPIDetalhe&, RevisaoNotas& r) {
        db::Query& q = r.Q_NotaSaidaICMS;
        ASSERT_TRUE(vaiPara(q, marcado));
        edita(q, "SELECIONADO", db::Value(1));
        // The mark is posted by itself before the other row is edited, so it already stands when
        // the write-back runs. No code changes in this post.
        q.post();
        // Stored meanwhile by someone else (the bulk change of another session, say).
        t.execute("UPDATE KELVO_NFE.ITEM_NOTA SET COD_AJUSTE_CREDITO_PRESUMIDO = 'SPX', ID_HISTORICO_CRED_PRESUMIDO = 4, "
                  "ALIQUOTA_CREDITO_PRESUMIDO = 3, BASE_CREDITO_PRESUMIDO = 100, VALOR_CREDITO_PRESUMIDO = 3 WHERE ID_ITEM_NOTA = :I",
                  {{"I", marcado}});
        ASSERT_TRUE(vaiPara(q, alterado));
        // The edit is on the other row, so whatever new values the marked row shows below must
        // come from the database and not from this edit.
        edita(q, "COD_AJUSTE_PRESUMIDO_APURACAO", db::Value("SP020701"));
        q.post();
        EXPECT_EQ(q.fieldByName("ID_ITEM_NOTA").asString(), alterado.toString()) << "the grid stays on its row";
        ASSERT_TRUE(vaiPara(q, marcado));
        EXPECT_EQ(q.fieldByName("SELECIONADO").asInteger(), 0);
        EXPECT_EQ(q.fieldByName("COD_AJUSTE_CREDITO_PRESUMIDO").asString(), "SPX");
        EXPECT_EQ(q.fieldByName("ID_HISTORICO_CRED_PRESUMIDO").asInteger(), 4);
        // The update above set the history number but no description, so the refresh has to bring
        // the text that belongs to history 4 as well.
        EXPECT_EQ(q.fieldByName("DESCRICAO_HIST_CRED_PRESUMIDO").asString(), "Outros créditos");
        EXPECT_EQ(q.fieldByName("VALOR_CREDITO_PRESUMIDO").asFloat(), 3.0);
        // Values read back from the database must not count as edits of the grid, or they would be
        // waiting to be written again.
        EXPECT_EQ(q.updatesPending(), false);
    });
    EXPECT_TRUE(erros.empty()) << erros.front();
}

// Follows the marks from the grid into the rows of CLAUSULA_IN with key 99. GravaNotasSelecionadas
// returns how many items it wrote, which lets the test count the marks after each kind of marking.
TEST_F(Revisao, MarkingFillsKey99AndKeepsTheCheckStamps)
{
    // Gives all lines the same known stamp. After the form closes, a DISTINCT over the whole table
    // must still return this single pair; one line stamped again would add a second row.
    t.execute("UPDATE KELVO_NFE.ITEM_NOTA SET CONFERIDO = 1, USUARIO_CONFERIDO = 'ANA', DATA_CONFERIDO = DATE '2024-07-01'");
    abre([&](TF_ApuracaoIcmsIPIDetalhe&, RevisaoNotas& r) {
        {
            DialogScript dialogs;
            dialogs.expectWarning(QStringLiteral("Não foi selecionado Notas Saídas."));
            // With nothing marked the button warns and aborts before the bulk dialog opens, so no
            // modal form is scripted here.
            EXPECT_THROW(r.SpdB_CreditoPresumido_DebitoClick(), ui::Abort);
        }
        // The first argument chooses the marking: 0 marks all rows, 1 clears them and 2 inverts
        // them. The second one chooses the grid, "S" for exits and "E" for entries.
        r.SelecionaNotas(0, "S");
        const int n = r.Q_NotaSaidaICMS.recordCount();
        EXPECT_EQ(r.GravaNotasSelecionadas("S"), n);
        // Counts just the numbers that are item IDs of the exit view, so storing note IDs or other
        // keys would not give `n`.
        EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM KELVO.CLAUSULA_IN WHERE CHAVE = 99 AND NUMERO IN "
                           "(SELECT ID_ITEM_NOTA FROM KELVO_FIS.V_NOTA_SAIDA_ICMS)")
                      .toInt(),
                  n);
        r.SelecionaNotas(2, "S"); // inverts: none left
        // Writing an empty selection also removes the rows of the previous one. Otherwise the old
        // items would remain under key 99 and a later bulk change could reach them.
        EXPECT_EQ(r.GravaNotasSelecionadas("S"), 0);
        EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM KELVO.CLAUSULA_IN WHERE CHAVE = 99").toInt(), 0);
        ASSERT_TRUE(r.Q_NotaEntradaICMS.locate("ID_ITEM_NOTA", itemEntrada()));
        edita(r.Q_NotaEntradaICMS, "SELECIONADO", db::Value(1));
        r.Q_NotaEntradaICMS.post();
        // Inverting twice has to return to the single row marked by hand. With 10 entries the
        // marks go from 1 to 9 and back to 1, and the list below proves it is the same item.
        r.SelecionaNotas(2, "E");
        r.SelecionaNotas(2, "E");
        EXPECT_EQ(r.GravaNotasSelecionadas("E"), 1);
        EXPECT_EQ(t.rows("SELECT NUMERO FROM KELVO.CLAUSULA_IN WHERE CHAVE = 99"), std::vector<std::string>{itemEntrada().toString()});
        r.SelecionaNotas(1, "E");
        EXPECT_EQ(r.GravaNotasSelecionadas("E"), 0);
    });
    EXPECT_EQ(t.rows("SELECT DISTINCT USUARIO_CONFERIDO || ' ' || TO_CHAR(DATA_CONFERIDO, 'DD/MM/YYYY') FROM KELVO_NFE.ITEM_NOTA"),
              std::vector<std::string>{"ANA 01/07/2024"})
        << "marking does not stamp the check again";
    EXPECT_TRUE(erros.empty()) << erros.front();
}

// Types into the history cell through the grid's model, as the cell editor would, because setting
// the field directly would not show how the cell treats the typed text.
TEST_F(Revisao, TheHistoryCellRefusesAnUnknownCodeAndKeepsItsOwn)
{
    const db::Value item = itemSaida();
    // Stored before the form opens, so the row is loaded with history 4 and the cell has a valid
    // code to fall back on.
    t.execute("UPDATE KELVO_VEN.ITEM_SAIDA_PRODUTO SET ID_HISTORICO_CRED_PRESUMIDO = 4 WHERE ID_ITEM_NOTA = :I", {{"I", item}});
    abre([&](TF_ApuracaoIcmsIPIDetalhe& d, RevisaoNotas& r) {
        d.PageControl1->setCurrentWidget(d.TabSheet2);
        db::Query& q = r.Q_NotaSaidaICMS;
        ui::DataGrid* g = r.cxGrid1DBBandedTableView1;
        ASSERT_TRUE(vaiPara(q, item));
        // recNo counts from 1 and model rows from 0, so record 3 is row 2. This holds while the
        // grid lists the rows in the query's order.
        const QModelIndex celula = g->model()->index(q.recNo() - 1, g->columnIndex(QStringLiteral("ID_HISTORICO_CRED_PRESUMIDO")));
        {
            DialogScript dialogs;
            dialogs.expectWarning(QStringLiteral("Código Histórico 987 inválido ou não cadastrado."));
            g->model()->setData(celula, QStringLiteral("987"), Qt::EditRole);
        }
        EXPECT_EQ(q.fieldByName("ID_HISTORICO_CRED_PRESUMIDO").asInteger(), 4) << "the cell keeps the stored code";
        // Outside the script's block on purpose: typing the code the row already has must pass
        // without a warning.
        g->model()->setData(celula, QStringLiteral("4"), Qt::EditRole);
        EXPECT_EQ(q.fieldByName("ID_HISTORICO_CRED_PRESUMIDO").asInteger(), 4) << "its own code stays";
        EXPECT_EQ(q.fieldByName("DESCRICAO_HIST_CRED_PRESUMIDO").asString(), "Outros créditos");
        // After a refused code and an unchanged one the row may or may not be in edit state, so
        // the post is conditional.
        if (q.state() == db::DataSetState::Edit)
            q.post();
        EXPECT_EQ(codigos("KELVO_VEN.ITEM_SAIDA_PRODUTO", item), "- - 4 -");
    });
    EXPECT_TRUE(erros.empty()) << erros.front();
}

// Checks both barriers: the cells and the button are locked on entering the page, and a change
// made directly on the query is refused when it is posted.
TEST_F(Revisao, AUserWithoutTheUpdateRightChangesNoCode)
{
    // Switches the session to company 2 before the form opens, so that the page entry already
    // works with the rights of that company.
    db::runBlock(t.conn(), "BEGIN KELVO.PKG_KELVO.SET_EMPRESA(:e); END;", {{"e", db::Value(2)}});
    const db::Value item = itemSaida();
    abre([&](TF_ApuracaoIcmsIPIDetalhe& d, RevisaoNotas& r) {
        d.PageControl1->setCurrentWidget(d.TabSheet2);
        ui::DataGrid* g = r.cxGrid1DBBandedTableView1;
        EXPECT_FALSE(g->columnEditable(g->columnIndex(QStringLiteral("COD_AJUSTE_CREDITO_PRESUMIDO"))));
        EXPECT_FALSE(r.SpdB_CreditoPresumido_Debito->isEnabled());
        // A change that reaches the row anyway is refused and undone.
        ASSERT_TRUE(vaiPara(r.Q_NotaSaidaICMS, item));
        // The script has to exist before the post, which is where the warning comes up. The post
        // itself returns normally; the refusal shows in the restored field.
        DialogScript dialogs;
        dialogs.expectWarning(QStringLiteral("Operação não permitida!"));
        edita(r.Q_NotaSaidaICMS, "COD_AJUSTE_CREDITO_PRESUMIDO", db::Value("SP10000001"));
        r.Q_NotaSaidaICMS.post();
        EXPECT_TRUE(r.Q_NotaSaidaICMS.fieldByName("COD_AJUSTE_CREDITO_PRESUMIDO").isNull());
    });
    // Read after the form has closed, to show that closing does not store the refused code either.
    EXPECT_EQ(codigos("KELVO_VEN.ITEM_SAIDA_PRODUTO", item), "- - - -");
}

// --- The bulk change -----------------------------------------------------------------------------

class BulkDialog : public Revisao {
protected:
    // Runs the dialog on the marked rows of the grid: `acao` sets its boxes and confirms.
    void emLote(RevisaoNotas& r, const std::string& tipo,
                const std::function<void(assessment::TF_ApuracaoIcmsIPIDetalheAlteraHistoricoCreditoPresumito&)>& acao)
    {
        // The script must be ready before the click below, because the click does not return until
        // the modal dialog is closed. `acao` runs while the dialog is on the screen.
        DialogScript dialogs;
        dialogs.expectModal(QStringLiteral("F_ApuracaoIcmsIPIDetalheAlteraHistoricoCreditoPresumito"), [&](QDialog&) {
            auto& f = *assessment::F_ApuracaoIcmsIPIDetalheAlteraHistoricoCreditoPresumito;
            // The dialog has to know which grid opened it; with the wrong kind it would work on
            // the other item table.
            EXPECT_EQ(f.V_TipoNota, tipo);
            acao(f);
            // A confirmation that succeeds has already closed the form, and mrNone leaves its
            // result alone. If `acao` did not confirm, or the confirmation was aborted, the form
            // is still visible and mrCancel closes it so the test does not hang.
            return f.isVisible() ? ui::mrCancel : ui::mrNone;
        });
        if (tipo == "S")
            r.SpdB_CreditoPresumido_DebitoClick();
        else
            r.SpdB_CreditoPresumido_CreditoClick();
    }
};

TEST_F(BulkDialog, TheBoxesAndTheRateLockTheRecalculation)
{
    abre([&](TF_ApuracaoIcmsIPIDetalhe&, RevisaoNotas& r) {
        // Some rows must be marked first, because the button aborts on an empty selection and the
        // dialog would not appear.
        r.SelecionaNotas(0, "E");
        emLote(r, "E", [](auto& f) {
            // The value boxes start locked and are opened by their check boxes, so a value cannot
            // be typed for a field that will not be changed.
            EXPECT_FALSE(f.Edt_CodigoAjuste->isEnabled());
            EXPECT_FALSE(f.Edt_Aliquota->isEnabled());
            EXPECT_FALSE(f.Spb_Historico->isEnabled());
            f.ckbAliquota->setChecked(true);
            // A new rate makes the stored amounts out of date, so ticking it ticks the
            // recalculation and locks it. Unticking the rate clears and releases the box again.
            EXPECT_TRUE(f.ckbAtualizaBaseCalculo->isChecked());
            EXPECT_FALSE(f.ckbAtualizaBaseCalculo->isEnabled());
            f.ckbAliquota->setChecked(false);
            EXPECT_FALSE(f.ckbAtualizaBaseCalculo->isChecked());
            EXPECT_TRUE(f.ckbAtualizaBaseCalculo->isEnabled());
            {
                DialogScript dialogs;
                dialogs.expectWarning(QStringLiteral("Atenção! Nenhuma opção foi marcada. Por favor verifique!"));
                EXPECT_THROW(f.B_GravaClick(), ui::Abort);
            }
            // Blank values are cleared only after the questions; No stops before anything runs.
            f.ckbCodAjusteDocFiscal->setChecked(true);
            f.ckbHistorico->setChecked(true);
            // The questions come in the order of the fields. Yes to clearing the document code is
            // not enough: the No for the history aborts the whole confirmation, so nothing is
            // changed for the first field either. The form stays open and emLote cancels it.
            DialogScript dialogs;
            dialogs.expectConfirm(QStringLiteral("Deseja mesmo limpar o campo \"Código Ajuste Doc. Fiscal\""), ui::mrYes);
            dialogs.expectConfirm(QStringLiteral("Deseja mesmo limpar o campo \"Histórico\""), ui::mrNo);
            EXPECT_THROW(f.B_GravaClick(), ui::Abort);
        });
    });
    EXPECT_TRUE(erros.empty()) << erros.front();
}

// Applies a document code, a history and a rate to all exits of the month, then looks for them in
// three places: the grid still open, the tables, and a grid opened afresh.
TEST_F(BulkDialog, TheMarkedItemsTakeTheValuesAndShowThemAgainAfterReopening)
{
    abre([&](TF_ApuracaoIcmsIPIDetalhe&, RevisaoNotas& r) {
        r.SelecionaNotas(0, "S");
        emLote(r, "S", [](auto& f) {
            // All three ticked fields get a value, so the questions about clearing a field do not
            // come up and none is scripted.
            f.ckbCodAjusteDocFiscal->setChecked(true);
            f.Edt_CodigoAjuste->setText(QStringLiteral("SP10090721"));
            f.ckbHistorico->setChecked(true);
            f.Edt_Historico->setText(QStringLiteral("4"));
            f.ckbAliquota->setChecked(true);
            f.Edt_Aliquota->setValue(1.5);
            f.B_GravaClick();
        });
        // Used here as a counter of marks: 0 means that the bulk change cleared the selection
        // after it was stored.
        EXPECT_EQ(r.GravaNotasSelecionadas("S"), 0) << "the marks are gone";
        EXPECT_EQ(r.Q_NotaSaidaICMS.fieldByName("COD_AJUSTE_CREDITO_PRESUMIDO").asString(), "SP10090721");
        EXPECT_EQ(r.Q_NotaSaidaICMS.fieldByName("DESCRICAO_HIST_CRED_PRESUMIDO").asString(), "Outros créditos");
    });
    // DISTINCT with a single row as the answer proves that the whole month took the three values;
    // one item left out would add a second row. The mask writes 1.5 as "1.50".
    EXPECT_EQ(t.rows("SELECT DISTINCT COD_AJUSTE_CREDITO_PRESUMIDO || ' ' || ID_HISTORICO_CRED_PRESUMIDO || ' ' || "
                     "TO_CHAR(ALIQUOTA_CREDITO_PRESUMIDO, 'FM0.00') FROM KELVO_FIS.V_NOTA_SAIDA_ICMS WHERE CODIGO_EMPRESA IN (1, 3) "
                     "AND DATA_EMISSAO BETWEEN DATE '2024-06-01' AND DATE '2024-06-30'"),
              std::vector<std::string>{"SP10090721 4 1.50"});
    // Counts the items whose amount differs from 1.5% of their base. NULLIF turns a base of 0 into
    // null so that NVL falls back to the accounting value: a base of 1000 gives 15.00, and a base
    // of 0 with an accounting value of 200 gives 3.00.
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM KELVO_NFE.ITEM_NOTA i JOIN KELVO_FIS.V_NOTA_SAIDA_ICMS v ON v.ID_ITEM_NOTA = i.ID_ITEM_NOTA "
                       "WHERE v.CODIGO_EMPRESA IN (1, 3) AND v.DATA_EMISSAO BETWEEN DATE '2024-06-01' AND DATE '2024-06-30' "
                       "AND i.VALOR_CREDITO_PRESUMIDO <> "
                       "ROUND(NVL(NULLIF(i.BASE_CALCULO_ICMS, 0), i.VALOR_CONTABIL) * 0.015, 2)")
                  .toInt(),
              0)
        << "the rate forces the recalculation";
    // A second opening reads the rows from the database again, so values that lived just in the
    // first grid would be missing here.
    abre([](TF_ApuracaoIcmsIPIDetalhe&, RevisaoNotas& r) {
        ASSERT_FALSE(r.Q_NotaSaidaICMS.isEmpty());
        r.Q_NotaSaidaICMS.first();
        EXPECT_EQ(r.Q_NotaSaidaICMS.fieldByName("COD_AJUSTE_CREDITO_PRESUMIDO").asString(), "SP10090721") << "after reopening";
    });
    EXPECT_TRUE(erros.empty()) << erros.front();
}

// --- CAT 66 and the inconsistent documents ------------------------------------------------------

TEST_F(Revisao, TheCAT66PageRunsTheOrdinanceOnceWhenNoDocumentHasAdjustments)
{
    abre([&](TF_ApuracaoIcmsIPIDetalhe& d, RevisaoNotas& r) {
        EXPECT_TRUE(d.PageControlDebitos->isTabVisible(d.PageControlDebitos->indexOf(r.TabS_DebitoPortariaCAT)))
            << "company 1 has the CAT 66 flags";
        // The starting condition of the test: the ordinance runs on a first entry when the
        // documents have no adjustments of type 'PC' yet.
        EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM KELVO_NFE.NOTA_FISCAL_AJUSTE WHERE TIPO_AJUSTE = 'PC'").toInt(), 0);
        d.PageControl1->setCurrentWidget(d.TabSheet2);
        d.PageControlDebitos->setCurrentWidget(r.TabS_DebitoPortariaCAT);
        ASSERT_TRUE(r.Qr_DebitoPortariaCAT.active());
        const int ajustes = t.scalar("SELECT COUNT(*) FROM KELVO_NFE.NOTA_FISCAL_AJUSTE WHERE TIPO_AJUSTE = 'PC'").toInt();
        EXPECT_GT(ajustes, 0) << "the demo's exempt and other exits";
        EXPECT_EQ(r.EXITE_C197_D197("S"), ajustes);
        // isVisibleTo asks whether the label would show if its page did, so the answer does not
        // depend on the window being on the screen. The label must be gone once the run has ended.
        EXPECT_FALSE(r.lblProcessandoDebitoCAT->isVisibleTo(r.TabS_DebitoPortariaCAT));
        // The adjustments follow the comparison's row.
        ASSERT_TRUE(r.Qr_DebitoPortariaCAT.locate("DIVERGENCIA_PORTARIA_CAT", db::Value("Sim")));
        ASSERT_TRUE(r.Qr_DebitoPortariaC197D197.active());
        // A row with a divergence is used so the comparison has something to show. The number of
        // adjustments listed below it must equal the row's PORTARIA_CAT.
        EXPECT_EQ(r.Qr_DebitoPortariaC197D197.recordCount(), r.Qr_DebitoPortariaCAT.fieldByName("PORTARIA_CAT").asInteger());
        // Entering again: nothing runs, the rows stay.
        t.execute("DELETE FROM KELVO_NFE.NOTA_FISCAL_AJUSTE WHERE ID_NOTA_FISCAL_AJUSTE = (SELECT MIN(ID_NOTA_FISCAL_AJUSTE) "
                  "FROM KELVO_NFE.NOTA_FISCAL_AJUSTE)");
        // Leaves the page first, because selecting the page that is already current raises no
        // change. The adjustment deleted above is the marker: with 12 before, the count stays at
        // 11 if nothing runs, and a new run of the ordinance would show as a different number.
        d.PageControlDebitos->setCurrentWidget(r.TabS_NotasSaidas);
        d.PageControlDebitos->setCurrentWidget(r.TabS_DebitoPortariaCAT);
        EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM KELVO_NFE.NOTA_FISCAL_AJUSTE").toInt(), ajustes - 1);
    });
    EXPECT_TRUE(erros.empty()) << erros.front();
}

TEST_F(Revisao, ACAT66PageWithoutDocumentsRunsNothing)
{
    // Moves both dates of all notes to May, so June has no document whichever date a query looks
    // at.
    t.execute("UPDATE KELVO_NFE.NOTA_FISCAL SET DATA_EMISSAO = DATE '2024-05-01', DATA_SAIDA_ENTRADA = DATE '2024-05-01'");
    abre([&](TF_ApuracaoIcmsIPIDetalhe& d, RevisaoNotas& r) {
        d.PageControl1->setCurrentWidget(d.TabSheet3);
        d.PageControlCreditos->setCurrentWidget(r.TabS_CreditoPortariaCAT);
        // The comparison is still opened, just without rows. The query of adjustments depends on a
        // current row and stays closed.
        EXPECT_TRUE(r.Qr_CreditoPortariaCAT.active());
        EXPECT_TRUE(r.Qr_CreditoPortariaCAT.isEmpty());
        EXPECT_FALSE(r.Qr_CreditoPortariaC197D197.active());
    });
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM KELVO_NFE.NOTA_FISCAL_AJUSTE").toInt(), 0);
}

// Goes through the states of the comparisons around a run: page hidden, page on the screen, and
// page left to a first entry again. The number of adjustments tells whether the ordinance ran,
// since a plain reading adds none.
TEST_F(Revisao, TheRunEndsByReopeningTheCAT66Comparisons)
{
    // A function and not a stored number, because the count is needed again after each step.
    const auto ajustes = [&] { return t.scalar("SELECT COUNT(*) FROM KELVO_NFE.NOTA_FISCAL_AJUSTE").toInt(); };
    abre([&](TF_ApuracaoIcmsIPIDetalhe& d, RevisaoNotas& r) {
        // The form calls this member as a function, so the review must have filled it in. The test
        // stops here if it is empty, before the calls below.
        ASSERT_TRUE(d.reabrePortariaCAT66) << "the run's last step";
        EXPECT_FALSE(r.Qr_DebitoPortariaCAT.active());
        // Run from "Fechamento": the comparisons are read when their pages are shown, as the run's
        // reading, so that showing them does not run the ordinance of a first entry.
        d.PageControl1->setCurrentWidget(d.TabSheet4);
        // With the page hidden the call opens nothing; it leaves a note that the next showing is a
        // plain reading.
        d.reabrePortariaCAT66();
        EXPECT_FALSE(r.Qr_DebitoPortariaCAT.active());
        d.PageControl1->setCurrentWidget(d.TabSheet2);
        d.PageControlDebitos->setCurrentWidget(r.TabS_DebitoPortariaCAT);
        ASSERT_TRUE(r.Qr_DebitoPortariaCAT.active());
        EXPECT_FALSE(r.Qr_DebitoPortariaCAT.isEmpty());
        EXPECT_EQ(ajustes(), 0) << "the run's reading runs no ordinance";
        EXPECT_FALSE(r.lblProcessandoDebitoCAT->isVisibleTo(r.TabS_DebitoPortariaCAT));
        // The credit page keeps a pending reading of its own, so showing the debit page first must
        // not use it up.
        d.PageControl1->setCurrentWidget(d.TabSheet3);
        d.PageControlCreditos->setCurrentWidget(r.TabS_CreditoPortariaCAT);
        EXPECT_TRUE(r.Qr_CreditoPortariaCAT.active());
        EXPECT_EQ(ajustes(), 0);
        // Run with the comparison's page on the screen: read at once, from what the database holds now.
        d.PageControl1->setCurrentWidget(d.TabSheet2);
        d.PageControlDebitos->setCurrentWidget(r.TabS_DebitoPortariaCAT);
        ASSERT_TRUE(r.Qr_DebitoPortariaCAT.active());
        const int linhas = r.Qr_DebitoPortariaCAT.recordCount();
        // Takes one June exit of company 1 out of the month behind the form's back. Fewer rows
        // after the next call prove that the comparison was read again and not kept from before.
        t.execute("UPDATE KELVO_NFE.NOTA_FISCAL SET DATA_EMISSAO = DATE '2024-05-01', DATA_SAIDA_ENTRADA = DATE '2024-05-01' "
                  "WHERE ID_NOTA_FISCAL = (SELECT MIN(n.ID_NOTA_FISCAL) FROM KELVO_FIS.V_NOTA_SAIDA_ICMS n "
                  "WHERE n.CODIGO_EMPRESA = 1 AND n.COD_SIT = '00' "
                  "AND n.DATA_SAIDA_ENTRADA BETWEEN DATE '2024-06-01' AND DATE '2024-06-30')");
        const int antes = ajustes();
        d.reabrePortariaCAT66();
        ASSERT_TRUE(r.Qr_DebitoPortariaCAT.active());
        EXPECT_LT(r.Qr_DebitoPortariaCAT.recordCount(), linhas);
        // Leaving and entering again after a run must not count as a first entry, so the number of
        // adjustments stays the same.
        d.PageControlDebitos->setCurrentWidget(r.TabS_NotasSaidas);
        d.PageControlDebitos->setCurrentWidget(r.TabS_DebitoPortariaCAT);
        EXPECT_EQ(ajustes(), antes);
        // Reopening the item grids leaves the pages to a first entry again, which runs the ordinance.
        d.PageControlDebitos->setCurrentWidget(r.TabS_NotasSaidas);
        d.reabrePortariaCAT66();
        // Called while a reading from the run is still pending, so it has to drop that as well. If
        // it did not, the next entry would just read and the count would not rise.
        r.abreNotas();
        d.PageControlDebitos->setCurrentWidget(r.TabS_DebitoPortariaCAT);
        EXPECT_GT(ajustes(), antes);
    });
    EXPECT_TRUE(erros.empty()) << erros.front();
}

class ComInconsistencias : public Revisao {
protected:
    // Set in the constructor because googletest runs SetUp after it, so the flag is already on
    // when the fixture prepares the test.
    ComInconsistencias() { inconsistencias = true; }
};

TEST_F(ComInconsistencias, TheInconsistentDocumentsListTheDemosNotes)
{
    abre([&](TF_ApuracaoIcmsIPIDetalhe& d, RevisaoNotas&) {
        d.ExibeAvisoInconsistencias();
        // isHidden looks at the button's own state and does not need the window to be shown,
        // unlike isVisible.
        ASSERT_FALSE(d.btnVisualizarDocInconsistencias->isHidden());
        DialogScript dialogs;
        dialogs.expectModal(QStringLiteral("F_Documentos_Inconsistentes"), [](QDialog& janela) {
            auto& f = static_cast<assessment::TF_Documentos_Inconsistentes&>(janela);
            std::vector<std::string> linhas;
            // Reads from the current position without going to the first row, so the dialog has to
            // hand over its query at the start. The order is part of the check, since the two
            // lists are compared element by element.
            for (db::Query& q = f.Q_DocumentosInconsistentes; !q.eof(); q.next())
                linhas.push_back(q.fieldByName("TIPO").asString() + " " + q.fieldByName("FORMA_EMISSAO").asString() + " "
                                 + q.fieldByName("DESCRICAO_INCONSISTENCIA").asString());
            EXPECT_EQ(linhas, (std::vector<std::string>{"S FS-DA Nota emitida em contingência não autorizada",
                                                        "E Normal Nota em digitação"}));
            EXPECT_FALSE(f.B_Visualiza->isVisibleTo(&f));
            return ui::mrCancel;
        });
        d.btnVisualizarDocInconsistencias->click();
    });
    EXPECT_TRUE(erros.empty()) << erros.front();
}

TEST_F(Revisao, TheExportButtonsExportAGridWithRows)
{
    abre([&](TF_ApuracaoIcmsIPIDetalhe&, RevisaoNotas& r) {
        testdb::TempDir pasta;
        struct Case {
            const char* botao;
            // A pointer to the member, so one loop can click buttons of any grid on the review
            // object that exists at run time.
            QToolButton* RevisaoNotas::*membro;
            bool exporta; // on the demo, the CAT 66 pages not entered yet
        } cases[] = {
            {"btnExportaExcel", &RevisaoNotas::btnExportaExcel, true}, {"SpeedButton2", &RevisaoNotas::SpeedButton2, true},
            {"SpeedButton1", &RevisaoNotas::SpeedButton1, true},       {"SpeedButton6", &RevisaoNotas::SpeedButton6, true},
            {"SpeedButton7", &RevisaoNotas::SpeedButton7, true},       {"SpeedButton8", &RevisaoNotas::SpeedButton8, true},
            {"SpeedButton15", &RevisaoNotas::SpeedButton15, true},     {"SpeedButton9", &RevisaoNotas::SpeedButton9, false},
            {"SpeedButton11", &RevisaoNotas::SpeedButton11, false},    {"SpeedButton13", &RevisaoNotas::SpeedButton13, false},
        };
        for (const Case& c : cases) {
            const QString arquivo = QString::fromStdString(pasta.file(std::string(c.botao) + ".xlsx"));
            {
                DialogScript dialogs;
                // For a button without rows the script stays empty: neither the file question nor
                // the final message is expected, and no file may appear.
                if (c.exporta) {
                    dialogs.expectSaveFile(QStringLiteral("Exportar dados do grid"), arquivo);
                    dialogs.expectInformation(QStringLiteral("Exportação do grid concluída."));
                }
                (r.*c.membro)->click();
            }
            EXPECT_EQ(QFileInfo::exists(arquivo), c.exporta) << c.botao;
            EXPECT_EQ((r.*c.membro)->toolTip(), QStringLiteral("Exportar")) << c.botao;
        }
    });
    EXPECT_TRUE(erros.empty()) << erros.front();
}

// Saves a picture of the exit grid for people to look at. The test checks that the image was
// written, not what it shows.
TEST_F(Revisao, PictureOfTheExitGrid)
{
    abre([](TF_ApuracaoIcmsIPIDetalhe& d, RevisaoNotas& r) {
        // A maximized window would not take the fixed size, so the window state is reset before
        // the resize to keep pictures comparable.
        d.setWindowState(Qt::WindowNoState);
        d.resize(1280, 760);
        d.PageControl1->setCurrentWidget(d.TabSheet2);
        d.PageControlDebitos->setCurrentWidget(r.TabS_NotasSaidas);
        r.SelecionaNotas(0, "S");
        // Marking all and then inverting leaves no mark, whatever was marked before. The first row
        // is then marked by hand, so the picture shows one marked row among unmarked ones.
        r.SelecionaNotas(2, "S");
        r.Q_NotaSaidaICMS.first();
        r.Q_NotaSaidaICMS.edit();
        r.Q_NotaSaidaICMS.fieldByName("SELECIONADO").setValue(db::Value(1));
        r.Q_NotaSaidaICMS.post();
        r.cxGrid1DBBandedTableView1->scrollTo(r.cxGrid1DBBandedTableView1->model()->index(0, 0));
        EXPECT_TRUE(testsupport::FormSnapshot::save(d, testsupport::FormSnapshot::pathFor(QStringLiteral("apuracao_notas_saidas.png"))));
    });
}

} // namespace
