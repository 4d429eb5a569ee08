#pragma once
// An attribute list of a registration: '[', one or more entries separated by a comma and a
// blank, ']'; an entry is a key, '=' and the value in double quotes:
//   [ReturnName="BuscarCTesResult"]
//   [Namespace="...", ArrayItemName="TokenNF"]
// The empty text is the empty list. The list keeps its text as given, so it is written back
// unchanged.

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace soap {

class AttributeList {
public:
    AttributeList() = default;
    // Refuses a malformed text, or a key outside `keys`, quoting the text and the place.
    static AttributeList parse(std::string_view text, std::initializer_list<std::string_view> keys);

    const std::string& text() const { return text_; }
    bool empty() const { return entries_.empty(); }
    const std::vector<std::pair<std::string, std::string>>& entries() const { return entries_; }
    std::optional<std::string_view> value(std::string_view key) const;

private:
    std::string text_;
    std::vector<std::pair<std::string, std::string>> entries_;
};

// The attribute lists the registrations of the system write.
std::string returnNameList(std::string_view returnName);
std::string namespaceList(std::string_view ns, std::string_view itemName);
std::string itemNameList(std::string_view itemName);

} // namespace soap
