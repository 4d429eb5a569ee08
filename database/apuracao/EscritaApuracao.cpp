/*
 * Runs a tax assessment through its package steps, closes it, and writes the results to the
 * assessment row, the IPI row and the rows per state. Control starts in apura or apuraParcial,
 * which call the PL/SQL blocks for a period and then stamp the row; fecha accepts only a row that
 * carries that stamp, checks it and freezes its totals. Data moves as rows held in memory: linhas
 * loads a query into maps, a Leitor reads columns by name, and executa sends the values on as
 * binds. Only fecha opens a transaction and takes the assessment's lock here; the other writes
 * join whatever the connection is in.
 */
#include "database/apuracao/EscritaApuracao.h"

#include "base/DateTime.h"
#include "base/Money.h"
#include "base/Text.h"
#include "database/packages/ApuracaoComum.h"
#include "db/BlockRunner.h"
#include "db/Connection.h"
#include "db/SqlSet.h"
#include "db/Statement.h"
#include "db/Transaction.h"

#include <map>
#include <stdexcept>
#include <vector>

namespace database::fechamento {

// Bind names are matched by name with the value lists built in apura and apuraParcial, so renaming
// one here means renaming it there. This block and the FUNDERSUL one use the same six names, which
// lets one list serve both.
const char* const kBlocoFeef = "BEGIN kelvo_fis.pkg_apuracao_icms.apurar_feef(:codigo_empresa, :p_data_inicio, :p_data_fim, "
                               ":p_id_apuracao_icms, :p_id_apuracao_parcial, :p_consolidar_empresa_cnpj); END;";
const char* const kBlocoFundersul =
    "BEGIN kelvo_fis.pkg_apuracao_icms.apurar_fundersul(:codigo_empresa, :p_data_inicio, :p_data_fim, "
    ":p_id_apuracao_icms, :p_id_apuracao_parcial, :p_consolidar_empresa_cnpj); END;";
// Takes a due date where the two blocks above take the consolidation flag, so callers build a
// separate value list for it.
const char* const kBlocoFundeinfra =
    "BEGIN kelvo_fis.pkg_apuracao_icms.apurar_fundeinfra(:codigo_empresa, :p_data_inicio, :p_data_fim, "
    ":p_id_apuracao_icms, :p_id_apuracao_parcial, :p_data_vencimento); END;";
// ST and DIFAL get no dates or company, only an assessment id. A partial therefore passes its own
// id here, while the other steps receive the principal's id and the partial's side by side.
const char* const kBlocoIcmsSt = "BEGIN kelvo_fis.pkg_apuracao_icms_st.apurar_icms_st(:p_id_apuracao_icms); END;";
const char* const kBlocoDifal = "BEGIN kelvo_fis.pkg_apuracao_difal.apurar_difal(:p_id_apuracao_icms); END;";
// The company and the end date are bound as p_codigo_empresa and p_data_final here, not
// codigo_empresa and p_data_fim, so the list of the FEEF step does not fit this block.
const char* const kBlocoIcms =
    "BEGIN kelvo_fis.pkg_apuracao_icms.gerar_apuracao_icms(:p_codigo_empresa, :p_data_inicio, :p_data_final, "
    ":p_id_apuracao_icms, :p_id_apuracao_parcial, :p_consolidar_empresa_cnpj); END;";

// The first name of a pair is pasted into the UPDATE text both as the column and as its bind, so
// it must be a plain identifier and must not clash with the fixed binds ID, DF, UF_, ANO and MES.
// For example, the pair of SALDO_DEVEDOR yields "SALDO_DEVEDOR = :SALDO_DEVEDOR", bound to the
// summary's SALDO_DEVEDOR_ICMS. The summary must carry each second name, since it is read with
// at(), which throws on an absent column.
const std::pair<const char*, const char*> kTotaisFechamento[11] = {
    {"SALDO_CREDOR_PERIODO_ANTERIOR", "SALDO_CREDOR_ICMS"},
    {"SALDO_CREDOR_TRANSPORTAR", "SALDOCR_TRANS_SEGUINTE_ICMS"},
    {"TOTAL_DEBITO", "TOTAL_DEBITO_IMPOSTO_ICMS"},
    {"TOTAL_CREDITO", "TOTAL_CREDITO_IMPOSTO_ICMS"},
    {"SALDO_DEVEDOR", "SALDO_DEVEDOR_ICMS"},
    {"IMPOSTO_RECOLHER", "IMPOSTO_RECOLHER_ICMS"},
    {"DEDUCAO", "DEDUCAO_ICMS"},
    {"ESTORNO_CREDITO", "ESTORNOS_CREDITO_ICMS"},
    {"ESTORNO_DEBITO", "ESTORNOS_DEBITO_ICMS"},
    {"VALOR_SAIDA", "VALOR_IMPOSTO_ICMS_DEBITO"},
    {"VALOR_ENTRADA", "VALOR_IMPOSTO_ICMS_CREDITO"}};

std::string sql(std::string_view nome)
{
    return db::SqlSet::get("database/apuracao").text(nome);
}

// The result is read to its end before returning, so callers can update tables while they loop
// over the rows without a cursor still being open. No match gives an empty vector; callers that
// take front() depend on a query that gives a row. If two columns of a query share a name, the
// later one overwrites the earlier in the map.
std::vector<Linha> linhas(db::Connection& conn, const std::string& texto,
                          const std::vector<std::pair<std::string, db::Value>>& valores)
{
    db::Statement st(conn, texto);
    for (const auto& [nome, valor] : valores)
        st.bind(nome, valor);
    std::vector<Linha> r;
    // execute() already stands on the first row when there is one, so next() is called only after
    // that row has been copied.
    for (bool tem = st.execute(); tem; tem = st.next()) {
        Linha l;
        for (int i = 0; i < st.columnCount(); ++i)
            l[st.columnName(i)] = st.value(i);
        r.push_back(std::move(l));
    }
    return r;
}

// Null and negative amounts give false, so a tax with nothing due needs no payment data. Going
// through Money rather than comparing the double keeps a tiny residue of binary arithmetic, such
// as 1e-12, from counting as an amount to pay.
bool aPagar(const db::Value& valor)
{
    return !valor.isNull() && base::Money::fromDouble(valor.toDouble()).sign() > 0;
}

namespace {

// Period limits and dates are passed on as whole days: 2024-03-31 17:45 becomes 2024-03-31. Null
// stays null, so a date not filled in is not turned into a real day.
db::Value semHora(const db::Value& v)
{
    if (v.isNull())
        return v;
    const base::DateTime d = v.toDateTime();
    return db::Value(base::DateTime::fromParts(d.year(), d.month(), d.day()));
}

// Binds the value as a double whatever kind the row delivered, and keeps null as null instead of
// letting it become 0.
db::Value numeroOuNulo(const db::Value& v)
{
    return v.isNull() ? v : db::Value(v.toDouble());
}

db::Value textoOuNulo(const db::Value& v)
{
    return v.isNull() ? v : db::Value(v.toString());
}

// The text itself decides the path: an anonymous block goes to db::runBlock, anything else is
// prepared and executed here. Callers can thus pass a package block or a statement of the SQL set
// in the same way. Rows that a statement returns are dropped; use linhas to read them.
void executa(db::Connection& conn, const std::string& texto, const std::vector<std::pair<std::string, db::Value>>& valores)
{
    if (db::isAnonymousBlock(texto)) {
        db::runBlock(conn, texto, valores);
        return;
    }
    db::Statement st(conn, texto);
    for (const auto& [nome, valor] : valores)
        st.bind(nome, valor);
    st.execute();
}

// Holds a reference to the map, not a copy, so the map must outlive the reader. A column that is
// not in the map reads as null, whereas the at() calls elsewhere throw.
Leitor leitor(const std::map<std::string, db::Value>& linha)
{
    return [&linha](const char* coluna) {
        const auto i = linha.find(coluna);
        return i == linha.end() ? db::Value() : i->second;
    };
}

} // namespace

// The IPI row shares its id with the ICMS assessment: the lookup uses `idApuracao` but the write
// takes the key from the row's ID_APURACAO_ICMS, so both must name the same assessment. `linha`
// must be read after the stamps were written, because the users, the closing date, the year and
// the month are copied from it.
void gravaApuracaoIpi(db::Connection& conn, const Leitor& linha, const Leitor& resumo, std::int64_t idApuracao,
                      const db::Value& dataApuracao)
{
    const db::Value empresa = linha("CODIGO_EMPRESA");
    // Looking for the row first makes the call repeatable: a second run or a closing after a run
    // updates the row instead of inserting a second one with the same key.
    const bool existe = !linhas(conn, sql("ApuracaoIpiExistente"),
                                {{"ID_APURACAO_IPI", db::Value(idApuracao)}, {"CODIGO_EMPRESA", empresa}})
                             .empty();
    auto inteiro = [&](const char* coluna) {
        const db::Value v = linha(coluna);
        return v.isNull() ? v : db::Value(v.toInt());
    };
    // Both statements receive this one list, so a column added to either of them needs its bind
    // here.
    executa(conn, sql(existe ? "AtualizaApuracaoIpi" : "InsereApuracaoIpi"),
            {{"ID_APURACAO_IPI", linha("ID_APURACAO_ICMS")},
             {"CODIGO_EMPRESA", empresa},
             {"ESTORNO_CREDITO", resumo("ESTORNOS_CREDITO_IPI")},
             {"ESTORNO_DEBITO", resumo("ESTORNOS_DEBITO_IPI")},
             {"SALDO_CREDOR_PERIODO_ANTERIOR", resumo("SALDO_CREDOR_IPI")},
             {"DEDUCAO", resumo("DEDUCAO_IPI")},
             {"IMPOSTO_RECOLHER", resumo("IMPOSTO_RECOLHER_IPI")},
             {"SALDO_CREDOR_TRANSPORTAR", resumo("SALDOCR_TRANS_SEGUINTE_IPI")},
             {"VALOR_SAIDA", resumo("VALOR_IMPOSTO_IPI_DEBITO")},
             {"VALOR_ENTRADA", resumo("VALOR_IMPOSTO_IPI_CREDITO")},
             {"SALDO_DEVEDOR", resumo("SALDO_DEVEDOR_IPI")},
             {"TOTAL_DEBITO", resumo("TOTAL_DEBITO_IMPOSTO_IPI")},
             {"TOTAL_CREDITO", resumo("TOTAL_CREDITO_IMPOSTO_IPI")},
             {"ANO", inteiro("ANO")},
             {"MES", inteiro("MES")},
             {"DATA_INICIAL", linha("DATA_INICIAL")},
             {"DATA_FINAL", linha("DATA_FINAL")},
             {"TIPO_ESCRITURACAO", numeroOuNulo(linha("TIPO_ESCRITURACAO"))},
             {"ATIVIDADE_PREPONDERANTE", numeroOuNulo(linha("ATIVIDADE_PREPONDERANTE"))},
             {"NOME_CONTADOR", textoOuNulo(linha("NOME_CONTADOR"))},
             {"CPF_CONTADOR", textoOuNulo(linha("CPF_CONTADOR"))},
             {"CRC_CONTADOR", textoOuNulo(linha("CRC_CONTADOR"))},
             {"ID_ENTIDADE_ESCRITORIO", textoOuNulo(linha("ID_ENTIDADE_ESCRITORIO"))},
             {"USUARIO_APURACAO", textoOuNulo(linha("USUARIO_APURACAO"))},
             {"USUARIO_FECHAMENTO", textoOuNulo(linha("USUARIO_FECHAMENTO"))},
             {"DATA_APURACAO", semHora(dataApuracao)},
             {"DATA_FECHAMENTO", linha("DATA_FECHAMENTO")}});
}

// The two summaries name their columns alike except for the tax at the end, so one list of
// prefixes serves both. The ST summary uses ICMS there: TOTAL_DEBITO_IMPOSTO_ becomes
// TOTAL_DEBITO_IMPOSTO_ICMS for ST and TOTAL_DEBITO_IMPOSTO_DIFAL for DIFAL.
void gravaTotaisPorUF(db::Connection& conn, bool difal, const Leitor& resumo)
{
    const char* s = difal ? "DIFAL" : "ICMS";
    auto c = [&](const char* prefixo, const char* sufixo = "") {
        return resumo((std::string(prefixo) + s + sufixo).c_str());
    };
    std::vector<std::pair<std::string, db::Value>> valores = {
        {"p_total_debito", c("TOTAL_DEBITO_IMPOSTO_")},
        {"p_outro_debito", c("OUTROS_DEBITOS_")},
        {"p_total_credito", c("TOTAL_CREDITO_IMPOSTO_")},
        {"p_outro_credito", c("OUTROS_CREDITO_")},
        {"p_estorno_credito", c("ESTORNOS_CREDITO_")},
        {"p_estorno_debito", c("ESTORNOS_DEBITO_")},
        {"p_saldo_devedor", c("SALDO_DEVEDOR_")},
        {"p_imposto_recolher", c("IMPOSTO_RECOLHER_")},
        {"p_saldo_credor_transportar", c("SALDOCR_TRANS_SEGUINTE_")},
        {"p_valor_deducao", c("DEDUCAO_")}};
    // The row to write is identified by the key that the summary row itself carries, under a
    // different name for each tax; DIFAL also has a returns total that ST lacks.
    if (difal) {
        valores.emplace_back("p_devolucao_difal", resumo("DEVOLUCAO_DIFAL"));
        valores.emplace_back("p_id_apuracao_difal", resumo("ID_APURACAO_DIFAL"));
    } else {
        valores.emplace_back("p_id_Apuracao_Icms_St", resumo("ID_APURACAO_ICMS_ST"));
    }
    executa(conn, sql(difal ? "GravaAtualizaApuracaoDIFAL" : "GravaAtualizaApuracaoST"), valores);
}

namespace {

// Throws when the id has no row, so callers can use the result without testing it. It is a
// snapshot: after an UPDATE it must be called again to see the new values.
std::map<std::string, db::Value> linhaApuracao(db::Connection& conn, std::int64_t idApuracao)
{
    auto r = linhas(conn, "SELECT * FROM KELVO_FIS.APURACAO_ICMS WHERE ID_APURACAO_ICMS = :ID",
                    {{"ID", db::Value(idApuracao)}});
    if (r.empty())
        throw std::runtime_error("Apuração " + std::to_string(idApuracao) + " não encontrada.");
    return r.front();
}

// The run's stamp on the assessment row, with the year and month of its start.
void carimbaApuracao(db::Connection& conn, std::int64_t idApuracao, const db::Value& inicio, const db::Value& dataApuracao,
                     const std::string& usuario)
{
    // The run date goes in as given, with any time of day, while gravaApuracaoIpi strips the time
    // from its copy. A period that starts on 2024-03-01 gets ANO 2024 and MES 3, even if it ends
    // in a later month.
    executa(conn, "UPDATE KELVO_FIS.APURACAO_ICMS SET USUARIO_APURACAO = :U, DATA_APURACAO = :D, ANO = :A, MES = :M "
                  "WHERE ID_APURACAO_ICMS = :ID",
            {{"U", db::Value(usuario)}, {"D", dataApuracao}, {"A", db::Value(inicio.toDateTime().year())},
             {"M", db::Value(inicio.toDateTime().month())}, {"ID", db::Value(idApuracao)}});
}

} // namespace

// The stamp comes after the last step, so a step that throws leaves the row without a new one.
// What the earlier steps wrote is then for the caller's transaction to undo.
void apura(db::Connection& conn, std::int64_t idApuracao, const db::Value& dataApuracao, const std::string& usuario)
{
    const auto linha = linhaApuracao(conn, idApuracao);
    if (!linha.at("DATA_FECHAMENTO").isNull())
        throw std::runtime_error("Atenção! Para Apurar o ICMS é necessario reabrir a Apuração! Por favor, verifique! ");
    const db::Value empresa(linha.at("CODIGO_EMPRESA").toDouble());
    const db::Value inicio = semHora(linha.at("DATA_INICIAL"));
    const db::Value fim = semHora(linha.at("DATA_FINAL"));
    // The blocks take the id as a double, which is exact for integers up to 2^53.
    const db::Value id(static_cast<double>(idApuracao));
    const db::Value zero(0.0), um(1.0);
    // A partial id of 0 marks a run of the assessment itself; apuraParcial puts the partial's id
    // there. The consolidation flag is 1 in both.
    const std::vector<std::pair<std::string, db::Value>> periodo = {
        {"codigo_empresa", empresa}, {"p_data_inicio", inicio},       {"p_data_fim", fim},
        {"p_id_apuracao_icms", id},  {"p_id_apuracao_parcial", zero}, {"p_consolidar_empresa_cnpj", um}};
    executa(conn, kBlocoFeef, periodo);
    // The start of the period decides, not its end: a period from 2019-02-15 to 2019-03-14 skips
    // FUNDERSUL, one that starts on 2019-03-01 runs it.
    if (inicio.toDateTime().msecs() >= base::DateTime::fromParts(2019, 3, 1).msecs())
        executa(conn, kBlocoFundersul, periodo);
    // The due date is null in this run; only apuraParcial supplies one.
    executa(conn, kBlocoFundeinfra, {{"codigo_empresa", empresa}, {"p_data_inicio", inicio}, {"p_data_fim", fim},
                                     {"p_id_apuracao_icms", id}, {"p_id_apuracao_parcial", zero},
                                     {"p_data_vencimento", db::Value()}});
    executa(conn, kBlocoIcmsSt, {{"p_id_apuracao_icms", id}});
    executa(conn, kBlocoDifal, {{"p_id_apuracao_icms", id}});
    executa(conn, kBlocoIcms, {{"p_codigo_empresa", empresa}, {"p_data_inicio", inicio}, {"p_data_final", fim},
                               {"p_id_apuracao_icms", id}, {"p_id_apuracao_parcial", zero},
                               {"p_consolidar_empresa_cnpj", um}});
    // fecha refuses a row whose DATA_APURACAO is null, so this stamp is what makes the closing
    // possible.
    carimbaApuracao(conn, idApuracao, inicio, dataApuracao, usuario);
}

// Works on the assessment row and on a state's summary row alike, since both use these three
// column names. Only the first gap is reported, and a column absent from the record counts as
// missing because the reader gives null for it.
std::optional<std::string> faltaPagamento(const Leitor& linha, const std::string& imposto)
{
    const db::Value obrigacao = linha("ID_TABELA_OBRIGACAO_ICMS");
    if (obrigacao.isNull() || obrigacao.toDouble() == 0)
        return "Operação não permitida! Por favor informe o Código Obrigação para o " + imposto + ".";
    const db::Value receita = linha("CODIGO_RECEITA_EFD");
    // A code made only of spaces is trimmed to nothing and refused like a null one.
    if (receita.isNull() || base::text::trim(receita.toString()).empty())
        return "Operação não permitida! Por favor informe o Código Receita para o " + imposto + ".";
    // A due date of 0 is as missing as none.
    const db::Value vencimento = linha("DATA_VENCIMENTO_RECOLHER");
    // The test follows the kind of the value: a date is missing when its day number is 0, a number
    // when it is 0, and a text counts as given without being converted to a number.
    const bool semVencimento = vencimento.isNull()
                               || (vencimento.kind() == db::Kind::DateTime ? vencimento.toDateTime().toDays() == 0
                                                                           : vencimento.kind() != db::Kind::String
                                                                                 && vencimento.toDouble() == 0);
    if (semVencimento)
        return "Operação não permitida! Por favor informe a Data do Vencimento do recolhimento para o " + imposto + ".";
    return std::nullopt;
}

// The values are written as passed, with no check here; faltaPagamento judges them when the
// assessment is closed.
void gravaPagamentoPorUF(db::Connection& conn, bool difal, const db::Value& chave, const db::Value& obrigacao,
                         const db::Value& receita, const db::Value& vencimento)
{
    // The key's bind name differs between the two statements, so it is chosen by the same flag as
    // the text.
    executa(conn, sql(difal ? "GravaPagamentoDIFAL" : "GravaPagamentoST"),
            {{"DATA_VENCIMENTO_RECOLHER", vencimento},
             {"CODIGO_RECEITA_EFD", receita},
             {"ID_TABELA_OBRIGACAO_ICMS", obrigacao},
             {difal ? "OLD_ID_APURACAO_DIFAL" : "OLD_ID_APURACAO_ICMS_ST", chave}});
}

namespace {

// The query must return a row with QTDE even when nothing matches, as a COUNT does, because
// front() is taken without a test.
bool existe(db::Connection& conn, const char* consulta, const std::vector<std::pair<std::string, db::Value>>& valores)
{
    return linhas(conn, sql(consulta), valores).front().at("QTDE").toDouble() > 0;
}

// The refusals of "Fechar", in the form's order; nothing is written before they pass.
void verificaFechamento(db::Connection& conn, const std::map<std::string, db::Value>& linha,
                        const std::map<std::string, db::Value>& resumo, const db::Value& id)
{
    const db::Value empresa = linha.at("CODIGO_EMPRESA");
    if (existe(conn, "ExisteApuracaoAnterior",
               {{"CODIGO_EMPRESA", empresa}, {"DATA_INICIAL", linha.at("DATA_INICIAL")}, {"ID_APURACAO_ICMS", id}}))
        throw std::runtime_error("Operação não permitida! Existem períodos anteriores em aberto.");
    // DATA_APURACAO is known to be filled here, since fecha refuses a null one before calling.
    if (existe(conn, "ExisteApuracaoAnteriorDataFechamento",
               {{"CODIGO_EMPRESA", empresa},
                {"DATA_INICIAL", linha.at("DATA_INICIAL")},
                {"DATA_APURACAO", linha.at("DATA_APURACAO")},
                {"ID_APURACAO_ICMS", id}}))
        throw std::runtime_error("Operação não permitida! Por favor apure novamente o período pois existem lançamentos "
                                 "anteriores fechados após a apuração atual.");
    // The amount comes from the summary but the payment data from the assessment row; for the
    // states below, both come from the same summary row.
    if (aPagar(resumo.at("IMPOSTO_RECOLHER_ICMS")))
        if (auto recusa = faltaPagamento(leitor(linha), "ICMS Próprio"))
            throw std::runtime_error(*recusa);
    // Pairs each summary with the column that holds its amount and the name used in the message.
    // ST keeps its amount in the ICMS column of its own summary, and FCP shares the DIFAL column
    // name.
    const struct {
        const char* consulta;
        const char* aPagar;
        const char* imposto;
    } porUF[] = {{"Q_ResumoIcmsST", "IMPOSTO_RECOLHER_ICMS", "ICMS ST"},
                 {"Q_ResumoDIFAL", "IMPOSTO_RECOLHER_DIFAL", "DIFAL"},
                 {"Q_ResumoFCP", "IMPOSTO_RECOLHER_DIFAL", "FCP"}};
    // Stops at the first state that lacks something. A state with 0.00 to pay passes with empty
    // payment data, while one with 150.00 and no obligation code raises a message ending in "ICMS
    // ST (MG)".
    for (const auto& r : porUF)
        for (const auto& estado : linhas(conn, sql(r.consulta), {{"P_ID_APURACAO_ICMS", id}}))
            if (aPagar(estado.at(r.aPagar)))
                if (auto recusa = faltaPagamento(leitor(estado), std::string(r.imposto) + " (" + estado.at("UF").toString() + ")"))
                    throw std::runtime_error(*recusa);
}

} // namespace

void fecha(db::Connection& conn, std::int64_t idApuracao, const db::Value& dataFechamento, const std::string& usuario)
{
    // The closing holds the assessment to its end, its state and summary read under the lock:
    // another user's run, closing or reopening waits for it.
    db::Transaction transacao(conn);
    apuracao::travaApuracao(conn, idApuracao);
    const auto linha = linhaApuracao(conn, idApuracao);
    if (!linha.at("DATA_FECHAMENTO").isNull())
        throw std::runtime_error("A apuração " + std::to_string(idApuracao) + " já está fechada.");
    // The form asks whether an assessment never run closes without its ST and DIFAL rows; a
    // closing without a form takes the answer No.
    if (linha.at("DATA_APURACAO").isNull())
        throw std::runtime_error("Atenção! A apuração deste período ainda não foi executada: os valores de ICMS ST e "
                                 "DIFAL não serão gravados no fechamento.");
    const db::Value empresa(linha.at("CODIGO_EMPRESA").toDouble());
    const db::Value inicio = semHora(linha.at("DATA_INICIAL"));
    const db::Value fim = semHora(linha.at("DATA_FINAL"));
    const db::Value id(static_cast<double>(idApuracao));
    // These figures serve both the checks and the totals frozen below, so what was verified is
    // what gets stored. The query must give a row for the period, as front() is taken directly.
    const auto resumo = linhas(conn, sql("QryResumo"),
                               {{"DATA_INICIAL", inicio}, {"DATA_FINAL", fim}, {"CODIGO_EMPRESA", empresa}, {"ID_APURACAO", id}})
                            .front();
    verificaFechamento(conn, linha, resumo, id);

    std::vector<std::pair<std::string, db::Value>> totais = {
        {"ID", db::Value(idApuracao)}, {"DF", dataFechamento}, {"UF_", db::Value(usuario)},
        {"ANO", db::Value(inicio.toDateTime().year())}, {"MES", db::Value(inicio.toDateTime().month())}};
    std::string congela = "UPDATE KELVO_FIS.APURACAO_ICMS SET DATA_FECHAMENTO = :DF, USUARIO_FECHAMENTO = :UF_, ANO = :ANO, "
                          "MES = :MES";
    // Adds one assignment and one bind per pair, so text and values cannot drift apart: with the
    // five fixed binds above, the UPDATE ends up with 16. A column missing from the summary throws
    // here, before the statement runs.
    for (const auto& [coluna, origem] : kTotaisFechamento) {
        congela += std::string(", ") + coluna + " = :" + coluna;
        totais.emplace_back(coluna, resumo.at(origem));
    }
    executa(conn, congela + " WHERE ID_APURACAO_ICMS = :ID", totais);
    // Read again because `linha` predates the UPDATE: its closing date and user are still empty,
    // and the IPI row would be written without them.
    const auto fechada = linhaApuracao(conn, idApuracao);
    gravaApuracaoIpi(conn, leitor(fechada), leitor(resumo), idApuracao, fechada.at("DATA_APURACAO"));
    // The summary is loaded in full first, so writing a state's row does not disturb the loop that
    // feeds it.
    for (const auto& st : linhas(conn, sql("Q_ResumoIcmsST"), {{"P_ID_APURACAO_ICMS", id}}))
        gravaTotaisPorUF(conn, false, leitor(st));
    for (const auto& d : linhas(conn, sql("Q_ResumoDIFAL"), {{"P_ID_APURACAO_ICMS", id}}))
        gravaTotaisPorUF(conn, true, leitor(d));
    // The partials follow their principal.
    for (const char* parciais : {"FechaParciaisIcms", "FechaParciaisIpi"})
        executa(conn, sql(parciais),
                {{"DATA_FECHAMENTO", dataFechamento}, {"USUARIO_FECHAMENTO", db::Value(usuario)}, {"ID_APURACAO_ICMS", id}});
    // Reached only when the checks and all the writes above went through; an exception on the way
    // skips the commit.
    transacao.commit();
}

// One date serves as both the run's and the closing's. The order is fixed, because the closing
// needs the run's stamp and the totals the run produced. If fecha refuses, the run has already
// written its results.
void apuraEFecha(db::Connection& conn, std::int64_t idApuracao, const db::Value& dataFechamento, const std::string& usuario)
{
    apura(conn, idApuracao, dataFechamento, usuario);
    fecha(conn, idApuracao, dataFechamento, usuario);
}

void apuraParcial(db::Connection& conn, std::int64_t idParcial, const db::Value& dataApuracao, const std::string& usuario)
{
    // The link row both proves that the assessment is a partial and names its principal; without
    // one the call stops before any step runs.
    const auto vinculo = linhas(conn, sql("PrincipalDaParcial"), {{"ID_APURACAO", db::Value(idParcial)}});
    if (vinculo.empty())
        throw std::runtime_error("A apuração " + std::to_string(idParcial) + " não é uma apuração parcial.");
    const db::Value principal(vinculo.front().at("ID_APURACAO_ICMS_PRINCIPAL").toDouble());
    const auto linha = linhaApuracao(conn, idParcial);
    // The steps use the company of the principal's row, and a principal without a row raises here.
    // The summary further down takes the company from the partial's own row instead.
    const db::Value empresa(linhaApuracao(conn, static_cast<std::int64_t>(principal.toDouble())).at("CODIGO_EMPRESA").toDouble());
    const db::Value inicio = semHora(linha.at("DATA_INICIAL"));
    const db::Value fim = semHora(linha.at("DATA_FINAL"));
    const db::Value id(static_cast<double>(idParcial));
    const db::Value zero(0.0), um(1.0);
    // The partial's steps: FEEF, FUNDEINFRA (due on the partial's ICMS due date, else on the day of
    // the run) and ICMS, over the partial's dates, for the principal's company and assessment.
    const std::vector<std::pair<std::string, db::Value>> periodo = {
        {"codigo_empresa", empresa},      {"p_data_inicio", inicio},       {"p_data_fim", fim},
        {"p_id_apuracao_icms", principal}, {"p_id_apuracao_parcial", id}, {"p_consolidar_empresa_cnpj", um}};
    // With principal 100 and partial 107, this step gets p_id_apuracao_icms 100 and
    // p_id_apuracao_parcial 107, and so do FUNDEINFRA and ICMS.
    executa(conn, kBlocoFeef, periodo);
    // Run on 2024-04-10 at 15:20, a partial without a due date passes 2024-04-10; one due on
    // 2024-04-20 passes that day.
    const db::Value vencimento = linha.at("DATA_VENCIMENTO_RECOLHER").isNull() ? semHora(dataApuracao)
                                                                                 : semHora(linha.at("DATA_VENCIMENTO_RECOLHER"));
    executa(conn, kBlocoFundeinfra, {{"codigo_empresa", empresa}, {"p_data_inicio", inicio}, {"p_data_fim", fim},
                                     {"p_id_apuracao_icms", principal}, {"p_id_apuracao_parcial", id},
                                     {"p_data_vencimento", vencimento}});
    executa(conn, kBlocoIcms, {{"p_codigo_empresa", empresa}, {"p_data_inicio", inicio}, {"p_data_final", fim},
                               {"p_id_apuracao_icms", principal}, {"p_id_apuracao_parcial", id},
                               {"p_consolidar_empresa_cnpj", um}});
    // These two have no separate parameter for a partial, so they get its id as the assessment:
    // 107 in the example above, not 100.
    executa(conn, kBlocoIcmsSt, {{"p_id_apuracao_icms", id}});
    executa(conn, kBlocoDifal, {{"p_id_apuracao_icms", id}});
    // Stamps the partial alone; the principal's row keeps its own run date and user. It must
    // precede the reread below, which hands the stamp to the IPI row.
    carimbaApuracao(conn, idParcial, inicio, dataApuracao, usuario);

    // Its totals: the eleven ICMS totals on its row, its IPI row and its state rows, from its summaries.
    const auto resumo = linhas(conn, sql("QryResumoParcial"),
                               {{"DATA_INICIAL", inicio}, {"DATA_FINAL", fim}, {"CODIGO_EMPRESA", linha.at("CODIGO_EMPRESA")},
                                {"ID_APURACAO", id}, {"ID_APURACAO_PRINCIPAL", principal}})
                            .front();
    std::vector<std::pair<std::string, db::Value>> totais = {{"ID", db::Value(idParcial)}};
    std::string grava;
    // Nothing precedes these columns in the SET clause, unlike in fecha, so the comma is left out
    // before the first one.
    for (const auto& [coluna, origem] : kTotaisFechamento) {
        grava += std::string(grava.empty() ? "" : ", ") + coluna + " = :" + coluna;
        totais.emplace_back(coluna, resumo.at(origem));
    }
    executa(conn, "UPDATE KELVO_FIS.APURACAO_ICMS SET " + grava + " WHERE ID_APURACAO_ICMS = :ID", totais);
    // The earlier `linha` lacks the stamp, year and month just written, and gravaApuracaoIpi
    // copies them from the row it is given.
    const auto apurada = linhaApuracao(conn, idParcial);
    gravaApuracaoIpi(conn, leitor(apurada), leitor(resumo), idParcial, apurada.at("DATA_APURACAO"));
    for (const auto& st : linhas(conn, sql("Q_ResumoIcmsST"), {{"P_ID_APURACAO_ICMS", id}}))
        gravaTotaisPorUF(conn, false, leitor(st));
    // FCP rows go through the DIFAL write-back as well: their summary uses the DIFAL column names
    // and the key ID_APURACAO_DIFAL.
    for (const char* difal : {"Q_ResumoDIFAL", "Q_ResumoFCP"})
        for (const auto& d : linhas(conn, sql(difal), {{"P_ID_APURACAO_ICMS", id}}))
            gravaTotaisPorUF(conn, true, leitor(d));
}

} // namespace database::fechamento
