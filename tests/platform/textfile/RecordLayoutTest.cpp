/*
 * Exercises fixed-width text records through the three stages of a RecordLayout: defining it from
 * fields, encoding named values into a line, and decoding a line back into values. The encoding
 * tests are tables of cases: each one goes through one(), which wraps a single field in a layout,
 * then encode(), which turns a RecordError into text, then check(), which compares. Definition and
 * refusal tests keep their own tables and catch RecordError directly, matching a piece of the
 * Portuguese message, so rewording a message breaks them. The round-trip and refusal tests for
 * decoding share the layout built by detail(). Positions are 1-based and count characters, not
 * bytes.
 */
#include "textfile/RecordLayout.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using base::DateTime;
using base::Money;
using textfile::Align;
using textfile::Field;
using textfile::FieldValue;
using textfile::RecordError;
using textfile::RecordLayout;
using textfile::Sign;

// A record of one field, so that each case shows one field's rule.
RecordLayout one(Field f)
{
    // The width is read before the field is moved from. Written inline as an argument it would
    // depend on the order in which the compiler evaluates arguments. The record is exactly as long
    // as its field, so the field has to start at position 1 or the layout itself is refused.
    const int width = f.width();
    return RecordLayout("Registro de teste", width, {std::move(f)});
}

// Encodes `value` into the one-field record; the line, or "!" and the error.
std::string encode(const Field& f, FieldValue value)
{
    // The layout is built inside the try as well, so a field that cannot form a valid record also
    // comes back as "!" and its message instead of ending the test.
    try {
        // The value goes in under the field's own name, so no case here can fail for an unknown
        // name.
        return one(f).encode({{f.name(), std::move(value)}});
    } catch (const RecordError& e) {
        return std::string("!") + e.what();
    }
}

// The C++ type of `value` is part of each case: 5, 4.5, "12.34", Money and DateTime all convert to
// FieldValue, and the field accepts or refuses them by kind.
struct EncodeCase {
    const char* what;
    Field field;
    FieldValue value;
    std::string expected; // the line, or "!" and a piece of the message
};

void check(const std::vector<EncodeCase>& cases)
{
    for (const auto& c : cases) {
        const std::string got = encode(c.field, c.value);
        // Two checks are needed for an error: the result must be an error at all, and it must hold
        // the expected piece. "!cabe 3" thus looks for "cabe 3" anywhere after the mark. An
        // expected line that really began with "!" could not be written in these tables.
        if (c.expected.starts_with("!")) {
            EXPECT_TRUE(got.starts_with("!")) << c.what << ": " << got;
            EXPECT_NE(got.find(c.expected.substr(1)), std::string::npos) << c.what << ": " << got;
        } else {
            EXPECT_EQ(got, c.expected) << c.what;
        }
    }
}

} // namespace

TEST(RecordLayoutEncode, Digits)
{
    // Integers and texts are measured differently: 123 is filled up to the width, while a text
    // counts with its own zeros, so "0123" is four digits and does not fit three. A leading minus
    // reserves the first position even for positive values, so width 4 leaves room for 3 digits
    // and 1234 is refused. A floating minus stands right before the digits (-12 in width 5 gives
    // "00-12") and costs nothing when the value is positive, so 1234 fills width 4.
    check({
        {"integer, zero-filled", Field::digits("n", 1, 6), 123, "000123"},
        {"text keeps its leading zeros", Field::digits("cnpj", 1, 14), "00123456000190", "00123456000190"},
        {"exactly the width", Field::digits("n", 1, 3), 999, "999"},
        {"wider than the field", Field::digits("n", 1, 3), 1000, "!o valor 1000 tem 4 algarismos e o campo cabe 3"},
        {"a text one digit too long", Field::digits("n", 1, 3), "0123", "!tem 4 algarismos"},
        {"not digits", Field::digits("n", 1, 5), "12.34", "!não é formado só por algarismos"},
        {"empty text", Field::digits("n", 1, 5), "", "!não é formado só por algarismos"},
        {"integral double", Field::digits("n", 1, 4), 42.0, "0042"},
        {"fractional double", Field::digits("n", 1, 4), 4.5, "!não é um número inteiro"},
        {"negative refused", Field::digits("n", 1, 4), -5, "!não aceita o valor negativo -5"},
        {"leading minus", Field::digits("n", 1, 5).sign(Sign::LeadingMinus), -12, "-0012"},
        {"leading minus, positive", Field::digits("n", 1, 5).sign(Sign::LeadingMinus), 12, "00012"},
        {"leading minus leaves one position less",
         Field::digits("n", 1, 4).sign(Sign::LeadingMinus), 1234, "!cabe 3"},
        {"floating minus", Field::digits("n", 1, 5).sign(Sign::FloatingMinus), -12, "00-12"},
        {"floating minus, positive uses every position",
         Field::digits("n", 1, 4).sign(Sign::FloatingMinus), 1234, "1234"},
        {"left-aligned, zero-filled on the right", Field::digits("fax", 1, 10).align(Align::Left), "3432",
         "3432000000"},
        {"blank-filled", Field::digits("n", 1, 5).fill(' '), 7, "    7"},
        {"not a number", Field::digits("n", 1, 5), DateTime::fromParts(2024, 1, 1), "!o campo é numérico"},
        {"no value", Field::digits("n", 1, 5), FieldValue(), "!falta o valor (posições 1 a 5)"},
        {"no value, optional", Field::digits("n", 1, 5).optional(), FieldValue(), "00000"},
    });
}

