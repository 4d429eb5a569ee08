// Reading a large result through db::Query and db::ForwardQuery against a bare sqlite3_step loop
// over the same rows. A million rows of ten columns (integers, NUMBER(15,2) amounts, VARCHAR2
// texts of 10 to 40 characters and a DATE) in a temporary database file; the dataset walk (open,
// next() to eof, every field's value) must stay within 1.5 times the bare loop, the forward walk
// within 1.2 times, with its memory flat in the number of rows.
//
// With KELVO_BENCH_POSTGRESQL set to a server database's address (postgresql://..., the password
// from the server password setting, KELVO_DB_PASSWORD or KELVO_DB_PASSWORD_FILE), the same million
// rows are written into that database and read through the PostgreSQL driver against a bare libpq
// loop over the same result in text form (the form the driver reads): the driver's statement, and
// db::Query and db::ForwardQuery over a connection to the server (with the forward walk's memory
// over a tenth of the rows and over all of them), and the time a dataset over the million rows
// takes to open on its first rows. bench/run-postgresql runs it on a private cluster
// of its own. The two walks take turns; the wall-time ratio given is the median of the turns', and
// where the server runs on this machine its processor time is read too, so that the work of client
// and server together is compared, which another program's load on the machine does not change.

#include "db/Connection.h"
#include "db/Database.h"
#include "db/ForwardQuery.h"
#include "db/Query.h"
#include "db/Statement.h"
#include "db/postgresql/PgDriver.h"
#include "db/postgresql/PgServerSession.h"
#include "db/postgresql/PgStatement.h"
#include "database/RoleSetting.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

constexpr int rowCount = 1'000'000;
const char* const selectSql = "SELECT ID, CODE, QTY, PRICE, TOTAL, TAX, NAME, DESCR, CITY, CREATED FROM BENCH_ROWS";

struct BenchDatabase {
    std::filesystem::path path;
    std::shared_ptr<db::Connection> conn;
    std::unique_ptr<db::Database> database;
    sqlite3* bare = nullptr; // a connection of SQLite's own to the same file, for the bare loop

    BenchDatabase()
    {
        path = std::filesystem::temp_directory_path() / ("bench_query_" + std::to_string(::getpid()) + ".db");
        std::filesystem::remove(path);
        conn = db::Connection::open(path.string());
        database = std::make_unique<db::Database>("Data_Base");
        database->adoptHandle(conn);
        database->makeDefault();
        conn->execute("CREATE TABLE BENCH_ROWS (ID NUMBER(9), CODE NUMBER(9), QTY NUMBER(9), "
                      "PRICE NUMBER(15,2), TOTAL NUMBER(15,2), TAX NUMBER(15,2), NAME VARCHAR2(40), "
                      "DESCR VARCHAR2(40), CITY VARCHAR2(20), CREATED DATE)");
        sqlite3_open_v2(path.c_str(), &bare, SQLITE_OPEN_READWRITE, nullptr);
        fill();
    }

