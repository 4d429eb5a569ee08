/*
 * Turns a contract's constant rows into a soap model and an ordered list of registration steps,
 * and replays those steps on the two registries. build() runs a Builder, which reads the type rows
 * first, resolves the types they name once all are declared, and then reads the port rows. A fault
 * is added as text to the caller's list and reading goes on, so one run can report several. Steps
 * hold pointers and views into the model and the tables, so both have to live until
 * registerSteps() is done with them.
 */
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

// Joins the constant of the base with the row's tail; base None without a tail gives an empty
// text. The result is a new string, so a caller that stores it as a view first hands it to the
// model's keep().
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

// A null matches nothing, not even another null, so two rows without a name do not count as equal.
bool same(const char* a, const char* b)
{
    return a && b && std::strcmp(a, b) == 0;
}

std::string str(const char* s)
{
    return s ? std::string(s) : std::string("(none)");
}

// The forms are compared first: a type given by its shared key does not equal the same type given
// by its contract name, even though both resolve to one class.
bool sameType(const Type& a, const Type& b)
{
    if (a.form != b.form)
        return false;
    return a.form == Type::Form::Builtin ? a.kind == b.kind : same(a.name, b.name);
}

// Where a row is, written out only when it is at fault: "class Pessoa2 (shared Pessoa), member Nome".
struct Row {
    // A part with a null label is a free slot; text() stops at the first one.
    struct Part {
        const char* label = nullptr;
        std::string_view name;
    };
    // Three slots cover the deepest place reported here: port type, operation, parameter. The
    // names are views, so the text behind them must outlive the row.
    Part parts[3];
    const char* shared = nullptr;

    Row(const char* label, std::string_view name) { parts[0] = {label, name}; }
    // Returns a copy with the next free slot filled and leaves the original as it was, so one
    // owner row can serve many members. With all three slots taken the copy is unchanged.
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
            // A part without a name shows its label alone, as in "port type X, operation Y,
            // result".
            if (!p.name.empty())
                t += " " + std::string(p.name);
            // The shared key belongs to the first part, the class, and so goes before any member
            // that follows.
            if (&p == &parts[0] && shared)
                t += std::string(" (shared ") + shared + ")";
        }
        return t;
    }
};

// Gives a null name a readable text, so that lookups and messages need no null test of their own.
// As a result two absent names compare as equal here, unlike in same().
std::string_view view(const char* s)
{
    return s ? std::string_view(s) : std::string_view("(none)");
}

// Good for one run: run() moves the model and the steps out. The fields from uri_ to
// pendingElementXml_ are mostly the reading state of the row loop, and the vectors after them hold
// work put off until all types are declared.
class Builder {
public:
    Builder(const table::Contract& contract, std::vector<std::string>& failures)
        : table_(contract), failures_(failures)
    {
    }

    // The order matters. All types are declared before any is resolved, as a row may name a type
    // further down. Arrays are resolved before members, because a member takes its kind from its
    // array. Bases are linked before the checks that follow them, and checkTypesUsed() runs after
    // declarePorts(), since a parameter or result can be the one use of a type.
    BuiltContract run()
    {
        built_.table = &table_;
        built_.model = std::make_unique<soap::Model>(table_.name);
        model_ = built_.model.get();
        // The caller's list may already hold failures of other contracts, so clean() compares
        // against this size and not against zero.
        failuresAtStart_ = failures_.size();
        members_.reserve(table_.types.size() + shared().size());
        typeSteps_.reserve(table_.types.size());
        names_.reserve(table_.types.size());
        xmlUses_.reserve(table_.types.size());
        declareTypes();
        checkNames();
        checkXmlNames();
        resolveArrays();
        resolveMembers();
        resolveBases();
        if (clean())
            model_->finish();
        // checkClasses() follows base pointers until it meets null, which a circle of bases would
        // never give it.
        if (!cycle_) {
            checkClasses();
            checkItems();
        }
        checkEnums();
        declarePorts();
        if (table_.checks & table::kEveryTypeUsed)
            checkTypesUsed();
        // The type rows were read first, but the port steps go to the front of the list; two
        // vectors keep that order apart from the reading order.
        built_.steps = std::move(portSteps_);
        built_.steps.insert(built_.steps.end(), std::make_move_iterator(typeSteps_.begin()),
                            std::make_move_iterator(typeSteps_.end()));
        // A member is not moved by a plain return. The model itself lies on the heap, so the
        // pointers the steps hold into it stay valid when its owner moves.
        return std::move(built_);
    }

private:
    // A member whose type is resolved after every type is declared.
    struct PendingMember {
        soap::ClassInfo* cls;
        // An index instead of a pointer, because the class's member vector may grow and move its
        // elements while more rows are read.
        std::size_t index;
        Type type;
        Row row;
        table::Own own;
    };
    struct PendingArray {
        soap::ArrayInfo* array;
        Type items;
    };
    // An item name can be checked only after its member has a type, so the row is kept for
    // checkItems().
    struct PendingItem {
        const soap::ClassInfo* holder;
        std::string_view member;
        Row row;
    };
    // The base is kept by name until resolveBases(), so a class may come before its base in the
    // table.
    struct PendingBase {
        soap::ClassInfo* cls;
        const char* base;
    };
    struct XmlUse {
        std::string_view uri, xml;
        const soap::TypeInfo* type;
        // The name of the type whose XML name this row may repeat; null when no repeat is meant.
        const char* twinOf;
        Row row;
        // The position among the uses, from 0. It breaks ties in checkXmlNames(), whose sort does
        // not keep the order of equal entries by itself.
        std::size_t order;
    };
    struct Named {
        const soap::TypeInfo* type;
        Row row;
    };

