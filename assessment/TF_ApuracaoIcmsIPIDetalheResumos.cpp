// The summaries of the "Fechamento" tab: the result of the assessment (ICMS and IPI columns of
// QryResumo), the obligation list and the per-state control grids of substitution, DIFAL, FCP,
// FUNDERSUL and FUNDEINFRA, with the writes of their payment data.

#include "assessment/TF_ApuracaoIcmsIPIDetalhe.h"

#include "assessment/Consultas.h"
#include "assessment/GradeResumo.h"
#include "assessment/LinksDetalhes.h"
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
    if (q.active())
        q.cancelUpdates();
    q.close();
}

bool emEdicao(const db::Query& q)
{
    return q.state() == db::DataSetState::Edit || q.state() == db::DataSetState::Insert;
}

struct LinhaResultado {
    const char* titulo;
    const char* icms;
    const char* ipi;
    bool detalhes;
};

// The result panel, top to bottom; the payment lines of the ICMS sit between "Imposto a
// Recolher" and the credit to carry.
const LinhaResultado kAntesPagamento[] = {
    {"   Por Saídas com Débito de Imposto", "VALOR_IMPOSTO_ICMS_DEBITO", "VALOR_IMPOSTO_IPI_DEBITO", false},
    {"   Outros Débitos", "OUTROS_DEBITOS_ICMS", "OUTROS_DEBITOS_IPI", true},
    {"   Estorno de Créditos", "ESTORNOS_CREDITO_ICMS", "ESTORNOS_CREDITO_IPI", true},
    {"   Total Débito do Imposto", "TOTAL_DEBITO_IMPOSTO_ICMS", "TOTAL_DEBITO_IMPOSTO_IPI", false},
    {"   Por Entradas com  Crédito de Imposto", "VALOR_IMPOSTO_ICMS_CREDITO", "VALOR_IMPOSTO_IPI_CREDITO", false},
    {"   Outros Créditos", "OUTROS_CREDITO_ICMS", "OUTROS_CREDITO_IPI", true},
    {"   Estorno de Débitos", "ESTORNOS_DEBITO_ICMS", "ESTORNOS_DEBITO_IPI", true},
    {"   Devolução de Notas de Saída", "DEVOLUCAO_ICMS", "DEVOLUCAO_IPI", false},
    {"   Subtotal", "SUBTOTAL_ICMS", "SUBTOTAL_IPI", false},
    {"   Saldo Credor do Período Anterior", "SALDO_CREDOR_ICMS", "SALDO_CREDOR_IPI", false},
    {"   Total Crédito do Imposto", "TOTAL_CREDITO_IMPOSTO_ICMS", "TOTAL_CREDITO_IMPOSTO_IPI", false},
    {"   Saldo Devedor", "SALDO_DEVEDOR_ICMS", "SALDO_DEVEDOR_IPI", false},
    {"   Deduções", "DEDUCAO_ICMS", "DEDUCAO_IPI", true},
    {"   Imposto a Recolher", "IMPOSTO_RECOLHER_ICMS", "IMPOSTO_RECOLHER_IPI", false},
};
const LinhaResultado kAposPagamento[] = {
    {"   Saldo Credor a Transportar para o Período Seguinte", "SALDOCR_TRANS_SEGUINTE_ICMS", "SALDOCR_TRANS_SEGUINTE_IPI", false},
    {"   Valores recolhidos ou a recolher extra-apuração", "DEBITOS_EXTRA_APURACAO", nullptr, true},
};

