// The document-copy service: port type WsCopiaSoap, the copy templates it offers and a copy of
// records laid out by one of them, a page at a time; every call carries the login header.
// Only libtaxassess.so carries this contract.

#include "services/Contracts.h"

namespace services::contracts {
namespace {

using namespace table;

constexpr PortRow kPorts[] = {
    Port("WsCopiaSoap", "{E69F53A7-E4D3-927F-A353-7E60B55C7EED}"),
    Interface(kDefaultService, "utf-8"),
    Action(kDefaultService + "%operationName%"),
    Document(),
    HeaderClass("SoapLogin", "SoapLogin", kDefaultService, soap::HeaderMethodType::All, false),
    Op("ListarTemplatesDisponiveis", xsString),
    Op("RecuperarCopia", xsString),
        P("parametroCopia", T("ParametrosCopia")),
};

constexpr TypeRow kTypes[] = {
    Namespace(kDefaultService),
    Pair("SoapLogin2", "SoapLogin").header(),
        F("login", xsString, O),
        F("senha", xsString, O),
    Class("VO"),
    Class("ParametrosCopia").base("VO"),
        F("Ponteiro", xsInt),
        F("CodTemplate", xsInt),
        F("QtdRegistro", xsInt),
};

} // namespace

constinit const table::Contract Copia{"copia", kPorts, kTypes};

} // namespace services::contracts
