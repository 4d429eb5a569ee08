#include "services/ContractBuilder.h"

#include "soap/AttributeList.h"
#include "soap/Error.h"
#include "soap/Namespaces.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>

namespace services {

using table::Column;
using table::PortRow;
using table::Type;
using table::TypeRow;
using table::Uri;

std::string uriText(Uri uri)
{
    std::string_view base;
    switch (uri.base) {
    case Uri::Base::None: break;
    case Uri::Base::DefaultService: base = soap::DefaultServiceNamespace; break;
    case Uri::Base::DataContract: base = soap::DataContractNamespace; break;
    case Uri::Base::Arrays: base = soap::ArraysNamespace; break;
    case Uri::Base::Message: base = soap::MessageNamespace; break;
    case Uri::Base::FreightPayment: base = soap::FreightPaymentNamespace; break;
    case Uri::Base::TripMonitoring: base = soap::TripMonitoringNamespace; break;
    case Uri::Base::MeatTraceability: base = soap::MeatTraceabilityNamespace; break;
    case Uri::Base::Vqx: base = soap::VqxNamespace; break;
    case Uri::Base::VqxDestinedInvoices: base = soap::VqxDestinedInvoicesNamespace; break;
    case Uri::Base::VqxPostcode: base = soap::VqxPostcodeNamespace; break;
    case Uri::Base::ActionWebService: base = soap::ActionWebServiceNamespace; break;
    case Uri::Base::AtmWebSvr: base = soap::AtmWebSvrNamespace; break;
    }
    return std::string(base) + (uri.tail ? uri.tail : "");
}

namespace {

bool same(const char* a, const char* b)
{
    return a && b && std::strcmp(a, b) == 0;
}

std::string str(const char* s)
{
    return s ? std::string(s) : std::string("(none)");
}

bool sameType(const Type& a, const Type& b)
{
    if (a.form != b.form)
        return false;
    return a.form == Type::Form::Builtin ? a.kind == b.kind : same(a.name, b.name);
}

// Where a row is, written out only when it is at fault: "class Pessoa2 (shared Pessoa), member Nome".
struct Row {
    struct Part {
        const char* label = nullptr;
        std::string_view name;
    };
    Part parts[3];
    const char* shared = nullptr;

    Row(const char* label, std::string_view name) { parts[0] = {label, name}; }
    Row with(const char* label, std::string_view name = {}) const
    {
        Row r = *this;
        for (Part& p : r.parts)
            if (!p.label) {
                p = {label, name};
                break;
            }
        return r;
    }
    std::string text() const
    {
        std::string t;
        for (const Part& p : parts) {
            if (!p.label)
                break;
            if (!t.empty())
                t += ", ";
            t += p.label;
            if (!p.name.empty())
                t += " " + std::string(p.name);
            if (&p == &parts[0] && shared)
                t += std::string(" (shared ") + shared + ")";
        }
        return t;
    }
};

std::string_view view(const char* s)
{
    return s ? std::string_view(s) : std::string_view("(none)");
}

class Builder {
public:
    Builder(const table::Contract& contract, std::vector<std::string>& failures)
        : table_(contract), failures_(failures)
    {
    }

    BuiltContract run()
    {
        built_.table = &table_;
        built_.model = std::make_unique<soap::Model>(table_.name);
        model_ = built_.model.get();
        failuresAtStart_ = failures_.size();
        members_.reserve(table_.types.size() + shared().size());
        typeSteps_.reserve(table_.types.size());
        declareTypes();
        resolveArrays();
        resolveMembers();
        resolveBases();
        if (clean())
            model_->finish();
        if (!cycle_) {
            checkClasses();
            checkItems();
        }
        checkEnums();
        declarePorts();
        built_.steps = std::move(portSteps_);
        built_.steps.insert(built_.steps.end(), std::make_move_iterator(typeSteps_.begin()),
                            std::make_move_iterator(typeSteps_.end()));
        return std::move(built_);
    }

private:
    // A member whose type is resolved after every type is declared.
    struct PendingMember {
        soap::ClassInfo* cls;
        std::size_t index;
        Type type;
        Row row;
    };
    struct PendingArray {
        soap::ArrayInfo* array;
        Type items;
    };
    struct PendingItem {
        const soap::ClassInfo* holder;
        std::string_view member;
        Row row;
    };
    struct PendingBase {
        soap::ClassInfo* cls;
        const char* base;
    };
    struct XmlUse {
        const soap::TypeInfo* type;
    };

