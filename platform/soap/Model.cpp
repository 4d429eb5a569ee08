/*
 * Builds a contract's descriptors and looks them up by name. The add methods put each descriptor
 * in a deque and enter its address in one index over all types; port types stay outside that
 * index. finish() then gives members their positions, sorts the index, refuses duplicate names and
 * closes the model to further types.
 */
#include "soap/Model.h"

#include "soap/Error.h"

#include <algorithm>

namespace soap {

Model::Model(std::string name) : name_(std::move(name)) {}

template <class T, class... Form>
T& Model::add(std::deque<T>& list, std::string_view name, Form... form)
{
    // Only types are refused after finish(); this check also keeps the index sorted from then on.
    if (finished_)
        throw Error("the contract " + name_ + " is finished: no type " + std::string(name) + " can be added");
    // Growing a deque at its end does not move its elements, so the address put in the index stays
    // valid.
    T& t = list.emplace_back(form..., name, this);
    index_.emplace_back(t.name, &t);
    indexSorted_ = false;
    return t;
}

ClassInfo& Model::addClass(std::string_view name)
{
    return add(classes_, name);
}

ArrayInfo& Model::addArray(std::string_view name)
{
    return add(arrays_, name);
}

EnumInfo& Model::addEnum(std::string_view name)
{
    return add(enums_, name);
}

TypeInfo& Model::addText(std::string_view name)
{
    return add(others_, name, TypeInfo::Form::Text);
}

TypeInfo& Model::addBytes(std::string_view name)
{
    return add(others_, name, TypeInfo::Form::Bytes);
}

PortTypeInfo& Model::addPortType(std::string_view name, std::string_view guid)
{
    for (const PortTypeInfo& p : ports_)
        if (p.name == name)
            throw Error("the contract " + name_ + " has two port types named " + std::string(name));
    return ports_.emplace_back(name, guid, this);
}

// The position of the class's first own member: the bases' member count.
std::size_t Model::place(ClassInfo& c, int depth)
{
    // A chain of n different classes reaches depth n - 1 at most, so a greater depth than n means
    // that the bases form a loop.
    if (depth > static_cast<int>(classes_.size()))
        throw Error("the class " + std::string(c.name) + " of " + name_ + " is its own base");
    std::size_t first = 0;
    // The base is placed first, whatever the order of adding: a base that starts at 2 and has 3
    // members makes this class start at 5. Placing a base again gives the same result.
    if (c.base)
        first = place(const_cast<ClassInfo&>(*c.base), depth + 1) + c.base->members.size();
    c.firstPosition = first;
    if (first + c.members.size() > 65535)
        throw Error("the class " + std::string(c.name) + " of " + name_ + " has too many members");
    for (std::size_t i = 0; i < c.members.size(); ++i)
        c.members[i].position = static_cast<std::uint16_t>(first + i);
    return first;
}

void Model::finish()
{
    for (ClassInfo& c : classes_) {
        place(c, 0);
        // This may move the members, so references to them taken before finish() must not be used
        // afterwards.
        c.members.shrink_to_fit();
    }
    for (EnumInfo& e : enums_)
        e.values.shrink_to_fit();
    for (PortTypeInfo& p : ports_) {
        p.operations.shrink_to_fit();
        for (OperationInfo& op : p.operations)
            op.params.shrink_to_fit();
    }
    sortIndex();
    // Equal names are neighbours after the sort, so comparing each entry with the one before finds
    // every duplicate.
    for (std::size_t i = 1; i < index_.size(); ++i)
        if (index_[i].first == index_[i - 1].first)
            throw Error("the contract " + name_ + " has two types named " + std::string(index_[i].first));
    index_.shrink_to_fit();
    finished_ = true;
}

std::string_view Model::keep(std::string_view text)
{
    if (auto it = keptIndex_.find(text); it != keptIndex_.end())
        return it->second;
    const std::string& kept = kept_.emplace_back(text);
    // Both views point into the string in kept_, not at the caller's text, which may be gone
    // later.
    keptIndex_.emplace(kept, kept);
    return kept;
}

void Model::sortIndex() const
{
    if (indexSorted_)
        return;
    // Stable: of two types of one name, the one added first answers.
    std::stable_sort(index_.begin(), index_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    indexSorted_ = true;
}

const TypeInfo* Model::type(std::string_view name) const
{
    // Before finish() a lookup may reorder the index although the method is const; afterwards this
    // returns at once.
    sortIndex();
    auto it = std::lower_bound(index_.begin(), index_.end(), name,
                               [](const auto& entry, std::string_view n) { return entry.first < n; });
    return it != index_.end() && it->first == name ? it->second : nullptr;
}

const ClassInfo* Model::classNamed(std::string_view name) const
{
    const TypeInfo* t = type(name);
    return t && t->form == TypeInfo::Form::Class ? static_cast<const ClassInfo*>(t) : nullptr;
}

const PortTypeInfo* Model::portType(std::string_view name) const
{
    for (const PortTypeInfo& p : ports_)
        if (p.name == name)
            return &p;
    return nullptr;
}

} // namespace soap
