/*
 * Runs a table of registration numbers through inscricao::valida, one googletest case per row, and
 * compares the verdict with the one the row expects. The rows of casos are grouped by state;
 * ValuesIn hands them to RegraEstadual, JudgesNumber reads its row through GetParam, and the name
 * generator builds the test's name from the state and the behaviour. The cases share nothing but
 * the constant table, so they can run alone or in any order. A new case needs only a new row, with
 * a behaviour name not yet used for that state.
 */
#include "inscricao/Inscricao.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One row of the table, filled by position, so the order of the fields is part of the table's
// format. The first two are both C strings: swapping them would still compile, and the row would
// then test a number as if it were a state. The pointers refer to string literals, which live as
// long as the program, so copying a row copies four small values and leaves nothing dangling.
struct Caso {
    // Selects the rule, and the same digits can be right in one state and wrong in another:
    // 0100482300112 is valid for AC but refused for DF, whose valid rows begin with 07 or 08.
    // Equal verdicts are possible too. 060000015 is valid for both CE and PB: with weights 9 down
    // to 2 its first eight digits give 6*8 + 1*2 = 50, the remainder by 11 is 6, and 11 - 6 = 5 is
    // the last digit.
    const char* uf;
    // Kept as text because leading zeros, punctuation and letters are part of what is tested.
    // Length matters even where the sum does not change: MT takes 130000019, 0130000019 and
    // 00130000019, since added zeros contribute nothing to 1*9 + 3*8 + 1*2 = 35, remainder 2,
    // digit 11 - 2 = 9, yet twelve digits are refused. In RO the old 101625213 and the long
    // 00000000625213 share the digits 62521, whose weights 6 down to 2 give 74, remainder 8, digit
    // 3.
    const char* numero;
    // The verdict worked out apart from the code under test; do not copy it from a run. Special
    // cases need the most care. In AP, weights 9 down to 2 give 116 for 030086820, 134 for
    // 030178781 and 132 for 034177310. Their ranges add 5, 9 and 0, which makes 121, 143 and 132,
    // all multiples of 11, so 11 minus the remainder is 11 each time. The second range writes that
    // as 1, the other two as 0, which is why 030178780 is false.
    bool valido;
    // Says which branch or limit of the rule the row pins down, and becomes part of the test's
    // name. googletest accepts only ASCII letters, digits and underscores there, so no blanks,
    // hyphens or accents. In GO, for example, 101149451 and 116206390 have weighted sums of 100
    // and 122, both with remainder 1, but the first lies inside the special range and ends in 1
    // while the second lies outside and ends in 0. Each has a refused twin with the other digit.
    const char* comportamento;
};