    bool clean() const { return failures_.size() == failuresAtStart_; }

    void fail(const Row& row, const std::string& why)
    {
        failures_.push_back("contract " + model_->name() + ", " + row.text() + ": " + why);
    }

    // --- types -----------------------------------------------------------------------------

    bool needNamespace(const Row& row)
    {
        if (haveNamespace_)
            return true;
        fail(row, "no namespace row comes before it");
        return false;
    }

    soap::ClassInfo* addClass(const char* name, const Row& row)
    {
        if (model_->type(name)) {
            fail(row, "the class " + str(name) + " is registered twice");
            return nullptr;
        }
        return &model_->addClass(name);
    }

    template <class T, class Add>
    T* addType(const char* name, const Row& row, Add add)
    {
        if (model_->type(name)) {
            fail(row, "the type " + str(name) + " is registered twice");
            return nullptr;
        }
        return &add();
    }

    // Records the use of (namespace, XML name); refuses a second use that is neither the element
    // class of the first nor marked as its twin.
    void useXmlName(const soap::TypeInfo& t, std::string_view xml, const char* twinOf, const Row& row)
    {
        auto [it, fresh] = xmlNames_.emplace(std::make_pair(uri_, xml), XmlUse{&t});
        if (fresh)
            return;
        const soap::TypeInfo* first = it->second.type;
        if (t.form == soap::TypeInfo::Form::Class && static_cast<const soap::ClassInfo&>(t).elementOf == first)
            return;
        if (twinOf && first->name == twinOf)
            return;
        fail(row, "the namespace " + soap::namespaceExpression(uri_) + " and XML name " + std::string(xml)
                      + " are registered twice (first for " + std::string(first->name) + ")");
    }

    // RegisterXSClass or RegisterXSInfo: the type under its own name, the XML name as external
    // name where the two differ.
    void typeStep(const soap::TypeInfo& t, std::string_view xml)
    {
        Step s{t.form == soap::TypeInfo::Form::Class ? Step::Call::XSClass : Step::Call::XSInfo};
        s.type = &t;
        s.first = uri_;
        s.second = t.name;
        s.third = t.name == xml ? std::string_view() : xml;
        typeSteps_.push_back(std::move(s));
    }

    // The rows that may follow a class (members, item names) or an enumeration (values) end here.
    void closeBlock()
    {
        if (pendingElement_) {
            typeStep(*pendingElement_, pendingElementXml_);
            pendingElement_ = nullptr;
        }
        open_ = nullptr;
        openIsElement_ = false;
        openEnum_ = nullptr;
    }

    void openTypeClass(soap::ClassInfo* c, const TypeRow& r, const Row& row)
    {
        open_ = c;
        if (r.soapHeader)
            c->baseKind = soap::ClassInfo::Base::SoapHeader;
        if (r.baseClass)
            bases_.push_back({c, r.baseClass});
        (void)row;
    }

    soap::ClassInfo* pairOf(const char* typeName, const char* elementName, const char* xml, const TypeRow& r,
                            const Row& row)
    {
        soap::ClassInfo* t = addClass(typeName, row);
        if (!t)
            return nullptr;
        const std::string_view xmlView = model_->keep(xml);
        xmlOf_[t] = xmlView;
        typeStep(*t, xmlView);
        useXmlName(*t, xmlView, r.twinOf, row);
        openTypeClass(t, r, row);
        soap::ClassInfo* e = addClass(elementName, row);
        if (!e)
            return t;
        e->baseKind = soap::ClassInfo::Base::Class;
        e->base = t;
        e->elementOf = t;
        xmlOf_[e] = xmlView;
        useXmlName(*e, xmlView, nullptr, row);
        pendingElement_ = e;
        pendingElementXml_ = xmlView;
        return t;
    }