TEST(RecordLayoutEncode, Text)
{
    // Widths count characters of UTF-8 text. "Conceição" has 9 characters in 11 bytes, so it fits
    // width 9 and is refused at 8. Cut to 7 it keeps "Conceiç", which is 8 bytes; a cut at 7 bytes
    // would split the "ç" and leave an invalid sequence. Too long a text is an error unless the
    // field has cut(), so nothing is lost silently.
    check({
        {"blank-filled", Field::text("nome", 1, 8), "ACME", "ACME    "},
        {"accents count as one character", Field::text("nome", 1, 8), "Conceição", "!tem 9 caracteres e o campo, 8"},
        {"accents fit", Field::text("nome", 1, 9), "Conceição", "Conceição"},
        {"wider than the field names it", Field::text("razao_social", 1, 5), "Comercial",
         "!Registro de teste, campo \"razao_social\": o texto \"Comercial\" tem 9 caracteres e o campo, 5 "
         "(posições 1 a 5)"},
        {"cut when the field says so", Field::text("razao_social", 1, 5).cut(), "Comercial", "Comer"},
        {"cut between characters, not bytes", Field::text("nome", 1, 7).cut(), "Conceição", "Conceiç"},
        {"right-aligned", Field::text("uf", 1, 4).align(Align::Right), "SP", "  SP"},
        {"a line break would break the record", Field::text("obs", 1, 10), "a\r\nb", "!quebra de linha"},
        {"a number is no text", Field::text("obs", 1, 10), 12, "!o campo é de texto"},
        {"no value, optional", Field::text("obs", 1, 3).optional(), FieldValue(), "   "},
    });
}

