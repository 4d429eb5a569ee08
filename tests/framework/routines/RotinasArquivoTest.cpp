/*
 * Checks free helper functions for padding and trimming text, month bounds, null and condition
 * handling of variant values, text replacement and line joining. Each test calls them directly
 * with fixed inputs and needs no fixture or database.
 */
#include "db/SqlError.h"
#include "framework/RotinasArquivo.h"

#include <gtest/gtest.h>

using namespace framework;

TEST(RotinasArquivo, PaddingCountsFromTheUntrimmedTextAndNeverCuts)
{
    // The blanks to add are counted before leading ones are trimmed: " ab" with 5 gets two and
    // ends as "ab  ", four long. "ação" with 6 also gets two, so characters are counted, not UTF-8
    // bytes.
    struct Case {
        const char* texto;
        int tamanho;
        const char* esperado;
    } cases[] = {
        {" ab", 5, "ab  "},
        {"abcdef", 3, "abcdef"},
        {"ação", 6, "ação  "},
        {"", 3, "   "},
        {"  ", 2, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PreencheEspacos(c.texto, c.tamanho), c.esperado) << "'" << c.texto << "'";
}

TEST(RotinasArquivo, TrimmingRemovesBlanksOnlyAndStopsAtOtherCharacters)
{
    EXPECT_EQ(RetiraEspacos("   palavra  "), "palavra");
    EXPECT_EQ(RetiraEspacos("\t x \t"), "\t x \t");
    EXPECT_EQ(RetiraEspacosEsquerda("  a "), "a ");
    EXPECT_EQ(RetiraEspacosDireita("  a "), "  a");
    EXPECT_EQ(RepeteCaractere("0", 3), "000");
    EXPECT_EQ(RepeteCaractere("0", -1), "");
    EXPECT_EQ(GeraEspacos(2), "  ");
    EXPECT_EQ(GeraEspacos(0), "");
}

TEST(RotinasArquivo, MonthBoundsAtMidnight)
{
    using base::DateTime;
    // The time of day is dropped, and the leap year gives the 29th.
    EXPECT_EQ(UltimoDiaMes(DateTime::fromParts(2024, 2, 15, 10, 30)), DateTime::fromParts(2024, 2, 29));
    EXPECT_EQ(UltimoDiaMes(DateTime::fromParts(2025, 12, 31)), DateTime::fromParts(2025, 12, 31));
    EXPECT_EQ(UltimoDiaMes(DateTime::fromParts(2025, 1, 31)), DateTime::fromParts(2025, 1, 31));
    EXPECT_EQ(PrimeiroDiaMes(DateTime::fromParts(2025, 3, 17, 23, 59)), DateTime::fromParts(2025, 3, 1));
    auto d = DecompoeDataHora(DateTime::fromParts(2026, 7, 4, 13, 14, 15, 16));
    EXPECT_EQ(d.Ano, 2026);
    EXPECT_EQ(d.Mes, 7);
    EXPECT_EQ(d.Dia, 4);
    EXPECT_EQ(d.Hora, 13);
    EXPECT_EQ(d.Minuto, 14);
    EXPECT_EQ(d.Segundo, 15);
    EXPECT_EQ(d.Milissegundo, 16);
}

TEST(RotinasArquivo, VariantHelpers)
{
    EXPECT_EQ(NvlVariant(db::Value(), db::Value(5)).toInt(), 5);
    // Zero is a value, not null, so the substitute is not taken.
    EXPECT_EQ(NvlVariant(db::Value(0), db::Value(5)).toInt(), 0);
    EXPECT_EQ(IifVariant(db::Value(true), db::Value("s"), db::Value("n")).toString(), "s");
    EXPECT_EQ(IifVariant(db::Value(0), db::Value("s"), db::Value("n")).toString(), "n");
    // A null condition or a text that is no boolean raises an error instead of counting as false.
    EXPECT_THROW(IifVariant(db::Value(), db::Value("s"), db::Value("n")), db::SqlError);
    EXPECT_THROW(IifVariant(db::Value("talvez"), db::Value("s"), db::Value("n")), db::SqlError);
}

TEST(RotinasArquivo, ReplacementScansLeftToRightWithoutRescanning)
{
    // The first two letters match and become b, and the remaining a is too short to match. An
    // empty search text changes nothing.
    EXPECT_EQ(SubstituiTexto("aaa", "aa", "b"), "ba");
    EXPECT_EQ(SubstituiTexto("abc", "b", "bb"), "abbc");
    EXPECT_EQ(SubstituiTexto("abc", "", "x"), "abc");
    EXPECT_EQ(SubstituiTexto("a.b.c", ".", ""), "abc");
    EXPECT_EQ(SubstituiTexto("Abc", "a", "x"), "Abc");
}

TEST(RotinasArquivo, JoiningLinesKeepsABlankPerEmptyLine)
{
    // Two line ends in a row give two blanks, while blanks and tabs around each line go. A lone
    // carriage return also ends a line.
    EXPECT_EQ(JuntaLinhas("linha um\r\n\r\nlinha dois"), "linha um  linha dois");
    EXPECT_EQ(JuntaLinhas("  a\t\nb\rc  "), "a b c");
    EXPECT_EQ(JuntaLinhas("a\r\n"), "a");
    EXPECT_EQ(JuntaLinhas(""), "");
}
