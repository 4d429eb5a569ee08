/*
 * Builds the result group of the assessment's closing, loads its summaries and keeps its controls
 * in step with the state of the assessment. The queries and widgets belong to the detail object,
 * which this class reaches through d_ and shares with the rest of the screen. The constructor
 * prepares the queries first, then the grids that read them, and registers two loads with the
 * detail. One load binds the current row and opens the summaries; the other enables controls from
 * the amounts found there, so it has to come after the first.
 */
#include "assessment/ResumosApuracao.h"

#include "assessment/Consultas.h"
#include "assessment/GradeResumo.h"
#include "assessment/LinksDetalhes.h"
#include "assessment/PaineisResumo.h"
#include "assessment/TF_ApuracaoIcmsIPI.h"
#include "assessment/TF_ApuracaoIcmsIPIDetalhe.h"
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

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace assessment {

namespace {

// FUNDERSUL and FUNDEINFRA: every line shows zero but the amount to pay and the last line.
std::vector<GradeResumo::Linha> linhasFundo()
{
    // Borrows the captions of the ICMS lines and redirects their columns. Index 13 ties this to
    // the order of linhasPorUF: it must return at least 14 lines, and a line inserted before that
    // one would move the amount to the wrong caption.
    std::vector<GradeResumo::Linha> l = linhasPorUF("ICMS", false);
    for (GradeResumo::Linha& x : l)
        x.coluna = "ZERO";
    l[13].coluna = "VALOR";
    l.push_back({QStringLiteral("   Valores recolhidos ou a recolher extra-apuração"), "VALOR"});
    return l;
}

} // namespace

// Drops the cached edits before closing, so that changes made for one row are not carried along
// when the query is opened for another.
void ResumosApuracao::descarta(db::Query& q)
{
    if (q.active())
        q.cancelUpdates();
    q.close();
}

ResumosApuracao::ResumosApuracao(TF_ApuracaoIcmsIPIDetalhe& detalhe, QVBoxLayout* fechamento)
    : QObject(&detalhe), d_(detalhe)
{
    d_.QryResumo.setSql(sql("QryResumo"));
    // Runs after each opening, so the formats are set again whenever abreResumos reopens the
    // summary.
    d_.QryResumo.afterOpen = [](db::Query& q) { formataValores(q); };
    d_.Q_TabelaObrigacaoIcms.setSql(sql("Q_TabelaObrigacaoIcms"));
    d_.Q_DiferencialAliquota.setSql(sql("Q_DiferencialAliquota"));

    // The per-state summaries keep their edits in the cache: the payment data is written by the
    // block before each post, the cached change itself never.
    const struct {
        db::Query* q;
        db::UpdateSql* u;
        const char* arquivo;
        const char* bloco; // the payment data's, with the row's key and its bind
        const char* chave;
        const char* chaveAntiga;
    } resumos[] = {
        {&d_.Q_ResumoIcmsST, &d_.UPD_ResumoIcmsST, "Q_ResumoIcmsST", "GravaPagamentoST", "ID_APURACAO_ICMS_ST", "OLD_ID_APURACAO_ICMS_ST"},
        {&d_.Q_ResumoDIFAL, &d_.UPD_ResumoDIFAL, "Q_ResumoDIFAL", "GravaPagamentoDIFAL", "ID_APURACAO_DIFAL", "OLD_ID_APURACAO_DIFAL"},
        {&d_.Q_ResumoFCP, &d_.UPD_ResumoFCP, "Q_ResumoFCP", "GravaPagamentoDIFAL", "ID_APURACAO_DIFAL", "OLD_ID_APURACAO_DIFAL"},
        {&d_.Q_ResumoFundersul, &d_.UPD_ResumoFundersul, "Q_ResumoFundersul", nullptr, nullptr, nullptr},
        {&d_.Q_ResumoFundeinfra, &d_.UPD_ResumoFundeinfra, "Q_ResumoFundeinfra", nullptr, nullptr, nullptr}};
    for (const auto& r : resumos) {
        // A summary whose statement is absent from the set gets no SQL here; abreResumos checks
        // the FUNDEINFRA query for that before binding its parameters.
        if (db::SqlSet::get("assessment").find(r.arquivo))
            r.q->setSql(sql(r.arquivo));
        // DIFAL and FCP go through the same block and the same row key, each from its own query.
        // The two funds pass null for the block and its keys.
        preparaResumoPorUF(*r.q, *r.u, r.bloco, r.chave, r.chaveAntiga);
    }
    d_.UPD_ResumoFundersul.setModifySql(sql("UPD_ResumoFundersul"));

    // A posted FUNDERSUL change goes to the database at once. The cache is cleared only after the
    // transaction commits: if applyUpdates throws, neither commit is reached and the change is
    // still held in the query.
    d_.Q_ResumoFundersul.afterPost = [](db::Query& q) {
        db::Transaction transacao(db::Database::byName(q.databaseName()));
        q.applyUpdates();
        transacao.commit();
        q.commitUpdates();
    };

    d_.GpB_ResultadoApuracao = ui::make<QGroupBox>(d_.TabSheet4, "GpB_ResultadoApuracao", QStringLiteral("Resultado da Apuração"));
    auto* linha = new QHBoxLayout(d_.GpB_ResultadoApuracao);
    const PainelResultado painel =
        montaPainelResultado(d_.GpB_ResultadoApuracao, &d_.dsResumo, &F_ApuracaoIcmsIPI->DS_MainTable, &d_.DS_TabelaObrigacaoIcms);
    d_.pnlResultadoApuracao = painel.painel;
    d_.rcbCodigoObrigacaoIcms = painel.obrigacao;
    d_.dbeCodigoReceita = painel.receita;
    d_.ddeDataVencimentoIcms = painel.vencimento;
    // The payment controls start disabled, because whether they may be edited is known only once
    // the row and its summary are loaded. The casts give the list a single pointer type.
    for (QWidget* w : {static_cast<QWidget*>(d_.rcbCodigoObrigacaoIcms), static_cast<QWidget*>(d_.dbeCodigoReceita),
                       static_cast<QWidget*>(d_.ddeDataVencimentoIcms)}) {
        w->setEnabled(false);
        d_.controlesObrigacao.push_back(w);
    }
    // At most 640 pixels, the rest for the per-state panels; never narrower than its longest title.
    d_.pnlResultadoApuracao->setMaximumWidth(std::max(640, d_.pnlResultadoApuracao->minimumSizeHint().width()));
    linha->addWidget(d_.pnlResultadoApuracao);

    d_.cxPageControl1 = ui::make<QTabWidget>(d_.GpB_ResultadoApuracao, "cxPageControl1");
    linha->addWidget(d_.cxPageControl1, 1);
    d_.tbsICMSST = ui::addTabSheet(d_.cxPageControl1, "tbsICMSST", QStringLiteral("ICMS ST"));
    d_.tbsDIFAL = ui::addTabSheet(d_.cxPageControl1, "tbsDIFAL", QStringLiteral("DIFAL"));
    d_.tbsFCP = ui::addTabSheet(d_.cxPageControl1, "tbsFCP", QStringLiteral("FCP"));
    d_.tbsFundersul = ui::addTabSheet(d_.cxPageControl1, "tbsFundersul", QStringLiteral("FUNDERSUL"));
    d_.tbsFundeInfra = ui::addTabSheet(d_.cxPageControl1, "tbsFundeInfra", QStringLiteral("FUNDEINFRA"));

    // Wraps a grid in a flat group box that fills its tab. The grids are created with the tab as
    // parent; adding one to the box's layout makes the box its parent.
    auto pagina = [](QWidget* folha, const char* nome, GradeResumo* grade) {
        auto* box = ui::make<QGroupBox>(folha, nome);
        box->setFlat(true);
        (new QVBoxLayout(box))->addWidget(grade);
        (new QVBoxLayout(folha))->addWidget(box);
        return box;
    };
    // Unlike the funds' last line, which repeats VALOR, the ST one has a column of its own.
    std::vector<GradeResumo::Linha> st = linhasPorUF("ICMS", true);
    st.push_back({QStringLiteral("   Valores recolhidos ou a recolher extra-apuração"), "DEBITOS_ICMS_EXTRA_APURACAO"});
    const GradeResumo::Pagamento pagamento{"ID_TABELA_OBRIGACAO_ICMS", "CODIGO_RECEITA_EFD", "DATA_VENCIMENTO_RECOLHER"};
    d_.grdResumoIcmsST = new GradeResumo(d_.tbsICMSST, "grdResumoIcmsST", d_.Q_ResumoIcmsST, st, pagamento, "rcbCodigoObrigacaoSt",
                                      "dbeCodigoReceitaSt", "ddeDataVencimentoSt");
    d_.grdResumoDIFAL = new GradeResumo(d_.tbsDIFAL, "grdResumoDIFAL", d_.Q_ResumoDIFAL, linhasPorUF("DIFAL", true), pagamento,
                                     "cmbCodigoObrigadoDIFAL", "dbeCodigoReceitaDIFAL", "ddeDataVencimentoDIFAL");
    d_.grdResumoFCP = new GradeResumo(d_.tbsFCP, "grdResumoFCP", d_.Q_ResumoFCP, linhasPorUF("DIFAL", true), pagamento,
                                   "cmbCodigoObrigadoFCP", "dbeCodigoReceitaFCP", "ddeDataVencimentoFCP");
    GradeResumo::Pagamento fundersul{"ID_TABELA_OBRIGACAO_ICMS", "CODIGO_RECEITA_EFD", "DATA_VENCIMENTO", false, false, true};
    d_.grdResumoFundersul = new GradeResumo(d_.tbsFundersul, "grdResumoFundersul", d_.Q_ResumoFundersul, linhasFundo(), fundersul,
                                         "rcbCodigoObrigacaoFundersul", "dbeCodigoReceitaFundersul", "DBDateEdit1");
    // No obligation or revenue column is named here, only the due date.
    GradeResumo::Pagamento fundeinfra{"", "", "DATA_VENCIMENTO", false, false, true};
    d_.grdResumoFundeinfra = new GradeResumo(d_.tbsFundeInfra, "grdResumoFundeinfra", d_.Q_ResumoFundeinfra, linhasFundo(),
                                          fundeinfra, "rcbCodigoObrigacaoFundeinfra", "dbeCodigoReceitaFundeinfra", "DBDateEdit2");
    d_.pnlResumoIcmsST = pagina(d_.tbsICMSST, "pnlResumoIcmsST", d_.grdResumoIcmsST);
    d_.pnlResumoDIFAL = pagina(d_.tbsDIFAL, "pnlResumoDIFAL", d_.grdResumoDIFAL);
    d_.pnlResumoFCP = pagina(d_.tbsFCP, "pnlResumoFCP", d_.grdResumoFCP);
    d_.pnlResumoFundersul = pagina(d_.tbsFundersul, "pnlResumoFundersul", d_.grdResumoFundersul);
    pagina(d_.tbsFundeInfra, "pnlResumoFundeinfra", d_.grdResumoFundeinfra);
    // The grids ask for the obligation list through this callback, so the five of them share one
    // loader and one query.
    for (GradeResumo* grade : {d_.grdResumoIcmsST, d_.grdResumoDIFAL, d_.grdResumoFCP, d_.grdResumoFundersul, d_.grdResumoFundeinfra})
        grade->preencheObrigacao = [this](ComboItensValores* c) { AtualizaListTabelaObrigacao(c); };

    // Leaving the FUNDERSUL due date of an open assessment stores it at once.
    d_.grdResumoFundersul->vencimentoEditado = [this](int) {
        if (d_.ReabrirOuFechar() != QStringLiteral("Fechar") || !d_.Q_ResumoFundersul.isEditing())
            return;
        // The post triggers afterPost, which writes the change. Editing is resumed right away,
        // since otherwise the next change of the date would find the query out of edit state and
        // return above without storing it.
        d_.Q_ResumoFundersul.post();
        d_.Q_ResumoFundersul.edit();
    };
    // The FUNDEINFRA due date is stored on the assessment's contribution entries when edited.
    d_.grdResumoFundeinfra->vencimentoEditado = [this](int) {
        if (d_.ReabrirOuFechar() != QStringLiteral("Fechar") || !d_.MainTable)
            return;
        db::Database& base = db::Database::byName(d_.MainTable->databaseName());
        db::Transaction transacao(base);
        // The date is read from the edit buffer, so this has to run before the cancel below, which
        // discards that buffer. The block does the writing; the query itself is not posted.
        db::runBlock(base.connection(), sql("GravaVencimentoFundeinfra"),
                     {{"DATA_VENCIMENTO", d_.Q_ResumoFundeinfra.fieldByName("DATA_VENCIMENTO").value()},
                      {"ID_APURACAO_ICMS", d_.MainTable->fieldByName("ID_APURACAO_ICMS").value()}});
        transacao.commit();
        if (d_.Q_ResumoFundeinfra.isEditing())
            d_.Q_ResumoFundeinfra.cancel();
    };

    // The loads are registered apart, so the state can be refreshed without running the summaries
    // again. Both capture this object, which is a child of the detail.
    d_.registraCarga(TF_ApuracaoIcmsIPIDetalhe::Carga::Resumos, [this] { abreResumos(); });
    d_.registraCarga(TF_ApuracaoIcmsIPIDetalhe::Carga::Resultado, [this] { atualizaEstadoApuracao(); });
    LigaDetalhesDoFechamento(d_);    fechamento->addWidget(d_.GpB_ResultadoApuracao, 1);
}

// Fills a combo once, pairing each description with its key. A combo that already has items is
// left as it is, so later changes in the obligation table do not reach it; one that stayed empty
// is tried again at the next call.
void ResumosApuracao::AtualizaListTabelaObrigacao(ComboItensValores* comBo)
{
    if (comBo->count() > 0)
        return;
    comBo->clearLists();
    if (!d_.Q_TabelaObrigacaoIcms.active())
        d_.Q_TabelaObrigacaoIcms.open();
    // The query is shared by all the combos, and this walk leaves it past its last row; each fill
    // therefore begins with first().
    for (d_.Q_TabelaObrigacaoIcms.first(); !d_.Q_TabelaObrigacaoIcms.eof(); d_.Q_TabelaObrigacaoIcms.next())
        comBo->addItemValue(QString::fromStdString(d_.Q_TabelaObrigacaoIcms.fieldByName("DESCRICAO_OBRIGACAO").asString()),
                            d_.Q_TabelaObrigacaoIcms.fieldByName("ID_TABELA_OBRIGACAO_ICMS").value());
}

// Binds the current row to the summaries and opens them. MainTable must be set, as it is
// dereferenced without a test.
void ResumosApuracao::abreResumos()
{
    db::Query& t = *d_.MainTable;
    // A row still being inserted has no saved key, so 0 is bound in its place.
    const db::Value id = t.state() == db::DataSetState::Insert ? db::Value(0) : t.fieldByName("ID_APURACAO_ICMS").value();
    if (!d_.Q_TabelaObrigacaoIcms.active())
        d_.Q_TabelaObrigacaoIcms.open();
    d_.QryResumo.close();
    // Dates without their time and numbers as the run binds them, so that the run knows the
    // summary it finds open.
    auto diaDe = [&](const char* coluna) {
        // An initial date stored as the 1st at 18:45 is bound as the 1st at 00:00. A Null date
        // stays Null.
        const db::Field& f = t.fieldByName(coluna);
        if (f.isNull())
            return db::Value();
        const base::DateTime d = f.asDateTime();
        return db::Value(base::DateTime::fromParts(d.year(), d.month(), d.day()));
    };
    const bool novo = t.state() == db::DataSetState::Insert;
    d_.QryResumo.paramByName("DATA_INICIAL").setValue(diaDe("DATA_INICIAL"));
    d_.QryResumo.paramByName("DATA_FINAL").setValue(diaDe("DATA_FINAL"));
    d_.QryResumo.paramByName("CODIGO_EMPRESA").setValue(db::Value(novo ? 0.0 : t.fieldByName("CODIGO_EMPRESA").asFloat()));
    // Here a Null key becomes 0.0, while the other summaries receive the key as it was read.
    d_.QryResumo.paramByName("ID_APURACAO").setValue(db::Value(id.isNull() ? 0.0 : id.toDouble()));
    d_.QryResumo.open();
    for (db::Query* q : {&d_.Q_ResumoIcmsST, &d_.Q_ResumoDIFAL, &d_.Q_ResumoFCP}) {
        // These three hold cached edits, which must be dropped before another key is bound.
        // FUNDERSUL below is simply closed, its posted changes having been applied by afterPost.
        descarta(*q);
        q->paramByName("P_ID_APURACAO_ICMS").setValue(id);
        q->open();
    }
    d_.Q_ResumoFundersul.close();
    d_.Q_ResumoFundersul.paramByName("ID_APURACAO_ICMS").setValue(id);
    d_.Q_ResumoFundersul.open();
    // Without SQL there is nothing to bind or open, and the query stays closed. When present, it
    // takes the company and the dates straight from the row, time included.
    if (!d_.Q_ResumoFundeinfra.sql().empty()) {
        d_.Q_ResumoFundeinfra.close();
        d_.Q_ResumoFundeinfra.paramByName("ID_APURACAO_ICMS").setValue(id);
        d_.Q_ResumoFundeinfra.paramByName("CODIGO_EMPRESA").setValue(t.fieldByName("CODIGO_EMPRESA").value());
        d_.Q_ResumoFundeinfra.paramByName("DATA_INICIAL").setValue(t.fieldByName("DATA_INICIAL").value());
        d_.Q_ResumoFundeinfra.paramByName("DATA_FINAL").setValue(t.fieldByName("DATA_FINAL").value());
        d_.Q_ResumoFundeinfra.open();
    }
    // Leaves each summary ready for typing in its payment fields; an empty one has no row to edit.
    // FUNDEINFRA is left out, as its due date is stored by a block of its own.
    for (db::Query* q : {&d_.Q_ResumoIcmsST, &d_.Q_ResumoDIFAL, &d_.Q_ResumoFCP, &d_.Q_ResumoFundersul})
        if (!q->isEmpty())
            q->edit();
}

// The order matters: the second call enables the payment fields by the amounts that the first has
// just loaded.
void ResumosApuracao::reabreResumos()
{
    abreResumos();
    atualizaEstadoApuracao();
}

// Refreshes the summaries when the sheet is shown and decides which tabs appear and which one is
// in front.
void ResumosApuracao::TabSheet4Show()
{
    // Runs the query again with the parameters already bound and tells whether it has rows. One
    // that was never opened stays closed and counts as empty, so its tab is hidden.
    auto reabre = [](db::Query& q) {
        if (!q.active())
            return false;
        q.close();
        q.open();
        return !q.isEmpty();
    };
    const bool st = reabre(d_.Q_ResumoIcmsST);
    ui::setTabSheetVisible(d_.tbsICMSST, st);
    if (st)
        d_.cxPageControl1->setCurrentWidget(d_.tbsICMSST);
    const bool difal = reabre(d_.Q_ResumoDIFAL);
    ui::setTabSheetVisible(d_.tbsDIFAL, difal);
    // ST comes before DIFAL: with rows in DIFAL and FCP but none in ST, the DIFAL tab is put in
    // front. When only FCP or FUNDERSUL has rows, no tab is chosen here.
    if (difal && !st)
        d_.cxPageControl1->setCurrentWidget(d_.tbsDIFAL);
    const bool fcp = reabre(d_.Q_ResumoFCP);
    const bool fundersul = reabre(d_.Q_ResumoFundersul);
    ui::setTabSheetVisible(d_.tbsFCP, fcp);
    ui::setTabSheetVisible(d_.tbsFundersul, fundersul);
    // This tab depends on the company's setting and not on rows. MainTable is tested first because
    // the function called next dereferences it.
    const bool fundeinfra = d_.MainTable && GeraContribuicaoFundeinfra();
    ui::setTabSheetVisible(d_.tbsFundeInfra, fundeinfra);
    if (fundeinfra && !st && !difal && !fcp && !fundersul)
        d_.cxPageControl1->setCurrentWidget(d_.tbsFundeInfra);
    // The panels just rebuilt take the open state and the user's rights.
    atualizaEstadoApuracao();
}

bool ResumosApuracao::GeraContribuicaoFundeinfra()
{
    auto q = consulta("GeraContribuicaoFundeinfra", {{"CODIGO_EMPRESA", d_.MainTable->fieldByName("CODIGO_EMPRESA").value()}});
    // A company without a row, or with a value other than 1, does not generate the contribution.
    return !q->isEmpty() && q->fieldByName("GERAR_CONTRIBUICAO_FUNDEINFRA").asInteger() == 1;
}

// Applies the state of the assessment and the user's rights to the buttons, menu actions, payment
// fields and grids. It reads the summaries as they are and opens none, so they must be current
// before the call.
void ResumosApuracao::atualizaEstadoApuracao()
{
    // With no row, or with the key 0 of one not yet saved, the controls keep the state they had.
    if (!d_.MainTable || d_.MainTable->fieldByName("ID_APURACAO_ICMS").asFloat() == 0)
        return;
    const bool aberta = d_.ApuracaoFechada();
    const bool permitido = aberta && !d_.somenteLeitura();
    d_.btnApurar->setEnabled(permitido);
    // The partial buttons may not exist, hence the test; the menu actions below are used without
    // one.
    for (QWidget* w : {d_.partialAdd, d_.partialChange, d_.partialDelete})
        if (w)
            w->setEnabled(permitido);
    for (QAction* a : {d_.Adiciona1, d_.Modifica1, d_.Exclui1})
        a->setEnabled(permitido);
    d_.btnReabrir->setText(d_.ReabrirOuFechar());
    d_.btnReabrir->setEnabled(!d_.somenteLeitura());
    // The caption doubles as the state: "Fechar" is offered while the assessment is open. Changing
    // that word in ReabrirOuFechar alone would lock every payment field and grid here.
    const bool fechar = d_.btnReabrir->text() == QStringLiteral("Fechar");
    // An amount of 150.00 gives true, 0 or a negative one false. The field is read only when the
    // query is open and has a row.
    auto positivo = [](db::Query& q, const char* coluna) {
        return q.active() && !q.isEmpty() && q.fieldByName(coluna).asFloat() > 0;
    };
    if (!d_.somenteLeitura()) {
        // Payment fields open only when there is tax to pay. FCP uses the column name of DIFAL,
        // but from its own query.
        d_.AtivaDesativaCampos("ST", fechar && positivo(d_.Q_ResumoIcmsST, "IMPOSTO_RECOLHER_ICMS"));
        d_.AtivaDesativaCampos("DIFAL", fechar && positivo(d_.Q_ResumoDIFAL, "IMPOSTO_RECOLHER_DIFAL"));
        d_.AtivaDesativaCampos("FCP", fechar && positivo(d_.Q_ResumoFCP, "IMPOSTO_RECOLHER_DIFAL"));
        d_.AtivaDesativaCampos("FUNDERSUL", fechar && positivo(d_.Q_ResumoFundersul, "VALOR"));
        d_.AtivaDesativaCampos("ICMS", fechar && positivo(d_.QryResumo, "IMPOSTO_RECOLHER_ICMS"));
    }
    // The grids depend on state and rights alone, whatever the amounts. FUNDEINFRA, which has no
    // call above, is handled only here.
    for (GradeResumo* grade : {d_.grdResumoIcmsST, d_.grdResumoDIFAL, d_.grdResumoFCP, d_.grdResumoFundersul, d_.grdResumoFundeinfra})
        grade->setEditavel(fechar && !d_.somenteLeitura());
}

} // namespace assessment