    void addMember(const TypeRow& r, const Row& owner)
    {
        const Row row = owner.with("member", view(r.name));
        if (!open_) {
            fail(row, "a member row that follows no class");
            return;
        }
        if (openIsElement_) {
            fail(row, "the element class " + std::string(open_->name) + " declares a member");
            return;
        }
        open_->members.push_back({r.name, soap::Kind::Text, nullptr, r.flags});
        members_.push_back({open_, open_->members.size() - 1, r.type, row});
    }

    void addItem(const TypeRow& r, const char* holderName, const Row& owner)
    {
        const Row row = owner.with("item name of", view(r.second));
        if (!open_ || openIsElement_ || !holderName || open_->name != std::string_view(holderName)) {
            fail(row, "the item name of " + str(r.name) + "." + str(r.second)
                          + " does not come directly after its holder's class");
            return;
        }
        Step s{Step::Call::PropName};
        s.type = open_;
        s.first = r.second;
        s.text = soap::itemNameList(r.third ? r.third : "");
        typeSteps_.push_back(std::move(s));
        items_.push_back({open_, view(r.second), row});
        if (!r.third || !*r.third)
            fail(row, "the item name is empty");
    }

    const TypeRow* sharedRow(TypeRow::Tag tag, const char* key)
    {
        if (sharedIndex_.empty())
            for (const TypeRow& r : shared())
                if (r.tag == TypeRow::Tag::SharedType || r.tag == TypeRow::Tag::SharedEnumType)
                    sharedIndex_.emplace(std::make_pair(r.tag, view(r.name)), &r);
        auto it = sharedIndex_.find(std::make_pair(tag, view(key)));
        return it == sharedIndex_.end() ? nullptr : it->second;
    }

    int column() const { return static_cast<int>(table_.column) - 1; }
    std::span<const TypeRow> shared() const { return table_.shared ? *table_.shared : std::span<const TypeRow>(); }

    void declareShared(const TypeRow& r)
    {
        const Row row("shared type", view(r.name));
        if (!needNamespace(row))
            return;
        const TypeRow* def = table_.column == Column::None ? nullptr : sharedRow(TypeRow::Tag::SharedType, r.name);
        if (!def) {
            fail(row, "no shared type " + str(r.name) + " exists");
            return;
        }
        const table::Names names = def->columns[column()];
        if (!names.typeClass || !names.elementClass) {
            fail(row, "the shared type " + str(r.name) + " is not part of this contract");
            return;
        }
        if (uriText(def->uri) != uri_)
            fail(row, "the shared type " + str(r.name) + " belongs to the namespace "
                          + soap::namespaceExpression(uriText(def->uri)) + ", not " + soap::namespaceExpression(uri_));
        Row owner("class", names.typeClass);
        owner.shared = r.name;
        if (!pairOf(names.typeClass, names.elementClass, def->second, *def, owner))
            return;
        for (const TypeRow* f = def + 1; f < shared().data() + shared().size(); ++f) {
            if (f->tag == TypeRow::Tag::Field) {
                addMember(*f, owner);
            } else if (f->tag == TypeRow::Tag::Item) {
                if (!same(f->name, r.name)) {
                    fail(owner.with("item name of", view(f->second)),
                         "the shared item name's holder " + str(f->name) + " is not " + str(r.name));
                    continue;
                }
                addItem(*f, names.typeClass, owner);
            } else {
                break;
            }
        }
        closeBlock();
    }

    void declareSharedEnum(const TypeRow& r)
    {
        const Row row("shared enumeration", view(r.name));
        if (!needNamespace(row))
            return;
        const TypeRow* def =
            table_.column == Column::None ? nullptr : sharedRow(TypeRow::Tag::SharedEnumType, r.name);
        if (!def) {
            fail(row, "no shared enumeration " + str(r.name) + " exists");
            return;
        }
        const char* name = def->columns[column()].typeClass;
        if (!name) {
            fail(row, "the shared enumeration " + str(r.name) + " is not declared in this contract");
            return;
        }
        if (uriText(def->uri) != uri_)
            fail(row, "the shared enumeration " + str(r.name) + " belongs to the namespace "
                          + soap::namespaceExpression(uriText(def->uri)) + ", not " + soap::namespaceExpression(uri_));
        soap::EnumInfo* e = addType<soap::EnumInfo>(name, row, [&]() -> soap::EnumInfo& { return model_->addEnum(name); });
        if (!e)
            return;
        for (const TypeRow* v = def + 1; v < shared().data() + shared().size() && v->tag == TypeRow::Tag::Value; ++v)
            e->values.push_back(v->name);
        const std::string_view xml = model_->keep(def->second);
        typeStep(*e, xml);
        useXmlName(*e, xml, nullptr, row);
    }

