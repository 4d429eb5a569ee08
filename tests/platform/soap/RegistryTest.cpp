#include "SampleModel.h"

#include "soap/Dump.h"
#include "soap/Error.h"
#include "soap/InvocationRegistry.h"
#include "soap/Namespaces.h"
#include "soap/TypeRegistry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace soap;
using soap::test::makeSample;

namespace {

struct Registries {
    TypeRegistry types;
    InvocationRegistry calls;
};

std::string name(const std::optional<XmlName>& n)
{
    return n ? n->uri + " " + n->name : "none";
}

std::string typeName(const TypeInfo* t)
{
    return t ? std::string(t->name) : "none";
}

struct RegistryCase {
    const char* behaviour;
    std::function<std::string(const test::Sample&, Registries&)> run;
    const char* expected;
};

const RegistryCase kCases[] = {
    {"a second registration of a class under another namespace leaves the first",
     [](const test::Sample& s, Registries& r) {
         r.types.RegisterXSClass(*s.item, "urn:a", "Item");
         r.types.RegisterXSClass(*s.item, "urn:b", "Item", "Thing");
         return name(r.types.xmlName(*s.item)) + "; " + typeName(r.types.find("urn:b", "Thing")) + "; "
                + std::to_string(r.types.size());
     },
     "urn:a Item; none; 1"},
    {"class to name gives the external name for the type class and the name for the element class",
     [](const test::Sample& s, Registries& r) {
         r.types.RegisterXSClass(*s.every, "urn:a", "Every2", "Every");
         r.types.RegisterXSClass(*s.element, "urn:a", "Every");
         return name(r.types.xmlName(*s.every)) + "; " + name(r.types.xmlName(*s.element));
     },
     "urn:a Every; urn:a Every"},
    {"name to class gives the first registration, and nothing for what nothing registered",
     [](const test::Sample& s, Registries& r) {
         r.types.RegisterXSClass(*s.every, "urn:a", "Every2", "Every");
         r.types.RegisterXSClass(*s.element, "urn:a", "Every");
         auto other = makeSample("other");
         r.types.RegisterXSClass(*other.every, "urn:a", "Every2", "Every");
         const bool first = r.types.find("urn:a", "Every") == s.every;
         return std::string(first ? "type class of the first contract" : "another") + "; "
                + typeName(r.types.find("urn:a", "Every2")) + "; " + typeName(r.types.find("urn:b", "Every"))
                + "; " + name(r.types.xmlName(*s.holder));
     },
     "type class of the first contract; none; none; none"},
    {"an item name is the registered one, else the item type's XML name",
     [](const test::Sample& s, Registries& r) {
         r.types.RegisterXSClass(*s.item, "urn:a", "Item2", "Item");
         r.types.RegisterXSClass(*s.holder, "urn:a", "Holder");
         r.types.RegisterExternalPropName(*s.holder, "Lines", "[ArrayItemName=\"Line\"]");
         return r.types.itemName(*s.holder, "Lines") + "; " + r.types.itemName(*s.holder, "Parts") + "; "
                + r.types.itemName(*s.holder, "Tags") + "; " + r.types.externalPropName(*s.holder, "Lines");
     },
     "Line; Item; string; [ArrayItemName=\"Line\"]"},
    {"a method, parameter or action registration for an unregistered port type has no effect",
     [](const test::Sample& s, Registries& r) {
         r.calls.RegisterDefaultSOAPAction(*s.port, "urn:x#%operationName%");
         r.calls.RegisterInvokeOptions(*s.port, InvokeOption::Document);
         r.calls.RegisterMethodInfo(*s.port, "Buy", "", "[ReturnName=\"BuyResult\"]", Optional);
         r.calls.RegisterParamInfo(*s.port, "Buy", "Item", "", "", Nillable);
         r.calls.RegisterHeaderClass(*s.port, *s.item, "Item", "urn:x", HeaderMethodType::All, false);
         std::string seen = std::to_string(r.calls.size()) + "; " + (r.calls.registered(*s.port) ? "registered" : "not");
         r.calls.RegisterInterface(*s.port, "urn:x", "utf-8");
         return seen + "; " + r.calls.soapAction(*s.port, "Buy") + "|; " + r.calls.returnName(*s.port, "Buy") + "|; "
                + (r.calls.style(*s.port) == Style::Rpc ? "rpc" : "document");
     },
     "0; not; |; |; rpc"},
    {"parameter flags and invocation options add up",
     [](const test::Sample& s, Registries& r) {
         r.calls.RegisterInterface(*s.port, "urn:x", "utf-8");
         r.calls.RegisterInvokeOptions(*s.port, InvokeOption::Document);
         r.calls.RegisterInvokeOptions(*s.port, InvokeOption::Document);
         r.calls.RegisterParamInfo(*s.port, "Buy", "Item", "", "[Namespace=\"urn:n\"]", Nillable);
         r.calls.RegisterParamInfo(*s.port, "Buy", "Item", "", "[Namespace=\"urn:other\", ArrayItemName=\"I\"]", Unqualified);
         const auto p = r.calls.param(*s.port, "Buy", "Item");
         const auto none = r.calls.param(*s.port, "Buy", "Count");
         return flagWords(p.flags) + "; " + p.ns + "; " + p.itemName + "|; " + (none.registered ? "registered" : "none")
                + "; " + (r.calls.style(*s.port) == Style::Document ? "document" : "rpc");
     },
     "nillable|unqualified (12); urn:n; |; none; document"},
    {"SOAP actions with a port type's name, without one, and empty",
     [](const test::Sample& s, Registries& r) {
         r.calls.RegisterInterface(*s.port, DefaultServiceNamespace, "utf-8");
         r.calls.RegisterDefaultSOAPAction(*s.port, std::string(DefaultServiceNamespace) + "IShop/%operationName%");
         r.calls.RegisterDefaultSOAPAction(*s.port, "ignored");
         r.calls.RegisterInterface(*s.plain, DefaultServiceNamespace, "utf-8");
         r.calls.RegisterDefaultSOAPAction(*s.plain, "");
         auto other = makeSample();
         r.calls.RegisterInterface(*other.plain, DefaultServiceNamespace, "utf-8");
         r.calls.RegisterDefaultSOAPAction(*other.plain, std::string(DefaultServiceNamespace) + "%operationName%");
         return r.calls.soapAction(*s.port, "Buy") + "; " + r.calls.soapAction(*other.plain, "Ping") + "; "
                + r.calls.soapAction(*s.plain, "Ping") + "|";
     },
     "http://tempuri.org/IShop/Buy; http://tempuri.org/Ping; |"},
    {"attribute lists are read at registration and written back unchanged",
     [](const test::Sample& s, Registries& r) {
         r.calls.RegisterInterface(*s.port, "urn:x", "utf-8");
         r.calls.RegisterMethodInfo(*s.port, "Buy", "", "[ReturnName=\"return\"]", Optional | Unqualified);
         r.calls.RegisterParamInfo(*s.port, "Buy", "return", "", "[ArrayItemName=\"fields\"]", Unqualified);
         const auto e = r.calls.entries();
         const auto& m = std::get<InvocationRegistry::MethodCall>(e[1].call);
         const auto& p = std::get<InvocationRegistry::ParamCall>(e[2].call);
         return std::string(m.returnName) + " " + std::string(p.ns) + "; " + r.calls.returnName(*s.port, "Buy") + " "
                + r.calls.param(*s.port, "Buy", "return").itemName + " " + flagWords(r.calls.resultFlags(*s.port, "Buy"));
     },
     "[ReturnName=\"return\"] [ArrayItemName=\"fields\"]; return fields optional|unqualified (9)"},
    {"a header class is kept with its name, namespace, messages and whether it is required",
     [](const test::Sample& s, Registries& r) {
         r.calls.RegisterInterface(*s.port, "urn:x", "utf-8");
         r.calls.RegisterHeaderClass(*s.port, *s.item, "Login", "urn:h", HeaderMethodType::All, false);
         r.calls.RegisterHeaderClass(*s.port, *s.item, "Again", "urn:h", HeaderMethodType::All, true);
         const auto h = r.calls.headers(*s.port);
         return std::to_string(h.size()) + " " + std::string(h[0].cls->name) + " " + h[0].name + " " + h[0].ns
                + (h[0].required ? " required" : " optional");
     },
     "1 Item Login urn:h optional"},
};

TEST(Registries, BehaveAsTheModelSays)
{
    for (const RegistryCase& c : kCases) {
        const auto s = makeSample();
        Registries r;
        EXPECT_EQ(c.run(s, r), c.expected) << c.behaviour;
    }
}

struct BadCall {
    const char* what;
    std::function<void(const test::Sample&, Registries&)> call;
    const char* message;
};

TEST(Registries, UndeclaredOperationsParametersAndMalformedListsAreErrors)
{
    const BadCall cases[] = {
        {"action of an undeclared operation", [](const test::Sample& s, Registries& r) { r.calls.soapAction(*s.port, "Sell"); },
         "port type IShop, operation Sell: the port type declares no such operation"},
        {"return name of an unregistered port type", [](const test::Sample& s, Registries& r) { r.calls.returnName(*s.plain, "Ping"); },
         "port type IPlain, operation Ping: the port type is not registered"},
        {"registration of an undeclared operation",
         [](const test::Sample& s, Registries& r) { r.calls.RegisterMethodInfo(*s.port, "Sell", "", "", 0); },
         "port type IShop, operation Sell: the port type declares no such operation"},
        {"registration of a parameter the operation lacks",
         [](const test::Sample& s, Registries& r) {
             r.calls.RegisterInterface(*s.port, "urn:x", "");
             r.calls.RegisterParamInfo(*s.port, "Buy", "Price", "", "", 0);
         },
         "port type IShop, operation Buy: no parameter or result part Price"},
        {"lookup of a parameter the operation lacks",
         [](const test::Sample& s, Registries& r) {
             r.calls.RegisterInterface(*s.port, "urn:x", "");
             r.calls.param(*s.port, "Buy", "BuyResult");
         },
         "port type IShop, operation Buy: no parameter or result part BuyResult"},
        {"malformed return name",
         [](const test::Sample& s, Registries& r) { r.calls.RegisterMethodInfo(*s.port, "Buy", "", "[ReturnName=x]", 0); },
         "Malformed attribute list \"[ReturnName=x]\": expected '\"' at character 13"},
        {"two entries without the blank",
         [](const test::Sample& s, Registries& r) {
             r.calls.RegisterParamInfo(*s.port, "Buy", "Item", "", "[Namespace=\"a\",ArrayItemName=\"b\"]", 0);
         },
         "Malformed attribute list \"[Namespace=\"a\",ArrayItemName=\"b\"]\": expected ' ' at character 16"},
        {"a key of another registration",
         [](const test::Sample& s, Registries& r) {
             r.types.RegisterExternalPropName(*s.holder, "Lines", "[ReturnName=\"x\"]");
         },
         "Malformed attribute list \"[ReturnName=\"x\"]\": the key ReturnName is not one of this registration's at character 2"},
        {"an item name of a plain member",
         [](const test::Sample& s, Registries& r) { r.types.RegisterExternalPropName(*s.holder, "Note", "[ArrayItemName=\"x\"]"); },
         "Holder (sample), member Note: an item name is given only to an array member"},
        {"an item name of a member the class lacks",
         [](const test::Sample& s, Registries& r) { r.types.itemName(*s.holder, "Rows"); },
         "Holder (sample) has no member Rows"},
        {"a class through RegisterXSInfo",
         [](const test::Sample& s, Registries& r) { r.types.RegisterXSInfo(*s.item, "urn:x", "Item"); },
         "the class Item (sample) is registered with RegisterXSClass, not RegisterXSInfo"},
    };
    for (const BadCall& c : cases) {
        const auto s = makeSample();
        Registries r;
        try {
            c.call(s, r);
            ADD_FAILURE() << c.what << " is accepted";
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), c.message) << c.what;
        }
    }
}

