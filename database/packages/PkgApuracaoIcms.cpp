/*
 * Supplies scalar functions that SQL select lists call: the layout version in force on a date, the
 * company permission, and the formatting of CNPJ and state registration. The lambdas and helpers
 * translate between db::Value and plain C++ types and turn NULL into an early result, while
 * versaoLeiaute, aplicaMascara and formataCnpj hold the rules and can be called directly.
 * Versions, permissions and registration masks are read from tables on each call; nothing is
 * cached.
 */
#include "database/packages/PkgApuracaoIcms.h"

#include "base/DateTime.h"
#include "base/Text.h"
#include "database/packages/KelvoTexto.h"
#include "db/Connection.h"
#include "db/Statement.h"

#include <algorithm>

namespace database {
namespace {

constexpr const char* kOwner = "KELVO";

// Shared by the three BUSCAVERSAO functions, which differ just in the declaration name they pass.
// A NULL date and a day without a version both give NULL.
db::Value versaoDe(db::Connection& conn, std::string_view declaracao, const std::vector<db::Value>& args)
{
    if (args.at(0).isNull())
        return {};
    auto v = versaoLeiaute(conn, declaracao, args[0].toDateTime());
    return v ? db::Value(*v) : db::Value();
}



db::Value permissaoEmpresa(db::Connection& conn, const std::vector<db::Value>& args)
{
    // Tested before the NULL check, so the schema owner gets 1 even for a NULL company.
    if (conn.user() == kOwner)
        return db::Value(1);
    if (args.at(0).isNull())
        return db::Value(0);
    db::Statement st(conn, "SELECT 1 V FROM KELVO.USUARIO_EMPRESA WHERE USUARIO = :USUARIO AND CODIGO_EMPRESA = :EMPRESA");
    st.bind("USUARIO", db::Value(conn.user()));
    st.bind("EMPRESA", args[0]);
    return db::Value(st.execute() ? 1 : 0);
}

// The state's mask for the registration's digit count, from KELVO.MASCARA_INSCRICAO_ESTADUAL.
db::Value formataRgInscricao(db::Connection& conn, const std::vector<db::Value>& args)
{
    if (args.at(0).isNull())
        return {};
    // The surrounding blanks are dropped for good: the branches below that return the text without
    // a mask return it trimmed.
    const std::string ie(base::text::trimSpaces(args[0].toString()));
    if (ie.empty())
        return {};
    // One character other than a digit, dot, hyphen or slash, as in "ISENTO", keeps the text from
    // being masked.
    const bool numero = std::all_of(ie.begin(), ie.end(), [](char c) {
        return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '/';
    });
    if (!numero || args.size() < 3 || args[2].isNull())
        return db::Value(ie);
    // Existing punctuation is removed first, so the mask is chosen by the digit count and a
    // registration that is already formatted is formatted afresh.
    const std::string digitos = soNumero(ie);
    db::Statement st(conn, "SELECT MASCARA FROM KELVO.MASCARA_INSCRICAO_ESTADUAL WHERE UF = :UF AND DIGITOS = :DIGITOS");
    st.bind("UF", db::Value(std::string(base::text::trimSpaces(args[2].toString()))));
    st.bind("DIGITOS", db::Value(static_cast<std::int32_t>(digitos.size())));
    if (!st.execute())
        return db::Value(ie);
    return db::Value(aplicaMascara(digitos, st.value(0).toString()));
}

} // namespace

std::optional<std::string> versaoLeiaute(db::Connection& conn, std::string_view declaracao, const base::DateTime& data)
{
    // Both ends of the range count and a NULL DATA_FIM is open-ended. Where ranges overlap, the
    // latest start wins.
    db::Statement st(conn, "SELECT VERSAO FROM KELVO_FIS.VERSAO_LEIAUTE WHERE DECLARACAO = :DECLARACAO "
                           "AND DATA_INICIO <= :DIA AND (DATA_FIM IS NULL OR DATA_FIM >= :DIA) "
                           "ORDER BY DATA_INICIO DESC FETCH FIRST 1 ROWS ONLY");
    st.bind("DECLARACAO", db::Value(std::string(declaracao)));
    // The time is cut off; otherwise 15:30 on the last valid day would lie after a DATA_FIM stored
    // at midnight.
    st.bind("DIA", db::Value(data.date()));
    if (!st.execute())
        return std::nullopt;
    return st.value(0).toString();
}

// Takes digits from left to right. When they run out, the remaining '9's write nothing but the
// other characters still appear: "12345" in "99.999-9" gives "12.345-". Digits beyond the mask are
// dropped, so callers match the count first.
std::string aplicaMascara(std::string_view digitos, std::string_view mascara)
{
    std::string out;
    std::size_t d = 0;
    for (char c : mascara) {
        if (c == '9') {
            if (d < digitos.size())
                out += digitos[d++];
        } else {
            out += c;
        }
    }
    return out;
}

// Goes by length and digits alone and does not verify check digits. Text that already has
// punctuation comes back trimmed.
std::string formataCnpj(std::string_view cgc)
{
    const std::string t(base::text::trimSpaces(cgc));
    if (base::text::isDigits(t) && t.size() == 14)
        return aplicaMascara(t, "99.999.999/9999-99");
    if (base::text::isDigits(t) && t.size() == 11)
        return aplicaMascara(t, "999.999.999-99");
    return t;
}

void registerPkgApuracaoIcms(db::Connection& conn)
{
    auto& r = conn.routines();
    r.addFunction("KELVO_FIS.PKG_APURACAO_ICMS.BUSCAVERSAOEFDFISCAL", 1, 1,
                  [](db::Connection& c, const std::vector<db::Value>& a) { return versaoDe(c, "EFD", a); });
    r.addFunction("KELVO_FIS.PKG_APURACAO_ICMS.BUSCAVERSAOPGVAT", 1, 1,
                  [](db::Connection& c, const std::vector<db::Value>& a) { return versaoDe(c, "PGVAT", a); });
    r.addFunction("KELVO_FIS.PKG_APURACAO_ICMS.BUSCAVERSAODIEF", 1, 1,
                  [](db::Connection& c, const std::vector<db::Value>& a) { return versaoDe(c, "DIEF", a); });
    r.addFunction("KELVO.PERMISSAO_EMPRESA", 1, 1, permissaoEmpresa);
    r.addFunction("KELVO.FORMATA_CNPJ", 1, 1, [](db::Connection&, const std::vector<db::Value>& a) {
        if (a.at(0).isNull())
            return db::Value();
        std::string t = formataCnpj(a[0].toString());
        // Text of blanks alone trims to nothing and becomes NULL.
        return t.empty() ? db::Value() : db::Value(t);
    });
    r.addFunction("KELVO.FORMATA_RG_INSCRICAO", 1, 3, formataRgInscricao);
}

} // namespace database