    void declareTypes()
    {
        for (const TypeRow& r : table_.types) {
            const bool continues = (open_ && (r.tag == TypeRow::Tag::Field || r.tag == TypeRow::Tag::Item))
                                   || (openEnum_ && r.tag == TypeRow::Tag::Value);
            if (!continues)
                closeBlock();
            switch (r.tag) {
            case TypeRow::Tag::Namespace:
                uri_ = model_->keep(uriText(r.uri));
                haveNamespace_ = true;
                break;
            case TypeRow::Tag::Pair: {
                const Row row("class", view(r.name));
                if (needNamespace(row))
                    pairOf(r.name, r.second, r.third, r, row);
                break;
            }
            case TypeRow::Tag::Class: {
                const Row row("class", view(r.name));
                if (!needNamespace(row))
                    break;
                soap::ClassInfo* c = addClass(r.name, row);
                if (!c)
                    break;
                const std::string_view xml = model_->keep(r.second);
                xmlOf_[c] = xml;
                typeStep(*c, xml);
                useXmlName(*c, xml, r.twinOf, row);
                openTypeClass(c, r, row);
                break;
            }
            case TypeRow::Tag::Element: {
                const Row row("element class", view(r.name));
                if (!needNamespace(row))
                    break;
                const soap::ClassInfo* of = model_->classNamed(r.second ? r.second : "");
                if (!of || !xmlOf_.count(of)) {
                    fail(row, "its type class " + str(r.second) + " is not registered before it");
                    break;
                }
                soap::ClassInfo* e = addClass(r.name, row);
                if (!e)
                    break;
                e->baseKind = soap::ClassInfo::Base::Class;
                e->base = of;
                e->elementOf = of;
                const std::string_view xml = xmlOf_[of];
                xmlOf_[e] = xml;
                typeStep(*e, xml);
                useXmlName(*e, xml, nullptr, row);
                open_ = e;
                openIsElement_ = true;
                break;
            }
            case TypeRow::Tag::Field: addMember(r, open_ ? Row("class", open_->name) : Row("a class", {})); break;
            case TypeRow::Tag::Item: addItem(r, r.name, Row("class", view(r.name))); break;
            case TypeRow::Tag::Array: {
                const Row row("array", view(r.name));
                if (!needNamespace(row))
                    break;
                soap::ArrayInfo* a = addType<soap::ArrayInfo>(r.name, row, [&]() -> soap::ArrayInfo& { return model_->addArray(r.name); });
                if (!a)
                    break;
                arrays_.push_back({a, r.type});
                const std::string_view xml = model_->keep(r.second);
                typeStep(*a, xml);
                useXmlName(*a, xml, r.twinOf, row);
                break;
            }
            case TypeRow::Tag::Enum: {
                const Row row("enumeration", view(r.name));
                if (!needNamespace(row))
                    break;
                soap::EnumInfo* e = addType<soap::EnumInfo>(r.name, row, [&]() -> soap::EnumInfo& { return model_->addEnum(r.name); });
                if (!e)
                    break;
                const std::string_view xml = model_->keep(r.second);
                typeStep(*e, xml);
                useXmlName(*e, xml, r.twinOf, row);
                openEnum_ = e;
                break;
            }
            case TypeRow::Tag::Value:
                if (!openEnum_)
                    fail(Row("value", view(r.name)), "a value row that follows no enumeration");
                else
                    openEnum_->values.push_back(r.name);
                break;
            case TypeRow::Tag::Text:
            case TypeRow::Tag::Bytes: {
                const Row row("type", view(r.name));
                if (!needNamespace(row))
                    break;
                soap::TypeInfo* t = addType<soap::TypeInfo>(r.name, row, [&]() -> soap::TypeInfo& {
                    return r.tag == TypeRow::Tag::Text ? model_->addText(r.name) : model_->addBytes(r.name);
                });
                if (!t)
                    break;
                const std::string_view xml = model_->keep(r.second);
                typeStep(*t, xml);
                useXmlName(*t, xml, r.twinOf, row);
                break;
            }
            case TypeRow::Tag::Shared: declareShared(r); break;
            case TypeRow::Tag::SharedEnum: declareSharedEnum(r); break;
            case TypeRow::Tag::SharedType:
            case TypeRow::Tag::SharedEnumType:
                fail(Row("shared definition", view(r.name)), "a shared definition belongs to the shared table");
                break;
            }
        }
        closeBlock();
    }

