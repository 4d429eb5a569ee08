#pragma once
// A small contract for the runtime's tests: a class with one member of every kind, optional and
// mandatory; its element class; a base class and a class derived from it; arrays of each kind
// of item; a nested record; a document reference; two port types.

#include "soap/Model.h"

#include <memory>

namespace soap::test {

struct Sample {
    std::unique_ptr<Model> model;
    const ClassInfo* every;     // "Every": optional members of every kind, then mandatory ones
    const ClassInfo* element;   // "Every_": the element class of Every
    const ClassInfo* item;      // "Item": one text member
    const ClassInfo* base;      // "Base": a date-time, an array of items, a text
    const ClassInfo* holder;    // "Holder", derived from Base
    const ClassInfo* other;     // "Other": a class unrelated to Item
    const EnumInfo* colour;     // "Colour": Red, Green, Blue
    const PortTypeInfo* port;   // "IShop": Buy(in Item: Item, in Count: int) -> string, List() -> none
    const PortTypeInfo* plain;  // "IPlain": Ping() -> string
};

Sample makeSample(const char* contractName = "sample");

} // namespace soap::test
