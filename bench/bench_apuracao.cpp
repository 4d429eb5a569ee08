// The demo month of the assessment: the generator building 10,000 and 100,000 documents (the
// time per document must stay flat; 100,000 in under 60 s on 2 cores), and a month's ICMS debit
// summed through the exit note view against the same sum joined by hand over the base tables
// (the view must flatten: within 1.2 times). The demo databases are the benchmarks' (DemoMes.h).
//
// The run's routines (FEEF, FUNDERSUL, FUNDEINFRA, ST, DIFAL, ICMS, in the order of the run) on the
// open month of company 1, 10,000 and 100,000 documents, each run rolled back: through the engine
// (anonymous blocks, the routines' statements) against the bare cost of the same statements, as
// the routines ran them, through a plain sqlite3 loop on the same connection (prepare, bind,
// step, every column read). Targets: within 1.5 times, and the time per document flat.

#include "BareSqlite.h"
#include "DemoMes.h"
#include "database/packages/ApuracaoComum.h"
#include "db/Connection.h"
#include "db/Statement.h"
#include "db/sqlite/SqliteHandle.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

void BM_GeraDemo(benchmark::State& state)
{
    const int notas = static_cast<int>(state.range(0));
    const std::string path =
        (std::filesystem::temp_directory_path() / ("bench_apuracao_" + std::to_string(::getpid()) + ".db")).string();
    for (auto _ : state)
        bench::geraDemoEm(path, notas);
    bench::removeBanco(path);
    state.counters["us_por_nota"] =
        benchmark::Counter(static_cast<double>(notas) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::OneK::kIs1000);
}
BENCHMARK(BM_GeraDemo)->Arg(10000)->Arg(100000)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

std::shared_ptr<db::Connection> demo(int notas)
{
    return bench::mesDemo(notas);
}

std::shared_ptr<db::Connection> mes()
{
    return demo(100000);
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

// The open month of company 1 and the run's six blocks with their binds, in the run's order.
struct Bloco {
    std::string sql;
    database::apuracao::Binds binds;
};
std::vector<Bloco> blocosDaApuracao(db::Connection& conn)
{
    db::Statement st(conn, "SELECT ID_APURACAO_ICMS, DATA_INICIAL, DATA_FINAL FROM KELVO_FIS.APURACAO_ICMS "
                           "WHERE CODIGO_EMPRESA = 1 AND DATA_FECHAMENTO IS NULL ORDER BY DATA_INICIAL DESC "
                           "FETCH FIRST 1 ROWS ONLY");
    if (!st.execute())
        throw std::runtime_error("the demo has no open assessment of company 1");
    const db::Value id(st.value(0).toDouble()), inicio = st.value(1), fim = st.value(2);
    const database::apuracao::Binds seis = {{"E", db::Value(1.0)}, {"I", inicio}, {"F", fim},
                                            {"A", id},              {"P", db::Value(0.0)}, {"C", db::Value(1.0)}};
    return {
        {"begin kelvo_fis.pkg_apuracao_icms.apurar_feef(:E, :I, :F, :A, :P, :C); end;", seis},
        {"begin kelvo_fis.pkg_apuracao_icms.apurar_fundersul(:E, :I, :F, :A, :P, :C); end;", seis},
        {"begin kelvo_fis.pkg_apuracao_icms.apurar_fundeinfra(:E, :I, :F, :A, :P, :V); end;",
         {{"E", db::Value(1.0)}, {"I", inicio}, {"F", fim}, {"A", id}, {"P", db::Value(0.0)}, {"V", db::Value()}}},
        {"begin kelvo_fis.pkg_apuracao_icms_st.apurar_icms_st(:A); end;", {{"A", id}}},
        {"begin kelvo_fis.pkg_apuracao_difal.apurar_difal(:A); end;", {{"A", id}}},
        {"begin kelvo_fis.pkg_apuracao_icms.gerar_apuracao_icms(:E, :I, :F, :A, :P, :C); end;", seis},
    };
}

void rodaRotinas(db::Connection& conn, const std::vector<Bloco>& blocos)
{
    for (const Bloco& b : blocos)
        conn.execute(b.sql, b.binds);
}

// One statement of the routines as the bare loop runs it: the adapted text and its binds by position.
struct Passo {
    std::string sql;
    std::vector<db::Value> valores;
};

std::vector<Passo> gravaPassos(db::Connection& conn, const std::vector<Bloco>& blocos)
{
    std::vector<Passo> passos;
    database::apuracao::defineRastreio([&](std::string_view sql, const database::apuracao::Binds& binds) {
        const db::AdaptedSql& a = conn.adapt(sql);
        Passo p{a.sql, std::vector<db::Value>(a.paramNames.size())};
        for (const auto& [nome, valor] : binds) {
            std::string n = nome;
            std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
            const auto at = std::find(a.paramNames.begin(), a.paramNames.end(), n);
            if (at != a.paramNames.end())
                p.valores[static_cast<std::size_t>(at - a.paramNames.begin())] = valor;
        }
        passos.push_back(std::move(p));
    });
    conn.startTransaction();
    rodaRotinas(conn, blocos);
    conn.rollback();
    database::apuracao::defineRastreio({});
    return passos;
}

void replay(db::Connection& conn, const std::vector<Passo>& passos)
{
    sqlite3* h = db::sqlite::nativeHandle(conn.driver());
    for (const Passo& p : passos) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(h, p.sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(h));
        for (std::size_t i = 0; i < p.valores.size(); ++i) {
            const int at = static_cast<int>(i) + 1;
            bench::bindBare(s, at, p.valores[i]);
        }
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW)
            for (int c = 0, n = sqlite3_column_count(s); c < n; ++c)
                switch (sqlite3_column_type(s, c)) {
                case SQLITE_INTEGER: benchmark::DoNotOptimize(sqlite3_column_int64(s, c)); break;
                case SQLITE_FLOAT: benchmark::DoNotOptimize(sqlite3_column_double(s, c)); break;
                case SQLITE_NULL: break;
                default: benchmark::DoNotOptimize(sqlite3_column_text(s, c));
                }
        if (rc != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(h));
        sqlite3_finalize(s);
    }
}

