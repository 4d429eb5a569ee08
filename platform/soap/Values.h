#pragma once
// The plain values a record holds besides text and numbers: an any-type value, a byte array and
// a reference-counted XML document.

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace soap {

// An any-type (variant) value: null, Boolean, 32- or 64-bit integer, double or text.
using AnyValue = std::variant<std::monostate, bool, std::int32_t, std::int64_t, double, std::string>;

using ByteArray = std::vector<std::uint8_t>;

// A shared, immutable XML document (the schema a service sends ahead of a data set). Copies
// share the document; it is released with its last holder. An empty handle holds none.
class XmlDocument {
public:
    XmlDocument() = default;
    explicit XmlDocument(std::string xml) : xml_(std::make_shared<const std::string>(std::move(xml))) {}

    bool empty() const { return !xml_; }
    const std::string& xml() const;
    long holders() const { return xml_.use_count(); }

private:
    std::shared_ptr<const std::string> xml_;
};

inline const std::string& XmlDocument::xml() const
{
    static const std::string none;
    return xml_ ? *xml_ : none;
}

} // namespace soap
