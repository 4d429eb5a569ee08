/*
 * Checks the text functions and LIKE against Oracle's rules through tables run by expectCases. Two
 * rules run through the tables: an empty text is NULL, both as an argument and as a result, and
 * positions and widths count characters rather than bytes, which the accented rows prove. Rows
 * marked kEngine use syntax that the bare handle cannot parse, and those marked kSqliteOnly never
 * reach the engine.
 */
#include "SqlCase.h"

namespace sqlfuncs::testing {
namespace {

// A text longer than the width is cut at its end by both functions, so LPAD('abcdef', 3) is abc.
// The fill repeats and is itself cut: width 7 leaves 5 characters before ab, hence xyxyx. A width
// below 1 or an empty fill gives NULL, and an oversized width is an error.
TEST_F(SqlFunctionsTest, LpadAndRpadPadOrCutToTheWidthInCharacters)
{
    expectCases({
        {"LPAD('abcdef', 3)", "text:abc"},
        {"RPAD('abcdef', 2)", "text:ab"},
        {"LPAD('7', 3, '0')", "text:007"},
        {"LPAD('ab', 7, 'xy')", "text:xyxyxab"},
        {"RPAD('ab', 5)", "text:ab   "},
        {"RPAD('ab', 5, '*')", "text:ab***"},
        {"LPAD('ação', 6, '*')", "text:**ação"},
        {"RPAD('ação', 3)", "text:açã"},
        {"LPAD('abc', 0)", "NULL"},
        {"LPAD('abc', -1)", "NULL"},
        {"LPAD(NULL, 3)", "NULL"},
        {"LPAD('', 3, 'x')", "NULL"},
        {"LPAD('a', 3, '')", "NULL"},
        {"LPAD('a', NULL)", "NULL"},
        {"LPAD(5, 3, '0')", "text:005"},
        {"LPAD('abc', 2.9)", "text:ab"},
        {"LPAD('a', 100000000, 'x')", "error:ORA-01489"},
    });
}

// Position -2 of six characters is position 5. A start beyond either end gives NULL, not an empty
// text, and so does a length below 1. Fractions are dropped before use: 2.7 and 2.9 both count as
// 2, giving bc.
TEST_F(SqlFunctionsTest, SubstrTakesPositionZeroAsOneAndNegativeFromTheEnd)
{
    expectCases({
        {"SUBSTR('abcdef', 0, 2)", "text:ab"},
        {"SUBSTR('abcdef', 1, 2)", "text:ab"},
        {"SUBSTR('abcdef', 3)", "text:cdef"},
        {"SUBSTR('abcdef', -2)", "text:ef"},
        {"SUBSTR('abcdef', -2, 1)", "text:e"},
        {"SUBSTR('abcdef', -6)", "text:abcdef"},
        {"SUBSTR('abcdef', 7)", "NULL"},
        {"SUBSTR('abcdef', -7)", "NULL"},
        {"SUBSTR('abcdef', 2, 0)", "NULL"},
        {"SUBSTR('abcdef', 2, -1)", "NULL"},
        {"SUBSTR('abcdef', 5, 100)", "text:ef"},
        {"SUBSTR('ação', 2, 2)", "text:çã"},
        {"SUBSTR(NULL, 1)", "NULL"},
        {"SUBSTR('', 1)", "NULL"},
        {"SUBSTR('abc', NULL)", "NULL"},
        {"SUBSTR('abc', 1, NULL)", "NULL"},
        {"SUBSTR(12345, 2, 3)", "text:234"},
        {"SUBSTR('abcdef', 2.7, 2.9)", "text:bc"},
    });
}

// A negative start counts from the end and searches leftward, but the result is still counted from
// the left. In abcabc, -3 is position 4, so the match at 5 is out of reach and the answer is 2.
// Occurrences may overlap: the second aa in aaa is at 2.
TEST_F(SqlFunctionsTest, InstrSearchesForwardOrBackwardForTheNthOccurrence)
{
    expectCases({
        {"INSTR('abcabc', 'bc')", "int:2"},
        {"INSTR('abcabc', 'bc', 3)", "int:5"},
        {"INSTR('abcabc', 'bc', 1, 2)", "int:5"},
        {"INSTR('abcabc', 'bc', 1, 3)", "int:0"},
        {"INSTR('abcabc', 'bc', -1)", "int:5"},
        {"INSTR('abcabc', 'bc', -3)", "int:2"},
        {"INSTR('abcabc', 'bc', -1, 2)", "int:2"},
        {"INSTR('abc', 'x')", "int:0"},
        {"INSTR('abc', 'b', 0)", "int:0"},
        {"INSTR('abc', 'b', 10)", "int:0"},
        {"INSTR('aaa', 'aa', 1, 2)", "int:2"},
        {"INSTR('ação', 'ã')", "int:3"},
        {"INSTR('abc', '')", "NULL"},
        {"INSTR(NULL, 'a')", "NULL"},
        {"INSTR('abc', 'b', 1, 0)", "error:ORA-01428"},
    });
}

// A number is measured by its text, so the sign and the decimal separator count: -7 has length 2
// and 12.5 has length 4.
TEST_F(SqlFunctionsTest, LengthCountsCharactersAndEmptyTextIsNull)
{
    expectCases({
        {"LENGTH('ação')", "int:4"},
        {"LENGTH('')", "NULL"},
        {"LENGTH(NULL)", "NULL"},
        {"LENGTH(' ')", "int:1"},
        {"LENGTH(12.5)", "int:4"},
        {"LENGTH(-7)", "int:2"},
    });
}

// Matches are taken from left to right without overlap, so aaa with aa replaced by b gives ba. An
// empty search text leaves the source alone, while an empty replacement removes the matches; if
// nothing remains, the result is NULL.
TEST_F(SqlFunctionsTest, ReplaceRemovesWithoutReplacementAndGivesNullForEmpty)
{
    expectCases({
        {"REPLACE('abcabc', 'b', 'x')", "text:axcaxc"},
        {"REPLACE('abc', 'b')", "text:ac"},
        {"REPLACE('abc', 'b', NULL)", "text:ac"},
        {"REPLACE('abc', NULL, 'x')", "text:abc"},
        {"REPLACE('abc', '', 'x')", "text:abc"},
        {"REPLACE('abc', 'abc', '')", "NULL"},
        {"REPLACE(NULL, 'a', 'b')", "NULL"},
        {"REPLACE('ação', 'ç', 'c')", "text:acão"},
        {"REPLACE('aaa', 'aa', 'b')", "text:ba"},
    });
}

// The second argument is a set of characters, not a prefix or suffix: 'xy' strips any run of x and
// y. Without it only spaces go, so the leading tab stays.
TEST_F(SqlFunctionsTest, TrimFunctionsRemoveASetOfCharacters)
{
    expectCases({
        {"TRIM('  a b  ')", "text:a b"},
        {"TRIM('   ')", "NULL"},
        {"LTRIM('xxabcxx', 'x')", "text:abcxx"},
        {"RTRIM('xxabcxx', 'x')", "text:xxabc"},
        {"TRIM('xyaxy', 'xy')", "text:a"},
        {"LTRIM('  a ')", "text:a "},
        {"RTRIM(' a  ')", "text: a"},
        {"LTRIM('abc', '')", "NULL"},
        {"TRIM(NULL)", "NULL"},
        {"RTRIM('açãã', 'ã')", "text:aç"},
        {"LTRIM('000120', '0')", "text:120"},
        {"TRIM(12)", "text:12"},
        {"TRIM('\ta ')", "text:\ta"},
    });
}

// TRIM([LEADING | TRAILING | BOTH] [c] FROM s): one character at one end or both.
TEST_F(SqlFunctionsTest, TrimFromTakesOneCharacterAtEitherEnd)
{
    // The appended '|' makes blanks left at the end visible in the result. Unlike the comma form,
    // this one refuses more than one character, and as a kEngine row the refusal must carry
    // ORA-30001 on every backend.
    expectCases({
        {"TRIM(LEADING '0' FROM '000123')", "text:123", kEngine},
        {"TRIM(TRAILING 'x' FROM 'abcxx')", "text:abc", kEngine},
        {"TRIM(BOTH FROM '  a  ') || '|'", "text:a|", kEngine},
        {"TRIM('-' FROM '--a-b--')", "text:a-b", kEngine},
        {"TRIM(BOTH '-' FROM '--a-b--')", "text:a-b", kEngine},
        {"TRIM(LEADING FROM '  a  ') || '|'", "text:a  |", kEngine},
        {"TRIM(LEADING '0' FROM '0012') + 1", "int:13", kEngine},
        {"TRIM(LEADING '0' FROM '000')", "NULL", kEngine},
        {"TRIM(LEADING '' FROM 'abc')", "NULL", kEngine},
        {"TRIM(LEADING 'ã' FROM 'ããb')", "text:b", kEngine},
        {"TRIM(TRAILING '0' FROM NULL)", "NULL", kEngine},
        {"TRIM(LEADING 'ab' FROM 'abc')", "error:ORA-30001", kEngine},
    });
}

// Shifting Latin-1 letters by 32 is not enough: × and ÷ are 32 apart without being letters, and
// the capital of ÿ lies outside that block. ß has no single capital and stays. A byte that is not
// UTF-8 passes through unchanged; its expected literal is split so that B is not read as part of
// the hex escape. INITCAP treats a digit as part of the word, giving C2d.
TEST_F(SqlFunctionsTest, CaseMappingWorksOnUnicodeLetters)
{
    expectCases({
        {"UPPER('ação')", "text:AÇÃO"},
        {"LOWER('AÇÃO')", "text:ação"},
        {"UPPER('éèêëíóúüñ')", "text:ÉÈÊËÍÓÚÜÑ"},
        {"LOWER('ÀÉÎÕÜ')", "text:àéîõü"},
        {"UPPER('ÿ')", "text:Ÿ"},
        {"LOWER('Ÿ')", "text:ÿ"},
        {"UPPER('ß')", "text:ß"},
        {"UPPER('×÷')", "text:×÷"},
        {"UPPER('őłžı')", "text:ŐŁŽI"},
        {"LOWER('ŐŁŽİ')", "text:őłži"},
        {"UPPER('straße 1a')", "text:STRAßE 1A"},
        {"UPPER(NULL)", "NULL"},
        {"UPPER('')", "NULL"},
        {"UPPER(x'61ff62')", "text:A\xff" "B", kSqliteOnly},
        {"INITCAP('joão da SILVA')", "text:João Da Silva"},
        {"INITCAP('a-b c2d')", "text:A-B C2d"},
    });
}

// TRANSLATE deletes characters that have no counterpart in the third argument. CHR accepts é both
// as code 233 and as 50089, which is 0xC3A9, its UTF-8 bytes read as one number. ASCII gives 233
// for é but 14844588 for €, the number formed by its bytes E2 82 AC.
TEST_F(SqlFunctionsTest, TranslateConcatChrAndAsciiFollowOracle)
{
    expectCases({
        {"TRANSLATE('açaí', 'çí', 'ci')", "text:acai"},
        {"TRANSLATE('12.345.678/0001-90', '0123456789./-', '0123456789')", "text:12345678000190"},
        {"TRANSLATE('abc', 'b', '')", "NULL"},
        {"TRANSLATE('abc', 'abc', 'a')", "text:a"},
        {"CONCAT('a', NULL)", "text:a"},
        {"CONCAT(NULL, 'b')", "text:b"},
        {"CONCAT(NULL, NULL)", "NULL"},
        {"CONCAT('', '')", "NULL"},
        {"CONCAT('a', 'b')", "text:ab"},
        {"CONCAT('n', 1.5)", "text:n1,5"},
        {"CHR(65)", "text:A"},
        {"CHR(233)", "text:é"},
        {"CHR(50089)", "text:é"},
        {"CHR(10)", "text:\n"},
        {"CHR(65.9)", "text:A"},
        {"CHR(NULL)", "NULL"},
        {"CHR(-1)", "error:ORA-01722"},
        {"CHR(65535)", "error:ORA-01722"},
        {"ASCII('A')", "int:65"},
        {"ASCII('abc')", "int:97"},
        {"ASCII('é')", "int:233"},
        {"ASCII('€')", "int:14844588"},
        {"ASCII('')", "NULL"},
    });
}

// With ESCAPE, the escape character must be followed by %, _ or itself; anything else, or the end
// of the pattern, is ORA-01424. Without ESCAPE a backslash is an ordinary character. Each doubled
// backslash in these C++ literals is a single one in the SQL. An empty text or pattern is null, so
// even '%' gives NULL for it.
TEST_F(SqlFunctionsTest, LikeIsCaseSensitiveAndCountsCharacters)
{
    expectCases({
        {"'abc' LIKE 'ABC'", "int:0"},
        {"'abc' LIKE 'abc'", "int:1"},
        {"'abc' LIKE 'a%'", "int:1"},
        {"'abc' NOT LIKE 'a%'", "int:0"},
        {"'ação' LIKE 'a_ão'", "int:1"},
        {"'AÇÃO' LIKE 'ação'", "int:0"},
        {"'abcbcd' LIKE '%bc%d'", "int:1"},
        {"'abcbce' LIKE '%bc%d'", "int:0"},
        {"'abc' LIKE '%'", "int:1"},
        {"'abc' LIKE '___'", "int:1"},
        {"'abc' LIKE '__'", "int:0"},
        {"'a%c' LIKE 'a\\%c' ESCAPE '\\'", "int:1"},
        {"'abc' LIKE 'a\\%c' ESCAPE '\\'", "int:0"},
        {"'50%' LIKE '50!%' ESCAPE '!'", "int:1"},
        {"'a!b' LIKE 'a!!b' ESCAPE '!'", "int:1"},
        {"'ab' LIKE 'a!b' ESCAPE '!'", "error:ORA-01424"},
        {"'a!' LIKE 'a!' ESCAPE '!'", "error:ORA-01424"},
        {"'a\\b' LIKE 'a\\b' ESCAPE '!'", "int:1"},
        {"'a\\b' LIKE 'a\\b'", "int:1"},
        {"'ab' LIKE 'a\\b'", "int:0"},
        {"'a\\' LIKE 'a\\'", "int:1"},
        {"'a\\b' LIKE 'a' || '\\b'", "int:1"},
        {"'a_b' LIKE 'a\\_b' ESCAPE '\\'", "int:1"},
        {"'axb' LIKE 'a\\_b' ESCAPE '\\'", "int:0"},
        {"'ab' LIKE 'a%' ESCAPE NULL", "NULL"},
        {"'ab' LIKE 'a%' ESCAPE '!!'", "error:ORA-01425"},
        {"NULL LIKE 'a'", "NULL"},
        {"'abc' LIKE ''", "NULL"},
        {"'' LIKE '%'", "NULL"},
        {"12 LIKE '1%'", "int:1", kSqliteOnly},
    });
}

} // namespace
} // namespace sqlfuncs::testing