// The lines of a per-state panel: the result panel's ICMS lines over the summary's columns.
std::vector<GradeResumo::Linha> linhasPorUF(const char* sufixo, bool detalhes)
{
    const std::string s = sufixo;
    std::vector<GradeResumo::Linha> l = {
        {QStringLiteral("   Por Saídas com Débito de Imposto"), "VALOR_IMPOSTO_" + s + "_DEBITO"},
        {QStringLiteral("   Outros Débitos"), "OUTROS_DEBITOS_" + s, detalhes},
        {QStringLiteral("   Estorno de Créditos"), "ESTORNOS_CREDITO_" + s, detalhes},
        {QStringLiteral("   Total Débito do Imposto"), "TOTAL_DEBITO_IMPOSTO_" + s},
        {QStringLiteral("   Por Entradas com  Crédito de Imposto"), "VALOR_IMPOSTO_" + s + "_CREDITO"},
        {QStringLiteral("   Outros Créditos"), "OUTROS_CREDITO_" + s, detalhes},
        {QStringLiteral("   Estorno de Débitos"), "ESTORNOS_DEBITO_" + s, detalhes},
        {QStringLiteral("   Devolução de Notas de Saída"), s == "ICMS" ? "DEVOLUCAO_ICMS" : "DEVOLUCAO_DIFAL"},
        {QStringLiteral("   Subtotal"), "SUBTOTAL_" + s},
        {QStringLiteral("   Saldo Credor do Período Anterior"), "SALDO_CREDOR_" + s},
        {QStringLiteral("   Total Crédito do Imposto"), "TOTAL_CREDITO_IMPOSTO_" + s},
        {QStringLiteral("   Saldo Devedor"), "SALDO_DEVEDOR_" + s},
        {QStringLiteral("   Deduções"), "DEDUCAO_" + s, detalhes},
        {QStringLiteral("   Imposto a Recolher"), "IMPOSTO_RECOLHER_" + s},
        {QStringLiteral("   Saldo Credor a Transportar para o Período Seguinte"), "SALDOCR_TRANS_SEGUINTE_" + s},
    };
    return l;
}

// FUNDERSUL and FUNDEINFRA: every line shows zero but the amount to pay and the last line.
std::vector<GradeResumo::Linha> linhasFundo()
{
    std::vector<GradeResumo::Linha> l = linhasPorUF("ICMS", false);
    for (GradeResumo::Linha& x : l)
        x.coluna = "ZERO";
    l[13].coluna = "VALOR";
    l.push_back({QStringLiteral("   Valores recolhidos ou a recolher extra-apuração"), "VALOR"});
    return l;
}

void formataValores(db::Query& q)
{
    for (db::Field* f : q.fields()) {
        const std::string& n = f->name();
        if (n.rfind("ID_", 0) == 0 || n == "UF" || n == "ORIGEM" || n.find("DATA_") != std::string::npos
            || n == "CODIGO_RECEITA_EFD")
            continue;
        f->setDisplayFormat("#,0.00");
    }
    // The controls shown at the opening write the amounts again, in their format.
    if (q.isEmpty())
        return;
    std::vector<db::Value> valores;
    for (const db::Field* f : q.fields())
        valores.push_back(f->value());
    q.refreshCurrentRecord(valores);
}

} // namespace