    // --- resolution ------------------------------------------------------------------------

    // The contract's name of a shared key.
    const char* sharedName(const char* key, const Row& row)
    {
        if (const TypeRow* def = sharedRow(TypeRow::Tag::SharedType, key)) {
            if (table_.column != Column::None && def->columns[column()].typeClass)
                return def->columns[column()].typeClass;
        } else if (const TypeRow* def = sharedRow(TypeRow::Tag::SharedEnumType, key)) {
            if (table_.column != Column::None && def->columns[column()].typeClass)
                return def->columns[column()].typeClass;
        } else {
            fail(row, "no shared type " + str(key) + " exists");
            return nullptr;
        }
        fail(row, "the shared type " + str(key) + " is not part of this contract");
        return nullptr;
    }

    bool resolve(const Type& t, soap::TypeRef& out, const Row& row)
    {
        switch (t.form) {
        case Type::Form::None: fail(row, "no type is given"); return false;
        case Type::Form::Builtin: out = {t.kind, nullptr}; return true;
        case Type::Form::Named:
        case Type::Form::Shared: break;
        }
        const char* name = t.form == Type::Form::Shared ? sharedName(t.name, row) : t.name;
        if (!name)
            return false;
        const soap::TypeInfo* info = model_->type(name);
        if (!info) {
            fail(row, "the type " + str(name) + " is not a type of the contract");
            return false;
        }
        switch (info->form) {
        case soap::TypeInfo::Form::Class: out = {soap::Kind::Record, info}; break;
        case soap::TypeInfo::Form::Array: out = {static_cast<const soap::ArrayInfo*>(info)->memberKind(), info}; break;
        case soap::TypeInfo::Form::Enumeration: out = {soap::Kind::Enumeration, info}; break;
        case soap::TypeInfo::Form::Text: out = {soap::Kind::Text, info}; break;
        case soap::TypeInfo::Form::Bytes: out = {soap::Kind::Bytes, info}; break;
        }
        return true;
    }

    void resolveArrays()
    {
        for (PendingArray& p : arrays_) {
            const Row row("array", p.array->name);
            soap::TypeRef items;
            if (!resolve(p.items, items, row))
                continue;
            switch (items.kind) {
            case soap::Kind::Record:
            case soap::Kind::Enumeration:
            case soap::Kind::Text:
            case soap::Kind::Int32:
            case soap::Kind::Any:
                if (items.type && items.type->form == soap::TypeInfo::Form::Text)
                    break;
                p.array->itemKind = items.kind;
                p.array->itemType = items.type;
                continue;
            default: break;
            }
            fail(row, std::string("an array of ") + soap::kindName(items.kind) + " items is not supported");
        }
    }

    void resolveMembers()
    {
        for (PendingMember& p : members_) {
            soap::TypeRef t;
            if (!resolve(p.type, t, p.row))
                continue;
            if (t.type && (t.type->form == soap::TypeInfo::Form::Text || t.type->form == soap::TypeInfo::Form::Bytes)) {
                fail(p.row, "a member is not typed with the type " + std::string(t.type->name));
                continue;
            }
            soap::MemberInfo& m = p.cls->members[p.index];
            m.kind = t.kind;
            m.type = t.type;
        }
    }

    void resolveBases()
    {
        for (PendingBase& b : bases_) {
            const soap::ClassInfo* base = model_->classNamed(b.base);
            if (!base) {
                fail(Row("class", b.cls->name), "its base class " + str(b.base) + " does not exist");
                continue;
            }
            b.cls->baseKind = soap::ClassInfo::Base::Class;
            b.cls->base = base;
        }
        // A chain of bases that comes back to its start would never end.
        for (const soap::ClassInfo& c : model_->classes()) {
            std::size_t steps = 0;
            for (const soap::ClassInfo* b = c.base; b; b = b->base)
                if (++steps > model_->classes().size()) {
                    fail(Row("class", c.name), "the class is its own base");
                    cycle_ = true;
                    break;
                }
        }
    }

