// The destined invoices of the suite's application server: port type IVQX (RPC style), its
// generic data-provider operations, the stored-XML state of an access key and the invoices
// addressed to a company.

#include "services/ApplicationServerOperations.h"
#include "services/Contracts.h"

namespace services::contracts {
namespace {

using namespace table;

constexpr PortRow kDestinedHead[] = {
    Port("IVQX", "{6607CE3B-B9F4-6F4A-23F9-A2B5F01AC181}"),
    Interface(kVqxDestinedInvoices, "utf-8"),
    Action(kVqxDestinedInvoices + "#%operationName%"),
};

constexpr PortRow kDestinedOperations[] = {
    Op("XmlArmazenado", xsUnsignedByte),
        P("grupo", xsString),
        P("chave", xsString),
    Op("ConsultaNotasDestinadas", T("NFeStructArray")),
        P("grupo", xsString),
        P("cnpj", xsString),
        P("datainicial", xsString),
        P("datafinal", xsString),
        P("limit", xsInt),
        P("customwhere", xsString),  // sent to the server as it stands: never built from a user's input
};

constexpr auto kPorts = Join(kDestinedHead, appserver::kOperations, kDestinedOperations);

constexpr TypeRow kTypes[] = {
    Namespace(kVqx),
    Class("NFeStruct"),
        F("chave", xsString),
        F("situacao", xsString),
        F("serie", xsString),
        F("dtautorizacao", xsString),
        F("dtemissao", xsString),
        F("dtcancelamento", xsString),
        F("docdestinatario", xsString),
        F("nomedestinatario", xsString),
        F("cnpj", xsString),
        F("nnf", xsInt),
        F("codnf", xsInt),
        F("xmldestinatario", xsString),
        F("eventos", xsInt),
        F("email", xsString),
    Array("NFeStructArray", T("NFeStruct")),
};

} // namespace

constinit const table::Contract Destinadas{"destinadas", kPorts, kTypes};

} // namespace services::contracts