// Valid numbers are the states' published examples or numbers whose check digits were worked out
// by hand and by a second, separate implementation of the rule; each invalid one differs from a
// valid one in a single respect.
const std::vector<Caso> casos = {
    {"AC", "0100482300112", true, "AcceptsPublishedExample"},
    {"AC", "01.004.823/001-12", true, "AcceptsPunctuatedForm"},
    {"AC", "0178231250110", true, "AcceptsComputedNumber"},
    {"AC", "0100482300122", false, "RefusesWrongFirstCheckDigit"},
    {"AC", "0100482300113", false, "RefusesWrongSecondCheckDigit"},
    {"AC", "010048230011", false, "RefusesTwelveDigits"},
    {"AC", "01004823001120", false, "RefusesFourteenDigits"},
    {"AC", "0200482300112", false, "RefusesPrefixOtherThan01"},
    {"AC", "01004823O0112", false, "RefusesLetterO"},

    {"AL", "240000048", true, "AcceptsPublishedExample"},
    {"AL", "248762320", true, "AcceptsRemainderTenAsZero"},
    {"AL", "249665255", true, "AcceptsTypeDigitNine"},
    {"AL", "240000049", false, "RefusesWrongCheckDigit"},
    {"AL", "24000004", false, "RefusesEightDigits"},
    {"AL", "2400000480", false, "RefusesTenDigits"},
    {"AL", "250000048", false, "RefusesPrefixOtherThan24"},
    {"AL", "24000004X", false, "RefusesLetterAsCheckDigit"},

    {"AP", "030123459", true, "AcceptsPublishedExample"},
    {"AP", "030086820", true, "AcceptsFirstRangeElevenAsZero"},
    {"AP", "030178781", true, "AcceptsSecondRangeElevenAsOne"},
    {"AP", "030178780", false, "RefusesSecondRangeElevenAsZero"},
    {"AP", "030172545", true, "AcceptsSecondRangeNumber"},
    {"AP", "031528317", true, "AcceptsThirdRangeNumber"},
    {"AP", "034177310", true, "AcceptsThirdRangeElevenAsZero"},
    {"AP", "030123458", false, "RefusesWrongCheckDigit"},
    {"AP", "03012345", false, "RefusesEightDigits"},
    {"AP", "040123459", false, "RefusesPrefixOtherThan03"},
    {"AP", "03-012345-9", true, "AcceptsHyphens"},

    {"AM", "040170187", true, "AcceptsComputedNumber"},
    {"AM", "048752517", true, "AcceptsSecondComputedNumber"},
    {"AM", "000002011", true, "AcceptsSumBelowElevenAsElevenMinusSum"},
    {"AM", "040170186", false, "RefusesWrongCheckDigit"},
    {"AM", "04017018", false, "RefusesEightDigits"},
    {"AM", "0401701870", false, "RefusesTenDigits"},
    {"AM", "04017018#", false, "RefusesHash"},

    {"BA", "12345663", true, "AcceptsPublishedEightDigitModulusTen"},
    {"BA", "123456-63", true, "AcceptsPunctuatedEightDigit"},
    {"BA", "100000306", true, "AcceptsPublishedNineDigitModulusTen"},
    {"BA", "94580747", true, "AcceptsEightDigitModulusElevenByFirstDigit"},
    {"BA", "60215793", true, "AcceptsEightDigitStartingWithSix"},
    {"BA", "03642618", true, "AcceptsEightDigitStartingWithZero"},
    {"BA", "264538385", true, "AcceptsNineDigitModulusElevenBySecondDigit"},
    {"BA", "662415405", true, "AcceptsNineDigitSecondDigitSix"},
    {"BA", "940951444", true, "AcceptsNineDigitModulusTenDespiteFirstDigitNine"},
    {"BA", "12345673", false, "RefusesWrongFirstCheckDigit"},
    {"BA", "12345664", false, "RefusesWrongSecondCheckDigit"},
    {"BA", "100000316", false, "RefusesWrongFirstCheckDigitNineDigits"},
    {"BA", "100000307", false, "RefusesWrongSecondCheckDigitNineDigits"},
    {"BA", "1234566", false, "RefusesSevenDigits"},
    {"BA", "1000003060", false, "RefusesTenDigits"},
    {"BA", "1234566E", false, "RefusesLetter"},

    {"CE", "060000015", true, "AcceptsPublishedExample"},
    {"CE", "069487375", true, "AcceptsComputedNumber"},
    {"CE", "066836140", true, "AcceptsRemainderBelowTwoAsZero"},
    {"CE", "060000016", false, "RefusesWrongCheckDigit"},
    {"CE", "06000001", false, "RefusesEightDigits"},
    {"CE", "0600000150", false, "RefusesTenDigits"},
    {"CE", "06000001-5", true, "AcceptsHyphen"},
    {"CE", "06000001,5", false, "RefusesComma"},

    {"DF", "0730000100109", true, "AcceptsPublishedExample"},
    {"DF", "07.300.001/001-09", true, "AcceptsPunctuatedForm"},
    {"DF", "0764711885223", true, "AcceptsComputedNumber"},
    {"DF", "0730000100119", false, "RefusesWrongFirstCheckDigit"},
    {"DF", "0730000100108", false, "RefusesWrongSecondCheckDigit"},
    {"DF", "073000010010", false, "RefusesTwelveDigits"},
    {"DF", "0830000100172", true, "AcceptsTheSeries08"},
    {"DF", "0830000100109", false, "RefusesWrongCheckDigitsInTheSeries08"},
    {"DF", "0930000100144", false, "RefusesPrefixOtherThan07Or08"},
    {"DF", "0100482300112", false, "RefusesAcreNumber"},

    {"ES", "999999990", true, "AcceptsPublishedExample"},
    {"ES", "083118594", true, "AcceptsComputedNumber"},
    {"ES", "082499110", true, "AcceptsRemainderBelowTwoAsZero"},
    {"ES", "999999991", false, "RefusesWrongCheckDigit"},
    {"ES", "99999999", false, "RefusesEightDigits"},
    {"ES", "9999999990", false, "RefusesTenDigits"},

    {"GO", "109876547", true, "AcceptsPublishedExample"},
    {"GO", "10.987.654-7", true, "AcceptsPunctuatedForm"},
    {"GO", "101149451", true, "AcceptsRemainderOneAsOneInsideRange"},
    {"GO", "101149450", false, "RefusesRemainderOneAsZeroInsideRange"},
    {"GO", "116206390", true, "AcceptsRemainderOneAsZeroOutsideRange"},
    {"GO", "116206391", false, "RefusesRemainderOneAsOneOutsideRange"},
    {"GO", "110944020", true, "AcceptsSpecialNumberWithZero"},
    {"GO", "110944021", true, "AcceptsSpecialNumberWithOne"},
    {"GO", "110944022", false, "RefusesSpecialNumberWithTwo"},
    {"GO", "153621940", true, "AcceptsPrefix15"},
    {"GO", "203957199", true, "AcceptsPrefix20"},
    {"GO", "109876548", false, "RefusesWrongCheckDigit"},
    {"GO", "10987654", false, "RefusesEightDigits"},
    {"GO", "129876547", false, "RefusesPrefix12"},

    {"MA", "120000385", true, "AcceptsPublishedExample"},
    {"MA", "123557801", true, "AcceptsComputedNumber"},
    {"MA", "121817350", true, "AcceptsRemainderBelowTwoAsZero"},
    {"MA", "120000384", false, "RefusesWrongCheckDigit"},
    {"MA", "12000038", false, "RefusesEightDigits"},
    {"MA", "130000385", false, "RefusesPrefixOtherThan12"},

    {"MT", "00130000019", true, "AcceptsPublishedElevenDigitForm"},
    {"MT", "0013000001-9", true, "AcceptsPunctuatedForm"},
    {"MT", "130000019", true, "AcceptsNineDigitsWithoutLeadingZeros"},
    {"MT", "0130000019", true, "AcceptsTenDigitsWithoutLeadingZero"},
    {"MT", "131845438", true, "AcceptsComputedNineDigitNumber"},
    {"MT", "03850351655", true, "AcceptsComputedElevenDigitNumber"},
    {"MT", "00130000018", false, "RefusesWrongCheckDigit"},
    {"MT", "13000019", false, "RefusesEightDigits"},
    {"MT", "000130000019", false, "RefusesTwelveDigits"},

    {"MS", "285405594", true, "AcceptsComputedNumber"},
    {"MS", "280082410", true, "AcceptsTenAsZero"},
    {"MS", "507562453", true, "AcceptsPrefix50"},
    {"MS", "285405595", false, "RefusesWrongCheckDigit"},
    {"MS", "28540559", false, "RefusesEightDigits"},
    {"MS", "295405594", false, "RefusesPrefixOtherThan28Or50"},

    {"MG", "0623079040081", true, "AcceptsPublishedExample"},
    {"MG", "062.307.904/0081", true, "AcceptsPunctuatedForm"},
    {"MG", "1311915720909", true, "AcceptsFirstDigitZeroOnExactTen"},
    {"MG", "0521914700431", true, "AcceptsComputedNumber"},
    {"MG", "0623079040091", false, "RefusesWrongFirstCheckDigit"},
    {"MG", "0623079040082", false, "RefusesWrongSecondCheckDigit"},
    {"MG", "062307904008", false, "RefusesTwelveDigits"},
    {"MG", "06230790400810", false, "RefusesFourteenDigits"},

    {"PA", "159999995", true, "AcceptsPublishedExample"},
    {"PA", "15-999999-5", true, "AcceptsPunctuatedForm"},
    {"PA", "152974210", true, "AcceptsRemainderBelowTwoAsZero"},
    {"PA", "159999994", false, "RefusesWrongCheckDigit"},
    {"PA", "15999999", false, "RefusesEightDigits"},
    {"PA", "169999995", false, "RefusesPrefixOtherThan15"},

    {"PB", "060000015", true, "AcceptsPublishedExample"},
    {"PB", "169437655", true, "AcceptsComputedNumber"},
    {"PB", "166492310", true, "AcceptsRemainderBelowTwoAsZero"},
    {"PB", "060000014", false, "RefusesWrongCheckDigit"},
    {"PB", "0600000150", false, "RefusesTenDigits"},

    {"PR", "1234567850", true, "AcceptsPublishedExample"},
    {"PR", "123.45678-50", true, "AcceptsPunctuatedForm"},
    {"PR", "7862959129", true, "AcceptsComputedNumber"},
    {"PR", "1234567860", false, "RefusesWrongFirstCheckDigit"},
    {"PR", "1234567851", false, "RefusesWrongSecondCheckDigit"},
    {"PR", "123456785", false, "RefusesNineDigits"},
    {"PR", "12345678500", false, "RefusesElevenDigits"},

    {"PE", "032141840", true, "AcceptsPublishedNineDigitExample"},
    {"PE", "0321418-40", true, "AcceptsPunctuatedNineDigitForm"},
    {"PE", "384772706", true, "AcceptsComputedNineDigitNumber"},
    {"PE", "032141850", false, "RefusesWrongFirstCheckDigit"},
    {"PE", "032141841", false, "RefusesWrongSecondCheckDigit"},
    {"PE", "18100100000049", true, "AcceptsPublishedFourteenDigitExample"},
    {"PE", "18.1.001.0000004-9", true, "AcceptsPunctuatedFourteenDigitForm"},
    {"PE", "18598013168991", true, "AcceptsFourteenDigitElevenAsOne"},
    {"PE", "18474817377220", true, "AcceptsFourteenDigitTenAsZero"},
    {"PE", "18100100000048", false, "RefusesWrongFourteenDigitCheckDigit"},
    {"PE", "03214184", false, "RefusesEightDigits"},
    {"PE", "0321418400", false, "RefusesTenDigits"},
    {"PE", "181001000000490", false, "RefusesFifteenDigits"},

    {"PI", "012345679", true, "AcceptsPublishedExample"},
    {"PI", "194477185", true, "AcceptsComputedNumber"},
    {"PI", "192037790", true, "AcceptsRemainderBelowTwoAsZero"},
    {"PI", "012345678", false, "RefusesWrongCheckDigit"},
    {"PI", "01234567", false, "RefusesEightDigits"},

    {"RJ", "99999993", true, "AcceptsPublishedExample"},
    {"RJ", "99.999.99-3", true, "AcceptsPunctuatedForm"},
    {"RJ", "44521890", true, "AcceptsRemainderOneAsZero"},
    {"RJ", "10893968", true, "AcceptsComputedNumber"},
    {"RJ", "99999994", false, "RefusesWrongCheckDigit"},
    {"RJ", "9999993", false, "RefusesSevenDigits"},
    {"RJ", "999999930", false, "RefusesNineDigits"},

    {"RN", "200400401", true, "AcceptsPublishedNineDigitExample"},
    {"RN", "2000400400", true, "AcceptsPublishedTenDigitExample"},
    {"RN", "20.040.040-1", true, "AcceptsPunctuatedForm"},
    {"RN", "204717060", true, "AcceptsRemainderTenAsZero"},
    {"RN", "2070722473", true, "AcceptsComputedTenDigitNumber"},
    {"RN", "200400402", false, "RefusesWrongCheckDigit"},
    {"RN", "2000400401", false, "RefusesWrongTenDigitCheckDigit"},
    {"RN", "20040040", false, "RefusesEightDigits"},
    {"RN", "20004004000", false, "RefusesElevenDigits"},
    {"RN", "210400401", false, "RefusesPrefixOtherThan20"},

    {"RS", "2243658792", true, "AcceptsPublishedExample"},
    {"RS", "224/3658792", true, "AcceptsSlash"},
    {"RS", "4076549391", true, "AcceptsComputedNumber"},
    {"RS", "2243658793", false, "RefusesWrongCheckDigit"},
    {"RS", "224365879", false, "RefusesNineDigits"},
    {"RS", "22436587920", false, "RefusesElevenDigits"},

    {"RO", "101625213", true, "AcceptsPublishedOldNineDigitExample"},
    {"RO", "101.62521-3", true, "AcceptsPunctuatedOldForm"},
    {"RO", "326497291", true, "AcceptsOldFormElevenAsOne"},
    {"RO", "271632520", true, "AcceptsOldFormTenAsZero"},
    {"RO", "101625214", false, "RefusesWrongOldCheckDigit"},
    {"RO", "00000000625213", true, "AcceptsPublishedFourteenDigitExample"},
    {"RO", "0000000062521-3", true, "AcceptsPunctuatedFourteenDigitForm"},
    {"RO", "00005072647991", true, "AcceptsFourteenDigitElevenAsOne"},
    {"RO", "00009304571010", true, "AcceptsFourteenDigitTenAsZero"},
    {"RO", "00000000625214", false, "RefusesWrongFourteenDigitCheckDigit"},
    {"RO", "1016252130", false, "RefusesTenDigits"},
    {"RO", "0000000062521", false, "RefusesThirteenDigits"},

    {"RR", "240066281", true, "AcceptsPublishedExample"},
    {"RR", "24006628-1", true, "AcceptsHyphen"},
    {"RR", "245867298", true, "AcceptsComputedNumber"},
    {"RR", "240066282", false, "RefusesWrongCheckDigit"},
    {"RR", "24006628", false, "RefusesEightDigits"},
    {"RR", "250066281", false, "RefusesPrefixOtherThan24"},

    {"SC", "251040852", true, "AcceptsPublishedExample"},
    {"SC", "251.040.852", true, "AcceptsDots"},
    {"SC", "259367710", true, "AcceptsRemainderBelowTwoAsZero"},
    {"SC", "251040853", false, "RefusesWrongCheckDigit"},
    {"SC", "25104085", false, "RefusesEightDigits"},

    {"SP", "110042490114", true, "AcceptsPublishedExample"},
    {"SP", "110.042.490.114", true, "AcceptsDots"},
    {"SP", "101331660819", true, "AcceptsFirstDigitRemainderTenAsZero"},
    {"SP", "761424925680", true, "AcceptsSecondDigitRemainderTenAsZero"},
    {"SP", "110042491114", false, "RefusesWrongFirstCheckDigit"},
    {"SP", "110042490115", false, "RefusesWrongSecondCheckDigit"},
    {"SP", "11004249011", false, "RefusesElevenDigits"},
    {"SP", "1100424901140", false, "RefusesThirteenDigits"},
    {"SP", "P011004243002", true, "AcceptsPublishedRuralProducerExample"},
    {"SP", "P-01100424.3/002", true, "AcceptsPunctuatedRuralProducerForm"},
    {"SP", "p011004243002", true, "AcceptsLowerCaseRuralProducerLetter"},
    {"SP", "P043776117001", true, "AcceptsComputedRuralProducerNumber"},
    {"SP", "P011004244002", false, "RefusesWrongRuralProducerCheckDigit"},
    {"SP", "P01100424300", false, "RefusesShortRuralProducerNumber"},
    {"SP", "P111004244002", false, "RefusesRuralProducerNumberWithoutTheZeroAfterP"},
    {"SP", "Q011004243002", false, "RefusesOtherLeadingLetter"},
    {"SP", "011004243002P", false, "RefusesTrailingLetter"},

    {"SE", "271234563", true, "AcceptsPublishedExample"},
    {"SE", "27123456-3", true, "AcceptsHyphen"},
    {"SE", "277291780", true, "AcceptsRemainderBelowTwoAsZero"},
    {"SE", "271234564", false, "RefusesWrongCheckDigit"},
    {"SE", "2712345630", false, "RefusesTenDigits"},

    {"TO", "29010227836", true, "AcceptsPublishedElevenDigitExample"},
    {"TO", "29.01.022783-6", true, "AcceptsPunctuatedElevenDigitForm"},
    {"TO", "29026086568", true, "AcceptsCompanyType02"},
    {"TO", "29039070298", true, "AcceptsCompanyType03"},
    {"TO", "29993137587", true, "AcceptsCompanyType99"},
    {"TO", "29040227836", false, "RefusesCompanyType04"},
    {"TO", "29010227837", false, "RefusesWrongElevenDigitCheckDigit"},
    {"TO", "290227836", true, "AcceptsNineDigitForm"},
    {"TO", "297388703", true, "AcceptsComputedNineDigitNumber"},
    {"TO", "290227837", false, "RefusesWrongNineDigitCheckDigit"},
    {"TO", "2902278360", false, "RefusesTenDigits"},
    {"TO", "290102278360", false, "RefusesTwelveDigits"},
};