    bool clean() const { return failures_.size() == failuresAtStart_; }

    // Records the fault and returns; stopping or going on is up to the caller. A message reads
    // like "contract X, class Y, member Z: reason".
    void fail(const Row& row, const std::string& why)
    {
        failures_.push_back("contract " + model_->name() + ", " + row.text() + ": " + why);
    }

    // --- types -----------------------------------------------------------------------------

    bool needNamespace(const Row& row)
    {
        // A flag and not a test of uri_, since a namespace row may give an empty text.
        if (haveNamespace_)
            return true;
        fail(row, "no namespace row comes before it");
        return false;
    }

    // The names are checked once every type is declared (checkNames).
    soap::ClassInfo* addClass(const char* name, const Row& row)
    {
        // The pending lists, names_ and the steps keep this pointer while more classes are added,
        // so the model must not move a class once it has one.
        soap::ClassInfo* c = &model_->addClass(view(name));
        names_.push_back({c, row});
        return c;
    }

    // Arrays, enumerations, text and byte types each have their own add call in the model, so the
    // caller passes it in; the noting of the name for checkNames() is shared.
    template <class T, class Add>
    T* addType(const char* name, const Row& row, Add add)
    {
        T* t = &add();
        names_.push_back({t, row});
        return t;
    }

    // Notes the use of (namespace, XML name), checked once every type is declared (checkXmlNames).
    void useXmlName(const soap::TypeInfo& t, std::string_view xml, const char* twinOf, const Row& row)
    {
        // The size is read before the entry is added, which numbers the uses 0, 1, 2 in row order.
        xmlUses_.push_back({uri_, xml, &t, twinOf, row, xmlUses_.size()});
    }

    // The XML name a class was registered under, by its registration call; empty when the class
    // has none yet.
    std::string_view registeredXml(const soap::ClassInfo& c) const
    {
        for (auto it = typeSteps_.rbegin(); it != typeSteps_.rend(); ++it)
            if (it->type == &c)
                return it->third.empty() ? it->second : it->third;
        if (pendingElement_ == &c)
            return pendingElementXml_;
        return {};
    }

    // Every class, array and enumeration under its own name once.
    void checkNames()
    {
        // The stable sort brings equal names together and leaves them in row order, so the failure
        // falls on the later row. A name used three times gives two failures.
        std::stable_sort(names_.begin(), names_.end(),
                         [](const Named& a, const Named& b) { return a.type->name < b.type->name; });
        for (std::size_t i = 1; i < names_.size(); ++i)
            if (names_[i].type->name == names_[i - 1].type->name)
                fail(names_[i].row, std::string(names_[i].type->form == soap::TypeInfo::Form::Class ? "the class " : "the type ")
                                        + std::string(names_[i].type->name) + " is registered twice");
    }

    // No namespace and XML name registered twice, but a type class with its element class and a
    // row marked as the twin of the first.
    void checkXmlNames()
    {
        // Sorted by XML name, then namespace, then row order, equal pairs lie side by side with
        // the earliest row in front.
        std::sort(xmlUses_.begin(), xmlUses_.end(), [](const XmlUse& a, const XmlUse& b) {
            if (a.xml != b.xml)
                return a.xml < b.xml;
            return a.uri != b.uri ? a.uri < b.uri : a.order < b.order;
        });
        // first marks the start of the current group. Every later use is held against that one and
        // not against its neighbour, so the message names the row that took the XML name first.
        for (std::size_t i = 1, first = 0; i < xmlUses_.size(); ++i) {
            const XmlUse& u = xmlUses_[i];
            if (u.uri != xmlUses_[first].uri || u.xml != xmlUses_[first].xml) {
                first = i;
                continue;
            }
            const soap::TypeInfo* earlier = xmlUses_[first].type;
            // The form is tested before the cast, as only a class is a ClassInfo. An element class
            // passes when the group was opened by its own type class, since the two share one XML
            // name.
            if (u.type->form == soap::TypeInfo::Form::Class && static_cast<const soap::ClassInfo&>(*u.type).elementOf == earlier)
                continue;
            // The twin is named by its type name, not by its XML name, and has to be the first of
            // the group.
            if (u.twinOf && earlier->name == u.twinOf)
                continue;
            fail(u.row, "the namespace " + soap::namespaceExpression(u.uri) + " and XML name " + std::string(u.xml)
                            + " are registered twice (first for " + std::string(earlier->name) + ")");
        }
    }

