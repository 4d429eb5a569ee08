#include "sqlfuncs/Utf8.h"
#include "Functions.h"
#include "OracleError.h"

#include <algorithm>
#include <optional>

namespace sqlfuncs::fn {
namespace {

// Longest text LPAD and RPAD build, in characters: far beyond Oracle's 32767, short of
// exhausting memory on a mistyped width.
constexpr std::int64_t kMaxPadWidth = 1000000;

void pad(FunctionCall& c, bool left)
{
    if (c.anyNull()) {
        c.setNull();
        return;
    }
    const std::int64_t width = *c.integer(1);
    if (width <= 0) {
        c.setNull();
        return;
    }
    if (width > kMaxPadWidth)
        throw OracleError("ORA-01489: result of string concatenation is too long");
    std::u32string s = utf8::decode(*c.text(0));
    const auto n = static_cast<std::size_t>(width);
    if (s.size() >= n) {
        s.resize(n);
        c.setText(utf8::encode(s));
        return;
    }
    const std::u32string fill = c.count() > 2 ? utf8::decode(*c.text(2)) : std::u32string(U" ");
    std::u32string padding;
    padding.reserve(n - s.size());
    while (padding.size() < n - s.size())
        padding += fill[padding.size() % fill.size()];
    c.setText(utf8::encode(left ? padding + s : s + padding));
}

enum class Side { Both, Left, Right };

void trimSet(FunctionCall& c, Side side)
{
    if (c.anyNull()) {
        c.setNull();
        return;
    }
    const std::u32string s = utf8::decode(*c.text(0));
    const std::u32string set = c.count() > 1 ? utf8::decode(*c.text(1)) : std::u32string(U" ");
    std::size_t first = 0;
    std::size_t last = s.size();
    if (side != Side::Right)
        while (first < last && set.find(s[first]) != std::u32string::npos)
            ++first;
    if (side != Side::Left)
        while (last > first && set.find(s[last - 1]) != std::u32string::npos)
            --last;
    c.setText(utf8::encode(std::u32string_view(s).substr(first, last - first)));
}

} // namespace

// CONCAT(a, b): a followed by b, where NULL joins as nothing; NULL only when both are NULL.
void concat(FunctionCall& c)
{
    c.setText(c.text(0).value_or(std::string()) + c.text(1).value_or(std::string()));
}

// a || b || ...: the operands' texts one after the other, a NULL operand joining as nothing; NULL
// when nothing is left. Numbers and dates join in the text SQLite's own || gives them.
void concatenate(FunctionCall& c)
{
    std::string out;
    for (int i = 0; i < c.count(); ++i) {
        sqlite3_value* v = c.raw(i);
        if (sqlite3_value_type(v) == SQLITE_NULL)
            continue;
        const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
        if (p)
            out.append(p, static_cast<std::size_t>(sqlite3_value_bytes(v)));
    }
    c.setText(out);
}

// LENGTH(s): the number of characters; NULL for NULL (and so for the empty text).
void length(FunctionCall& c)
{
    const auto s = c.text(0);
    if (!s) {
        c.setNull();
        return;
    }
    c.setInteger(static_cast<std::int64_t>(utf8::length(*s)));
}

// SUBSTR(s, position [, length]): characters from `position` (0 counts as 1, a negative one
// counts back from the end) on, `length` of them or to the end. NULL when the position lies
// outside the text, when length < 1, or for a NULL argument. Fractional numbers are truncated.
void substr(FunctionCall& c)
{
    if (c.anyNull()) {
        c.setNull();
        return;
    }
    const std::u32string s = utf8::decode(*c.text(0));
    const auto n = static_cast<std::int64_t>(s.size());
    std::int64_t position = *c.integer(1);
    if (position == 0)
        position = 1;
    const std::int64_t start = position > 0 ? position - 1 : n + position;
    if (start < 0 || start >= n) {
        c.setNull();
        return;
    }
    std::int64_t count = n - start;
    if (c.count() > 2)
        count = std::min(count, *c.integer(2));
    if (count < 1) {
        c.setNull();
        return;
    }
    c.setText(utf8::encode(std::u32string_view(s).substr(static_cast<std::size_t>(start), static_cast<std::size_t>(count))));
}

// INSTR(s, sub [, position [, occurrence]]): the character position of the occurrence-th `sub`
// in `s`, searching forward from `position` (default 1) or, for a negative position, backward
// from that many characters before the end; 0 when not found or for position 0. Occurrences may
// overlap. An occurrence below 1 is ORA-01428.
void instr(FunctionCall& c)
{
    if (c.anyNull()) {
        c.setNull();
        return;
    }
    const std::u32string s = utf8::decode(*c.text(0));
    const std::u32string sub = utf8::decode(*c.text(1));
    const std::int64_t position = c.count() > 2 ? *c.integer(2) : 1;
    const std::int64_t occurrence = c.count() > 3 ? *c.integer(3) : 1;
    if (occurrence < 1)
        throw OracleError("ORA-01428: argument '" + std::to_string(occurrence) + "' is out of range");
    const auto n = static_cast<std::int64_t>(s.size());
    const auto m = static_cast<std::int64_t>(sub.size());
    if (position == 0 || m > n) {
        c.setInteger(0);
        return;
    }
    auto matchesAt = [&](std::int64_t i) {
        return std::u32string_view(s).substr(static_cast<std::size_t>(i), static_cast<std::size_t>(m)) == sub;
    };
    std::int64_t found = 0;
    if (position > 0) {
        for (std::int64_t i = position - 1; i + m <= n; ++i)
            if (matchesAt(i) && ++found == occurrence) {
                c.setInteger(i + 1);
                return;
            }
    } else {
        for (std::int64_t i = std::min(n + position, n - m); i >= 0; --i)
            if (matchesAt(i) && ++found == occurrence) {
                c.setInteger(i + 1);
                return;
            }
    }
    c.setInteger(0);
}

// LPAD(s, n [, pad]): s padded on the left with `pad` (default one blank) to n characters, or
// cut to its first n characters when longer. NULL for n < 1 or a NULL argument.
void lpad(FunctionCall& c)
{
    pad(c, true);
}

// RPAD(s, n [, pad]): as LPAD, padding on the right.
void rpad(FunctionCall& c)
{
    pad(c, false);
}

// REPLACE(s, search [, replacement]): every `search` in s replaced (removed when the
// replacement is NULL or absent); a NULL search returns s.
void replace(FunctionCall& c)
{
    const auto s = c.text(0);
    if (!s) {
        c.setNull();
        return;
    }
    const auto search = c.text(1);
    if (!search) {
        c.setText(*s);
        return;
    }
    const std::string replacement = c.count() > 2 ? c.text(2).value_or(std::string()) : std::string();
    std::string out;
    std::size_t from = 0;
    for (std::size_t at = s->find(*search); at != std::string::npos; at = s->find(*search, from)) {
        out.append(*s, from, at - from);
        out += replacement;
        from = at + search->size();
    }
    out.append(*s, from, std::string::npos);
    c.setText(out);
}

// TRIM(s [, set]): s without the leading and trailing characters found in `set` (default one
// blank); the rewriter turns TRIM(c FROM s) into TRIM(s, c).
void trim(FunctionCall& c)
{
    trimSet(c, Side::Both);
}

// LTRIM(s [, set]): s without the leading characters found in `set` (default one blank).
void ltrim(FunctionCall& c)
{
    trimSet(c, Side::Left);
}

// RTRIM(s [, set]): s without the trailing characters found in `set` (default one blank).
void rtrim(FunctionCall& c)
{
    trimSet(c, Side::Right);
}

// UPPER(s): every letter in upper case, on Unicode code points (UPPER('ação') = 'AÇÃO').
void upper(FunctionCall& c)
{
    const auto s = c.text(0);
    if (s)
        c.setText(utf8::upper(*s));
    else
        c.setNull();
}

// LOWER(s): every letter in lower case, on Unicode code points.
void lower(FunctionCall& c)
{
    const auto s = c.text(0);
    if (s)
        c.setText(utf8::lower(*s));
    else
        c.setNull();
}

// INITCAP(s): the first letter of each word in upper case, the rest in lower case.
void initcap(FunctionCall& c)
{
    const auto s = c.text(0);
    if (s)
        c.setText(utf8::initcap(*s));
    else
        c.setNull();
}

// TRANSLATE(s, from, to): each character of s found in `from` replaced by the character at the
// same place in `to`, or removed when `to` is shorter; NULL if any argument is NULL.
void translate(FunctionCall& c)
{
    if (c.anyNull()) {
        c.setNull();
        return;
    }
    const std::u32string s = utf8::decode(*c.text(0));
    const std::u32string from = utf8::decode(*c.text(1));
    const std::u32string to = utf8::decode(*c.text(2));
    std::u32string out;
    out.reserve(s.size());
    for (char32_t ch : s) {
        const auto at = from.find(ch);
        if (at == std::u32string::npos)
            out += ch;
        else if (at < to.size())
            out += to[at];
    }
    c.setText(utf8::encode(out));
}

// CHR(n): the character of code n. Codes up to 255 are those of the Latin-1 character set
// (CHR(233) = 'é'); a larger code is read as the bytes of one UTF-8 character, as a Unicode
// database does (CHR(50089) = 'é').
void chr(FunctionCall& c)
{
    const auto n = c.integer(0);
    if (!n) {
        c.setNull();
        return;
    }
    if (*n < 0 || *n > 0xFFFFFFFFLL)
        throw OracleError("ORA-01722: invalid number");
    if (*n < 256) {
        c.setText(utf8::encode(std::u32string(1, static_cast<char32_t>(*n))));
        return;
    }
    std::string bytes;
    for (std::int64_t v = *n; v > 0; v >>= 8)
        bytes.insert(bytes.begin(), static_cast<char>(v & 0xFF));
    const std::u32string decoded = utf8::decode(bytes);
    if (decoded.size() != 1 || utf8::encode(decoded) != bytes || decoded[0] < 0x80 || (decoded[0] >= 0xDC80 && decoded[0] <= 0xDCFF))
        throw OracleError("ORA-01722: invalid number");
    c.setText(bytes);
}

// ASCII(s): the code of the first character of s, in CHR's numbering.
void ascii(FunctionCall& c)
{
    const auto s = c.text(0);
    if (!s) {
        c.setNull();
        return;
    }
    const std::u32string chars = utf8::decode(*s);
    const char32_t first = chars[0];
    if (first < 256) {
        c.setInteger(first);
        return;
    }
    if (first >= 0xDC80 && first <= 0xDCFF) {
        c.setInteger(first - 0xDC00);
        return;
    }
    std::int64_t code = 0;
    for (unsigned char b : utf8::encode(std::u32string(1, first)))
        code = code * 256 + b;
    c.setInteger(code);
}

} // namespace sqlfuncs::fn

