#pragma once
// The descriptors of a contract: constant data that says what a record of each class holds and
// what each port type's operations take and return. A Model owns them; they never change once
// the model is finished. Identity is the descriptor's address, never its name: two contracts may
// each have a class `Empresa3`, and they are two types.
//
// Who owns the arguments and the result of an operation: the caller owns every record, array
// and value object that it passes and every one that it receives, and frees them itself. Nothing
// in the system invokes an operation; the rule is written here for a client that would.

#include "soap/Flags.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace soap {

class Model;

// What a member, a parameter or a result holds.
enum class Kind : std::uint8_t {
    Text,
    UnsignedByte,
    Int16,
    Int32,
    Int64,
    Double,
    Boolean,
    Enumeration,
    DateTime,    // an owned date-time value object
    Decimal,     // an owned decimal value object
    Record,      // an owned record
    RecordArray, // an array whose items are owned records
    TextArray,
    Int32Array,
    EnumArray,
    AnyArray,
    Any,         // an any-type value
    XmlDocument, // a reference-counted XML document
    Bytes,       // a byte array (a stream body)
};

// "string", "int", "record", "record-array"... as the dump writes them.
const char* kindName(Kind kind);
// The object kinds that a holder frees: date-time, decimal and record.
bool isOwnedObject(Kind kind);

struct TypeInfo {
    enum class Form : std::uint8_t { Class, Array, Enumeration, Text, Bytes };

    TypeInfo(Form form, std::string_view name, const Model* contract) : form(form), name(name), contract(contract) {}

    Form form;
    std::string_view name; // the name of the class or type in its contract
    const Model* contract;
};

struct ClassInfo;

struct MemberInfo {
    MemberInfo(std::string_view name, Kind kind, const TypeInfo* type = nullptr, Flags flags = 0)
        : name(name), kind(kind), flags(flags), type(type)
    {
    }

    std::string_view name;
    Kind kind;
    // Position in a record of the declaring class (the base's members first); set by
    // Model::finish().
    std::uint16_t position = 0;
    Flags flags = 0;
    // The class of a record, the array type of an array, the enumeration of an enumeration;
    // null for the other kinds.
    const TypeInfo* type = nullptr;

    bool optional() const { return flags & Optional; }
    // An object member, or an array whose items the holder frees.
    bool owned() const { return isOwnedObject(kind) || kind == Kind::RecordArray; }
};

struct ClassInfo : TypeInfo {
    enum class Base : std::uint8_t { Remotable, SoapHeader, Class };

    ClassInfo(std::string_view name, const Model* contract) : TypeInfo(Form::Class, name, contract) {}

    Base baseKind = Base::Remotable;
    const ClassInfo* base = nullptr;      // set when baseKind is Class
    const ClassInfo* elementOf = nullptr; // the type class of an element class
    std::vector<MemberInfo> members;      // the class's own members, in wire order
    std::size_t firstPosition = 0;        // the number of the bases' members

    std::size_t memberCount() const { return firstPosition + members.size(); }
    // The member at a position, the bases' first.
    const MemberInfo& memberAt(std::size_t position) const;
    // The member of that name, the class's own first, then its bases'; null when none.
    const MemberInfo* member(std::string_view name) const;
    // This class or one derived from `other` (an element class from its type class).
    bool derivesFrom(const ClassInfo& other) const;
};

struct ArrayInfo : TypeInfo {
    ArrayInfo(std::string_view name, const Model* contract) : TypeInfo(Form::Array, name, contract) {}

    // Record (a class), Text, Int32, Enumeration (an enumeration) or Any.
    Kind itemKind = Kind::Record;
    const TypeInfo* itemType = nullptr;

    // The member kind of an array of these items.
    Kind memberKind() const;
};

struct EnumInfo : TypeInfo {
    EnumInfo(std::string_view name, const Model* contract) : TypeInfo(Form::Enumeration, name, contract) {}

    std::vector<std::string_view> values; // in ordinal order, UTF-8

    // The ordinal of a value name; -1 when the enumeration lacks it.
    int ordinal(std::string_view value) const;
};

// A type that a parameter or result may have: a kind, and for classes, arrays, enumerations and
// named text types their descriptor.
struct TypeRef {
    Kind kind = Kind::Text;
    const TypeInfo* type = nullptr;
};

enum class Direction : std::uint8_t { In, InOut, Out };

struct ParamInfo {
    std::string_view name;
    TypeRef type;
    Direction direction = Direction::In;
};

struct OperationInfo {
    std::string_view name;
    std::vector<ParamInfo> params;
    bool hasResult = false;
    TypeRef result;

    const ParamInfo* param(std::string_view name) const;
};

struct PortTypeInfo {
    PortTypeInfo(std::string_view name, std::string_view guid, const Model* contract)
        : name(name), guid(guid), contract(contract)
    {
    }

    std::string_view name;
    std::string_view guid; // the interface identifier, "{8-4-4-4-12}"
    const Model* contract;
    std::vector<OperationInfo> operations; // in declaration order

    const OperationInfo* operation(std::string_view name) const;
};

// "{962A44B6-80C1-3A54-84D7-09A893F36BCC}": braces, 32 hexadecimal digits in groups of 8-4-4-4-12.
bool isWellFormedGuid(std::string_view guid);

} // namespace soap