    // --- checks ----------------------------------------------------------------------------

    // Sorted names with one listed twice: the first such name, or none.
    static std::string_view repeated(std::vector<std::string_view>& names)
    {
        std::sort(names.begin(), names.end());
        const auto it = std::adjacent_find(names.begin(), names.end());
        return it == names.end() ? std::string_view() : *it;
    }

    void checkClasses()
    {
        std::vector<std::string_view> names;
        for (const soap::ClassInfo& c : model_->classes()) {
            names.clear();
            for (const soap::ClassInfo* k = &c; k; k = k->base)
                for (const soap::MemberInfo& m : k->members)
                    names.push_back(m.name);
            const std::string_view twice = repeated(names);
            if (twice.empty())
                continue;
            // Reported on the class that declares it second: the derived one, or the class itself.
            bool own = false;
            int count = 0;
            for (const soap::MemberInfo& m : c.members)
                count += m.name == twice;
            for (const soap::ClassInfo* b = c.base; b && !own; b = b->base)
                for (const soap::MemberInfo& m : b->members)
                    own = own || m.name == twice;
            if (count > 1 || (count == 1 && own))
                fail(Row("class", c.name).with("member", twice), "the member name is used twice in the class or its bases");
        }
    }

    void checkEnums()
    {
        std::vector<std::string_view> values;
        for (const soap::EnumInfo& e : model_->enums()) {
            const Row row("enumeration", e.name);
            if (e.values.empty())
                fail(row, "the enumeration has no values");
            values.assign(e.values.begin(), e.values.end());
            const std::string_view twice = repeated(values);
            if (!twice.empty())
                fail(row, "the value " + std::string(twice) + " is listed twice");
        }
    }

    void checkItems()
    {
        std::set<std::pair<const soap::ClassInfo*, std::string_view>> seen;
        for (const PendingItem& i : items_) {
            const soap::MemberInfo* m = i.holder->member(i.member);
            if (!m) {
                fail(i.row, "the class " + std::string(i.holder->name) + " has no member " + std::string(i.member));
                continue;
            }
            if (!m->type || m->type->form != soap::TypeInfo::Form::Array)
                fail(i.row, "the member " + std::string(i.member) + " is not an array member");
            if (!seen.insert({i.holder, i.member}).second)
                fail(i.row, "the item name of " + std::string(i.member) + " is registered twice");
        }
    }

    // --- port types ------------------------------------------------------------------------

    struct PortRules {
        const PortRow* methods = nullptr;
        std::vector<const PortRow*> rules;
        std::vector<std::vector<const PortRow*>> paramRows; // per operation, its parameter rows
        std::vector<const PortRow*> opRows;
    };

    void portStep(Step::Call call, soap::PortTypeInfo& port, std::string_view first = {}, std::string_view second = {})
    {
        Step s{call};
        s.port = &port;
        s.first = first;
        s.second = second;
        portSteps_.push_back(std::move(s));
    }

