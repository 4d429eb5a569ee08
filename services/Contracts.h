#pragma once
// The contracts of the outside services, one table each (its file named by the service's role),
// and the types the three transport-management contracts share (services/TmsShared.h).

#include "services/ContractTable.h"

namespace services::contracts {

extern const table::Contract Cep;            // postcode lookup, IVQXCep
extern const table::Contract Monitoramento;  // trip monitoring, SiviraFullWebService*
extern const table::Contract Carnes;         // meat traceability, LeitorCarnesWS
extern const table::Contract Cargas;         // cargo, ICargas
extern const table::Contract Nfe;            // invoice, INFe
extern const table::Contract Cte;            // transport document, ICTe
extern const table::Contract Mdfe;           // manifest, IMDFe
extern const table::Contract DadosNfe;       // invoice data, InvoiceCareServicesSoap
extern const table::Contract Destinadas;     // destined invoices, IVQX
extern const table::Contract Rotas;          // route optimisation, VisiLog_Rotas_PRO_WSSoap
extern const table::Contract Risco;          // risk management, ISMP
extern const table::Contract PagamentoFrete; // freight payment, WSTransacional
extern const table::Contract Averbacao;      // insurance endorsement, ATMWebSvrPortType
extern const table::Contract Copia;          // document copy, WsCopiaSoap (libtaxassess.so only)

// The shared transport-management types (services/tms.cpp).
extern const std::span<const table::TypeRow> TmsShared;

} // namespace services::contracts
