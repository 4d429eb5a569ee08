#pragma once
// The registries of each library as its load leaves them, made once per test program, the
// descriptors the tests look up in them, and a writer of every member of a record.

#include "services/Registration.h"
#include "services/copia/Taxassess.h"

#include "soap/Flags.h"
#include "soap/Record.h"

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace services::testing {

inline const Registries& loaded(const Library& library)
{
    static std::map<const Library*, std::unique_ptr<Registries>> all;
    auto& r = all[&library];
    if (!r) {
        r = std::make_unique<Registries>();
        Load(library, *r);
    }
    return *r;
}

inline const Registries& taxassess()
{
    return loaded(TaxassessLibrary());
}

inline const soap::Model& contract(const char* name)
{
    const soap::Model* m = taxassess().contract(name);
    if (!m)
        throw std::runtime_error(std::string("no contract ") + name);
    return *m;
}

inline const soap::ClassInfo& cls(const char* contractName, const char* name)
{
    const soap::ClassInfo* c = contract(contractName).classNamed(name);
    if (!c)
        throw std::runtime_error(std::string("no class ") + name + " in " + contractName);
    return *c;
}

inline const soap::PortTypeInfo& port(const char* name)
{
    return *contract(name).portType(name);
}

// Writes every member of a record: plain values, and down to `depth` levels of records (two
// items in every array of records).
inline void fill(soap::Record& r, int depth)
{
    for (std::size_t i = 0; i < r.type().memberCount(); ++i) {
        const soap::MemberInfo& m = r.member(i);
        switch (m.kind) {
        case soap::Kind::Text: r.setText(i, "x"); break;
        case soap::Kind::UnsignedByte: r.setUnsignedByte(i, 1); break;
        case soap::Kind::Int16: r.setInt16(i, 1); break;
        case soap::Kind::Int32: r.setInt32(i, 1); break;
        case soap::Kind::Int64: r.setInt64(i, 1); break;
        case soap::Kind::Double: r.setReal(i, 1.5); break;
        case soap::Kind::Boolean: r.setBoolean(i, true); break;
        case soap::Kind::Enumeration:
            r.setEnum(i, static_cast<int>(static_cast<const soap::EnumInfo*>(m.type)->values.size()) - 1);
            break;
        case soap::Kind::DateTime: r.setDateTime(i, soap::DateTimeValue::parse("2024-01-31T10:00:00")); break;
        case soap::Kind::Decimal: r.setDecimal(i, soap::DecimalValue::parse("10.25")); break;
        case soap::Kind::Record:
            if (depth > 0) {
                auto child = soap::Record::create(static_cast<const soap::ClassInfo&>(*m.type));
                fill(*child, depth - 1);
                r.setRecord(i, std::move(child));
            }
            break;
        case soap::Kind::RecordArray:
            if (depth > 0) {
                soap::RecordArray items;
                for (int n = 0; n < 2; ++n) {
                    items.push_back(soap::Record::create(
                        static_cast<const soap::ClassInfo&>(*static_cast<const soap::ArrayInfo*>(m.type)->itemType)));
                    fill(*items.back(), depth - 1);
                }
                r.setRecords(i, std::move(items));
            }
            break;
        case soap::Kind::TextArray: r.setTexts(i, {"a", "b"}); break;
        case soap::Kind::Int32Array: r.setInt32s(i, {1, 2}); break;
        case soap::Kind::EnumArray: r.setEnumOrdinals(i, {0}); break;
        case soap::Kind::AnyArray: r.setAnys(i, {soap::AnyValue(1)}); break;
        case soap::Kind::Any: r.setAny(i, soap::AnyValue(std::string("y"))); break;
        case soap::Kind::XmlDocument: r.setDocument(i, soap::XmlDocument("<xs:schema/>")); break;
        case soap::Kind::Bytes: r.setBytes(i, {1, 2, 3}); break;
        }
    }
}

// A member's shape, with its type as the XML type it is registered under.
inline std::string shape(const soap::MemberInfo& m)
{
    std::string s = std::string(m.name) + " " + soap::kindName(m.kind) + " " + soap::flagWords(m.flags) + (m.owned() ? " owned" : "");
    auto xml = [](const soap::TypeInfo* t) {
        const auto n = taxassess().types().xmlName(*t);
        return n ? n->uri + " " + n->name : "(unregistered)";
    };
    if (m.type) {
        s += " " + xml(m.type);
        if (m.type->form == soap::TypeInfo::Form::Array) {
            const auto* a = static_cast<const soap::ArrayInfo*>(m.type);
            s += " of " + (a->itemType ? xml(a->itemType) : std::string(soap::kindName(a->itemKind)));
        }
    }
    return s;
}

// What two contracts registering one XML type must agree on: a type class's members in order,
// with the item names of its array members, or an enumeration's values; none for an element
// class or another type.
inline std::optional<std::vector<std::string>> typeShape(const soap::TypeInfo& t)
{
    std::vector<std::string> s;
    if (t.form == soap::TypeInfo::Form::Class) {
        const auto& k = static_cast<const soap::ClassInfo&>(t);
        if (k.elementOf)
            return std::nullopt;
        for (const auto& m : k.members)
            s.push_back(shape(m));
        for (const auto& m : k.members)
            if (m.kind == soap::Kind::RecordArray || m.kind == soap::Kind::TextArray || m.kind == soap::Kind::Int32Array
                || m.kind == soap::Kind::EnumArray || m.kind == soap::Kind::AnyArray)
                s.push_back(std::string(m.name) + " items " + taxassess().types().itemName(k, m.name));
    } else if (t.form == soap::TypeInfo::Form::Enumeration) {
        for (auto v : static_cast<const soap::EnumInfo&>(t).values)
            s.emplace_back(v);
    } else {
        return std::nullopt;
    }
    return s;
}

} // namespace services::testing
