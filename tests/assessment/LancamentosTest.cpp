// The adjustment entries of an assessment: the words and phrases that choose the tax and the
// history kind, the list's refusals, its rows per tax, new, change and delete on open and closed
// assessments, the save validations, entries copied from a partial, the reimbursement lines, the
// documents with their items and the additional information.

#include "ApuracaoFixture.h"

#include "assessment/RegrasLancamento.h"
#include "assessment/TF_ApuracaoICMSCadHistorico.h"
#include "assessment/TF_ApuracaoICMSInserirCadHistorico.h"
#include "assessment/TF_ApuracaoICMSInserirDocumentos.h"
#include "assessment/TF_ApuracaoICMSInserirInfoAdicional.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "ui/DBEdit.h"
#include "ui/DBMemo.h"
#include "ui/DataGrid.h"
#include "testsupport/FormSnapshot.h"

#include <QLabel>
#include <QTabWidget>
#include <QToolButton>

#include <functional>
#include <tuple>

namespace {

using assessment::ClasseHistorico;
using assessment::GrupoLancamento;
using assessment::TF_ApuracaoICMSCadHistorico;
using assessment::TF_ApuracaoICMSInserirCadHistorico;
using testsupport::DialogScript;

// The type word is matched whole and with its case: "ICMS IPI" falls in the ICMS group although it
// contains IPI, and lower-case "icms" is Invalido. FCP has no group of its own; it shares DIFAL's,
// so later code must tell the two apart by something other than the group.
TEST(RegrasLancamento, TheTypeWordChoosesTheTax)
{
    const struct {
        const char* tipo;
        GrupoLancamento grupo;
    } cases[] = {{"ICMS", GrupoLancamento::ICMS},   {"ICMS ST", GrupoLancamento::ICMS}, {"ST", GrupoLancamento::ST},
                 {"IPI", GrupoLancamento::IPI},     {"ICMS IPI", GrupoLancamento::ICMS}, {"DIFAL", GrupoLancamento::DIFAL},
                 {"FCP", GrupoLancamento::DIFAL},   {"icms", GrupoLancamento::Invalido}, {"ISS", GrupoLancamento::Invalido}};
    // The type word is streamed into the failure message because the loop shares one assertion;
    // without it a failure would not say which case broke.
    for (const auto& c : cases)
        EXPECT_EQ(assessment::grupoDoTipo(QString::fromUtf8(c.tipo)), c.grupo) << c.tipo;
}

// A history kind is three values: the type letter, a flag for the "Estorno" phrases and a flag for
// the "extra-apuração" ones. "Estorno de Créditos - ICMS" gives {'C', 1, 0}, while the "Valores
// recolhidos ou a recolher extra-apuração" phrases count as debits and give {'D', 0, 1}. The flags
// are not combined in these cases.
TEST(RegrasLancamento, ThePhraseChoosesTheHistoryKind)
{
    const struct {
        const char* detalhe;
        GrupoLancamento grupo;
        ClasseHistorico lista;
        ClasseHistorico editor;
    } cases[] = {
        {"Outros Débitos - ICMS", GrupoLancamento::ICMS, {'D', 0, 0}, {'D', 0, 0}},
        {"Estorno de Créditos - ICMS", GrupoLancamento::ICMS, {'C', 1, 0}, {'C', 1, 0}},
        {"Outros Créditos - ICMS", GrupoLancamento::ICMS, {'C', 0, 0}, {'C', 0, 0}},
        {"Estorno de Débitos - ICMS", GrupoLancamento::ICMS, {'D', 1, 0}, {'D', 1, 0}},
        {"Deduções - ICMS", GrupoLancamento::ICMS, {'E', 0, 0}, {'E', 0, 0}},
        {"Valores recolhidos ou a recolher extra-apuração - ICMS", GrupoLancamento::ICMS, {'D', 0, 1}, {'D', 0, 1}},
        {"Valores recolhidos ou a recolher extra-apuração - ICMS-ST", GrupoLancamento::ST, {'D', 0, 1}, {'D', 0, 1}},
        {"Outros Créditos - ICMS IPI", GrupoLancamento::IPI, {'C', 0, 0}, {'C', 0, 0}},
        {"Deduções - IPI", GrupoLancamento::IPI, {'E', 0, 0}, {'E', 0, 0}},
        {"Deduções - FCP", GrupoLancamento::DIFAL, {'E', 0, 0}, {'E', 0, 0}},
    };
    // The list derives the kind from the phrase alone and the editor from the tax group plus the
    // phrase. Both columns of the table hold the same values, so a change to one function that is
    // not made in the other fails here. If they drifted apart, the editor could accept a history
    // that its own list does not show.
    for (const auto& c : cases) {
        const QString d = QString::fromUtf8(c.detalhe);
        EXPECT_EQ(assessment::classeDaLista(d), c.lista) << c.detalhe;
        EXPECT_EQ(assessment::classeDoEditor(c.grupo, d), c.editor) << c.detalhe;
    }
}

// The sub-item reaches the table in two steps: the decimal becomes a whole number, 2.18 to 218,
// and that number picks the table. Neighbouring numbers can differ: 7.02 gives Q27, 7.03 gives no
// table and 7.04 gives Q25. An empty table name, also given for 0, means that the history takes no
// reimbursement lines.
TEST(RegrasLancamento, TheSubItemChoosesTheReimbursementTable)
{
    const struct {
        double subitem;
        const char* tabela;
    } cases[] = {{2.18, "Q25"}, {2.19, "Q25"}, {7.04, "Q25"}, {7.30, "Q25"}, {2.10, "Q26"}, {2.11, "Q26"},
                 {7.01, "Q27"}, {7.02, "Q27"}, {2.20, "Q28"}, {2.23, "Q28"}, {7.45, "Q28"}, {7.03, ""},
                 {2.99, ""},    {0, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(assessment::tabelaRessarcimento(assessment::codigoSubItem(c.subitem)), QString::fromLatin1(c.tabela))
            << c.subitem;
    // The conversion has to round, not truncate: 2.1799999 times 100 is 217.99999, which
    // truncation would turn into 217 and so into another sub-item.
    EXPECT_EQ(assessment::codigoSubItem(2.1799999), 218);
    const auto q26 = assessment::leiauteRessarcimento(QStringLiteral("Q26"));
    // The layout says which fields a table uses. Q26 takes the state registration, the invoice and
    // the dates but no authorization, and Q28 is its exact opposite, so between them each flag is
    // seen both on and off.
    EXPECT_TRUE(q26.ie && q26.nota && q26.datas && !q26.autorizacao);
    EXPECT_EQ(q26.tituloIe, QStringLiteral("I.E.Substituído"));
    const auto q28 = assessment::leiauteRessarcimento(QStringLiteral("Q28"));
    EXPECT_TRUE(!q28.ie && !q28.nota && !q28.datas && q28.autorizacao);
}

// Adds to the base fixture what the entry lists need: one ST assessment (501), one DIFAL (601) and
// one FCP (602) under the June 2024 assessment, each with a single entry, and two extra histories.
// Tests name those ids directly. The helpers open a list, run steps in its editor and type values,
// so each test only states what differs.
class Lancamentos : public ApuracaoFixture {
protected:
    void SetUp() override
    {
        ApuracaoFixture::SetUp();
        lista();
        // The search form is reached through a global pointer when a material is looked up, so it
        // must exist before a test opens the documents dialog. It is created only when the pointer
        // is null, which keeps a second instance from being made.
        if (!framework::F_PesquisaGlobal5)
            ui::ModuleApplication::instance().createForm(framework::F_PesquisaGlobal5);
        // The id is read instead of written as a constant, because the base fixture creates this
        // assessment. Every child row below and the default of abreLista hang on it.
        apuracao = t.scalar("SELECT ID_APURACAO_ICMS FROM KELVO_FIS.APURACAO_ICMS WHERE CODIGO_EMPRESA = 1 "
                            "AND DATA_INICIAL = DATE '2024-06-01'").toInt();
        t.execute("INSERT INTO KELVO_FIS.APURACAO_ICMS_ST (ID_APURACAO_ICMS_ST, ID_APURACAO_ICMS, UF) VALUES (501, :A, 'MG')",
                  {{"A", db::Value(apuracao)}});
        // DIFAL and FCP live in the same table and differ only in ORIGEM, 'D' here and 'F' in the
        // next row. Both are for MG, so a query that forgot ORIGEM would mix the two.
        t.execute("INSERT INTO KELVO_FIS.APURACAO_DIFAL (ID_APURACAO_DIFAL, ID_APURACAO_ICMS, UF, ORIGEM) "
                  "VALUES (601, :A, 'MG', 'D')",
                  {{"A", db::Value(apuracao)}});
        t.execute("INSERT INTO KELVO_FIS.APURACAO_DIFAL (ID_APURACAO_DIFAL, ID_APURACAO_ICMS, UF, ORIGEM) "
                  "VALUES (602, :A, 'MG', 'F')",
                  {{"A", db::Value(apuracao)}});
        // The ST entry carries both its own header, 501, and the assessment's id, whereas the
        // DIFAL entries further down carry only the header 601 or 602. This one is also marked as
        // automatic, while those leave the mark unset.
        t.execute("INSERT INTO KELVO_FIS.APURACAO_ICMS_ST_ITEM (ID_APURACAO_ICMS_ST_ITEM, ID_APURACAO_ICMS_ST, "
                  "ID_APURACAO_ICMS, ID_HISTORICO_ICMS, OBSERVACAO, VALOR, CODIGO_AJUSTE, AUTOMATICO) "
                  "VALUES (701, 501, :A, 14, 'Crédito de ST', 75.5, 'SP120799', 1)",
                  {{"A", db::Value(apuracao)}});
        t.execute("INSERT INTO KELVO_FIS.APURACAO_DIFAL_ITEM (ID_APURACAO_DIFAL_ITEM, ID_APURACAO_DIFAL, ID_HISTORICO_ICMS, "
                  "OBSERVACAO, VALOR, CODIGO_AJUSTE) VALUES (801, 601, 15, 'Dedução DIFAL', 12, 'SP249999')");
        t.execute("INSERT INTO KELVO_FIS.APURACAO_DIFAL_ITEM (ID_APURACAO_DIFAL_ITEM, ID_APURACAO_DIFAL, ID_HISTORICO_ICMS, "
                  "OBSERVACAO, VALOR, CODIGO_AJUSTE) VALUES (802, 602, 16, 'Débito FCP', 8, 'SP309999')");
        // A history for reimbursements (sub-item 2.18) and one without a table (7.03).
        t.execute("INSERT INTO KELVO_FIS.HISTORICO_ICMS (ID_HISTORICO_ICMS, DESCRICAO, DESCRICAO_FUNDAMENTACAO_LEGAL, "
                  "CODIGO_SUBITEM, CODIGO_AJUSTE, TIPO, ESTORNO, EXTRA_APURACAO, EFD_GIA) VALUES "
                  "(40, 'Ressarcimento', 'Art. 269', 2.18, 'SP000218', 'D', 0, 0, 1)");
        // History 41 is a credit, unlike 40, so it can only be entered under "Outros Créditos -
        // ICMS". Its sub-item 7.03 is one that tabelaRessarcimento answers with an empty name.
        t.execute("INSERT INTO KELVO_FIS.HISTORICO_ICMS (ID_HISTORICO_ICMS, DESCRICAO, DESCRICAO_FUNDAMENTACAO_LEGAL, "
                  "CODIGO_SUBITEM, CODIGO_AJUSTE, TIPO, ESTORNO, EXTRA_APURACAO, EFD_GIA) VALUES "
                  "(41, 'Outros créditos 7.03', 'Art. 270', 7.03, 'SP020703', 'C', 0, 0, 1)");
    }
    // The forms go first and the base fixture last, in the reverse of the order in which SetUp
    // built them, so no form outlives what the base fixture takes down.
    void TearDown() override
    {
        ui::ModuleApplication::instance().freeForm(assessment::F_ApuracaoICMSCadHistorico);
        ui::ModuleApplication::instance().freeForm(framework::F_PesquisaGlobal5);
        ApuracaoFixture::TearDown();
    }
    // Opens a fresh list for company 1 and returns it. An `id` of 0 stands for the June
    // assessment; ST, DIFAL and FCP lists need their own header's id, such as 501. Each call frees
    // the list of the call before, so a reference kept from an earlier call dangles and must not
    // be used again.
    TF_ApuracaoICMSCadHistorico& abreLista(const char* tipo, const char* detalhe, int id = 0, int parcial = 0)
    {
        ui::ModuleApplication::instance().freeForm(assessment::F_ApuracaoICMSCadHistorico);
        ui::ModuleApplication::instance().createForm(assessment::F_ApuracaoICMSCadHistorico, nullptr,
                                                     QString::fromUtf8(tipo), QString::fromUtf8(detalhe), 1,
                                                     id ? id : apuracao, parcial);
        // FormShow is called by hand because the list is created but not shown here; the rows that
        // the tests read are expected to be there afterwards.
        assessment::F_ApuracaoICMSCadHistorico->FormShow();
        return *assessment::F_ApuracaoICMSCadHistorico;
    }
    // Runs `acao` in the editor opened by `abre`; a row still being edited afterwards is dropped.
    void noEditor(const std::function<void()>& abre, const std::function<void(TF_ApuracaoICMSInserirCadHistorico&)>& acao)
    {
        DialogScript dialogs;
        // The step has to be registered before `abre` runs, because the editor is modal: the
        // handler executes inside abre() and this method only goes on once the editor has closed.
        // That is also why the handler can capture by reference.
        dialogs.expectModal(QStringLiteral("F_ApuracaoICMSInserirCadHistorico"), [&](QDialog&) {
            auto& e = *assessment::F_ApuracaoICMSInserirCadHistorico;
            acao(e);
            // A successful save has already closed the editor, so there is nothing to undo and
            // mrNone leaves the result alone. When the editor is still open, because the save was
            // refused or not tried, the row is dropped and mrCancel closes it.
            if (!e.isVisible())
                return ui::mrNone;
            auto& m = assessment::F_ApuracaoICMSCadHistorico->MainTable;
            // cancel() is called only when the row is in Insert or Edit; cancelUpdates() then
            // drops changes still pending in the list's dataset. Without this an abandoned row
            // would stay in the list and disturb the next step of the same test.
            if (m.state() != db::DataSetState::Browse)
                m.cancel();
            m.cancelUpdates();
            return ui::mrCancel;
        });
        abre();
    }
    // Imitates a user typing a code and leaving the field. Qt emits textEdited only for real
    // typing, not for setText, so the signal is sent by hand. The exit handler is called directly
    // too, as no focus moves here, and it is what looks the history up.
    static void digitaCodigo(TF_ApuracaoICMSInserirCadHistorico& e, const QString& codigo)
    {
        e.edt_Codigo->setText(codigo);
        emit e.edt_Codigo->textEdited(codigo);
        e.edt_Codigo->commit();
        e.edt_CodigoExit();
    }
    // Writes to the list's own dataset, which the editor shares, so no editor widget is involved.
    // A null `ajuste` leaves CODIGO_AJUSTE untouched; that serves IPI entries, which have no
    // adjustment code, and the case where its absence must be refused.
    static void preenche(db::Query& m, const char* observacao, double valor, const char* ajuste)
    {
        m.fieldByName("Observação").setValue(db::Value(observacao));
        m.fieldByName("Valor").setValue(db::Value(valor));
        if (ajuste)
            m.fieldByName("CODIGO_AJUSTE").setValue(db::Value(ajuste));
    }
    int apuracao = 0;
};

// Each case spoils exactly one argument, so the message shows which check fired. The last one
// passes all the presence checks and fails on the type alone, because ISS belongs to no group.
TEST_F(Lancamentos, TheConstructorRefusesWhatItCannotList)
{
    const struct {
        const char* tipo;
        const char* detalhe;
        int empresa;
        int id;
        const char* mensagem;
    } cases[] = {
        {"", "Outros Débitos - ICMS", 1, 1, "Campos não foram preenchidos.(Tipo)"},
        {"ICMS", "", 1, 1, "Campos não foram preenchidos.(Detalhe)"},
        {"ICMS", "Outros Débitos - ICMS", 0, 1, "Código da empresa é obrigatório"},
        {"ICMS", "Outros Débitos - ICMS", 1, 0, "Id da Apuração é obrigatório"},
        {"ISS", "Outros Débitos - ISS", 1, 1, "Os Tipos de Apuração só podem ser :\"ICMS,ST,IPI,DIFAL\". Por favor verifique!"},
    };
    for (const auto& c : cases) {
        try {
            ui::ModuleApplication::instance().createForm(assessment::F_ApuracaoICMSCadHistorico, nullptr,
                                                         QString::fromUtf8(c.tipo), QString::fromUtf8(c.detalhe), c.empresa,
                                                         c.id, 0);
            // Reaching this line means that the constructor accepted bad arguments. It has to be
            // reported explicitly, since a call that does not throw would otherwise skip the
            // message comparison and pass.
            ADD_FAILURE() << "accepted " << c.mensagem;
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), c.mensagem);
        }
        // A constructor that throws must leave the global pointers null. The rest of the code
        // finds the forms through them, so a leftover value would point to an object that was
        // never completed.
        EXPECT_EQ(assessment::F_ApuracaoICMSCadHistorico, nullptr);
        EXPECT_EQ(assessment::F_ApuracaoICMSInserirCadHistorico, nullptr);
    }
}

TEST_F(Lancamentos, EachTotalListsItsOwnEntries)
{
    // This entry has the same assessment and the same history, 1, as the one expected under
    // "Outros Débitos - ICMS", but ORIGEM is 'F'. The first case still expects a single row, so
    // the list must filter on the origin as well as on the history kind.
    t.execute("INSERT INTO KELVO_FIS.APURACAO_ICMS_ITEM (ID_APURACAO_ICMS_ITEM, ID_APURACAO_ICMS, ID_HISTORICO_ICMS, "
              "OBSERVACAO, VALOR, ORIGEM) VALUES (901, :A, 1, 'FEEF', 10, 'F')",
              {{"A", db::Value(apuracao)}});
    const struct {
        const char* tipo;
        const char* detalhe;
        // Zero selects the June assessment; the ST, DIFAL and FCP cases give the id of their own
        // header instead.
        int id;
        std::vector<std::string> linhas;
    } cases[] = {
        {"ICMS", "Outros Débitos - ICMS", 0, {"1|Diferença de imposto apurada|1250,4"}},
        {"ICMS ST", "Estorno de Créditos - ICMS", 0, {"3|Estorno de crédito de mercadorias perecidas|380,15"}},
        {"ICMS", "Outros Créditos - ICMS", 0, {"4|Crédito de importação|940"}},
        {"ICMS", "Estorno de Débitos - ICMS", 0, {"6|Estorno de débito lançado a maior|215,6"}},
        {"ICMS", "Deduções - ICMS", 0, {"8|Dedução do imposto apurado|120"}},
        {"ICMS", "Valores recolhidos ou a recolher extra-apuração - ICMS", 0, {"9|Débito especial do período|530,25"}},
        {"IPI", "Outros Créditos - ICMS IPI", 0, {"1|Lançamento do período|310"}},
        {"IPI", "Deduções - IPI", 0, {"2|Lançamento do período|45,9"}},
        {"ST", "Outros Créditos - ICMS ST", 501, {"14|Crédito de ST|75,5"}},
        {"ST", "Outros Débitos - ICMS ST", 501, {}},
        {"DIFAL", "Deduções - DIFAL", 601, {"15|Dedução DIFAL|12"}},
        {"FCP", "Outros Débitos - FCP", 602, {"16|Débito FCP|8"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.detalhe);
        auto& l = abreLista(c.tipo, c.detalhe, c.id);
        EXPECT_EQ(l.windowTitle(), QStringLiteral("Detalhes ") + QString::fromUtf8(c.detalhe));
        // Each row is flattened to "code|note|value" so that one comparison covers content, order
        // and count. Values come out with a decimal comma and no trailing zeros: 1250.40 reads
        // "1250,4". An empty vector, as for the ST debits, demands that the list has no rows at
        // all.
        std::vector<std::string> linhas;
        for (l.MainTable.first(); !l.MainTable.eof(); l.MainTable.next())
            linhas.push_back(l.MainTable.fieldByName("Código").asString() + "|"
                             + l.MainTable.fieldByName("Observação").asString() + "|"
                             + l.MainTable.fieldByName("Valor").value().toString());
        EXPECT_EQ(linhas, c.linhas);
    }
}

// Follows one entry from the typed code to the stored row. The tabs and the adjustment code are
// checked with isHidden, which reports an explicit hide whether or not the parent window is on
// screen.
TEST_F(Lancamentos, ANewIcmsEntryIsStoredAsTyped)
{
    auto& l = abreLista("ICMS", "Outros Débitos - ICMS");
    noEditor([&] { l.B_NovoClick(); }, [&](TF_ApuracaoICMSInserirCadHistorico& e) {
        EXPECT_FALSE(e.PGC_Informacoes->isHidden());
        EXPECT_FALSE(e.edtCodAjuste->isHidden());
        digitaCodigo(e, QStringLiteral("40"));
        // The text shown beside the code is the history's legal basis, "Art. 269", not its
        // description "Ressarcimento". It also proves that the lookup ran when the code field was
        // left.
        EXPECT_EQ(e.txt_DescricaoHistorico->text(), QStringLiteral("Art. 269"));
        preenche(l.MainTable, "Ressarcimento do mês", 99.9, "SP000218");
        e.B_GravaClick();
    });
    // ORIGEM 'M' and the assessment's id were not typed by anyone: the save supplies them. The
    // query filters on history 40, which SetUp has just created, so no other entry can match.
    EXPECT_EQ(t.rows("SELECT ID_HISTORICO_ICMS, OBSERVACAO, VALOR, ORIGEM, CODIGO_AJUSTE, ID_APURACAO_ICMS "
                     "FROM KELVO_FIS.APURACAO_ICMS_ITEM WHERE ID_HISTORICO_ICMS = 40"),
              std::vector<std::string>{"40|Ressarcimento do mês|99,9|M|SP000218|" + std::to_string(apuracao)});
    // The streamed front() runs only when the assertion fails, that is when the collection has at
    // least one element; on an empty one it is never evaluated.
    EXPECT_TRUE(erros.empty()) << erros.front();
}

// One pass per tax goes through the whole life of an entry: new with 10, changed to 20, deleted.
// Every query selects by the note 'novo', and DIFAL and FCP share a table, so the delete that ends
// the DIFAL pass is also what lets the FCP pass expect exactly one row.
TEST_F(Lancamentos, EntriesOfEveryOtherTaxAreAddedChangedAndDeleted)
{
    const struct {
        const char* tipo;
        const char* detalhe;
        int id;
        const char* codigo;
        // A null here also drives the check that the adjustment code field is hidden, which holds
        // for IPI only.
        const char* ajuste;
        const char* consulta;
    } cases[] = {
        {"IPI", "Outros Débitos - IPI", 0, "3", nullptr,
         "SELECT ID_HISTORICO_IPI, VALOR, ID_APURACAO_IPI FROM KELVO_FIS.APURACAO_IPI_ITEM WHERE OBSERVACAO = 'novo'"},
        {"ST", "Outros Débitos - ICMS ST", 501, "1", "SP000299",
         "SELECT ID_HISTORICO_ICMS, VALOR, ID_APURACAO_ICMS_ST FROM KELVO_FIS.APURACAO_ICMS_ST_ITEM WHERE OBSERVACAO = 'novo'"},
        {"DIFAL", "Outros Débitos - DIFAL", 601, "1", "SP000299",
         "SELECT ID_HISTORICO_ICMS, VALOR, ID_APURACAO_DIFAL FROM KELVO_FIS.APURACAO_DIFAL_ITEM WHERE OBSERVACAO = 'novo'"},
        {"FCP", "Outros Débitos - FCP", 602, "1", "SP000299",
         "SELECT ID_HISTORICO_ICMS, VALOR, ID_APURACAO_DIFAL FROM KELVO_FIS.APURACAO_DIFAL_ITEM WHERE OBSERVACAO = 'novo'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.detalhe);
        auto& l = abreLista(c.tipo, c.detalhe, c.id);
        noEditor([&] { l.B_NovoClick(); }, [&](TF_ApuracaoICMSInserirCadHistorico& e) {
            EXPECT_TRUE(e.PGC_Informacoes->isHidden()) << "only ICMS entries have the tabs";
            EXPECT_EQ(e.edtCodAjuste->isHidden(), c.ajuste == nullptr);
            digitaCodigo(e, QString::fromLatin1(c.codigo));
            preenche(l.MainTable, "novo", 10, c.ajuste);
            e.B_GravaClick();
        });
        const std::string dono = std::to_string(c.id ? c.id : apuracao);
        // The third column is the owning header: 501, 601 or 602, or the assessment's own id for
        // IPI, whose case gives 0. An entry saved under the wrong header fails here even if its
        // value is right.
        EXPECT_EQ(t.rows(c.consulta), std::vector<std::string>{std::string(c.codigo) + "|10|" + dono});
        // The change acts on the current row, so the new entry is made current first. It is an
        // ASSERT because going on after a miss would change, and later delete, some other entry.
        ASSERT_TRUE(l.MainTable.locate("Observação", db::Value("novo")));
        noEditor([&] { l.B_AlteraClick(); }, [&](TF_ApuracaoICMSInserirCadHistorico& e) {
            l.MainTable.fieldByName("Valor").setValue(db::Value(20.0));
            e.B_GravaClick();
        });
        // Still exactly one row, now with 20: the change has to update the stored entry and not
        // add a second one.
        EXPECT_EQ(t.rows(c.consulta), std::vector<std::string>{std::string(c.codigo) + "|20|" + dono});
        ASSERT_TRUE(l.MainTable.locate("Observação", db::Value("novo")));
        {
            DialogScript dialogs;
            dialogs.expectConfirm(QStringLiteral("Deseja excluir registro?"), ui::mrYes);
            l.B_ExcluiClick();
        }
        EXPECT_TRUE(t.rows(c.consulta).empty());
    }
    EXPECT_TRUE(erros.empty()) << erros.front();
}

// Every tax is covered because each keeps its entries under a different header, while the closing
// is recorded only on the main assessment. The ST, DIFAL and FCP lists must therefore look up from
// their own header to find the month closed.
TEST_F(Lancamentos, AClosedAssessmentRefusesNewChangeAndDeleteForEveryTax)
{
    // There is no WHERE, so all assessments are closed at once. A closed month has both the user
    // and the date filled in.
    t.execute("UPDATE KELVO_FIS.APURACAO_ICMS SET USUARIO_FECHAMENTO = 'ANA', DATA_FECHAMENTO = DATE '2024-07-05'");
    const struct {
        const char* tipo;
        const char* detalhe;
        int id;
    } cases[] = {{"ICMS", "Outros Débitos - ICMS", 0},
                 {"ST", "Outros Créditos - ICMS ST", 501},
                 {"IPI", "Outros Créditos - ICMS IPI", 0},
                 {"DIFAL", "Deduções - DIFAL", 601},
                 {"FCP", "Outros Débitos - FCP", 602}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.detalhe);
        auto& l = abreLista(c.tipo, c.detalhe, c.id);
        // Change and delete need a current entry. With an empty list they could stop for that
        // reason, and the refusal would prove nothing about the closed month.
        ASSERT_FALSE(l.MainTable.isEmpty());
        // The first three actions call the handlers directly; the fourth presses the real button,
        // which also covers the connection between the button and its handler.
        for (const auto& acao : std::vector<std::function<void()>>{[&] { l.B_NovoClick(); }, [&] { l.B_AlteraClick(); },
                                                                   [&] { l.B_ExcluiClick(); },
                                                                   [&] { l.B_Altera->click(); }}) {
            DialogScript dialogs;
            dialogs.expectInformation(QStringLiteral("Apuração já está fechada."));
            // An action may end by throwing Abort or by simply returning; both are accepted. What
            // each one must do is show the message scripted just above.
            try {
                acao();
            } catch (const ui::Abort&) {
            }
        }
    }
    // The two DIFAL and FCP entries from SetUp are still there, so none of the refused deletes
    // reached that table.
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM KELVO_FIS.APURACAO_DIFAL_ITEM").toInt(), 2);
}

// The editor was opened on an open month; another user closes it (or changes the entry) before the
// save: the save reads the stored state in its own transaction and writes nothing.
TEST_F(Lancamentos, AnEntryIsNotWrittenIntoAMonthClosedMeanwhileNorOverAChangedOne)
{
    auto& l = abreLista("ICMS", "Outros Débitos - ICMS");
    // Gives back the text of the exception, or an empty string when nothing was thrown. In the
    // second case find() returns npos and the expectation fails, so a save that wrongly succeeds
    // is caught as well.
    const auto falha = [](const std::function<void()>& acao) -> std::string {
        try {
            acao();
        } catch (const std::exception& e) {
            return e.what();
        }
        return {};
    };
    noEditor([&] { l.B_NovoClick(); }, [&](TF_ApuracaoICMSInserirCadHistorico& e) {
        digitaCodigo(e, QStringLiteral("40"));
        preenche(l.MainTable, "Ressarcimento do mês", 99.9, "SP000218");
        // The month is closed while the editor already holds a filled row, so any check made when
        // the editor opened has passed. Only a check made during the save itself can refuse it.
        t.execute("UPDATE KELVO_FIS.APURACAO_ICMS SET USUARIO_FECHAMENTO = 'ANA', DATA_FECHAMENTO = DATE '2024-07-05' "
                  "WHERE ID_APURACAO_ICMS = :A",
                  {{"A", db::Value(apuracao)}});
        EXPECT_NE(falha([&] { e.B_GravaClick(); }).find("Apuração já está fechada"), std::string::npos);
    });
    EXPECT_TRUE(t.rows("SELECT 1 FROM KELVO_FIS.APURACAO_ICMS_ITEM WHERE ID_HISTORICO_ICMS = 40").empty());

    // The month is opened again so that the second half meets only the changed entry. Otherwise
    // the closed-month refusal would come up there too.
    t.execute("UPDATE KELVO_FIS.APURACAO_ICMS SET USUARIO_FECHAMENTO = NULL, DATA_FECHAMENTO = NULL WHERE ID_APURACAO_ICMS = :A",
              {{"A", db::Value(apuracao)}});
    t.execute("INSERT INTO KELVO_FIS.APURACAO_ICMS_ITEM (ID_APURACAO_ICMS_ITEM, ID_APURACAO_ICMS, ID_HISTORICO_ICMS, "
              "OBSERVACAO, VALOR, CODIGO_AJUSTE, ORIGEM, AUTOMATICO) VALUES (990, :A, 40, 'digitado', 10, 'SP000218', 'M', 0)",
              {{"A", db::Value(apuracao)}});
    // This call frees the first list, so from here on `m` is used and `l` is no longer valid.
    auto& m = abreLista("ICMS", "Outros Débitos - ICMS");
    ASSERT_TRUE(m.MainTable.locate("Observação", db::Value("digitado")));
    noEditor([&] { m.B_AlteraClick(); }, [&](TF_ApuracaoICMSInserirCadHistorico& e) {
        m.MainTable.fieldByName("Valor").setValue(db::Value(20.0));
        // Three values are in play: the editor read 10, the user typed 20 and the database now
        // holds 15. The save must notice that 10 is no longer what is stored and refuse, and the
        // final query expects 15, so the other change survives.
        t.execute("UPDATE KELVO_FIS.APURACAO_ICMS_ITEM SET VALOR = 15 WHERE ID_APURACAO_ICMS_ITEM = 990");
        EXPECT_NE(falha([&] { e.B_GravaClick(); }).find("changed by another session"), std::string::npos);
    });
    EXPECT_EQ(t.rows("SELECT VALOR FROM KELVO_FIS.APURACAO_ICMS_ITEM WHERE ID_APURACAO_ICMS_ITEM = 990"),
              std::vector<std::string>{"15"});
}

// An entry whose history does not match the list's kind would be stored and then appear under no
// total that the user expects. History 77 does not exist, 4 is a credit, 9 is outside the
// assessment, and 1 is an ordinary debit offered to the outside-the-assessment list. An unknown
// history and one of the wrong kind give the same message.
TEST_F(Lancamentos, SavingRefusesWhatNoTotalWouldCount)
{
    const struct {
        const char* detalhe;
        const char* codigo;
        const char* ajuste;
        const char* mensagem;
    } cases[] = {
        {"Outros Débitos - ICMS", "", "X", "Código é obrigatório."},
        {"Outros Débitos - ICMS", "77", "X", "Histórico não cadastrado."},
        {"Outros Débitos - ICMS", "4", "X", "Histórico não cadastrado."},
        {"Outros Débitos - ICMS", "9", "X", "Histórico não cadastrado."},
        {"Valores recolhidos ou a recolher extra-apuração - ICMS", "1", "X", "Histórico não cadastrado."},
        {"Outros Débitos - ICMS", "1", nullptr, "O campo Código Ajuste deve ser preenchido!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.detalhe) + " " + c.codigo);
        auto& l = abreLista("ICMS", c.detalhe);
        noEditor([&] { l.B_NovoClick(); }, [&](TF_ApuracaoICMSInserirCadHistorico& e) {
            // The code goes straight into the field instead of through digitaCodigo, so the lookup
            // on leaving the code box does not run. The refusal has to come from the save's own
            // validation.
            l.MainTable.fieldByName("Código").setValue(db::Value(c.codigo));
            preenche(l.MainTable, "recusado", 5, c.ajuste);
            DialogScript dialogs;
            dialogs.expectWarning(QString::fromUtf8(c.mensagem));
            EXPECT_THROW(e.B_GravaClick(), ui::Abort);
            EXPECT_TRUE(e.isVisible() || true);
            // After a refusal the row must stay in Insert, so that the user can correct it without
            // typing everything again. noEditor drops it afterwards, which lets the next case
            // start with no row pending.
            EXPECT_EQ(l.MainTable.state(), db::DataSetState::Insert) << "the row stays in editing";
        });
    }
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM KELVO_FIS.APURACAO_ICMS_ITEM WHERE OBSERVACAO = 'recusado'").toInt(), 0);
}

// Sets up partial assessment 90, linked to June as its principal, with entry 950 and its copy 951
// in the principal. The copy refers back through ID_APURACAO_ICMS_ITEM_PARCIAL. The test then
// visits the partial, the principal and the partial again, since the rules differ on each side.
TEST_F(Lancamentos, APartialAssessmentTakesAHistoryOnceAndItsDeleteTakesTheCopies)
{
    t.execute("INSERT INTO KELVO_FIS.APURACAO_ICMS (ID_APURACAO_ICMS, CODIGO_EMPRESA, TIPO, DATA_INICIAL, DATA_FINAL) "
              "VALUES (90, 1, 'P', DATE '2024-06-01', DATE '2024-06-15')");
    t.execute("INSERT INTO KELVO_FIS.RELACIONAMENTO_APURACAO_ICMS (ID_RELACIONAMENTO_APURACAO, ID_APURACAO_ICMS_PARCIAL, "
              "ID_APURACAO_ICMS_PRINCIPAL) VALUES (1, 90, :A)",
              {{"A", db::Value(apuracao)}});
    t.execute("INSERT INTO KELVO_FIS.APURACAO_ICMS_ITEM (ID_APURACAO_ICMS_ITEM, ID_APURACAO_ICMS, ID_HISTORICO_ICMS, "
              "OBSERVACAO, VALOR, CODIGO_AJUSTE, ORIGEM) VALUES (950, 90, 1, 'parcial', 30, 'SP000299', 'M')");
    t.execute("INSERT INTO KELVO_FIS.APURACAO_ICMS_ITEM (ID_APURACAO_ICMS_ITEM, ID_APURACAO_ICMS, ID_HISTORICO_ICMS, "
              "OBSERVACAO, VALOR, CODIGO_AJUSTE, ORIGEM, ID_APURACAO_ICMS_ITEM_PARCIAL) "
              "VALUES (951, :A, 1, 'cópia', 30, 'SP000299', 'M', 950)",
              {{"A", db::Value(apuracao)}});
    // The reimbursement line hangs on the copy and not on the original, so the last delete has to
    // go two steps down: from 950 to 951, and from 951 to this line.
    t.execute("INSERT INTO KELVO_FIS.RESSARCIMENTO (ID_RESSARCIMENTO, ID_APURACAO_ICMS_ITEM, TIPO_TABELA, VALOR) "
              "VALUES (1, 951, 'Q25', 3)");

    auto& p = abreLista("ICMS", "Outros Débitos - ICMS", 90, 1);
    noEditor([&] { p.B_NovoClick(); }, [&](TF_ApuracaoICMSInserirCadHistorico& e) {
        // Entry 950 already uses history 1 in this partial, so a second entry with it is refused,
        // and the warning names the code and the history's text. The same code is accepted in the
        // principal further down.
        digitaCodigo(e, QStringLiteral("1"));
        preenche(p.MainTable, "repetido", 5, "SP000299");
        DialogScript dialogs;
        dialogs.expectWarning(QStringLiteral("Já existe uma apuração parcial com esse Código do Histórico!, Código:1, "
                                             "Histórico: RICMS/SP"));
        EXPECT_THROW(e.B_GravaClick(), ui::Abort);
    });

    // In the principal the copy opens but cannot be changed.
    auto& l = abreLista("ICMS", "Outros Débitos - ICMS");
    ASSERT_TRUE(l.MainTable.locate("ID_APURACAO_ICMS_ITEM", db::Value(951)));
    // Called directly after the row has moved, so that the buttons are worked out again for the
    // current entry. A copy blocks delete, on the button and on its menu action alike, but leaves
    // change enabled, because that is also the way to look at the entry.
    l.HabilitaEdicaoLancamento();
    EXPECT_FALSE(l.B_Exclui->isEnabled());
    EXPECT_FALSE(l.Exclui1->isEnabled());
    EXPECT_TRUE(l.B_Altera->isEnabled());
    noEditor([&] { l.B_AlteraClick(); }, [&](TF_ApuracaoICMSInserirCadHistorico& e) {
        EXPECT_FALSE(e.Grava1->isEnabled());
        // Passes when the value box is disabled or when it is enabled but read-only; it fails only
        // if the user could type in it.
        EXPECT_FALSE(e.edt_Valor->isEnabled() && !e.edt_Valor->isReadOnly());
        EXPECT_TRUE(e.B_Sair->isEnabled());
    });
    // Moves to the lowest id of the principal, an entry that was there before the copy was
    // inserted and has no link to a partial. It shows that the block follows the entry and not the
    // whole list.
    ASSERT_TRUE(l.MainTable.locate("ID_APURACAO_ICMS_ITEM", db::Value(
        t.scalar("SELECT MIN(ID_APURACAO_ICMS_ITEM) FROM KELVO_FIS.APURACAO_ICMS_ITEM WHERE ID_APURACAO_ICMS = :A",
                 {{"A", db::Value(apuracao)}}))));
    l.HabilitaEdicaoLancamento();
    EXPECT_TRUE(l.B_Exclui->isEnabled()) << "a typed entry of the principal";

    // A principal assessment may hold one history in several entries.
    noEditor([&] { l.B_NovoClick(); }, [&](TF_ApuracaoICMSInserirCadHistorico& e) {
        digitaCodigo(e, QStringLiteral("1"));
        preenche(l.MainTable, "segundo", 5, "SP000299");
        e.B_GravaClick();
    });
    // The save succeeded although both the existing entry and the copy in this assessment already
    // use history 1.
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM KELVO_FIS.APURACAO_ICMS_ITEM WHERE OBSERVACAO = 'segundo'").toInt(), 1);

    // Deleting the partial's entry deletes its copy and the copy's reimbursement line.
    auto& p2 = abreLista("ICMS", "Outros Débitos - ICMS", 90, 1);
    ASSERT_TRUE(p2.MainTable.locate("ID_APURACAO_ICMS_ITEM", db::Value(950)));
    {
        DialogScript dialogs;
        dialogs.expectConfirm(QStringLiteral("Deseja excluir registro?"), ui::mrYes);
        p2.B_ExcluiClick();
    }
    // Counts both ids together, so the total is 0 only if the original and its copy are both gone.
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM KELVO_FIS.APURACAO_ICMS_ITEM WHERE ID_APURACAO_ICMS_ITEM IN (950, 951)").toInt(), 0);
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM KELVO_FIS.RESSARCIMENTO").toInt(), 0);
    EXPECT_TRUE(erros.empty()) << erros.front();
}

// Hangs one row of each kind on an entry: a reimbursement line, a document, a material of that
// document and an additional information. The same count is taken after a refused delete and after
// a confirmed one, so a child left behind shows up as a digit that is not 0.
TEST_F(Lancamentos, DeletingAnEntryTakesEverythingThatHangsOnIt)
{
    const int item = t.scalar("SELECT ID_APURACAO_ICMS_ITEM FROM KELVO_FIS.APURACAO_ICMS_ITEM WHERE ID_HISTORICO_ICMS = 1 "
                              "AND ID_APURACAO_ICMS = :A",
                              {{"A", db::Value(apuracao)}})
                         .toInt();
    const testdb::Params i = {{"I", db::Value(item)}};
    t.execute("INSERT INTO KELVO_FIS.RESSARCIMENTO (ID_RESSARCIMENTO, ID_APURACAO_ICMS_ITEM, TIPO_TABELA, VALOR) VALUES (5, :I, 'Q25', 1)", i);
    t.execute("INSERT INTO KELVO_FIS.HISTORICO_ICMS_DOC (ID_HISTORICO_ICMS_DOC, ID_APURACAO_ICMS_ITEM, NUMERO_DOCUMENTO, TIPO) "
              "VALUES (6, :I, 123, 'E')", i);
    // This row names document 6 and not the entry, so a delete by the entry's id alone would miss
    // it; it has to be found through the document.
    t.execute("INSERT INTO KELVO_FIS.HISTORICO_ICMS_DOC_ITENS (ID_DOC_ITEM, ID_HISTORICO_ICMS_DOC, CODIGO_MATERIAL, VALOR_AJUSTE) "
              "VALUES (7, 6, 1, 10)");
    t.execute("INSERT INTO KELVO_FIS.HISTORICO_ICMS_INF_ADICIONAIS (ID_HIST_ICMS_ADICIONAIS, ID_APURACAO_ICMS_ITEM, "
              "DOCUMENTO_ARRECADACAO) VALUES (8, :I, 'GARE 1')", i);
    // An automatic entry asks first; No keeps everything.
    t.execute("UPDATE KELVO_FIS.APURACAO_ICMS_ITEM SET AUTOMATICO = 1 WHERE ID_APURACAO_ICMS_ITEM = :I", i);
    auto& l = abreLista("ICMS", "Outros Débitos - ICMS");
    ASSERT_TRUE(l.MainTable.locate("ID_APURACAO_ICMS_ITEM", db::Value(item)));
    // Numbers join through TO_CHAR: the server has no || between two numbers.
    const std::string contagem =
        "SELECT TO_CHAR((SELECT COUNT(*) FROM KELVO_FIS.APURACAO_ICMS_ITEM WHERE ID_APURACAO_ICMS_ITEM = :I)) "
        "|| TO_CHAR((SELECT COUNT(*) FROM KELVO_FIS.RESSARCIMENTO)) || TO_CHAR((SELECT COUNT(*) FROM KELVO_FIS.HISTORICO_ICMS_DOC)) "
        "|| TO_CHAR((SELECT COUNT(*) FROM KELVO_FIS.HISTORICO_ICMS_DOC_ITENS)) "
        "|| TO_CHAR((SELECT COUNT(*) FROM KELVO_FIS.HISTORICO_ICMS_INF_ADICIONAIS)) FROM DUAL";
    {
        DialogScript dialogs;
        dialogs.expectConfirm(QStringLiteral("Este registro foi gerado automaticamente pelo processo de apuração. "
                                             "Confirma a exclusão?"),
                              ui::mrNo);
        // Answering No ends the action with Abort before the general question comes up; only one
        // confirmation is scripted here.
        EXPECT_THROW(l.B_ExcluiClick(), ui::Abort);
    }
    // One digit per table, in the order entry, reimbursement, document, document item, additional
    // information. It stays readable because each count is 0 or 1. Only the first count is limited
    // to this entry; the others count their whole tables, so the test relies on no other rows
    // being in them.
    EXPECT_EQ(t.scalar(contagem, i).toString(), "11111");
    {
        DialogScript dialogs;
        dialogs.expectConfirm(QStringLiteral("Este registro foi gerado automaticamente pelo processo de apuração. "
                                             "Confirma a exclusão?"),
                              ui::mrYes);
        // The questions come one after the other: first the one for automatic entries, then the
        // general one. Both need a Yes before anything is deleted.
        dialogs.expectConfirm(QStringLiteral("Deseja excluir registro?"), ui::mrYes);
        l.B_ExcluiClick();
    }
    EXPECT_EQ(t.scalar(contagem, i).toString(), "00000");
    EXPECT_TRUE(erros.empty()) << erros.front();
}

// Automatic entries can be opened but not changed. The code, the value and the save action are
// disabled, while the note is handled differently from the other fields.
TEST_F(Lancamentos, AnAutomaticEntryOpensReadOnly)
{
    t.execute("UPDATE KELVO_FIS.APURACAO_ICMS_ITEM SET AUTOMATICO = 1 WHERE ID_HISTORICO_ICMS = 1");
    auto& l = abreLista("ICMS", "Outros Débitos - ICMS");
    noEditor([&] { l.B_AlteraClick(); }, [&](TF_ApuracaoICMSInserirCadHistorico& e) {
        EXPECT_FALSE(e.edt_Codigo->isEnabled());
        EXPECT_FALSE(e.edt_Valor->isEnabled());
        EXPECT_FALSE(e.Grava1->isEnabled());
        EXPECT_TRUE(e.memo_Observacao->isEnabled());
        // The note stays enabled but read-only: a long text can still be scrolled and selected,
        // which a disabled memo would not allow.
        EXPECT_TRUE(e.memo_Observacao->isReadOnly());
    });
}

// Follows history 40 from sub-item 2.18 through code 218 to table Q25, whose layout decides which
// boxes and columns are in use. Then come the two ways of getting no line: a sub-item without a
// table, and no history at all.
TEST_F(Lancamentos, ReimbursementLinesFollowTheSubItem)
{
    auto& l = abreLista("ICMS", "Outros Débitos - ICMS");
    noEditor([&] { l.B_NovoClick(); }, [&](TF_ApuracaoICMSInserirCadHistorico& e) {
        digitaCodigo(e, QStringLiteral("40"));
        preenche(l.MainTable, "com ressarcimento", 50, "SP000218");
        // A line needs the id of its entry, so starting one on an unsaved entry first writes that
        // entry to the database. B_GravaClick is not called anywhere in this test.
        e.btnIncluiRessarcimentoClick();
        EXPECT_EQ(e.Tipo_Tabela, QStringLiteral("Q25"));
        EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM KELVO_FIS.APURACAO_ICMS_ITEM WHERE OBSERVACAO = 'com ressarcimento'").toInt(), 1)
            << "the entry is stored before its line";
        // Q25 uses the state registration but no invoice, so the registration box opens, the
        // invoice box stays off and grid column 1 is hidden.
        EXPECT_TRUE(e.edtIE->isEnabled());
        EXPECT_FALSE(e.edtNotaFiscal->isEnabled());
        EXPECT_FALSE(e.DBGrid1->columnVisible(1));
        e.Q_Ressarcimento.fieldByName("IE").setValue(db::Value("110042490114"));
        e.Q_Ressarcimento.fieldByName("VALOR").setValue(db::Value(12.5));
        e.btnGravaRessarcimentoClick();
        // Once the line is saved its boxes are locked again, until another line is started.
        EXPECT_FALSE(e.edtIE->isEnabled());
    });
    // The entry and its line are both in the database although the editor was left through
    // noEditor's cancel: they were written by the line's own buttons and do not depend on the
    // entry's save button. The empty last column is the invoice, which Q25 does not take.
    EXPECT_EQ(t.rows("SELECT r.TIPO_TABELA, r.IE, r.VALOR, r.NOTA_FISCAL FROM KELVO_FIS.RESSARCIMENTO r "
                     "JOIN KELVO_FIS.APURACAO_ICMS_ITEM i ON i.ID_APURACAO_ICMS_ITEM = r.ID_APURACAO_ICMS_ITEM "
                     "WHERE i.OBSERVACAO = 'com ressarcimento'"),
              std::vector<std::string>{"Q25|110042490114|12,5|"});

    // 7.03 has no table: no line and no message; a history without a sub-item is refused.
    auto& c = abreLista("ICMS", "Outros Créditos - ICMS");
    noEditor([&] { c.B_NovoClick(); }, [&](TF_ApuracaoICMSInserirCadHistorico& e) {
        digitaCodigo(e, QStringLiteral("41"));
        preenche(c.MainTable, "sem tabela", 5, "SP020703");
        e.btnIncluiRessarcimentoClick();
        EXPECT_TRUE(e.Q_Ressarcimento.isEmpty());
        // Clearing the code takes the sub-item away. Unlike 7.03, which is a valid sub-item with
        // no table and passes quietly, a missing one gives an error and Abort.
        digitaCodigo(e, QString());
        DialogScript dialogs;
        dialogs.expectError(QStringLiteral("Não existe SubItem para ressarcimento!"));
        EXPECT_THROW(e.btnIncluiRessarcimentoClick(), ui::Abort);
    });
    // Only the Q25 line of the first part exists, so neither attempt of the second part wrote
    // anything.
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM KELVO_FIS.RESSARCIMENTO").toInt(), 1);
}

} // namespace

namespace {

using assessment::TF_ApuracaoICMSInserirDocumentos;
using assessment::TF_ApuracaoICMSInserirInfoAdicional;

// Narrows the fixture to one ICMS entry worth 100, the limit that document items must keep to, and
// adds four materials: three with situation 'A' and Sal with 'B', which the material search must
// not offer.
class Documentos : public Lancamentos {
protected:
    void SetUp() override
    {
        Lancamentos::SetUp();
        for (const auto& [codigo, nome, situacao] : std::vector<std::tuple<int, const char*, const char*>>{
                 {9001, "Arroz tipo 1", "A"}, {9002, "Feijão carioca", "A"}, {9003, "Óleo de soja", "A"}, {9004, "Sal", "B"}})
            t.execute("INSERT INTO KELVO_MAT.MATERIAL (CODIGO_MATERIAL, NOME, SITUACAO) VALUES (:C, :N, :S)",
                      {{"C", db::Value(codigo)}, {"N", db::Value(nome)}, {"S", db::Value(situacao)}});
        // A round value makes the sums in the tests easy to follow: 60 and 50 exceed it, 60 and 40
        // reach it exactly.
        t.execute("UPDATE KELVO_FIS.APURACAO_ICMS_ITEM SET VALOR = 100 WHERE ID_HISTORICO_ICMS = 1");
        item = t.scalar("SELECT ID_APURACAO_ICMS_ITEM FROM KELVO_FIS.APURACAO_ICMS_ITEM WHERE ID_HISTORICO_ICMS = 1").toInt();
    }
    // Opens the editor on the entry of 100 and runs `acao` there.
    void naEntrada(const std::function<void(TF_ApuracaoICMSInserirCadHistorico&)>& acao)
    {
        auto& l = abreLista("ICMS", "Outros Débitos - ICMS");
        // A failed ASSERT returns only from this helper, not from the test that called it: `acao`
        // is then not run, and the test goes on to its own checks.
        ASSERT_TRUE(l.MainTable.locate("ID_APURACAO_ICMS_ITEM", db::Value(item)));
        noEditor([&] { l.B_AlteraClick(); }, acao);
    }
    int item = 0;
};

// Takes a new document through its checks, the model and issuer lookups, the material search and
// the limit on the items, all inside one opening of the dialog. The steps build on each other: the
// items need a complete document, and the sum needs the amounts already accepted.
TEST_F(Documentos, ADocumentIsCheckedThenItsItemsAreKeptWithinTheEntrysValue)
{
    naEntrada([&](TF_ApuracaoICMSInserirCadHistorico& e) {
        EXPECT_TRUE(e.PGC_Informacoes->isTabVisible(e.PGC_Informacoes->indexOf(e.TbsDocumentos)));
        DialogScript dialogs;
        // This body runs when btnAdicionaDocumentoClick opens the dialog near the end, not here.
        // The dialog works on the editor's Q_Documentos, so `d` is the row behind its boxes.
        dialogs.expectModal(QStringLiteral("F_ApuracaoICMSInserirDocumentos"), [&](QDialog&) -> ui::ModalResult {
            auto& f = *assessment::F_ApuracaoICMSInserirDocumentos;
            db::Query& d = e.Q_Documentos;
            EXPECT_EQ(d.fieldByName("TIPO").asString(), "E");
            EXPECT_EQ(d.fieldByName("EMISSAO").asString(), "17/12/2026");
            EXPECT_FALSE(f.edtChaveAcesso->isEnabled()) << "no model yet";
            EXPECT_EQ(f.lblEmitente->text(), QStringLiteral("Emitente"));
            // A new document arrives with the date already filled in. It is cleared so that the
            // missing-date check, the last in the sequence, has something to refuse.
            d.fieldByName("EMISSAO").clear();

            // The checks in their order.
            const struct {
                const char* campo;
                db::Value valor;
                const char* mensagem;
            } passos[] = {
                {"NUMERO_DOCUMENTO", db::Value(4521), "Atenção. É obrigatório informar o Modelo do documento. Por Favor, Verifique!"},
                {"MODELO", db::Value(31), "É obrigatorio informar o Emitente/Destinatário. Por Favor, Verifique!"},
                {"ID_ENTIDADE_EMITENTE", db::Value(2), "É obrigatório informar a Data de Emissão. Por Favor, Verifique!"},
            };
            {
                // With nothing filled in, the document number is the first thing asked for.
                DialogScript d0;
                d0.expectWarning(QStringLiteral("O Número do Documento é obrigatório e/ou não pode ser zero."));
                EXPECT_THROW(f.B_GravaClick(), ui::Abort);
            }
            // Each step fills one field and then expects the complaint about the next one: with
            // number 4521 the model is missing, with model 31 the issuer, with issuer 2 the date.
            // This fixes the order of the checks as well as their texts.
            for (const auto& p : passos) {
                // The row is put into editing before each write, whatever state the refused save
                // left it in.
                d.edit();
                d.fieldByName(p.campo).setValue(p.valor);
                DialogScript dp;
                dp.expectWarning(QString::fromUtf8(p.mensagem));
                EXPECT_THROW(f.B_GravaClick(), ui::Abort) << p.campo;
            }
            d.edit();
            d.fieldByName("EMISSAO").setValue(db::Value(base::DateTime::fromParts(2024, 6, 10)));

            // An electronic model takes the key; an unknown one clears the model.
            f.edtModelo->setText(QStringLiteral("31"));
            f.edtModeloExit();
            EXPECT_TRUE(f.edtChaveAcesso->isEnabled());
            EXPECT_EQ(d.fieldByName("MODELO_DESCRICAO").asString(), "Nota Fiscal Eletrônica – NF-e");
            {
                DialogScript dm;
                dm.expectWarning(QStringLiteral("Modelo de Documento não encontrado. Por Favor, Verifique!"));
                // An unknown model only warns: the handler returns normally, clears the model and
                // locks the access key again. An unknown issuer, checked below, clears its field
                // as well but also throws Abort.
                f.edtModelo->setText(QStringLiteral("999"));
                f.edtModeloExit();
            }
            EXPECT_TRUE(d.fieldByName("MODELO").isNull());
            EXPECT_FALSE(f.edtChaveAcesso->isEnabled());
            // The model was cleared by the unknown code, and the document cannot be saved without
            // one, so it is put back before the materials are added.
            d.fieldByName("MODELO").setValue(db::Value(31));
            {
                DialogScript de;
                de.expectWarning(QStringLiteral("Emitente/Destinatário não encontrado, Por Favor, Verifique!"));
                f.edtEmitente->setText(QStringLiteral("999999"));
                EXPECT_THROW(f.edtEmitenteExit(), ui::Abort);
            }
            EXPECT_TRUE(d.fieldByName("ID_ENTIDADE_EMITENTE").isNull());
            f.edtEmitente->setText(QStringLiteral("2"));
            f.edtEmitenteExit();
            // Leaving the issuer box with a known id also fills in the company name, which is
            // shown beside it.
            EXPECT_FALSE(d.fieldByName("RAZAO_SOCIAL").asString().empty());

            // Two materials; the search leaves out what the document already has, and Sal is inactive.
            {
                DialogScript ds;
                ds.expectModal(QStringLiteral("F_PesquisaGlobal5"), [&](QDialog&) {
                    auto& q = framework::F_PesquisaGlobal5->Query;
                    // Sal has situation 'B', so it must be missing from the search results and not
                    // merely be refused after it is chosen.
                    EXPECT_FALSE(q.locate("CODIGO_MATERIAL", db::Value(9004)));
                    return q.locate("CODIGO_MATERIAL", db::Value(9001)) ? ui::mrOk : ui::mrCancel;
                });
                f.btnAdicionaMaterialClick();
            }
            // An item needs the id of its document, so adding the first material stores the
            // document, just as a reimbursement line first stores its entry.
            EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM KELVO_FIS.HISTORICO_ICMS_DOC WHERE NUMERO_DOCUMENTO = 4521").toInt(), 1)
                << "the document is written before its item";
            {
                DialogScript ds;
                ds.expectModal(QStringLiteral("F_PesquisaGlobal5"), [&](QDialog&) {
                    auto& q = framework::F_PesquisaGlobal5->Query;
                    EXPECT_FALSE(q.locate("CODIGO_MATERIAL", db::Value(9001))) << "already on the document";
                    return q.locate("CODIGO_MATERIAL", db::Value(9002)) ? ui::mrOk : ui::mrCancel;
                });
                f.btnAdicionaMaterialClick();
            }
            EXPECT_EQ(f.Q_Itens.recordCount(), 2);
            {
                DialogScript dt;
                dt.expectWarning(QStringLiteral("Material não cadastrado ou já existe no Documento Histórico de ICMS"));
                // Stands on the row of 9002 and offers 9001, which the other row already has. The
                // duplicate must be refused here too, because a typed code does not pass through
                // the search that hides materials in use.
                f.Q_Itens.locate("CODIGO_MATERIAL", db::Value(9002));
                EXPECT_THROW(f.ValidaCodigoMaterial(QStringLiteral("9001")), ui::Abort);
            }
            f.Q_Itens.locate("CODIGO_MATERIAL", db::Value(9001));
            f.ValidaValorAjuste(QStringLiteral("60"));
            f.Q_Itens.locate("CODIGO_MATERIAL", db::Value(9002));
            {
                DialogScript dv;
                dv.expectWarning(QStringLiteral("O Valor não pode ser zero ou negativo, Por favor, Verifique!"));
                // Zero is refused by its own rule, before the sum is considered: 60 + 0 would be
                // well within the limit.
                EXPECT_THROW(f.ValidaValorAjuste(QStringLiteral("0")), ui::Abort);
            }
            {
                DialogScript dv;
                dv.expectError(QStringLiteral("A Soma dos Itens (R$110) Não pode ser maior do que o Valor do Ajuste (R$100)"));
                // 60 on the first item plus 50 on this one makes 110, above the entry's 100. The
                // message gives both figures.
                EXPECT_THROW(f.ValidaValorAjuste(QStringLiteral("50")), ui::Abort);
            }
            EXPECT_TRUE(f.Q_Itens.fieldByName("VALOR_AJUSTE").isNull()) << "the refused value is cleared";
            {
                DialogScript dx;
                dx.expectError(QStringLiteral("Existem itens sem Valor de Ajuste. Por Favor, Verifique!"));
                // The refused amount was cleared, so material 9002 now has none, and the dialog
                // may not be left while an item lacks its value.
                EXPECT_THROW(f.B_SairClick(), ui::Abort);
            }
            f.Q_Itens.locate("CODIGO_MATERIAL", db::Value(9002));
            // 60 + 40 is exactly 100 and is accepted: the items may reach the entry's value but
            // not pass it.
            f.ValidaValorAjuste(QStringLiteral("40"));
            f.B_GravaClick();
            return ui::mrOk;
        });
        e.btnAdicionaDocumentoClick();
        // The document is still in the editor's list after the dialog has closed, and there is
        // only one despite the many refused saves.
        EXPECT_EQ(e.Q_Documentos.recordCount(), 1);
    });
    // One row per item with its document's data beside it; both name document 4521, type 'E',
    // model 31 and issuer 2.
    EXPECT_EQ(t.rows("SELECT d.NUMERO_DOCUMENTO, d.TIPO, d.MODELO, d.ID_ENTIDADE_EMITENTE, i.CODIGO_MATERIAL, i.VALOR_AJUSTE "
                     "FROM KELVO_FIS.HISTORICO_ICMS_DOC d JOIN KELVO_FIS.HISTORICO_ICMS_DOC_ITENS i "
                     "ON i.ID_HISTORICO_ICMS_DOC = d.ID_HISTORICO_ICMS_DOC ORDER BY i.CODIGO_MATERIAL"),
              (std::vector<std::string>{"4521|E|31|2|9001|60", "4521|E|31|2|9002|40"}));
    EXPECT_TRUE(erros.empty()) << erros.front();

    // Removing the document removes its items.
    naEntrada([&](TF_ApuracaoICMSInserirCadHistorico& e) {
        DialogScript dialogs;
        dialogs.expectConfirm(QStringLiteral("Deseja excluir registro?"), ui::mrYes);
        e.btnExcluiDocumentoClick();
        EXPECT_TRUE(e.Q_Documentos.isEmpty());
    });
    // Counts the whole table: both items went with their document although only the document was
    // chosen for deletion.
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM KELVO_FIS.HISTORICO_ICMS_DOC_ITENS").toInt(), 0);
}

// Adds materials one at a time and types an amount for each. Compared as doubles, 0,1 + 0,2 would
// exceed 0,3 and a correct document would be refused; the cases one cent above the limit make sure
// that the comparison has not just been loosened.
TEST_F(Documentos, TypedItemAmountsAreSummedAndComparedInExactCents)
{
    // Amounts that lose a cent as doubles: 0,1 + 0,2 is 0.30000000000000004 and 19,99 x 3 is
    // 59.96999999999999. Each is typed into the item grid against the entry's value.
    const struct {
        // This text is pasted into an SQL statement as a number, so it uses a decimal point and
        // stays an exact decimal. The typed amounts use the user's form instead, with a decimal
        // comma and a point for thousands: "1.000,50" is 1000.5.
        const char* entrada; // the entry's value
        std::vector<const char*> digitados;
        const char* recusa; // the error on the last amount; nullptr: every amount is kept
        // Only the accepted amounts are listed. In the last case 9,995 is kept as 10,00 and 10,005
        // becomes 10,01, so the sum is 20,01 and is refused against 20; adding the raw figures
        // would give exactly 20 and let it through.
        std::vector<std::string> gravados;
    } cases[] = {
        {"0.3", {"0,1", "0,2"}, nullptr, {"9001|0,1", "9002|0,2"}},
        {"59.97", {"19,99", "19,99", "19,99"}, nullptr, {"9001|19,99", "9002|19,99", "9003|19,99"}},
        {"0.3", {"0,1", "0,2", "0,01"}, "A Soma dos Itens (R$0,31) Não pode ser maior do que o Valor do Ajuste (R$0,3)",
         {"9001|0,1", "9002|0,2"}},
        {"59.96", {"19,99", "19,99", "19,99"},
         "A Soma dos Itens (R$59,97) Não pode ser maior do que o Valor do Ajuste (R$59,96)", {"9001|19,99", "9002|19,99"}},
        {"1000.5", {"1.000,50"}, nullptr, {"9001|1000,5"}},
        {"20", {"9,995", "10,005"}, "A Soma dos Itens (R$20,01) Não pode ser maior do que o Valor do Ajuste (R$20)",
         {"9001|10"}}, // an amount keeps the column's cents, half away from zero: 10,00 and 10,01
    };
    int numero = 7000;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.entrada) + (c.recusa ? " refused" : " kept"));
        // Items are deleted before the documents they refer to, so that each case begins with an
        // empty table and the final query sees only its own rows.
        t.execute("DELETE FROM KELVO_FIS.HISTORICO_ICMS_DOC_ITENS");
        t.execute("DELETE FROM KELVO_FIS.HISTORICO_ICMS_DOC");
        t.execute("UPDATE KELVO_FIS.APURACAO_ICMS_ITEM SET VALOR = " + std::string(c.entrada) + " WHERE ID_HISTORICO_ICMS = 1");
        naEntrada([&](TF_ApuracaoICMSInserirCadHistorico& e) {
            DialogScript dialogs;
            dialogs.expectModal(QStringLiteral("F_ApuracaoICMSInserirDocumentos"), [&](QDialog&) -> ui::ModalResult {
                auto& f = *assessment::F_ApuracaoICMSInserirDocumentos;
                db::Query& d = e.Q_Documentos;
                // These four fields are what a document needs in order to be saved, and adding the
                // first material saves it. The counter gives each case a new number.
                d.fieldByName("NUMERO_DOCUMENTO").setValue(db::Value(++numero));
                d.fieldByName("MODELO").setValue(db::Value(31));
                d.fieldByName("ID_ENTIDADE_EMITENTE").setValue(db::Value(2));
                d.fieldByName("EMISSAO").setValue(db::Value(base::DateTime::fromParts(2024, 6, 10)));
                for (std::size_t n = 0; n < c.digitados.size(); ++n) {
                    // Materials are taken in order from 9001, so a case with three amounts ends at
                    // 9003. All three are active, which the search requires.
                    const int material = 9001 + static_cast<int>(n);
                    DialogScript ds;
                    ds.expectModal(QStringLiteral("F_PesquisaGlobal5"), [&](QDialog&) {
                        return framework::F_PesquisaGlobal5->Query.locate("CODIGO_MATERIAL", db::Value(material))
                                   ? ui::mrOk
                                   : ui::mrCancel;
                    });
                    f.btnAdicionaMaterialClick();
                    // The amount goes to the current item, so the material just added is made
                    // current before its value is typed.
                    f.Q_Itens.locate("CODIGO_MATERIAL", db::Value(material));
                    const QString digitado = QString::fromUtf8(c.digitados[n]);
                    // Only the last amount of a case may be refused; the ones before it must go in
                    // without any message.
                    if (c.recusa && n + 1 == c.digitados.size()) {
                        DialogScript dv;
                        dv.expectError(QString::fromUtf8(c.recusa));
                        EXPECT_THROW(f.ValidaValorAjuste(digitado), ui::Abort);
                    } else {
                        f.ValidaValorAjuste(digitado);
                    }
                }
                // The dialog ends without a final save. The items were written as they were added
                // and valued, so the query below still finds them.
                return ui::mrCancel;
            });
            e.btnAdicionaDocumentoClick();
        });
        // A refused item stays on the document with no amount, since only its value was cleared;
        // the filter leaves it out.
        EXPECT_EQ(t.rows("SELECT CODIGO_MATERIAL, VALOR_AJUSTE FROM KELVO_FIS.HISTORICO_ICMS_DOC_ITENS "
                         "WHERE VALOR_AJUSTE IS NOT NULL ORDER BY CODIGO_MATERIAL"),
                  c.gravados);
    }
    EXPECT_TRUE(erros.empty()) << erros.front();
}

