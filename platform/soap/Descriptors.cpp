/*
 * Answers questions about the descriptors of classes, arrays, enumerations and operations. Classes
 * are linked by their base pointers, and the class lookups climb that chain from the derived end.
 * Lookups by name compare exactly and report a miss with nullptr or -1 instead of throwing. A
 * pointer they return leads to the descriptor's own entry, not to a copy.
 */
#include "soap/Descriptors.h"

#include <cctype>

namespace soap {

const char* kindName(Kind kind)
{
    switch (kind) {
    case Kind::Text: return "string";
    case Kind::UnsignedByte: return "unsignedByte";
    case Kind::Int16: return "short";
    case Kind::Int32: return "int";
    case Kind::Int64: return "long";
    case Kind::Double: return "double";
    case Kind::Boolean: return "boolean";
    case Kind::Enumeration: return "enumeration";
    case Kind::DateTime: return "dateTime";
    case Kind::Decimal: return "decimal";
    case Kind::Record: return "record";
    case Kind::RecordArray: return "record-array";
    case Kind::TextArray: return "string-array";
    case Kind::Int32Array: return "int-array";
    case Kind::EnumArray: return "enumeration-array";
    case Kind::AnyArray: return "anyType-array";
    case Kind::Any: return "anyType";
    case Kind::XmlDocument: return "xmlDocument";
    case Kind::Bytes: return "bytes";
    }
    return "?";
}

bool isOwnedObject(Kind kind)
{
    // The array kinds do not count as owned objects here, RecordArray included.
    return kind == Kind::DateTime || kind == Kind::Decimal || kind == Kind::Record;
}

const MemberInfo& ClassInfo::memberAt(std::size_t position) const
{
    const ClassInfo* c = this;
    // Positions run through the whole chain, and firstPosition is that of a class's first own
    // member. With firstPosition 3, position 4 is members[1] of this class, while position 1 is
    // sought in base. The caller must pass a position that exists.
    while (position < c->firstPosition)
        c = c->base;
    return c->members[position - c->firstPosition];
}

const MemberInfo* ClassInfo::member(std::string_view name) const
{
    // Own members are searched before inherited ones, so a derived member hides one of the same
    // name in a base.
    for (const ClassInfo* c = this; c; c = c->base)
        for (const MemberInfo& m : c->members)
            if (m.name == name)
                return &m;
    return nullptr;
}

bool ClassInfo::derivesFrom(const ClassInfo& other) const
{
    // A class counts as derived from itself. Descriptors are compared by address, so two equal
    // copies would not match.
    for (const ClassInfo* c = this; c; c = c->base)
        if (c == &other)
            return true;
    return false;
}

Kind ArrayInfo::memberKind() const
{
    switch (itemKind) {
    case Kind::Record: return Kind::RecordArray;
    case Kind::Text: return Kind::TextArray;
    case Kind::Int32: return Kind::Int32Array;
    case Kind::Enumeration: return Kind::EnumArray;
    case Kind::Any: return Kind::AnyArray;
    // Item kinds not listed above come out as Bytes, so a new array kind needs its own case.
    default: return Kind::Bytes;
    }
}

int EnumInfo::ordinal(std::string_view value) const
{
    for (std::size_t i = 0; i < values.size(); ++i)
        if (values[i] == value)
            return static_cast<int>(i);
    // 0 is the ordinal of the first value, so a miss needs a negative number.
    return -1;
}

const ParamInfo* OperationInfo::param(std::string_view name) const
{
    for (const ParamInfo& p : params)
        if (p.name == name)
            return &p;
    return nullptr;
}

const OperationInfo* PortTypeInfo::operation(std::string_view name) const
{
    for (const OperationInfo& op : operations)
        if (op.name == name)
            return &op;
    return nullptr;
}

bool isWellFormedGuid(std::string_view guid)
{
    // Indexes in the braced form: a brace and 8 digits put the first dash at 9, and groups of 4
    // digits put the others at 14, 19 and 24.
    static constexpr std::size_t kDashes[] = {9, 14, 19, 24};
    if (guid.size() != 38 || guid.front() != '{' || guid.back() != '}')
        return false;
    // The bounds leave out the two braces, which are already checked; hexadecimal digits pass in
    // either case.
    for (std::size_t i = 1; i + 1 < guid.size(); ++i) {
        const bool dash = i == kDashes[0] || i == kDashes[1] || i == kDashes[2] || i == kDashes[3];
        if (dash ? guid[i] != '-' : !std::isxdigit(static_cast<unsigned char>(guid[i])))
            return false;
    }
    return true;
}

} // namespace soap
