// The remittance and return files of a large beneficiary's month: a 50,000-title bank 341
// CNAB400 remittance, a 49,999-title bank 104 CNAB240 remittance (99,998 segments, the most a
// batch holds), a 50,000-detail bank 341 return read into Titulos, and the report of those titles.
// Targets on one core: 1 s, 1.5 s, 1 s and 2 s.
//
// And kelvo-boleto remessa from its input file, of 10,000 and of 999,997 titles (the most a CNAB400
// file holds: its lines are numbered in 6 digits): the titles are read, checked and written one at
// a time, so the memory stays flat (the larger may take at most 16 MB more at its peak) and so does
// the processor time of a title (within 1.2 from the smaller to the larger). The summary line at
// the end gives both.

#include "bankslip/RegistroBancos.h"
#include "bankslip/TbsCobranca.h"
#include "tools/kelvo-boleto/ArquivosConsole.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <sys/resource.h>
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

// The input file of `n` titles of bank 341, in the console's format, written once.
std::string entrada(int n)
{
    const std::string caminho = pasta() + "/entrada-" + std::to_string(n) + ".txt";
    if (std::filesystem::exists(caminho))
        return caminho;
    std::ofstream out(caminho, std::ios::binary);
    out << "[arquivo]\nNumeroArquivo=7\nDataArquivo=14/03/2025 10:30:05\n[cedente]\nNome=Kelvo Indústria e Comércio SA\n"
           "TipoInscricao=tiPessoaJuridica\nNumeroCPFCGC=12.345.678/0001-95\nContaBancaria.Banco.Codigo=341\n"
           "ContaBancaria.CodigoAgencia=0057\nContaBancaria.NumeroConta=12345\nContaBancaria.DigitoConta=6\n";
    for (int i = 0; i < n; ++i)
        out << "[titulo]\nNossoNumero=" << 10000000 + i << "\nSeuNumero=NF-" << i << "\nNumeroDocumento=" << i
            << "\nCarteira=109\nDataDocumento=01/03/2025\nDataVencimento=" << 10 + i % 18 << "/04/2025\nValorDocumento="
            << 19 + i % 100000 << "," << i % 100 / 10 << i % 10 << "\nEspecieDocumento=edDuplicataMercantil\n"
            << "Sacado.Nome=Pagador " << i << " da Silva\nSacado.TipoInscricao=tiPessoaFisica\nSacado.NumeroCPFCGC="
            << 10000000000LL + 97LL * i << "\nSacado.Endereco.Rua=Rua São João\nSacado.Endereco.Numero=" << i % 3000
            << "\nSacado.Endereco.CEP=01310-100\nSacado.Endereco.Cidade=São Paulo\nSacado.Endereco.Estado=SP\n";
    return caminho;
}

// The processor time of the process so far (a machine shared with other work changes the wall
// clock's, not this).
double segundosDeProcessador()
{
    rusage uso{};
    ::getrusage(RUSAGE_SELF, &uso);
    return static_cast<double>(uso.ru_utime.tv_sec + uso.ru_stime.tv_sec)
        + static_cast<double>(uso.ru_utime.tv_usec + uso.ru_stime.tv_usec) / 1e6;
}

long picoMemoriaKb()
{
    rusage uso{};
    ::getrusage(RUSAGE_SELF, &uso);
    return uso.ru_maxrss;
}

struct Fluxo {
    double microssegundosPorTitulo = 0;
    long picoKb = 0;
};
Fluxo fluxo10mil, fluxo1milhao;

// The smaller runs first: the larger's peak, above the smaller's, is what the titles added.
void BM_RemessaDoConsole(benchmark::State& state)
{
    RegistrarBancos();
    const int n = static_cast<int>(state.range(0));
    const std::string arquivo = entrada(n);
    const std::string saida = pasta() + "/console-" + std::to_string(n) + ".rem";
    double segundos = 0;
    int vezes = 0;
    for (auto _ : state) {
        std::ostringstream out, err;
        const double inicio = segundosDeProcessador();
        if (tools::remessaMain({"--entrada", arquivo, "--saida", saida}, out, err) != 0)
            state.SkipWithError(err.str().c_str());
        segundos += segundosDeProcessador() - inicio;
        ++vezes;
    }
    Fluxo& f = n == 10000 ? fluxo10mil : fluxo1milhao;
    f.microssegundosPorTitulo = 1e6 * segundos / vezes / n;
    f.picoKb = picoMemoriaKb();
    state.counters["titulos"] = n;
    state.counters["us_por_titulo"] = f.microssegundosPorTitulo;
    state.counters["pico_MB"] = static_cast<double>(f.picoKb) / 1024;
}
BENCHMARK(BM_RemessaDoConsole)->Arg(10000)->Arg(999997)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (fluxo10mil.picoKb && fluxo1milhao.picoKb)
        std::printf("remessa do console: %.2f us de processador por título com 10.000, %.2f com 999.997 (razão %.2f); pico de memória "
                    "%.1f MB e %.1f MB (+%.1f MB)\n",
                    fluxo10mil.microssegundosPorTitulo, fluxo1milhao.microssegundosPorTitulo,
                    fluxo1milhao.microssegundosPorTitulo / fluxo10mil.microssegundosPorTitulo, fluxo10mil.picoKb / 1024.0,
                    fluxo1milhao.picoKb / 1024.0, (fluxo1milhao.picoKb - fluxo10mil.picoKb) / 1024.0);
    std::error_code ec;
    std::filesystem::remove_all(pasta(), ec);
    return 0;
}
