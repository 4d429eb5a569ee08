#pragma once
// The table format of the outside-service contracts: constant rows of plain structs, one table of
// port-type rows and one of type rows per contract, read in order. Cross references are names,
// resolved once when the library loads (services/ContractBuilder.h), which refuses a faulty row
// naming the contract and the row.
//
// Port rows, per port type: its declaration and registrations, then its operations.
//     Port("INFe", "{962A44B6-80C1-3A54-84D7-09A893F36BCC}"),
//     Interface(kDefaultService, "utf-8"),            RegisterInterface (no documentation, no external name)
//     Action(kDefaultService + "INFe/%operationName%"),  RegisterDefaultSOAPAction
//     Document(),                                      RegisterInvokeOptions ioDocument
//     HeaderClass("SoapLogin", "SoapLogin", kDefaultService, soap::HeaderMethodType::All, false),
//     Methods(O | N, DC("RUZ.WebService"), N),         every operation's method registration: return
//                                                      name operation + "Result"; and its result part's
//     ParamsOfType(xsString, kNone, nullptr, N),       the parameter registrations of a rule: by type,
//     ParamsNamed("arquivo", kMessage, nullptr, 0),    or by name
//     Op("BuscarCTes", T("RetornoOf...2")),            an operation and its result (Op("GravarLog"): none)
//         .resultIn(DC("..."))                         its result part's own namespace hint
//     P("chaveCTe", xsString, Reg(N)),                 a parameter, with its own registration if any
//     InOut("OwnerData", xsAnyType), Out("ErrorCount", xsInt),
//
// Type rows, in registration order (the order of the calls at load):
//     Namespace(DC("Dominio.ObjetosDeValor.Didoderari.NFe")),   the namespace of the rows below
//     Pair("Canhoto2", "Canhoto"),        type class, then its element class (XML name: the element's;
//                                         a third name gives another); the element class is registered
//                                         after the type class's item names
//     Class("programacao"), Class("Retorno2", "Retorno"),       a class of an XML name
//     Element("Retorno", "Retorno2"),     an element class of a type class registered before
//         .base("VO") / .header()          a base type class, or the SOAP header base
//         .twin("ReturnDataset")           registered under the XML name of that earlier type on purpose
//     F("Chave", xsString, O | N),        a member of the class above, in wire order
//         .owns() / .ownsItems()           where the table states ownership: an owned object member,
//                                          an array member whose item records the holder frees
//     Item("Canhoto2", "Itens", "Canhoto"),  the item name of an array member of the class above
//     Array("ArrayOfCanhoto", T("Canhoto2")), Array("ArrayOfNotaFiscal2", "ArrayOfNotaFiscal", T(...)),
//     Enum("StatusNfe"), V("Autorizado"), V("Cancelado"),   an enumeration and its values in order
//     Text("ObterDadosNFeResult"), Bytes("StreamBody"),     a named text type, a byte array
//     Shared("Pessoa"), SharedEnum("TipoPessoa"),           a shared transport-management type,
//                                         under this contract's names (services/TmsShared.h)
//
// Member types: the built-in xs... constants, T("name") for a class, array, enumeration or named
// text type of the contract, S("key") for a shared type (in the shared table only).

#include "soap/Flags.h"
#include "soap/Descriptors.h"
#include "soap/InvocationRegistry.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <span>

