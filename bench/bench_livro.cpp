// The assessment book of the 100,000-document demo month of company 1 (companies 1 and 3
// consolidated): reading its figures (the register queries, the entries per history and the
// CFOP summaries) and pre-rendering the four registers with their CFOP summaries, numbered as a
// bound book. The pre-render must stay under 1 s.

#include "DemoMes.h"
#include "assessment/LivroApuracao.h"
#include "assessment/RegistrosLivro.h"
#include "db/Database.h"
#include "db/Statement.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

assessment::ParametrosLivro parametros()
{
    static const assessment::ParametrosLivro p = [] {
        auto conn = bench::mesDemo();
        db::Statement st(*conn, "SELECT ID_APURACAO_ICMS FROM KELVO_FIS.APURACAO_ICMS WHERE CODIGO_EMPRESA = 1 "
                                "AND DATA_INICIAL = :I");
        st.bind("I", db::Value(base::DateTime::fromParts(2024, 6, 1)));
        st.execute();
        return assessment::ParametrosLivro{base::DateTime::fromParts(2024, 6, 1), base::DateTime::fromParts(2024, 6, 30), 1,
                                           st.value(0).toInt()};
    }();
    return p;
}

// The queries of the book run on the database "Data_Base", as in the module.
db::Database& dataBase()
{
    static db::Database& d = [] () -> db::Database& {
        static db::Database base("Data_Base");
        base.adoptHandle(bench::mesDemo());
        base.makeDefault();
        return base;
    }();
    return d;
}

void BM_LivroLeFiguras(benchmark::State& state)
{
    dataBase();
    const auto p = parametros();
    for (auto _ : state) {
        assessment::DadosLivro d = assessment::carregaLivro(p);
        benchmark::DoNotOptimize(d);
    }
}
BENCHMARK(BM_LivroLeFiguras)->Unit(benchmark::kMillisecond);

void BM_LivroPreRenderiza(benchmark::State& state)
{
    dataBase();
    const assessment::DadosLivro d = assessment::carregaLivro(parametros());
    size_t paginas = 0;
    for (auto _ : state) {
        assessment::SequenciaLivro s{2, 1};
        auto regs = assessment::montaRegistros(d, {}, {QDate(2024, 7, 5), parametros().dataInicial, parametros().dataFinal},
                                               {500, 1}, s);
        paginas = 0;
        for (const auto& r : regs)
            paginas += static_cast<size_t>(r.documento.pageCount());
    }
    state.counters["paginas"] = static_cast<double>(paginas);
    state.counters["cfops"] = static_cast<double>(d.icms.entradas.size() + d.icms.saidas.size());
}
BENCHMARK(BM_LivroPreRenderiza)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
