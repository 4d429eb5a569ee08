/*
 * Turns the rows of a filter dialog into SQL lines and a matching list of bound parameters.
 * monta() cuts the old clause off the list's SQL, maps each word with operadorSql(), converts each
 * typed value through tipado() and returns a FiltroMontado, from which the test or the final SQL
 * is taken. A bad date throws DataInvalida out of monta(); other bad values, columns or operators
 * only clear valido while the build goes on, so valido has to be checked before the SQL is used.
 */
#include "framework/FiltroSql.h"

#include "base/DateTime.h"
#include "base/Decimal.h"
#include "base/Text.h"
#include "framework/ClausulaSql.h"

#include <algorithm>
#include <cmath>

namespace framework {
namespace {

struct Operador {
    const char* palavra;
    const char* sql;
};

// The words of the dialog and the SQL operator each one stands for.
constexpr Operador tabelaOperadores[] = {
    {"CONTENDO", "LIKE"},    {"DENTRO", "IN"},     {"DIFERENTE", "<>"}, {"ENTRE", "BETWEEN"},
    {"FINALIZADO", "LIKE"},  {"IGUAL", "="},       {"INICIADO", "LIKE"}, {"MAIOR", ">"},
    {"MAIOR IGUAL", ">="},   {"MENOR", "<"},       {"MENOR IGUAL", "<="}, {"NULO", "IS NULL"},
};

// A typed text as the value of a column of that type; nullopt when it does not convert.
std::optional<db::Value> tipado(const std::string& texto, db::FieldType tipo)
{
    switch (tipo) {
    case db::FieldType::String:
    case db::FieldType::Unknown:
        return db::Value(texto);
    case db::FieldType::DateTime: {
        auto data = base::DateTime::parseBr(texto);
        if (!data)
            throw DataInvalida(texto);
        return db::Value(*data);
    }
    case db::FieldType::Integer: {
        if (texto.empty())
            return std::nullopt;
        auto numero = base::decimal::parse(texto, ',');
        // Refuses fractions ("12,5") while "12,0" passes as 12. NaN fails the floor comparison,
        // since it never equals itself, and the bound stops infinity and anything too large for
        // the cast to int64.
        if (!numero || *numero != std::floor(*numero) || std::abs(*numero) > 9.0e15)
            return std::nullopt;
        return db::Value(static_cast<std::int64_t>(*numero));
    }
    case db::FieldType::Float: {
        if (texto.empty())
            return std::nullopt;
        auto numero = base::decimal::parse(texto, ',');
        if (!numero)
            return std::nullopt;
        return db::Value(*numero);
    }
    case db::FieldType::Blob:
        return std::nullopt;
    }
    return std::nullopt;
}

std::vector<std::string> itensDaLista(const std::string& texto)
{
    std::vector<std::string> itens;
    std::size_t inicio = 0;
    // The text after the last comma is an item too, so the result is never empty: "A, B," gives
    // "A", "B" and "", and an empty text gives one empty item.
    while (true) {
        const auto virgula = texto.find(',', inicio);
        itens.emplace_back(base::text::trim(
            std::string_view(texto).substr(inicio, virgula == std::string::npos ? std::string::npos : virgula - inicio)));
        if (virgula == std::string::npos)
            break;
        inicio = virgula + 1;
    }
    return itens;
}

} // namespace

const std::vector<std::string>& FiltroSql::operadores()
{
    static const std::vector<std::string> palavras = [] {
        std::vector<std::string> v;
        for (const auto& op : tabelaOperadores)
            v.emplace_back(op.palavra);
        return v;
    }();
    return palavras;
}

std::string FiltroSql::operadorSql(std::string_view palavra)
{
    // Whole words are compared, case included, so "MAIOR" does not stop at "MAIOR IGUAL"; monta()
    // trims the word first.
    for (const auto& op : tabelaOperadores)
        if (palavra == op.palavra)
            return op.sql;
    return {};
}

bool FiltroSql::parametroDoFiltro(std::string_view nome)
{
    return base::text::upper(nome.substr(0, prefixoParametro.size())) == prefixoParametro;
}

std::vector<std::string> FiltroMontado::sqlTeste() const
{
    std::vector<std::string> r = sql;
    r.emplace_back(temCriterio ? "AND 1 = 0" : "WHERE 1 = 0");
    return r;
}

std::vector<std::string> FiltroMontado::sqlFinal() const
{
    std::vector<std::string> r = sql;
    r.insert(r.end(), orderBy.begin(), orderBy.end());
    return r;
}

FiltroMontado FiltroSql::monta(const std::vector<std::string>& sqlLista, const std::vector<CriterioFiltro>& criterios,
                               const TipoCampo& tipoCampo)
{
    FiltroMontado m;
    m.sql = sqlLista;
    // The ordering part must come off first: the WHERE cut below erases to the end of the list and
    // would take the ordering with it.
    if (int linha = UltimaLinhaCom(m.sql, MarcadorOrderBy); linha >= 0) {
        m.orderBy.assign(m.sql.begin() + linha, m.sql.end());
        m.sql.erase(m.sql.begin() + linha, m.sql.end());
    }
    if (int linha = UltimaLinhaCom(m.sql, MarcadorWhere); linha >= 0)
        m.sql.erase(m.sql.begin() + linha, m.sql.end());

    int numero = 0;
    // Binds one value and returns its placeholder. The number runs on across all criteria, so
    // names stay unique and parametros follows the order of the placeholders in the SQL.
    auto parametro = [&](const db::Value& valor) {
        std::string nome = std::string(prefixoParametro) + std::to_string(++numero);
        m.parametros.emplace_back(nome, valor);
        return ":" + nome;
    };

    for (std::size_t i = 0; i < criterios.size(); ++i) {
        const CriterioFiltro& c = criterios[i];
        // With no criteria nothing is added and the earlier filter is simply gone. Otherwise the
        // marker is written again, so that the next monta() finds where to cut.
        if (i == 0) {
            m.sql.emplace_back(MarcadorWhere);
            m.sql.emplace_back("WHERE ");
            m.temCriterio = true;
        }
        const std::string campo(base::text::trim(c.campo));
        const std::string palavra(base::text::trim(c.operador));
        const std::string operador = operadorSql(palavra);
        const auto tipo = campo.empty() ? std::nullopt : tipoCampo(campo);
        if (operador.empty() || !tipo)
            m.valido = false;
        // Without a known type the values are taken as text, so the line can still be completed
        // although the filter is already invalid.
        const db::FieldType tipoValor = tipo.value_or(db::FieldType::String);

        auto valor = [&](const std::string& texto) {
            auto v = tipado(texto, tipoValor);
            // A failed value still gets a placeholder and an empty db::Value, which keeps the SQL
            // and parametros in step.
            if (!v) {
                m.valido = false;
                return parametro(db::Value());
            }
            return parametro(*v);
        };

        const std::string valor1(base::text::trim(c.valor1));
        std::string linha;
        if (i > 0)
            linha = base::text::trim(c.conector) == "OU" ? "OR " : "AND ";
        linha += NomeEntreAspas(campo) + " " + (operador.empty() ? palavra : operador);
        // The wildcards join the text before the conversion: "SILVA" under INICIADO on a text
        // column binds "SILVA%".
        if (palavra == "CONTENDO")
            linha += " " + valor("%" + valor1 + "%");
        else if (palavra == "INICIADO")
            linha += " " + valor(valor1 + "%");
        else if (palavra == "FINALIZADO")
            linha += " " + valor("%" + valor1);
        else if (palavra == "DENTRO") {
            // Each item has its own parameter: "10, 20" in the first criterion gives IN
            // (:FILTRO_1, :FILTRO_2).
            std::string lista;
            for (const std::string& item : itensDaLista(valor1))
                lista += (lista.empty() ? "" : ", ") + valor(item);
            linha += " (" + lista + ")";
        } else if (palavra == "ENTRE") {
            linha += " " + valor(valor1);
            linha += " AND " + valor(std::string(base::text::trim(c.valor2)));
        } else if (palavra != "NULO")
            linha += " " + valor(valor1);
        m.sql.push_back(std::move(linha));
    }
    return m;
}

} // namespace framework
