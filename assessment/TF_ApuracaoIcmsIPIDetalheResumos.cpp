// The summaries of the "Fechamento" tab: the result of the assessment (ICMS and IPI columns of
// QryResumo), the obligation list and the per-state control grids of substitution, DIFAL, FCP,
// FUNDERSUL and FUNDEINFRA, with the writes of their payment data.

#include "assessment/TF_ApuracaoIcmsIPIDetalhe.h"

#include "assessment/Consultas.h"
#include "assessment/GradeResumo.h"
#include "assessment/LinksDetalhes.h"
#include "assessment/PaineisResumo.h"
#include "assessment/TF_ApuracaoIcmsIPI.h"
#include "base/DateTime.h"
#include "db/BlockRunner.h"
#include "db/Database.h"
#include "db/SqlSet.h"
#include "db/Transaction.h"
#include "ui/Controls.h"
#include "ui/DBDateEdit.h"
#include "ui/DBEdit.h"
#include "ui/DBLookupComboBox.h"
#include "ui/DBText.h"
#include "ui/DateEdit.h"
#include "ui/Handlers.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace assessment {

namespace {

// Closes a summary with its cached edits dropped (the payment data is written before each post).
void descarta(db::Query& q)
{
    // Just an open query has cached edits to drop; close() runs either way.
    if (q.active())
        q.cancelUpdates();
    q.close();
}

bool emEdicao(const db::Query& q)
{
    return q.state() == db::DataSetState::Edit || q.state() == db::DataSetState::Insert;
}

// FUNDERSUL and FUNDEINFRA: every line shows zero but the amount to pay and the last line.
std::vector<GradeResumo::Linha> linhasFundo()
{
    // The captions are borrowed from the ICMS list, then each line is pointed at the column ZERO,
    // so the funds show the same layout as the other grids without having those figures.
    std::vector<GradeResumo::Linha> l = linhasPorUF("ICMS", false);
    for (GradeResumo::Linha& x : l)
        x.coluna = "ZERO";
    // Index 13 is the fourteenth line of the list linhasPorUF returns. If lines are added or moved
    // there, this index must follow, or the amount appears beside another caption.
    l[13].coluna = "VALOR";
    // Added after the loop, otherwise its column would be overwritten with ZERO too.
    l.push_back({QStringLiteral("   Valores recolhidos ou a recolher extra-apuração"), "VALOR"});
    return l;
}

} // namespace

