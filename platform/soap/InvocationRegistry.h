#pragma once
// The invocation registry: each port type's namespace, encoding, SOAP action pattern, style and
// headers, and the registrations of its operations and parameters. Registrations are kept in the
// order they were made; a lock guards every registration and every lookup.
//
// - A second RegisterInterface of a port type is ignored, and so is a second SOAP action or
//   method registration; invocation options add up, and so do a parameter's flags.
// - A registration for a port type not registered yet has no effect.
// - A registration, or a lookup, of an operation the port type does not declare, or of a
//   parameter the operation lacks, is an error naming the port type and the operation; so is a
//   lookup for a port type that is not registered.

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
#include <variant>
#include <vector>

namespace soap {

class TextPool;

enum class InvokeOption : std::uint8_t { Document }; // document style, literal bodies
enum class HeaderMethodType : std::uint8_t { All, Request, Response };
enum class Style : std::uint8_t { Rpc, Document };

class InvocationRegistry {
public:
    // The calls, as the registry holds them; their texts live as long as the registry. The
    // attribute lists are kept as they were given.
    struct InterfaceCall {
        std::string_view ns, encoding, doc, extName;
    };
    struct ActionCall {
        std::string_view pattern;
    };
    struct OptionsCall {
        InvokeOption option;
    };
    struct MethodCall {
        const OperationInfo* operation;
        std::string_view externalName;
        std::string_view returnName;
        Flags flags;
    };
    struct ParamCall {
        const OperationInfo* operation;
        std::string_view internalName, externalName;
        std::string_view ns;
        Flags flags;
    };
    struct HeaderCall {
        const ClassInfo* cls;
        std::string_view name, ns;
        HeaderMethodType type;
        bool required;
    };
    // One registration call.
    struct Entry {
        std::uint64_t sequence;
        const PortTypeInfo* port;
        std::variant<InterfaceCall, ActionCall, OptionsCall, MethodCall, ParamCall, HeaderCall> call;
    };

    // What a parameter's registration gives: its namespace hint, its item name and its flags.
    struct ParamRegistration {
        std::string ns;
        std::string itemName;
        Flags flags = 0;
        bool registered = false;
    };
    struct Header {
        const ClassInfo* cls;
        std::string name, ns;
        HeaderMethodType type;
        bool required;
    };

    InvocationRegistry();
    ~InvocationRegistry();
    InvocationRegistry(const InvocationRegistry&) = delete;
    InvocationRegistry& operator=(const InvocationRegistry&) = delete;

    void RegisterInterface(const PortTypeInfo& info, std::string_view ns, std::string_view wsdlEncoding,
                           std::string_view doc = {}, std::string_view extName = {});
    // The pattern may hold "%operationName%"; the empty pattern gives empty actions.
    void RegisterDefaultSOAPAction(const PortTypeInfo& info, std::string_view defSOAPAction);
    void RegisterInvokeOptions(const PortTypeInfo& info, InvokeOption option);
    // `returnName` is an attribute list with the key ReturnName.
    void RegisterMethodInfo(const PortTypeInfo& info, std::string_view internalName, std::string_view externalName,
                            std::string_view returnName, Flags xmlOptions);
    // For a parameter of the operation, or its result part (named as the return name);
    // `ns` is an attribute list with the keys Namespace and ArrayItemName.
    void RegisterParamInfo(const PortTypeInfo& info, std::string_view methodName, std::string_view internalParamName,
                           std::string_view externalParamName, std::string_view ns, Flags xmlOptions);
    void RegisterHeaderClass(const PortTypeInfo& info, const ClassInfo& cls, std::string_view headerName,
                             std::string_view headerNamespace, HeaderMethodType defaultMethodType, bool required);

    bool registered(const PortTypeInfo& info) const;
    std::string ns(const PortTypeInfo& info) const;
    std::string encoding(const PortTypeInfo& info) const;
    Style style(const PortTypeInfo& info) const;
    std::vector<Header> headers(const PortTypeInfo& info) const;
    // The pattern with "%operationName%" replaced by the operation's name.
    std::string soapAction(const PortTypeInfo& info, std::string_view operation) const;
    // The registered return name; empty when the operation has no method registration (the
    // serializer's default name applies).
    std::string returnName(const PortTypeInfo& info, std::string_view operation) const;
    Flags resultFlags(const PortTypeInfo& info, std::string_view operation) const;
    // A parameter, or the result part by the return name.
    ParamRegistration param(const PortTypeInfo& info, std::string_view operation, std::string_view param) const;

    std::vector<Entry> entries() const;
    std::size_t size() const;

private:
    struct Method {
        std::string_view returnName;
        Flags flags;
    };
    struct Param {
        std::string_view ns, itemName;
        Flags flags;
    };
    struct Port {
        std::string_view ns, encoding;
        std::optional<std::string_view> action;
        bool document = false;
        std::vector<HeaderCall> headers;
        std::unordered_map<const OperationInfo*, Method> methods;
        std::map<std::pair<const OperationInfo*, std::string_view>, Param> params;
    };

    const Port& portOf(const PortTypeInfo& info, std::string_view operation = {}) const;
    const OperationInfo& operationOf(const PortTypeInfo& info, std::string_view operation) const;

    mutable std::mutex lock_;
    std::unique_ptr<TextPool> texts_;
    std::deque<Entry> entries_;
    std::unordered_map<const PortTypeInfo*, Port> ports_;
};

} // namespace soap
