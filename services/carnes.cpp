// The meat-traceability reader: port type LeitorCarnesWS, whose one operation takes a whole
// traceability document as text. It registers no type.

#include "services/Contracts.h"

namespace services::contracts {
namespace {

using namespace table;

constexpr PortRow kPorts[] = {
    Port("LeitorCarnesWS", "{A48CE8A4-A109-2C0F-7C19-6F8A7CD753CD}"),
    Interface(kMeatTraceability, "UTF-8"),
    Action(kNone),
    Document(),
    Op("xml", xsString),
        P("xml", xsString),
        P("codigoEmpresa", xsString),
        P("senha", xsString),
};

} // namespace

constinit const table::Contract Carnes{"carnes", kPorts, {}};

} // namespace services::contracts