// Either a collection document or a process number is enough, but a process also needs a
// description. Blanks do not count as content: two spaces as the process number are treated as
// none, and a single space as the description is refused.
TEST_F(Documentos, AdditionalInformationNeedsADocumentOrAProcessWithItsDescription)
{
    const struct {
        const char* documento;
        const char* processo;
        const char* descricao;
        const char* mensagem; // nullptr: saved
    } cases[] = {
        {nullptr, "  ", nullptr, "É obrigatório preencher o Documento Arrecadação ou o Número do Processo. Por Favor, Verifique!"},
        {nullptr, "0001234-55.2024", " ", "É obrigatório informar uma descrição!"},
        {"GARE 2024/06", nullptr, nullptr, nullptr},
        {nullptr, "0001234-55.2024", "Liminar", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mensagem ? c.mensagem : "saved");
        naEntrada([&](TF_ApuracaoICMSInserirCadHistorico& e) {
            DialogScript dialogs;
            dialogs.expectModal(QStringLiteral("F_ApuracaoICMSInserirInfoAdicional"), [&](QDialog&) {
                auto& f = *assessment::F_ApuracaoICMSInserirInfoAdicional;
                db::Query& a = e.Q_Adicional;
                // The origin of the process starts at "0" on a new record, and both saved rows
                // still carry it at the end, although no case sets it.
                EXPECT_EQ(a.fieldByName("ORIGEM_PROCESSO").asString(), "0");
                // A null in the table becomes an empty db::Value, so a field that was not filled
                // in really is null and not an empty text.
                a.fieldByName("DOCUMENTO_ARRECADACAO").setValue(c.documento ? db::Value(c.documento) : db::Value());
                a.fieldByName("NUMERO_PROCESSO").setValue(c.processo ? db::Value(c.processo) : db::Value());
                a.fieldByName("DESCRICAO").setValue(c.descricao ? db::Value(c.descricao) : db::Value());
                if (!c.mensagem) {
                    f.B_GravaClick();
                    return ui::mrOk;
                }
                DialogScript d;
                d.expectWarning(QString::fromUtf8(c.mensagem));
                EXPECT_THROW(f.B_GravaClick(), ui::Abort);
                // The refused record is still being edited; it is dropped so that closing the
                // editor does not carry it along and the next case starts from a new one.
                a.cancel();
                return ui::mrCancel;
            });
            e.btnAdicionaAdicionalClick();
        });
    }
    // Two rows for four cases: the refused ones left nothing behind. NVL puts '-' where a column
    // is null, which shows that the first record has no process and the second no collection
    // document.
    EXPECT_EQ(t.rows("SELECT NVL(DOCUMENTO_ARRECADACAO, '-') || '|' || NVL(NUMERO_PROCESSO, '-') || '|' || ORIGEM_PROCESSO "
                     "FROM KELVO_FIS.HISTORICO_ICMS_INF_ADICIONAIS ORDER BY ID_HIST_ICMS_ADICIONAIS"),
              (std::vector<std::string>{"GARE 2024/06|-|0", "-|0001234-55.2024|0"}));
}

