/*
 * Writes and reads fixed-width text lines described by a list of fields. A RecordLayout sorts and
 * checks its fields when built, and encode() and decode() rely on that order and on there being no
 * gaps. A Record holds one value per field in the same order and points back to its layout, which
 * must therefore outlive it. encode() turns each value into exactly the width of its field;
 * decode() cuts the line at the same positions and turns the pieces back into values. Positions
 * count characters, not bytes, and failures are thrown as RecordError.
 */
#include "textfile/RecordLayout.h"

#include "base/Decimal.h"
#include "base/Text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace textfile {
namespace {

// Characters of a UTF-8 text: every byte that does not continue a sequence.
std::size_t characters(std::string_view s)
{
    return static_cast<std::size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The byte length of the first `n` characters of `s`.
std::size_t bytesOfCharacters(std::string_view s, std::size_t n)
{
    // Stops at the first byte of character n + 1, so a cut never splits a character. For "ação"
    // and n = 2 the result is 3, one byte for 'a' and two for 'ç'. A shorter text gives its whole
    // size.
    std::size_t i = 0;
    for (; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && n-- == 0)
            break;
    return i;
}

std::string positions(const Field& f)
{
    return "posições " + std::to_string(f.start()) + " a " + std::to_string(f.end());
}

std::string quoted(std::string_view s)
{
    return "\"" + std::string(s) + "\"";
}

// The tokens of a date format, longest first.
constexpr std::string_view kDateTokens[] = {"YYYY", "YY", "DD", "MM", "HH", "MI", "SS"};

// Splits the format into tokens and gives an empty list as soon as something else turns up, a
// separator included; the RecordLayout constructor treats an empty list as an error. YYYY has to
// be tried before YY, or "DDMMYYYY" would end in two short years. The views point to the constants
// above, not into `format`.
std::vector<std::string_view> dateTokens(std::string_view format)
{
    std::vector<std::string_view> out;
    for (std::size_t i = 0; i < format.size();) {
        bool found = false;
        for (auto t : kDateTokens)
            if (format.substr(i, t.size()) == t) {
                out.push_back(t);
                i += t.size();
                found = true;
                break;
            }
        if (!found)
            return {};
    }
    return out;
}

// Keeps only the last two digits of v, which must not be negative.
std::string twoDigits(int v)
{
    return {static_cast<char>('0' + v / 10 % 10), static_cast<char>('0' + v % 10)};
}

// Gives 1 for n <= 0; the result fits 64 bits up to n = 18.
std::int64_t pow10(int n)
{
    std::int64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// Decimal text of |v| for an int64 without overflow at the minimum.
std::string absDigits(std::int64_t v)
{
    // Negating in unsigned arithmetic is defined for each value: the minimum gives
    // 9223372036854775808, which no int64 can hold.
    std::uint64_t u = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    return std::to_string(u);
}

// The common form to which numbers are brought before the sign and the width are checked.
struct Digits {
    std::string digits; // no sign
    bool negative = false;
};

} // namespace

// The base class is initialized first, so the message is composed before `record` and `field` are
// moved into the members. An empty field name marks an error of the record as a whole.
RecordError::RecordError(std::string record, std::string field, const std::string& message)
    : std::runtime_error(record + (field.empty() ? "" : ", campo " + quoted(field)) + ": " + message),
      record_(std::move(record)), field_(std::move(field))
{
}

// Digits fields are decoded as text, and this gives their number: "000123" is 123. The whole text
// must be consumed, so "12 " gives nothing, as does a number beyond 64 bits.
std::optional<std::int64_t> FieldValue::toInteger() const
{
    if (auto i = integer())
        return *i;
    auto t = text();
    if (!t || t->empty())
        return std::nullopt;
    std::int64_t v = 0;
    auto [ptr, ec] = std::from_chars(t->data(), t->data() + t->size(), v);
    if (ec != std::errc() || ptr != t->data() + t->size())
        return std::nullopt;
    return v;
}

// Sets the usual fill and alignment of the kind. Dates get the zero fill too, so an absent
// optional date is written as zeros unless the fill is changed.
Field::Field(std::string name, int start, int width, FieldKind kind)
    : name_(std::move(name)), start_(start), width_(width), kind_(kind)
{
    if (kind == FieldKind::Text) {
        fill_ = ' ';
        align_ = Align::Left;
    } else {
        fill_ = '0';
        align_ = Align::Right;
    }
}

Field Field::digits(std::string name, int start, int width)
{
    return Field(std::move(name), start, width, FieldKind::Digits);
}

Field Field::text(std::string name, int start, int width)
{
    return Field(std::move(name), start, width, FieldKind::Text);
}

// The decimals are implied: the line holds only digits, with no separator. The RecordLayout
// constructor checks their range.
Field Field::amount(std::string name, int start, int width, int decimals)
{
    Field f(std::move(name), start, width, FieldKind::Amount);
    f.decimals_ = decimals;
    return f;
}

// The width is the length of the format, as each token stands for as many digits as it has
// letters. It has to be taken before `format` is moved away.
Field Field::date(std::string name, int start, std::string format)
{
    Field f(std::move(name), start, static_cast<int>(format.size()), FieldKind::Date);
    f.format_ = std::move(format);
    return f;
}

Field Field::constant(std::string name, int start, int width, std::string value)
{
    Field f(std::move(name), start, width, FieldKind::Text);
    f.constant_ = std::move(value);
    f.isConstant_ = true;
    return f;
}

// Has no name of its own; the layout names it after its positions, so that several blanks in a
// record do not collide in the index.
Field Field::blank(int start, int width, char fill)
{
    Field f("", start, width, FieldKind::Text);
    f.isBlank_ = true;
    f.fill_ = fill;
    return f;
}

Record::Record(const RecordLayout& layout) : layout_(&layout), values_(layout.fields().size()) {}

// Only the name is checked here, and an unknown one throws. Whether the value suits the field is
// found out by encode().
Record& Record::set(std::string_view field, FieldValue value)
{
    values_[layout_->indexOf(field)] = std::move(value);
    return *this;
}

const FieldValue& Record::get(std::string_view field) const
{
    return values_[layout_->indexOf(field)];
}

// Fields may be given in any order, but after sorting each must start right after the one before
// it, and the last must end at `length`. A wrong table thus throws when the layout is built, not
// when a line is written.
RecordLayout::RecordLayout(std::string name, int length, std::vector<Field> fields)
    : name_(std::move(name)), length_(length), fields_(std::move(fields))
{
    std::stable_sort(fields_.begin(), fields_.end(),
                     [](const Field& a, const Field& b) { return a.start() < b.start(); });
    // The first position not yet covered. With fields at 1 to 5 and 7 to 10, it is 6 when the
    // second is reached, and position 6 is reported as belonging to no field.
    int next = 1;
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        Field& f = fields_[i];
        if (f.isBlank_)
            f.name_ = "brancos (" + positions(f) + ")";
        if (f.width() <= 0)
            fail(f, "a largura deve ser positiva");
        if (f.start() < next) {
            const Field& prev = fields_[i - 1];
            fail(f, "as " + positions(f) + " sobrepõem o campo " + quoted(prev.name()) + " (" + positions(prev) + ")");
        }
        if (f.start() > next)
            throw RecordError(name_, "", "as posições " + std::to_string(next) + " a " + std::to_string(f.start() - 1)
                                             + " não pertencem a nenhum campo");
        next = f.end() + 1;
        // Names must be unique, because set() and get() find a field by name alone.
        if (!index_.emplace(f.name(), i).second)
            fail(f, "o nome se repete");
        // Compared in characters, so an accented constant is not taken for longer than its field.
        if (f.isConstant_ && characters(f.constant_) != static_cast<std::size_t>(f.width()))
            fail(f, "a constante " + quoted(f.constant_) + " não tem a largura do campo, " + std::to_string(f.width()));
        if (f.kind() == FieldKind::Amount && (f.decimals_ < 0 || f.decimals_ > 9))
            fail(f, "as casas decimais devem estar entre 0 e 9");
        if (f.kind() == FieldKind::Date) {
            const auto tokens = dateTokens(f.format_);
            if (tokens.empty())
                fail(f, "o formato de data " + quoted(f.format_) + " não é formado por DD, MM, YYYY, YY, HH, MI e SS");
            // One letter per token: 'Y' and 'y' tell the long year from the short one, and 'I'
            // stands for minutes because 'M' is the month. encodeField() and decodeField() switch
            // on these letters.
            for (auto t : tokens)
                f.dateParts_.push_back(t == "YYYY" ? 'Y' : t == "YY" ? 'y' : t == "MI" ? 'I' : t[0]);
        }
        // One position may go to the minus, and at least one must be left for a digit.
        if ((f.kind() == FieldKind::Digits || f.kind() == FieldKind::Amount) && f.sign_ != Sign::Unsigned && f.width() < 2)
            fail(f, "um campo com sinal precisa de duas posições ou mais");
    }
    // Catches a record whose last field ends too early or too late, and one with no fields at all.
    if (next - 1 != length_)
        throw RecordError(name_, "", "os campos ocupam " + std::to_string(next - 1) + " posições e o registro tem "
                                         + std::to_string(length_));
}

std::size_t RecordLayout::indexOf(std::string_view field) const
{
    auto it = index_.find(field);
    if (it == index_.end())
        throw RecordError(name_, std::string(field), "o registro não tem esse campo");
    return it->second;
}

// Must not return: callers go on to use the pointer or value whose absence they have just
// reported.
void RecordLayout::fail(const Field& f, const std::string& message) const
{
    throw RecordError(name_, f.name(), message);
}

void RecordLayout::failAt(const Field& f, const std::string& message) const
{
    throw RecordError(name_, f.name(), message + " (" + positions(f) + ")");
}

// Fields left out stay null, which is accepted only for optional, constant and blank ones. If a
// name comes twice, the last value counts.
std::string RecordLayout::encode(std::initializer_list<std::pair<std::string_view, FieldValue>> values) const
{
    Record r(*this);
    for (const auto& [name, value] : values)
        r.set(name, value);
    return encode(r);
}

std::string RecordLayout::encode(const Record& values) const
{
    // Values are matched to fields by index, so a record made from another layout object of the
    // same name must have the same fields in the same order.
    if (&values.layout() != this && values.layout().name() != name_)
        throw RecordError(name_, "", "os valores são de outro registro, " + values.layout().name());
    std::string out;
    // The length counts characters while the buffer holds bytes; the extra 16 leave room for some
    // accented letters.
    out.reserve(static_cast<std::size_t>(length_) + 16);
    for (std::size_t i = 0; i < fields_.size(); ++i)
        encodeField(fields_[i], values.values_[i], out);
    return out;
}

// Appends exactly the field's width in characters, or throws. Blanks, constants and null values
// are settled first, so the code for each kind always has a value to work with.
void RecordLayout::encodeField(const Field& f, const FieldValue& v, std::string& out) const
{
    const auto width = static_cast<std::size_t>(f.width());
    auto place = [&](std::string_view content) {
        // `content` fits: fill it to the width on the side its alignment leaves free.
        const std::size_t n = characters(content);
        if (f.align_ == Align::Right)
            out.append(width - n, f.fill_).append(content);
        else
            out.append(content).append(width - n, f.fill_);
    };
    if (f.isBlank_) {
        // A value set on a blank field is ignored.
        out.append(width, f.fill_);
        return;
    }
    if (f.isConstant_) {
        // Null is accepted, so callers need not set constants; so is the constant itself, which is
        // what decode() puts in the record.
        if (!v.isNull() && !(v.text() && *v.text() == f.constant_))
            fail(f, "o campo é fixo em " + quoted(f.constant_));
        out.append(f.constant_);
        return;
    }
    if (v.isNull()) {
        if (!f.optional_)
            fail(f, "falta o valor (" + positions(f) + ")");
        // An absent value is written as fill alone, the form that decodeField() reads back as
        // null.
        out.append(width, f.fill_);
        return;
    }

    if (f.kind() == FieldKind::Text) {
        const std::string* t = v.text();
        if (!t)
            fail(f, "o campo é de texto e o valor não");
        // A line break inside a field would split the record into two lines.
        if (t->find_first_of("\r\n") != std::string::npos)
            fail(f, "o texto tem uma quebra de linha");
        const std::size_t n = characters(*t);
        // A longer text is an error unless the field allows cutting, and the cut then falls
        // between characters.
        if (n > width) {
            if (!f.cut_)
                fail(f, "o texto " + quoted(*t) + " tem " + std::to_string(n) + " caracteres e o campo, "
                            + std::to_string(width) + " (" + positions(f) + ")");
            place(t->substr(0, bytesOfCharacters(*t, width)));
            return;
        }
        place(*t);
        return;
    }

    if (f.kind() == FieldKind::Date) {
        const base::DateTime* d = v.date();
        if (!d)
            fail(f, "o campo é de data e o valor não");
        // Four digits are all that the year token has; a year outside this range would lose digits
        // in twoDigits().
        if (d->year() < 0 || d->year() > 9999)
            fail(f, "o ano " + std::to_string(d->year()) + " não cabe no formato " + f.format_);
        // The pivot opens a window of a hundred years: with 30, from 1930 to 2029. The year 1929
        // is refused because it would be written as 29 and read back as 2029.
        if (f.pivot_ >= 0 && (d->year() < 1900 + f.pivot_ || d->year() > 1999 + f.pivot_))
            fail(f, "o ano " + std::to_string(d->year()) + " não se lê de volta com dois algarismos (de "
                        + std::to_string(1900 + f.pivot_) + " a " + std::to_string(1999 + f.pivot_) + ")");
        for (char part : f.dateParts_) {
            switch (part) {
            case 'Y': out += twoDigits(d->year() / 100); out += twoDigits(d->year() % 100); break;
            case 'y': out += twoDigits(d->year() % 100); break;
            case 'D': out += twoDigits(d->day()); break;
            case 'M': out += twoDigits(d->month()); break;
            case 'H': out += twoDigits(d->hour()); break;
            case 'I': out += twoDigits(d->minute()); break;
            default: out += twoDigits(d->second()); break;
            }
        }
        return;
    }

    // Digits and amounts: the digits of the value and its sign.
    Digits digits;
    if (f.kind() == FieldKind::Digits) {
        if (auto i = v.integer()) {
            digits = {absDigits(*i), *i < 0};
        } else if (auto x = v.number()) {
            // NaN fails the first comparison, since it equals nothing, and infinity the second.
            // The limit of 1e18 also keeps the conversion to int64 in range.
            if (*x != base::decimal::trunc(*x) || std::abs(*x) >= 1e18)
                fail(f, "o valor " + base::decimal::toPlain(*x) + " não é um número inteiro");
            const auto i64 = static_cast<std::int64_t>(*x);
            digits = {absDigits(i64), i64 < 0};
        } else if (auto t = v.text()) {
            std::string_view s = *t;
            const bool negative = !s.empty() && s.front() == '-';
            if (negative)
                s.remove_prefix(1);
            if (!base::text::isDigits(s))
                fail(f, "o valor " + quoted(*t) + " não é formado só por algarismos");
            // "-000" is not negative. Leading zeros of a text are kept and count toward the width,
            // so "00123" does not fit a field of four positions.
            digits = {std::string(s), negative && s.find_first_not_of('0') != std::string_view::npos};
        } else {
            fail(f, "o campo é numérico e o valor não");
        }
    } else {
        const int d = f.decimals_;
        if (auto m = v.money()) {
            base::Money value = *m;
            // Only a field with fewer decimals than Money can lose any. The loss is an error
            // unless the field asks for rounding.
            if (d < base::Money::kDecimals && value.rounded(d) != value) {
                if (!f.round_)
                    fail(f, "o valor " + value.toString(',') + " tem mais casas decimais que as " + std::to_string(d)
                                + " do campo");
                value = value.rounded(d);
            }
            const std::int64_t units = value.units();
            // The division is exact, as the value has just been brought to d decimals: with two
            // fewer than Money keeps, the units are divided by 100. With more decimals than Money
            // has, zeros are appended instead.
            std::string s = d <= base::Money::kDecimals
                                ? absDigits(units / pow10(base::Money::kDecimals - d))
                                : absDigits(units) + std::string(static_cast<std::size_t>(d - base::Money::kDecimals), '0');
            digits = {s, units < 0};
        } else if (auto i = v.integer()) {
            // Appending zeros as text avoids the overflow a multiplication could cause: 15 with
            // two decimals becomes "1500".
            digits = {absDigits(*i) + std::string(static_cast<std::size_t>(d), '0'), *i < 0};
        } else if (auto x = v.number()) {
            double value = base::decimal::normalize(*x);
            if (base::decimal::round(value, d) != value) {
                if (!f.round_)
                    fail(f, "o valor " + base::decimal::toPlain(value) + " tem mais casas decimais que as "
                                + std::to_string(d) + " do campo");
                value = base::decimal::round(value, d);
            }
            std::string s = base::decimal::format(value, d, '.', 0);
            const bool negative = !s.empty() && s.front() == '-';
            // Leaves the digits alone: "-12.50" becomes "1250", with the sign kept apart in
            // `negative`.
            s.erase(std::remove_if(s.begin(), s.end(), [](char c) { return c == '-' || c == '.'; }), s.end());
            digits = {s, negative};
        } else {
            fail(f, "o campo é de valor e o valor não");
        }
        // A small negative value may round to zero, such as -0.004 at two decimals; without its
        // sign it is accepted by an unsigned field as well.
        if (digits.digits.find_first_not_of('0') == std::string::npos)
            digits.negative = false;
        // No leading zeros of their own: the fill gives them.
        const auto first = digits.digits.find_first_not_of('0');
        // Only significant digits may count against the width: 0.05 with two decimals arrives as
        // "005" and goes on as "5". Zero keeps one digit.
        digits.digits = first == std::string::npos ? "0" : digits.digits.substr(first);
    }
    if (digits.negative && f.sign_ == Sign::Unsigned)
        fail(f, "o campo não aceita o valor negativo -" + digits.digits);
    // A leading minus has its position reserved even for positive values, a floating one only when
    // it is needed. In five positions the first kind holds up to 9999, the second up to 99999 but
    // down to -9999.
    const std::size_t room = digits.negative || f.sign_ == Sign::LeadingMinus ? width - 1 : width;
    if (digits.digits.size() > room)
        fail(f, "o valor " + std::string(digits.negative ? "-" : "") + digits.digits + " tem "
                    + std::to_string(digits.digits.size()) + " algarismos e o campo cabe "
                    + std::to_string(room) + " (" + positions(f) + ")");
    if (!digits.negative) {
        place(digits.digits);
        return;
    }
    // The minus takes the first position and the fill goes between it and the digits when they are
    // aligned right: -42 in six positions is "-00042".
    if (f.sign_ == Sign::LeadingMinus) {
        out.push_back('-');
        const std::size_t n = digits.digits.size();
        if (f.align_ == Align::Right)
            out.append(width - 1 - n, f.fill_).append(digits.digits);
        else
            out.append(digits.digits).append(width - 1 - n, f.fill_);
        return;
    }
    // A floating minus stands right before the digits, after any fill: -42 in six positions filled
    // with blanks is "   -42".
    digits.digits.insert(0, 1, '-');
    place(digits.digits);
}

// The line must have exactly the record's length, so its line break has to be removed before the
// call. The first field that cannot be read throws, and no partial record is returned.
Record RecordLayout::decode(std::string_view line) const
{
    const std::size_t n = characters(line);
    if (n != static_cast<std::size_t>(length_))
        throw RecordError(name_, "", "a linha tem " + std::to_string(n) + " caracteres e o registro, "
                                         + std::to_string(length_));
    // With as many characters as bytes, positions serve directly as byte offsets. Otherwise each
    // field's limits are found by counting characters from the start of the line.
    const bool ascii = n == line.size();
    Record r(*this);
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        const Field& f = fields_[i];
        std::string_view text;
        if (ascii) {
            text = line.substr(static_cast<std::size_t>(f.start() - 1), static_cast<std::size_t>(f.width()));
        } else {
            const std::size_t from = bytesOfCharacters(line, static_cast<std::size_t>(f.start() - 1));
            const std::size_t to = bytesOfCharacters(line, static_cast<std::size_t>(f.end()));
            text = line.substr(from, to - from);
        }
        r.values_[i] = decodeField(f, text);
    }
    return r;
}