    void finishPort(soap::PortTypeInfo* port, PortRules& rules)
    {
        if (!port)
            return;
        const Row portRow("port type", port->name);
        std::set<const PortRow*> used;
        if (!rules.methods) {
            bool marks = !rules.rules.empty();
            for (const auto& params : rules.paramRows)
                for (const PortRow* p : params)
                    marks = marks || p->reg.set;
            if (marks)
                fail(portRow, "parameter registrations need a Methods row");
            return;
        }
        const PortRow& m = *rules.methods;
        for (std::size_t i = 0; i < port->operations.size(); ++i) {
            const soap::OperationInfo& op = port->operations[i];
            const std::string returnName = m.name ? std::string(m.name) : std::string(op.name) + "Result";
            Step method{Step::Call::Method};
            method.port = port;
            method.first = op.name;
            method.text = soap::returnNameList(returnName);
            method.flags = m.flags;
            portSteps_.push_back(std::move(method));
            for (const PortRow* p : rules.paramRows[i]) {
                const table::ParamMark* mark = p->reg.set ? &p->reg : nullptr;
                table::ParamMark derived;
                if (!mark) {
                    for (const PortRow* rule : rules.rules) {
                        const bool match = rule->tag == PortRow::Tag::ParamsNamed ? same(rule->name, p->name)
                                                                                  : sameType(rule->type, p->type);
                        if (!match)
                            continue;
                        used.insert(rule);
                        derived = {true, rule->flags, rule->uri, rule->item};
                        mark = &derived;
                        break;
                    }
                }
                if (!mark)
                    continue;
                Step s{Step::Call::Param};
                s.port = port;
                s.first = op.name;
                s.second = p->name;
                s.text = soap::namespaceList(uriText(mark->ns), mark->item ? mark->item : "");
                s.flags = mark->flags;
                portSteps_.push_back(std::move(s));
            }
            if (!op.hasResult)
                continue;
            Step result{Step::Call::Param};
            result.port = port;
            result.first = op.name;
            result.second = model_->keep(returnName);
            const PortRow& opRow = *rules.opRows[i];
            result.text = soap::namespaceList(uriText(opRow.ownResultNs ? opRow.resultNs : m.uri), m.item ? m.item : "");
            result.flags = m.resultFlags;
            portSteps_.push_back(std::move(result));
        }
        for (const PortRow* rule : rules.rules)
            if (!used.count(rule))
                fail(portRow, rule->tag == PortRow::Tag::ParamsNamed
                                  ? "the registration rule for " + str(rule->name) + " names no parameter of its operations"
                                  : std::string("a registration rule by type applies to no parameter"));
    }

    void declarePorts()
    {
        soap::PortTypeInfo* port = nullptr;
        soap::OperationInfo* op = nullptr;
        PortRules rules;
        bool interfaceSeen = false;
        for (const PortRow& r : table_.ports) {
            if (r.tag == PortRow::Tag::Port) {
                finishPort(port, rules);
                rules = {};
                op = nullptr;
                interfaceSeen = false;
                const Row row("port type", view(r.name));
                if (model_->portType(r.name ? r.name : "")) {
                    fail(row, "the port type is declared twice");
                    port = nullptr;
                    continue;
                }
                port = &model_->addPortType(r.name, r.second ? r.second : "");
                if (!soap::isWellFormedGuid(port->guid))
                    fail(row, "the interface identifier " + str(r.second) + " is not well-formed");
                continue;
            }
            if (!port) {
                fail(Row("port row", {}), "a row that follows no port type");
                continue;
            }
            const Row portRow("port type", port->name);
            const bool registration = r.tag == PortRow::Tag::Interface || r.tag == PortRow::Tag::Action
                                      || r.tag == PortRow::Tag::Document || r.tag == PortRow::Tag::HeaderClass;
            if (registration && r.tag != PortRow::Tag::Interface && !interfaceSeen)
                fail(portRow, "a registration of the port type comes before its RegisterInterface");
            switch (r.tag) {
            case PortRow::Tag::Port: break;
            case PortRow::Tag::Interface:
                interfaceSeen = true;
                portStep(Step::Call::Interface, *port, model_->keep(uriText(r.uri)), r.second ? r.second : "");
                break;
            case PortRow::Tag::Action: portStep(Step::Call::Action, *port, model_->keep(uriText(r.uri))); break;
            case PortRow::Tag::Document: portStep(Step::Call::Options, *port); break;
            case PortRow::Tag::HeaderClass: {
                const soap::ClassInfo* c = model_->classNamed(r.name ? r.name : "");
                if (!c) {
                    fail(portRow, "the header class " + str(r.name) + " is not a class of the contract");
                    break;
                }
                Step s{Step::Call::Header};
                s.port = port;
                s.type = c;
                s.first = r.second ? r.second : "";
                s.second = model_->keep(uriText(r.uri));
                s.headerType = r.headerType;
                s.required = r.required;
                portSteps_.push_back(std::move(s));
                break;
            }
            case PortRow::Tag::Methods:
                if (rules.methods)
                    fail(portRow, "two Methods rows");
                rules.methods = &r;
                break;
            case PortRow::Tag::ParamsOfType:
            case PortRow::Tag::ParamsNamed: rules.rules.push_back(&r); break;
            case PortRow::Tag::Operation: {
                const Row row = portRow.with("operation", view(r.name));
                if (port->operation(r.name ? r.name : ""))
                    fail(row, "the operation is declared twice");
                op = &port->operations.emplace_back();
                op->name = r.name;
                rules.paramRows.emplace_back();
                rules.opRows.push_back(&r);
                if (r.type.form != Type::Form::None) {
                    op->hasResult = true;
                    resolve(r.type, op->result, row.with("result"));
                }
                break;
            }
            case PortRow::Tag::Param: {
                if (!op) {
                    fail(portRow.with("parameter", view(r.name)), "a parameter that follows no operation");
                    break;
                }
                const Row row = portRow.with("operation", op->name).with("parameter", view(r.name));
                if (op->param(r.name ? r.name : ""))
                    fail(row, "the parameter is declared twice");
                soap::ParamInfo& p = op->params.emplace_back();
                p.name = r.name;
                p.direction = r.direction;
                resolve(r.type, p.type, row);
                rules.paramRows.back().push_back(&r);
                break;
            }
            }
        }
        finishPort(port, rules);
    }