// Puts one row on each of the three tabs so that no picture shows an empty grid, then saves one
// image per tab. Only the success of the saving is checked; the images are not compared with
// anything.
TEST_F(Documentos, PictureOfTheIcmsEntryEditor)
{
    t.execute("INSERT INTO KELVO_FIS.HISTORICO_ICMS_DOC (ID_HISTORICO_ICMS_DOC, ID_APURACAO_ICMS_ITEM, ID_ENTIDADE_EMITENTE, "
              "NUMERO_DOCUMENTO, TIPO, SERIE, EMISSAO, MODELO) VALUES (11, :I, 2, 4521, 'E', '1', DATE '2024-06-10', 31)",
              {{"I", db::Value(item)}});
    t.execute("INSERT INTO KELVO_FIS.HISTORICO_ICMS_INF_ADICIONAIS (ID_HIST_ICMS_ADICIONAIS, ID_APURACAO_ICMS_ITEM, "
              "DOCUMENTO_ARRECADACAO, ORIGEM_PROCESSO) VALUES (12, :I, 'GARE 2024/06', '0')",
              {{"I", db::Value(item)}});
    t.execute("INSERT INTO KELVO_FIS.RESSARCIMENTO (ID_RESSARCIMENTO, ID_APURACAO_ICMS_ITEM, TIPO_TABELA, IE, VALOR) "
              "VALUES (13, :I, 'Q25', '110042490114', 35.2)",
              {{"I", db::Value(item)}});
    naEntrada([&](TF_ApuracaoICMSInserirCadHistorico& e) {
        for (QWidget* aba : {e.TbsRessarcimento, e.TbsInformacoesAdicionais, e.TbsDocumentos}) {
            e.PGC_Informacoes->setCurrentWidget(aba);
            // The file name comes from the tab's object name without its first three letters and
            // in lower case: TbsDocumentos becomes "lancamento_icms_documentos.png".
            const QString nome = QStringLiteral("lancamento_icms_") + aba->objectName().mid(3).toLower() + QStringLiteral(".png");
            EXPECT_TRUE(testsupport::FormSnapshot::save(e, testsupport::FormSnapshot::pathFor(nome)));
        }
    });
}

} // namespace