    // RegisterXSClass or RegisterXSInfo: the type under its own name, the XML name as external
    // name where the two differ.
    void typeStep(const soap::TypeInfo& t, std::string_view xml)
    {
        Step s{t.form == soap::TypeInfo::Form::Class ? Step::Call::XSClass : Step::Call::XSInfo};
        s.type = &t;
        // Takes the namespace in force at the time of the call, so a step must be made before a
        // later Namespace row changes uri_.
        s.first = uri_;
        s.second = t.name;
        // Left empty when the XML name is the type's own name. Type Pessoa2 with XML name Pessoa
        // gets Pessoa here; type Pessoa with the same XML name gets nothing.
        s.third = t.name == xml ? std::string_view() : xml;
        typeSteps_.push_back(std::move(s));
    }

    // The rows that may follow a class (members, item names) or an enumeration (values) end here.
    void closeBlock()
    {
        // The element class of a pair is registered here and not next to its type class, so that
        // the item names of the type class's members go in between. declareTypes() calls this
        // before it handles the next row, while uri_ is still the pair's namespace.
        if (pendingElement_) {
            typeStep(*pendingElement_, pendingElementXml_);
            pendingElement_ = nullptr;
        }
        open_ = nullptr;
        openIsElement_ = false;
        openEnum_ = nullptr;
    }

    // The member rows that follow a class row.
    static std::size_t fieldsAfter(const TypeRow* r, const TypeRow* end)
    {
        std::size_t n = 0;
        for (++r; r < end && (r->tag == TypeRow::Tag::Field || r->tag == TypeRow::Tag::Item); ++r)
            n += r->tag == TypeRow::Tag::Field;
        return n;
    }

    // Makes the class the target of the member and item name rows that follow, until closeBlock().
    void openTypeClass(soap::ClassInfo* c, const TypeRow& r, const Row& row)
    {
        open_ = c;
        c->members.reserve(fieldsAfter(&r, rowsEnd_));
        if (r.soapHeader)
            c->baseKind = soap::ClassInfo::Base::SoapHeader;
        // Just the name is noted, as the base may come later. When it is found, resolveBases()
        // sets the base kind to Class, also over the SoapHeader set above.
        if (r.baseClass)
            bases_.push_back({c, r.baseClass});
        (void)row;
    }

    // Declares a type class and the element class derived from it, both under one XML name. The
    // type class is registered at once and left open for its member rows; the element class gets
    // no members of its own and waits in pendingElement_ until closeBlock().
    soap::ClassInfo* pairOf(const char* typeName, const char* elementName, const char* xml, const TypeRow& r,
                            const Row& row)
    {
        soap::ClassInfo* t = addClass(typeName, row);
        if (!t)
            return nullptr;
        const std::string_view xmlView = view(xml);
        typeStep(*t, xmlView);
        useXmlName(*t, xmlView, r.twinOf, row);
        openTypeClass(t, r, row);
        soap::ClassInfo* e = addClass(elementName, row);
        if (!e)
            return t;
        e->baseKind = soap::ClassInfo::Base::Class;
        e->base = t;
        // elementOf is what tells an element class from an ordinary derived one: checkXmlNames()
        // lets it share the name, and resolveMembers() refuses it as the type of a member.
        e->elementOf = t;
        // No twin is passed on: the element class is accepted through elementOf, not through the
        // mark of the row.
        useXmlName(*e, xmlView, nullptr, row);
        pendingElement_ = e;
        pendingElementXml_ = xmlView;
        return t;
    }

