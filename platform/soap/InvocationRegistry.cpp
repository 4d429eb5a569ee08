/*
 * Keeps two views of the same registrations: ports_, a map from a port type's address to its
 * merged state, which the lookups read, and entries_, the log of accepted calls, which entries()
 * hands out. A registration changes both under one lock. Texts are put in the pool first, because
 * both hold string views that must outlive the caller's arguments. RegisterInterface() has to come
 * first for a port type, and RegisterMethodInfo() has to precede a RegisterParamInfo() that names
 * the result part.
 */
#include "soap/InvocationRegistry.h"

#include "soap/Error.h"
#include "soap/TypeRegistry.h"

#include "TextPool.h"

namespace soap {
namespace {

constexpr std::string_view kOperationName = "%operationName%";

std::string where(const PortTypeInfo& info, std::string_view operation)
{
    std::string s = "port type " + std::string(info.name);
    if (!operation.empty())
        s += ", operation " + std::string(operation);
    return s;
}

} // namespace

// Reads only the descriptor, not the registry's state, so callers use it before they take the
// lock. The returned address is the key under which methods and parameters are stored.
const OperationInfo& InvocationRegistry::operationOf(const PortTypeInfo& info, std::string_view operation) const
{
    const OperationInfo* op = info.operation(operation);
    if (!op)
        throw Error(where(info, operation) + ": the port type declares no such operation");
    return *op;
}

// The caller must hold lock_, which is not recursive, so this function must not take it. The
// reference points into ports_ and is to be used only while the lock is held.
const InvocationRegistry::Port& InvocationRegistry::portOf(const PortTypeInfo& info, std::string_view operation) const
{
    auto it = ports_.find(&info);
    if (it == ports_.end())
        throw Error(where(info, operation) + ": the port type is not registered");
    return it->second;
}

// The constructor and destructor are defined here because the header only declares TextPool, and
// unique_ptr needs the complete type to delete it.
InvocationRegistry::InvocationRegistry() : texts_(std::make_unique<TextPool>()) {}
InvocationRegistry::~InvocationRegistry() = default;

void InvocationRegistry::RegisterInterface(const PortTypeInfo& info, std::string_view ns, std::string_view wsdlEncoding,
                                           std::string_view doc, std::string_view extName)
{
    std::lock_guard guard(lock_);
    // Tested before the operator[] below, which would create the port and make every call look
    // like a repeat.
    if (ports_.count(&info))
        return;
    Port& port = ports_[&info];
    port.ns = texts_->intern(ns);
    port.encoding = texts_->intern(wsdlEncoding);
    entries_.push_back({detail::nextSequence(), &info,
                        InterfaceCall{port.ns, port.encoding, texts_->add(doc), texts_->add(extName)}});
}

void InvocationRegistry::RegisterDefaultSOAPAction(const PortTypeInfo& info, std::string_view defSOAPAction)
{
    std::lock_guard guard(lock_);
    auto it = ports_.find(&info);
    // The test is whether an action was set, not whether it has text: an empty pattern also blocks
    // a later one.
    if (it == ports_.end() || it->second.action)
        return;
    it->second.action = texts_->add(defSOAPAction);
    entries_.push_back({detail::nextSequence(), &info, ActionCall{*it->second.action}});
}

void InvocationRegistry::RegisterInvokeOptions(const PortTypeInfo& info, InvokeOption option)
{
    std::lock_guard guard(lock_);
    auto it = ports_.find(&info);
    if (it == ports_.end())
        return;
    // Once set, the document style stays. Repeated calls are still logged, so they add entries
    // without changing the style.
    it->second.document = it->second.document || option == InvokeOption::Document;
    entries_.push_back({detail::nextSequence(), &info, OptionsCall{option}});
}

void InvocationRegistry::RegisterMethodInfo(const PortTypeInfo& info, std::string_view internalName,
                                            std::string_view externalName, std::string_view returnName,
                                            Flags xmlOptions)
{
    // The operation is checked before the port type, so an undeclared operation throws even when
    // the port type is not registered and the call would otherwise have no effect.
    const OperationInfo& op = operationOf(info, internalName);
    const AttributeList list = AttributeList::parse(returnName, {"ReturnName"});
    std::lock_guard guard(lock_);
    auto it = ports_.find(&info);
    if (it == ports_.end() || it->second.methods.count(&op))
        return;
    it->second.methods.emplace(&op, Method{texts_->intern(list.value("ReturnName").value_or("")), xmlOptions});
    entries_.push_back({detail::nextSequence(), &info,
                        MethodCall{&op, texts_->add(externalName), texts_->add(list.text()), xmlOptions}});
}

void InvocationRegistry::RegisterParamInfo(const PortTypeInfo& info, std::string_view methodName,
                                           std::string_view internalParamName, std::string_view externalParamName,
                                           std::string_view ns, Flags xmlOptions)
{
    const OperationInfo& op = operationOf(info, methodName);
    const AttributeList list = AttributeList::parse(ns, {"Namespace", "ArrayItemName"});
    std::lock_guard guard(lock_);
    auto it = ports_.find(&info);
    if (it == ports_.end())
        return;
    Port& port = it->second;
    std::string_view name;
    // A declared parameter takes precedence over a result part of the same name. `name` is taken
    // from the descriptor or the stored method, never from the argument, because it becomes part
    // of a map key that outlives this call.
    if (const ParamInfo* p = op.param(internalParamName)) {
        name = p->name;
    } else {
        auto m = port.methods.find(&op);
        if (m == port.methods.end() || m->second.returnName != internalParamName)
            throw Error(where(info, methodName) + ": no parameter or result part " + std::string(internalParamName));
        name = m->second.returnName;
    }
    // A new Param is value-initialized, so its flags start at 0 before the |= below.
    auto [p, fresh] = port.params.try_emplace({&op, name});
    // Namespace and item name come from the first registration only, while flags accumulate: calls
    // with 1 and then 4 leave 5. The log still gets each call with its own flags and attribute
    // list.
    if (fresh) {
        p->second.ns = texts_->intern(list.value("Namespace").value_or(""));
        p->second.itemName = texts_->intern(list.value("ArrayItemName").value_or(""));
    }
    p->second.flags |= xmlOptions;
    entries_.push_back({detail::nextSequence(), &info,
                        ParamCall{&op, name, texts_->add(externalParamName), texts_->intern(list.text()), xmlOptions}});
}

void InvocationRegistry::RegisterHeaderClass(const PortTypeInfo& info, const ClassInfo& cls, std::string_view headerName,
                                             std::string_view headerNamespace, HeaderMethodType defaultMethodType,
                                             bool required)
{
    std::lock_guard guard(lock_);
    auto it = ports_.find(&info);
    if (it == ports_.end())
        return;
    // A header class is recognized by its descriptor's address, so a repeat is dropped even if its
    // name, namespace or method type differs.
    for (const HeaderCall& h : it->second.headers)
        if (h.cls == &cls)
            return;
    const HeaderCall call{&cls, texts_->add(headerName), texts_->intern(headerNamespace), defaultMethodType, required};
    it->second.headers.push_back(call);
    entries_.push_back({detail::nextSequence(), &info, call});
}

bool InvocationRegistry::registered(const PortTypeInfo& info) const
{
    std::lock_guard guard(lock_);
    return ports_.count(&info) != 0;
}

std::string InvocationRegistry::ns(const PortTypeInfo& info) const
{
    std::lock_guard guard(lock_);
    // Returns a string of its own, so the result does not depend on the registry's lifetime.
    return std::string(portOf(info).ns);
}

std::string InvocationRegistry::encoding(const PortTypeInfo& info) const
{
    std::lock_guard guard(lock_);
    return std::string(portOf(info).encoding);
}

Style InvocationRegistry::style(const PortTypeInfo& info) const
{
    std::lock_guard guard(lock_);
    // A port type is Rpc until RegisterInvokeOptions() has been called for it with Document.
    return portOf(info).document ? Style::Document : Style::Rpc;
}

std::vector<InvocationRegistry::Header> InvocationRegistry::headers(const PortTypeInfo& info) const
{
    std::lock_guard guard(lock_);
    std::vector<Header> list;
    for (const HeaderCall& h : portOf(info).headers)
        list.push_back({h.cls, std::string(h.name), std::string(h.ns), h.type, h.required});
    return list;
}

std::string InvocationRegistry::soapAction(const PortTypeInfo& info, std::string_view operation) const
{
    const OperationInfo& op = operationOf(info, operation);
    std::lock_guard guard(lock_);
    // A port type without a registered action gives an empty string, just like one with an empty
    // pattern.
    std::string action(portOf(info, operation).action.value_or(""));
    // The search resumes after the inserted name, so a name that itself held the placeholder could
    // not loop forever. With "urn:a#%operationName%" and Get, the match at 6 gives "urn:a#Get" and
    // the search goes on at 9, the end.
    for (auto at = action.find(kOperationName); at != std::string::npos;
         at = action.find(kOperationName, at + op.name.size()))
        action.replace(at, kOperationName.size(), op.name);
    return action;
}

std::string InvocationRegistry::returnName(const PortTypeInfo& info, std::string_view operation) const
{
    const OperationInfo& op = operationOf(info, operation);
    std::lock_guard guard(lock_);
    const Port& port = portOf(info, operation);
    auto it = port.methods.find(&op);
    return it == port.methods.end() ? std::string() : std::string(it->second.returnName);
}

Flags InvocationRegistry::resultFlags(const PortTypeInfo& info, std::string_view operation) const
{
    const OperationInfo& op = operationOf(info, operation);
    std::lock_guard guard(lock_);
    const Port& port = portOf(info, operation);
    auto it = port.methods.find(&op);
    // No method registration and one with flags 0 give the same answer.
    return it == port.methods.end() ? 0 : it->second.flags;
}

InvocationRegistry::ParamRegistration InvocationRegistry::param(const PortTypeInfo& info, std::string_view operation,
                                                                std::string_view param) const
{
    const OperationInfo& op = operationOf(info, operation);
    std::lock_guard guard(lock_);
    const Port& port = portOf(info, operation);
    // The key compares the operation by address and the name by its characters, so the caller's
    // own text can be used to search.
    auto it = port.params.find({&op, param});
    if (it != port.params.end())
        return {std::string(it->second.ns), std::string(it->second.itemName), it->second.flags, true};
    // A name that is valid but was not registered gives empty texts, flags 0 and `registered`
    // false; only an unknown name reaches the throw.
    if (op.param(param))
        return {};
    auto m = port.methods.find(&op);
    if (m != port.methods.end() && m->second.returnName == param)
        return {};
    throw Error(where(info, operation) + ": no parameter or result part " + std::string(param));
}

std::vector<InvocationRegistry::Entry> InvocationRegistry::entries() const
{
    std::lock_guard guard(lock_);
    // The copy lets the caller iterate without the lock. Its entries still hold views into the
    // text pool, so they must not be used after the registry is destroyed.
    return std::vector<Entry>(entries_.begin(), entries_.end());
}

std::size_t InvocationRegistry::size() const
{
    std::lock_guard guard(lock_);
    return entries_.size();
}

} // namespace soap