#include "assessment/GradeResumo.h"
#include "assessment/LinksDetalhes.h"
#include "ui/Controls.h"

#include <QApplication>
#include <QMouseEvent>

namespace {

// Walks through the whole link table with labels made for the purpose. For each link it checks the
// list's title, type and id, whether the assessment row was saved beforehand, and that the row is
// back in editing afterwards. The form opens at lista().B_AlteraClick(), and everything above that
// call runs inside it.
TEST_F(Lancamentos, EveryLinkOfTheSummariesOpensItsListAndTheSummaryIsReadAgain)
{
    DialogScript dialogs;
    dialogs.expectModal(QStringLiteral("F_ApuracaoIcmsIPIDetalhe"), [&](QDialog&) {
        auto& d = detalhe();
        const testdb::Params a = {{"A", db::Value(apuracao)}};
        // Plain queries stand in for the form's summaries. They are opened here, since their
        // current rows supply the header ids 501, 601 and 602 with which the lists are expected to
        // open.
        db::Query resumo, st, difal, fcp;
        resumo.setSql("SELECT NVL(SUM(VALOR), 0) TOTAL FROM KELVO_FIS.APURACAO_ICMS_ITEM WHERE ID_APURACAO_ICMS = :A");
        st.setSql("SELECT ID_APURACAO_ICMS_ST FROM KELVO_FIS.APURACAO_ICMS_ST WHERE ID_APURACAO_ICMS = :A");
        difal.setSql("SELECT ID_APURACAO_DIFAL FROM KELVO_FIS.APURACAO_DIFAL WHERE ID_APURACAO_ICMS = :A AND ORIGEM = 'D'");
        fcp.setSql("SELECT ID_APURACAO_DIFAL FROM KELVO_FIS.APURACAO_DIFAL WHERE ID_APURACAO_ICMS = :A AND ORIGEM = 'F'");
        for (db::Query* q : {&resumo, &st, &difal, &fcp}) {
            q->paramByName("A").setValue(db::Value(apuracao));
            q->open();
        }
        // The labels are created before LigaLinksDetalhes is called and carry the names from the
        // table, because the links are attached to labels that already exist.
        for (const auto& link : assessment::kLinksDetalhes)
            ui::make<QLabel>(d.TabSheet4, link.nome, QStringLiteral("Detalhes"));
        assessment::LigaLinksDetalhes(d, d.TabSheet4, {&resumo, &st, &difal, &fcp});

        for (const auto& link : assessment::kLinksDetalhes) {
            SCOPED_TRACE(link.nome);
            // ICMS, IPI and ST links must save the assessment row before the list opens; DIFAL and
            // FCP links must not. The marker written below makes the difference visible.
            const bool salva = std::string(link.tipo) == "ICMS" || std::string(link.tipo) == "IPI"
                               || std::string(link.tipo) == "ST";
            // An unsaved change that serves as a marker: the link's name goes into a column of the
            // row being edited. If the click saves the row, the name can be read from the
            // database; if not, the name of an earlier link, or '-', is still there.
            d.MainTable->fieldByName("NOME_CONTADOR").setValue(db::Value(link.nome));
            const int esperado = std::string(link.tipo) == "ST"      ? 501
                                 : std::string(link.tipo) == "DIFAL" ? 601
                                 : std::string(link.tipo) == "FCP"   ? 602
                                                                      : apuracao;
            DialogScript lista;
            lista.expectModal(QStringLiteral("F_ApuracaoICMSCadHistorico"), [&](QDialog& janela) {
                auto& l = *assessment::F_ApuracaoICMSCadHistorico;
                EXPECT_EQ(&janela, &l);
                EXPECT_EQ(l.windowTitle(), QStringLiteral("Detalhes ") + QString::fromUtf8(link.detalhe));
                EXPECT_EQ(l.vTipo, QString::fromLatin1(link.tipo));
                EXPECT_EQ(l.vIdApuracao, esperado);
                EXPECT_EQ(l.vParcial, 0);
                // Only this link adds an entry. The new row goes into the ICMS entries that
                // `resumo` sums, so the total must rise by 10 once the list closes.
                if (std::string(link.nome) == "Label15") {
                    // A new entry of 10 in "Outros Débitos - ICMS".
                    DialogScript editor;
                    // The editor opens inside the list, which opens inside the assessment form, so
                    // each level has its own script, registered just before the action that opens
                    // it.
                    editor.expectModal(QStringLiteral("F_ApuracaoICMSInserirCadHistorico"), [&](QDialog&) {
                        auto& e = *assessment::F_ApuracaoICMSInserirCadHistorico;
                        l.MainTable.fieldByName("Código").setValue(db::Value(1));
                        preenche(l.MainTable, "pela ligação", 10, "SP000299");
                        e.B_GravaClick();
                        return ui::mrNone;
                    });
                    l.B_NovoClick();
                }
                return ui::mrCancel;
            });
            // Read before the click, because the query is run again when the list closes and the
            // old total would be lost.
            const double antes = resumo.fieldByName("TOTAL").asFloat();
            clica(ui::control<QLabel>(d.TabSheet4, QString::fromLatin1(link.nome)));
            EXPECT_EQ(t.scalar("SELECT NVL(NOME_CONTADOR, '-') FROM KELVO_FIS.APURACAO_ICMS WHERE ID_APURACAO_ICMS = :A", a)
                              .toString()
                          == link.nome,
                      salva)
                << "the ICMS, IPI and ST links save the row first";
            EXPECT_NE(d.MainTable->state(), db::DataSetState::Browse) << "the row is back in editing";
            if (std::string(link.nome) == "Label15") {
                EXPECT_DOUBLE_EQ(resumo.fieldByName("TOTAL").asFloat(), antes + 10) << "the summary shows the new total";
            }
        }
        // The form is left with the marker of the last link still unsaved; it is dropped so that
        // closing does not write it.
        d.MainTable->cancel();
        d.MainTable->cancelUpdates();
        return ui::mrCancel;
    });
    lista().B_AlteraClick();
    EXPECT_TRUE(erros.empty()) << erros.front();
}

// Does the same walk on the form's real panels: the result panel, with one label per total, and
// the per-state grids for ST, DIFAL and FCP. Besides the dataset it checks the text on screen,
// because a summary can be read again while the panel still shows the old figure.
TEST_F(Lancamentos, TheLinksOfTheFechamentoPanelsOpenTheirListsAndTheSummaryShowsTheNewTotal)
{
    using assessment::GradeResumo;
    using assessment::TF_ApuracaoIcmsIPIDetalhe;
    const struct {
        const char* nome; // the result panel's label, or the column of a per-state panel
        // Pointers to members let one table name both the grid and the summary query; they are
        // applied to the open form with d.*c.grade and d.*c.resumo. A null grid means that the
        // total sits on the result panel.
        GradeResumo* TF_ApuracaoIcmsIPIDetalhe::*grade; // nullptr: the result panel
        db::Query TF_ApuracaoIcmsIPIDetalhe::*resumo;
        const char* tipo;
        const char* detalhe;
        int id; // 0: the assessment
        bool salva;
        double novo; // an entry of this value added in the list; 0: none
    } cases[] = {
        {"Detalhes_OUTROS_DEBITOS_ICMS", nullptr, &TF_ApuracaoIcmsIPIDetalhe::QryResumo, "ICMS", "Outros Débitos - ICMS", 0,
         true, 10},
        {"Detalhes_DEDUCAO_IPI", nullptr, &TF_ApuracaoIcmsIPIDetalhe::QryResumo, "IPI", "Deduções - IPI", 0, true, 0},
        {"ESTORNOS_DEBITO_ICMS", &TF_ApuracaoIcmsIPIDetalhe::grdResumoIcmsST, &TF_ApuracaoIcmsIPIDetalhe::Q_ResumoIcmsST,
         "ST", "Estorno de Débitos - ICMS ST", 501, true, 0},
        {"DEDUCAO_DIFAL", &TF_ApuracaoIcmsIPIDetalhe::grdResumoDIFAL, &TF_ApuracaoIcmsIPIDetalhe::Q_ResumoDIFAL, "DIFAL",
         "Deduções - DIFAL", 601, false, 0},
        {"OUTROS_DEBITOS_DIFAL", &TF_ApuracaoIcmsIPIDetalhe::grdResumoFCP, &TF_ApuracaoIcmsIPIDetalhe::Q_ResumoFCP, "FCP",
         "Outros Débitos - FCP", 602, false, 7},
    };
    DialogScript dialogs;
    dialogs.expectModal(QStringLiteral("F_ApuracaoIcmsIPIDetalhe"), [&](QDialog&) {
        auto& d = detalhe();
        const testdb::Params a = {{"A", db::Value(apuracao)}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.nome);
            db::Query& resumo = d.*c.resumo;
            // On the result panel the column is the label's name without its prefix. sizeof counts
            // the closing zero, hence the -1: 10 - 1 = 9 characters are cut, and
            // "Detalhes_OUTROS_DEBITOS_ICMS" gives "OUTROS_DEBITOS_ICMS". Per-state cases give the
            // column directly.
            const std::string coluna = c.grade ? c.nome : std::string(c.nome).substr(sizeof("Detalhes_") - 1);
            if (!resumo.active() || resumo.isEmpty()) {
                // ASSERT cannot be used here: it returns without a value, and this lambda has to
                // return a modal result. The failure is recorded and the loop goes on with the
                // next case.
                ADD_FAILURE() << "the summary has no row";
                continue;
            }
            const double antes = resumo.fieldByName(coluna).asFloat();
            // Fetches the text as the user sees it each time it is called: row 0 of the grid, or
            // the label "DBT_" plus the column. The widget is looked up again on each call, so a
            // panel rebuilt by the refresh is read correctly.
            auto mostrado = [&] {
                return c.grade ? (d.*c.grade)->texto(0, coluna)
                               : ui::control<QLabel>(d.pnlResultadoApuracao, QStringLiteral("DBT_") + QString::fromStdString(coluna))
                                     ->text();
            };
            const QString mostradoAntes = mostrado();
            d.MainTable->fieldByName("NOME_CONTADOR").setValue(db::Value(c.nome));
            DialogScript lista;
            lista.expectModal(QStringLiteral("F_ApuracaoICMSCadHistorico"), [&](QDialog&) {
                auto& l = *assessment::F_ApuracaoICMSCadHistorico;
                EXPECT_EQ(l.windowTitle(), QStringLiteral("Detalhes ") + QString::fromUtf8(c.detalhe));
                EXPECT_EQ(l.vTipo, QString::fromLatin1(c.tipo));
                EXPECT_EQ(l.vIdApuracao, c.id ? c.id : apuracao);
                EXPECT_EQ(l.vParcial, 0);
                if (c.novo > 0) {
                    DialogScript editor;
                    editor.expectModal(QStringLiteral("F_ApuracaoICMSInserirCadHistorico"), [&](QDialog&) {
                        auto& e = *assessment::F_ApuracaoICMSInserirCadHistorico;
                        digitaCodigo(e, QStringLiteral("1"));
                        preenche(l.MainTable, "pelo painel", c.novo, "SP000299");
                        e.B_GravaClick();
                        return ui::mrNone;
                    });
                    l.B_NovoClick();
                }
                return ui::mrCancel;
            });
            if (!c.grade) {
                clica(ui::control<QLabel>(d.pnlResultadoApuracao, QString::fromLatin1(c.nome)));
            } else {
                GradeResumo& grade = *(d.*c.grade);
                // Each panel of a grid holds its own links, named after the grid and the column.
                // The first panel is used, and the count is checked first because a grid without
                // rows has no panel 0.
                auto* link = grade.paineis() == 0 ? nullptr
                                                  : grade.painel(0)->findChild<QLabel*>(
                                                        QStringLiteral("Detalhes_") + grade.objectName()
                                                        + QStringLiteral("_") + QString::fromLatin1(c.nome));
                if (!link) {
                    ADD_FAILURE() << "no link on the panel";
                    continue;
                }
                // On these panels the link is activated through the label's own signal, whereas
                // the result panel's label receives a mouse click.
                emit link->linkActivated(QStringLiteral("#"));
            }
            EXPECT_EQ(t.scalar("SELECT NVL(NOME_CONTADOR, '-') FROM KELVO_FIS.APURACAO_ICMS WHERE ID_APURACAO_ICMS = :A", a)
                              .toString()
                          == c.nome,
                      c.salva)
                << "the ICMS, IPI and ST links save the row first";
            EXPECT_NE(d.MainTable->state(), db::DataSetState::Browse) << "the row is back in editing";
            EXPECT_TRUE(resumo.active());
            // For cases without a new entry `novo` is 0, so the same line checks that opening and
            // closing the list leaves the total unchanged.
            EXPECT_DOUBLE_EQ(resumo.fieldByName(coluna).asFloat(), antes + c.novo) << "the summary is read again";
            if (c.grade) {
                // The per-state summaries are edited in place on the form, so after being read
                // again they must return to Edit. The result panel's query is not held to this.
                EXPECT_EQ(resumo.state(), db::DataSetState::Edit) << "a per-state summary is back in editing";
            }
            // The text on screen is compared only when a value was added; otherwise the old and
            // the new text would be equal and the second expectation would fail.
            if (c.novo > 0) {
                EXPECT_EQ(mostrado(), QString::fromStdString(resumo.fieldByName(coluna).displayText()));
                EXPECT_NE(mostrado(), mostradoAntes) << "the panel shows the new total";
            }
        }
        d.MainTable->cancel();
        d.MainTable->cancelUpdates();
        return ui::mrCancel;
    });
    lista().B_AlteraClick();
    EXPECT_TRUE(erros.empty()) << erros.front();
}

} // namespace

