// The freight-payment service: port type WSTransacional and its one transactional operation, whose
// request carries a context and key/value pairs and whose reply is a list of pairs. The elements
// go on the wire without a namespace; the port type declares no message encoding.

#include "services/Contracts.h"

namespace services::contracts {
namespace {

using namespace table;

constexpr PortRow kPorts[] = {
    Port("WSTransacional", "{A6A849BF-5D18-B19D-674A-39B261FB9539}"),
    Interface(kFreightPayment, ""),
    Action(kNone),
    Document(),
    Methods(O | UQ, kNone, UQ, "fields", "return"),
    Op("execute", T("responseTO")),
        P("arg0", T("requestTO"), Reg(UQ)),
};

constexpr TypeRow kTypes[] = {
    Namespace(kFreightPayment),
    Array("responseTO", T("fieldTO")),
    Class("requestTO"),
        F("context", xsString, O | UQ),
        F("fields", T("responseTO"), O | UB | N | UQ),
        Item("requestTO", "fields", "fields"),
    Class("fieldTO"),
        F("key", xsString, O | UQ),
        F("value", xsString, O | UQ),
};

} // namespace

constinit const table::Contract PagamentoFrete{"pagamentofrete", kPorts, kTypes};

} // namespace services::contracts