// Sets the SQL and hooks of the queries first, then builds the panel and grids bound to them, then
// connects the callbacks. Its own body opens no query: it registers abreResumos and
// atualizaEstadoApuracao as loads. The two buttons connected near the end must exist before it is
// called.
void TF_ApuracaoIcmsIPIDetalhe::montaResumos(QWidget* pai)
{
    QryResumo.setSql(sql("QryResumo"));
    // Hooked to the opening because abreResumos closes and reopens the query for each load, so the
    // formatting is applied anew each time.
    QryResumo.afterOpen = [](db::Query& q) { formataValores(q); };
    Q_TabelaObrigacaoIcms.setSql(sql("Q_TabelaObrigacaoIcms"));
    Q_DiferencialAliquota.setSql(sql("Q_DiferencialAliquota"));

    // The per-state summaries keep their edits in the cache: the payment data is written by the
    // block before each post, the cached change itself never.
    const struct {
        db::Query* q;
        db::UpdateSql* u;
        // Key of the statement in the "assessment" SQL set.
        const char* arquivo;
        const char* bloco; // the payment data's, with the row's key and its bind
        // Null together with the block and the old key for the two funds, which have no payment
        // block of this kind.
        const char* chave;
        const char* chaveAntiga;
    } resumos[] = {
        {&Q_ResumoIcmsST, &UPD_ResumoIcmsST, "Q_ResumoIcmsST", "GravaPagamentoST", "ID_APURACAO_ICMS_ST", "OLD_ID_APURACAO_ICMS_ST"},
        {&Q_ResumoDIFAL, &UPD_ResumoDIFAL, "Q_ResumoDIFAL", "GravaPagamentoDIFAL", "ID_APURACAO_DIFAL", "OLD_ID_APURACAO_DIFAL"},
        {&Q_ResumoFCP, &UPD_ResumoFCP, "Q_ResumoFCP", "GravaPagamentoDIFAL", "ID_APURACAO_DIFAL", "OLD_ID_APURACAO_DIFAL"},
        {&Q_ResumoFundersul, &UPD_ResumoFundersul, "Q_ResumoFundersul", nullptr, nullptr, nullptr},
        {&Q_ResumoFundeinfra, &UPD_ResumoFundeinfra, "Q_ResumoFundeinfra", nullptr, nullptr, nullptr}};
    // DIFAL and FCP use the same block and the same key column, so a change to GravaPagamentoDIFAL
    // affects both summaries.
    for (const auto& r : resumos) {
        // When the set lacks the statement the query keeps its SQL empty instead of failing here.
        // abreResumos relies on that to pass over FUNDEINFRA.
        if (db::SqlSet::get("assessment").find(r.arquivo))
            r.q->setSql(sql(r.arquivo));
        preparaResumoPorUF(*r.q, *r.u, r.bloco, r.chave, r.chaveAntiga);
    }
    // FUNDERSUL has no payment block, so its changes go out through this modify statement. It is
    // set after the loop so that preparaResumoPorUF cannot replace it.
    UPD_ResumoFundersul.setModifySql(sql("UPD_ResumoFundersul"));

    // A post alone stops at the cache. This hook sends it to the database in its own transaction
    // and settles the cache after the commit, so for FUNDERSUL posting means saving, also when
    // btnReabrirClick posts it.
    Q_ResumoFundersul.afterPost = [](db::Query& q) {
        db::Transaction transacao(db::Database::byName(q.databaseName()));
        q.applyUpdates();
        transacao.commit();
        q.commitUpdates();
    };

    GpB_ResultadoApuracao = ui::make<QGroupBox>(pai, "GpB_ResultadoApuracao", QStringLiteral("Resultado da Apuração"));
    auto* linha = new QHBoxLayout(GpB_ResultadoApuracao);
    const PainelResultado painel =
        montaPainelResultado(GpB_ResultadoApuracao, &dsResumo, &F_ApuracaoIcmsIPI->DS_MainTable, &DS_TabelaObrigacaoIcms);
    pnlResultadoApuracao = painel.painel;
    rcbCodigoObrigacaoIcms = painel.obrigacao;
    dbeCodigoReceita = painel.receita;
    ddeDataVencimentoIcms = painel.vencimento;
    // These start disabled, since no assessment is loaded yet, and are gathered in
    // controlesObrigacao as one list.
    for (QWidget* w : {static_cast<QWidget*>(rcbCodigoObrigacaoIcms), static_cast<QWidget*>(dbeCodigoReceita),
                       static_cast<QWidget*>(ddeDataVencimentoIcms)}) {
        w->setEnabled(false);
        controlesObrigacao.push_back(w);
    }
    pnlResultadoApuracao->setMaximumWidth(640);
    linha->addWidget(pnlResultadoApuracao);

    cxPageControl1 = ui::make<QTabWidget>(GpB_ResultadoApuracao, "cxPageControl1");
    // The stretch of 1 gives the tabs the width left over once the result panel reaches its
    // maximum of 640.
    linha->addWidget(cxPageControl1, 1);
    tbsICMSST = ui::addTabSheet(cxPageControl1, "tbsICMSST", QStringLiteral("ICMS ST"));
    tbsDIFAL = ui::addTabSheet(cxPageControl1, "tbsDIFAL", QStringLiteral("DIFAL"));
    tbsFCP = ui::addTabSheet(cxPageControl1, "tbsFCP", QStringLiteral("FCP"));
    tbsFundersul = ui::addTabSheet(cxPageControl1, "tbsFundersul", QStringLiteral("FUNDERSUL"));
    tbsFundeInfra = ui::addTabSheet(cxPageControl1, "tbsFundeInfra", QStringLiteral("FUNDEINFRA"));

    // Wraps a grid in a flat box that fills its tab sheet. Adding the grid to the layout moves it
    // from the sheet to the box, which then owns it. Call it once per sheet, because a widget
    // accepts a single layout.
    auto pagina = [](QWidget* folha, const char* nome, GradeResumo* grade) {
        auto* box = ui::make<QGroupBox>(folha, nome);
        box->setFlat(true);
        (new QVBoxLayout(box))->addWidget(grade);
        (new QVBoxLayout(folha))->addWidget(box);
        return box;
    };
    std::vector<GradeResumo::Linha> st = linhasPorUF("ICMS", true);
    st.push_back({QStringLiteral("   Valores recolhidos ou a recolher extra-apuração"), "DEBITOS_ICMS_EXTRA_APURACAO"});
    // One set of payment columns serves ST, DIFAL and FCP, so their queries must expose the same
    // three names.
    const GradeResumo::Pagamento pagamento{"ID_TABELA_OBRIGACAO_ICMS", "CODIGO_RECEITA_EFD", "DATA_VENCIMENTO_RECOLHER"};
    grdResumoIcmsST = new GradeResumo(tbsICMSST, "grdResumoIcmsST", Q_ResumoIcmsST, st, pagamento, "rcbCodigoObrigacaoSt",
                                      "dbeCodigoReceitaSt", "ddeDataVencimentoSt");
    grdResumoDIFAL = new GradeResumo(tbsDIFAL, "grdResumoDIFAL", Q_ResumoDIFAL, linhasPorUF("DIFAL", true), pagamento,
                                     "cmbCodigoObrigadoDIFAL", "dbeCodigoReceitaDIFAL", "ddeDataVencimentoDIFAL");
    // Same lines and columns as the DIFAL grid; the figures differ because the query does.
    grdResumoFCP = new GradeResumo(tbsFCP, "grdResumoFCP", Q_ResumoFCP, linhasPorUF("DIFAL", true), pagamento,
                                   "cmbCodigoObrigadoFCP", "dbeCodigoReceitaFCP", "ddeDataVencimentoFCP");
    // The due date column of the funds is DATA_VENCIMENTO, not the DATA_VENCIMENTO_RECOLHER of the
    // other three.
    GradeResumo::Pagamento fundersul{"ID_TABELA_OBRIGACAO_ICMS", "CODIGO_RECEITA_EFD", "DATA_VENCIMENTO", false, false, true};
    grdResumoFundersul = new GradeResumo(tbsFundersul, "grdResumoFundersul", Q_ResumoFundersul, linhasFundo(), fundersul,
                                         "rcbCodigoObrigacaoFundersul", "dbeCodigoReceitaFundersul", "DBDateEdit1");
    GradeResumo::Pagamento fundeinfra{"", "", "DATA_VENCIMENTO", false, false, true};
    grdResumoFundeinfra = new GradeResumo(tbsFundeInfra, "grdResumoFundeinfra", Q_ResumoFundeinfra, linhasFundo(),
                                          fundeinfra, "rcbCodigoObrigacaoFundeinfra", "dbeCodigoReceitaFundeinfra", "DBDateEdit2");
    pnlResumoIcmsST = pagina(tbsICMSST, "pnlResumoIcmsST", grdResumoIcmsST);
    pnlResumoDIFAL = pagina(tbsDIFAL, "pnlResumoDIFAL", grdResumoDIFAL);
    pnlResumoFCP = pagina(tbsFCP, "pnlResumoFCP", grdResumoFCP);
    pnlResumoFundersul = pagina(tbsFundersul, "pnlResumoFundersul", grdResumoFundersul);
    pagina(tbsFundeInfra, "pnlResumoFundeinfra", grdResumoFundeinfra);
    // The grids receive a callback instead of the list itself, so each combo is filled when it
    // asks, all from the same obligation query.
    for (GradeResumo* grade : {grdResumoIcmsST, grdResumoDIFAL, grdResumoFCP, grdResumoFundersul, grdResumoFundeinfra})
        grade->preencheObrigacao = [this](ComboItensValores* c) { AtualizaListTabelaObrigacao(c); };

    // Leaving the FUNDERSUL due date of an open assessment stores it at once.
    grdResumoFundersul->vencimentoEditado = [this](int) {
        // "Fechar" as the next action means the assessment is open; for a closed one, or a row not
        // being edited, leaving the field writes nothing.
        if (ReabrirOuFechar() != QStringLiteral("Fechar") || !emEdicao(Q_ResumoFundersul))
            return;
        // The post triggers the afterPost hook, which does the saving; edit() then returns the row
        // to editing so that the user can go on typing.
        Q_ResumoFundersul.post();
        Q_ResumoFundersul.edit();
    };
    // The FUNDEINFRA due date is stored on the assessment's contribution entries when edited.
    grdResumoFundeinfra->vencimentoEditado = [this](int) {
        if (ReabrirOuFechar() != QStringLiteral("Fechar") || !MainTable)
            return;
        db::Database& base = db::Database::byName(MainTable->databaseName());
        db::Transaction transacao(base);
        // The new date is read from the dataset while its edit is still pending, so this must come
        // before the cancel below.
        db::runBlock(base.connection(), sql("GravaVencimentoFundeinfra"),
                     {{"DATA_VENCIMENTO", Q_ResumoFundeinfra.fieldByName("DATA_VENCIMENTO").value()},
                      {"ID_APURACAO_ICMS", MainTable->fieldByName("ID_APURACAO_ICMS").value()}});
        transacao.commit();
        // The block has already stored the date, so the dataset's own edit is dropped and not
        // posted a second time.
        if (emEdicao(Q_ResumoFundeinfra))
            Q_ResumoFundeinfra.cancel();
    };

    ui::onClick(btnApurar, this, [this] { btnApurarClick(); });
    ui::onClick(btnReabrir, this, [this] { btnReabrirClick(); });
    // The loads are registered, not run: first the queries, then the state of the controls, which
    // is worked out from the amounts in them.
    registraCarga(Carga::Resumos, [this] { abreResumos(); });
    registraCarga(Carga::Resultado, [this] { atualizaEstadoApuracao(); });
    LigaDetalhesDoFechamento(*this);
}

