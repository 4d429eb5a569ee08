#pragma once
// Fixed-width records, as the state declarations (GIA, Sintegra, DMA, DIME, DIEF) and the CNAB
// remittance and return files lay them out: a record is a line of fields, each at a position and
// of a width the official layout gives, with one encoder (values to a line) and one decoder (a
// line to values).
//
//   const textfile::RecordLayout kHeader("CNAB 240, header de arquivo", 240, {
//       Field::constant("banco", 1, 3, "341"),
//       Field::digits("lote", 4, 4),
//       Field::text("nome_empresa", 73, 30).cut(),
//       Field::amount("valor", 120, 15, 2),
//       Field::date("data_geracao", 144, "DDMMYYYY"),
//       Field::blank(152, 89),
//       ...});
//   std::string linha = kHeader.encode({{"lote", 0}, {"nome_empresa", nome}, ...});
//
// Positions count from 1, as the official layouts number them; widths count characters (a
// character is one byte of the Windows-1252 file the line goes to). A layout whose fields
// overlap, leave a gap or do not end at the record's length is refused when it is built. A value
// that does not fit its field is refused (RecordError naming the record and the field), never cut:
// a text is cut only when its field says so (cut()), an amount with more decimals than its field
// is rounded only when the field says so (round()).
//
// Kinds and their defaults:
//   digits   right-aligned, zero-filled; an integer or a text of digits (leading zeros kept)
//   text     left-aligned, blank-filled; a text without line breaks
//   amount   right-aligned, zero-filled, `decimals` implied decimals, no separator
//   date     its format, made of DD, MM, YYYY, YY, HH (0-23), MI, SS and nothing else
// Sign policy of digits and amounts: unsigned (a negative value is refused), a leading minus in
// the first position ("-0001234"), or a floating minus just before the first digit, with the
// zeros before it ("000-1234", the form that formatting with blanks and then turning the blanks
// into zeros gives). A field without a value is refused unless it is optional(): then it is all
// fill ("00000000" for a date, blanks for a text).

#include "base/DateTime.h"
#include "base/Money.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace textfile {

class RecordLayout;

// A value wider than its field, a line of another length, a layout with overlapping fields...:
// the message names the record and the field, in the words the user reads.
class RecordError : public std::runtime_error {
public:
    RecordError(std::string record, std::string field, const std::string& message);
    const std::string& record() const { return record_; }
    const std::string& field() const { return field_; }

private:
    std::string record_;
    std::string field_;
};

// The value of one field: nothing, a text, an integer, a number, an amount or a date.
class FieldValue {
public:
    FieldValue() = default;
    FieldValue(std::string text) : v_(std::move(text)) {}
    FieldValue(std::string_view text) : v_(std::string(text)) {}
    FieldValue(const char* text) : v_(std::string(text)) {}
    FieldValue(int value) : v_(std::int64_t{value}) {}
    FieldValue(std::int64_t value) : v_(value) {}
    FieldValue(double value) : v_(value) {}
    FieldValue(base::Money value) : v_(value) {}
    FieldValue(base::DateTime value) : v_(value) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(v_); }
    const std::string* text() const { return std::get_if<std::string>(&v_); }
    const std::int64_t* integer() const { return std::get_if<std::int64_t>(&v_); }
    const double* number() const { return std::get_if<double>(&v_); }
    const base::Money* money() const { return std::get_if<base::Money>(&v_); }
    const base::DateTime* date() const { return std::get_if<base::DateTime>(&v_); }

    // A decoded digits field as a number (leading zeros dropped); nullopt when it is no integer.
    std::optional<std::int64_t> toInteger() const;

    bool operator==(const FieldValue&) const = default;

private:
    std::variant<std::monostate, std::string, std::int64_t, double, base::Money, base::DateTime> v_;
};

enum class FieldKind { Digits, Text, Amount, Date };
enum class Align { Left, Right };
enum class Sign { Unsigned, LeadingMinus, FloatingMinus };

class Field {
public:
    static Field digits(std::string name, int start, int width);
    static Field text(std::string name, int start, int width);
    static Field amount(std::string name, int start, int width, int decimals);
    static Field date(std::string name, int start, std::string format);
    // A fixed text (a record type, a bank code), written as it stands; the decoder checks it.
    static Field constant(std::string name, int start, int width, std::string value);
    // Blanks (FEBRABAN's "Brancos"), written and not checked when read.
    static Field blank(int start, int width, char fill = ' ');