TEST(RecordLayoutEncode, Amounts)
{
    // An amount is scaled by its decimals and written without a separator: 12.34 with 2 decimals
    // becomes 1234. Decimals that do not fit are refused unless the field has round(), where
    // 12.345 becomes 1234.5 and then 1235. The sign is judged after rounding: -0.125 becomes a
    // negative amount and is refused, while -0.001 becomes zero and passes in a field without a
    // sign. 19.99 * 3 is only near 59.97 in binary, yet must be taken as 5997 even without
    // round(). The width is tested on the scaled digits, which is why 1234567.89 is reported as
    // 123456789.
    check({
        {"two implied decimals", Field::amount("v", 1, 8, 2), Money::fromText("12.34"), "00001234"},
        {"cents", Field::amount("v", 1, 8, 2), Money::fromText("0.05"), "00000005"},
        {"zero", Field::amount("v", 1, 4, 2), Money(), "0000"},
        {"a double, decimal-correct", Field::amount("v", 1, 8, 2), 19.99 * 3, "00005997"},
        {"an integer is whole", Field::amount("v", 1, 8, 2), 5, "00000500"},
        {"more decimals refused", Field::amount("v", 1, 8, 2), Money::fromText("12.345"),
         "!12,345 tem mais casas decimais que as 2 do campo"},
        {"more decimals of a double refused", Field::amount("v", 1, 8, 2), 0.125, "!tem mais casas decimais"},
        {"rounded half away when the field says so", Field::amount("v", 1, 8, 2).round(), Money::fromText("12.345"),
         "00001235"},
        {"a double rounded", Field::amount("v", 1, 8, 2).round(), -0.125, "!não aceita o valor negativo"},
        {"too large", Field::amount("v", 1, 8, 2), Money::fromText("1234567.89"),
         "!o valor 123456789 tem 9 algarismos e o campo cabe 8"},
        {"no decimals", Field::amount("v", 1, 5, 0), Money::fromText("12"), "00012"},
        {"beyond four decimals", Field::amount("q", 1, 9, 6), Money::fromText("1.5"), "001500000"},
        {"a double beyond four decimals", Field::amount("q", 1, 9, 6), 1.234567, "001234567"},
        {"negative refused", Field::amount("v", 1, 8, 2), Money::fromText("-12.34"), "!não aceita o valor negativo"},
        {"floating minus among the zeros", Field::amount("v", 1, 8, 2).sign(Sign::FloatingMinus),
         Money::fromText("-12.34"), "000-1234"},
        {"leading minus", Field::amount("v", 1, 8, 2).sign(Sign::LeadingMinus), Money::fromText("-12.34"),
         "-0001234"},
        {"minus zero is zero", Field::amount("v", 1, 4, 2).round(), -0.001, "0000"},
        {"a text is no amount", Field::amount("v", 1, 8, 2), "12,34", "!o campo é de valor"},
    });
}

TEST(RecordLayoutEncode, Dates)
{
    // Day, month, hour, minute and second all differ (29, 02, 13, 05, 09), so swapped parts would
    // show in the output, above all MM, the month, taken for MI, the minutes.
    const auto d = DateTime::fromParts(2024, 2, 29, 13, 5, 9);
    // A date field has no width argument: the format string gives it, so "DDMMYY" takes 6
    // positions and "DDMMYYYY" 8. An optional date without a value is written as zeros, not
    // blanks.
    check({
        {"day month year", Field::date("d", 1, "DDMMYYYY"), d, "29022024"},
        {"year month day", Field::date("d", 1, "YYYYMMDD"), d, "20240229"},
        {"two-digit year", Field::date("d", 1, "DDMMYY"), d, "290224"},
        {"period", Field::date("d", 1, "MMYYYY"), d, "022024"},
        {"time", Field::date("h", 1, "HHMISS"), d, "130509"},
        {"no value, optional", Field::date("d", 1, "DDMMYYYY").optional(), FieldValue(), "00000000"},
        {"no value", Field::date("d", 1, "DDMMYYYY"), FieldValue(), "!falta o valor"},
        {"a text is no date", Field::date("d", 1, "DDMMYYYY"), "29/02/2024", "!o campo é de data"},
    });
}

TEST(RecordLayoutEncode, ConstantsAndBlanks)
{
    // Positions 1 to 2 hold the constant, 3 to 5 the blanks and 6 to 10 the number, so the 10
    // positions are covered exactly.
    const RecordLayout layout("Registro 10", 10, {
                                                     Field::constant("tipo", 1, 2, "10"),
                                                     Field::blank(3, 3),
                                                     Field::digits("n", 6, 5),
                                                 });
    // The caller supplies only "n"; the constant and the blanks come from the layout itself.
    EXPECT_EQ(layout.encode({{"n", 7}}), "10   00007");
    // A value may be given for a constant as long as it equals the constant. The next case shows
    // that a different one raises instead of being ignored or written.
    EXPECT_EQ(layout.encode({{"n", 7}, {"tipo", "10"}}), "10   00007");
    EXPECT_THROW(layout.encode({{"n", 7}, {"tipo", "11"}}), RecordError);
    try {
        // "n" is missing too, but the error must name "numero": a misspelt name is reported as
        // such, not as the absence of the field it was meant for.
        layout.encode({{"numero", 7}});
        ADD_FAILURE() << "an unknown field was accepted";
    } catch (const RecordError& e) {
        EXPECT_EQ(e.record(), "Registro 10");
        EXPECT_EQ(e.field(), "numero");
    }
}

