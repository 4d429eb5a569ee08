/*
 * Turns the entries of both registries into one text. dump() takes the entries of the two
 * registries, keeps those of the wanted contract, and has portLines() or typeLines() write each
 * one as a block of one or more lines, paired with the entry's sequence number. Sorting by that
 * number interleaves interface and type registrations. The helpers work from the entry and the
 * descriptors it points to, with no lookup in a registry.
 */
#include "soap/Dump.h"

#include "soap/InvocationRegistry.h"
#include "soap/Model.h"
#include "soap/Namespaces.h"
#include "soap/TypeRegistry.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace soap {
namespace {

std::string quoted(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

// An attribute list with its Namespace value written as a namespace expression.
std::string attributes(const AttributeList& list)
{
    // A list without entries has nothing to put in brackets, so its text is written in quotes
    // instead.
    if (list.empty())
        return quoted(list.text());
    std::string s = "[";
    for (const auto& [key, value] : list.entries()) {
        // The opening bracket makes the size 1, so a longer text means that an entry is already
        // there and a comma is due.
        if (s.size() > 1)
            s += ", ";
        s += std::string(key) + "=" + (key == "Namespace" ? namespaceExpression(value) : quoted(value));
    }
    return s + "]";
}

std::string typeName(const TypeRef& t)
{
    // Kinds that carry no descriptor fall back to the kind's word.
    return t.type ? std::string(t.type->name) : kindName(t.kind);
}

const char* direction(Direction d)
{
    switch (d) {
    case Direction::In: return "in";
    case Direction::InOut: return "var";
    case Direction::Out: return "out";
    }
    // Reached only by a value outside the enumerators; the switch has no default, which lets a
    // compiler warn when an enumerator is added.
    return "?";
}

const char* headerType(HeaderMethodType t)
{
    switch (t) {
    case HeaderMethodType::All: return "hmtAll";
    case HeaderMethodType::Request: return "hmtRequest";
    case HeaderMethodType::Response: return "hmtResponse";
    }
    return "?";
}

std::string portLines(const PortTypeInfo& port, const InvocationRegistry::Entry& e)
{
    const std::string name(port.name);
    // The visitor is instantiated for each alternative of the variant, and `if constexpr` keeps
    // only the branch of that call type. The last else takes what the tests before it leave, which
    // is HeaderCall, so a new call type needs its own branch ahead of it.
    return std::visit(
        [&](const auto& call) -> std::string {
            using T = std::decay_t<decltype(call)>;
            if constexpr (std::is_same_v<T, InvocationRegistry::InterfaceCall>) {
                std::string s = "RegisterInterface " + name + " " + std::string(port.guid) + " namespace="
                                + namespaceExpression(call.ns) + " encoding=" + quoted(call.encoding)
                                + " doc=" + quoted(call.doc) + " ext=" + quoted(call.extName) + "\n";
                std::size_t n = 0;
                for (const OperationInfo& op : port.operations) {
                    // A first operation Get with one In parameter `id` of a type named Code and no
                    // result gives "1 Get(in id: Code) -> none".
                    s += "  " + std::to_string(++n) + " " + std::string(op.name) + "(";
                    for (std::size_t i = 0; i < op.params.size(); ++i)
                        s += (i ? ", " : "") + std::string(direction(op.params[i].direction)) + " "
                             + std::string(op.params[i].name) + ": " + typeName(op.params[i].type);
                    s += ") -> " + (op.hasResult ? typeName(op.result) : std::string("none")) + "\n";
                }
                return s;
            } else if constexpr (std::is_same_v<T, InvocationRegistry::ActionCall>) {
                return "RegisterDefaultSOAPAction " + name + " pattern=" + namespaceExpression(call.pattern) + "\n";
            } else if constexpr (std::is_same_v<T, InvocationRegistry::OptionsCall>) {
                // Document is the only InvokeOption, so the word is fixed; a second option would
                // have to be read from call.option.
                return "RegisterInvokeOptions " + name + " ioDocument\n";
            } else if constexpr (std::is_same_v<T, InvocationRegistry::MethodCall>) {
                // The entry holds the return name as attribute list text, so it is parsed again
                // here, with the same key that RegisterMethodInfo() passes.
                return "RegisterMethodInfo " + name + " " + std::string(call.operation->name)
                       + " ext=" + quoted(call.externalName)
                       + " return=" + attributes(AttributeList::parse(call.returnName, {"ReturnName"}))
                       + " flags=" + flagWords(call.flags) + "\n";
            } else if constexpr (std::is_same_v<T, InvocationRegistry::ParamCall>) {
                return "RegisterParamInfo " + name + " " + std::string(call.operation->name) + " "
                       + std::string(call.internalName) + " ext=" + quoted(call.externalName)
                       + " namespace=" + attributes(AttributeList::parse(call.ns, {"Namespace", "ArrayItemName"}))
                       + " flags=" + flagWords(call.flags) + "\n";
            } else {
                return "RegisterHeaderClass " + name + " " + std::string(call.cls->name) + " name=" + quoted(call.name)
                       + " namespace=" + namespaceExpression(call.ns) + " type=" + headerType(call.type)
                       + " required=" + (call.required ? "true" : "false") + "\n";
            }
        },
        e.call);
}

std::string memberLine(const MemberInfo& m)
{
    // Positions count from 0 and are written from 1. They include the bases' members: with three
    // of those, the class's first own member has position 3 and is written as 4.
    std::string s = "  " + std::to_string(m.position + 1) + " " + std::string(m.name) + " " + kindName(m.kind);
    if (m.type)
        s += " " + std::string(m.type->name);
    s += " " + flagWords(m.flags);
    // Tested before owned(), which is also true for a record array and would hide that it is the
    // items that are owned.
    if (m.kind == Kind::RecordArray)
        s += " items owned";
    else if (m.owned())
        s += " owned";
    return s + "\n";
}

std::string baseName(const ClassInfo& c)
{
    switch (c.baseKind) {
    case ClassInfo::Base::Remotable: return "TRemotable";
    case ClassInfo::Base::SoapHeader: return "TSOAPHeader";
    // Relies on `base` being set whenever baseKind is Class; it is dereferenced without a test.
    case ClassInfo::Base::Class: return std::string(c.base->name);
    }
    return "?";
}

std::string typeLines(const TypeRegistry::Entry& e)
{
    // Shared by the class and type lines; the external property line writes its fields in its own
    // way.
    const std::string args = " uri=" + namespaceExpression(e.uri) + " name=" + quoted(e.name) + " ext=" + quoted(e.extName);
    switch (e.call) {
    case TypeRegistry::Entry::Call::XSClass: {
        // The cast holds only for an entry whose type is a ClassInfo; form is not tested here.
        const auto& c = static_cast<const ClassInfo&>(*e.type);
        std::string s = "RegisterXSClass " + std::string(c.name) + args + " scalar=" + (e.isScalar ? "true" : "false")
                        + " options=ocDefault base=" + baseName(c);
        if (c.elementOf)
            s += " element-of=" + std::string(c.elementOf->name);
        s += "\n";
        for (const MemberInfo& m : c.members)
            s += memberLine(m);
        return s;
    }
    case TypeRegistry::Entry::Call::XSInfo: {
        std::string s = "RegisterXSInfo " + std::string(e.type->name);
        // form tells which descriptor the TypeInfo really is, so each cast below must stay under
        // its own case.
        switch (e.type->form) {
        case TypeInfo::Form::Array: {
            const auto& a = static_cast<const ArrayInfo&>(*e.type);
            s += " array of " + (a.itemType ? std::string(a.itemType->name) : std::string(kindName(a.itemKind)));
            return s + args + "\n";
        }
        case TypeInfo::Form::Enumeration: {
            s += " enumeration" + args + "\n";
            const auto& en = static_cast<const EnumInfo&>(*e.type);
            for (std::size_t i = 0; i < en.values.size(); ++i)
                s += "  " + std::to_string(i) + " " + std::string(en.values[i]) + "\n";
            return s;
        }
        case TypeInfo::Form::Text: return s + " text" + args + "\n";
        case TypeInfo::Form::Bytes: return s + " bytes" + args + "\n";
        // A class that comes in through this call gets no word for its form, only the arguments.
        case TypeInfo::Form::Class: break;
        }
        return s + args + "\n";
    }
    // extName is read here as an attribute list with the key ArrayItemName, and the uri is not
    // written.
    case TypeRegistry::Entry::Call::ExternalPropName:
        return "RegisterExternalPropName " + std::string(e.type->name) + " " + std::string(e.name) + " "
               + attributes(AttributeList::parse(e.extName, {"ArrayItemName"})) + "\n";
    }
    return {};
}

} // namespace

std::string dump(const TypeRegistry& types, const InvocationRegistry& invocations, const Model* contract)
{
    std::vector<std::pair<std::uint64_t, std::string>> lines;
    // entries() returns a copy made under the registry's lock, so the text is built without
    // holding that lock.
    for (const auto& e : invocations.entries())
        if (!contract || e.port->contract == contract)
            lines.emplace_back(e.sequence, portLines(*e.port, e));
    for (const auto& e : types.entries())
        if (!contract || e.type->contract == contract)
            lines.emplace_back(e.sequence, typeLines(e));
    // Compares the sequence numbers alone. std::sort does not keep equal elements in order, so a
    // stable text depends on the numbers being distinct.
    std::sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string out;
    for (const auto& [seq, text] : lines)
        out += text;
    return out;
}

} // namespace soap