void TF_ApuracaoIcmsIPIDetalhe::AtualizaListTabelaObrigacao(ComboItensValores* comBo)
{
    // A combo that already has items is left alone, so repeated calls cost nothing, but a changed
    // obligation table does not reach a combo already filled.
    if (comBo->count() > 0)
        return;
    comBo->clearLists();
    if (!Q_TabelaObrigacaoIcms.active())
        Q_TabelaObrigacaoIcms.open();
    // The query is shared between combos and the previous pass left it at its end, so each fill
    // starts again from first(). The description is what the user sees, the id is what is stored.
    for (Q_TabelaObrigacaoIcms.first(); !Q_TabelaObrigacaoIcms.eof(); Q_TabelaObrigacaoIcms.next())
        comBo->addItemValue(QString::fromStdString(Q_TabelaObrigacaoIcms.fieldByName("DESCRICAO_OBRIGACAO").asString()),
                            Q_TabelaObrigacaoIcms.fieldByName("ID_TABELA_OBRIGACAO_ICMS").value());
}

// Loads the summaries for the current row of MainTable. Each query is closed before its parameters
// change and reopened after, and the per-state ones are then put into editing. Callers that need
// the buttons and fields to match must call atualizaEstadoApuracao afterwards, as reabreResumos
// does.
void TF_ApuracaoIcmsIPIDetalhe::abreResumos()
{
    db::Query& t = *MainTable;
    // A row being inserted has no saved id yet, so 0 is bound in its place.
    const db::Value id = t.state() == db::DataSetState::Insert ? db::Value(0) : t.fieldByName("ID_APURACAO_ICMS").value();
    if (!Q_TabelaObrigacaoIcms.active())
        Q_TabelaObrigacaoIcms.open();
    QryResumo.close();
    // Dates without their time and numbers as the run binds them, so that the run knows the
    // summary it finds open.
    auto diaDe = [&](const char* coluna) {
        // Cuts the time off: 31 March 18:30 is bound as 31 March. A null date stays null instead
        // of turning into a real day.
        const db::Field& f = t.fieldByName(coluna);
        if (f.isNull())
            return db::Value();
        const base::DateTime d = f.asDateTime();
        return db::Value(base::DateTime::fromParts(d.year(), d.month(), d.day()));
    };
    const bool novo = t.state() == db::DataSetState::Insert;
    QryResumo.paramByName("DATA_INICIAL").setValue(diaDe("DATA_INICIAL"));
    QryResumo.paramByName("DATA_FINAL").setValue(diaDe("DATA_FINAL"));
    // The company and the id are bound as floating numbers with 0 for a new row; a null id becomes
    // 0 too.
    QryResumo.paramByName("CODIGO_EMPRESA").setValue(db::Value(novo ? 0.0 : t.fieldByName("CODIGO_EMPRESA").asFloat()));
    QryResumo.paramByName("ID_APURACAO").setValue(db::Value(id.isNull() ? 0.0 : id.toDouble()));
    QryResumo.open();
    for (db::Query* q : {&Q_ResumoIcmsST, &Q_ResumoDIFAL, &Q_ResumoFCP}) {
        // Unposted edits belong to the assessment shown before, so they are dropped and not
        // carried into the new one.
        descarta(*q);
        q->paramByName("P_ID_APURACAO_ICMS").setValue(id);
        q->open();
    }
    // A plain close is enough here, since each post of this summary has already been applied by
    // its afterPost hook.
    Q_ResumoFundersul.close();
    Q_ResumoFundersul.paramByName("ID_APURACAO_ICMS").setValue(id);
    Q_ResumoFundersul.open();
    // Skipped when montaResumos found no statement for it. Unlike the other per-state queries it
    // also needs the company and the period.
    if (!Q_ResumoFundeinfra.sql().empty()) {
        Q_ResumoFundeinfra.close();
        Q_ResumoFundeinfra.paramByName("ID_APURACAO_ICMS").setValue(id);
        Q_ResumoFundeinfra.paramByName("CODIGO_EMPRESA").setValue(t.fieldByName("CODIGO_EMPRESA").value());
        Q_ResumoFundeinfra.paramByName("DATA_INICIAL").setValue(t.fieldByName("DATA_INICIAL").value());
        Q_ResumoFundeinfra.paramByName("DATA_FINAL").setValue(t.fieldByName("DATA_FINAL").value());
        Q_ResumoFundeinfra.open();
    }
    // Editing is opened in advance so that the payment fields accept typing at once; an empty
    // summary has no row to edit. FUNDEINFRA is not in the list and stays out of editing after its
    // opening.
    for (db::Query* q : {&Q_ResumoIcmsST, &Q_ResumoDIFAL, &Q_ResumoFCP, &Q_ResumoFundersul})
        if (!q->isEmpty())
            q->edit();
}

