// The barcode and digitable line of 1,000 titles spread over the 28 banks (a slip run or a
// remittance of a month's invoices), and the interleaved 2 of 5 pattern of their codes.
// Targets: 100,000 titles per second and 1,000,000 patterns per second on one core.

#include "bankslip/ClasseBanco.h"
#include "bankslip/RegistroBancos.h"
#include "bankslip/TbsCobCodBar.h"
#include "bankslip/TbsTitulo.h"
#include "TitulosDeBanco.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace bankslip;

std::vector<std::unique_ptr<TbsTitulo>> titulos()
{
    std::vector<std::unique_ptr<TbsTitulo>> lista;
    for (int i = 0; i < 1000; ++i)
        lista.push_back(bench::TituloDeBanco(i));
    return lista;
}

void BM_CodigoBarraELinhaDigitavel(benchmark::State& state)
{
    auto lista = titulos();
    for (auto _ : state) {
        for (auto& t : lista) {
            const TbsCobCodBar codigo = t->CodigoBarra();
            std::string linha = codigo.LinhaDigitavel();
            benchmark::DoNotOptimize(linha);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lista.size()));
    state.SetLabel("titulos/s");
}
BENCHMARK(BM_CodigoBarraELinhaDigitavel)->Unit(benchmark::kMillisecond);

void BM_MontarBarras(benchmark::State& state)
{
    std::vector<TbsCobCodBar> codigos;
    for (auto& t : titulos())
        codigos.push_back(t->CodigoBarra());
    for (auto _ : state) {
        for (const auto& c : codigos) {
            std::string barras = c.MontarBarras();
            benchmark::DoNotOptimize(barras);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(codigos.size()));
    state.SetLabel("codigos/s");
}
BENCHMARK(BM_MontarBarras)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
