#include "services/Contracts.h"
#include "services/Registration.h"

namespace services {
namespace {

using namespace contracts;

// The load order of both libraries; the document copy, last, is libtaxassess.so's alone.
constexpr const table::Contract* kCommon[] = {
    &Cep,
    &Monitoramento,
    &Carnes,
    &Cargas,
    &Nfe,
    &Cte,
    &Mdfe,
    &DadosNfe,
    &Destinadas,
    &Rotas,
    &Risco,
    &PagamentoFrete,
    &Averbacao,
};

constexpr Library kEntrycat{"libentrycat.so", kCommon};

} // namespace

std::span<const table::Contract* const> CommonContracts()
{
    return kCommon;
}

const Library& EntrycatLibrary()
{
    return kEntrycat;
}

} // namespace services
