#include "soap/AttributeList.h"

#include "soap/Error.h"

#include <cctype>

namespace soap {
namespace {

[[noreturn]] void malformed(std::string_view text, std::size_t at, const std::string& why)
{
    throw Error("Malformed attribute list \"" + std::string(text) + "\": " + why + " at character "
                + std::to_string(at + 1));
}

} // namespace

AttributeList AttributeList::parse(std::string_view text, std::initializer_list<std::string_view> keys)
{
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
    for (;;) {
        const std::size_t keyAt = i;
        while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i])))
            ++i;
        if (i == keyAt)
            malformed(text, i, "expected a key");
        std::string key(text.substr(keyAt, i - keyAt));
        bool known = false;
        for (std::string_view k : keys)
            known = known || k == key;
        if (!known)
            malformed(text, keyAt, "the key " + key + " is not one of this registration's");
        for (const auto& [k, v] : list.entries_)
            if (k == key)
                malformed(text, keyAt, "the key " + key + " is given twice");
        expect('=');
        expect('"');
        const std::size_t valueAt = i;
        while (i < text.size() && text[i] != '"')
            ++i;
        if (i >= text.size())
            malformed(text, i, "the value has no closing '\"'");
        list.entries_.emplace_back(std::move(key), std::string(text.substr(valueAt, i - valueAt)));
        ++i;
        if (i < text.size() && text[i] == ']') {
            ++i;
            break;
        }
        expect(',');
        expect(' ');
    }
    if (i != text.size())
        malformed(text, i, "unexpected text after ']'");
    return list;
}

std::optional<std::string_view> AttributeList::value(std::string_view key) const
{
    for (const auto& [k, v] : entries_)
        if (k == key)
            return v;
    return std::nullopt;
}

std::string returnNameList(std::string_view returnName)
{
    return "[ReturnName=\"" + std::string(returnName) + "\"]";
}

std::string namespaceList(std::string_view ns, std::string_view itemName)
{
    std::string entries;
    if (!ns.empty())
        entries = "Namespace=\"" + std::string(ns) + "\"";
    if (!itemName.empty())
        entries += (entries.empty() ? "" : ", ") + std::string("ArrayItemName=\"") + std::string(itemName) + "\"";
    return entries.empty() ? std::string() : "[" + entries + "]";
}

std::string itemNameList(std::string_view itemName)
{
    return "[ArrayItemName=\"" + std::string(itemName) + "\"]";
}

} // namespace soap