    ~BenchDatabase()
    {
        sqlite3_close(bare);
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
        sqlite3* h = bare;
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
std::int64_t queryWalk(long* residentAtEnd = nullptr, const char* database = "Data_Base")
{
    db::Query q("Q_Bench");
    q.setDatabaseName(database);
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

// The forward walk: open, next() to eof, every field's value, holding only the current row.
std::int64_t forwardWalk(const char* sql = selectSql, const char* database = "Data_Base")
{
    db::ForwardQuery q("Q_Bench");
    q.setDatabaseName(database);
    q.setSql(sql);
    q.open();
    std::vector<db::ForwardField*> fields;
    for (int i = 0; i < q.fieldCount(); ++i)
        fields.push_back(&q.field(i));
    std::int64_t rows = 0;
    for (; !q.eof(); q.next()) {
        for (auto* f : fields) {
            db::Value v = f->value();
            benchmark::DoNotOptimize(v);
        }
        ++rows;
    }
    return rows;
}

long statusKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(key.size()));
    return 0;
}

// The peak resident memory of one run of `walk` above what the process held before it.
template <class Walk>
long peakGrowthKb(Walk walk)
{
    std::ofstream("/proc/self/clear_refs") << "5"; // resets the peak to the present size
    const long before = statusKb("VmRSS");
    walk();
    return std::max(0L, statusKb("VmHWM") - before);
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

// The processor time a process has used so far, from /proc; 0 when it cannot be read (a server on
// another machine).
double processSecondsOf(int pid)
{
    if (pid <= 0)
        return 0;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return 0;
    // The fields after the command's name (which may hold blanks) in parentheses: utime and stime
    // are the 12th and 13th of them.
    std::istringstream rest(line.substr(line.rfind(')') + 2));
    std::string field;
    unsigned long long user = 0, system = 0;
    for (int i = 1; i <= 13 && rest >> field; ++i) {
        if (i == 12)
            user = std::stoull(field);
        else if (i == 13)
            system = std::stoull(field);
    }
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The processor time of this process so far.
double processSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

void BM_BareSqliteStep(benchmark::State& state)
{
    auto& b = benchDatabase();
    std::int64_t rows = 0;
    for (auto _ : state)
        rows = bareWalk(b.bare);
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

// A walk and the bare loop in turn, so they meet the same cache; reports the ratio the engine
// must keep.
template <class Walk>
void versusBare(benchmark::State& state, const char* what, double limit, Walk walk)
{
    auto& b = benchDatabase();
    double bare = 0, engine = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(bareWalk(b.bare));
        bare += seconds(t0);
        t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(walk());
        engine += seconds(t0);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["bare_s"] = bare / n;
    state.counters["engine_s"] = engine / n;
    state.counters["ratio"] = engine / bare;
    std::printf("bench_query: bare sqlite3_step %.3f s, %s %.3f s, ratio %.2f (limit %.2f)\n", bare / n, what,
                engine / n, engine / bare, limit);
}

void BM_QueryVersusBare(benchmark::State& state)
{
    versusBare(state, "db::Query", 1.5, [] { return queryWalk(); });
}

void BM_ForwardWalk(benchmark::State& state)
{
    benchDatabase();
    std::int64_t rows = 0;
    for (auto _ : state)
        rows = forwardWalk();
    state.counters["rows"] = static_cast<double>(rows);
}

void BM_ForwardVersusBare(benchmark::State& state)
{
    versusBare(state, "db::ForwardQuery", 1.2, [] { return forwardWalk(); });
}

// Peak memory of each walk over the first 100,000 rows and over all 1,000,000: flat for the
// forward walk, in proportion to the rows for the dataset's cache (less what the first dataset
// left in the row cache's pool for the second).
void BM_WalkMemory(benchmark::State& state)
{
    benchDatabase();
    const std::string tenth = std::string(selectSql) + " WHERE ID <= 100000";
    long forwardSmall = 0, forwardLarge = 0, querySmall = 0, queryLarge = 0;
    for (auto _ : state) {
        forwardSmall = peakGrowthKb([&] { forwardWalk(tenth.c_str()); });
        forwardLarge = peakGrowthKb([&] { forwardWalk(); });
        querySmall = peakGrowthKb([&] {
            db::Query q;
            q.setSql(tenth);
            q.open();
            q.last();
        });
        queryLarge = peakGrowthKb([&] {
            db::Query q;
            q.setSql(selectSql);
            q.open();
            q.last();
        });
    }
    state.counters["forward_100k_MB"] = forwardSmall / 1024.0;
    state.counters["forward_1M_MB"] = forwardLarge / 1024.0;
    state.counters["query_100k_MB"] = querySmall / 1024.0;
    state.counters["query_1M_MB"] = queryLarge / 1024.0;
    std::printf("bench_query: peak memory, forward walk %.1f MB (100,000 rows) and %.1f MB (1,000,000 rows); "
                "dataset %.1f MB and %.1f MB\n",
                forwardSmall / 1024.0, forwardLarge / 1024.0, querySmall / 1024.0, queryLarge / 1024.0);
}

// --- PostgreSQL ---------------------------------------------------------------------------

const char* const pgSelectSql =
    "SELECT id, code, qty, price, total, tax, name, descr, city, created FROM bench_rows";

struct PgBench {
    std::unique_ptr<db::postgresql::PgServerSession> driver;
    // A connection of the engine to the same database, behind the component "Pg_Base".
    std::shared_ptr<db::Connection> conn;
    std::unique_ptr<db::Database> database;

    // The server processes of the two sessions, whose processor time is read from /proc when the
    // server runs on this machine (0 when it does not).
    int barePid = 0;
    int enginePid = 0;

    PgBench()
    {
        fill();
        const std::string url = std::getenv("KELVO_BENCH_POSTGRESQL");
        conn = db::Connection::open(db::postgresql::PgDriver::open(url, database::serverPassword(), {}), url);
        database = std::make_unique<db::Database>("Pg_Base");
        database->adoptHandle(conn);
        barePid = PQbackendPID(driver->session().raw());
        db::Statement pid(*conn, "SELECT PG_BACKEND_PID() FROM DUAL");
        if (pid.execute())
            enginePid = static_cast<int>(pid.value(0).toInt64());
    }

    ~PgBench()
    {
        database.reset();
        conn.reset();
    }

    void fill()
    {
        driver = db::postgresql::PgServerSession::open(std::getenv("KELVO_BENCH_POSTGRESQL"), database::serverPassword(), {});
        auto& s = driver->session();
        db::postgresql::PgResult have = s.exec("SELECT count(*) FROM pg_tables WHERE tablename = 'bench_rows'");
        if (have.text(0, 0) == "1") {
            db::postgresql::PgResult n = s.exec("SELECT count(*) FROM bench_rows");
            if (n.text(0, 0) == std::to_string(rowCount))
                return;
            s.exec("DROP TABLE bench_rows");
        }
        // The same shapes as the SQLite rows: whole numbers, amounts with two decimals, a seventh of
        // the taxes NULL, texts of 10 to 40 letters, a date-time in 2024.
        s.exec("CREATE TABLE bench_rows (id numeric(9), code numeric(9), qty numeric(9), price numeric(15,2), "
               "total numeric(15,2), tax numeric(15,2), name varchar(40), descr varchar(40), city varchar(20), "
               "created timestamp(0))");
        s.exec("SELECT setseed(0.42)");
        s.exec("INSERT INTO bench_rows SELECT i, floor(random() * 100000), floor(random() * 100000)::int % 500, "
               "floor(random() * 100000) / 100, floor(random() * 100000) * 3 / 100, "
               "CASE WHEN i % 7 = 0 THEN NULL ELSE floor(random() * 100000) / 1000 END, "
               "left(translate(md5(random()::text) || md5(random()::text), '0123456789', 'ghijklmnop'), 10 + (random() * 30)::int), "
               "left(translate(md5(random()::text) || md5(random()::text), '0123456789', 'ghijklmnop'), 10 + (random() * 30)::int), "
               "left(translate(md5(random()::text), '0123456789', 'ghijklmnop'), 10 + (random() * 10)::int), "
               "make_timestamp(2024, 1 + (random() * 11)::int, 1 + (random() * 27)::int, 0, 0, 0) "
               "+ floor(random() * 86400) * interval '1 second' "
               "FROM generate_series(1, " + std::to_string(rowCount) + ") i");
        s.exec("VACUUM ANALYZE bench_rows");
    }
};

PgBench* pgBench()
{
    if (!std::getenv("KELVO_BENCH_POSTGRESQL"))
        return nullptr;
    static PgBench instance;
    return &instance;
}

// The bare loop: a cursor in a transaction, FETCH in batches of 4096 rows in text form, every
// column read into a local of its kind as the SQLite loop does.
std::int64_t barePgWalk(PGconn* conn)
{
    PQclear(PQexec(conn, "BEGIN"));
    PQclear(PQexec(conn, (std::string("DECLARE bare NO SCROLL CURSOR FOR ") + pgSelectSql).c_str()));
    std::int64_t rows = 0;
    for (;;) {
        PGresult* r = PQexec(conn, "FETCH FORWARD 4096 FROM bare");
        const int n = PQntuples(r);
        for (int row = 0; row < n; ++row) {
            for (int c = 0; c < 10; ++c) {
                if (PQgetisnull(r, row, c))
                    continue;
                const char* text = PQgetvalue(r, row, c);
                const auto size = static_cast<std::size_t>(PQgetlength(r, row, c));
                if (c < 3) {
                    std::int64_t v = 0;
                    std::from_chars(text, text + size, v);
                    benchmark::DoNotOptimize(v);
                } else if (c < 6) {
                    double v = 0;
                    std::from_chars(text, text + size, v);
                    benchmark::DoNotOptimize(v);
                } else if (c < 9) {
                    std::string v(text, size);
                    benchmark::DoNotOptimize(v);
                } else {
                    auto v = base::DateTime::parseIso(std::string_view(text, size));
                    benchmark::DoNotOptimize(v);
                }
            }
            ++rows;
        }
        PQclear(r);
        if (n == 0)
            break;
    }
    PQclear(PQexec(conn, "CLOSE bare"));
    PQclear(PQexec(conn, "COMMIT"));
    return rows;
}

// The driver's statement: its cursor, every cell as a db::Value of its column's kind.
std::int64_t pgStatementWalk(db::postgresql::PgServerSession& driver)
{
    db::postgresql::PgStatement st(driver, pgSelectSql, 0, "Q_Bench");
    const int columns = st.columnCount();
    std::int64_t rows = 0;
    for (bool more = st.execute(); more; more = st.next()) {
        for (int c = 0; c < columns; ++c) {
            db::Value v = st.value(c);
            benchmark::DoNotOptimize(v);
        }
        ++rows;
    }
    return rows;
}

// `onBareSession`: the walk runs on the bare loop's session (the driver's own statement), not on
// the engine's connection.
template <class Walk>
void versusBarePg(benchmark::State& state, const char* what, double limit, Walk walk, bool onBareSession = false)
{
    PgBench* b = pgBench();
    if (!b) {
        state.SkipWithError("KELVO_BENCH_POSTGRESQL names no server database");
        return;
    }
    // The wall time holds the server's work and, on a loaded machine, its waits; the program's own
    // processor time is what the client adds, and is printed beside it. The two walks take turns,
    // and the ratio given is the median of the turns' ratios: a turn that the machine slowed as a
    // whole (the bare loop's time varies by half on a shared machine) moves it little.
    // The server's processor time, where it can be read, is added to the client's: the work the
    // two sides do, which the machine's load does not change as it changes the wall time.
    double bare = 0, engine = 0, bareCpu = 0, engineCpu = 0, bareServer = 0, engineServer = 0;
    std::vector<double> ratios;
    std::int64_t bareRows = 0, engineRows = 0;
    // One turn of each first, unmeasured: the first walk of the program pays for its heap.
    barePgWalk(b->driver->session().raw());
    walk(*b);
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        double c0 = processSeconds();
        double s0 = processSecondsOf(b->barePid);
        bareRows = barePgWalk(b->driver->session().raw());
        const double bareTurn = seconds(t0);
        bareCpu += processSeconds() - c0;
        bareServer += processSecondsOf(b->barePid) - s0;
        t0 = std::chrono::steady_clock::now();
        c0 = processSeconds();
        const int enginePid = onBareSession ? b->barePid : b->enginePid;
        s0 = processSecondsOf(enginePid);
        engineRows = walk(*b);
        const double engineTurn = seconds(t0);
        engineCpu += processSeconds() - c0;
        engineServer += processSecondsOf(enginePid) - s0;
        bare += bareTurn;
        engine += engineTurn;
        ratios.push_back(engineTurn / bareTurn);
    }
    std::sort(ratios.begin(), ratios.end());
    const double median = ratios.size() % 2 ? ratios[ratios.size() / 2]
                                            : (ratios[ratios.size() / 2 - 1] + ratios[ratios.size() / 2]) / 2;
    const auto n = static_cast<double>(state.iterations());
    state.counters["bare_s"] = bare / n;
    state.counters["engine_s"] = engine / n;
    state.counters["ratio"] = median;
    state.counters["cpu_ratio"] = engineCpu / bareCpu;
    std::printf("bench_query: bare libpq %.3f s (%lld rows), %s %.3f s (%lld rows), median ratio of %zu turns %.2f "
                "(from %.2f to %.2f; limit %.2f); client processor time %.3f s and %.3f s, ratio %.2f",
                bare / n, static_cast<long long>(bareRows), what, engine / n, static_cast<long long>(engineRows),
                ratios.size(), median, ratios.front(), ratios.back(), limit, bareCpu / n, engineCpu / n,
                engineCpu / bareCpu);
    if (bareServer > 0) {
        state.counters["total_cpu_ratio"] = (engineCpu + engineServer) / (bareCpu + bareServer);
        std::printf("; server processor time %.3f s and %.3f s; client and server together %.3f s and %.3f s, "
                    "ratio %.2f",
                    bareServer / n, engineServer / n, (bareCpu + bareServer) / n, (engineCpu + engineServer) / n,
                    (engineCpu + engineServer) / (bareCpu + bareServer));
    }
    std::printf("\n");
}

void BM_PgStatementVersusBare(benchmark::State& state)
{
    versusBarePg(
        state, "PostgreSQL driver statement", 1.5, [](PgBench& b) { return pgStatementWalk(*b.driver); }, true);
}

std::int64_t pgQueryWalk()
{
    return queryWalk(nullptr, "Pg_Base");
}

std::int64_t pgForwardWalk(const char* sql = selectSql)
{
    return forwardWalk(sql, "Pg_Base");
}

void BM_PgQueryVersusBare(benchmark::State& state)
{
    versusBarePg(state, "db::Query on the server", 1.5, [](PgBench&) { return pgQueryWalk(); });
}

void BM_PgForwardVersusBare(benchmark::State& state)
{
    versusBarePg(state, "db::ForwardQuery on the server", 1.5, [](PgBench&) { return pgForwardWalk(); });
}

// The time a dataset over the million rows takes to open (its first batch in hand) and to close
// again: what a form waits for before it shows the first rows. The median of the turns is given.
void BM_PgOpenFirstRows(benchmark::State& state)
{
    if (!pgBench()) {
        state.SkipWithError("KELVO_BENCH_POSTGRESQL names no server database");
        return;
    }
    std::vector<double> opens;
    for (auto _ : state) {
        db::Query q("Q_Bench");
        q.setDatabaseName("Pg_Base");
        q.setSql(selectSql);
        const auto t0 = std::chrono::steady_clock::now();
        q.open();
        benchmark::DoNotOptimize(q.fields()[0]->value());
        opens.push_back(seconds(t0));
        q.close();
    }
    std::sort(opens.begin(), opens.end());
    const double median = opens[opens.size() / 2];
    state.counters["open_ms"] = median * 1000;
    std::printf("bench_query: db::Query on the server opens on its first rows of 1,000,000 in %.1f ms (median of %zu)\n",
                median * 1000, opens.size());
}

// The forward walk over the server holds one batch of the cursor, whatever the rows.
void BM_PgForwardMemory(benchmark::State& state)
{
    if (!pgBench()) {
        state.SkipWithError("KELVO_BENCH_POSTGRESQL names no server database");
        return;
    }
    const std::string tenth = std::string(selectSql) + " WHERE ID <= 100000";
    long small = 0, large = 0;
    for (auto _ : state) {
        small = peakGrowthKb([&] { pgForwardWalk(tenth.c_str()); });
        large = peakGrowthKb([&] { pgForwardWalk(); });
    }
    state.counters["forward_100k_MB"] = small / 1024.0;
    state.counters["forward_1M_MB"] = large / 1024.0;
    std::printf("bench_query: peak memory on the server, forward walk %.1f MB (100,000 rows) and %.1f MB "
                "(1,000,000 rows)\n",
                small / 1024.0, large / 1024.0);
}

} // namespace

// First, while no walk has left memory in the row cache's pool.
BENCHMARK(BM_WalkMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BareSqliteStep)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_QueryWalk)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_QueryVersusBare)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ForwardWalk)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ForwardVersusBare)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PgStatementVersusBare)->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_PgForwardMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PgOpenFirstRows)->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_PgQueryVersusBare)->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_PgForwardVersusBare)->Unit(benchmark::kMillisecond)->Iterations(7);


BENCHMARK_MAIN();