namespace services::table {

using soap::Flags;

inline constexpr Flags O = soap::Optional;
inline constexpr Flags UB = soap::Unbounded;
inline constexpr Flags N = soap::Nillable;
inline constexpr Flags UQ = soap::Unqualified;
inline constexpr Flags REF = soap::Ref;

// A namespace, or a text that begins with one (a SOAP action pattern): a constant of
// soap/Namespaces.h and a tail.
struct Uri {
    enum class Base : std::uint8_t {
        None,
        DefaultService,
        DataContract,
        Arrays,
        Message,
        FreightPayment,
        TripMonitoring,
        MeatTraceability,
        Vqx,
        VqxDestinedInvoices,
        VqxPostcode,
        ActionWebService,
        AtmWebSvr,
    };
    Base base = Base::None;
    const char* tail = "";
};

constexpr Uri operator+(Uri uri, const char* tail)
{
    return {uri.base, tail};
}

inline constexpr Uri kNone{};
inline constexpr Uri kDefaultService{Uri::Base::DefaultService};
inline constexpr Uri kArrays{Uri::Base::Arrays};
inline constexpr Uri kMessage{Uri::Base::Message};
inline constexpr Uri kFreightPayment{Uri::Base::FreightPayment};
inline constexpr Uri kTripMonitoring{Uri::Base::TripMonitoring};
inline constexpr Uri kMeatTraceability{Uri::Base::MeatTraceability};
inline constexpr Uri kVqx{Uri::Base::Vqx};
inline constexpr Uri kVqxDestinedInvoices{Uri::Base::VqxDestinedInvoices};
inline constexpr Uri kVqxPostcode{Uri::Base::VqxPostcode};
inline constexpr Uri kActionWebService{Uri::Base::ActionWebService};
inline constexpr Uri kAtmWebSvr{Uri::Base::AtmWebSvr};

// The data-contract namespace of a CLR namespace.
constexpr Uri DC(const char* clrNamespace)
{
    return {Uri::Base::DataContract, clrNamespace};
}

// The type of a member, an array's items, a parameter or a result.
struct Type {
    enum class Form : std::uint8_t { None, Builtin, Named, Shared };
    Form form = Form::None;
    soap::Kind kind = soap::Kind::Text;
    const char* name = nullptr;
};

inline constexpr Type xsString{Type::Form::Builtin, soap::Kind::Text};
inline constexpr Type xsUnsignedByte{Type::Form::Builtin, soap::Kind::UnsignedByte};
inline constexpr Type xsShort{Type::Form::Builtin, soap::Kind::Int16};
inline constexpr Type xsInt{Type::Form::Builtin, soap::Kind::Int32};
inline constexpr Type xsLong{Type::Form::Builtin, soap::Kind::Int64};
inline constexpr Type xsDouble{Type::Form::Builtin, soap::Kind::Double};
inline constexpr Type xsBoolean{Type::Form::Builtin, soap::Kind::Boolean};
inline constexpr Type xsDateTime{Type::Form::Builtin, soap::Kind::DateTime};
inline constexpr Type xsDecimal{Type::Form::Builtin, soap::Kind::Decimal};
inline constexpr Type xsAnyType{Type::Form::Builtin, soap::Kind::Any};
// A reference to an XML document (the schema element of a returned data set).
inline constexpr Type xsSchemaDocument{Type::Form::Builtin, soap::Kind::XmlDocument};

constexpr Type T(const char* name)
{
    return {Type::Form::Named, soap::Kind::Text, name};
}

constexpr Type S(const char* sharedKey)
{
    return {Type::Form::Shared, soap::Kind::Text, sharedKey};
}

// The column of the shared transport-management types that a contract takes its names from.
enum class Column : std::uint8_t { None, Nfe, Cte, Mdfe };

// A type class and its element class in one contract; both null where the contract lacks it.
struct Names {
    const char* typeClass = nullptr;
    const char* elementClass = nullptr;
};

// The contracts a shared enumeration is declared in.
inline constexpr unsigned kInNfe = 1;
inline constexpr unsigned kInCte = 2;
inline constexpr unsigned kInMdfe = 4;
inline constexpr unsigned kInAll = kInNfe | kInCte | kInMdfe;

// What a member row states of ownership. A contract whose tables state it for every member
// (Contract::checks, kStatesOwnership) reads an unmarked row as owning nothing.
enum class Own : std::uint8_t { Unstated, Nothing, Object, Items };

struct TypeRow {
    enum class Tag : std::uint8_t {
        Namespace,
        Pair,
        Class,
        Element,
        Field,
        Item,
        Array,
        Enum,
        Value,
        Text,
        Bytes,
        Shared,
        SharedEnum,
        SharedType,     // the shared table: a type and its classes in each contract
        SharedEnumType, // the shared table: an enumeration and the contracts that declare it
    };
    Tag tag;
    const char* name = nullptr;   // the class, type, member, value or shared key
    const char* second = nullptr; // element class; type class of an element; member of an item; XML name
    const char* third = nullptr;  // XML name of a pair; item name
    Type type{};
    Flags flags = 0;
    Uri uri{};
    const char* baseClass = nullptr;
    bool soapHeader = false;
    const char* twinOf = nullptr;
    Names columns[3] = {}; // Nfe, Cte, Mdfe
    unsigned in = 0;
    Own own = Own::Unstated;

    constexpr TypeRow owns() const
    {
        TypeRow r = *this;
        r.own = Own::Object;
        return r;
    }
    constexpr TypeRow ownsItems() const
    {
        TypeRow r = *this;
        r.own = Own::Items;
        return r;
    }

