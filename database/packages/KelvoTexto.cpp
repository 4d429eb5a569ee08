/*
 * Text clean-up rules, each a plain function usable from C++ and also registered as a SQL
 * function. The text-returning ones go through one wrapper that handles null input and empty
 * results, so the rules themselves never deal with NULL. The CNPJ check is registered apart
 * because it answers 1 or 0.
 */
#include "database/packages/KelvoTexto.h"

#include "database/demo/Documentos.h"
#include "db/Connection.h"

#include <array>
#include <cstring>

namespace database {

namespace {

// Latin-1 letters with a diacritic (U+00C0 to U+00FF) and the letter they become; 0 keeps the
// character (×, ÷, Æ, Ð, Þ, ß...).
constexpr std::array<char, 64> kSemAcento = {
    'A', 'A', 'A', 'A', 'A', 'A', 0,   'C', 'E', 'E', 'E', 'E', 'I', 'I', 'I', 'I', // C0-CF
    0,   'N', 'O', 'O', 'O', 'O', 'O', 0,   0,   'U', 'U', 'U', 'U', 'Y', 0,   0,   // D0-DF
    'a', 'a', 'a', 'a', 'a', 'a', 0,   'c', 'e', 'e', 'e', 'e', 'i', 'i', 'i', 'i', // E0-EF
    0,   'n', 'o', 'o', 'o', 'o', 'o', 0,   0,   'u', 'u', 'u', 'u', 'y', 0,   'y', // F0-FF
};

// An empty result becomes NULL, as Oracle treats empty strings: SO_NUMERO of "abc" gives NULL.
db::Value orNull(std::string text)
{
    return text.empty() ? db::Value() : db::Value(std::move(text));
}

// Adapts a string rule to the signature of a SQL function; the rule is captured by value, so the
// registered function outlives this call.
template <class Rule>
db::FunctionFn textFunction(Rule rule)
{
    return [rule](db::Connection&, const std::vector<db::Value>& args) -> db::Value {
        if (args.at(0).isNull())
            return {};
        return orNull(rule(args[0].toString()));
    };
}

} // namespace

std::string soNumero(std::string_view texto)
{
    std::string out;
    for (char c : texto)
        if (c >= '0' && c <= '9')
            out += c;
    return out;
}

// Drops inner spaces as well as outer ones; tabs stay, and line breaks go only when `quebras` is
// set.
std::string retiraEspacos(std::string_view texto, bool quebras)
{
    std::string out;
    for (char c : texto)
        if (c != ' ' && !(quebras && (c == '\r' || c == '\n')))
            out += c;
    return out;
}

std::string tiraAcento(std::string_view texto)
{
    std::string out;
    out.reserve(texto.size());
    for (std::size_t i = 0; i < texto.size(); ++i) {
        const auto c = static_cast<unsigned char>(texto[i]);
        // UTF-8 of U+00C0 to U+00FF: 0xC3 followed by 0x80 to 0xBF.
        if (c == 0xC3 && i + 1 < texto.size()) {
            const auto next = static_cast<unsigned char>(texto[i + 1]);
            // "ç" is C3 A7: A7 - 80 is 27 hex, entry 39, which holds 'c'.
            if (next >= 0x80 && next <= 0xBF && kSemAcento[next - 0x80] != 0) {
                out += kSemAcento[next - 0x80];
                // Skips the second byte, so two input bytes become one letter.
                ++i;
                continue;
            }
        }
        // For a letter without a mapping, the C3 is copied here and its second byte on the next
        // pass, keeping the UTF-8 intact.
        out += texto[i];
    }
    return out;
}

void registerKelvoTexto(db::Connection& conn)
{
    db::Routines& r = conn.routines();
    r.addFunction("KELVO.SO_NUMERO", 1, 1, textFunction([](const std::string& t) { return soNumero(t); }));
    r.addFunction("KELVO.RETIRA_ESPACOS", 1, 1, textFunction([](const std::string& t) { return retiraEspacos(t, false); }));
    r.addFunction("KELVO.RETIRA_ESPACOS_ENTER", 1, 1,
                  textFunction([](const std::string& t) { return retiraEspacos(t, true); }));
    r.addFunction("KELVO.TIRA_ACENTO", 1, 1, textFunction([](const std::string& t) { return tiraAcento(t); }));
    r.addFunction("KELVO.SEM_ACENTO", 1, 1, textFunction([](const std::string& t) { return tiraAcento(t); }));
    // Null is checked as empty text instead of returning NULL, so callers always receive a number.
    r.addFunction("KELVO_MAT.CNPJ", 1, 1, [](db::Connection&, const std::vector<db::Value>& a) {
        return db::Value(cnpjValido(a.at(0).isNull() ? std::string() : a[0].toString()) ? 1 : 0);
    });
}

bool cnpjValido(std::string_view texto)
{
    // Punctuation is removed first, so masked and bare numbers are checked alike.
    return demo::cnpjValido(soNumero(texto));
}

} // namespace database
