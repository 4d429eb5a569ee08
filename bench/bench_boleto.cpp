// The barcode and digitable line of 1,000 titles spread over the 28 banks (a slip run or a
// remittance of a month's invoices), and the interleaved 2 of 5 pattern of their codes.
// Targets: 100,000 titles per second and 1,000,000 patterns per second on one core.

#include "bankslip/ClasseBanco.h"
#include "bankslip/RegistroBancos.h"
#include "bankslip/TbsCobCodBar.h"
#include "bankslip/TbsTitulo.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace bankslip;

constexpr const char* bancos[] = {"001", "004", "021", "033", "094", "104", "212", "224", "237", "246",
                                  "275", "329", "341", "347", "356", "399", "409", "422", "453", "457",
                                  "479", "604", "643", "653", "707", "745", "748", "756"};

std::vector<std::unique_ptr<TbsTitulo>> titulos()
{
    RegistrarBancos();
    std::vector<std::unique_ptr<TbsTitulo>> lista;
    for (int i = 0; i < 1000; ++i) {
        auto t = std::make_unique<TbsTitulo>();
        auto& ced = t->Cedente;
        auto& conta = ced.ContaBancaria;
        conta.Banco.SetCodigo(bancos[i % 28]);
        conta.CodigoAgencia = std::to_string(1000 + i % 9000);
        conta.DigitoAgencia = "5";
        conta.PostoAgencia = "07";
        conta.NumeroConta = std::to_string(10000 + 37 * i);
        conta.DigitoConta = "62";
        conta.TipoContrato = "12";
        conta.NumeroContrato = "3456789";
        conta.DigitoContrato = "0";
        ced.CodigoCedente = std::to_string(7654321 - i);
        ced.DigitoCodigoCedente = "8";
        ced.CodigoConvenio = "1234567";
        ced.CodigoEmpresaBanco = "99887766";
        t->Carteira = i % 2 ? "09" : "109";
        t->NossoNumero = std::to_string(1 + 7919 * i % 999999);
        t->Parcela = std::to_string(1 + i % 12);
        t->DataJuliana = "0695";
        t->DataVencimento = base::DateTime::fromParts(2025, 3, 10).addDays(i % 400);
        t->ValorDocumento = base::Money::fromCents(1999 + 1234567LL * i % 100000000LL);
        lista.push_back(std::move(t));
    }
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