// Adds nothing to its base; it exists to bind the parameter type and to give TEST_P and
// INSTANTIATE_TEST_SUITE_P a common name. googletest builds a new instance for each row, so no
// state passes from one number to the next.
class RegraEstadual : public testing::TestWithParam<Caso> {};

// To add a row for a two-digit state, work out the check digits in that state's order. BA computes
// the last one first: for 12345663, weights 7 down to 2 over 123456 give 77, and 10 - 7 = 3. Then
// weights 8 down to 2 over 1234563, with that 3 appended, give 104, and 10 - 4 = 6, which is
// written before the 3.
TEST_P(RegraEstadual, JudgesNumber)
{
    // Refers to the row googletest holds for this case, which outlives the test body.
    const Caso& caso = GetParam();
    // The arguments go number first, state second, the reverse of the row's order. For SP and
    // 110042490114 the expected true follows from two sums: weights 1, 3, 4, 5, 6, 7, 8, 10 over
    // the first eight digits give 164, remainder 10, written as the ninth digit 0; weights 3, 2,
    // 10 down to 2 over the first eleven give 125, remainder 4, the last digit. Changing that 4 to
    // 5 gives the refused row. The message repeats state and number, because a bool mismatch alone
    // would not say which input failed.
    EXPECT_EQ(inscricao::valida(caso.numero, caso.uf), caso.valido) << caso.uf << " " << caso.numero;
}

INSTANTIATE_TEST_SUITE_P(Estados, RegraEstadual, testing::ValuesIn(casos),
                         [](const testing::TestParamInfo<Caso>& info) {
                             // Names must be unique within the suite, and googletest rejects a
                             // duplicate when it registers the tests. Many states share
                             // AcceptsPublishedExample, so the state goes in front:
                             // SC_AcceptsPublishedExample and SE_AcceptsPublishedExample. Within
                             // one state the behaviour must therefore differ from row to row.
                             // Without this function the cases would carry only their index, which
                             // shifts whenever a row is inserted.
                             return std::string(info.param.uf) + "_" + info.param.comportamento;
                         });

}
