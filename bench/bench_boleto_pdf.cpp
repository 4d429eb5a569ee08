// The printed slip: filling and laying out one slip, its PDF, its picture at 96 dpi, and 500
// slips of the 28 banks into one PDF (the console's `pdf --entrada` path).
// Targets on one core: under 20 ms, 150 ms, 100 ms and 5 s.

#include "bankslip/RegistroBancos.h"
#include "bankslip/TbsTitulo.h"
#include "bankslip/boleto/Preenchimento.h"
#include "bankslip/boleto/Saida.h"
#include "TitulosDeBanco.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace bankslip;

// TituloDeBanco fills what the bank rules read; the names, payer's address, document data and
// instruction that the page shows are added here.
std::unique_ptr<TbsTitulo> titulo(int i)
{
    auto t = bench::TituloDeBanco(i);
    auto& ced = t->Cedente;
    ced.Nome = "Comércio de Peças Ltda";
    ced.EnderecoCedente = "Rua das Flores, 100 - Centro - Curitiba PR";
    t->Sacado.Nome = "Cliente " + std::to_string(i);
    t->Sacado.NumeroCPFCGC = "12345678909";
    t->Sacado.Endereco.Rua = "Avenida Brasil";
    t->Sacado.Endereco.Numero = std::to_string(i);
    t->Sacado.Endereco.Cidade = "Curitiba";
    t->Sacado.Endereco.Estado = "PR";
    t->Sacado.Endereco.CEP = "80240000";
    t->NumeroDocumento = "NF" + std::to_string(i);
    t->DataDocumento = base::DateTime::fromParts(2025, 3, 1);
    t->GeraObsevacaoPadraoVariaveis = 1;
    t->ValorMoraJuros = base::Money::fromCents(150);
    t->Instrucoes = {"Não receber após 30 dias do vencimento"};
    return t;
}

void BM_PrepararEPreRenderizar(benchmark::State& state)
{
    auto t = titulo(12); // bank 341
    for (auto _ : state) {
        // The document is also destroyed inside the loop, so freeing its pages counts in the time.
        report::Document doc = PaginasDoBoleto(*t);
        benchmark::DoNotOptimize(doc);
    }
    state.SetLabel("um boleto");
}
BENCHMARK(BM_PrepararEPreRenderizar)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_GerarPDF(benchmark::State& state)
{
    auto t = titulo(12);
    std::vector<std::string> msg;
    for (auto _ : state) {
        // "X" neither prints nor previews, and "A" leaves out the search for a PDF printer, so no
        // printer or dialog enters the time.
        const std::string caminho = GerarPDF(*t, "X", "A", msg);
        // The removal stays outside the time. File names change only with the clock's second, so
        // without it quick passes would overwrite one file and slower ones would pile up.
        state.PauseTiming();
        QFile::remove(QString::fromStdString(caminho));
        state.ResumeTiming();
    }
    state.SetLabel("um boleto");
}
BENCHMARK(BM_GerarPDF)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_ImagemBoleto96(benchmark::State& state)
{
    auto t = titulo(12);
    for (auto _ : state) {
        // The time covers layout as well as drawing, since ImagemBoleto starts from the title. At
        // 96 dpi, A4's 210 mm give 210 / 25.4 * 96 = 794 pixels.
        QImage img = ImagemBoleto(*t);
        benchmark::DoNotOptimize(img);
    }
    state.SetLabel("794 x 1123, 1 bit");
}
BENCHMARK(BM_ImagemBoleto96)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_QuinhentosBoletosNumPDF(benchmark::State& state)
{
    // Owns the titles that lista only points to. Each is allocated on its own, so the pointers
    // stay valid as this vector grows.
    std::vector<std::unique_ptr<TbsTitulo>> titulos;
    std::vector<TbsTitulo*> lista;
    // 500 = 17 * 28 + 24, so the first 24 banks get 18 slips and the last four 17.
    for (int i = 0; i < 500; ++i) {
        titulos.push_back(titulo(i));
        lista.push_back(titulos.back().get());
    }
    QTemporaryDir dir;
    const std::string caminho = dir.filePath(QStringLiteral("boletos.pdf")).toStdString();
    for (auto _ : state) {
        // Layout and writing are timed together; each pass replaces the same file, which goes with
        // the temporary folder.
        GravarPDF(PaginasDosBoletos(lista), caminho);
    }
    state.SetItemsProcessed(state.iterations() * 500);
    state.SetLabel("500 boletos de 28 bancos");
}
BENCHMARK(BM_QuinhentosBoletosNumPDF)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20); // as kelvo-boleto's main does
    // The final 0 keeps a platform already set in the environment. Qt reads the variable when the
    // application is constructed, so this comes first.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Drawing text needs this object, so it precedes the benchmarks; it also takes Qt's own
    // options out of argv before the check for unrecognized ones.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
