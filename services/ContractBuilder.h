#pragma once
// Turns a contract's tables into its descriptors and the sequence of registration calls that
// the load makes, checking every row on the way:
// - every member's, parameter's and result's type resolves (a built-in kind, or a class, array,
//   enumeration or named text type of the same contract), and so does every array's item type;
// - an element class derives from its type class, registered before it, and declares no member;
//   a base class exists; member names are unique within a class and its bases;
// - every enumeration has values, each listed once;
// - every class, array and enumeration is registered once; an item name comes directly after
//   its holder's class and names an array member of it, once;
// - no namespace and XML name is registered twice, but for a type class with its element class
//   and a row marked as the twin of an earlier one;
// - every parameter registration names a parameter of its operation or the result part, every
//   rule of registrations applies to some parameter, and the interface identifiers are
//   well-formed.
// A failure is one line naming the contract, the row and the name at fault.

#include "services/ContractTable.h"

#include "soap/InvocationRegistry.h"
#include "soap/Model.h"
#include "soap/TypeRegistry.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace services {

// One registration call.
struct Step {
    enum class Call : std::uint8_t { Interface, Action, Options, Header, Method, Param, XSClass, XSInfo, PropName };
    Call call;
    const soap::PortTypeInfo* port = nullptr;
    const soap::TypeInfo* type = nullptr; // the class or type; the holder of an item name; a header class
    std::string_view first{};  // namespace; pattern; operation; member of an item name; header name
    std::string_view second{}; // encoding; parameter; registered name; header namespace
    std::string_view third{};  // external name of a class or type; return name; item name
    table::Uri ns{};           // a parameter's namespace hint
    soap::Flags flags = 0;
    soap::HeaderMethodType headerType = soap::HeaderMethodType::All;
    bool required = false;
};

struct BuiltContract {
    const table::Contract* table = nullptr;
    std::unique_ptr<soap::Model> model;
    std::vector<Step> steps; // the port types' calls, then the types'
};

// The descriptors and calls of a contract; the failures are added to `failures` (the result is
// then not to be registered).
BuiltContract build(const table::Contract& contract, std::vector<std::string>& failures);

// Makes the calls, in order.
void registerSteps(const BuiltContract& contract, soap::TypeRegistry& types, soap::InvocationRegistry& invocations);

// The text of a table namespace: the constant's value and the tail.
std::string uriText(table::Uri uri);

} // namespace services
