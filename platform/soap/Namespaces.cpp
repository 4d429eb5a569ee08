/*
 * Writes namespace URIs as short expressions for dumps and reads them back, both through one table
 * of named constants. Writing searches the table by value for the longest beginning, reading
 * searches it by exact name. A URI that no constant begins is written in quotes, which reading
 * removes again.
 */
#include "soap/Namespaces.h"

#include <utility>

namespace soap {
namespace {

struct Named {
    std::string_view name;
    std::string_view value;
};

constexpr Named kConstants[] = {
    {"DefaultServiceNamespace", DefaultServiceNamespace},
    {"DataContractNamespace", DataContractNamespace},
    {"DataContractBase", DataContractBase},
    {"ArraysNamespace", ArraysNamespace},
    {"MessageNamespace", MessageNamespace},
    {"XmlSchemaNamespace", XmlSchemaNamespace},
    {"FreightPaymentNamespace", FreightPaymentNamespace},
    {"TripMonitoringNamespace", TripMonitoringNamespace},
    {"MeatTraceabilityNamespace", MeatTraceabilityNamespace},
    {"VqxNamespace", VqxNamespace},
    {"VqxDestinedInvoicesNamespace", VqxDestinedInvoicesNamespace},
    {"VqxPostcodeNamespace", VqxPostcodeNamespace},
    {"ActionWebServiceNamespace", ActionWebServiceNamespace},
    {"AtmWebSvrNamespace", AtmWebSvrNamespace},
};

std::string quoted(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

} // namespace

std::string dataContractNamespace(std::string_view clrNamespace)
{
    return std::string(DataContractNamespace) + std::string(clrNamespace);
}

std::string namespaceExpression(std::string_view uri)
{
    const Named* best = nullptr;
    // The longest match must win because some constants begin others: "urn:U_VQX-IVQXCep" starts
    // with three of them and has to become VqxPostcodeNamespace without a tail.
    for (const Named& c : kConstants)
        if (uri.substr(0, c.value.size()) == c.value && (!best || c.value.size() > best->value.size()))
            best = &c;
    if (!best)
        return quoted(uri);
    std::string e(best->name);
    if (uri.size() > best->value.size())
        e += "+" + quoted(uri.substr(best->value.size()));
    return e;
}

std::string namespaceFromExpression(std::string_view expression)
{
    // Without a plus, find() gives npos and the name is the whole expression. The first plus
    // splits, so later ones stay in the tail.
    const std::size_t plus = expression.find('+');
    const std::string_view name = expression.substr(0, plus);
    for (const Named& c : kConstants) {
        if (c.name != name)
            continue;
        std::string_view tail = plus == std::string_view::npos ? std::string_view() : expression.substr(plus + 1);
        if (tail.size() >= 2 && tail.front() == '"' && tail.back() == '"')
            tail = tail.substr(1, tail.size() - 2);
        return std::string(c.value) + std::string(tail);
    }
    // Reached when no constant has the name, so a URI with a plus in it comes back whole. Quotes
    // are removed only as a pair; the size test keeps a lone quote from counting as both.
    if (expression.size() >= 2 && expression.front() == '"' && expression.back() == '"')
        expression = expression.substr(1, expression.size() - 2);
    return std::string(expression);
}

} // namespace soap