TEST(Registries, LookupsFromSeveralThreadsWhileARegistrationRuns)
{
    const auto s = makeSample();
    std::vector<std::unique_ptr<Model>> models;
    for (int i = 0; i < 200; ++i) {
        models.push_back(std::make_unique<Model>("m" + std::to_string(i)));
        models.back()->addClass("C");
        models.back()->finish();
    }
    Registries r;
    r.types.RegisterXSClass(*s.item, "urn:a", "Item");
    std::atomic<bool> done{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t)
        readers.emplace_back([&] {
            while (!done) {
                if (r.types.find("urn:a", "Item") != s.item || name(r.types.xmlName(*s.item)) != "urn:a Item")
                    ++wrong;
                const TypeInfo* c = r.types.find("urn:c", "C");
                if (c && c != models[0]->type("C"))
                    ++wrong;
                (void)r.types.entries();
            }
        });
    for (const auto& m : models)
        r.types.RegisterXSClass(*m->classNamed("C"), "urn:c", "C");
    done = true;
    for (auto& t : readers)
        t.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(r.types.size(), 201u);
}

TEST(Registries, DumpWritesEveryCallInOrderWithNamespacesByTheirConstants)
{
    const auto s = makeSample();
    Registries r;
    r.calls.RegisterInterface(*s.port, DefaultServiceNamespace, "utf-8");
    r.calls.RegisterDefaultSOAPAction(*s.port, std::string(DefaultServiceNamespace) + "IShop/%operationName%");
    r.calls.RegisterInvokeOptions(*s.port, InvokeOption::Document);
    r.calls.RegisterMethodInfo(*s.port, "Buy", "", "[ReturnName=\"BuyResult\"]", Optional | Nillable);
    r.calls.RegisterParamInfo(*s.port, "Buy", "Item", "", "[Namespace=\"" + dataContractNamespace("Shop.Items") + "\", ArrayItemName=\"I\"]", Nillable);
    r.types.RegisterXSClass(*s.base, "urn:shop", "Base");
    r.types.RegisterXSClass(*s.holder, dataContractNamespace("Shop"), "Holder2", "Holder");
    r.types.RegisterExternalPropName(*s.holder, "Lines", "[ArrayItemName=\"Line\"]");
    r.types.RegisterXSInfo(*s.colour, ArraysNamespace, "Colour");
    EXPECT_EQ(dump(r.types, r.calls),
              "RegisterInterface IShop {00000000-0000-0000-0000-000000000001} namespace=DefaultServiceNamespace "
              "encoding=\"utf-8\" doc=\"\" ext=\"\"\n"
              "  1 Buy(in Item: Item, in Count: int) -> string\n"
              "  2 List() -> none\n"
              "RegisterDefaultSOAPAction IShop pattern=DefaultServiceNamespace+\"IShop/%operationName%\"\n"
              "RegisterInvokeOptions IShop ioDocument\n"
              "RegisterMethodInfo IShop Buy ext=\"\" return=[ReturnName=\"BuyResult\"] flags=optional|nillable (5)\n"
              "RegisterParamInfo IShop Buy Item ext=\"\" namespace=[Namespace=DataContractNamespace+\"Shop.Items\", "
              "ArrayItemName=\"I\"] flags=nillable (4)\n"
              "RegisterXSClass Base uri=\"urn:shop\" name=\"Base\" ext=\"\" scalar=false options=ocDefault base=TRemotable\n"
              "  1 Since dateTime optional (1) owned\n"
              "  2 Parts record-array ArrayOfItem optional (1) items owned\n"
              "  3 Note string optional (1)\n"
              "RegisterXSClass Holder uri=DataContractNamespace+\"Shop\" name=\"Holder2\" ext=\"Holder\" scalar=false "
              "options=ocDefault base=Base\n"
              "  4 Lines record-array ArrayOfItem optional (1) items owned\n"
              "  5 Tags string-array ArrayOfstring optional (1)\n"
              "  6 First record Item optional (1) owned\n"
              "  7 Price decimal optional (1) owned\n"
              "  8 Nested record Base optional (1) owned\n"
              "  9 Whole record Every optional (1) owned\n"
              "RegisterExternalPropName Holder Lines [ArrayItemName=\"Line\"]\n"
              "RegisterXSInfo Colour enumeration uri=ArraysNamespace name=\"Colour\" ext=\"\"\n"
              "  0 Red\n"
              "  1 Green\n"
              "  2 Blue\n");
    const auto other = makeSample("other");
    r.types.RegisterXSClass(*other.item, "urn:o", "Item");
    EXPECT_EQ(dump(r.types, r.calls, other.model.get()),
              "RegisterXSClass Item uri=\"urn:o\" name=\"Item\" ext=\"\" scalar=false options=ocDefault base=TRemotable\n"
              "  1 Name string optional (1)\n");
}

