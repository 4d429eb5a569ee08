/*
 * Checks a registration number by finding the state's rule in a table and handing that rule the
 * number in a reduced form. valida looks the state up through procura, settles the exemption word,
 * and only then lets normaliza strip the text. The rules therefore meet digits alone, apart from
 * the leading "P" that is let through to SP.
 */
#include "inscricao/Inscricao.h"

#include "Estados.h"

#include "base/Text.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

namespace inscricao {
namespace {

using Regra = bool (*)(std::string_view);

struct Estado {
    std::string_view uf;
    Regra regra;
};

// procura returns pointers into this array, which lives as long as the program. The rows may stand
// in any order; the first match wins.
constexpr std::array<Estado, 27> tabela{{
    {"AC", estados::ac}, {"AL", estados::al}, {"AP", estados::ap}, {"AM", estados::am},
    {"BA", estados::ba}, {"CE", estados::ce}, {"DF", estados::df}, {"ES", estados::es},
    {"GO", estados::go}, {"MA", estados::ma}, {"MT", estados::mt}, {"MS", estados::ms},
    {"MG", estados::mg}, {"PA", estados::pa}, {"PB", estados::pb}, {"PR", estados::pr},
    {"PE", estados::pe}, {"PI", estados::pi}, {"RJ", estados::rj}, {"RN", estados::rn},
    {"RS", estados::rs}, {"RO", estados::ro}, {"RR", estados::rr}, {"SC", estados::sc},
    {"SP", estados::sp}, {"SE", estados::se}, {"TO", estados::to},
}};

bool branco(char c)
{
    return c == ' ' || c == '\t';
}

// Only spaces and tabs: a number or state that ends in a line break is refused.
std::string_view apara(std::string_view texto)
{
    while (!texto.empty() && branco(texto.front()))
        texto.remove_prefix(1);
    while (!texto.empty() && branco(texto.back()))
        texto.remove_suffix(1);
    return texto;
}

const Estado* procura(std::string_view uf)
{
    uf = apara(uf);
    const auto it = std::find_if(tabela.begin(), tabela.end(),
                                 [uf](const Estado& e) { return base::text::equalsIgnoreCase(e.uf, uf); });
    return it == tabela.end() ? nullptr : &*it;
}

// The number as the state rules read it: separators dropped, a leading "P" kept in capitals.
// Empty when the text holds anything else or no digit other than zero.
std::optional<std::string> normaliza(std::string_view numero)
{
    numero = apara(numero);
    std::string limpo;
    // The "P" counts only as the first character after the blanks: "p 12.3" becomes "P123", while
    // "-P123" is refused by the digit test below.
    if (!numero.empty() && base::text::upperAscii(numero.front()) == 'P') {
        limpo.push_back('P');
        numero.remove_prefix(1);
    }
    bool algumSignificativo = false;
    for (char c : numero) {
        if (c == '.' || c == '-' || c == '/' || branco(c))
            continue;
        if (c < '0' || c > '9')
            return std::nullopt;
        algumSignificativo = algumSignificativo || c != '0';
        limpo.push_back(c);
    }
    // Also refuses an empty text, separators alone and a lone "P", so a returned string has at
    // least one character and valida may call front() on it.
    if (!algumSignificativo)
        return std::nullopt;
    return limpo;
}

}

bool ufConhecida(std::string_view uf)
{
    return procura(uf) != nullptr;
}

bool valida(std::string_view numero, std::string_view uf)
{
    const Estado* estado = procura(uf);
    if (estado == nullptr)
        return false;
    // Must come before normaliza, which would refuse the letters, and after the state lookup, so
    // that an unknown state stays invalid even with this word.
    if (base::text::equalsIgnoreCase(apara(numero), "ISENTO"))
        return true;
    const std::optional<std::string> limpo = normaliza(numero);
    if (!limpo)
        return false;
    // Keeps the "P" away from the other rules, which expect digits only.
    if (limpo->front() == 'P' && estado->regra != estados::sp)
        return false;
    return estado->regra(*limpo);
}

}
