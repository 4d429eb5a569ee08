/*
 * Checks the text helpers behind fixed-width fields and printed masks. A field is trimmed,
 * upper-cased, folded to plain letters, then cut or filled to an exact width, either as a new
 * string or appended to one. Masks lay characters into slots between literals, and a last helper
 * drops leading zeros. One test switches the locale to Turkish to show that the results stay the
 * same.
 */
#include "bankslip/Formatacao.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

using namespace bankslip;

struct CasoCampo {
    std::string texto;
    // Counted in characters of the folded result, not in bytes of the input; zero or less gives an
    // empty field.
    int largura;
    // True keeps the start of a long text and fills on the right; false keeps the end and fills on
    // the left. So 12345 at width 3 gives 123 or 345.
    bool esquerda;
    char preenchimento;
    std::string esperado;
};

TEST(FormatarCampo, FitsTrimsFoldsAndFills)
{
    const CasoCampo casos[] = {
        {" São João ", 10, true, ' ', "SAO JOAO  "},
        {"12345", 3, false, '0', "345"},
        {"12345", 3, true, '0', "123"},
        {"", 3, false, '0', "000"},
        {"7", 3, false, '-', "  7"},  // a sign is no fill character
        {"7", 3, false, '\0', "  7"}, // nor is the null character
        {"7", 3, false, 'a', "AA7"},  // a small fill letter is written as a capital
        {"7", 3, true, 'Z', "7ZZ"},
        {"A?B", 3, true, ' ', "A B"},
        {"abc xyz", 7, true, ' ', "ABC XYZ"},
        {"\t 12 \r\n", 4, false, '0', "0012"},
        {"A\tB", 3, true, ' ', "A B"},
        {"12\x7f", 3, false, '0', "012"},
        {"12\u0085", 3, false, '0', "012"}, // a C1 control character is trimmed too
        {"x", 0, true, ' ', ""},
        {"x", -2, false, '0', ""},
        // The folding table, one row per line.
        {"àáâãä ÀÁÂÃÄ", 11, true, ' ', "AAAAA AAAAA"},
        {"çÇ", 2, true, ' ', "CC"},
        {"èéêë", 4, true, ' ', "EEEE"},
        {"ìíîï", 4, true, ' ', "IIII"},
        {"ñÑ", 2, true, ' ', "NN"},
        {"òóôõö", 5, true, ' ', "OOOOO"},
        {"ùúûü", 4, true, ' ', "UUUU"},
        {"AåæðøB", 6, true, ' ', "A    B"},
        {"A×B", 3, true, ' ', "A B"},
        {"AýÿþB", 5, true, ' ', "A   B"}, // from Ý on, after upper-casing (ÿ becomes Ÿ)
        {"A€ºB", 4, true, ' ', "A  B"},
        {"ß", 2, true, ' ', "SS"}, // Unicode's default upper-casing
        {"ação", 3, false, '0', "CAO"},
        {"\xff\xfe", 2, true, ' ', "  "}, // bytes that are not UTF-8
    };
    for (const auto& c : casos)
        EXPECT_EQ(FormatarCampo(c.texto, c.largura, c.esquerda, c.preenchimento), c.esperado)
            << '"' << c.texto << "\" " << c.largura;
}

TEST(FormatarCampo, AppendsToAText)
{
    std::string destino = "ab";
    AcrescentarCampo(destino, "7", 3, false, '0');
    AcrescentarCampo(destino, "é", 2, true, ' ');
    // The text already there is kept; 7 adds 007, and the accented letter adds E with one blank.
    EXPECT_EQ(destino, "ab007E ");
}

TEST(FormatarCampo, NoResultDependsOnTheLocale)
{
    // Copies the default locale so that it can be put back. The checks below are EXPECT, which
    // carry on after a failure, so the restoring lines still run.
    const QLocale antes;
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    // Returns null where the Turkish locale is not installed; the C locale is then unchanged and
    // needs no reset.
    const char* c = std::setlocale(LC_ALL, "tr_TR.UTF-8");
    // "i" is "I" whatever the locale (a Turkish mapping would give "İ", folded to a blank).
    EXPECT_EQ(FormatarCampo("iı ç", 4, true, ' '), "II C");
    // The slash and colon of the mask must come out as written, not as a locale's date and time
    // separators.
    EXPECT_EQ(FormatarMascara("00/00:00;0; ", "123456"), "12/34:56");
    if (c)
        std::setlocale(LC_ALL, "C");
    QLocale::setDefault(antes);
}

TEST(FormatarMascara, DocumentAndPostcodeMasks)
{
    // A mask has three parts split by semicolons, and the last one is the character for empty
    // slots. A leading ! fills from the right, so 123 ends up in the last three slots; without it
    // the text starts at the left. Surplus characters are kept, at the front with !
    // (1234.567.890-12) and at the end without (01310-1001). A backslash makes the next character
    // a literal, even a semicolon or another backslash.
    const std::pair<std::pair<std::string, std::string>, std::string> casos[] = {
        {{"!000\\.000\\.000\\-00;0; ", "12345678901"}, "123.456.789-01"},
        {{"!000\\.000\\.000\\-00;0; ", "123"}, "   .   .  1-23"},
        {{"!000\\.000\\.000\\-00;0; ", "123456789012"}, "1234.567.890-12"},
        {{"!00\\.000\\.000\\/0000\\-00;0; ", "12345678000195"}, "12.345.678/0001-95"},
        {{"!00\\.000\\.000\\/0000\\-00;0; ", "8000195"}, "  .   .  8/0001-95"},
        {{"00000-000;0; ", "01310100"}, "01310-100"},
        {{"00000-000;0; ", "0131"}, "0131 -   "},
        {{"00000-000;0; ", "013101001"}, "01310-1001"},
        {{"!###\\.###\\.###\\.###\\-##;0; ", "12345678901"}, "   .123.456.789-01"},
        {{"!##\\.###\\.###\\/####\\-##;0; ", "12345678000195"}, "12.345.678/0001-95"},
        {{"#####\\-##;0; ", "0131010"}, "01310-10"},
        {{"000-00", "12"}, "12_-__"}, // no blank character given: "_"
        {{"00\\;00;0;*", "1"}, "1*;**"},
        {{"", "abc"}, "abc"},
        {{"!0\\\\0;0; ", "ç9"}, "ç\\9"},
    };
    for (const auto& [entrada, esperado] : casos)
        EXPECT_EQ(FormatarMascara(entrada.first, entrada.second), esperado) << entrada.first << " " << entrada.second;
}

TEST(RemoverZerosEsquerda, DropsEverythingBeforeTheFirstSignificantCharacter)
{
    // Letters and blanks ahead of the number go as well as zeros, while a minus sign stops the
    // search. A text of zeros alone becomes empty, and zeros after the first kept character stay.
    const std::pair<std::string, std::string> casos[] = {
        {"000120", "120"}, {"0000", ""}, {"AB012", "12"}, {"00-5", "-5"}, {"", ""}, {" 7", "7"},
    };
    for (const auto& [texto, esperado] : casos)
        EXPECT_EQ(RemoverZerosEsquerda(texto), esperado) << texto;
}

} // namespace
