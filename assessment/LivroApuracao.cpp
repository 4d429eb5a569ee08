/*
 * Gathers the figures, CFOP lines and adjustment entries of the tax registers that make up an
 * assessment's book. carregaLivro reads the adjustment entries once into a map by register kind
 * and id, builds the ICMS and IPI registers from one report row, and builds one ST or DIFAL
 * register per row of their own queries. somaRegistro derives the totals of each register after
 * its parts are filled in. The entries are moved out of the map, so a key gives up its lists the
 * first time it is used.
 */
#include "assessment/LivroApuracao.h"

#include "assessment/Consultas.h"
#include "db/Query.h"

#include <map>

namespace assessment {
namespace {

using base::Money;

// A null amount counts as zero, so sums need no null checks of their own.
Money dinheiro(db::Query& q, const char* campo)
{
    const db::Field& f = q.fieldByName(campo);
    return f.isNull() ? Money() : Money::fromDouble(f.asFloat());
}

QString texto(db::Query& q, const char* campo)
{
    return QString::fromStdString(q.fieldByName(campo).asString());
}

// Splits a signed balance into one-sided figures: 30 stays 30, while -30 becomes zero.
Money maiorQueZero(Money m)
{
    return m.sign() > 0 ? m : Money();
}

std::unique_ptr<db::Query> abre(std::string_view nome, const std::vector<std::pair<std::string, db::Value>>& params)
{
    return consulta(nome, params);
}

// The sections of the entries by history type and reversal flag.
std::vector<AjusteLivro>* secao(Registro& r, const std::string& tipo, int estorno)
{
    // Any non-zero flag means a reversal, so "C" with 1 goes to estornosCredito and "C" with 0 to
    // outrosCreditos. The pointer leads into r, and a null result makes leAjustes drop the entry.
    if (tipo == "D")
        return estorno ? &r.estornosDebito : &r.outrosDebitos;
    if (tipo == "C")
        return estorno ? &r.estornosCredito : &r.outrosCreditos;
    return nullptr; // deductions print as one amount in the register
}

// Reads the query's current row without moving it. A null sub-item leaves the field as
// constructed.
AjusteLivro ajuste(db::Query& q)
{
    AjusteLivro a;
    const db::Field& sub = q.fieldByName("CODIGO_SUBITEM");
    if (!sub.isNull())
        a.subitem = QString::fromStdString(sub.value().toString());
    a.descricao = texto(q, "DESCRICAO");
    a.fundamentoLegal = texto(q, "DESCRICAO_FUNDAMENTACAO_LEGAL");
    a.valor = dinheiro(q, "VALOR");
    return a;
}

// The entries of every register of the book, by register kind ('ICMS', 'IPI', 'ST', 'DIFAL') and key.
using Ajustes = std::map<std::pair<std::string, long long>, Registro>;

// Entries keep the query's row order within their section.
Ajustes leAjustes(db::Query& q)
{
    Ajustes out;
    for (q.first(); !q.eof(); q.next()) {
        // The index creates the register on first sight of its key, even if the row turns out to
        // belong to no section.
        Registro& r = out[{q.fieldByName("REGISTRO").asString(), q.fieldByName("ID_REGISTRO").value().toInt64()}];
        if (auto* s = secao(r, q.fieldByName("TIPO").asString(), q.fieldByName("ESTORNO").asInteger()))
            s->push_back(ajuste(q));
    }
    return out;
}

// The CFOP lines of one direction ('E' entries, 'S' exits) with the register's columns.
std::vector<LinhaCfop> leCfops(db::Query& q, const char* sentido, const std::vector<const char*>& colunas)
{
    std::vector<LinhaCfop> linhas;
    // Rewinds first, because the same open query is read twice, once for 'E' and once for 'S'.
    for (q.first(); !q.eof(); q.next()) {
        if (q.fieldByName("SENTIDO").asString() != sentido)
            continue;
        LinhaCfop l;
        const db::Field& c = q.fieldByName("CFOP");
        l.cfop = c.isNull() ? QString() : QString::fromStdString(c.value().toString());
        // Values follow the order of colunas, which is what lets kColunaImposto pick the tax by
        // index.
        for (const char* col : colunas)
            l.valores.push_back(dinheiro(q, col));
        linhas.push_back(std::move(l));
    }
    return linhas;
}

// The order must match the headings in colunasCfop, position by position, and the tax must stay at
// index 2: VALOR_IMPOSTO here, VALOR_IPI in the IPI list.
const std::vector<const char*> kColunasIcms = {"VALOR_CONTABIL", "BASE_CALCULO", "VALOR_IMPOSTO", "ISENTAS",
                                               "OUTRAS",         "VALOR_ICMS_ST", "VALOR_IPI",    "VALOR_DIFAL"};
constexpr size_t kColunaImposto = 2; // the tax column of both registers' CFOP lines
const std::vector<const char*> kColunasIpi = {"VALOR_CONTABIL", "BASE_CALCULO_IPI", "VALOR_IPI", "ISENTAS_IPI",
                                              "OUTRAS_IPI"};

// Transfers just the four entry lists; title, figures and CFOP lines of the target stay as they
// are.
void moveAjustes(Registro& de, Registro& para)
{
    para.outrosDebitos = std::move(de.outrosDebitos);
    para.estornosCredito = std::move(de.estornosCredito);
    para.outrosCreditos = std::move(de.outrosCreditos);
    para.estornosDebito = std::move(de.estornosDebito);
}

// Works on any query that carries these four columns, which is why the report and the per-state
// queries can both supply the company data.
void leEmpresa(db::Query& q, DadosLivro& d)
{
    d.usuario = texto(q, "USUARIO");
    d.razaoSocial = texto(q, "RAZAO_SOCIAL");
    d.cnpj = texto(q, "CGC");
    d.inscricaoEstadual = texto(q, "INSCRICAO_ESTADUAL");
}

// One register per row of the substitution or differential-rate query (the same columns).
std::vector<Registro> porEstado(db::Query& q, TipoRegistro tipo, const char* registro, Ajustes& ajustes, DadosLivro& d)
{
    std::vector<Registro> out;
    for (q.first(); !q.eof(); q.next()) {
        // Without a report row the company data comes from the first state row that has a name.
        // This relies on carregaLivro setting temRelatorio before it calls here.
        if (!d.temRelatorio && d.razaoSocial.isEmpty())
            leEmpresa(q, d);
        Registro r;
        r.tipo = tipo;
        r.uf = texto(q, "UF");
        r.origem = texto(q, "ORIGEM");
        r.titulo = (tipo == TipoRegistro::IcmsSt ? QStringLiteral("Registro de Apuração do ICMS ST (")
                                                 : QStringLiteral("Registro de Apuração do DIFAL (")) +
                   r.uf + u')';
        FigurasRegistro& f = r.figuras;
        // Unlike ICMS and IPI, whose debit and credit are summed from CFOP lines, these come ready
        // from the row.
        f.debito = dinheiro(q, "VALOR_DEBITO");
        f.credito = dinheiro(q, "VALOR_CREDITO");
        f.saldoCredorAnterior = dinheiro(q, "SALDO_CREDOR");
        f.devolucao = dinheiro(q, "VALOR_DEVOLUCAO");
        f.outrosDebitos = dinheiro(q, "OUTROS_DEBITOS");
        f.estornosCredito = dinheiro(q, "ESTORNOS_CREDITO");
        f.outrosCreditos = dinheiro(q, "OUTROS_CREDITO");
        f.estornosDebito = dinheiro(q, "ESTORNOS_DEBITO");
        f.deducoes = dinheiro(q, "DEDUCAO");
        // All the parts above must be set by now, since the totals are computed once and not
        // updated later.
        somaRegistro(tipo, f);
        // The kind is part of the key, so an ST and a DIFAL register with equal ids do not mix. A
        // register without entries gets a new empty element and thus empty lists.
        moveAjustes(ajustes[{registro, q.fieldByName("ID_REGISTRO").value().toInt64()}], r);
        out.push_back(std::move(r));
    }
    return out;
}

} // namespace

// Derives the totals from the parts already in f. Debits of 100 + 20 + 10 give 130; credits of 50
// + 10 + 5 give 65, and a carried-in credit of 15 makes 80. The balance is 50, so deductions of 20
// leave 30 to pay and nothing to carry.
void somaRegistro(TipoRegistro tipo, FigurasRegistro& f)
{
    f.totalDebito = f.debito + f.outrosDebitos + f.estornosCredito;
    f.subtotalCredito = f.credito + f.outrosCreditos + f.estornosDebito;
    f.totalCredito = f.subtotalCredito + f.saldoCredorAnterior + f.devolucao;
    const Money saldo = f.totalDebito - f.totalCredito;
    // The debit balance is shown before deductions, the tax to pay after them; both stop at zero.
    f.saldoDevedor = maiorQueZero(saldo);
    const Money x = saldo - f.deducoes;
    f.impostoRecolher = maiorQueZero(x);
    if (tipo == TipoRegistro::Icms) {
        // For ICMS, deductions also enlarge an existing credit: a balance of -40 with deductions
        // of 10 carries 50, where the other registers carry 40. With a balance of 50 and
        // deductions of 60, both rules carry 10.
        f.saldoCredorTransportar = x.sign() < 0 ? -x : Money();
        return;
    }
    // IPI, ST and DIFAL: what the deductions leave over of a debit balance is carried; a credit
    // balance is carried as it is.
    f.saldoCredorTransportar = saldo.sign() <= 0 ? -saldo : maiorQueZero(-x);
}

// The lists are built once and live until the program ends, so the reference may be kept. Every
// type but Ipi gets the ICMS headings.
const std::vector<QString>& colunasCfop(TipoRegistro tipo)
{
    static const std::vector<QString> icms = {
        QStringLiteral("Valor Contábil"), QStringLiteral("Base de Cálculo"), QStringLiteral("Imposto"),
        QStringLiteral("Isentas/Não Trib."), QStringLiteral("Outras"), QStringLiteral("ICMS ST"),
        QStringLiteral("IPI"), QStringLiteral("DIFAL")};
    static const std::vector<QString> ipi = {QStringLiteral("Valor Contábil"), QStringLiteral("Base de Cálculo"),
                                             QStringLiteral("Imposto"), QStringLiteral("Isentas/Não Trib."),
                                             QStringLiteral("Outras")};
    return tipo == TipoRegistro::Ipi ? ipi : icms;
}

// The selection decides whether the ST and DIFAL registers are read. ICMS and IPI are built
// whenever the report has a row, and for them the selection governs the CFOP query alone.
DadosLivro carregaLivro(const ParametrosLivro& p, const SelecaoLivro& s)
{
    DadosLivro d;
    const db::Value inicio(p.dataInicial.date());
    const db::Value fim(p.dataFinal.date());
    const db::Value empresa(p.codigoEmpresa);
    const db::Value apuracao(p.codigoApuracao);

    // A partial's credit carried in is not its principal's.
    auto principal = abre("PrincipalDaParcial", {{"ID_APURACAO", apuracao}});
    // An assessment without a principal passes 0 as the principal's id.
    const db::Value idPrincipal(principal->isEmpty() ? 0.0
                                                     : principal->fieldByName("ID_APURACAO_ICMS_PRINCIPAL").asFloat());
    auto rel = abre("Q_Relatorio", {{"DATA_INICIAL", inicio}, {"ID_APURACAO", apuracao},
                                    {"ID_APURACAO_PRINCIPAL", idPrincipal}, {"CODIGO_EMPRESA", empresa}});
    d.temRelatorio = !rel->isEmpty();
    // The entry-detail queries open with the register query.
    Ajustes ajustes = leAjustes(*abre("Q_LancamentosLivro", {{"ID_APURACAO", apuracao}}));
    if (d.temRelatorio) {
        leEmpresa(*rel, d);
        // The parts that both registers name alike, with the register's suffix.
        auto figuras = [&](const char* sufixo) {
            // The suffix completes the column name, so "DEDUCAO" with "_IPI" reads DEDUCAO_IPI.
            // The temporary string lives until dinheiro returns, which keeps its c_str() valid for
            // the call.
            auto col = [&](const char* nome) { return dinheiro(*rel, (std::string(nome) + sufixo).c_str()); };
            FigurasRegistro f;
            f.outrosDebitos = col("OUTROS_DEBITOS");
            f.estornosCredito = col("ESTORNOS_CREDITO");
            f.outrosCreditos = col("OUTROS_CREDITO");
            f.estornosDebito = col("ESTORNOS_DEBITO");
            f.deducoes = col("DEDUCAO");
            f.saldoCredorAnterior = col("SALDO_CREDOR");
            return f;
        };
        // The invoices' taxes of both registers are the totals of their summaries per CFOP, read
        // when either register is asked for.
        std::unique_ptr<db::Query> cfop;
        // One result serves both registers, as each picks its own columns from the same rows.
        if (s.icms || s.ipi)
            cfop = abre("Q_ResumoCFOP", {{"DATA_INICIAL", inicio}, {"DATA_FINAL", fim}, {"CODIGO_EMPRESA", empresa}});
        auto imposto = [](const std::vector<LinhaCfop>& linhas) {
            Money total;
            // Needs at least three values per line, which both column lists provide.
            for (const LinhaCfop& l : linhas)
                total += l.valores[kColunaImposto];
            return total;
        };
        // figuras replaces the whole set of figures, so debit and credit must be assigned after it
        // and the totals computed last. Tax on exits is the debit, tax on entries the credit;
        // without the CFOP query both lists are empty and add nothing.
        auto monta = [&](Registro& r, TipoRegistro tipo, const QString& titulo, const char* sufixo,
                         const std::vector<const char*>& colunas) {
            r.tipo = tipo;
            r.titulo = titulo;
            if (cfop) {
                r.entradas = leCfops(*cfop, "E", colunas);
                r.saidas = leCfops(*cfop, "S", colunas);
            }
            r.figuras = figuras(sufixo);
            r.figuras.debito = imposto(r.saidas);
            r.figuras.credito = imposto(r.entradas);
            somaRegistro(tipo, r.figuras);
        };
        monta(d.icms, TipoRegistro::Icms, QStringLiteral("Registro de Apuração do ICMS"), "_ICMS", kColunasIcms);
        monta(d.ipi, TipoRegistro::Ipi, QStringLiteral("Registro de Apuração do IPI"), "_IPI", kColunasIpi);
        // ICMS and IPI occur once per book, so their entries are looked up under id 0 instead of a
        // row's id.
        moveAjustes(ajustes[{"ICMS", 0}], d.icms);
        moveAjustes(ajustes[{"IPI", 0}], d.ipi);
    }

    const std::vector<std::pair<std::string, db::Value>> id = {{"p_id_apuracao_icms", apuracao}};
    // The dereferenced query is a temporary that lasts until the end of the statement, long enough
    // for porEstado to read all its rows.
    if (s.st)
        d.st = porEstado(*abre("Q_RelatorioIcmsST", id), TipoRegistro::IcmsSt, "ST", ajustes, d);
    if (s.difal)
        d.difal = porEstado(*abre("Q_RelatorioDifal", id), TipoRegistro::Difal, "DIFAL", ajustes, d);
    return d;
}

} // namespace assessment
