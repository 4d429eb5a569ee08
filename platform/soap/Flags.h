#pragma once
// The flags word of a member, an operation's result and a registered parameter, with the values
// the registrations pass.

#include <cstdint>
#include <string>

namespace soap {

using Flags = std::uint32_t;

enum Flag : Flags {
    Optional = 1,     // the element may be absent; an optional member keeps a specified flag
    Unbounded = 2,    // an array is written as repeated elements, without a wrapping element
    Nillable = 4,     // the element may carry a nil value
    Unqualified = 8,  // the element's name is written without a namespace
    Attribute = 16,   // the value is an XML attribute of its holder
    TextContent = 32, // the value is the text content of its holder
    AnyElement = 64,  // the element may be of any type
    Ref = 128,        // a reference to a global element of another schema
    Qualified = 256,  // the element's name is written with its namespace
};

inline constexpr Flags AllFlags = 511;

// "optional|nillable (5)", "none (0)"; bits outside the nine flags are written as a number.
std::string flagWords(Flags flags);

} // namespace soap
