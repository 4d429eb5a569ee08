// The demo month of the assessment: the generator building 10,000 and 100,000 documents (the
// time per document must stay flat; 100,000 in under 60 s on 2 cores), and a month's ICMS debit
// summed through the exit note view against the same sum joined by hand over the base tables
// (the view must flatten: within 1.2 times). The 100,000-document database is built once per
// build directory (bench-demo-100000.db) and reused.

#include "database/Schema.h"
#include "database/demo/Gerador.h"
#include "db/Connection.h"
#include "db/Statement.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

void geraEm(const std::string& path, int notas)
{
    std::filesystem::remove(path);
    std::filesystem::remove(path + "-wal");
    std::filesystem::remove(path + "-shm");
    auto conn = database::openDatabase(path);
    database::demo::Opcoes o;
    o.notas = notas;
    database::demo::geraDemo(*conn, o);
}

void BM_GeraDemo(benchmark::State& state)
{
    const int notas = static_cast<int>(state.range(0));
    const std::string path =
        (std::filesystem::temp_directory_path() / ("bench_apuracao_" + std::to_string(::getpid()) + ".db")).string();
    for (auto _ : state)
        geraEm(path, notas);
    std::filesystem::remove(path);
    std::filesystem::remove(path + "-wal");
    std::filesystem::remove(path + "-shm");
    state.counters["us_por_nota"] =
        benchmark::Counter(static_cast<double>(notas) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::OneK::kIs1000);
}
BENCHMARK(BM_GeraDemo)->Arg(10000)->Arg(100000)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

std::shared_ptr<db::Connection> mes()
{
    static std::shared_ptr<db::Connection> conn = [] {
        const std::string path = "bench-demo-100000.db";
        if (!std::filesystem::exists(path))
            geraEm(path, 100000);
        return database::openDatabase(path);
    }();
    return conn;
}

double soma(db::Connection& conn, const char* sql)
{
    db::Statement st(conn, sql);
    st.bind("INICIO", db::Value(base::DateTime::fromParts(2024, 6, 1)));
    st.bind("FIM", db::Value(base::DateTime::fromParts(2024, 6, 30)));
    st.execute();
    return st.value(0).toDouble();
}

constexpr const char* kPelaView =
    "SELECT SUM(VALOR_ICMS) V FROM KELVO_FIS.V_NOTA_SAIDA_ICMS "
    "WHERE CODIGO_EMPRESA IN (1, 3) AND DATA_EMISSAO BETWEEN :INICIO AND :FIM";
constexpr const char* kAMao =
    "SELECT SUM(CASE WHEN n.SITUACAO IN ('C', 'G', 'I') THEN 0 ELSE i.VALOR_ICMS END) V "
    "FROM KELVO_NFE.NOTA_FISCAL n JOIN KELVO_NFE.ITEM_NOTA i ON i.ID_NOTA_FISCAL = n.ID_NOTA_FISCAL "
    "WHERE n.TIPO_DOCUMENTO = 1 AND n.CODIGO_EMPRESA IN (1, 3) AND n.DATA_EMISSAO BETWEEN :INICIO AND :FIM";

void BM_SomaIcmsPelaView(benchmark::State& state)
{
    auto conn = mes();
    double v = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(v = soma(*conn, kPelaView));
    state.counters["icms"] = v;
}
BENCHMARK(BM_SomaIcmsPelaView)->Unit(benchmark::kMillisecond);

void BM_SomaIcmsAMao(benchmark::State& state)
{
    auto conn = mes();
    double v = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(v = soma(*conn, kAMao));
    state.counters["icms"] = v;
}
BENCHMARK(BM_SomaIcmsAMao)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