    // Adds the member to the open class with its name and flags and puts its type off until
    // resolveMembers(). The owner row serves for messages alone; the member goes to open_ whatever
    // the owner says.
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
        // Kind Text without a type merely fills the field until resolveMembers() writes the
        // resolved kind.
        open_->members.push_back({r.name, soap::Kind::Text, nullptr, r.flags});
        // The index of the member just added: after the third member it is 2.
        members_.push_back({open_, open_->members.size() - 1, r.type, row, r.own});
    }

    // holderName is the class name in this contract, which for a shared type differs from the key
    // in the row. It has to be the open class, because the step takes the class from open_.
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
        s.third = r.third ? r.third : "";
        typeSteps_.push_back(std::move(s));
        // Whether the class has such a member, and whether it is an array, is left to
        // checkItems().
        items_.push_back({open_, view(r.second), row});
        if (!r.third || !*r.third)
            fail(row, "the item name is empty");
    }

    // Fills both indexes at the first lookup. They hold pointers into the shared table, and
    // emplace() keeps the first row of a repeated key, so a second filling changes nothing. Null
    // means the key is unknown.
    const TypeRow* sharedRow(TypeRow::Tag tag, const char* key)
    {
        if (sharedTypes_.empty())
            for (const TypeRow& r : shared()) {
                if (r.tag == TypeRow::Tag::SharedType)
                    sharedTypes_.emplace(view(r.name), &r);
                else if (r.tag == TypeRow::Tag::SharedEnumType)
                    sharedEnums_.emplace(view(r.name), &r);
            }
        const auto& index = tag == TypeRow::Tag::SharedType ? sharedTypes_ : sharedEnums_;
        auto it = index.find(view(key));
        return it == index.end() ? nullptr : it->second;
    }

    // An index into the columns of a shared row, one less than the enumerator. Column::None has no
    // entry there, so callers rule it out first.
    int column() const { return static_cast<int>(table_.column) - 1; }
    // A contract without a shared table is treated like one with an empty table, so the loops need
    // no test for null.
    std::span<const TypeRow> shared() const { return table_.shared ? *table_.shared : std::span<const TypeRow>(); }

    // Declares a shared definition as a pair under the names this contract's column gives it, then
    // reads the member and item rows behind the definition as if they stood in the contract.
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
        // A shared type needs both names in the column. One alone is refused like none, since
        // pairOf() makes two classes.
        if (!names.typeClass || !names.elementClass) {
            fail(row, "the shared type " + str(r.name) + " is not part of this contract");
            return;
        }
        // Reported, but the type is still declared, under the contract's current namespace.
        // Members that refer to it then resolve and do not add failures of their own.
        if (uriText(def->uri) != uri_)
            fail(row, "the shared type " + str(r.name) + " belongs to the namespace "
                          + soap::namespaceExpression(uriText(def->uri)) + ", not " + soap::namespaceExpression(uri_));
        Row owner("class", names.typeClass);
        owner.shared = r.name;
        const TypeRow* contractEnd = rowsEnd_;
        // def lies in the shared table, so fieldsAfter() must stop at that table's end. The
        // contract's own end is put back right after, before its remaining rows are read.
        rowsEnd_ = shared().data() + shared().size();
        soap::ClassInfo* typeClass = pairOf(names.typeClass, names.elementClass, def->second, *def, owner);
        rowsEnd_ = contractEnd;
        if (!typeClass)
            return;
        // The definition ends at the first row that is neither a member nor an item name, or at
        // the end of the table.
        for (const TypeRow* f = def + 1; f < shared().data() + shared().size(); ++f) {
            if (f->tag == TypeRow::Tag::Field) {
                addMember(*f, owner);
            } else if (f->tag == TypeRow::Tag::Item) {
                // Item rows in the shared table name their holder by the shared key. With key
                // Pessoa and contract class Pessoa2 the row must say Pessoa, and addItem() is
                // given Pessoa2, the name of the open class.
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
        // Closes the class at once, so a member row after the Shared row in the contract is
        // reported instead of being added to the shared type.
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
        // An enumeration has no element class, so the first of the two names in the column is
        // enough.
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
        // The values are copied here in one go and openEnum_ stays null, so a contract cannot add
        // values to a shared enumeration.
        for (const TypeRow* v = def + 1; v < shared().data() + shared().size() && v->tag == TypeRow::Tag::Value; ++v)
            e->values.push_back(v->name);
        const std::string_view xml = view(def->second);
        typeStep(*e, xml);
        useXmlName(*e, xml, nullptr, row);
    }

    // One pass over the contract's rows. Namespace rows set the namespace for the rows after them,
    // type rows declare and register, and member, item and value rows go to the class or
    // enumeration opened last.
    void declareTypes()
    {
        rowsEnd_ = table_.types.data() + table_.types.size();
        for (const TypeRow& r : table_.types) {
            // A row continues a block if it suits what is open: members and item names a class,
            // values an enumeration. Any other row ends the block first, which also registers a
            // waiting element class.
            const bool continues = (open_ && (r.tag == TypeRow::Tag::Field || r.tag == TypeRow::Tag::Item))
                                   || (openEnum_ && r.tag == TypeRow::Tag::Value);
            if (!continues)
                closeBlock();
            switch (r.tag) {
            case TypeRow::Tag::Namespace:
                // uri_ is a view and uriText() returns a temporary, so the model has to hold the
                // text.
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
                const std::string_view xml = view(r.second);
                typeStep(*c, xml);
                useXmlName(*c, xml, r.twinOf, row);
                openTypeClass(c, r, row);
                break;
            }
            case TypeRow::Tag::Element: {
                const Row row("element class", view(r.name));
                if (!needNamespace(row))
                    break;
                const soap::ClassInfo* of = nullptr;
                // names_ holds the classes declared so far, so an element row has to come after
                // its type class.
                for (const Named& n : names_)
                    if (n.type->form == soap::TypeInfo::Form::Class && n.type->name == view(r.second))
                        of = static_cast<const soap::ClassInfo*>(n.type);
                if (!of || registeredXml(*of).empty()) {
                    fail(row, "its type class " + str(r.second) + " is not registered before it");
                    break;
                }
                soap::ClassInfo* e = addClass(r.name, row);
                if (!e)
                    break;
                e->baseKind = soap::ClassInfo::Base::Class;
                e->base = of;
                e->elementOf = of;
                const std::string_view xml = registeredXml(*of);
                typeStep(*e, xml);
                useXmlName(*e, xml, nullptr, row);
                // The element class is opened although it may have no members: a member row after
                // it is then reported with the name of this class and not as a row without a
                // class.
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
                // The item type may be declared further down and is filled in by resolveArrays().
                arrays_.push_back({a, r.type});
                const std::string_view xml = view(r.second);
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
                const std::string_view xml = view(r.second);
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
                // Text and byte types need no data beyond the common TypeInfo, so one branch
                // serves both and the tag selects the add call.
                soap::TypeInfo* t = addType<soap::TypeInfo>(r.name, row, [&]() -> soap::TypeInfo& {
                    return r.tag == TypeRow::Tag::Text ? model_->addText(r.name) : model_->addBytes(r.name);
                });
                if (!t)
                    break;
                const std::string_view xml = view(r.second);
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
        // No row follows the last block, so without this call the element class of a pair at the
        // end of the table would not be registered.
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

    // Turns a row's type into a kind and a pointer to the declared type; a builtin type has a kind
    // and no pointer. On false, out is left as it was. It needs all types declared, as it looks
    // names up in the model.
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
        // An array has no fixed kind of its own: the kind a member gets depends on the items,
        // which is why resolveArrays() runs before members and parameters are resolved.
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
            // The kinds listed are the ones an array may hold. Here continue goes on to the next
            // array, while break leaves the switch for the failure below it.
            switch (items.kind) {
            case soap::Kind::Record:
            case soap::Kind::Enumeration:
            case soap::Kind::Text:
            case soap::Kind::Int32:
            case soap::Kind::Any:
                // A declared text type resolves to the same kind as plain text, so its form tells
                // them apart; only plain text may be an item.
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
            // Declared text and byte types are refused for members; a member uses the builtin
            // kinds instead. Its ownership is then not checked, as no kind has been set.
            if (t.type && (t.type->form == soap::TypeInfo::Form::Text || t.type->form == soap::TypeInfo::Form::Bytes)) {
                fail(p.row, "a member is not typed with the type " + std::string(t.type->name));
                continue;
            }
            // Looked up by index now that no more members are added, so the reference stays good.
            soap::MemberInfo& m = p.cls->members[p.index];
            m.kind = t.kind;
            m.type = t.type;
            // The ownership is still checked after this failure, so one row can be reported for
            // both.
            if (t.kind == soap::Kind::Record && static_cast<const soap::ClassInfo*>(t.type)->elementOf)
                fail(p.row, "the member is typed with the element class " + std::string(t.type->name)
                                + "; a member refers to a type class");
            checkOwnership(p, m);
        }
    }

    // The ownership a row states against the one its kind gives.
    void checkOwnership(const PendingMember& p, const soap::MemberInfo& m)
    {
        using table::Own;
        // A row that states nothing passes, unless the contract asks for ownership to be stated;
        // then it counts as a claim that nothing is owned.
        if (p.own == Own::Unstated && !(table_.checks & table::kStatesOwnership))
            return;
        const Own stated = p.own == Own::Unstated ? Own::Nothing : p.own;
        // The kind decides what is really owned. For a record array that is Items, so a row that
        // states Object, or states nothing in a contract with the check, is reported, and one that
        // states Items passes.
        const Own kind = soap::isOwnedObject(m.kind)           ? Own::Object
                         : m.kind == soap::Kind::RecordArray ? Own::Items
                                                             : Own::Nothing;
        if (stated == kind)
            return;
        auto states = [](Own o) {
            return o == Own::Object ? "an owned object" : o == Own::Items ? "owned items" : "nothing owned";
        };
        auto owns = [](Own o) { return o == Own::Object ? "owns its object" : o == Own::Items ? "owns its items" : "owns nothing"; };
        fail(p.row, std::string("the row states ") + states(stated) + ", but a " + soap::kindName(m.kind) + " member "
                        + owns(kind));
    }

    // Every array and enumeration is the type of a member, of an array's items or of a
    // parameter or result.
    void checkTypesUsed()
    {
        // Builtin types put a null into the set. That does no harm, since it is searched for the
        // addresses of arrays and enumerations alone.
        std::set<const soap::TypeInfo*> used;
        for (const soap::ClassInfo& c : model_->classes())
            for (const soap::MemberInfo& m : c.members)
                used.insert(m.type);
        for (const soap::ArrayInfo& a : model_->arrays())
            used.insert(a.itemType);
        for (const soap::PortTypeInfo& port : model_->portTypes())
            for (const soap::OperationInfo& op : port.operations) {
                used.insert(op.result.type);
                for (const soap::ParamInfo& p : op.params)
                    used.insert(p.type.type);
            }
        // An array's item type counts as used even if the array itself is not; the array is then
        // the one reported.
        for (const soap::ArrayInfo& a : model_->arrays())
            if (!used.count(&a))
                fail(Row("array", a.name), "the array is used by no member, array or parameter");
        for (const soap::EnumInfo& e : model_->enums())
            if (!used.count(&e))
                fail(Row("enumeration", e.name), "the enumeration is used by no member, array or parameter");
    }

    void resolveBases()
    {
        for (PendingBase& b : bases_) {
            const soap::ClassInfo* base = model_->classNamed(b.base);
            if (!base) {
                fail(Row("class", b.cls->name), "its base class " + str(b.base) + " does not exist");
                continue;
            }
            // Set only when the base was found, so a class with an unknown base keeps the base
            // kind it had.
            b.cls->baseKind = soap::ClassInfo::Base::Class;
            b.cls->base = base;
        }
        // A chain of bases that comes back to its start would never end.
        for (const soap::ClassInfo& c : model_->classes()) {
            std::size_t steps = 0;
            // A chain without a repeat passes fewer bases than there are classes. With 3 classes
            // it has at most 2 steps, so the fourth step, the first above 3, proves a circle.
            for (const soap::ClassInfo* b = c.base; b; b = b->base)
                if (++steps > model_->classes().size()) {
                    fail(Row("class", c.name), "the class is its own base");
                    cycle_ = true;
                    break;
                }
        }
    }

    // --- checks ----------------------------------------------------------------------------

    // A name listed twice, or none. The lists are short (a class's members, an enumeration's
    // values): every pair is compared, lengths first.
    static std::string_view repeated(const std::vector<std::string_view>& names)
    {
        // Returns the later of the first equal pair, or an empty view; further repeats in the same
        // list are not looked for.
        for (std::size_t i = 1; i < names.size(); ++i)
            for (std::size_t j = 0; j < i; ++j)
                if (names[i].size() == names[j].size() && names[i] == names[j])
                    return names[i];
        return {};
    }

    // Gathers the names of a class and all its bases, so that a derived class cannot reuse the
    // name of an inherited member.
    void checkClasses()
    {
        std::vector<std::string_view> names;
        for (const soap::ClassInfo& c : model_->classes()) {
            // A class without members, such as an element class, cannot bring in a repeated name;
            // its bases are checked on their own turn.
            if (c.members.empty())
                continue;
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
            // Here own turns true when a base also has the name.
            for (const soap::ClassInfo* b = c.base; b && !own; b = b->base)
                for (const soap::MemberInfo& m : b->members)
                    own = own || m.name == twice;
            // Two members Id in the class give a count of 2. One in the class and one in a base
            // give 1 with own set. If both are in bases the count is 0, and the class is passed
            // over because the repeat is reported further up the chain.
            if (count > 1 || (count == 1 && own))
                fail(Row("class", c.name).with("member", twice), "the member name is used twice in the class or its bases");
        }
    }

    // Needs no resolved types, just the values, so it runs even when the bases form a circle. An
    // enumeration with several repeated values gets one failure, for the first repeat found.
    void checkEnums()
    {
        for (const soap::EnumInfo& e : model_->enums()) {
            const Row row("enumeration", e.name);
            if (e.values.empty())
                fail(row, "the enumeration has no values");
            const std::string_view twice = repeated(e.values);
            if (!twice.empty())
                fail(row, "the value " + std::string(twice) + " is listed twice");
        }
    }

    // Holds the noted item names against the members, now that these have their types. seen
    // collects class and member pairs, both to find repeats and to find array members left without
    // an item name.
    void checkItems()
    {
        std::set<std::pair<const soap::ClassInfo*, std::string_view>> seen;
        for (const PendingItem& i : items_) {
            const soap::MemberInfo* m = i.holder->member(i.member);
            if (!m) {
                fail(i.row, "the class " + std::string(i.holder->name) + " has no member " + std::string(i.member));
                continue;
            }
            // The pair still goes into seen after this failure, so a second item name for the same
            // member is reported too.
            if (!m->type || m->type->form != soap::TypeInfo::Form::Array)
                fail(i.row, "the member " + std::string(i.member) + " is not an array member");
            if (!seen.insert({i.holder, i.member}).second)
                fail(i.row, "the item name of " + std::string(i.member) + " is registered twice");
        }
        if (!(table_.checks & table::kEveryArrayItemNamed))
            return;
        // Runs over the members a class declares itself, so an item name counts when it is given
        // for the declaring class and not for one derived from it.
        for (const soap::ClassInfo& c : model_->classes())
            for (const soap::MemberInfo& m : c.members)
                if (m.type && m.type->form == soap::TypeInfo::Form::Array && !seen.count({&c, m.name}))
                    fail(Row("class", c.name).with("member", m.name), "the array member has no item name");
    }

    // --- port types ------------------------------------------------------------------------

    struct PortRules {
        const PortRow* methods = nullptr;
        // In row order, which decides between two rules that fit the same parameter.
        std::vector<const PortRow*> rules;
        std::vector<std::vector<const PortRow*>> paramRows; // per operation, its parameter rows
        // One row per operation, in the order of the port's operations; paramRows grows along with
        // it, so one index serves all three.
        std::vector<const PortRow*> opRows;
    };

    // For the steps that need no more than the port and two texts. The texts are stored for later,
    // so computed ones must come from the model's keep().
    void portStep(Step::Call call, soap::PortTypeInfo& port, std::string_view first = {}, std::string_view second = {})
    {
        Step s{call};
        s.port = &port;
        s.first = first;
        s.second = second;
        portSteps_.push_back(std::move(s));
    }

    // Writes the method and parameter steps of a port type once all its rows are read. It is
    // called at the next Port row and after the last row; a null port, before the first one or
    // after a repeated one, has nothing to write.
    void finishPort(soap::PortTypeInfo* port, PortRules& rules)
    {
        if (!port)
            return;
        const Row portRow("port type", port->name);
        std::set<const PortRow*> used;
        // Without a Methods row no method or parameter is registered. Rules and parameter marks
        // would then have no effect, so they are reported instead of being dropped in silence.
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
            // The Methods row can give one return name for all operations. Otherwise it is made
            // from the operation: AS_GetRecords gives AS_GetRecordsResult.
            const std::string returnName = m.name ? std::string(m.name) : std::string(op.name) + "Result";
            Step method{Step::Call::Method};
            method.port = port;
            method.first = op.name;
            method.third = model_->keep(returnName);
            method.flags = m.flags;
            portSteps_.push_back(std::move(method));
            for (const PortRow* p : rules.paramRows[i]) {
                // A registration stated on the parameter itself comes before any rule. derived
                // lives outside the rule loop because mark may point to it until the step is
                // written.
                const table::ParamMark* mark = p->reg.set ? &p->reg : nullptr;
                table::ParamMark derived;
                if (!mark) {
                    // The first rule that fits is taken and the search ends. A later rule that
                    // fits only parameters already served stays out of used and is reported below.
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
                // Neither marked nor matched: the parameter stays in the model but gets no
                // registration.
                if (!mark)
                    continue;
                Step s{Step::Call::Param};
                s.port = port;
                s.first = op.name;
                s.second = p->name;
                s.ns = mark->ns;
                s.third = mark->item ? mark->item : "";
                s.flags = mark->flags;
                portSteps_.push_back(std::move(s));
            }
            // The result is registered like a parameter, under the return name and after the
            // operation's own parameters.
            if (!op.hasResult)
                continue;
            Step result{Step::Call::Param};
            result.port = port;
            result.first = op.name;
            result.second = model_->keep(returnName);
            const PortRow& opRow = *rules.opRows[i];
            // An operation may set the namespace of its result apart from the Methods row. A flag
            // says so, because an empty namespace is a possible value too.
            result.ns = opRow.ownResultNs ? opRow.resultNs : m.uri;
            result.third = m.item ? m.item : "";
            result.flags = m.resultFlags;
            portSteps_.push_back(std::move(result));
        }
        for (const PortRow* rule : rules.rules)
            if (!used.count(rule))
                fail(portRow, rule->tag == PortRow::Tag::ParamsNamed
                                  ? "the registration rule for " + str(rule->name) + " names no parameter of its operations"
                                  : std::string("a registration rule by type applies to no parameter"));
    }

    // Reads the port rows in one pass; port and op are the ones opened last, and rows attach to
    // them. Interface, action, options and header steps are written at once, method and parameter
    // steps by finishPort(), so they come after the others of the same port type.
    void declarePorts()
    {
        soap::PortTypeInfo* port = nullptr;
        soap::OperationInfo* op = nullptr;
        PortRules rules;
        bool interfaceSeen = false;
        for (const PortRow& r : table_.ports) {
            if (r.tag == PortRow::Tag::Port) {
                // The previous port type must be finished before its rules are cleared.
                finishPort(port, rules);
                rules = {};
                op = nullptr;
                interfaceSeen = false;
                const Row row("port type", view(r.name));
                if (model_->portType(r.name ? r.name : "")) {
                    fail(row, "the port type is declared twice");
                    // With no port open, the rows that belong to the repeated declaration are
                    // reported one by one and do not mix with the first.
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
            // These rows become steps in the order they are read, so a wrong order in the table
            // would be a wrong order of registration. Methods rows and rules are left out, as
            // their steps are written at the end.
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
                // All classes are declared by now, so the header class can be looked up directly
                // and needs no pending entry.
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
                // After the failure the later row takes effect.
                rules.methods = &r;
                break;
            case PortRow::Tag::ParamsOfType:
            case PortRow::Tag::ParamsNamed: rules.rules.push_back(&r); break;
            case PortRow::Tag::Operation: {
                const Row row = portRow.with("operation", view(r.name));
                if (port->operation(r.name ? r.name : ""))
                    fail(row, "the operation is declared twice");
                // The vector may move its elements when it grows, but op is set anew here, and no
                // pointer to an earlier operation is kept.
                op = &port->operations.emplace_back();
                op->name = r.name;
                // Added for a repeated operation too, so that the lists keep the same length as
                // the port's operations.
                rules.paramRows.emplace_back();
                rules.opRows.push_back(&r);
                if (r.type.form != Type::Form::None) {
                    // Set even if the type does not resolve: the row does state a result, and the
                    // failure is already recorded.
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
                // Kept for finishPort(), which needs the row's own mark and its type as written to
                // match the rules; the model holds only the resolved type.
                rules.paramRows.back().push_back(&r);
                break;
            }
            }
        }
        // The last port type has no Port row after it to finish it.
        finishPort(port, rules);
    }

    const table::Contract& table_;
    std::vector<std::string>& failures_;
    std::size_t failuresAtStart_ = 0;
    BuiltContract built_;
    soap::Model* model_ = nullptr;

    // The namespace of the rows being read, a view of text held by the model.
    std::string_view uri_;
    bool haveNamespace_ = false;
    const TypeRow* rowsEnd_ = nullptr; // the end of the table whose rows are read
    bool cycle_ = false;
    // The class that takes member and item name rows; null between blocks. openIsElement_ marks it
    // as one that accepts neither.
    soap::ClassInfo* open_ = nullptr;
    bool openIsElement_ = false;
    soap::EnumInfo* openEnum_ = nullptr;
    // The element class of the pair being read, with its XML name, until closeBlock() registers
    // it.
    soap::ClassInfo* pendingElement_ = nullptr;
    std::string_view pendingElementXml_;

    std::vector<PendingMember> members_;
    std::vector<PendingArray> arrays_;
    std::vector<PendingItem> items_;
    std::vector<PendingBase> bases_;
    std::vector<Named> names_;
    std::vector<XmlUse> xmlUses_;

    // Keyed by views of the names in the shared table, so the table must outlive the builder.
    std::unordered_map<std::string_view, const TypeRow*> sharedTypes_, sharedEnums_;
    std::vector<Step> portSteps_;
    std::vector<Step> typeSteps_;
};

} // namespace

// Adds to failures without clearing it and returns a contract in either case, so the caller has to
// look at the list. The result keeps the address of the contract passed in, which must therefore
// outlive it.
BuiltContract build(const table::Contract& contract, std::vector<std::string>& failures)
{
    return Builder(contract, failures).run();
}

// Replays the steps in their stored order, one registry call for each. It checks nothing itself
// and relies on build() having found no fault.
void registerSteps(const BuiltContract& contract, soap::TypeRegistry& types, soap::InvocationRegistry& invocations)
{
    // The attribute lists, written into one buffer: [ReturnName="…"], [Namespace="…",
    // ArrayItemName="…"], [ArrayItemName="…"].
    std::string list;
    // Returns a view of the common buffer, which the next call overwrites; it is good for the
    // registry call it is made for.
    auto attributes = [&list](std::initializer_list<std::pair<const char*, std::string_view>> entries) -> std::string_view {
        list.clear();
        for (const auto& [key, value] : entries) {
            // Entries without a value are left out: an empty Namespace with the item name "item"
            // gives [ArrayItemName="item"]. With all values empty the whole text is empty, without
            // brackets.
            if (value.empty())
                continue;
            list += list.empty() ? "[" : ", ";
            list += key;
            list += "=\"";
            list += value;
            list += '"';
        }
        if (!list.empty())
            list += ']';
        return list;
    };
    std::string ns;
    for (const Step& s : contract.steps) {
        switch (s.call) {
        case Step::Call::Interface: invocations.RegisterInterface(*s.port, s.first, s.second); break;
        case Step::Call::Action: invocations.RegisterDefaultSOAPAction(*s.port, s.first); break;
        case Step::Call::Options: invocations.RegisterInvokeOptions(*s.port, soap::InvokeOption::Document); break;
        case Step::Call::Header:
            // The cast holds because declarePorts() fills the type of a header step from a class
            // lookup.
            invocations.RegisterHeaderClass(*s.port, static_cast<const soap::ClassInfo&>(*s.type), s.first, s.second,
                                            s.headerType, s.required);
            break;
        case Step::Call::Method:
            invocations.RegisterMethodInfo(*s.port, s.first, {}, attributes({{"ReturnName", s.third}}), s.flags);
            break;
        case Step::Call::Param:
            // Parameter steps carry the namespace as base and tail, so it is spelled out here,
            // into a string that outlasts the view taken of it.
            ns = uriText(s.ns);
            invocations.RegisterParamInfo(*s.port, s.first, s.second, {},
                                          attributes({{"Namespace", ns}, {"ArrayItemName", s.third}}), s.flags);
            break;
        case Step::Call::XSClass:
            // typeStep() selects this call for the class form alone, which makes the cast valid.
            types.RegisterXSClass(static_cast<const soap::ClassInfo&>(*s.type), s.first, s.second, s.third);
            break;
        case Step::Call::XSInfo: types.RegisterXSInfo(*s.type, s.first, s.second, s.third); break;
        case Step::Call::PropName:
            types.RegisterExternalPropName(static_cast<const soap::ClassInfo&>(*s.type), s.first,
                                           attributes({{"ArrayItemName", s.third}}));
            break;
        }
    }
}

} // namespace services