void TF_ApuracaoIcmsIPIDetalhe::montaResumos(QWidget* pai)
{
    QryResumo.setSql(sql("QryResumo"));
    QryResumo.afterOpen = [](db::Query& q) { formataValores(q); };
    Q_TabelaObrigacaoIcms.setSql(sql("Q_TabelaObrigacaoIcms"));
    Q_DiferencialAliquota.setSql(sql("Q_DiferencialAliquota"));

    // The per-state summaries keep their edits in the cache: the payment data is written by the
    // block before each post, the cached change itself never.
    const struct {
        db::Query* q;
        db::UpdateSql* u;
        const char* arquivo;
    } resumos[] = {{&Q_ResumoIcmsST, &UPD_ResumoIcmsST, "Q_ResumoIcmsST"},
                   {&Q_ResumoDIFAL, &UPD_ResumoDIFAL, "Q_ResumoDIFAL"},
                   {&Q_ResumoFCP, &UPD_ResumoFCP, "Q_ResumoFCP"},
                   {&Q_ResumoFundersul, &UPD_ResumoFundersul, "Q_ResumoFundersul"},
                   {&Q_ResumoFundeinfra, &UPD_ResumoFundeinfra, "Q_ResumoFundeinfra"}};
    for (const auto& r : resumos) {
        if (db::SqlSet::get("assessment").find(r.arquivo))
            r.q->setSql(sql(r.arquivo));
        r.q->setCachedUpdates(true);
        r.q->setUpdateObject(r.u);
        r.q->afterOpen = [](db::Query& q) { formataValores(q); };
        for (db::UpdateKind k : {db::UpdateKind::Modify, db::UpdateKind::Insert, db::UpdateKind::Delete})
            r.u->setSql(k, "/* kept in the cache */");
    }
    UPD_ResumoFundersul.setModifySql(sql("UPD_ResumoFundersul"));

    // The payment data of a state: written before each post, in the open transaction when there
    // is one (the list's save), else in one of its own.
    auto gravaPagamento = [](const char* bloco, const char* chave, const char* chaveAntiga) {
        return [bloco, chave, chaveAntiga](db::Query& q) {
            db::Database& base = db::Database::byName(q.databaseName());
            db::Transaction transacao(base);
            db::runBlock(base.connection(), sql(bloco),
                         {{"DATA_VENCIMENTO_RECOLHER", q.fieldByName("DATA_VENCIMENTO_RECOLHER").value()},
                          {"CODIGO_RECEITA_EFD", q.fieldByName("CODIGO_RECEITA_EFD").value()},
                          {"ID_TABELA_OBRIGACAO_ICMS", q.fieldByName("ID_TABELA_OBRIGACAO_ICMS").value()},
                          {chaveAntiga, q.fieldByName(chave).value()}});
            transacao.commit();
        };
    };
    Q_ResumoIcmsST.beforePost = gravaPagamento("GravaPagamentoST", "ID_APURACAO_ICMS_ST", "OLD_ID_APURACAO_ICMS_ST");
    Q_ResumoDIFAL.beforePost = gravaPagamento("GravaPagamentoDIFAL", "ID_APURACAO_DIFAL", "OLD_ID_APURACAO_DIFAL");
    Q_ResumoFCP.beforePost = gravaPagamento("GravaPagamentoDIFAL", "ID_APURACAO_DIFAL", "OLD_ID_APURACAO_DIFAL");
    Q_ResumoFundersul.afterPost = [](db::Query& q) {
        db::Transaction transacao(db::Database::byName(q.databaseName()));
        q.applyUpdates();
        transacao.commit();
        q.commitUpdates();
    };

    GpB_ResultadoApuracao = ui::make<QGroupBox>(pai, "GpB_ResultadoApuracao", QStringLiteral("Resultado da Apuração"));
    auto* linha = new QHBoxLayout(GpB_ResultadoApuracao);
    pnlResultadoApuracao = ui::make<QWidget>(GpB_ResultadoApuracao, "pnlResultadoApuracao");
    auto* g = new QGridLayout(pnlResultadoApuracao);
    g->setVerticalSpacing(1);
    g->addWidget(new QLabel(QStringLiteral("<b>ICMS</b>"), pnlResultadoApuracao), 0, 1, Qt::AlignRight);
    g->addWidget(new QLabel(QStringLiteral("<b>IPI</b>"), pnlResultadoApuracao), 0, 3, Qt::AlignRight);
    int r = 1;
    auto valor = [&](const char* coluna, int col) {
        if (!coluna)
            return;
        auto* t = ui::make<ui::DBText>(pnlResultadoApuracao, (std::string("DBT_") + coluna).c_str());
        t->bind(&dsResumo, QString::fromLatin1(coluna));
        t->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        t->setMinimumWidth(90);
        t->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
        g->addWidget(t, r, col);
    };
    auto detalhes = [&](const char* coluna, int col) {
        if (!coluna)
            return;
        auto* d = ui::make<QLabel>(pnlResultadoApuracao, (std::string("Detalhes_") + coluna).c_str(),
                                   QStringLiteral("<a href=\"#\">Detalhes</a>"));
        g->addWidget(d, r, col);
    };
    auto poe = [&](const LinhaResultado& l) {
        g->addWidget(new QLabel(QString::fromUtf8(l.titulo), pnlResultadoApuracao), r, 0);
        valor(l.icms, 1);
        if (l.detalhes)
            detalhes(l.icms, 2);
        valor(l.ipi, 3);
        if (l.detalhes)
            detalhes(l.ipi, 4);
        ++r;
    };
    for (const LinhaResultado& l : kAntesPagamento)
        poe(l);
    g->addWidget(new QLabel(QStringLiteral("   Código Obrigação"), pnlResultadoApuracao), r, 0);
    rcbCodigoObrigacaoIcms = ui::make<ui::DBLookupComboBox>(pnlResultadoApuracao, "rcbCodigoObrigacaoIcms");
    rcbCodigoObrigacaoIcms->bind(&F_ApuracaoIcmsIPI->DS_MainTable, QStringLiteral("ID_TABELA_OBRIGACAO_ICMS"));
    rcbCodigoObrigacaoIcms->setListSource(&DS_TabelaObrigacaoIcms, QStringLiteral("ID_TABELA_OBRIGACAO_ICMS"),
                                          QStringLiteral("DESCRICAO_OBRIGACAO"));
    g->addWidget(rcbCodigoObrigacaoIcms, r++, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("   Código Receita"), pnlResultadoApuracao), r, 0);
    dbeCodigoReceita = ui::make<ui::DBEdit>(pnlResultadoApuracao, "dbeCodigoReceita");
    dbeCodigoReceita->bind(&F_ApuracaoIcmsIPI->DS_MainTable, QStringLiteral("CODIGO_RECEITA_EFD"));
    g->addWidget(dbeCodigoReceita, r++, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("   Data Vencimento"), pnlResultadoApuracao), r, 0);
    ddeDataVencimentoIcms = ui::make<ui::DBDateEdit>(pnlResultadoApuracao, "ddeDataVencimentoIcms");
    ddeDataVencimentoIcms->bind(&F_ApuracaoIcmsIPI->DS_MainTable, QStringLiteral("DATA_VENCIMENTO_RECOLHER"));
    g->addWidget(ddeDataVencimentoIcms, r++, 1, 1, 2);
    for (const LinhaResultado& l : kAposPagamento)
        poe(l);
    g->setRowStretch(r, 1);
    g->setColumnStretch(0, 1);
    for (QWidget* w : {static_cast<QWidget*>(rcbCodigoObrigacaoIcms), static_cast<QWidget*>(dbeCodigoReceita),
                       static_cast<QWidget*>(ddeDataVencimentoIcms)}) {
        w->setEnabled(false);
        controlesObrigacao.push_back(w);
    }
    pnlResultadoApuracao->setMaximumWidth(640);
    linha->addWidget(pnlResultadoApuracao);

    cxPageControl1 = ui::make<QTabWidget>(GpB_ResultadoApuracao, "cxPageControl1");
    linha->addWidget(cxPageControl1, 1);
    tbsICMSST = ui::addTabSheet(cxPageControl1, "tbsICMSST", QStringLiteral("ICMS ST"));
    tbsDIFAL = ui::addTabSheet(cxPageControl1, "tbsDIFAL", QStringLiteral("DIFAL"));
    tbsFCP = ui::addTabSheet(cxPageControl1, "tbsFCP", QStringLiteral("FCP"));
    tbsFundersul = ui::addTabSheet(cxPageControl1, "tbsFundersul", QStringLiteral("FUNDERSUL"));
    tbsFundeInfra = ui::addTabSheet(cxPageControl1, "tbsFundeInfra", QStringLiteral("FUNDEINFRA"));

    auto pagina = [](QWidget* folha, const char* nome, GradeResumo* grade) {
        auto* box = ui::make<QGroupBox>(folha, nome);
        box->setFlat(true);
        (new QVBoxLayout(box))->addWidget(grade);
        (new QVBoxLayout(folha))->addWidget(box);
        return box;
    };
    std::vector<GradeResumo::Linha> st = linhasPorUF("ICMS", true);
    st.push_back({QStringLiteral("   Valores recolhidos ou a recolher extra-apuração"), "DEBITOS_ICMS_EXTRA_APURACAO"});
    const GradeResumo::Pagamento pagamento{"ID_TABELA_OBRIGACAO_ICMS", "CODIGO_RECEITA_EFD", "DATA_VENCIMENTO_RECOLHER"};
    grdResumoIcmsST = new GradeResumo(tbsICMSST, "grdResumoIcmsST", Q_ResumoIcmsST, st, pagamento, "rcbCodigoObrigacaoSt",
                                      "dbeCodigoReceitaSt", "ddeDataVencimentoSt");
    grdResumoDIFAL = new GradeResumo(tbsDIFAL, "grdResumoDIFAL", Q_ResumoDIFAL, linhasPorUF("DIFAL", true), pagamento,
                                     "cmbCodigoObrigadoDIFAL", "dbeCodigoReceitaDIFAL", "ddeDataVencimentoDIFAL");
    grdResumoFCP = new GradeResumo(tbsFCP, "grdResumoFCP", Q_ResumoFCP, linhasPorUF("DIFAL", true), pagamento,
                                   "cmbCodigoObrigadoFCP", "dbeCodigoReceitaFCP", "ddeDataVencimentoFCP");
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
    for (GradeResumo* grade : {grdResumoIcmsST, grdResumoDIFAL, grdResumoFCP, grdResumoFundersul, grdResumoFundeinfra})
        grade->preencheObrigacao = [this](ComboItensValores* c) { AtualizaListTabelaObrigacao(c); };

    // Leaving the FUNDERSUL due date of an open assessment stores it at once.
    grdResumoFundersul->vencimentoEditado = [this](int) {
        if (ReabrirOuFechar() != QStringLiteral("Fechar") || !emEdicao(Q_ResumoFundersul))
            return;
        Q_ResumoFundersul.post();
        Q_ResumoFundersul.edit();
    };
    // The FUNDEINFRA due date is stored on the assessment's contribution entries when edited.
    grdResumoFundeinfra->vencimentoEditado = [this](int) {
        if (ReabrirOuFechar() != QStringLiteral("Fechar") || !MainTable)
            return;
        db::Database& base = db::Database::byName(MainTable->databaseName());
        db::Transaction transacao(base);
        db::runBlock(base.connection(), sql("GravaVencimentoFundeinfra"),
                     {{"DATA_VENCIMENTO", Q_ResumoFundeinfra.fieldByName("DATA_VENCIMENTO").value()},
                      {"ID_APURACAO_ICMS", MainTable->fieldByName("ID_APURACAO_ICMS").value()}});
        transacao.commit();
        if (emEdicao(Q_ResumoFundeinfra))
            Q_ResumoFundeinfra.cancel();
    };

    ui::onClick(btnApurar, this, [this] { btnApurarClick(); });
    ui::onClick(btnReabrir, this, [this] { btnReabrirClick(); });
    registraCarga(Carga::Resumos, [this] { abreResumos(); });
    registraCarga(Carga::Resultado, [this] { atualizaEstadoApuracao(); });
    LigaDetalhesDoFechamento(*this);
}

