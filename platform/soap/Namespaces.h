#pragma once
// The namespace URIs of the contracts. The serializer's own are its well-known defaults; those
// of the freight-payment, trip-monitoring and meat-traceability services belong to their
// operators and stand here as placeholders in a reserved domain until they are known (with the
// path and the trailing slash, or none, that each service uses). The URNs are the services' own.
//
// Dumps write a namespace as the name of the longest constant that begins it and the rest
// (DataContractNamespace+"Dominio.ObjetosDeValor"), so that the values can change without
// changing a dump.

#include <optional>
#include <string>
#include <string_view>

namespace soap {

// The default namespace of .NET web services; it ends with a slash, so a SOAP action pattern
// joins it to "INFe/%operationName%" without a second one.
inline constexpr std::string_view DefaultServiceNamespace = "http://tempuri.org/";
// The data-contract serializer's base; the namespace of a CLR namespace N is the base,
// "/2004/07/" and N.
inline constexpr std::string_view DataContractBase = "http://schemas.datacontract.org";
inline constexpr std::string_view DataContractNamespace = "http://schemas.datacontract.org/2004/07/";
// Arrays of primitive types (ArrayOfstring, ArrayOfint).
inline constexpr std::string_view ArraysNamespace = "http://schemas.microsoft.com/2003/10/Serialization/Arrays";
// The stream-message body StreamBody.
inline constexpr std::string_view MessageNamespace = "http://schemas.microsoft.com/Message";
inline constexpr std::string_view XmlSchemaNamespace = "http://www.w3.org/2001/XMLSchema";

inline constexpr std::string_view FreightPaymentNamespace = "http://freight-payment.example";
inline constexpr std::string_view TripMonitoringNamespace = "http://trip-monitoring.example/sivirafull/Service.asmx";
inline constexpr std::string_view MeatTraceabilityNamespace = "http://meat-traceability.example/";

inline constexpr std::string_view VqxNamespace = "urn:U_VQX";
inline constexpr std::string_view VqxDestinedInvoicesNamespace = "urn:U_VQX-IVQX";
inline constexpr std::string_view VqxPostcodeNamespace = "urn:U_VQX-IVQXCep";
inline constexpr std::string_view ActionWebServiceNamespace = "urn:ActionWebService";
inline constexpr std::string_view AtmWebSvrNamespace = "urn:ATMWebSvr";

// The namespace of a CLR namespace under the data-contract serializer.
std::string dataContractNamespace(std::string_view clrNamespace);

// Name+"tail", Name, or the quoted text when no constant begins it; "" for the empty text.
std::string namespaceExpression(std::string_view uri);
// The reverse, for the console: a constant's name, optionally followed by "+" and the tail
// (quoted or not); any other text is taken as the URI itself.
std::string namespaceFromExpression(std::string_view expression);

} // namespace soap