TEST(RecordLayoutDefinition, RefusesOverlapsGapsAndWrongLengths)
{
    // Each message is searched for as a piece of the whole text, so some cases give only its
    // distinctive part.
    struct Case {
        const char* what;
        // Construction is deferred to a function because building the layout is what throws. A
        // layout stored directly in the table would raise while the table is being made, outside
        // the try below.
        std::function<RecordLayout()> make;
        std::string message;
    } cases[] = {
        {"overlap",
         [] { return RecordLayout("R", 10, {Field::digits("a", 1, 5), Field::text("b", 5, 6)}); },
         "R, campo \"b\": as posições 5 a 10 sobrepõem o campo \"a\" (posições 1 a 5)"},
        {"gap", [] { return RecordLayout("R", 10, {Field::digits("a", 1, 4), Field::text("b", 6, 5)}); },
         "R: as posições 5 a 5 não pertencem a nenhum campo"},
        {"not from position 1", [] { return RecordLayout("R", 10, {Field::digits("a", 2, 9)}); },
         "as posições 1 a 1 não pertencem"},
        {"short of the length", [] { return RecordLayout("R", 126, {Field::digits("a", 1, 125)}); },
         "os campos ocupam 125 posições e o registro tem 126"},
        {"past the length", [] { return RecordLayout("R", 10, {Field::digits("a", 1, 11)}); },
         "os campos ocupam 11 posições"},
        {"repeated name", [] { return RecordLayout("R", 4, {Field::digits("a", 1, 2), Field::digits("a", 3, 2)}); },
         "campo \"a\": o nome se repete"},
        {"constant of another width", [] { return RecordLayout("R", 3, {Field::constant("t", 1, 3, "10")}); },
         "a constante \"10\" não tem a largura do campo, 3"},
        {"unknown date format", [] { return RecordLayout("R", 8, {Field::date("d", 1, "DD/MM/YY")}); },
         "o formato de data \"DD/MM/YY\""},
        {"no room for a sign", [] { return RecordLayout("R", 1, {Field::digits("n", 1, 1).sign(Sign::LeadingMinus)}); },
         "um campo com sinal precisa de duas posições"},
        {"zero width", [] { return RecordLayout("R", 0, {Field::text("t", 1, 0)}); }, "a largura deve ser positiva"},
    };
    for (const auto& c : cases) {
        try {
            c.make();
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const RecordError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
    }
    // Fields may be declared in any order.
    EXPECT_NO_THROW(RecordLayout("R", 4, {Field::digits("b", 3, 2), Field::digits("a", 1, 2)}));
}

namespace {

// The fields cover 1, 2-15, 16-27, 28-37, 38-43, 44-51, 52-57 and 58-60, which adds up to 60. The
// lines written out in the decoding tests depend on these positions, so moving or resizing a field
// means rewriting them.
const RecordLayout& detail()
{
    // Built once, at the first call, and shared afterwards. An error in the definition therefore
    // surfaces inside the test that calls it first, not before the tests start.
    static const RecordLayout layout("CNAB 400, detalhe", 60,
                                     {
                                         Field::constant("tipo", 1, 1, "1"),
                                         Field::digits("inscricao", 2, 14),
                                         Field::text("nome", 16, 12).cut(),
                                         Field::amount("valor", 28, 10, 2).sign(Sign::FloatingMinus),
                                         Field::date("vencimento", 38, "DDMMYY"),
                                         Field::date("pagamento", 44, "DDMMYYYY").optional(),
                                         Field::amount("taxa", 52, 6, 4),
                                         Field::blank(58, 3),
                                     });
    return layout;
}

} // namespace

TEST(RecordLayoutDecode, ReadsBackWhatTheEncoderWrote)
{
    // "tipo" is left out because it is a constant and "pagamento" because it is optional; leaving
    // out one of the others would raise.
    const std::string line = detail().encode({
        {"inscricao", "00123456000190"},
        {"nome", "José da Conceição"},
        {"valor", Money::fromText("-1234.5")},
        {"vencimento", DateTime::fromParts(2025, 3, 10)},
        {"taxa", Money::fromText("0.0125")},
    });
    // In order: "1", "00123456000190", "José da Conc" (cut to 12 characters), "000-123450"
    // (-1234.50 without its separator), "100325", eight zeros for the missing payment date,
    // "000125" (0.0125 with 4 decimals) and three blanks.
    EXPECT_EQ(line, "100123456000190José da Conc000-12345010032500000000000125   ");
    EXPECT_TRUE(detail().matches(line));
    auto r = detail().decode(line);
    // A digits field reads back as text, so an identifier keeps its leading zeros. Its conversion
    // to a number, tested last, drops them.
    EXPECT_EQ(*r.get("inscricao").text(), "00123456000190");
    EXPECT_EQ(*r.get("nome").text(), "José da Conc");
    EXPECT_EQ(*r.get("valor").money(), Money::fromText("-1234.5"));
    EXPECT_EQ(*r.get("vencimento").date(), DateTime::fromParts(2025, 3, 10));
    // Eight zeros in an optional date come back as no value, the reverse of what the encoder wrote
    // for it.
    EXPECT_TRUE(r.get("pagamento").isNull());
    EXPECT_EQ(*r.get("taxa").money(), Money::fromText("0.0125"));
    EXPECT_EQ(r.get("inscricao").toInteger(), 123456000190);
}

TEST(RecordLayoutDecode, RefusesWhatTheLayoutCannotHold)
{
    const std::string good = "100123456000190José da Conc000-12345010032500000000000125   ";
    // Overwrites part of the valid line with a text of as many bytes, so the record keeps its
    // length and only the chosen field is wrong. The replacement has to be plain ASCII and stay
    // within one field for the expected message to hold.
    auto with = [&](int position, std::string_view text) {
        // Positions count characters: "é", before position 28, takes two bytes.
        std::string line = good;
        // Position 38 is byte index 37 plus 1 for the second byte of "é", which stands at position
        // 19. The sum holds for positions up to 19 and from 28 on, the ones used here.
        const std::size_t at = static_cast<std::size_t>(position - 1) + (position > 27 ? 1 : 0);
        line.replace(at, text.size(), text);
        return line;
    };
    // Each line differs from the valid one in a single respect. February 31 has the right digits
    // but is no real date; blanks count as no value only in an optional field, and "vencimento" is
    // not one; in "01-2345001" the minus follows a digit other than zero, which a floating minus
    // never does when written.
    struct Case {
        const char* what;
        std::string line;
        std::string message;
    } cases[] = {
        {"shorter line", good.substr(0, good.size() - 1), "a linha tem 59 caracteres e o registro, 60"},
        {"another record type", with(1, "2"), "campo \"tipo\": o campo deveria ser \"1\" e é \"2\""},
        {"letters among digits", with(2, "0012345600019X"), "campo \"inscricao\": \"0012345600019X\" não é formado"},
        {"impossible date", with(38, "310225"), "campo \"vencimento\": \"310225\" não é uma data válida"},
        {"date of blanks, not optional", with(38, "      "), "não é uma data no formato DDMMYY"},
        {"a minus after digits", with(28, "01-2345001"), "campo \"valor\""},
    };
    for (const auto& c : cases) {
        try {
            detail().decode(c.line);
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const RecordError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
    }
    // matches() answers false instead of raising, both for another constant at position 1 and for
    // a line of 61 characters. That lets a caller try a line against several layouts.
    EXPECT_FALSE(detail().matches(with(1, "9")));
    EXPECT_FALSE(detail().matches(good + " "));
}

TEST(RecordLayoutDecode, FieldKindsReadBack)
{
    // The padding removed is the one on the side the alignment puts it: a right-aligned text loses
    // its leading blanks.
    EXPECT_EQ(*one(Field::text("t", 1, 6).align(Align::Right)).decode("    SP").get("t").text(), "SP");
    // Read as text, a signed digits field keeps both its sign and its zeros.
    EXPECT_EQ(*one(Field::digits("n", 1, 5).sign(Sign::LeadingMinus)).decode("-0012").get("n").text(), "-0012");
    EXPECT_EQ(one(Field::digits("n", 1, 5).fill(' ')).decode("   42").get("n").toInteger(), 42);
    EXPECT_EQ(*one(Field::amount("v", 1, 8, 2).sign(Sign::LeadingMinus)).decode("-0001234").get("v").money(),
              Money::fromText("-12.34"));
    // With 6 decimals the value is read through number(), as a double, hence the comparison with a
    // tolerance.
    EXPECT_DOUBLE_EQ(*one(Field::amount("q", 1, 9, 6)).decode("001234567").get("q").number(), 1.234567);
    // A time without a date needs some day to stand on, and gets 1899-12-30. Code that compares
    // decoded times must use the same day.
    EXPECT_EQ(*one(Field::date("h", 1, "HHMISS")).decode("235959").get("h").date(),
              DateTime::fromParts(1899, 12, 30, 23, 59, 59));
    // Nineteen nines exceed the largest signed 64-bit integer, about 9.22e18. The field is well
    // formed, so the number itself must raise rather than wrap into a wrong amount.
    EXPECT_THROW(one(Field::amount("v", 1, 19, 0)).decode("9999999999999999999"), RecordError);
}

TEST(RecordLayout, TwoDigitYearsWithAPivot)
{
    // With pivot 70, the years 70 to 99 are read as 1970 to 1999 and 00 to 69 as 2000 to 2069: a
    // window of one hundred years in which two digits stand for a single year.
    const RecordLayout d("d", 6, {Field::date("data", 1, "DDMMYY").pivotYear(70)});
    EXPECT_EQ(*d.decode("010169").get("data").date(), DateTime::fromParts(2069, 1, 1));
    EXPECT_EQ(*d.decode("010170").get("data").date(), DateTime::fromParts(1970, 1, 1));
    EXPECT_EQ(d.encode({{"data", DateTime::fromParts(2069, 12, 31)}}), "311269");
    EXPECT_EQ(d.encode({{"data", DateTime::fromParts(1970, 1, 1)}}), "010170");
    // The years just outside the window are refused on writing, because they would read back as
    // others: 1969 would be written "69" and return as 2069, 2070 would be written "70" and return
    // as 1970.
    for (int year : {1969, 2070})
        EXPECT_THROW(d.encode({{"data", DateTime::fromParts(year, 1, 1)}}), RecordError) << year;
    // Without a pivot a two-digit year is this century's, and any year is written.
    const RecordLayout s("s", 6, {Field::date("data", 1, "DDMMYY")});
    EXPECT_EQ(*s.decode("010170").get("data").date(), DateTime::fromParts(2070, 1, 1));
    // Only the last two digits survive: 1899 is written "99", which this layout would read as
    // 2099, so a round trip is not guaranteed without a pivot.
    EXPECT_EQ(s.encode({{"data", DateTime::fromParts(1899, 12, 30)}}), "301299");
}

TEST(RecordLayout, OptionalNumbersAndDatesOfBlanksReadAsNoValue)
{
    const RecordLayout r("r", 20, {Field::date("data", 1, "DDMMYY").optional(), Field::amount("valor", 7, 8, 2).optional(),
                                   Field::digits("n", 15, 6).optional()});
    // All zeros and all blanks both mean no value in an optional field. A zero amount written to
    // such a field therefore cannot be told from a missing one when read back.
    for (const std::string& l : {std::string(20, '0'), std::string(20, ' ')}) {
        const auto rec = r.decode(l);
        EXPECT_TRUE(rec.get("data").isNull()) << l;
        EXPECT_TRUE(rec.get("valor").isNull()) << l;
        EXPECT_TRUE(rec.get("n").isNull()) << l;
    }
    // Blanks among digits are no value of either kind.
    EXPECT_THROW(r.decode("01 325000001230000000"), RecordError);
    EXPECT_THROW(r.decode("010325 00001230000000"), RecordError);
    try {
        // Being optional excuses an empty date, not an impossible one: "310225" still raises.
        r.decode("31022500000123000000");
        FAIL() << "accepted";
    } catch (const RecordError& e) {
        // The whole message is compared here, which fixes its order: record, field, offending
        // text, expected format, positions.
        EXPECT_EQ(std::string(e.what()), "r, campo \"data\": \"310225\" não é uma data válida no formato DDMMYY (posições 1 a 6)");
    }
}
