/*
 * Splits an address into street type, street name or number and exposes that rule to SQL. The
 * first comma separates street from number, and the first word of the street decides whether there
 * is a type to abbreviate or strip. The registered function only screens nulls and reduces the
 * part argument to one character; the rest happens in formataLogradouro.
 */
#include "database/packages/FormataLogradouro.h"

#include "database/packages/KelvoTexto.h"

#include "base/Text.h"
#include "db/Connection.h"

#include <utility>

namespace database {

namespace {

struct TipoLogradouro {
    const char* palavra; // upper case, without accents
    const char* abreviado;
};

constexpr TipoLogradouro kTipos[] = {
    {"RUA", "R"},  {"AVENIDA", "AV"}, {"TRAVESSA", "TV"}, {"ALAMEDA", "AL"},
    {"PRACA", "PC"}, {"RODOVIA", "ROD"}, {"ESTRADA", "EST"},
};

const char* abreviacao(std::string_view palavra)
{
    // Accents must go before the comparison because the table has none: "praça" becomes "PRACA"
    // and matches.
    const std::string p = base::text::upper(tiraAcento(palavra));
    for (const TipoLogradouro& t : kTipos)
        if (p == t.palavra)
            return t.abreviado;
    return nullptr;
}

} // namespace

std::optional<std::string> formataLogradouro(std::string_view endereco, char parte)
{
    const std::size_t virgula = endereco.find(',');
    // Without a comma, find returns npos and substr takes the whole text.
    const std::string_view logradouro = base::text::trim(endereco.substr(0, virgula));
    const std::size_t espaco = logradouro.find(' ');
    const char* tipo = abreviacao(logradouro.substr(0, espaco));
    std::string_view resultado;
    switch (parte) {
    case 'T':
        resultado = tipo ? std::string_view(tipo) : std::string_view();
        break;
    case 'L':
        // A lone "Rua" has no space, and substr(npos) would throw, so the name is left empty and
        // ends as NULL.
        resultado = tipo ? (espaco == std::string_view::npos ? std::string_view() : base::text::trim(logradouro.substr(espaco)))
                         : logradouro;
        break;
    case 'N': {
        if (virgula != std::string_view::npos) {
            const std::string_view resto = endereco.substr(virgula + 1);
            resultado = base::text::trim(resto.substr(0, resto.find(',')));
        }
        // Also reached when only blanks follow the comma, so 'N' never yields NULL.
        if (resultado.empty())
            resultado = "S/N";
        break;
    }
    default:
        return std::nullopt;
    }
    if (resultado.empty())
        return std::nullopt;
    return std::string(resultado);
}

void registerFormataLogradouro(db::Connection& conn)
{
    conn.routines().addFunction("KELVO_FIS.FORMATA_LOGRADOURO", 2, 2,
                                [](db::Connection&, const std::vector<db::Value>& args) -> db::Value {
                                    if (args.at(0).isNull() || args.at(1).isNull())
                                        return {};
                                    const std::string parte = args[1].toString();
                                    // A part that is not exactly one character becomes '?', which
                                    // falls to the default case and gives NULL.
                                    auto r = formataLogradouro(args[0].toString(), parte.size() == 1 ? parte[0] : '?');
                                    return r ? db::Value(std::move(*r)) : db::Value();
                                });
}

} // namespace database