void TF_ApuracaoIcmsIPIDetalhe::AtualizaListTabelaObrigacao(ComboItensValores* comBo)
{
    if (comBo->count() > 0)
        return;
    comBo->clearLists();
    if (!Q_TabelaObrigacaoIcms.active())
        Q_TabelaObrigacaoIcms.open();
    for (Q_TabelaObrigacaoIcms.first(); !Q_TabelaObrigacaoIcms.eof(); Q_TabelaObrigacaoIcms.next())
        comBo->addItemValue(QString::fromStdString(Q_TabelaObrigacaoIcms.fieldByName("DESCRICAO_OBRIGACAO").asString()),
                            Q_TabelaObrigacaoIcms.fieldByName("ID_TABELA_OBRIGACAO_ICMS").value());
}

void TF_ApuracaoIcmsIPIDetalhe::abreResumos()
{
    db::Query& t = *MainTable;
    const db::Value id = t.state() == db::DataSetState::Insert ? db::Value(0) : t.fieldByName("ID_APURACAO_ICMS").value();
    if (!Q_TabelaObrigacaoIcms.active())
        Q_TabelaObrigacaoIcms.open();
    QryResumo.close();
    // Dates without their time and numbers as the run binds them, so that the run knows the
    // summary it finds open.
    auto diaDe = [&](const char* coluna) {
        const db::Field& f = t.fieldByName(coluna);
        if (f.isNull())
            return db::Value();
        const base::DateTime d = f.asDateTime();
        return db::Value(base::DateTime::fromParts(d.year(), d.month(), d.day()));
    };
    const bool novo = t.state() == db::DataSetState::Insert;
    QryResumo.paramByName("DATA_INICIAL").setValue(diaDe("DATA_INICIAL"));
    QryResumo.paramByName("DATA_FINAL").setValue(diaDe("DATA_FINAL"));
    QryResumo.paramByName("CODIGO_EMPRESA").setValue(db::Value(novo ? 0.0 : t.fieldByName("CODIGO_EMPRESA").asFloat()));
    QryResumo.paramByName("ID_APURACAO").setValue(db::Value(id.isNull() ? 0.0 : id.toDouble()));
    QryResumo.open();
    for (db::Query* q : {&Q_ResumoIcmsST, &Q_ResumoDIFAL, &Q_ResumoFCP}) {
        descarta(*q);
        q->paramByName("P_ID_APURACAO_ICMS").setValue(id);
        q->open();
    }
    Q_ResumoFundersul.close();
    Q_ResumoFundersul.paramByName("ID_APURACAO_ICMS").setValue(id);
    Q_ResumoFundersul.open();
    if (!Q_ResumoFundeinfra.sql().empty()) {
        Q_ResumoFundeinfra.close();
        Q_ResumoFundeinfra.paramByName("ID_APURACAO_ICMS").setValue(id);
        Q_ResumoFundeinfra.paramByName("CODIGO_EMPRESA").setValue(t.fieldByName("CODIGO_EMPRESA").value());
        Q_ResumoFundeinfra.paramByName("DATA_INICIAL").setValue(t.fieldByName("DATA_INICIAL").value());
        Q_ResumoFundeinfra.paramByName("DATA_FINAL").setValue(t.fieldByName("DATA_FINAL").value());
        Q_ResumoFundeinfra.open();
    }
    for (db::Query* q : {&Q_ResumoIcmsST, &Q_ResumoDIFAL, &Q_ResumoFCP, &Q_ResumoFundersul})
        if (!q->isEmpty())
            q->edit();
}

