/*
 * Builds the result panel and the line lists of the per-state panels, and guards and stores the
 * payment data of a tax to pay. A per-state summary is first wired by preparaResumoPorUF: opening
 * it formats its amounts, and each post checks the stored row, runs the write block and then
 * settles the cached record. The payment checks read the same three payment columns through a
 * reader over the current record and refuse by throwing. gravaTotaisDoResumo reopens a summary, so
 * the opening handler runs again before the totals are written state by state.
 */
#include "assessment/PaineisResumo.h"

#include "assessment/Consultas.h"
#include "database/apuracao/EscritaApuracao.h"
#include "db/BlockRunner.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "db/SqlError.h"
#include "db/UpdateSql.h"
#include "framework/RecarregaRegistro.h"
#include "ui/Controls.h"
#include "ui/DBDateEdit.h"
#include "ui/DBEdit.h"
#include "ui/DBLookupComboBox.h"
#include "ui/DBText.h"

#include <QGridLayout>
#include <QLabel>

#include <stdexcept>

namespace assessment {

namespace {

// One row of the result panel: a caption, the summary columns of its ICMS and IPI amounts, and
// whether each amount gets a details label. A null column leaves its cells empty.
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
// The extra-assessment line has an ICMS column only, so its IPI cells stay empty.
const LinhaResultado kAposPagamento[] = {
    {"   Saldo Credor a Transportar para o Período Seguinte", "SALDOCR_TRANS_SEGUINTE_ICMS", "SALDOCR_TRANS_SEGUINTE_IPI", false},
    {"   Valores recolhidos ou a recolher extra-apuração", "DEBITOS_EXTRA_APURACAO", nullptr, true},
};

// The payment data of the record `q` stands on.
database::fechamento::Leitor campos(const db::Query& q)
{
    // The reader keeps a reference to the query, not a copy of the row: it must not outlive `q`,
    // and it gives the values of whatever record `q` stands on when it is called.
    return [&q](const char* coluna) { return q.fieldByName(coluna).value(); };
}

// Throws in every case, so callers need no return after it.
[[noreturn]] void recusa(const QString& mensagem)
{
    throw std::runtime_error(mensagem.toStdString());
}

} // namespace

// The lines of a per-state panel: the result panel's ICMS lines over the summary's columns.
std::vector<GradeResumo::Linha> linhasPorUF(const char* sufixo, bool detalhes)
{
    // The suffix goes into the column names: "DIFAL" gives VALOR_IMPOSTO_DIFAL_DEBITO and
    // SUBTOTAL_DIFAL. The returns line is the exception: it reads DEVOLUCAO_ICMS for the suffix
    // "ICMS" and DEVOLUCAO_DIFAL for any other.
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

void formataValores(db::Query& q)
{
    // Formatting is the default and the exceptions are listed, so a column added to a summary
    // shows as an amount unless its name is excluded here. "ID_" counts only at the start of the
    // name, "DATA_" anywhere in it.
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
    // The record gets its own values back, so no amount changes.
    q.refreshCurrentRecord(valores);
}

PainelResultado montaPainelResultado(QWidget* pai, db::DataSource* resumo, db::DataSource* linha,
                                     db::DataSource* obrigacoes)
{
    PainelResultado p;
    p.painel = ui::make<QWidget>(pai, "pnlResultadoApuracao");
    auto* g = new QGridLayout(p.painel);
    g->setVerticalSpacing(1);
    g->addWidget(new QLabel(QStringLiteral("<b>ICMS</b>"), p.painel), 0, 1, Qt::AlignRight);
    g->addWidget(new QLabel(QStringLiteral("<b>IPI</b>"), p.painel), 0, 3, Qt::AlignRight);
    // The next free grid row, shared by the lambdas below through their reference capture. `valor`
    // and `detalhes` place cells on it; only `poe` and the payment lines move it on, once a whole
    // line is in place.
    int r = 1;
    auto valor = [&](const char* coluna, int col) {
        if (!coluna)
            return;
        // The object name is derived from the column: SUBTOTAL_ICMS is shown by DBT_SUBTOTAL_ICMS.
        auto* t = ui::make<ui::DBText>(p.painel, (std::string("DBT_") + coluna).c_str());
        t->bind(resumo, QString::fromLatin1(coluna));
        t->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        t->setMinimumWidth(90);
        t->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
        g->addWidget(t, r, col);
    };
    auto detalhes = [&](const char* coluna, int col) {
        if (!coluna)
            return;
        auto* d = ui::make<QLabel>(p.painel, (std::string("Detalhes_") + coluna).c_str(),
                                   QStringLiteral("<a href=\"#\">Detalhes</a>"));
        g->addWidget(d, r, col);
    };
    // Grid columns: 0 caption, 1 ICMS amount, 2 its details label, 3 IPI amount, 4 its details
    // label.
    auto poe = [&](const LinhaResultado& l) {
        g->addWidget(new QLabel(QString::fromUtf8(l.titulo), p.painel), r, 0);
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
    g->addWidget(new QLabel(QStringLiteral("   Código Obrigação"), p.painel), r, 0);
    p.obrigacao = ui::make<ui::DBLookupComboBox>(p.painel, "rcbCodigoObrigacaoIcms");
    p.obrigacao->bind(linha, QStringLiteral("ID_TABELA_OBRIGACAO_ICMS"));
    p.obrigacao->setListSource(obrigacoes, QStringLiteral("ID_TABELA_OBRIGACAO_ICMS"),
                                          QStringLiteral("DESCRICAO_OBRIGACAO"));
    // The editor spans the ICMS amount and details columns, leaving the IPI side empty; r++ hands
    // over the current row and then steps to the next.
    g->addWidget(p.obrigacao, r++, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("   Código Receita"), p.painel), r, 0);
    p.receita = ui::make<ui::DBEdit>(p.painel, "dbeCodigoReceita");
    p.receita->bind(linha, QStringLiteral("CODIGO_RECEITA_EFD"));
    g->addWidget(p.receita, r++, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("   Data Vencimento"), p.painel), r, 0);
    p.vencimento = ui::make<ui::DBDateEdit>(p.painel, "ddeDataVencimentoIcms");
    p.vencimento->bind(linha, QStringLiteral("DATA_VENCIMENTO_RECOLHER"));
    g->addWidget(p.vencimento, r++, 1, 1, 2);
    for (const LinhaResultado& l : kAposPagamento)
        poe(l);
    // The empty row after the last line takes the spare height, which keeps the lines packed at
    // the top.
    g->setRowStretch(r, 1);
    g->setColumnStretch(0, 1);
    return p;
}

void preparaResumoPorUF(db::Query& q, db::UpdateSql& u, const char* bloco, const char* chave, const char* chaveAntiga)
{
    q.setCachedUpdates(true);
    q.setUpdateObject(&u);
    q.afterOpen = [](db::Query& r) { formataValores(r); };
    // These statements hold nothing but an SQL comment, so they change no data; the real write is
    // the block run before each post.
    for (db::UpdateKind k : {db::UpdateKind::Modify, db::UpdateKind::Insert, db::UpdateKind::Delete})
        u.setSql(k, "/* kept in the cache */");
    // Without a block the summary is cached and formatted, but a post writes no payment data.
    if (!bloco)
        return;
    // The handler keeps `u` by reference and the three names as bare pointers, so all of them must
    // live as long as the query can post.
    q.beforePost = [&u, bloco, chave, chaveAntiga](db::Query& r) {
        db::Database& base = db::Database::byName(r.databaseName());
        db::Transaction transacao(base);
        // Written only over the row as this user read it: another user's payment data, or a run
        // that made the state's rows again, is never overwritten.
        std::vector<std::string> campos = {"DATA_VENCIMENTO_RECOLHER", "CODIGO_RECEITA_EFD", "ID_TABELA_OBRIGACAO_ICMS", chave};
        std::vector<db::Value> lidos;
        // The old values, as read before this edit, are what the stored row is compared with; the
        // new ones would differ from it after any change.
        for (const std::string& c : campos)
            lidos.push_back(r.fieldByName(c).oldValue());
        try {
            // The check runs in the same transaction as the block below and throws on a mismatch,
            // so the block is never reached for a stale row.
            u.checkStoredRow(base.connection(), sql(bloco), campos, lidos);
        } catch (const db::SqlError& e) {
            // The grid shows the rows as stored now, and the refusal says so.
            if (e.category() == db::SqlError::Category::Stale) {
                // The transaction is given up before the record is read again; the error then goes
                // on to the caller.
                transacao.rollback();
                framework::RecarregaRegistro(r);
            }
            throw;
        }
        // Binds the new payment values, with the value of the field `chave` under the parameter
        // name held in `chaveAntiga`.
        db::runBlock(base.connection(), sql(bloco),
                     {{"DATA_VENCIMENTO_RECOLHER", r.fieldByName("DATA_VENCIMENTO_RECOLHER").value()},
                      {"CODIGO_RECEITA_EFD", r.fieldByName("CODIGO_RECEITA_EFD").value()},
                      {"ID_TABELA_OBRIGACAO_ICMS", r.fieldByName("ID_TABELA_OBRIGACAO_ICMS").value()},
                      {chaveAntiga, r.fieldByName(chave).value()}});
        transacao.commit();
    };
    // What the block wrote is the stored row now, the one the next edit begins from.
    q.afterPost = [](db::Query& r) { r.commitUpdates(); };
}

void verificaPagamentoIcms(const db::Query& t, double aPagar)
{
    // Nothing to pay needs no payment data, so zero and negative amounts pass.
    if (aPagar <= 0)
        return;
    if (auto falta = database::fechamento::faltaPagamento(campos(t), "ICMS Próprio"))
        recusa(QString::fromStdString(*falta));
}

void verificaPagamentos(db::Query& q, const char* aPagar, const QString& imposto, bool voltaAoPrimeiro)
{
    if (!q.active() || q.isEmpty())
        return;
    // The walk moves the cursor over every record; bound controls stay still until it ends. Both
    // ways out below enable them again, and a new exit must do the same.
    q.disableControls();
    try {
        for (q.first(); !q.eof(); q.next()) {
            if (q.fieldByName(aPagar).asFloat() <= 0)
                continue;
            // Names the state in the refusal, as in "<tax> (SP)".
            const std::string nome = imposto.toStdString() + " (" + q.fieldByName("UF").asString() + ")";
            if (auto falta = database::fechamento::faltaPagamento(campos(q), nome))
                recusa(QString::fromStdString(*falta));
        }
    } catch (...) {
        // The cursor is placed before the controls are enabled, so they come back on the right
        // record: the first one or the state refused.
        if (voltaAoPrimeiro)
            q.first();
        q.enableControls();
        throw;
    }
    q.first();
    q.enableControls();
}

void gravaTotaisDoResumo(db::Query& q, bool difal)
{
    // Drops the edits still in the cache, so the totals written below come from the rows as the
    // query reads them afresh.
    if (q.active())
        q.cancelUpdates();
    q.close();
    q.open();
    db::Database& base = db::Database::byName(q.databaseName());
    for (q.first(); !q.eof(); q.next()) {
        // One transaction per record: without an outer one, a failure at the third state leaves
        // the first two written. The walk ends past the last record, and the cursor is not moved
        // back.
        db::Transaction transacao(base);
        database::fechamento::gravaTotaisPorUF(base.connection(), difal,
                                               [&q](const char* c) { return q.fieldByName(c).value(); });
        transacao.commit();
    }
}

} // namespace assessment
