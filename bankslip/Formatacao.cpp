/*
 * Shapes texts into fixed-width fields, fills edit masks, and counts and slices UTF-8 by
 * character. A field is trimmed, upper-cased and folded to one-byte characters, and encaixar then
 * cuts or pads it; ASCII and accented texts take separate routes to that same last step. Masks are
 * split into whole UTF-8 characters first, so a place or a literal can be more than one byte long.
 * The functions keep no state between calls.
 */
#include "bankslip/Formatacao.h"

#include <QString>

#include <algorithm>
#include <vector>

namespace bankslip {
namespace {

bool permitido(char32_t c)
{
    return c >= 0x20 && c <= 0x7E && c != '?';
}

// Blanks and control characters (C0, DEL and C1) are trimmed from both ends.
bool aparavel(char32_t c)
{
    return c <= 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F);
}

// One character of the upper-cased text to one allowed character.
char dobrar(char32_t c)
{
    // Comes first so that digits, capitals and punctuation pass unchanged. Lower-case ASCII passes
    // too, which is why the callers upper-case before folding.
    if (permitido(c))
        return static_cast<char>(c);
    if (c >= 0xC0 && c <= 0xC4)
        return 'A';
    if (c == 0xC7)
        return 'C';
    if (c >= 0xC8 && c <= 0xCB)
        return 'E';
    if (c >= 0xCC && c <= 0xCF)
        return 'I';
    if (c == 0xD1)
        return 'N';
    if (c >= 0xD2 && c <= 0xD6)
        return 'O';
    if (c >= 0xD9 && c <= 0xDC)
        return 'U';
    return ' ';
}

char maiusculaAscii(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

char caractereDePreenchimento(char p)
{
    const bool alfanumerico = (p >= '0' && p <= '9') || (p >= 'A' && p <= 'Z') || (p >= 'a' && p <= 'z');
    return alfanumerico ? maiusculaAscii(p) : ' ';
}

// Cut and pad of a text already trimmed; `mapear` folds each (ASCII) character on the way.
void encaixar(std::string& destino, std::string_view t, bool mapear, int largura, bool esquerda, char preenchimento)
{
    // A zero or negative width becomes 0 and nothing is appended. As n is never above w, the w - n
    // below cannot wrap around.
    const std::size_t w = largura > 0 ? static_cast<std::size_t>(largura) : 0;
    const std::size_t n = std::min(t.size(), w);
    const char fill = caractereDePreenchimento(preenchimento);
    // Cuts by bytes, which matches characters because t is ASCII on both routes. "12345" in width
    // 3 keeps "123" from the left or "345" from the right.
    const std::string_view parte = esquerda ? t.substr(0, n) : t.substr(t.size() - n);
    if (!esquerda)
        destino.append(w - n, fill);
    if (mapear) {
        for (char c : parte)
            destino += dobrar(static_cast<unsigned char>(maiusculaAscii(c)));
    } else {
        destino += parte;
    }
    if (esquerda)
        destino.append(w - n, fill);
}

} // namespace

void AcrescentarCampo(std::string& destino, std::string_view texto, int largura, bool esquerda, char preenchimento)
{
    // Plain ASCII is folded straight into the destination, with no QString and no temporary text.
    const bool ascii = std::all_of(texto.begin(), texto.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) {
        std::size_t b = 0;
        std::size_t e = texto.size();
        while (b < e && aparavel(static_cast<unsigned char>(texto[b])))
            ++b;
        while (e > b && aparavel(static_cast<unsigned char>(texto[e - 1])))
            --e;
        encaixar(destino, texto.substr(b, e - b), true, largura, esquerda, preenchimento);
        return;
    }
    // Accented text: Unicode's upper-casing, then one allowed character per character.
    const std::u32string maiusculas =
        QString::fromUtf8(texto.data(), static_cast<qsizetype>(texto.size())).toUpper().toStdU32String();
    // Trimming and cutting wait until after the upper-casing because it can lengthen a text: "ß"
    // takes two places of the width.
    std::size_t b = 0;
    std::size_t e = maiusculas.size();
    while (b < e && aparavel(maiusculas[b]))
        ++b;
    while (e > b && aparavel(maiusculas[e - 1]))
        --e;
    std::string dobrado;
    dobrado.reserve(e - b);
    for (std::size_t i = b; i < e; ++i)
        dobrado += dobrar(maiusculas[i]);
    // Already folded, so mapear is false and the characters are copied as they are.
    encaixar(destino, dobrado, false, largura, esquerda, preenchimento);
}

std::string FormatarCampo(std::string_view texto, int largura, bool esquerda, char preenchimento)
{
    std::string campo;
    campo.reserve(largura > 0 ? static_cast<std::size_t>(largura) : 0);
    AcrescentarCampo(campo, texto, largura, esquerda, preenchimento);
    return campo;
}

std::string RemoverZerosEsquerda(std::string_view texto)
{
    // Whatever stands before the match is dropped, not just zeros; "000" gives an empty text.
    const auto inicio = texto.find_first_of("-123456789");
    return inicio == std::string_view::npos ? std::string() : std::string(texto.substr(inicio));
}

namespace {

// The UTF-8 characters of a text, each as its bytes.
std::vector<std::string_view> caracteres(std::string_view texto)
{
    std::vector<std::string_view> lista;
    for (std::size_t i = 0; i < texto.size();) {
        const auto b = static_cast<unsigned char>(texto[i]);
        // The length comes from the lead byte. A stray continuation byte counts as one character,
        // and a sequence cut off by the end of the text is shortened to the bytes left.
        std::size_t n = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        n = std::min(n, texto.size() - i);
        lista.push_back(texto.substr(i, n));
        i += n;
    }
    return lista;
}

struct ElementoMascara {
    bool lugar;               // a data place
    std::string_view literal; // the character written when it is not
};

} // namespace

std::string FormatarMascara(std::string_view mascara, std::string_view texto)
{
    // The pieces are views into mascara and texto, so they hold only while those texts live.
    const auto m = caracteres(mascara);
    std::vector<ElementoMascara> padrao;
    std::size_t i = 0;
    const bool daDireita = !m.empty() && m[0] == "!";
    if (daDireita)
        i = 1;
    for (; i < m.size(); ++i) {
        if (m[i] == ";")
            break;
        // The next character is taken before the tests for ";" and for data places, so "\;" and
        // "\0" become literals. A "\" that ends the mask adds nothing.
        if (m[i] == "\\") {
            if (++i < m.size())
                padrao.push_back({false, m[i]});
            continue;
        }
        const bool lugar = m[i] == "0" || m[i] == "9" || m[i] == "#";
        padrao.push_back({lugar, m[i]});
    }
    // The fields after the pattern: the literal-saving flag, then the blank character.
    std::string_view branco = "_";
    if (i < m.size()) {
        // Skips the flag field, whose content has no effect here, and takes the one character
        // after the second ";".
        std::size_t j = i + 1;
        while (j < m.size() && m[j] != ";")
            ++j;
        if (j + 1 < m.size())
            branco = m[j + 1];
    }

    const auto t = caracteres(texto);
    std::vector<std::string_view> saida(padrao.size());
    std::string resultado;
    if (daDireita) {
        // Places are filled from the last to the first: "!00-0" with "12345" sets 5, 4 and 3, and
        // the left-over "12" goes in front, giving "1234-5". With "7" it gives "__-7".
        std::size_t resta = t.size();
        for (std::size_t k = padrao.size(); k-- > 0;) {
            if (!padrao[k].lugar)
                saida[k] = padrao[k].literal;
            else
                saida[k] = resta > 0 ? t[--resta] : branco;
        }
        for (std::size_t k = 0; k < resta; ++k)
            resultado += t[k];
        for (auto c : saida)
            resultado += c;
        return resultado;
    }
    // "00/00" with "123" gives "12/3_", and with "12345" it gives "12/345".
    std::size_t usado = 0;
    for (std::size_t k = 0; k < padrao.size(); ++k) {
        if (!padrao[k].lugar)
            saida[k] = padrao[k].literal;
        else
            saida[k] = usado < t.size() ? t[usado++] : branco;
    }
    for (auto c : saida)
        resultado += c;
    for (; usado < t.size(); ++usado)
        resultado += t[usado];
    return resultado;
}

std::size_t ContarCaracteres(std::string_view texto)
{
    std::size_t n = 0;
    // Counts the bytes that are not continuation bytes (10xxxxxx), so each character counts once,
    // at its lead byte.
    for (char c : texto)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

std::string Posicoes(std::string_view linha, int posicao, int largura)
{
    // Moves n characters on from byte i, stepping over continuation bytes. It stops at the end of
    // the line, so substr never gets a start beyond it; a position below 1 starts at the first
    // character.
    auto avancar = [&](std::size_t i, int n) {
        while (n-- > 0 && i < linha.size()) {
            ++i;
            while (i < linha.size() && (static_cast<unsigned char>(linha[i]) & 0xC0) == 0x80)
                ++i;
        }
        return i;
    };
    const std::size_t de = avancar(0, posicao - 1);
    return std::string(linha.substr(de, avancar(de, largura) - de));
}

} // namespace bankslip
