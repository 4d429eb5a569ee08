// The remittance and return files of a large beneficiary's month: a 50,000-title bank 341
// CNAB400 remittance, a 49,999-title bank 104 CNAB240 remittance (99,998 segments, the most a
// batch holds), a 50,000-detail bank 341 return read into Titulos, and the report of those titles.
// Targets on one core: 1 s, 1.5 s, 1 s and 2 s.

#include "bankslip/RegistroBancos.h"
#include "bankslip/TbsCobranca.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

using namespace bankslip;

std::string pasta()
{
    static const std::string p = [] {
        const auto d = std::filesystem::temp_directory_path() / ("kelvo-bench-cnab-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d.string();
    }();
    return p;
}

// `n` titles of one beneficiary of `banco`, each with its own payer, amounts and dates.
void preencher(TbsCobranca& c, const std::string& banco, int n)
{
    RegistrarBancos();
    c.DataArquivo = base::DateTime::fromParts(2025, 3, 14, 10, 30, 5);
    c.NumeroArquivo = 7;
    TbsTitulo modelo;
    auto& ced = modelo.Cedente;
    ced.Nome = "Kelvo Indústria e Comércio SA";
    ced.TipoInscricao = tiPessoaJuridica;
    ced.NumeroCPFCGC = "12345678000195";
    ced.CodigoCedente = "123456";
    ced.ContaBancaria.Banco.SetCodigo(banco);
    ced.ContaBancaria.CodigoAgencia = "0057";
    ced.ContaBancaria.DigitoAgencia = "3";
    ced.ContaBancaria.NumeroConta = "12345";
    ced.ContaBancaria.DigitoConta = "6";
    modelo.Carteira = "109";
    modelo.EspecieDocumento = edDuplicataMercantil;
    modelo.DataDocumento = base::DateTime::fromParts(2025, 3, 1);
    auto& s = modelo.Sacado;
    s.TipoInscricao = tiPessoaFisica;
    s.Endereco.Rua = "Rua São João";
    s.Endereco.Bairro = "Centro";
    s.Endereco.CEP = "01310100";
    s.Endereco.Cidade = "São Paulo";
    s.Endereco.Estado = "SP";
    for (int i = 0; i < n; ++i) {
        modelo.NossoNumero = std::to_string(10000000 + i);
        modelo.SeuNumero = "NF-" + std::to_string(i);
        modelo.NumeroDocumento = std::to_string(i);
        modelo.DataVencimento = base::DateTime::fromParts(2025, 4, 10).addDays(i % 90);
        modelo.ValorDocumento = base::Money::fromCents(1999 + 7919LL * i % 10000000);
        modelo.ValorMoraJuros = base::Money::fromCents(i % 50);
        s.Nome = "Pagador Número " + std::to_string(i) + " da Silva";
        s.NumeroCPFCGC = std::to_string(10000000000LL + 97LL * i);
        s.Endereco.Numero = std::to_string(i % 3000);
        c.Titulos.Add(modelo);
    }
}

void remessa(benchmark::State& state, const std::string& banco, TLayoutArquivo layout, int n)
{
    TbsCobranca c;
    preencher(c, banco, n);
    c.LayoutArquivo = layout;
    c.NomeArquivo = pasta() + "/remessa-" + banco + ".rem";
    for (auto _ : state)
        benchmark::DoNotOptimize(c.GerarRemessa());
    state.counters["titulos"] = n;
    state.counters["linhas"] = c.LinhasGravadas();
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(c.NomeArquivo)) / 1e6;
}

void BM_Remessa341Cnab400(benchmark::State& state)
{
    remessa(state, "341", laCNAB400, 50000);
}
BENCHMARK(BM_Remessa341Cnab400)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Remessa104Cnab240(benchmark::State& state)
{
    remessa(state, "104", laCNAB240, 49999);
}
BENCHMARK(BM_Remessa104Cnab240)->Unit(benchmark::kMillisecond)->UseRealTime();

// A return of 50,000 details, written once: a liquidation with its credit date on every line.
std::string retorno341()
{
    const std::string caminho = pasta() + "/retorno-341.ret";
    if (std::filesystem::exists(caminho))
        return caminho;
    std::ofstream out(caminho, std::ios::binary);
    auto linha = [](std::string l, int seq) {
        l.resize(394, ' ');
        char s[8];
        std::snprintf(s, sizeof s, "%06d", seq);
        return l + s + "\r\n";
    };
    out << linha("02RETORNO01COBRANCA" + std::string(27, ' ') + "KELVO INDUSTRIA E COMERCIO SA 341" + std::string(15, ' ')
                     + "140325" + std::string(8, ' ') + "00007",
                 1);
    for (int i = 0; i < 50000; ++i) {
        char d[400];
        std::snprintf(d, sizeof d,
                      "10212345678000195005700123456        NF-%-22d%08d            109                       06%42s"
                      "%013d        01%013d%26s%013d%013d%013d%13s%013d%013d   170325%23s%-30s",
                      i, 10000000 + i, "", 1999 + i, 250, "", 0, 0, 0, "", i % 50, 0, "", "PAGADOR DA SILVA");
        out << linha(d, i + 2);
    }
    out << linha("9", 50002);
    return caminho;
}

void BM_Retorno341(benchmark::State& state)
{
    RegistrarBancos();
    TbsCobranca c;
    c.NomeArquivo = retorno341();
    for (auto _ : state)
        benchmark::DoNotOptimize(c.LerRetorno());
    state.counters["titulos"] = c.Titulos.Count();
}
BENCHMARK(BM_Retorno341)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Relatorio(benchmark::State& state)
{
    RegistrarBancos();
    TbsCobranca c;
    c.NomeArquivo = retorno341();
    c.LerRetorno();
    std::size_t linhas = 0;
    for (auto _ : state) {
        const auto r = c.Relatorio();
        linhas = r.size();
        benchmark::DoNotOptimize(r.data());
    }
    state.counters["titulos"] = c.Titulos.Count();
    state.counters["linhas"] = static_cast<double>(linhas);
}
BENCHMARK(BM_Relatorio)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(pasta(), ec);
    return 0;
}
