#pragma once
// The canonical text of what the two registries hold, in registration order: one line per
// registration call with all its arguments; under a RegisterInterface line the port type's
// operations with their parameters and result; under a class line the class's own members
// (position, name, kind, referenced type, flags as words and number, ownership); under an
// enumeration its values with their ordinals. Namespaces are written as the constants'
// names (soap/Namespaces.h). Never a value of a record.

#include <string>

namespace soap {

class InvocationRegistry;
class Model;
class TypeRegistry;

// Everything, or only the registrations of one contract.
std::string dump(const TypeRegistry& types, const InvocationRegistry& invocations, const Model* contract = nullptr);

} // namespace soap
