/*
 * Checks how inscricao::valida treats the spelling of its two arguments, the number first and the
 * state second, apart from the states' digit rules. Most cases take a number that is valid for its
 * state and change only letter case, blanks, separators or a stray character, so a different
 * verdict comes from the reading of the input and not from the check digits.
 */
#include "inscricao/Inscricao.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Entrada, AcceptsIsentoInAnyLetterCaseForKnownState)
{
    // The word stands in place of a number, so there are no digits to check, but the state must
    // still be a known one.
    for (const char* isento : {"ISENTO", "isento", "Isento", "  ISENTO "})
        EXPECT_TRUE(inscricao::valida(isento, "SC")) << isento;
}

TEST(Entrada, RefusesIsentoForUnknownStateAndMisspelled)
{
    EXPECT_FALSE(inscricao::valida("ISENTO", "XX"));
    EXPECT_FALSE(inscricao::valida("ISENTA", "SC"));
    EXPECT_FALSE(inscricao::valida("ISENTO1", "SC"));
}

TEST(Entrada, ReadsStateInAnyLetterCaseAndWithBlanksAround)
{
    for (const char* uf : {"SP", "sp", "Sp", " SP "})
        EXPECT_TRUE(inscricao::valida("110042490114", uf)) << uf;
}

TEST(Entrada, RefusesUnknownOrEmptyState)
{
    for (const char* uf : {"", "XX", "S", "SPP", "EX", "BR"})
        EXPECT_FALSE(inscricao::valida("110042490114", uf)) << '"' << uf << '"';
}

TEST(Entrada, KnowsTheTwentySevenUnits)
{
    for (const char* uf : {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA", "MT", "MS", "MG", "PA",
                           "PB", "PR", "PE", "PI", "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO"}) {
        EXPECT_TRUE(inscricao::ufConhecida(uf)) << uf;
        EXPECT_TRUE(inscricao::ufConhecida(std::string(uf) + " ")) << uf;
    }
    EXPECT_FALSE(inscricao::ufConhecida("EX"));
}

TEST(Entrada, IgnoresDotsHyphensSlashesAndBlanks)
{
    for (const char* numero : {"110.042.490.114", "110-042-490-114", "110/042/490/114", "110 042 490 114",
                               " 110042490114 ", "\t110042490114", "110..042//490--114"})
        EXPECT_TRUE(inscricao::valida(numero, "SP")) << '"' << numero << '"';
}

TEST(Entrada, RefusesOtherCharacters)
{
    // The last entry ends in a line feed, which is refused although a tab counts as a blank in the
    // test above.
    for (const char* numero : {"110,042,490,114", "110_042_490_114", "110042490114a", "110042490114+",
                               "(11)0042490114", "110042490114\n"})
        EXPECT_FALSE(inscricao::valida(numero, "SP")) << '"' << numero << '"';
}

TEST(Entrada, RefusesAccentedWindows1252Bytes)
{
    // 0xB9 is the superscript one in Windows-1252 and must not pass for a digit.
    EXPECT_FALSE(inscricao::valida("11004249011\xB9", "SP"));
    // The literal is split because a hex escape takes in every hex digit after it: unsplit, the
    // 1100 that follows would become part of the escape.
    EXPECT_FALSE(inscricao::valida("\xC9" "110042490114", "SP"));
}

TEST(Entrada, RefusesEmptyAndSeparatorOnlyNumbers)
{
    for (const char* numero : {"", " ", "...", "-/-", "P"})
        EXPECT_FALSE(inscricao::valida(numero, "SP")) << '"' << numero << '"';
}

// Several rules give 0 as the check digit of a base of zeros; no state issues that number.
TEST(Entrada, RefusesNumbersOfZerosOnly)
{
    EXPECT_FALSE(inscricao::valida("000000000", "CE"));
    EXPECT_FALSE(inscricao::valida("00000000", "RJ"));
    EXPECT_FALSE(inscricao::valida("000.000.000.000", "SP"));
    EXPECT_FALSE(inscricao::valida("P000000000000", "SP"));
}

TEST(Entrada, RefusesRuralProducerLetterOutsideSaoPaulo)
{
    EXPECT_TRUE(inscricao::valida("060000015", "CE"));
    // Without its letter this number passes on the line above, so the P alone causes the refusal.
    EXPECT_FALSE(inscricao::valida("P060000015", "CE"));
    EXPECT_FALSE(inscricao::valida("P011004243002", "MG"));
}

TEST(Entrada, JudgesNumberByTheGivenStateOnly)
{
    EXPECT_TRUE(inscricao::valida("0623079040081", "MG"));
    // Length is enough to tell these apart: MG numbers have 13 digits, SP numbers without a letter
    // have 12.
    EXPECT_FALSE(inscricao::valida("0623079040081", "SP"));
    EXPECT_FALSE(inscricao::valida("110042490114", "MG"));
}

}