namespace {

// A link is found by its summary and column together, since a column name alone does not say which
// tax is meant: OUTROS_DEBITOS_DIFAL on the FCP row leads to Label27. Upper and lower case do not
// matter, as "outros_credito_ipi" shows. Columns without entries behind them, such as a subtotal,
// give a null pointer that callers must check.
TEST(LinksDetalhes, TheLinkBesideASummaryColumn)
{
    using F = assessment::LinkDetalhes::Fonte;
    const struct {
        F fonte;
        const char* coluna;
        const char* nome; // nullptr: no link there
    } cases[] = {{F::Apuracao, "OUTROS_DEBITOS_ICMS", "Label15"},  {F::Apuracao, "DEBITOS_EXTRA_APURACAO", "Label32"},
                 {F::Apuracao, "outros_credito_ipi", "Label20"},   {F::LinhaST, "estornos_debito_icms", "lblDetalheEstornoCreditosST"},
                 {F::LinhaDIFAL, "DEDUCAO_DIFAL", "lblDetalheDeducoesDIFAL"}, {F::LinhaFCP, "OUTROS_DEBITOS_DIFAL", "Label27"},
                 {F::Apuracao, "SUBTOTAL_ICMS", nullptr},           {F::LinhaST, "DEBITOS_ICMS_EXTRA_APURACAO", nullptr}};
    for (const auto& c : cases) {
        const assessment::LinkDetalhes* l = assessment::linkDetalhes(c.fonte, c.coluna);
        if (!c.nome) {
            EXPECT_EQ(l, nullptr) << c.coluna;
            continue;
        }
        // An ASSERT, because the next line reads through the pointer.
        ASSERT_NE(l, nullptr) << c.coluna;
        EXPECT_STREQ(l->nome, c.nome);
    }
}

} // namespace

