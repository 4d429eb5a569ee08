// The route-optimisation service: port type VisiLog_Rotas_PRO_WSSoap, the routes of an order batch
// and the deletion of a batch's orders; every parameter and result is text.

#include "services/Contracts.h"

namespace services::contracts {
namespace {

using namespace table;

constexpr PortRow kPorts[] = {
    Port("VisiLog_Rotas_PRO_WSSoap", "{9077118E-58D1-808B-0617-66BCB229FBDB}"),
    Interface(kDefaultService, "utf-8"),
    Action(kDefaultService + "%operationName%"),
    Document(),
    Op("getRotas", xsString),
        P("SeacAut", xsString),
        P("Lote", xsString),
        P("status", xsString),
        P("codRota", xsString),
        P("date", xsString),
    Op("deletePedidosLote", xsString),
        P("SeacAut", xsString),
        P("Lote", xsString),
        P("Justificativa", xsString),
    Op("getRotasPer", xsString),
        P("SeacAut", xsString),
        P("Lote", xsString),
        P("status", xsString),
        P("codRota", xsString),
        P("dateI", xsString),
        P("dateF", xsString),
};

} // namespace

constinit const table::Contract Rotas{"rotas", kPorts, {}};

} // namespace services::contracts