void TF_ApuracaoIcmsIPIDetalhe::reabreResumos()
{
    // The queries come first because the state is worked out from the amounts they hold.
    abreResumos();
    atualizaEstadoApuracao();
}

void TF_ApuracaoIcmsIPIDetalhe::TabSheet4Show()
{
    // Reads the rows again with the parameters already bound. A query that was not open stays
    // closed and answers false, so its tab is hidden just like that of an empty one.
    auto reabre = [](db::Query& q) {
        if (!q.active())
            return false;
        q.close();
        q.open();
        return !q.isEmpty();
    };
    // The first tab is chosen by precedence: ST when it has rows, else DIFAL. With rows in both,
    // the two tabs are visible and ST is in front.
    const bool st = reabre(Q_ResumoIcmsST);
    ui::setTabSheetVisible(tbsICMSST, st);
    if (st)
        cxPageControl1->setCurrentWidget(tbsICMSST);
    const bool difal = reabre(Q_ResumoDIFAL);
    ui::setTabSheetVisible(tbsDIFAL, difal);
    if (difal && !st)
        cxPageControl1->setCurrentWidget(tbsDIFAL);
    const bool fcp = reabre(Q_ResumoFCP);
    const bool fundersul = reabre(Q_ResumoFundersul);
    ui::setTabSheetVisible(tbsFCP, fcp);
    ui::setTabSheetVisible(tbsFundersul, fundersul);
    // This tab depends on the company's setting, not on rows, so it can be visible with an empty
    // summary.
    const bool fundeinfra = MainTable && GeraContribuicaoFundeinfra();
    ui::setTabSheetVisible(tbsFundeInfra, fundeinfra);
    // Brought to the front when none of the other four has rows; with rows in FCP or FUNDERSUL
    // alone, no tab is selected here.
    if (fundeinfra && !st && !difal && !fcp && !fundersul)
        cxPageControl1->setCurrentWidget(tbsFundeInfra);
    // The panels just rebuilt take the open state and the user's rights.
    atualizaEstadoApuracao();
}