    Field& fill(char c) { fill_ = c; return *this; }
    Field& align(Align a) { align_ = a; return *this; }
    Field& sign(Sign s) { sign_ = s; return *this; }
    // A longer text is cut to the width (the layout says to cut it).
    Field& cut() { cut_ = true; return *this; }
    // An amount with more decimals is rounded half away from zero to the field's.
    Field& round() { round_ = true; return *this; }
    // No value writes the field all fill; an all-fill field reads as no value, and so does a
    // numeric or date field of blanks (a return file's "no date", "no amount").
    Field& optional() { optional_ = true; return *this; }
    // A two-digit year (YY) of `pivot` or more is 19yy, below it 20yy (pivot 70: 1970 to 2069);
    // a date outside those hundred years is refused when written. Without it YY is always 20yy.
    Field& pivotYear(int pivot) { pivot_ = pivot; return *this; }

    const std::string& name() const { return name_; }
    int start() const { return start_; }
    int width() const { return width_; }
    int end() const { return start_ + width_ - 1; }
    FieldKind kind() const { return kind_; }
    bool isConstant() const { return isConstant_; }

private:
    friend class RecordLayout;
    Field(std::string name, int start, int width, FieldKind kind);

    std::string name_;
    int start_ = 0;
    int width_ = 0;
    FieldKind kind_ = FieldKind::Text;
    int decimals_ = 0;
    std::string format_;   // date
    std::vector<char> dateParts_; // the tokens of format_: 'Y' (4), 'y' (2), 'D', 'M', 'H', 'I', 'S'
    std::string constant_; // constant
    bool isConstant_ = false;
    bool isBlank_ = false;
    char fill_ = ' ';
    Align align_ = Align::Left;
    Sign sign_ = Sign::Unsigned;
    bool cut_ = false;
    bool round_ = false;
    bool optional_ = false;
    int pivot_ = -1;
};

// The values of one record of a layout, by field name.
class Record {
public:
    explicit Record(const RecordLayout& layout);
    // Raises RecordError when the layout has no such field.
    Record& set(std::string_view field, FieldValue value);
    const FieldValue& get(std::string_view field) const;
    const RecordLayout& layout() const { return *layout_; }

private:
    friend class RecordLayout;
    const RecordLayout* layout_;
    std::vector<FieldValue> values_;
};

class RecordLayout {
public:
    // Raises RecordError when the fields overlap, leave a gap, pass or fall short of `length`,
    // repeat a name, or declare what their kind cannot hold.
    RecordLayout(std::string name, int length, std::vector<Field> fields);

    // The line of `values` (no line end); constants and blanks need no value.
    std::string encode(const Record& values) const;
    std::string encode(std::initializer_list<std::pair<std::string_view, FieldValue>> values) const;
    // The values of `line`: texts trimmed of their fill, digits as written (with "-" before
    // them when signed and negative), amounts as Money (as double beyond four decimals), dates
    // as DateTime. A line of another length, digits that are not digits, an impossible date or
    // a constant that differs raise RecordError; a field's message names its positions.
    Record decode(std::string_view line) const;
    // Whether `line` has the record's length and its constants (a return file's record types).
    bool matches(std::string_view line) const;

    const std::string& name() const { return name_; }
    int length() const { return length_; }
    const std::vector<Field>& fields() const { return fields_; }
    // The index of `field` in fields(); raises RecordError when there is none.
    std::size_t indexOf(std::string_view field) const;

private:
    void encodeField(const Field& f, const FieldValue& v, std::string& out) const;
    FieldValue decodeField(const Field& f, std::string_view text) const;
    [[noreturn]] void fail(const Field& f, const std::string& message) const;
    // The same, the field's positions after the message (what a reader of a file needs).
    [[noreturn]] void failAt(const Field& f, const std::string& message) const;

    std::string name_;
    int length_;
    std::vector<Field> fields_;
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, std::size_t, NameHash, std::equal_to<>> index_;
};

} // namespace textfile
