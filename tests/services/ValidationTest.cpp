// Faulty contract tables, one fault each: the load refuses them, naming the contract and the row,
// and registers nothing.

#include "services/ContractTable.h"
#include "services/Registration.h"

#include <gtest/gtest.h>

#include <string>

using namespace services;
using namespace services::table;

namespace {

// Compile-time row tables describe tiny contracts, and kFaults pairs the broken ones with the
// exact line the load has to report. The first test gives each contract registries of its own,
// expects a LoadError and then checks that nothing was left behind. Two further tests load several
// contracts at once: one for an interface identifier shared by two port types, one for a good
// contract next to a bad one and for loading twice. This port table is the sound half for the type
// tables; its operation returns A, so those tables declare an A to keep their own fault the one
// under test.
constexpr PortRow kPort[] = {
    Port("IFixture", "{00000000-0000-0000-0000-00000000000F}"),
    Interface(kDefaultService, "utf-8"),
    Op("Get", T("A")),
};

// Member b refers to B, and no row of the table declares a B.
constexpr TypeRow kUnknownMemberType[] = {Namespace(DC("Fixture")), Class("A"), F("b", T("B"), O)};
// The unresolved name sits in the array row itself, so the message names the array and not a class
// member.
constexpr TypeRow kArrayOfMissingClass[] = {Namespace(DC("Fixture")), Class("A"), Array("ArrayOfB", T("B"))};
// The repeated x is not next to the first one: a check against the preceding value alone would
// miss x, y, x.
constexpr TypeRow kValueTwice[] = {Namespace(DC("Fixture")), Class("A"), Enum("E"), V("x"), V("y"), V("x")};
// The enumeration row is the last of the table, so it is the end of the rows that shows it has no
// values.
constexpr TypeRow kNoValues[] = {Namespace(DC("Fixture")), Class("A"), Enum("E")};
// The two rows differ in type, xsInt and xsString; the repeated name is enough to refuse them.
constexpr TypeRow kMemberTwice[] = {Namespace(DC("Fixture")), Class("A"), F("b", xsInt, O), F("b", xsString, O)};
// Base is declared first and does exist, so what remains is b declared in both classes. The
// expected text is the same as for kMemberTwice, because a class and its bases share one set of
// member names.
constexpr TypeRow kMemberOfTheBase[] = {
    Namespace(DC("Fixture")), Class("Base"), F("b", xsInt, O), Class("A").base("Base"), F("b", xsString, O)};
constexpr TypeRow kMissingBase[] = {Namespace(DC("Fixture")), Class("A").base("Base")};
// A2 precedes the element class A that refers to it, so the order is right and the member after
// the element row is the fault.
constexpr TypeRow kElementWithMember[] = {
    Namespace(DC("Fixture")), Class("A2", "A"), Element("A", "A2"), F("b", xsInt, O)};
// The item name follows its holder's class as it should, but b is a plain string and has no items
// to name.
constexpr TypeRow kItemOnPlainMember[] = {
    Namespace(DC("Fixture")), Class("A"), F("b", xsString, O), Item("A", "b", "string")};
// The array exists and b is a member of that array type; the sole fault is that the item name of
// A.b comes before class A.
constexpr TypeRow kItemBeforeHolder[] = {
    Namespace(DC("Fixture")), Array("ArrayOfstring", xsString), Item("A", "b", "string"), Class("A"),
    F("b", T("ArrayOfstring"), O)};
// The same two classes as in kElementWithMember, in the reverse order and without the member.
constexpr TypeRow kElementBeforeTypeClass[] = {
    Namespace(DC("Fixture")), Element("A", "A2"), Class("A2", "A")};
constexpr TypeRow kClassTwice[] = {Namespace(DC("Fixture")), Class("A"), Class("A")};
// The class names differ, but A2 is given the XML name A, which class A already has in the same
// namespace.
constexpr TypeRow kDuplicateXmlName[] = {Namespace(DC("Fixture")), Class("A"), Class("A2", "A")};
constexpr TypeRow kNoNamespace[] = {Class("A")};

// Eight digits in two groups, where an identifier needs 32 in groups of 8, 4, 4, 4 and 12.
constexpr PortRow kBadGuid[] = {Port("IFixture", "{0000-0000}"), Interface(kDefaultService, "utf-8"), Op("Get", T("A"))};
// The rule is for chave while the operation's one parameter is codigo. The Methods row is there so
// that the fault of kMarkWithoutMethods does not arise as well.
constexpr PortRow kUnusedRule[] = {
    Port("IFixture", "{00000000-0000-0000-0000-00000000000F}"), Interface(kDefaultService, "utf-8"),
    Methods(O | N, DC("RUZ.WebService"), N), ParamsNamed("chave", kNone, nullptr, N), Op("Get", T("A")),
    P("codigo", xsString)};
// The parameter codigo carries a registration of its own, which needs a Methods row in the port
// type.
constexpr PortRow kMarkWithoutMethods[] = {
    Port("IFixture", "{00000000-0000-0000-0000-00000000000F}"), Interface(kDefaultService, "utf-8"),
    Op("Get", T("A")), P("codigo", xsString, Reg(N))};
// The type table used with this one, kFine, declares A but no Z.
constexpr PortRow kUnknownResult[] = {
    Port("IFixture", "{00000000-0000-0000-0000-00000000000F}"), Interface(kDefaultService, "utf-8"), Op("Get", T("Z"))};
// The Action row stands between Port and Interface, so it would be registered before the interface
// it belongs to.
constexpr PortRow kActionFirst[] = {
    Port("IFixture", "{00000000-0000-0000-0000-00000000000F}"), Action(kNone), Interface(kDefaultService, "utf-8"),
    Op("Get", T("A"))};
// The sound type table: it accompanies the faulty port tables, and together with kPort it makes
// the contracts without a fault in the last two tests.
constexpr TypeRow kFine[] = {Namespace(DC("Fixture")), Class("A"), F("b", xsString, O)};

// The checks that a contract stating ownership, item names and the use of every type asks for.
constexpr unsigned kAll = kStatesOwnership | kEveryArrayItemNamed | kEveryTypeUsed;
// The Pair row makes B an element class. The name therefore resolves, unlike in
// kUnknownMemberType, but to a kind of class that a member may not refer to.
constexpr TypeRow kTypedWithElementClass[] = {
    Namespace(DC("Fixture")), Pair("B2", "B"), Class("A"), F("b", T("B"), O | N).owns()};
// An enumeration and a class collide here, not two classes as in kDuplicateXmlName: XML names are
// shared between the kinds. E has a value and is used by member e, so it is neither empty nor
// unused.
constexpr TypeRow kEnumerationUnderAClassName[] = {Namespace(DC("Fixture")), Class("A"), F("e", T("E"), O),
                                                   Enum("E", "A"), V("x")};
// Member b uses the array, so it does not count as unused; what is missing is the item name row
// after the class.
constexpr TypeRow kArrayWithoutItemName[] = {
    Namespace(DC("Fixture")), Array("ArrayOfstring", xsString), Class("A"), F("b", T("ArrayOfstring"), O | N)};
constexpr TypeRow kUnusedArray[] = {Namespace(DC("Fixture")), Array("ArrayOfstring", xsString), Class("A")};
// E has a value, so it is not refused as empty. Class A needs no user in this table, being the
// result of the operation in kPort.
constexpr TypeRow kUnusedEnumeration[] = {Namespace(DC("Fixture")), Enum("E"), V("x"), Class("A")};
// A mark that contradicts the member's type is refused even though this contract is loaded without
// kAll.
constexpr TypeRow kOwnedPlainMember[] = {Namespace(DC("Fixture")), Class("A"), F("b", xsString, O | N).owns()};
// The converse of kOwnedPlainMember: a record member owns its object, and its row has to say so.
// The contract is loaded with kAll, which includes kStatesOwnership.
constexpr TypeRow kUnmarkedRecord[] = {Namespace(DC("Fixture")), Class("B"), Class("A"), F("b", T("B"), O | N)};
// The item name is given, so the mark is the one thing wrong: the items are strings, which are not
// owned objects.
constexpr TypeRow kItemsOfTexts[] = {
    Namespace(DC("Fixture")), Array("ArrayOfstring", xsString), Class("A"),
    F("b", T("ArrayOfstring"), O | N).ownsItems(), Item("A", "b", "string")};
// A decimal member does own something, but a single object and not a list of items, so the kind of
// mark is wrong and not its presence.
constexpr TypeRow kDecimalOwningItems[] = {Namespace(DC("Fixture")), Class("A"), F("b", xsDecimal, O).ownsItems()};

// One case of the first test: the contract to load, a description printed when an expectation
// fails, and the line the error must contain.
struct Fault {
    const char* what;
    Contract contract;
    // Matched from the start of a line, so it has to begin with the words "contract fixture"; text
    // that follows it in the error is not compared.
    const char* message;
};

// A new faulty table has no effect until it is listed here. Entries that end in kAll are loaded
// with the three extra checks; the others leave them at the contract's default.
const Fault kFaults[] = {
    {"a member of an unknown type", {"fixture", kPort, kUnknownMemberType},
     "contract fixture, class A, member b: the type B is not a type of the contract"},
    {"an array of a missing class", {"fixture", kPort, kArrayOfMissingClass},
     "contract fixture, array ArrayOfB: the type B is not a type of the contract"},
    {"an enumeration value twice", {"fixture", kPort, kValueTwice},
     "contract fixture, enumeration E: the value x is listed twice"},
    {"an enumeration without values", {"fixture", kPort, kNoValues},
     "contract fixture, enumeration E: the enumeration has no values"},
    {"a member twice", {"fixture", kPort, kMemberTwice},
     "contract fixture, class A, member b: the member name is used twice in the class or its bases"},
    {"a member its base has", {"fixture", kPort, kMemberOfTheBase},
     "contract fixture, class A, member b: the member name is used twice in the class or its bases"},
    {"a missing base class", {"fixture", kPort, kMissingBase},
     "contract fixture, class A: its base class Base does not exist"},
    {"an element class with a member", {"fixture", kPort, kElementWithMember},
     "contract fixture, class A, member b: the element class A declares a member"},
    {"an item name on a plain member", {"fixture", kPort, kItemOnPlainMember},
     "contract fixture, class A, item name of b: the member b is not an array member"},
    {"an item name before its holder", {"fixture", kPort, kItemBeforeHolder},
     "contract fixture, class A, item name of b: the item name of A.b does not come directly after its holder's class"},
    {"an element class before its type class", {"fixture", kPort, kElementBeforeTypeClass},
     "contract fixture, element class A: its type class A2 is not registered before it"},
    {"a class registered twice", {"fixture", kPort, kClassTwice},
     "contract fixture, class A: the class A is registered twice"},
    {"an unexpected duplicate XML name", {"fixture", kPort, kDuplicateXmlName},
     "contract fixture, class A2: the namespace DataContractNamespace+\"Fixture\" and XML name A are registered twice "
     "(first for A)"},
    {"a type without a namespace", {"fixture", kPort, kNoNamespace},
     "contract fixture, class A: no namespace row comes before it"},
    {"a malformed interface identifier", {"fixture", kBadGuid, kFine},
     "contract fixture, port type IFixture: the interface identifier {0000-0000} is not well-formed"},
    {"a registration rule for no parameter", {"fixture", kUnusedRule, kFine},
     "contract fixture, port type IFixture: the registration rule for chave names no parameter of its operations"},
    {"a parameter registration without method registrations", {"fixture", kMarkWithoutMethods, kFine},
     "contract fixture, port type IFixture: parameter registrations need a Methods row"},
    {"a result of an unknown type", {"fixture", kUnknownResult, kFine},
     "contract fixture, port type IFixture, operation Get, result: the type Z is not a type of the contract"},
    {"a registration before the port type's", {"fixture", kActionFirst, kFine},
     "contract fixture, port type IFixture: a registration of the port type comes before its RegisterInterface"},
    {"a member typed with an element class", {"fixture", kPort, kTypedWithElementClass},
     "contract fixture, class A, member b: the member is typed with the element class B; a member refers to a type "
     "class"},
    {"an XML name twice in one namespace", {"fixture", kPort, kEnumerationUnderAClassName, Column::None, nullptr, kAll},
     "contract fixture, enumeration E: the namespace DataContractNamespace+\"Fixture\" and XML name A are registered "
     "twice (first for A)"},
    {"an array member without its item name", {"fixture", kPort, kArrayWithoutItemName, Column::None, nullptr, kAll},
     "contract fixture, class A, member b: the array member has no item name"},
    {"an unused array", {"fixture", kPort, kUnusedArray, Column::None, nullptr, kAll},
     "contract fixture, array ArrayOfstring: the array is used by no member, array or parameter"},
    {"an unused enumeration", {"fixture", kPort, kUnusedEnumeration, Column::None, nullptr, kAll},
     "contract fixture, enumeration E: the enumeration is used by no member, array or parameter"},
    {"an owned mark on a plain member", {"fixture", kPort, kOwnedPlainMember},
     "contract fixture, class A, member b: the row states an owned object, but a string member owns nothing"},
    {"a record member without its mark", {"fixture", kPort, kUnmarkedRecord, Column::None, nullptr, kAll},
     "contract fixture, class A, member b: the row states nothing owned, but a record member owns its object"},
    {"owned items of an array of texts", {"fixture", kPort, kItemsOfTexts, Column::None, nullptr, kAll},
     "contract fixture, class A, member b: the row states owned items, but a string-array member owns nothing"},
    {"owned items of a decimal", {"fixture", kPort, kDecimalOwningItems},
     "contract fixture, class A, member b: the row states owned items, but a decimal member owns its object"},
};

TEST(ContractValidation, EachFaultIsRefusedNamingTheContractAndTheRow)
{
    for (const Fault& f : kFaults) {
        const table::Contract* list[] = {&f.contract};
        // Fresh for each fault, so that the zero sizes checked below speak of this load and not of
        // an earlier one.
        Registries registries;
        try {
            Load({"libfixture.so", list}, registries);
            // Reached when Load did not throw. ADD_FAILURE lets the loop go on, so one accepted
            // fault does not hide the result of those after it.
            ADD_FAILURE() << f.what << " is accepted";
        } catch (const LoadError& e) {
            const std::string message = e.what();
            // The text up to the first line break is the heading, which names the library; the
            // faults follow on lines of their own.
            EXPECT_EQ(message.substr(0, message.find('\n')),
                      "The outside-service contracts of libfixture.so cannot be registered:")
                << f.what;
            // The leading line break ties the match to the start of a line. Other lines may stand
            // before or after it.
            EXPECT_NE(message.find(std::string("\n") + f.message), std::string::npos) << f.what << "\n" << message;
        }
        // Checked after the try block, so it also runs when the load was wrongly accepted.
        EXPECT_EQ(registries.types().size(), 0u) << f.what;
        EXPECT_EQ(registries.invocations().size(), 0u) << f.what;
        EXPECT_TRUE(registries.contracts().empty()) << f.what;
    }
}

TEST(ContractValidation, InterfaceIdentifiersAreUniqueOverTheLibrary)
{
    // The port type has another name but the identifier of kPort's IFixture.
    static constexpr PortRow other[] = {
        Port("IOther", "{00000000-0000-0000-0000-00000000000F}"), Interface(kDefaultService, "utf-8"), Op("Get", T("A"))};
    const table::Contract a{"a", kPort, kFine};
    const table::Contract b{"b", other, kFine};
    // The order matters to the expected message: b comes second and is reported, a is named as the
    // holder.
    const table::Contract* list[] = {&a, &b};
    Registries registries;
    try {
        Load({"libfixture.so", list}, registries);
        FAIL() << "two port types with one identifier are accepted";
    } catch (const LoadError& e) {
        EXPECT_NE(std::string(e.what()).find("contract b, port type IOther: the interface identifier "
                                             "{00000000-0000-0000-0000-00000000000F} is also a's IFixture"),
                  std::string::npos)
            << e.what();
    }
}

TEST(ContractValidation, AFaultyContractKeepsTheOthersOfTheLoadUnregisteredAndAFineOneLoadsOnce)
{
    const table::Contract fine{"fine", kPort, kFine};
    const table::Contract faulty{"faulty", kPort, kClassTwice};
    // The good contract comes first on purpose: a load that registered contracts as it checked
    // them would have stored its types before reaching the faulty one.
    const table::Contract* both[] = {&fine, &faulty};
    Registries registries;
    EXPECT_THROW(Load({"libfixture.so", both}, registries), LoadError);
    EXPECT_EQ(registries.types().size(), 0u);
    const table::Contract* one[] = {&fine};
    // The same registries are used again, which shows that a refused load does not stop a later
    // good one.
    Load({"libfixture.so", one}, registries);
    const std::string dump = registries.dump();
    // Without this, two empty dumps would compare equal below and prove nothing.
    EXPECT_FALSE(dump.empty());
    Load({"libfixture.so", one}, registries);
    EXPECT_EQ(registries.dump(), dump) << "a second load registers nothing again";
}

} // namespace
