/*
 * Turns a column, a case rule, an operator word and a search word into a WHERE line and the text
 * to bind to it. MontaCondicaoPesquisa applies the case rule first, then Predicado trims the word
 * through Apara and adds the percent signs.
 */
#include "framework/PesquisaCondicao.h"

#include "framework/ClausulaSql.h"

#include <QString>

#include <array>
#include <stdexcept>

namespace framework {

std::string Apara(std::string_view texto)
{
    std::size_t inicio = 0;
    std::size_t fim = texto.size();
    // The unsigned cast keeps UTF-8 bytes above 127 from comparing as negative and being trimmed.
    // A text of blanks alone ends as an empty string.
    while (inicio < fim && static_cast<unsigned char>(texto[inicio]) <= ' ')
        ++inicio;
    while (fim > inicio && static_cast<unsigned char>(texto[fim - 1]) <= ' ')
        --fim;
    return std::string(texto.substr(inicio, fim - inicio));
}

Comparacao Predicado(std::string_view operador, std::string_view valor)
{
    // Trimming comes before the percent signs, so " Ana " under "Contendo" binds "%Ana%".
    const std::string palavra = Apara(valor);
    const std::string parametro = ":" + std::string(ParametroPesquisa);
    if (operador == "Contendo")
        return {"LIKE " + parametro, "%" + palavra + "%"};
    if (operador == "Iniciado")
        return {"LIKE " + parametro, palavra + "%"};
    if (operador == "Finalizado")
        return {"LIKE " + parametro, "%" + palavra};
    static constexpr std::array<std::string_view, 6> comparacoes = {"=", "<", "<=", ">", ">=", "<>"};
    for (std::string_view c : comparacoes)
        if (operador == c)
            return {std::string(c) + " " + parametro, palavra};
    throw std::invalid_argument("Operador de pesquisa desconhecido: \"" + std::string(operador) + "\".");
}

CondicaoPesquisa MontaCondicaoPesquisa(std::string_view campo, CasoPesquisa caso, std::string_view operador,
                                       std::string_view palavra)
{
    // QString changes the case of accented letters too, such as "ção" to "ÇÃO", which byte-by-byte
    // conversion of UTF-8 would miss.
    const QString texto = QString::fromUtf8(palavra.data(), static_cast<qsizetype>(palavra.size()));
    std::string coluna = NomeEntreAspas(campo);
    std::string valor;
    switch (caso) {
    case CasoPesquisa::Maiusculas:
        coluna = "Upper(" + coluna + ")";
        valor = texto.toUpper().toStdString();
        break;
    case CasoPesquisa::Minusculas:
        coluna = "Lower(" + coluna + ")";
        valor = texto.toLower().toStdString();
        break;
    case CasoPesquisa::Identico:
        valor = std::string(palavra);
        break;
    }
    Comparacao comparacao = Predicado(operador, valor);
    return {"WHERE " + coluna + " " + comparacao.sql, std::move(comparacao.valor)};
}

} // namespace framework