void TF_ApuracaoIcmsIPIDetalhe::reabreResumos()
{
    abreResumos();
    atualizaEstadoApuracao();
}

void TF_ApuracaoIcmsIPIDetalhe::TabSheet4Show()
{
    auto reabre = [](db::Query& q) {
        if (!q.active())
            return false;
        q.close();
        q.open();
        return !q.isEmpty();
    };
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
    const bool fundeinfra = MainTable && GeraContribuicaoFundeinfra();
    ui::setTabSheetVisible(tbsFundeInfra, fundeinfra);
    if (fundeinfra && !st && !difal && !fcp && !fundersul)
        cxPageControl1->setCurrentWidget(tbsFundeInfra);
    // The panels just rebuilt take the open state and the user's rights.
    atualizaEstadoApuracao();
}

bool TF_ApuracaoIcmsIPIDetalhe::GeraContribuicaoFundeinfra()
{
    auto q = consulta("GeraContribuicaoFundeinfra", {{"CODIGO_EMPRESA", MainTable->fieldByName("CODIGO_EMPRESA").value()}});
    return !q->isEmpty() && q->fieldByName("GERAR_CONTRIBUICAO_FUNDEINFRA").asInteger() == 1;
}

void TF_ApuracaoIcmsIPIDetalhe::atualizaEstadoApuracao()
{
    if (!MainTable || MainTable->fieldByName("ID_APURACAO_ICMS").asFloat() == 0)
        return;
    const bool aberta = ApuracaoFechada();
    const bool permitido = aberta && !somenteLeitura();
    btnApurar->setEnabled(permitido);
    for (QWidget* w : {partialAdd, partialChange, partialDelete})
        if (w)
            w->setEnabled(permitido);
    for (QAction* a : {Adiciona1, Modifica1, Exclui1})
        a->setEnabled(permitido);
    btnReabrir->setText(ReabrirOuFechar());
    btnReabrir->setEnabled(!somenteLeitura());
    const bool fechar = btnReabrir->text() == QStringLiteral("Fechar");
    auto positivo = [](db::Query& q, const char* coluna) {
        return q.active() && !q.isEmpty() && q.fieldByName(coluna).asFloat() > 0;
    };
    if (!somenteLeitura()) {
        AtivaDesativaCampos("ST", fechar && positivo(Q_ResumoIcmsST, "IMPOSTO_RECOLHER_ICMS"));
        AtivaDesativaCampos("DIFAL", fechar && positivo(Q_ResumoDIFAL, "IMPOSTO_RECOLHER_DIFAL"));
        AtivaDesativaCampos("FCP", fechar && positivo(Q_ResumoFCP, "IMPOSTO_RECOLHER_DIFAL"));
        AtivaDesativaCampos("FUNDERSUL", fechar && positivo(Q_ResumoFundersul, "VALOR"));
        AtivaDesativaCampos("ICMS", fechar && positivo(QryResumo, "IMPOSTO_RECOLHER_ICMS"));
    }
    for (GradeResumo* grade : {grdResumoIcmsST, grdResumoDIFAL, grdResumoFCP, grdResumoFundersul, grdResumoFundeinfra})
        grade->setEditavel(fechar && !somenteLeitura());
}

} // namespace assessment
