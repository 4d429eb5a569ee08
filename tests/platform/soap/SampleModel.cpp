#include "SampleModel.h"

namespace soap::test {

Sample makeSample(const char* contractName)
{
    Sample s;
    s.model = std::make_unique<Model>(contractName);
    Model& m = *s.model;

    EnumInfo& colour = m.addEnum("Colour");
    colour.values = {"Red", "Green", "Blue"};
    ClassInfo& item = m.addClass("Item");
    item.members = {{"Name", Kind::Text, nullptr, Optional}};
    ClassInfo& other = m.addClass("Other");
    other.members = {{"Name", Kind::Text, nullptr, Optional}};

    auto array = [&](const char* name, Kind itemKind, const TypeInfo* itemType) -> const ArrayInfo& {
        ArrayInfo& a = m.addArray(name);
        a.itemKind = itemKind;
        a.itemType = itemType;
        return a;
    };
    const ArrayInfo& items = array("ArrayOfItem", Kind::Record, &item);
    const ArrayInfo& texts = array("ArrayOfstring", Kind::Text, nullptr);
    const ArrayInfo& ints = array("ArrayOfint", Kind::Int32, nullptr);
    const ArrayInfo& colours = array("ArrayOfColour", Kind::Enumeration, &colour);
    const ArrayInfo& anys = array("ArrayOfanyType", Kind::Any, nullptr);

    ClassInfo& every = m.addClass("Every");
    for (Flags f : {Flags(Optional), Flags(0)}) {
        const char* tail = f ? "" : "M";
        auto name = [&](const char* n) { return m.keep(std::string(n) + tail); };
        const std::vector<MemberInfo> members = {
            {name("Text"), Kind::Text, nullptr, f},
            {name("Byte"), Kind::UnsignedByte, nullptr, f},
            {name("Short"), Kind::Int16, nullptr, f},
            {name("Int"), Kind::Int32, nullptr, f},
            {name("Long"), Kind::Int64, nullptr, f},
            {name("Double"), Kind::Double, nullptr, f},
            {name("Bool"), Kind::Boolean, nullptr, f},
            {name("Colour"), Kind::Enumeration, &colour, f},
            {name("When"), Kind::DateTime, nullptr, f},
            {name("Amount"), Kind::Decimal, nullptr, f},
            {name("Item"), Kind::Record, &item, f | Nillable},
            {name("Items"), Kind::RecordArray, &items, f | Nillable},
            {name("Texts"), Kind::TextArray, &texts, f},
            {name("Ints"), Kind::Int32Array, &ints, f},
            {name("Colours"), Kind::EnumArray, &colours, f},
            {name("Anys"), Kind::AnyArray, &anys, f},
            {name("Any"), Kind::Any, nullptr, f},
            {name("Schema"), Kind::XmlDocument, nullptr, f | Ref},
            {name("Bytes"), Kind::Bytes, nullptr, f},
        };
        every.members.insert(every.members.end(), members.begin(), members.end());
    }
    ClassInfo& element = m.addClass("Every_");
    element.baseKind = ClassInfo::Base::Class;
    element.base = &every;
    element.elementOf = &every;

    ClassInfo& base = m.addClass("Base");
    base.members = {{"Since", Kind::DateTime, nullptr, Optional},
                    {"Parts", Kind::RecordArray, &items, Optional},
                    {"Note", Kind::Text, nullptr, Optional}};
    ClassInfo& holder = m.addClass("Holder");
    holder.baseKind = ClassInfo::Base::Class;
    holder.base = &base;
    holder.members = {{"Lines", Kind::RecordArray, &items, Optional},
                      {"Tags", Kind::TextArray, &texts, Optional},
                      {"First", Kind::Record, &item, Optional},
                      {"Price", Kind::Decimal, nullptr, Optional},
                      {"Nested", Kind::Record, &base, Optional},
                      {"Whole", Kind::Record, &every, Optional}};

    PortTypeInfo& port = m.addPortType("IShop", "{00000000-0000-0000-0000-000000000001}");
    OperationInfo buy;
    buy.name = "Buy";
    buy.params = {{"Item", {Kind::Record, &item}}, {"Count", {Kind::Int32, nullptr}}};
    buy.hasResult = true;
    buy.result = {Kind::Text, nullptr};
    OperationInfo list;
    list.name = "List";
    port.operations = {buy, list};
    PortTypeInfo& plain = m.addPortType("IPlain", "{00000000-0000-0000-0000-000000000002}");
    OperationInfo ping;
    ping.name = "Ping";
    ping.hasResult = true;
    plain.operations = {ping};

    m.finish();
    s.every = &every;
    s.element = &element;
    s.item = &item;
    s.base = &base;
    s.holder = &holder;
    s.other = &other;
    s.colour = &colour;
    s.port = &port;
    s.plain = &plain;
    return s;
}

} // namespace soap::test