TEST(Namespaces, ExpressionsNameTheLongestConstantAndReadBack)
{
    EXPECT_EQ(namespaceExpression(dataContractNamespace("Dominio.Enumeradores")), "DataContractNamespace+\"Dominio.Enumeradores\"");
    EXPECT_EQ(namespaceExpression("urn:U_VQX-IVQXCep#%operationName%"), "VqxPostcodeNamespace+\"#%operationName%\"");
    EXPECT_EQ(namespaceExpression("urn:U_VQX"), "VqxNamespace");
    EXPECT_EQ(namespaceExpression(""), "\"\"");
    EXPECT_EQ(namespaceExpression("http://elsewhere/"), "\"http://elsewhere/\"");
    for (const char* uri : {"urn:U_VQX-IVQX", "http://tempuri.org/", "http://elsewhere/x"})
        EXPECT_EQ(namespaceFromExpression(namespaceExpression(uri)), uri);
    EXPECT_EQ(namespaceFromExpression("DataContractNamespace+Dominio.X"), dataContractNamespace("Dominio.X"));
    EXPECT_EQ(std::string(DefaultServiceNamespace).back(), '/');
    EXPECT_NE(std::string(TripMonitoringNamespace).back(), '/');
    EXPECT_NE(std::string(FreightPaymentNamespace).back(), '/');
    EXPECT_EQ(std::string(MeatTraceabilityNamespace).back(), '/');
    EXPECT_TRUE(std::string(TripMonitoringNamespace).ends_with("/sivirafull/Service.asmx"));
    EXPECT_TRUE(std::string(ArraysNamespace).ends_with("/2003/10/Serialization/Arrays"));
    EXPECT_TRUE(std::string(MessageNamespace).ends_with("/Message"));
    EXPECT_EQ(dataContractNamespace("RUZ.WebService"), std::string(DataContractBase) + "/2004/07/RUZ.WebService");
}

} // namespace
