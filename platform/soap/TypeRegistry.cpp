#include "soap/TypeRegistry.h"

#include "soap/Error.h"
#include "soap/Model.h"

#include <atomic>

namespace soap {

namespace detail {

std::uint64_t nextSequence()
{
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

} // namespace detail

namespace {

std::string key(std::string_view uri, std::string_view name)
{
    std::string k(uri);
    k += '\n';
    k += name;
    return k;
}

std::string describe(const TypeInfo& t)
{
    return std::string(t.name) + (t.contract ? " (" + t.contract->name() + ")" : std::string());
}

// The XML Schema name of a built-in item kind.
const char* builtinItemName(Kind kind)
{
    switch (kind) {
    case Kind::Text: return "string";
    case Kind::Int32: return "int";
    case Kind::Any: return "anyType";
    default: return "";
    }
}

} // namespace

void TypeRegistry::RegisterXSClass(const ClassInfo& cls, std::string_view uri, std::string_view name,
                                   std::string_view extName, bool isScalar, ObjectOptions multiRefOpt)
{
    std::lock_guard guard(lock_);
    if (byType_.count(&cls))
        return;
    entries_.push_back({detail::nextSequence(), Entry::Call::XSClass, &cls, std::string(uri), std::string(name),
                        std::string(extName), isScalar, multiRefOpt});
    byType_.emplace(&cls, entries_.size() - 1);
    byXmlName_.emplace(key(uri, extName.empty() ? name : extName), entries_.size() - 1);
}

void TypeRegistry::RegisterXSInfo(const TypeInfo& info, std::string_view uri, std::string_view name,
                                  std::string_view extName)
{
    if (info.form == TypeInfo::Form::Class)
        throw Error("the class " + describe(info) + " is registered with RegisterXSClass, not RegisterXSInfo");
    std::lock_guard guard(lock_);
    if (byType_.count(&info))
        return;
    entries_.push_back({detail::nextSequence(), Entry::Call::XSInfo, &info, std::string(uri), std::string(name),
                        std::string(extName)});
    byType_.emplace(&info, entries_.size() - 1);
    byXmlName_.emplace(key(uri, extName.empty() ? name : extName), entries_.size() - 1);
}

void TypeRegistry::RegisterExternalPropName(const ClassInfo& holder, std::string_view internalName,
                                            std::string_view externalName)
{
    const MemberInfo* m = holder.member(internalName);
    if (!m)
        throw Error(describe(holder) + " has no member " + std::string(internalName));
    if (m->type == nullptr || m->type->form != TypeInfo::Form::Array)
        throw Error(describe(holder) + ", member " + std::string(internalName)
                    + ": an item name is given only to an array member");
    const AttributeList list = AttributeList::parse(externalName, {"ArrayItemName"});
    std::lock_guard guard(lock_);
    auto k = std::make_pair(&holder, std::string(internalName));
    if (items_.count(k))
        return;
    entries_.push_back({detail::nextSequence(), Entry::Call::ExternalPropName, &holder, std::string(),
                        std::string(internalName), list.text()});
    items_.emplace(std::move(k), std::make_pair(entries_.size() - 1, std::string(list.value("ArrayItemName").value_or(""))));
}

bool TypeRegistry::registered(const TypeInfo& type) const
{
    std::lock_guard guard(lock_);
    return byType_.count(&type) != 0;
}

std::optional<XmlName> TypeRegistry::xmlNameLocked(const TypeInfo& type) const
{
    auto it = byType_.find(&type);
    if (it == byType_.end())
        return std::nullopt;
    const Entry& e = entries_[it->second];
    return XmlName{e.uri, e.extName.empty() ? e.name : e.extName};
}

std::optional<XmlName> TypeRegistry::xmlName(const TypeInfo& type) const
{
    std::lock_guard guard(lock_);
    return xmlNameLocked(type);
}

const TypeInfo* TypeRegistry::find(std::string_view uri, std::string_view name) const
{
    std::lock_guard guard(lock_);
    auto it = byXmlName_.find(key(uri, name));
    return it == byXmlName_.end() ? nullptr : entries_[it->second].type;
}

std::string TypeRegistry::itemName(const ClassInfo& holder, std::string_view member) const
{
    const MemberInfo* m = holder.member(member);
    if (!m)
        throw Error(describe(holder) + " has no member " + std::string(member));
    if (m->type == nullptr || m->type->form != TypeInfo::Form::Array)
        throw Error(describe(holder) + ", member " + std::string(member) + " is not an array member");
    std::lock_guard guard(lock_);
    for (const ClassInfo* c = &holder; c; c = c->base) {
        auto it = items_.find(std::make_pair(c, std::string(member)));
        if (it != items_.end())
            return it->second.second;
    }
    const auto& array = static_cast<const ArrayInfo&>(*m->type);
    if (array.itemKind == Kind::Record || array.itemKind == Kind::Enumeration) {
        const auto xml = xmlNameLocked(*array.itemType);
        return xml ? xml->name : std::string(array.itemType->name);
    }
    return builtinItemName(array.itemKind);
}

std::string TypeRegistry::externalPropName(const ClassInfo& holder, std::string_view member) const
{
    std::lock_guard guard(lock_);
    auto it = items_.find(std::make_pair(&holder, std::string(member)));
    return it == items_.end() ? std::string() : entries_[it->second.first].extName;
}

std::vector<TypeRegistry::Entry> TypeRegistry::entries() const
{
    std::lock_guard guard(lock_);
    return entries_;
}

std::size_t TypeRegistry::size() const
{
    std::lock_guard guard(lock_);
    return entries_.size();
}

} // namespace soap
