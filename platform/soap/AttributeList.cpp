/*
 * Reads an attribute list in one pass from left to right, with the index i as the reading
 * position. expect steps over the fixed characters, keys and values are cut out as views of the
 * caller's text, and a departure from the format throws through malformed. value then searches the
 * parsed entries.
 */
#include "soap/AttributeList.h"

#include "soap/Error.h"

#include <cctype>

namespace soap {
namespace {

[[noreturn]] void malformed(std::string_view text, std::size_t at, const std::string& why)
{
    // The index counts from 0, the place in the message from 1.
    throw Error("Malformed attribute list \"" + std::string(text) + "\": " + why + " at character "
                + std::to_string(at + 1));
}

} // namespace

AttributeList AttributeList::parse(std::string_view text, std::initializer_list<std::string_view> keys)
{
    // entries_ has four places. As each entry needs a listed key that is not yet used, this bound
    // also keeps count_ within the array.
    if (keys.size() > 4)
        throw Error("an attribute list has at most four keys");
    AttributeList list;
    list.text_ = text;
    if (text.empty())
        return list;
    std::size_t i = 0;
    auto expect = [&](char c) {
        if (i >= text.size() || text[i] != c)
            malformed(text, i, std::string("expected '") + c + "'");
        ++i;
    };
    expect('[');
    // In [ReturnName="BuscarCTesResult"] the key starts at index 1, the value at 13, its closing
    // quote is at 29 and the bracket at 30.
    for (;;) {
        const std::size_t keyAt = i;
        while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i])))
            ++i;
        if (i == keyAt)
            malformed(text, i, "expected a key");
        const std::string_view key = text.substr(keyAt, i - keyAt);
        bool known = false;
        for (std::string_view k : keys)
            known = known || k == key;
        if (!known)
            malformed(text, keyAt, "the key " + std::string(key) + " is not one of this registration's");
        for (const Entry& e : list.entries())
            if (e.key == key)
                malformed(text, keyAt, "the key " + std::string(key) + " is given twice");
        expect('=');
        expect('"');
        const std::size_t valueAt = i;
        // There is no escape for a quote: the first one ends the value, which may be empty.
        while (i < text.size() && text[i] != '"')
            ++i;
        if (i >= text.size())
            malformed(text, i, "the value has no closing '\"'");
        list.entries_[list.count_++] = {key, text.substr(valueAt, i - valueAt)};
        ++i;
        if (i < text.size() && text[i] == ']') {
            ++i;
            break;
        }
        // After the comma and the blank the loop demands another key, so a trailing separator is
        // refused.
        expect(',');
        expect(' ');
    }
    if (i != text.size())
        malformed(text, i, "unexpected text after ']'");
    return list;
}

std::optional<std::string_view> AttributeList::value(std::string_view key) const
{
    for (const Entry& e : entries())
        if (e.key == key)
            return e.value;
    // Keeps a missing key apart from one whose value is empty.
    return std::nullopt;
}

} // namespace soap
