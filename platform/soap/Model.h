#pragma once
// The descriptors of one contract, owned: classes, arrays, enumerations, named text and byte
// types, port types. Descriptors keep their addresses for the model's life, so registries and
// records refer to them by pointer. Names are views: of the caller's constant texts, or of texts
// the model keeps (keep()).
//
// A model is built (add..., then finish()) and then only read; records need a finished model.

#include "soap/Descriptors.h"

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace soap {

class Model {
public:
    explicit Model(std::string name);
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    // The contract's name ("invoice", "trip monitoring").
    const std::string& name() const { return name_; }

    // Each name is a new type of the contract; two types of one name are refused by finish().
    ClassInfo& addClass(std::string_view name);
    ArrayInfo& addArray(std::string_view name);
    EnumInfo& addEnum(std::string_view name);
    TypeInfo& addText(std::string_view name);
    TypeInfo& addBytes(std::string_view name);
    PortTypeInfo& addPortType(std::string_view name, std::string_view guid);

    // Sets every member's position; refuses a class that is its own base and two types of one
    // name.
    void finish();
    bool finished() const { return finished_; }

    // A text kept for the model's life (built names and namespaces), one copy per distinct text.
    std::string_view keep(std::string_view text);

    const TypeInfo* type(std::string_view name) const;
    const ClassInfo* classNamed(std::string_view name) const;
    const PortTypeInfo* portType(std::string_view name) const;
    const std::deque<ClassInfo>& classes() const { return classes_; }
    const std::deque<ArrayInfo>& arrays() const { return arrays_; }
    const std::deque<EnumInfo>& enums() const { return enums_; }
    const std::deque<PortTypeInfo>& portTypes() const { return ports_; }

private:
    template <class T, class... Form>
    T& add(std::deque<T>& list, std::string_view name, Form... form);
    std::size_t place(ClassInfo& c, int depth);

    std::string name_;
    std::deque<ClassInfo> classes_;
    std::deque<ArrayInfo> arrays_;
    std::deque<EnumInfo> enums_;
    std::deque<TypeInfo> others_;
    std::deque<PortTypeInfo> ports_;
    void sortIndex() const;

    // Every type by name; sorted before a lookup.
    mutable std::vector<std::pair<std::string_view, TypeInfo*>> index_;
    mutable bool indexSorted_ = true;
    std::deque<std::string> kept_;
    std::unordered_map<std::string_view, std::string_view> keptIndex_;
    bool finished_ = false;
};

} // namespace soap
