/*
 * Writes the DIME of one company and month as a text file, record by record, from the queries of
 * the month and the hand-kept quadros. An assessment's run enters by geraDimeDaApuracao, which
 * fills the inputs and calls geraArquivoDime; that one checks them, registers the declarant and
 * lets Geracao write the lines. Records 20 to 84 go out through escreve, whose count feeds the
 * closing records. The sum of quadro 46 has to be ready before record 30, which uses it ahead of
 * the quadro's own lines. A value refused midway is held until the file and the snapshot are
 * finished with, and then thrown on.
 */
#include "declarations/dime/GeracaoDime.h"

#include "declarations/common/Apuracao.h"
#include "declarations/common/ConsultasMes.h"
#include "declarations/common/Registro.h"
#include "declarations/dime/ItensApuracao.h"
#include "declarations/dime/Registros.h"

#include "framework/ApuracaoAindaFechada.h"
#include "framework/RotinasBanco.h"

#include "base/DateTime.h"
#include "base/Money.h"
#include "base/Text.h"
#include "db/Connection.h"
#include "db/Snapshot.h"
#include "db/Statement.h"
#include "textfile/TextFile.h"
#include "ui/Abort.h"
#include "ui/Dialogs.h"

#include <QString>

#include <array>
#include <cstdlib>
#include <exception>
#include <set>
#include <string>
#include <vector>

namespace declaracoes::dime {

namespace {

using textfile::Record;
using textfile::RecordLayout;

// The queries of records 32 and 51 read the company under this key, so the number cannot change
// here alone.
constexpr int kChaveDeclarante = 1;

// The items of a record fed by one query row, in the file's order; the row carries each amount
// as the column "V" + item (an item without column is 0, and so never written).
const std::vector<const char*> kItens24 = {"010", "020", "030", "040", "050", "060", "070", "080", "090", "100"};
const std::vector<const char*> kItens25 = {"010", "020", "030", "040", "050", "060", "070", "990"};
const std::vector<const char*> kItens26 = {"010", "020", "030", "040", "050", "060", "070", "080", "090",
                                           "100", "110", "120", "130", "140", "150", "160", "990"};
// The lines are written in list order, which is not strictly numeric: 999 goes out before 998.
const std::vector<const char*> kItens32 = {"010", "020", "030", "040", "050", "060", "070", "080", "090", "100",
                                           "110", "120", "130", "140", "150", "155", "160", "999", "998"};
// Item 980 belongs between 050 and 060; sorting the list would change the order of the lines in
// the file.
const std::vector<const char*> kItens51 = {"010", "020", "030", "040", "050", "980", "060", "070", "080", "090", "990"};

// An amount as the line writes it, in whole cents: the totals add what the lines show.
base::Money emCentavos(base::Money m)
{
    return base::Money::fromCents(m.cents());
}

// The checks of the hand-kept quadros that need no database, in the dialog's order; true when
// the run may go on.
bool confereQuadros(const Entradas& e, ui::Dialogs& dialogs)
{
    // A refusal takes one of two ways: a fixed message here and false, or a RecusaDeclaracao that
    // carries its own text to the caller.
    if (e.complementarAnual && e.quadros.anuaisVazios()) {
        dialogs.information(QString::fromUtf8(kComplementarVazia));
        return false;
    }
    // All the dates are checked before any origin, so a bad date in row 3 is reported ahead of a
    // bad origin in row 1.
    for (const Pagamento& p : e.quadros.quadro12) {
        if (!base::DateTime::parseBr(p.data)) {
            dialogs.error(QString::fromUtf8(kDataQuadro12));
            return false;
        }
    }
    // An origin of 0 writes nothing in its one position and shortens the line: 1 to 9 only.
    for (std::size_t i = 0; i < e.quadros.quadro12.size(); ++i) {
        const std::int64_t origem = e.quadros.quadro12[i].origem;
        if (origem < 1 || origem > 9)
            throw RecusaDeclaracao("DIME, quadro 12, linha " + std::to_string(i + 1) + ": a origem "
                                   + std::to_string(origem) + " não é de 1 a 9.");
    }
    // The annual quadros are written only with the complement on, so what they hold is not checked
    // without it.
    if (!e.complementarAnual)
        return true;
    for (int quadro = kPrimeiroQuadroAnual; quadro < kPrimeiroQuadroAnual + kQuadrosAnuais; ++quadro) {
        // A new set for each quadro: the same item number may appear in two quadros, but not twice
        // in one.
        std::set<std::int64_t> vistos;
        for (const ItemAnual& item : e.quadros.anual(quadro)) {
            if (descricaoDoItem(quadro, item.item).empty())
                throw RecusaDeclaracao("DIME, quadro " + std::to_string(quadro) + ": o item " + std::to_string(item.item)
                                       + " não é da lista do quadro.");
            if (!vistos.insert(item.item).second)
                throw RecusaDeclaracao("DIME, quadro " + std::to_string(quadro) + ": o item " + std::to_string(item.item)
                                       + " se repete.");
        }
    }
    return true;
}

class Geracao {
public:
    // The inputs, the file and the layouts are held by reference and must outlive this object,
    // which lives only for the one executa call.
    Geracao(db::Connection& conexao, const Entradas& e, textfile::TextFile& arquivo)
        : consultas_(conexao, kConjunto, e.empresa, e.apuracao, e.ano, e.mes), e_(e), arquivo_(arquivo), r_(registros())
    {
    }

