/*
 * Appends each accepted registration to one list and finds it again through three indexes: by
 * descriptor address, by namespace and XML name, and by holder and member. The indexes hold
 * positions in the list, which stay right because entries are only appended. Keys are views into
 * the text pool or into the descriptors themselves, so the descriptors must outlive the registry.
 */
#include "soap/TypeRegistry.h"

#include "soap/Error.h"
#include "soap/Model.h"

#include "TextPool.h"

#include <atomic>

namespace soap {

namespace detail {

std::uint64_t nextSequence()
{
    // One counter for the whole process, so calls made on different registries can be put in one
    // order.
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

} // namespace detail

namespace {

std::string describe(const TypeInfo& t)
{
    // A type without a contract is described by its name alone.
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

// The constructor and destructor are defined here because TextPool is only declared in the header,
// and unique_ptr needs the complete type to delete it.
TypeRegistry::TypeRegistry() : texts_(std::make_unique<TextPool>()) {}
TypeRegistry::~TypeRegistry() = default;

std::size_t TypeRegistry::NameHash::operator()(const std::pair<std::string_view, std::string_view>& k) const
{
    const std::size_t h = std::hash<std::string_view>()(k.first);
    // The shifts make the result depend on which text comes first, so a swapped pair does not
    // simply collide.
    return h ^ (std::hash<std::string_view>()(k.second) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
}

void TypeRegistry::RegisterXSClass(const ClassInfo& cls, std::string_view uri, std::string_view name,
                                   std::string_view extName, bool isScalar, ObjectOptions multiRefOpt)
{
    std::lock_guard guard(lock_);
    // Returning before the entry is built means that a repeated registration uses no pool space
    // and no sequence number.
    if (byType_.count(&cls))
        return;
    Entry e{detail::nextSequence(), &cls, texts_->intern(uri), texts_->add(name), texts_->add(extName),
            Entry::Call::XSClass, isScalar, multiRefOpt};
    const auto index = static_cast<std::uint32_t>(entries_.size());
    entries_.push_back(e);
    byType_.emplace(&cls, index);
    // emplace leaves an existing key alone. A second class with the same XML name is still found
    // by its descriptor, but find() keeps answering with the first.
    byXmlName_.emplace(std::make_pair(e.uri, e.extName.empty() ? e.name : e.extName), index);
}

void TypeRegistry::RegisterXSInfo(const TypeInfo& info, std::string_view uri, std::string_view name,
                                  std::string_view extName)
{
    if (info.form == TypeInfo::Form::Class)
        throw Error("the class " + describe(info) + " is registered with RegisterXSClass, not RegisterXSInfo");
    std::lock_guard guard(lock_);
    if (byType_.count(&info))
        return;
    Entry e{detail::nextSequence(), &info, texts_->intern(uri), texts_->add(name), texts_->add(extName),
            Entry::Call::XSInfo};
    const auto index = static_cast<std::uint32_t>(entries_.size());
    entries_.push_back(e);
    byType_.emplace(&info, index);
    byXmlName_.emplace(std::make_pair(e.uri, e.extName.empty() ? e.name : e.extName), index);
}

void TypeRegistry::RegisterExternalPropName(const ClassInfo& holder, std::string_view internalName,
                                            std::string_view externalName)
{
    // The checks read only the descriptors, so they run before the lock is taken, and a refused
    // call leaves the registry unchanged.
    const MemberInfo* m = holder.member(internalName);
    if (!m)
        throw Error(describe(holder) + " has no member " + std::string(internalName));
    if (m->type == nullptr || m->type->form != TypeInfo::Form::Array)
        throw Error(describe(holder) + ", member " + std::string(internalName)
                    + ": an item name is given only to an array member");
    const AttributeList list = AttributeList::parse(externalName, {"ArrayItemName"});
    std::lock_guard guard(lock_);
    // The key uses the descriptor's own name text, not the caller's internalName, whose storage
    // may end after the call.
    if (items_.count({&holder, m->name}))
        return;
    const auto index = static_cast<std::uint32_t>(entries_.size());
    entries_.push_back({detail::nextSequence(), &holder, {}, m->name, texts_->add(list.text()),
                        Entry::Call::ExternalPropName});
    items_.emplace(std::make_pair(&holder, m->name), Item{index, texts_->add(list.value("ArrayItemName").value_or(""))});
}

bool TypeRegistry::registered(const TypeInfo& type) const
{
    std::lock_guard guard(lock_);
    return byType_.count(&type) != 0;
}

// The caller must hold lock_. The mutex is not recursive, so itemName() calls this method and not
// xmlName(), which would lock it a second time.
std::optional<XmlName> TypeRegistry::xmlNameLocked(const TypeInfo& type) const
{
    auto it = byType_.find(&type);
    if (it == byType_.end())
        return std::nullopt;
    const Entry& e = entries_[it->second];
    return XmlName{std::string(e.uri), std::string(e.extName.empty() ? e.name : e.extName)};
}

std::optional<XmlName> TypeRegistry::xmlName(const TypeInfo& type) const
{
    std::lock_guard guard(lock_);
    return xmlNameLocked(type);
}

const TypeInfo* TypeRegistry::find(std::string_view uri, std::string_view name) const
{
    std::lock_guard guard(lock_);
    auto it = byXmlName_.find(std::make_pair(uri, name));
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
    // The nearest class wins: an item name registered for a base also serves the classes derived
    // from it, unless one of them has its own.
    for (const ClassInfo* c = &holder; c; c = c->base) {
        auto it = items_.find(std::make_pair(c, m->name));
        if (it != items_.end())
            return std::string(it->second.itemName);
    }
    const auto& array = static_cast<const ArrayInfo&>(*m->type);
    // Records and enumerations have a descriptor to ask, and an unregistered one gives its plain
    // name. Other kinds use the fixed names, so an array of Int32 has items named "int".
    if (array.itemKind == Kind::Record || array.itemKind == Kind::Enumeration) {
        const auto xml = xmlNameLocked(*array.itemType);
        return xml ? xml->name : std::string(array.itemType->name);
    }
    return builtinItemName(array.itemKind);
}

std::string TypeRegistry::externalPropName(const ClassInfo& holder, std::string_view member) const
{
    // Unlike itemName(), this looks at the given holder only, not at its bases, and an unknown
    // member gives an empty text instead of an error.
    std::lock_guard guard(lock_);
    auto it = items_.find(std::make_pair(&holder, member));
    return it == items_.end() ? std::string() : std::string(entries_[it->second.entry].extName);
}

std::vector<TypeRegistry::Entry> TypeRegistry::entries() const
{
    std::lock_guard guard(lock_);
    // The copy can be read without the lock, but its texts are still views and must not be used
    // after the registry is gone.
    return std::vector<Entry>(entries_.begin(), entries_.end());
}

std::size_t TypeRegistry::size() const
{
    std::lock_guard guard(lock_);
    return entries_.size();
}

} // namespace soap