    constexpr TypeRow base(const char* typeClass) const
    {
        TypeRow r = *this;
        r.baseClass = typeClass;
        return r;
    }
    constexpr TypeRow header() const
    {
        TypeRow r = *this;
        r.soapHeader = true;
        return r;
    }
    constexpr TypeRow twin(const char* earlier) const
    {
        TypeRow r = *this;
        r.twinOf = earlier;
        return r;
    }
    // A shared enumeration under another name in one contract.
    constexpr TypeRow renamed(Column column, const char* name) const
    {
        TypeRow r = *this;
        r.columns[static_cast<int>(column) - 1].typeClass = name;
        return r;
    }
};

constexpr TypeRow Namespace(Uri uri)
{
    TypeRow r{TypeRow::Tag::Namespace};
    r.uri = uri;
    return r;
}

constexpr TypeRow Pair(const char* typeClass, const char* elementClass, const char* xmlName = nullptr)
{
    return {TypeRow::Tag::Pair, typeClass, elementClass, xmlName ? xmlName : elementClass};
}

constexpr TypeRow Class(const char* name, const char* xmlName = nullptr)
{
    return {TypeRow::Tag::Class, name, xmlName ? xmlName : name};
}

constexpr TypeRow Element(const char* name, const char* typeClass)
{
    return {TypeRow::Tag::Element, name, typeClass};
}

constexpr TypeRow F(const char* name, Type type, Flags flags = 0)
{
    TypeRow r{TypeRow::Tag::Field, name};
    r.type = type;
    r.flags = flags;
    return r;
}

constexpr TypeRow Item(const char* holder, const char* member, const char* itemName)
{
    return {TypeRow::Tag::Item, holder, member, itemName};
}

constexpr TypeRow Array(const char* name, Type items)
{
    TypeRow r{TypeRow::Tag::Array, name, name};
    r.type = items;
    return r;
}

constexpr TypeRow Array(const char* name, const char* xmlName, Type items)
{
    TypeRow r{TypeRow::Tag::Array, name, xmlName};
    r.type = items;
    return r;
}

constexpr TypeRow Enum(const char* name, const char* xmlName = nullptr)
{
    return {TypeRow::Tag::Enum, name, xmlName ? xmlName : name};
}

constexpr TypeRow V(const char* value)
{
    return {TypeRow::Tag::Value, value};
}

constexpr TypeRow Text(const char* name)
{
    return {TypeRow::Tag::Text, name, name};
}

constexpr TypeRow Bytes(const char* name)
{
    return {TypeRow::Tag::Bytes, name, name};
}

constexpr TypeRow Shared(const char* key)
{
    return {TypeRow::Tag::Shared, key};
}

constexpr TypeRow SharedEnum(const char* key)
{
    return {TypeRow::Tag::SharedEnum, key};
}

constexpr TypeRow SharedType(const char* key, const char* xmlName, Uri uri, Names nfe, Names cte, Names mdfe)
{
    TypeRow r{TypeRow::Tag::SharedType, key, xmlName};
    r.uri = uri;
    r.columns[0] = nfe;
    r.columns[1] = cte;
    r.columns[2] = mdfe;
    return r;
}

constexpr TypeRow SharedType(const char* key, Uri uri, Names nfe, Names cte, Names mdfe)
{
    return SharedType(key, key, uri, nfe, cte, mdfe);
}

constexpr TypeRow SharedEnumType(const char* key, Uri uri, unsigned in)
{
    TypeRow r{TypeRow::Tag::SharedEnumType, key, key};
    r.uri = uri;
    r.in = in;
    for (int c = 0; c < 3; ++c)
        if (in & (1u << c))
            r.columns[c].typeClass = key;
    return r;
}

// A parameter's own registration: its flags, namespace hint and item name.
struct ParamMark {
    bool set = false;
    Flags flags = 0;
    Uri ns{};
    const char* item = nullptr;
};

constexpr ParamMark Reg(Flags flags, Uri ns = {}, const char* item = nullptr)
{
    return {true, flags, ns, item};
}

struct PortRow {
    enum class Tag : std::uint8_t {
        Port,
        Interface,
        Action,
        Document,
        HeaderClass,
        Methods,
        ParamsOfType,
        ParamsNamed,
        Operation,
        Param,
    };
    Tag tag;
    const char* name = nullptr;   // port type, operation, parameter, header class, fixed return name
    const char* second = nullptr; // interface identifier, encoding, header name
    Type type{};                  // parameter, result, rule's type
    Flags flags = 0;              // method flags, rule's flags
    Uri uri{};                    // namespace, pattern, result part's or rule's namespace hint
    const char* item = nullptr;   // result part's or rule's item name
    Flags resultFlags = 0;
    soap::Direction direction = soap::Direction::In;
    ParamMark reg{};
    soap::HeaderMethodType headerType = soap::HeaderMethodType::All;
    bool required = false;
    bool ownResultNs = false;
    Uri resultNs{};

