/*
 * Turns raw column text into the text of single Sintegra fields. The functions are pure and
 * independent of one another: each takes views, works on its own copy and returns a new string, so
 * they can be called in any order. Blank or missing input has a defined result in each, and values
 * too long for a field pass through whole, except where the field itself takes only a part, as in
 * numero6 and subSerie.
 */
#include "declarations/sintegra/FormasCampo.h"

#include "base/Text.h"
#include "database/packages/KelvoTexto.h"

#include <algorithm>

namespace declaracoes::sintegra {

namespace {

void removeTodos(std::string& s, std::string_view parte)
{
    // The search resumes at the point of the erase, so it ends even though the text shrinks under
    // it.
    for (auto p = s.find(parte); p != std::string::npos; p = s.find(parte, p))
        s.erase(p, parte.size());
}

void troca(std::string& s, char de, char para)
{
    std::replace(s.begin(), s.end(), de, para);
}

} // namespace

std::string cnpjParticipante(std::string_view documento, std::string_view uf)
{
    if (base::text::trim(uf) == "EX")
        return std::string(14, '0');
    std::string d(documento);
    removeTodos(d, "CPF");
    d = database::soNumero(d);
    // An 11-digit CPF gets three zeros in front; more than 14 digits are returned as they are.
    return d.size() < 14 ? std::string(14 - d.size(), '0') + d : d;
}

std::string inscricaoParticipante(std::string_view inscricao, std::string_view tipoPessoa, std::string_view uf,
                                  bool semEspacos)
{
    if (base::text::trim(uf) == "EX" || base::text::trim(tipoPessoa) == "F")
        return "ISENTO";
    std::string s(inscricao);
    if (semEspacos)
        s.erase(std::remove_if(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\r' || c == '\n'; }), s.end());
    s = std::string(base::text::trimSpaces(s));
    for (const char* parte : {"SSP/MS", ".", "-", "RG", "SSP/MT", "SSPMS", "SSP/PR", "SSP/SP", "SSP/RN"})
        removeTodos(s, parte);
    // Matters only when semEspacos is false: with it, the inner blanks are already gone.
    if (s == "I S E N T O")
        s = "ISENTO";
    // A second trim, because removing a part can expose a blank: "123 SSP/MS" has become "123 ".
    return std::string(base::text::trimSpaces(s));
}

std::string modelo(std::string_view especie)
{
    return base::text::upper(base::text::trim(especie)) == "NFE" ? "55" : "01";
}

std::string serie(std::string_view s)
{
    const std::string d = database::soNumero(s);
    return d.empty() ? "1" : d;
}

std::string numero6(std::string_view numero)
{
    const std::string_view n = base::text::trim(numero);
    return std::string(n.size() > 6 ? n.substr(n.size() - 6) : n);
}

std::string letraSerie(std::string_view s)
{
    if (s.empty())
        return {};
    return s[0] == '-' ? " " : std::string(1, s[0]);
}

std::string subSerie(std::string_view s)
{
    // substr stops at the end of the text, so a two-character series gives one character. "A-1"
    // gives "-1", then " 1", then "1".
    std::string sub(s.size() > 1 ? s.substr(1, 2) : std::string_view());
    troca(sub, '-', ' ');
    troca(sub, '.', ' ');
    return std::string(base::text::trimSpaces(sub));
}

std::string situacao(std::string_view situacaoNfe)
{
    const std::string_view s = base::text::trim(situacaoNfe);
    return s == "C" || s == "G" ? "S" : "N";
}

std::string emitente(long long e)
{
    return e == 0 ? "P" : "T";
}

std::string inscricaoEmpresa(std::string_view inscricao)
{
    std::string s(base::text::trim(inscricao));
    s.erase(std::remove_if(s.begin(), s.end(), [](char c) { return c == '.' || c == '-' || c == '/'; }), s.end());
    return s;
}

} // namespace declaracoes::sintegra