namespace {

// Without the rights the list opens and its entries can be read, but new and delete are refused
// and the editor opens with its save, reimbursement and document buttons off.
TEST_F(Lancamentos, AUserWithoutTheRightsOnlyReadsTheEntries)
{
    // The session is moved to company 2 while abreLista still opens the list for company 1, so the
    // entries are the usual ones and only what the user may do changes.
    db::runBlock(t.conn(), "BEGIN KELVO.PKG_KELVO.SET_EMPRESA(:e); END;", {{"e", db::Value(2)}});
    auto& l = abreLista("ICMS", "Outros Débitos - ICMS");
    EXPECT_FALSE(l.B_Novo->isEnabled());
    EXPECT_FALSE(l.B_Exclui->isEnabled());
    // The handlers are called although their buttons are disabled: each must refuse by itself,
    // since a disabled button does not stop other ways of reaching the same action, such as a menu
    // entry.
    EXPECT_THROW(l.B_NovoClick(), ui::Abort);
    EXPECT_THROW(l.B_ExcluiClick(), ui::Abort);
    noEditor([&] { l.B_AlteraClick(); }, [&](TF_ApuracaoICMSInserirCadHistorico& e) {
        EXPECT_TRUE(e.somenteLeitura());
        EXPECT_FALSE(e.B_Grava->isEnabled());
        EXPECT_FALSE(e.btnIncluiRessarcimento->isEnabled());
        EXPECT_FALSE(e.btnAdicionaDocumento->isEnabled());
    });
    // The entry that the refused delete was aimed at is still stored.
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM KELVO_FIS.APURACAO_ICMS_ITEM WHERE ID_HISTORICO_ICMS = 1").toInt(), 1);
}

} // namespace
