#pragma once
// kelvo-services: what a library registers of the outside-service contracts, on the same code
// as the libraries.
//   dump [--library taxassess|entrycat] [--contract NAME]   the registrations, in load order
//   lookup NAMESPACE XMLNAME      the class or type (and its contract) a value of it is read into
//   name CONTRACT CLASS           the namespace and XML name of a class or type
//   action PORTTYPE OPERATION     the SOAP action of an operation
// A contract is named by its role ("nfe") or one of its port types ("INFe"); a namespace may be
// written as in a dump (DataContractNamespace+"Dominio.Enumeradores"). The options go before the
// command's arguments or after them. Anything unknown is one line on `err` and a non-zero result.

#include <iosfwd>
#include <string>
#include <vector>

namespace services {

int runServicesConsole(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace services
