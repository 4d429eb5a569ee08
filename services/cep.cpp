// The postcode and address lookup of the suite's application server: port type IVQXCep (RPC
// style), its generic data-provider operations and the two lookups, and the entry it returns.

#include "services/ApplicationServerOperations.h"
#include "services/Contracts.h"

namespace services::contracts {
namespace {

using namespace table;

constexpr PortRow kPostcodeHead[] = {
    Port("IVQXCep", "{FBC15975-7967-BAC4-3087-4AD43087F34B}"),
    Interface(kVqxPostcode, "utf-8"),
    Action(kVqxPostcode + "#%operationName%"),
};

constexpr PortRow kPostcodeOperations[] = {
    Op("ConsultaCep", T("CepStructArray")),
        P("pHashAut", xsString),
        P("cep", xsString),
        P("pInfo", xsString),
    Op("ConsultaEndereco", T("CepStructArray")),
        P("pHashAut", xsString),
        P("endereco", xsString),
        P("bairro", xsString),
        P("nome_munic", xsString),
        P("uf", xsString),
        P("limit", xsInt),
        P("pInfo", xsString),
};

constexpr auto kPorts = Join(kPostcodeHead, appserver::kOperations, kPostcodeOperations);

constexpr TypeRow kTypes[] = {
    Namespace(kActionWebService),
    Class("CepStruct"),
        F("cod_munic", xsString),
        F("cep", xsString),
        F("endereco", xsString),
        F("uf", xsString),
        F("nome_munic", xsString),
        F("bairro", xsString),
    Array("CepStructArray", T("CepStruct")),
};

} // namespace

constinit const table::Contract Cep{"cep", kPorts, kTypes};

} // namespace services::contracts
