#include "database/demo/MesFechado.h"

#include "base/DateTime.h"
#include "base/Text.h"
#include "database/apuracao/EscritaApuracao.h"
#include "database/demo/DemoData.h"
#include "db/Connection.h"
#include "db/Statement.h"

#include <map>
#include <string>
#include <vector>

namespace database::demo {
namespace {

// What a user types for a tax to pay: the obligation (by its code in the obligation table), the
// revenue code and the day of the following month it falls due.
struct Pagamento {
    const char* obrigacao;
    const char* receita;
    int diaVencimento;
};

// The ICMS of the establishment's own state.
Pagamento pagamentoIcms(const std::string& uf)
{
    static const std::map<std::string, Pagamento> porUF = {{"SP", {"000", "046-2", 20}},
                                                            {"MS", {"000", "310", 10}},
                                                            {"GO", {"000", "108", 10}},
                                                            {"MT", {"000", "1112", 10}}};
    const auto i = porUF.find(uf);
    return i == porUF.end() ? Pagamento{"000", "046-2", 20} : i->second;
}

// ST to the establishment's state and to another (paid there through the national guide); DIFAL
// and FCP of sales to non-contributors in other states.
constexpr Pagamento kStPropria = {"002", "063-2", 9};
constexpr Pagamento kStOutraUF = {"999", "100048", 9};
constexpr Pagamento kDifal = {"000", "100102", 15};
constexpr Pagamento kFcp = {"006", "100129", 15};

// A value the user has not typed yet: none, a blank text or 0.
bool falta(const db::Value& v)
{
    return v.isNull() || (v.kind() == db::Kind::String ? base::text::trim(v.toString()).empty() : v.toDouble() == 0);
}

// The three values of `p` for a record, each kept when the record already has one.
struct Digitado {
    db::Value obrigacao;
    db::Value receita;
    db::Value vencimento;
};

Digitado digita(db::Connection& conn, const fechamento::Linha& linha, const Pagamento& p,
                const base::DateTime& fimDoPeriodo)
{
    Digitado d{linha.at("ID_TABELA_OBRIGACAO_ICMS"), linha.at("CODIGO_RECEITA_EFD"), linha.at("DATA_VENCIMENTO_RECOLHER")};
    if (falta(d.obrigacao)) {
        db::Statement st(conn, "SELECT ID_TABELA_OBRIGACAO_ICMS FROM KELVO_FIS.TABELA_OBRIGACAO_ICMS "
                               "WHERE CODIGO_OBRIGACAO = :C ORDER BY ID_TABELA_OBRIGACAO_ICMS");
        st.bind("C", db::Value(p.obrigacao));
        d.obrigacao = st.execute() ? st.value(0) : db::Value();
    }
    if (falta(d.receita))
        d.receita = db::Value(p.receita);
    if (falta(d.vencimento)) {
        const base::DateTime seguinte = fimDoPeriodo.addDays(1);
        d.vencimento = db::Value(base::DateTime::fromParts(seguinte.year(), seguinte.month(), p.diaVencimento));
    }
    return d;
}

} // namespace

void apuraEFechaMes(db::Connection& conn, std::int64_t idApuracao, const base::DateTime& quando)
{
    const db::Value id(idApuracao);
    fechamento::apura(conn, idApuracao, db::Value(quando), kDemoUser);

    const auto linha = fechamento::linhas(conn, "SELECT a.CODIGO_EMPRESA, a.DATA_INICIAL, a.DATA_FINAL, a.ID_TABELA_OBRIGACAO_ICMS, "
                                    "a.CODIGO_RECEITA_EFD, a.DATA_VENCIMENTO_RECOLHER, e.UF FROM KELVO_FIS.APURACAO_ICMS a "
                                    "JOIN KELVO_FIS.EMPRESA e ON e.CODIGO_EMPRESA = a.CODIGO_EMPRESA "
                                    "WHERE a.ID_APURACAO_ICMS = :ID",
                              {{"ID", id}})
                           .front();
    const std::string uf = linha.at("UF").toString();
    const base::DateTime fim = linha.at("DATA_FINAL").toDateTime();
    const auto resumo = fechamento::linhas(conn, fechamento::sql("QryResumo"),
                               {{"DATA_INICIAL", linha.at("DATA_INICIAL")},
                                {"DATA_FINAL", linha.at("DATA_FINAL")},
                                {"CODIGO_EMPRESA", linha.at("CODIGO_EMPRESA")},
                                {"ID_APURACAO", id}})
                            .front();
    // The ICMS's payment data are columns of the row, typed in the detail and saved with it.
    if (fechamento::aPagar(resumo.at("IMPOSTO_RECOLHER_ICMS"))) {
        const Digitado d = digita(conn, linha, pagamentoIcms(uf), fim);
        conn.execute("UPDATE KELVO_FIS.APURACAO_ICMS SET ID_TABELA_OBRIGACAO_ICMS = :O, CODIGO_RECEITA_EFD = :R, "
                     "DATA_VENCIMENTO_RECOLHER = :V WHERE ID_APURACAO_ICMS = :ID",
                     {{"O", d.obrigacao}, {"R", d.receita}, {"V", d.vencimento}, {"ID", id}});
    }
    // Each state's, in its panel, posted row by row.
    for (const auto& st : fechamento::linhas(conn, fechamento::sql("Q_ResumoIcmsST"), {{"P_ID_APURACAO_ICMS", id}}))
        if (fechamento::aPagar(st.at("IMPOSTO_RECOLHER_ICMS"))) {
            const Digitado d = digita(conn, st, st.at("UF").toString() == uf ? kStPropria : kStOutraUF, fim);
            fechamento::gravaPagamentoPorUF(conn, false, st.at("ID_APURACAO_ICMS_ST"), d.obrigacao, d.receita, d.vencimento);
        }
    for (const auto& [consulta, pagamento] : {std::pair{"Q_ResumoDIFAL", kDifal}, std::pair{"Q_ResumoFCP", kFcp}})
        for (const auto& d : fechamento::linhas(conn, fechamento::sql(consulta), {{"P_ID_APURACAO_ICMS", id}}))
            if (fechamento::aPagar(d.at("IMPOSTO_RECOLHER_DIFAL"))) {
                const Digitado p = digita(conn, d, pagamento, fim);
                fechamento::gravaPagamentoPorUF(conn, true, d.at("ID_APURACAO_DIFAL"), p.obrigacao, p.receita, p.vencimento);
            }
    fechamento::fecha(conn, idApuracao, db::Value(quando), kDemoUser);
}

} // namespace database::demo