    void executa();

private:
    db::Statement prepara(const char* nome) const { return consultas_.prepara(nome); }
    void escreve(const Record& r, const std::string& referencia)
    {
        arquivo_.writeLine(declaracoes::linha(r, referencia));
        // Counts what record 98 reports; records 98 and 99 are written straight to the file and so
        // stay out of it.
        ++linhas_;
    }
    void item(const RecordLayout& layout, std::string_view codigo, base::Money valor);
    // The item lines of the query's single row.
    void itensDaConsulta(const char* consulta, const RecordLayout& layout, const std::vector<const char*>& itens);
    void registro20();
    void registro21();
    void porCfop(const char* consulta, const RecordLayout& layout);
    void registro30();
    void registro33();
    void registro46();
    void registro47();
    // Records 49 and 50: a line per state and, when there is one, the line "TT" of the totals.
    void porEstado(const char* consulta, const RecordLayout& layout, const std::vector<const char*>& colunas);
    void anuais();

    ConsultasMes consultas_;
    const Entradas& e_;
    textfile::TextFile& arquivo_;
    const Registros& r_;
    int linhas_ = 0; // from record 20 to record 84
    // The sum of quadro 46, set by executa at its start, read by registro30 and written by
    // registro46 as the quadro's total.
    base::Money dcip_;
};

void Geracao::item(const RecordLayout& layout, std::string_view codigo, base::Money valor)
{
    // An item left out here never reaches escreve, so the count in record 98 matches the lines
    // really written.
    if (!escreveItem({codigo, valor}))
        return;
    Record r(layout);
    r.set("ITEM", std::string(codigo));
    r.set("VALOR", valor);
    escreve(r, "item " + std::string(codigo));
}

void Geracao::itensDaConsulta(const char* consulta, const RecordLayout& layout, const std::vector<const char*>& itens)
{
    db::Statement q = prepara(consulta);
    // Without a row there are no amounts, and the record is absent from the file.
    if (!q.execute())
        return;
    std::vector<base::Money> valores;
    for (const char* codigo : itens) {
        const std::string nome = std::string("V") + codigo;
        // Stays zero when the query has no column of that name. For item "010" the column looked
        // for is "V010", in upper or lower case.
        base::Money v;
        for (int i = 0; i < q.columnCount(); ++i)
            if (base::text::equalsIgnoreCase(q.columnName(i), nome))
                v = dinheiro(q.value(i));
        valores.push_back(v);
    }
    // The amounts are already copied into valores, so the query can be closed before the lines are
    // written.
    q.reset();
    for (std::size_t i = 0; i < itens.size(); ++i)
        item(layout, itens[i], valores[i]);
}

void Geracao::registro20()
{
    db::Statement q = prepara("Q_Tipo20");
    const ColunasRegistro colunas(r_.r20, q);
    // execute stands on the first row and next moves on; a query without rows writes no line. The
    // other row loops of this class work the same way.
    for (bool ok = q.execute(); ok; ok = q.next()) {
        Record r(r_.r20);
        colunas.preenche(r, q);
        escreve(r, "contabilista " + std::string(base::text::trim(coluna(q, "NOME").toString())));
    }
}

void Geracao::registro21()
{
    db::Statement q = prepara("Q_Tipo21");
    const ColunasRegistro colunas(r_.r21, q);
    for (bool ok = q.execute(); ok; ok = q.next()) {
        Record r(r_.r21);
        colunas.preenche(r, q);
        // Set after the columns are copied, so the first day of the declared month is what the
        // line carries.
        r.set("PERIODO", consultas_.inicio());
        for (const Opcao& o : opcoesDime()) {
            // An option absent from the inputs is written with its default.
            const int v = e_.opcoes.count(o.nome) ? e_.opcoes.at(o.nome) : o.padrao;
            // Only the number of workers loses its sign: -5 is written as 5, while the other
            // options go out as they are.
            r.set(o.nome, static_cast<std::int64_t>(o.nome == std::string_view(kQuantidadeTrabalhadores) ? std::abs(v) : v));
        }
        escreve(r, "empresa " + coluna(q, "CODIGO_EMPRESA").toString());
    }
}

void Geracao::porCfop(const char* consulta, const RecordLayout& layout)
{
    db::Statement q = prepara(consulta);
    const ColunasRegistro colunas(layout, q);
    for (bool ok = q.execute(); ok; ok = q.next()) {
        Record r(layout);
        colunas.preenche(r, q);
        escreve(r, "CFOP " + coluna(q, "CFOP").toString());
    }
}

void Geracao::registro30()
{
    db::Statement q = prepara("Q_Tipo30");
    if (!q.execute())
        return;
    // Null is kept apart from zero: itensApuracao receives nullopt when there is no balance to
    // carry over, and an amount, possibly 0.00, when there is one.
    const db::Value saldo = coluna(q, "SALDO_CREDOR_TRANSPORTAR");
    const std::vector<Item> itens =
        itensApuracao(dinheiro(coluna(q, "TOTAL_DEBITO")), dinheiro(coluna(q, "TOTAL_CREDITO")), dcip_,
                      dinheiro(coluna(q, "IMPOSTO_RECOLHER")),
                      saldo.isNull() ? std::nullopt : std::optional<base::Money>(dinheiro(saldo)));
    q.reset();
    for (const Item& i : itens)
        item(r_.r30, i.codigo, i.valor);
}

void Geracao::registro33()
{
    for (std::size_t i = 0; i < e_.quadros.quadro12.size(); ++i) {
        const Pagamento& p = e_.quadros.quadro12[i];
        Record r(r_.r33);
        r.set("ORIGEM", p.origem);
        r.set("CODIGO_RECEITA", p.codigoReceita);
        // Dereferenced without a test because confereQuadros has already refused any date that
        // does not parse; registro33 must not run without that check.
        r.set("DATA", *base::DateTime::parseBr(p.data));
        r.set("VALOR", p.valor);
        r.set("CLASSE", p.classe);
        r.set("ACORDO", p.acordo);
        escreve(r, "quadro 12, linha " + std::to_string(i + 1));
    }
}

void Geracao::registro46()
{
    for (std::size_t i = 0; i < e_.quadros.quadro46.size(); ++i) {
        const CreditoRegimeEspecial& c = e_.quadros.quadro46[i];
        Record r(r_.r46);
        r.set("SEQUENCIA", static_cast<std::int64_t>(i + 1));
        r.set("IDENT_COD_REG", c.identificacao);
        r.set("VALOR", c.valor);
        r.set("ORIGEM", c.origem);
        escreve(r, "quadro 46, linha " + std::to_string(i + 1));
    }
    // The total line is written only for a positive sum. Rows of 100.00 and 50.00 take sequences 1
    // and 2, and then sequence 990 carries 150.00.
    if (dcip_.cents() <= 0)
        return;
    Record total(r_.r46);
    total.set("SEQUENCIA", std::int64_t{990});
    total.set("IDENT_COD_REG", std::int64_t{0});
    total.set("VALOR", dcip_);
    total.set("ORIGEM", std::int64_t{0});
    escreve(total, "total do quadro 46");
}

void Geracao::registro47()
{
    base::Money total;
    for (std::size_t i = 0; i < e_.quadros.quadro47.size(); ++i) {
        const CompraMunicipio& c = e_.quadros.quadro47[i];
        Record r(r_.r47);
        r.set("COD_MUNICIPIO", c.municipio);
        r.set("VALOR_COMPRA", c.valor);
        escreve(r, "quadro 47, linha " + std::to_string(i + 1));
        total += c.valor;
    }
    // As in quadro 46, no total line without a positive sum. The line uses 99999 in place of a
    // municipality code.
    if (total.cents() <= 0)
        return;
    Record r(r_.r47);
    r.set("COD_MUNICIPIO", std::int64_t{99999});
    r.set("VALOR_COMPRA", total);
    escreve(r, "total do quadro 47");
}

void Geracao::porEstado(const char* consulta, const RecordLayout& layout, const std::vector<const char*>& colunas)
{
    // One total per column, in the order of colunas; the same index serves both.
    std::vector<base::Money> totais(colunas.size());
    bool algum = false;
    db::Statement q = prepara(consulta);
    for (bool ok = q.execute(); ok; ok = q.next()) {
        Record r(layout);
        const std::string uf = std::string(base::text::trim(coluna(q, "UF").toString()));
        r.set("UF", uf);
        for (std::size_t i = 0; i < colunas.size(); ++i) {
            const base::Money v = dinheiro(coluna(q, colunas[i]));
            r.set(colunas[i], v);
            // Adds the amount in whole cents: two states at 10.004 show 10.00 each and total
            // 20.00, where the unrounded sum of 20.008 could show 20.01 and disagree with the
            // lines above.
            totais[i] += emCentavos(v);
        }
        escreve(r, "UF " + uf);
        algum = true;
    }
    // With no state listed, the "TT" line is left out too.
    if (!algum)
        return;
    Record r(layout);
    r.set("UF", std::string("TT"));
    for (std::size_t i = 0; i < colunas.size(); ++i)
        r.set(colunas[i], totais[i]);
    escreve(r, "totais");
}

void Geracao::anuais()
{
    // Indexed by the quadro's distance from kPrimeiroQuadroAnual, so the layouts must stay in
    // quadro order. If kQuadrosAnuais grew without a new entry here, the last pointer would be
    // null.
    const std::array<const RecordLayout*, kQuadrosAnuais> layouts = {&r_.r80, &r_.r81, &r_.r82, &r_.r83, &r_.r84};
    for (int quadro = kPrimeiroQuadroAnual; quadro < kPrimeiroQuadroAnual + kQuadrosAnuais; ++quadro) {
        for (const ItemAnual& i : e_.quadros.anual(quadro)) {
            Record r(*layouts[static_cast<std::size_t>(quadro - kPrimeiroQuadroAnual)]);
            r.set("ITEM", i.item);
            r.set("VALOR", i.conteudo);
            escreve(r, "quadro " + std::to_string(quadro) + ", item " + std::to_string(i.item));
        }
    }
}

void Geracao::executa()
{
    // Summed before any record is written, because record 30 needs the amount long before
    // registro46 runs.
    for (const CreditoRegimeEspecial& c : e_.quadros.quadro46)
        dcip_ += c.valor;
    registro20();
    registro21();
    porCfop("Q_Tipo22", r_.r22);
    porCfop("Q_Tipo23", r_.r23);
    itensDaConsulta("Q_Tipo24", r_.r24, kItens24);
    itensDaConsulta("Q_Tipo25", r_.r25, kItens25);
    itensDaConsulta("Q_Tipo26", r_.r26, kItens26);
    registro30();
    // Record 32 is skipped only when the option is present with the value 2; an absent option
    // still runs the query.
    if (e_.opcoes.count("SUBSTITUTO_TRIBUTARIO") == 0 || e_.opcoes.at("SUBSTITUTO_TRIBUTARIO") != 2)
        itensDaConsulta("Q_Tipo32", r_.r32, kItens32);
    registro33();
    registro46();
    registro47();
    porEstado("Q_Tipo49", r_.r49,
              {"VALOR_CONTABIL", "BASE_CALCULO", "OUTRAS", "ICMS_ST_ENERGIA_PETROLEO", "ICMS_ST_OUTROS_PRODUTOS"});
    porEstado("Q_Tipo50", r_.r50,
              {"VALOR_CONTABIL_NAO_CONTRIBUINTE", "VALOR_CONTABIL_CONTRIBUINTE", "BASE_CALCULO_NAO_CONTRIBUINTE",
               "BASE_CALCULO_CONTRIBUINTE", "OUTRAS", "ICMS_ST"});
    itensDaConsulta("Q_Tipo51", r_.r51, kItens51);
    if (e_.complementarAnual)
        anuais();
    // Record 99 adds itself and record 98 to the count: after 40 lines, record 98 says 40 and
    // record 99 says 42.
    const int registros = linhas_;
    arquivo_.writeLine(linha(Record(r_.r98).set("QUANTIDADE_REGISTROS", static_cast<std::int64_t>(registros)), "fim"));
    arquivo_.writeLine(linha(Record(r_.r99).set("QUANTIDADE_LINHAS", static_cast<std::int64_t>(registros + 2)), "fim"));
}

} // namespace

framework::GeracaoArquivo::Resultado geraArquivoDime(db::Connection& conexao, const Entradas& entradas,
                                                     ui::Dialogs& dialogs)
{
    // Every record from one state of the database, whatever another user commits meanwhile.
    db::Snapshot snapshot(conexao);
    if (entradas.apuracaoFechada != 0)
        framework::exigeApuracaoAindaFechada(conexao, entradas.apuracaoFechada, "DIME", dialogs);
    // The result's empty path tells the caller that nothing was written; geraDimeDaApuracao turns
    // it into nullopt.
    if (!confereQuadros(entradas, dialogs))
        return {};
    // Key 1 is the connection's own (a temporary table): written once the checks have passed.
    {
        // Emptied first, so that the company of an earlier run on this connection does not stay
        // listed beside the present one.
        db::Statement limpa(conexao, framework::SqlLimpaClausulaIN);
        limpa.bind("Chave", db::Value(kChaveDeclarante));
        limpa.execute();
        db::Statement insere(conexao, framework::SqlInsereClausulaIN(db::Kind::Int32));
        insere.bind("CHAVE", db::Value(kChaveDeclarante));
        insere.bind("DADOS", db::Value(entradas.empresa));
        insere.execute();
    }
    // A value the file cannot carry is refused with its record and row, as the other declarations
    // refuse it; any other failure is the writer's "Erro no  Processo !".
    std::exception_ptr recusa;
    framework::GeracaoArquivo geracao(entradas.arquivo, framework::FalhaArquivo::InformaEEncerra, dialogs);
    const auto resultado = geracao.executa([&](framework::GeracaoArquivo& g) {
        try {
            Geracao(conexao, entradas, g.arquivo()).executa();
        } catch (const RecusaDeclaracao&) {
            // Keeps the refusal aside and leaves through ui::Abort, so that the writer does not
            // report it as a general failure of the process.
            recusa = std::current_exception();
            throw ui::Abort();
        }
        // Reached only when all the records are written; an exception above skips it, and the
        // staged file does not replace the target.
        g.conclui();
    });
    snapshot.end();
    // Thrown again only after the snapshot has ended, with its original type and text.
    if (recusa)
        std::rethrow_exception(recusa);
    if (!resultado.caminho.empty())
        dialogs.information(QString::fromUtf8(kConcluido));
    return resultado;
}

std::optional<framework::GeracaoArquivo::Resultado> geraDimeDaApuracao(db::Connection& conexao, int apuracao,
                                                                       const std::string& arquivo, Entradas entradas,
                                                                       ui::Dialogs& dialogs)
{
    // The closed state checked here is the one the file is written from.
    db::Snapshot snapshot(conexao);
    const ApuracaoDeclaracao a = leApuracao(conexao, apuracao);
    if (const std::string motivo = motivoSemArquivo(a, arquivo, "DIME"); !motivo.empty()) {
        dialogs.information(QString::fromStdString(motivo));
        return std::nullopt;
    }
    // entradas is this function's own copy, so the caller's inputs keep their values. Whatever
    // company, month or path they held gives way to the assessment's and to the path passed in.
    entradas.empresa = a.empresa;
    entradas.apuracao = apuracao;
    entradas.ano = a.inicio.year();
    entradas.mes = a.inicio.month();
    entradas.arquivo = base::text::trim(arquivo);
    // Runs inside the snapshot opened above, which is ended only after the file is done.
    auto r = geraArquivoDime(conexao, entradas, dialogs);
    snapshot.end();
    if (r.caminho.empty())
        return std::nullopt;
    return r;
}

} // namespace declaracoes::dime
