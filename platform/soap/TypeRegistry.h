#pragma once
// The type registry: the namespace and XML name of each class and type, and the item names of
// array members. Registrations are kept in the order they were made; a lock guards every
// registration and every lookup, so lookups may come from any thread.
//
// - A second registration of a class or type already registered is ignored: the first stays.
// - A class's XML name is its registered external name where that is not empty, else its name.
// - A namespace and an XML name give the first registration that matches (so a type class
//   registered before its element class, and the contract loaded first, answer).

#include "soap/AttributeList.h"
#include "soap/Descriptors.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace soap {

class TextPool;

// The object options of a class registration; only the default is used.
enum class ObjectOptions : std::uint8_t { Default };

struct XmlName {
    std::string uri;
    std::string name;
    bool operator==(const XmlName&) const = default;
};

class TypeRegistry {
public:
    // One registration call, as the registry holds it (its texts live as long as the registry).
    struct Entry {
        enum class Call : std::uint8_t { XSClass, XSInfo, ExternalPropName };
        std::uint64_t sequence;
        const TypeInfo* type; // the class or type; for ExternalPropName, the holder
        std::string_view uri;
        std::string_view name;    // the registered name; for ExternalPropName, the member
        std::string_view extName; // for ExternalPropName, the attribute list's text
        Call call;
        bool isScalar = false;
        ObjectOptions options = ObjectOptions::Default;
    };

    TypeRegistry();
    ~TypeRegistry();
    TypeRegistry(const TypeRegistry&) = delete;
    TypeRegistry& operator=(const TypeRegistry&) = delete;

    void RegisterXSClass(const ClassInfo& cls, std::string_view uri, std::string_view name,
                         std::string_view extName = {}, bool isScalar = false,
                         ObjectOptions multiRefOpt = ObjectOptions::Default);
    // An array type, an enumeration, a named text type or a byte array.
    void RegisterXSInfo(const TypeInfo& info, std::string_view uri, std::string_view name,
                        std::string_view extName = {});
    // The item name of an array member: `externalName` is an attribute list with the key
    // ArrayItemName. The member must be an array member of the holder.
    void RegisterExternalPropName(const ClassInfo& holder, std::string_view internalName,
                                  std::string_view externalName);

    bool registered(const TypeInfo& type) const;
    // The namespace and XML name of a registered class or type; none when it is not registered.
    std::optional<XmlName> xmlName(const TypeInfo& type) const;
    // The class or type that a value of this XML type is read into; null when none matches.
    const TypeInfo* find(std::string_view uri, std::string_view name) const;
    // The element name of each item of an array member: the registered item name, else the XML
    // name of the item type.
    std::string itemName(const ClassInfo& holder, std::string_view member) const;
    // The attribute list registered for a member, as it was given; empty when none.
    std::string externalPropName(const ClassInfo& holder, std::string_view member) const;

    std::vector<Entry> entries() const;
    std::size_t size() const;

private:
    struct NameHash {
        std::size_t operator()(const std::pair<std::string_view, std::string_view>& k) const;
    };
    struct Item {
        std::uint32_t entry;
        std::string_view itemName;
    };

    std::optional<XmlName> xmlNameLocked(const TypeInfo& type) const;

    mutable std::mutex lock_;
    std::unique_ptr<TextPool> texts_;
    std::deque<Entry> entries_;
    std::unordered_map<const TypeInfo*, std::uint32_t> byType_;
    // The first registration of each namespace and XML name.
    std::unordered_map<std::pair<std::string_view, std::string_view>, std::uint32_t, NameHash> byXmlName_;
    std::map<std::pair<const ClassInfo*, std::string_view>, Item> items_;
};

namespace detail {
// The order of registration calls across both registries, for the dump.
std::uint64_t nextSequence();
} // namespace detail

} // namespace soap