    const table::Contract& table_;
    std::vector<std::string>& failures_;
    std::size_t failuresAtStart_ = 0;
    BuiltContract built_;
    soap::Model* model_ = nullptr;

    std::string_view uri_;
    bool haveNamespace_ = false;
    bool cycle_ = false;
    soap::ClassInfo* open_ = nullptr;
    bool openIsElement_ = false;
    soap::EnumInfo* openEnum_ = nullptr;
    soap::ClassInfo* pendingElement_ = nullptr;
    std::string_view pendingElementXml_;

    std::vector<PendingMember> members_;
    std::vector<PendingArray> arrays_;
    std::vector<PendingItem> items_;
    std::vector<PendingBase> bases_;
    std::unordered_map<const soap::TypeInfo*, std::string_view> xmlOf_;
    struct PairHash {
        std::size_t operator()(const std::pair<std::string_view, std::string_view>& k) const
        {
            const std::size_t h = std::hash<std::string_view>()(k.first);
            return h ^ (std::hash<std::string_view>()(k.second) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
        }
    };
    std::unordered_map<std::pair<std::string_view, std::string_view>, XmlUse, PairHash> xmlNames_;
    std::map<std::pair<TypeRow::Tag, std::string_view>, const TypeRow*> sharedIndex_;
    std::vector<Step> portSteps_;
    std::vector<Step> typeSteps_;
};

} // namespace

BuiltContract build(const table::Contract& contract, std::vector<std::string>& failures)
{
    return Builder(contract, failures).run();
}

void registerSteps(const BuiltContract& contract, soap::TypeRegistry& types, soap::InvocationRegistry& invocations)
{
    for (const Step& s : contract.steps) {
        switch (s.call) {
        case Step::Call::Interface: invocations.RegisterInterface(*s.port, s.first, s.second); break;
        case Step::Call::Action: invocations.RegisterDefaultSOAPAction(*s.port, s.first); break;
        case Step::Call::Options: invocations.RegisterInvokeOptions(*s.port, soap::InvokeOption::Document); break;
        case Step::Call::Header:
            invocations.RegisterHeaderClass(*s.port, static_cast<const soap::ClassInfo&>(*s.type), s.first, s.second,
                                            s.headerType, s.required);
            break;
        case Step::Call::Method: invocations.RegisterMethodInfo(*s.port, s.first, {}, s.text, s.flags); break;
        case Step::Call::Param: invocations.RegisterParamInfo(*s.port, s.first, s.second, {}, s.text, s.flags); break;
        case Step::Call::XSClass:
            types.RegisterXSClass(static_cast<const soap::ClassInfo&>(*s.type), s.first, s.second, s.third);
            break;
        case Step::Call::XSInfo: types.RegisterXSInfo(*s.type, s.first, s.second, s.third); break;
        case Step::Call::PropName:
            types.RegisterExternalPropName(static_cast<const soap::ClassInfo&>(*s.type), s.first, s.text);
            break;
        }
    }
}

} // namespace services
