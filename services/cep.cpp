// The postcode and address lookup of the suite's application server: port type IVQXCep (RPC
// style), its generic data-provider operations and the two lookups, and the entry it returns.

#include "services/Contracts.h"

namespace services::contracts {
namespace {

using namespace table;

constexpr PortRow kPorts[] = {
    Port("IVQXCep", "{FBC15975-7967-BAC4-3087-4AD43087F34B}"),
    Interface(kVqxPostcode, "utf-8"),
    Action(kVqxPostcode + "#%operationName%"),
    Op("AS_ApplyUpdates", xsAnyType),
        P("ProviderName", xsString),
        P("Delta", xsAnyType),
        P("MaxErrors", xsInt),
        InOut("OwnerData", xsAnyType),
        Out("ErrorCount", xsInt),
    Op("AS_GetRecords", xsAnyType),
        P("ProviderName", xsString),
        P("Count", xsInt),
        P("Options", xsInt),
        P("CommandText", xsString),  // sent to the server as it stands: never built from a user's input
        InOut("Params", xsAnyType),
        InOut("OwnerData", xsAnyType),
        Out("RecsOut", xsInt),
    Op("AS_DataRequest", xsAnyType),
        P("ProviderName", xsString),
        P("Data", xsAnyType),
    Op("AS_GetProviderNames", xsAnyType),
    Op("AS_GetParams", xsAnyType),
        P("ProviderName", xsString),
        InOut("OwnerData", xsAnyType),
    Op("AS_RowRequest", xsAnyType),
        P("ProviderName", xsString),
        P("Row", xsAnyType),
        P("RequestType", xsInt),
        InOut("OwnerData", xsAnyType),
    Op("AS_Execute"),
        P("ProviderName", xsString),
        P("CommandText", xsString),  // sent to the server as it stands: never built from a user's input
        InOut("Params", xsAnyType),
        InOut("OwnerData", xsAnyType),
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
