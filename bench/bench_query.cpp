// Reading a large result through db::Query against a bare sqlite3_step loop over the same rows.
// A million rows of ten columns (integers, NUMBER(15,2) amounts, VARCHAR2 texts of 10 to 40
// characters and a DATE) in a temporary database file; the dataset walk (open, next() to eof,
// every field's value) must stay within 1.5 times the bare loop.

#include "db/Connection.h"
#include "db/Database.h"
#include "db/Query.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>

namespace {

constexpr int rowCount = 1'000'000;
const char* const selectSql = "SELECT ID, CODE, QTY, PRICE, TOTAL, TAX, NAME, DESCR, CITY, CREATED FROM BENCH_ROWS";

struct BenchDatabase {
    std::filesystem::path path;
    std::shared_ptr<db::Connection> conn;
    std::unique_ptr<db::Database> database;

    BenchDatabase()
    {
        path = std::filesystem::temp_directory_path() / ("bench_query_" + std::to_string(::getpid()) + ".db");
        std::filesystem::remove(path);
        conn = db::Connection::open(path.string());
        database = std::make_unique<db::Database>("Data_Base");
        database->adoptHandle(conn);
        conn->executeNative("CREATE TABLE BENCH_ROWS (ID NUMBER(9), CODE NUMBER(9), QTY NUMBER(9), "
                            "PRICE NUMBER(15,2), TOTAL NUMBER(15,2), TAX NUMBER(15,2), NAME VARCHAR2(40), "
                            "DESCR VARCHAR2(40), CITY VARCHAR2(20), CREATED DATE)");
        fill();
    }

    ~BenchDatabase()
    {
        database.reset();
        conn.reset();
        std::error_code ec;
        std::filesystem::remove(path, ec);
        std::filesystem::remove(path.string() + "-wal", ec);
        std::filesystem::remove(path.string() + "-shm", ec);
    }

    void fill()
    {
        std::mt19937 rng(42);
        auto text = [&](int minLen, int maxLen) {
            std::uniform_int_distribution<int> len(minLen, maxLen), ch('a', 'z');
            std::string s(static_cast<std::size_t>(len(rng)), ' ');
            for (auto& c : s)
                c = static_cast<char>(ch(rng));
            return s;
        };
        sqlite3* h = conn->handle();
        sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* ins = nullptr;
        sqlite3_prepare_v2(h, "INSERT INTO BENCH_ROWS VALUES (?,?,?,?,?,?,?,?,?,?)", -1, &ins, nullptr);
        std::uniform_int_distribution<int> small(0, 99999), day(1, 28), month(1, 12), sec(0, 86399);
        for (int i = 1; i <= rowCount; ++i) {
            sqlite3_bind_int64(ins, 1, i);
            sqlite3_bind_int64(ins, 2, small(rng));
            sqlite3_bind_int64(ins, 3, small(rng) % 500);
            sqlite3_bind_double(ins, 4, small(rng) / 100.0);
            sqlite3_bind_double(ins, 5, small(rng) * 3 / 100.0);
            if (i % 7 == 0)
                sqlite3_bind_null(ins, 6);
            else
                sqlite3_bind_double(ins, 6, small(rng) / 1000.0);
            std::string name = text(10, 40), descr = text(10, 40), city = text(10, 20);
            sqlite3_bind_text(ins, 7, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(ins, 8, descr.c_str(), static_cast<int>(descr.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(ins, 9, city.c_str(), static_cast<int>(city.size()), SQLITE_TRANSIENT);
            char date[32];
            const int s = sec(rng);
            std::snprintf(date, sizeof date, "2024-%02d-%02d %02d:%02d:%02d", month(rng), day(rng), s / 3600,
                          s / 60 % 60, s % 60);
            sqlite3_bind_text(ins, 10, date, -1, SQLITE_TRANSIENT);
            sqlite3_step(ins);
            sqlite3_reset(ins);
        }
        sqlite3_finalize(ins);
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    }
};

BenchDatabase& benchDatabase()
{
    static BenchDatabase instance;
    return instance;
}

// The bare loop: every column read into a local of its kind, nulls told apart, texts copied into
// a std::string, dates parsed from their ISO text.
std::int64_t bareWalk(sqlite3* h)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, selectSql, -1, &st, nullptr);
    std::int64_t rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < 10; ++c) {
            if (sqlite3_column_type(st, c) == SQLITE_NULL)
                continue;
            if (c < 3) {
                std::int64_t v = sqlite3_column_int64(st, c);
                benchmark::DoNotOptimize(v);
            } else if (c < 6) {
                double v = sqlite3_column_double(st, c);
                benchmark::DoNotOptimize(v);
            } else if (c < 9) {
                std::string v(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                              static_cast<std::size_t>(sqlite3_column_bytes(st, c)));
                benchmark::DoNotOptimize(v);
            } else {
                auto v = base::DateTime::parseIso(std::string_view(
                    reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                    static_cast<std::size_t>(sqlite3_column_bytes(st, c))));
                benchmark::DoNotOptimize(v);
            }
        }
        ++rows;
    }
    sqlite3_finalize(st);
    return rows;
}

long residentKb();

// The dataset walk: open, next() to eof, every field's value. `residentAtEnd` receives the
// resident memory with the result still open.
std::int64_t queryWalk(long* residentAtEnd = nullptr)
{
    db::Query q("Q_Bench");
    q.setSql(selectSql);
    q.open();
    const auto& fields = q.fields();
    std::int64_t rows = 0;
    for (; !q.eof(); q.next()) {
        for (auto* f : fields) {
            db::Value v = f->value();
            benchmark::DoNotOptimize(v);
        }
        ++rows;
    }
    if (residentAtEnd)
        *residentAtEnd = residentKb();
    return rows;
}

long residentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

double seconds(const std::chrono::steady_clock::time_point& from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

void BM_BareSqliteStep(benchmark::State& state)
{
    auto& b = benchDatabase();
    std::int64_t rows = 0;
    for (auto _ : state)
        rows = bareWalk(b.conn->handle());
    state.counters["rows"] = static_cast<double>(rows);
}

// The row cache's size is the growth of the resident memory over the first walk (later walks
// reuse the memory the first one gave back).
void BM_QueryWalk(benchmark::State& state)
{
    benchDatabase();
    std::int64_t rows = 0;
    long growthKb = -1;
    for (auto _ : state) {
        const bool firstWalk = growthKb < 0;
        const long before = residentKb();
        long after = 0;
        rows = queryWalk(firstWalk ? &after : nullptr);
        if (firstWalk)
            growthKb = std::max(0L, after - before);
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["cache_MB"] = static_cast<double>(growthKb) / 1024.0;
}

// Both walks in turn, so they meet the same cache; reports the ratio the engine must keep.
void BM_QueryVersusBare(benchmark::State& state)
{
    auto& b = benchDatabase();
    double bare = 0, query = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(bareWalk(b.conn->handle()));
        bare += seconds(t0);
        t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(queryWalk());
        query += seconds(t0);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["bare_s"] = bare / n;
    state.counters["query_s"] = query / n;
    state.counters["ratio"] = query / bare;
    std::printf("bench_query: bare sqlite3_step %.3f s, db::Query %.3f s, ratio %.2f (limit 1.50)\n", bare / n,
                query / n, query / bare);
}

} // namespace

BENCHMARK(BM_BareSqliteStep)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_QueryWalk)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_QueryVersusBare)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
