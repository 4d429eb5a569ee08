#pragma once
// An attribute list of a registration: '[', one or more entries separated by a comma and a
// blank, ']'; an entry is a key, '=' and the value in double quotes:
//   [ReturnName="BuscarCTesResult"]
//   [Namespace="...", ArrayItemName="TokenNF"]
// The empty text is the empty list. A list is a view of its text, kept as given (so it is written
// back unchanged): it is valid as long as the text is.

#include <array>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace soap {

class AttributeList {
public:
    struct Entry {
        std::string_view key, value;
    };

    AttributeList() = default;
    // Refuses a malformed text, or a key outside `keys` (each key once), quoting the text and the
    // place.
    static AttributeList parse(std::string_view text, std::initializer_list<std::string_view> keys);

    std::string_view text() const { return text_; }
    bool empty() const { return count_ == 0; }
    std::span<const Entry> entries() const { return {entries_.data(), count_}; }
    std::optional<std::string_view> value(std::string_view key) const;

private:
    std::string_view text_;
    std::array<Entry, 4> entries_{};
    std::size_t count_ = 0;
};

} // namespace soap