// The medians of the wall and processor times of each measured body, by name and size.
struct Medianas {
    double parede = 0;
    double cpu = 0;
};
std::map<std::string, Medianas>& medianas()
{
    static std::map<std::string, Medianas> m;
    return m;
}

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Runs the body once unmeasured (the first touches of the mapped file), then measures each run.
void mede(benchmark::State& state, const std::string& nome, const std::function<void()>& corpo)
{
    corpo();
    std::vector<double> parede, cpu;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const std::clock_t c0 = std::clock();
        corpo();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        cpu.push_back(static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC);
        state.SetIterationTime(s);
        parede.push_back(s);
    }
    const Medianas m{mediana(parede), mediana(cpu)};
    medianas()[nome + "/" + std::to_string(state.range(0))] = m;
    state.counters["us_por_nota"] = m.parede * 1e6 / static_cast<double>(state.range(0));
    state.counters["us_cpu_por_nota"] = m.cpu * 1e6 / static_cast<double>(state.range(0));
}

void BM_RotinasPeloMotor(benchmark::State& state)
{
    auto conn = demo(static_cast<int>(state.range(0)));
    const auto blocos = blocosDaApuracao(*conn);
    mede(state, "motor", [&] {
        conn->startTransaction();
        rodaRotinas(*conn, blocos);
        conn->rollback();
    });
}
BENCHMARK(BM_RotinasPeloMotor)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

void BM_RotinasSqliteNu(benchmark::State& state)
{
    auto conn = demo(static_cast<int>(state.range(0)));
    const auto passos = gravaPassos(*conn, blocosDaApuracao(*conn));
    state.counters["comandos"] = static_cast<double>(passos.size());
    mede(state, "nu", [&] {
        conn->startTransaction();
        replay(*conn, passos);
        conn->rollback();
    });
}
BENCHMARK(BM_RotinasSqliteNu)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

} // namespace

// KELVO_BENCH_PERFIL=<documents>: the time of each statement of one bare run, slowest first, with
// SQLite's plan of each, for looking into the routines' cost.
void perfil(int notas)
{
    auto conn = demo(notas);
    const auto passos = gravaPassos(*conn, blocosDaApuracao(*conn));
    sqlite3* h = db::sqlite::nativeHandle(conn->driver());
    std::vector<std::pair<double, std::size_t>> tempos;
    conn->startTransaction();
    for (std::size_t i = 0; i < passos.size(); ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        replay(*conn, {passos[i]});
        tempos.emplace_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), i);
    }
    conn->rollback();
    std::sort(tempos.rbegin(), tempos.rend());
    for (const auto& [t, i] : tempos) {
        if (t < 0.002)
            break;
        std::printf("%8.1f ms  %s\n", t * 1e3, passos[i].sql.c_str());
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(h, ("EXPLAIN QUERY PLAN " + passos[i].sql).c_str(), -1, &s, nullptr) == SQLITE_OK)
            while (sqlite3_step(s) == SQLITE_ROW)
                std::printf("            %s\n", reinterpret_cast<const char*>(sqlite3_column_text(s, 3)));
        sqlite3_finalize(s);
    }
}

int main(int argc, char** argv)
{
    if (const char* n = std::getenv("KELVO_BENCH_PERFIL")) {
        perfil(std::atoi(n));
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    auto& m = medianas();
    for (const int n : {10000, 100000}) {
        const auto motor = m.find("motor/" + std::to_string(n)), nu = m.find("nu/" + std::to_string(n));
        if (motor == m.end() || nu == m.end())
            continue;
        const Medianas& e = motor->second;
        const Medianas& b = nu->second;
        std::printf("routines, %d documents: engine %.1f ms (processor %.1f ms), bare sqlite3 %.1f ms (processor "
                    "%.1f ms), ratio %.2f (processor %.2f; target 1.5); %.2f us per document\n",
                    n, e.parede * 1e3, e.cpu * 1e3, b.parede * 1e3, b.cpu * 1e3, e.parede / b.parede, e.cpu / b.cpu,
                    e.parede * 1e6 / n);
    }
    return 0;
}