// Tells record types apart by length and constants without throwing. Other fields are not
// examined, so decode() may still refuse a line that matches, and a layout without constants
// matches any line of its length.
bool RecordLayout::matches(std::string_view line) const
{
    if (characters(line) != static_cast<std::size_t>(length_))
        return false;
    for (const Field& f : fields_) {
        if (!f.isConstant_)
            continue;
        const std::size_t from = bytesOfCharacters(line, static_cast<std::size_t>(f.start() - 1));
        const std::size_t to = bytesOfCharacters(line, static_cast<std::size_t>(f.end()));
        if (line.substr(from, to - from) != f.constant_)
            return false;
    }
    return true;
}

FieldValue RecordLayout::decodeField(const Field& f, std::string_view text) const
{
    if (f.isBlank_)
        return {};
    if (f.isConstant_) {
        if (text != f.constant_)
            failAt(f, "o campo deveria ser " + quoted(f.constant_) + " e é " + quoted(text));
        return std::string(text);
    }
    // Fill alone means absent, so a zero written to an optional zero-filled number also comes back
    // as null.
    if (f.optional_ && text.find_first_not_of(f.fill_) == std::string_view::npos)
        return {};
    // Blanks mean absent in optional numbers and dates too, whatever their fill.
    if (f.optional_ && f.kind() != FieldKind::Text && text.find_first_not_of(' ') == std::string_view::npos)
        return {};
    // Removes fill only from the side where encodeField() puts it: a left-aligned text keeps its
    // leading blanks but loses trailing ones that were part of the value.
    auto trimFill = [&](std::string_view s) {
        if (f.align_ == Align::Left) {
            const auto last = s.find_last_not_of(f.fill_);
            return last == std::string_view::npos ? std::string_view() : s.substr(0, last + 1);
        }
        const auto first = s.find_first_not_of(f.fill_);
        return first == std::string_view::npos ? std::string_view() : s.substr(first);
    };

    if (f.kind() == FieldKind::Text)
        return std::string(trimFill(text));

    if (f.kind() == FieldKind::Date) {
        // Parts missing from the format keep these values: "0830" read as HHMI is 08:30 on
        // 30/12/1899.
        int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0;
        std::size_t at = 0;
        for (char token : f.dateParts_) {
            const std::size_t size = token == 'Y' ? 4 : 2;
            std::string_view part = text.substr(at, size);
            at += size;
            if (!base::text::isDigits(part))
                failAt(f, quoted(text) + " não é uma data no formato " + f.format_);
            int value = 0;
            std::from_chars(part.data(), part.data() + part.size(), value);
            switch (token) {
            case 'Y': year = value; break;
            // With a pivot of 30, 30 to 99 become 1930 to 1999 and 00 to 29 become 2000 to 2029.
            // Without a pivot every short year falls in 2000 to 2099.
            case 'y': year = (f.pivot_ >= 0 && value >= f.pivot_ ? 1900 : 2000) + value; break;
            case 'M': month = value; break;
            case 'D': day = value; break;
            case 'H': hour = value; break;
            case 'I': minute = value; break;
            default: second = value; break;
            }
        }
        if (!base::DateTime::validParts(year, month, day, hour, minute, second))
            failAt(f, quoted(text) + " não é uma data válida no formato " + f.format_);
        return base::DateTime::fromParts(year, month, day, hour, minute, second);
    }

    // Digits and amounts: the sign, then digits.
    std::string_view s = text;
    bool negative = false;
    // Only the sign style of the field is recognized; any other minus stays in the text and fails
    // the digit check below.
    if (f.sign_ == Sign::LeadingMinus && !s.empty() && s.front() == '-') {
        negative = true;
        s.remove_prefix(1);
    } else if (f.sign_ == Sign::FloatingMinus) {
        const auto minus = s.find('-');
        // Only fill may come before the minus: "000-42" is -42, while "1-2" is left whole and
        // refused.
        if (minus != std::string_view::npos && s.substr(0, minus).find_first_not_of(f.fill_) == std::string_view::npos) {
            negative = true;
            s.remove_prefix(minus + 1);
        }
    }
    // Fill such as blanks must go before the digit check. Zeros may stay, being digits themselves.
    if (f.fill_ != '0')
        s = trimFill(s);
    if (!base::text::isDigits(s))
        failAt(f, quoted(text) + " não é formado só por algarismos");
    // Returned as text, so that leading zeros survive; toInteger() gives the number.
    if (f.kind() == FieldKind::Digits)
        return (negative ? "-" : "") + std::string(s);

    const int d = f.decimals_;
    const auto first = s.find_first_not_of('0');
    const std::string_view significant = first == std::string_view::npos ? std::string_view("0") : s.substr(first);
    if (d <= base::Money::kDecimals) {
        std::int64_t whole = 0;
        auto [ptr, ec] = std::from_chars(significant.data(), significant.data() + significant.size(), whole);
        const std::int64_t scale = pow10(base::Money::kDecimals - d);
        // Dividing the limit by the scale finds an overflow before the multiplication below could
        // cause it.
        if (ec != std::errc() || whole > std::numeric_limits<std::int64_t>::max() / scale)
            failAt(f, "o valor " + std::string(text) + " é grande demais");
        const std::int64_t units = whole * scale;
        return base::Money::fromUnits(negative ? -units : units);
    }
    std::string plain(significant);
    // Makes sure that a digit is left before the point: with six decimals, "42" is padded to
    // "0000042" and becomes "0.000042".
    if (plain.size() <= static_cast<std::size_t>(d))
        plain.insert(0, static_cast<std::size_t>(d) - plain.size() + 1, '0');
    plain.insert(plain.size() - static_cast<std::size_t>(d), 1, '.');
    auto value = base::decimal::parse(plain);
    return negative ? -*value : *value;
}

} // namespace textfile