    // An operation whose result part has another namespace hint than the Methods row's.
    constexpr PortRow resultIn(Uri ns) const
    {
        PortRow r = *this;
        r.ownResultNs = true;
        r.resultNs = ns;
        return r;
    }
};

constexpr PortRow Port(const char* name, const char* guid)
{
    return {PortRow::Tag::Port, name, guid};
}

constexpr PortRow Interface(Uri ns, const char* encoding)
{
    PortRow r{PortRow::Tag::Interface, nullptr, encoding};
    r.uri = ns;
    return r;
}

constexpr PortRow Action(Uri pattern)
{
    PortRow r{PortRow::Tag::Action};
    r.uri = pattern;
    return r;
}

constexpr PortRow Document()
{
    return {PortRow::Tag::Document};
}

constexpr PortRow HeaderClass(const char* cls, const char* headerName, Uri ns, soap::HeaderMethodType type,
                              bool required)
{
    PortRow r{PortRow::Tag::HeaderClass, cls, headerName};
    r.uri = ns;
    r.headerType = type;
    r.required = required;
    return r;
}

// Every operation's method registration with these flags and the return name operation +
// "Result" (or `returnName`), then its result part's registration.
constexpr PortRow Methods(Flags flags, Uri resultNs, Flags resultFlags, const char* resultItem = nullptr,
                          const char* returnName = nullptr)
{
    PortRow r{PortRow::Tag::Methods, returnName};
    r.flags = flags;
    r.uri = resultNs;
    r.resultFlags = resultFlags;
    r.item = resultItem;
    return r;
}

constexpr PortRow ParamsOfType(Type type, Uri ns, const char* item, Flags flags)
{
    PortRow r{PortRow::Tag::ParamsOfType};
    r.type = type;
    r.uri = ns;
    r.item = item;
    r.flags = flags;
    return r;
}

constexpr PortRow ParamsNamed(const char* name, Uri ns, const char* item, Flags flags)
{
    PortRow r{PortRow::Tag::ParamsNamed, name};
    r.uri = ns;
    r.item = item;
    r.flags = flags;
    return r;
}

constexpr PortRow Op(const char* name, Type result = {})
{
    PortRow r{PortRow::Tag::Operation, name};
    r.type = result;
    return r;
}

constexpr PortRow P(const char* name, Type type, ParamMark reg = {})
{
    PortRow r{PortRow::Tag::Param, name};
    r.type = type;
    r.reg = reg;
    return r;
}

constexpr PortRow InOut(const char* name, Type type)
{
    PortRow r = P(name, type);
    r.direction = soap::Direction::InOut;
    return r;
}

constexpr PortRow Out(const char* name, Type type)
{
    PortRow r = P(name, type);
    r.direction = soap::Direction::Out;
    return r;
}

// The rows of several tables one after the other: a block of operations that two port types
// declare alike is written once.
template <class Row, std::size_t... N>
constexpr std::array<Row, (N + ...)> Join(const Row (&... parts)[N])
{
    std::array<Row, (N + ...)> all{};
    std::size_t at = 0;
    ((std::copy(std::begin(parts), std::end(parts), all.begin() + at), at += N), ...);
    return all;
}

// The checks a contract's tables ask for beyond those every contract passes.
// - kStatesOwnership: every member row states its ownership (an unmarked row owns nothing), and
//   the mark agrees with the member's kind: an object exactly on records, decimals and
//   date-times, items exactly on arrays of records;
// - kEveryArrayItemNamed: every array member has its item name registered;
// - kEveryTypeUsed: every array and enumeration is the type of a member, of an array's items or
//   of a parameter.
inline constexpr unsigned kStatesOwnership = 1;
inline constexpr unsigned kEveryArrayItemNamed = 2;
inline constexpr unsigned kEveryTypeUsed = 4;

// One contract: its name, its port rows, its type rows, and where shared types come from.
struct Contract {
    const char* name;
    std::span<const PortRow> ports;
    std::span<const TypeRow> types;
    Column column = Column::None;
    const std::span<const TypeRow>* shared = nullptr;
    unsigned checks = 0;
};

} // namespace services::table
