#pragma once
// The generic data-provider operations of the suite's application server, the first seven
// operations of both its port types IVQX and IVQXCep (RPC style): apply updates, get records,
// data request, provider names, parameters, row request, execute. var parameters go out and
// come back, out parameters only come back.

#include "services/ContractTable.h"

namespace services::appserver {

using namespace table;

inline constexpr PortRow kOperations[] = {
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
};

} // namespace services::appserver