// Needs MainTable set, which TabSheet4Show tests first. No configuration row, or a value other
// than 1, means no.
bool TF_ApuracaoIcmsIPIDetalhe::GeraContribuicaoFundeinfra()
{
    auto q = consulta("GeraContribuicaoFundeinfra", {{"CODIGO_EMPRESA", MainTable->fieldByName("CODIGO_EMPRESA").value()}});
    return !q->isEmpty() && q->fieldByName("GERAR_CONTRIBUICAO_FUNDEINFRA").asInteger() == 1;
}

// Brings buttons, menu actions and payment fields into line with three things: whether the
// assessment is open, whether the user may change it, and whether there is tax to pay. It reads
// the summaries as they stand, so it must follow whatever reopens them.
void TF_ApuracaoIcmsIPIDetalhe::atualizaEstadoApuracao()
{
    // Without a saved assessment the controls keep their present state.
    if (!MainTable || MainTable->fieldByName("ID_APURACAO_ICMS").asFloat() == 0)
        return;
    // The result is read as "open": true is what allows running the assessment and changing its
    // partials.
    const bool aberta = ApuracaoFechada();
    const bool permitido = aberta && !somenteLeitura();
    btnApurar->setEnabled(permitido);
    // The partial buttons may be null and are tested; the three actions after them are used
    // directly and must exist.
    for (QWidget* w : {partialAdd, partialChange, partialDelete})
        if (w)
            w->setEnabled(permitido);
    for (QAction* a : {Adiciona1, Modifica1, Exclui1})
        a->setEnabled(permitido);
    btnReabrir->setText(ReabrirOuFechar());
    // Depends on the user's rights alone: a closed assessment still needs this button to be
    // reopened.
    btnReabrir->setEnabled(!somenteLeitura());
    const bool fechar = btnReabrir->text() == QStringLiteral("Fechar");
    // A closed or empty query counts as nothing to pay. An amount of 0 gives false, 0.01 gives
    // true.
    auto positivo = [](db::Query& q, const char* coluna) {
        return q.active() && !q.isEmpty() && q.fieldByName(coluna).asFloat() > 0;
    };
    if (!somenteLeitura()) {
        // Payment fields open up when there is an amount to pay and the assessment is still open.
        // FCP is again tested through the DIFAL column of its own query.
        AtivaDesativaCampos("ST", fechar && positivo(Q_ResumoIcmsST, "IMPOSTO_RECOLHER_ICMS"));
        AtivaDesativaCampos("DIFAL", fechar && positivo(Q_ResumoDIFAL, "IMPOSTO_RECOLHER_DIFAL"));
        AtivaDesativaCampos("FCP", fechar && positivo(Q_ResumoFCP, "IMPOSTO_RECOLHER_DIFAL"));
        AtivaDesativaCampos("FUNDERSUL", fechar && positivo(Q_ResumoFundersul, "VALOR"));
        AtivaDesativaCampos("ICMS", fechar && positivo(QryResumo, "IMPOSTO_RECOLHER_ICMS"));
    }
    // Runs outside the rights test above, so the grids are locked explicitly for a user without
    // rights.
    for (GradeResumo* grade : {grdResumoIcmsST, grdResumoDIFAL, grdResumoFCP, grdResumoFundersul, grdResumoFundeinfra})
        grade->setEditavel(fechar && !somenteLeitura());
}

} // namespace assessment