namespace sqlfuncs::fn {
namespace {

// Whether `text` matches `pattern` from the given positions: '_' is one character, '%' any run
// of characters; after `escape`, '%', '_' and the escape itself stand for themselves.
bool likeMatch(const std::u32string& pattern, const std::u32string& text, std::optional<char32_t> escape)
{
    std::size_t p = 0;
    std::size_t t = 0;
    std::size_t starP = std::u32string::npos; // the pattern position after the last '%'
    std::size_t starT = 0;                    // the text position that '%' has reached
    while (t < text.size()) {
        if (p < pattern.size()) {
            const char32_t pc = pattern[p];
            if (escape && pc == *escape) {
                if (p + 1 >= pattern.size())
                    throw OracleError("ORA-01424: missing or illegal character following the escape character");
                const char32_t literal = pattern[p + 1];
                if (literal != U'%' && literal != U'_' && literal != *escape)
                    throw OracleError("ORA-01424: missing or illegal character following the escape character");
                if (literal == text[t]) {
                    p += 2;
                    ++t;
                    continue;
                }
            } else if (pc == U'%') {
                starP = ++p;
                starT = t;
                continue;
            } else if (pc == U'_' || pc == text[t]) {
                ++p;
                ++t;
                continue;
            }
        }
        if (starP == std::u32string::npos)
            return false;
        p = starP;
        t = ++starT;
    }
    while (p < pattern.size() && pattern[p] == U'%' && !(escape && pattern[p] == *escape))
        ++p;
    if (escape && p < pattern.size() && pattern[p] == *escape && p + 1 >= pattern.size())
        throw OracleError("ORA-01424: missing or illegal character following the escape character");
    return p == pattern.size();
}

} // namespace

// text LIKE pattern [ESCAPE c], which SQLite calls as LIKE(pattern, text [, c]): Oracle's
// comparison is case-sensitive (SQLite's own ignores ASCII case), counts '_' in characters, and
// is NULL when any operand is NULL or empty. The escape must be one character (ORA-01425).
void like(FunctionCall& c)
{
    if (c.anyNull()) {
        c.setNull();
        return;
    }
    std::optional<char32_t> escape;
    if (c.count() > 2) {
        const std::u32string e = utf8::decode(*c.text(2));
        if (e.size() != 1)
            throw OracleError("ORA-01425: escape character must be character string of length 1");
        escape = e[0];
    }
    c.setInteger(likeMatch(utf8::decode(*c.text(0)), utf8::decode(*c.text(1)), escape) ? 1 : 0);
}

} // namespace sqlfuncs::fn
