// The invoice-data service: port type InvoiceCareServicesSoap, the data of one electronic invoice
// by its access key and the list of a month's invoices, each answered as a whole XML text.

#include "services/Contracts.h"

namespace services::contracts {
namespace {

using namespace table;

constexpr PortRow kPorts[] = {
    Port("InvoiceCareServicesSoap", "{FD8528D2-28B5-6B58-DB7B-2B480F856475}"),
    Interface(kDefaultService, "utf-8"),
    Action(kDefaultService + "%operationName%"),
    Document(),
    Op("ObterDadosNFe", T("ObterDadosNFeResult")),
        P("userName", xsString),
        P("Password", xsString),
        P("chaveNFe", xsString),
    Op("ObterListagemNFe", T("ObterListagemNFeResult")),
        P("userName", xsString),
        P("Password", xsString),
        P("tipoNfe", xsInt),
        P("PeriodoMesAno", xsString),
};

constexpr TypeRow kTypes[] = {
    Namespace(kDefaultService),
    Text("ObterDadosNFeResult"),
    Text("ObterListagemNFeResult"),
};

} // namespace

constinit const table::Contract DadosNfe{"dadosnfe", kPorts, kTypes};

} // namespace services::contracts
