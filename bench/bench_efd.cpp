// The EFD engine against the bare cost of the same statements. The layout-018 file with a
// synthetic register of 1,000,000 rows (an overlay on 018 with the code and field count of
// register 0200: texts with accents, comma amounts, a plain number, nulls), and a million lines
// again as 100,000 parents with ten 0220 children each, so that the per-parent execution counts.
//
// The bare cost replays the engine's trace of a run through a plain sqlite3 loop on the same
// connection: sqlite3_prepare_v2 of the adapted texts, sqlite3_bind_*, sqlite3_step and
// sqlite3_column_*, the lines assembled with the same trim and plain-number text and the
// Windows-1252 conversion, written through one buffer (key-list inserts and hand lines included).
// Both outputs must be byte-identical. Targets: the median of five engine runs within 1.3 times
// the median of five replays (1.15 for the per-parent case); the peak anonymous resident memory of
// the 1,000,000-line run at most 16 MB above that of a 100,000-line run. The output goes through
// the structural checker.

#include "BareSqlite.h"
#include "Medida.h"
#include "efdfixtures/EfdFixtures.h"
#include "efdcheck/EfdFileChecker.h"

#include "efd/engine/LayoutRegistry.h"
#include "efd/engine/Run.h"
#include "efd/engine/SqlSetFiles.h"
#include "efd/layouts/Layouts.h"

#include "database/Schema.h"
#include "db/Connection.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "db/Value.h"
#include "db/sqlite/SqliteHandle.h"
#include "framework/RotinasArquivo.h"
#include "textfile/Windows1252.h"
#include "ui/Dialogs.h"

#include <QDialog>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <thread>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using bench::median;
using bench::peakKb;
using bench::QuietDialogs;
using bench::readAll;
using bench::seconds;
using bench::timed;
using bench::Timing;

// The benchmark's layouts read their own SQL, and 018's from the library's sets.
class BenchFiles final : public efd::SqlFiles {
public:
    BenchFiles() : library_("efd/") {}
    std::map<std::string, std::string> files;

    std::optional<File> resolve(std::string_view layout, std::string_view name) const override
    {
        if (layout != "018") {
            auto f = files.find(std::string(name));
            if (f != files.end())
                return File{f->second, std::string(layout), {}};
        }
        return library_.resolve("018", name);
    }
    // The bench's layouts have a folder each over the library's 018.
    bool hasFolder(std::string_view) const override { return true; }
    std::string folderBase(std::string_view layout) const override { return layout == "018" ? "" : "018"; }

private:
    efd::SqlSetFiles library_;
};

// The trace of one run, compact: a million rows make two million events.
class Recorder final : public efd::Trace {
public:
    enum class Kind : std::uint8_t { Prepare, Execute, Step, Row, Text };
    struct Event {
        Kind kind;
        bool trim;
        std::int16_t fields;
        std::int32_t id;
        std::int32_t payload; // Execute: index of its binds; Text: index of its text
    };
    std::vector<Event> events;
    std::vector<std::string> ids, oracle, adapted;
    std::vector<Binds> binds;
    std::vector<std::string> texts;

    void prepared(const std::string& id, const std::string& oracleSql, const std::string& adaptedSql) override
    {
        ids.push_back(id);
        oracle.push_back(oracleSql);
        adapted.push_back(adaptedSql);
        index_[id] = static_cast<std::int32_t>(ids.size() - 1);
        events.push_back({Kind::Prepare, false, 0, index_[id], 0});
    }
    void executed(const std::string& id, const Binds& b) override
    {
        binds.push_back(b);
        events.push_back({Kind::Execute, false, 0, index_.at(id), static_cast<std::int32_t>(binds.size() - 1)});
    }
    void stepped(const std::string& id) override { events.push_back({Kind::Step, false, 0, index_.at(id), 0}); }
    void rowLine(const std::string& id, int fields, bool trim) override
    {
        events.push_back({Kind::Row, trim, static_cast<std::int16_t>(fields), index_.at(id), 0});
    }
    void textLine(std::string_view line) override
    {
        texts.emplace_back(line);
        events.push_back({Kind::Text, false, 0, -1, static_cast<std::int32_t>(texts.size() - 1)});
    }

private:
    std::map<std::string, std::int32_t> index_;
};

// The replay: the trace's statements through sqlite3 directly, the lines into one buffer.
void replay(db::Connection& conn, const Recorder& r, const std::string& path)
{
    sqlite3* h = db::sqlite::nativeHandle(conn.driver());
    std::vector<sqlite3_stmt*> st(r.ids.size(), nullptr);
    std::vector<std::vector<std::string>> params(r.ids.size());
    std::string buffer;
    buffer.reserve(1 << 20);
    std::FILE* out = std::fopen(path.c_str(), "wb");
    std::string line, number;
    auto flush = [&] {
        std::fwrite(buffer.data(), 1, buffer.size(), out);
        buffer.clear();
    };
    auto put = [&](std::string_view utf8) {
        textfile::appendWindows1252(utf8, buffer);
        buffer += "\r\n";
        if (buffer.size() >= (1 << 20))
            flush();
    };
    for (const Recorder::Event& e : r.events) {
        switch (e.kind) {
        case Recorder::Kind::Prepare:
            sqlite3_prepare_v2(h, r.adapted[e.id].c_str(), -1, &st[e.id], nullptr);
            params[e.id] = conn.adapt(r.oracle[e.id]).paramNames;
            break;
        case Recorder::Kind::Execute: {
            sqlite3_stmt* s = st[e.id];
            sqlite3_reset(s);
            for (const auto& [name, v] : r.binds[e.payload]) {
                const auto& names = params[e.id];
                const int at = static_cast<int>(std::find(names.begin(), names.end(), db::upper(name)) - names.begin()) + 1;
                bench::bindBare(s, at, v);
            }
            sqlite3_step(s);
            break;
        }
        case Recorder::Kind::Step: sqlite3_step(st[e.id]); break;
        case Recorder::Kind::Row: {
            sqlite3_stmt* s = st[e.id];
            const int n = e.fields > 0 ? e.fields : sqlite3_column_count(s);
            line.assign("|");
            for (int i = 0; i < n; ++i) {
                std::string_view v;
                switch (sqlite3_column_type(s, i)) {
                case SQLITE_NULL: break;
                case SQLITE_INTEGER: number = db::Value(static_cast<std::int64_t>(sqlite3_column_int64(s, i))).toString(); v = number; break;
                case SQLITE_FLOAT: number = db::Value(sqlite3_column_double(s, i)).toString(); v = number; break;
                default:
                    v = std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(s, i)),
                                         static_cast<std::size_t>(sqlite3_column_bytes(s, i)));
                }
                if (e.fields == 0 && v == "#FIM#")
                    break;
                line.append(e.trim ? framework::AparaControle(v) : v);
                line += '|';
            }
            put(line);
            break;
        }
        case Recorder::Kind::Text: put(r.texts[e.payload]); break;
        }
    }
    flush();
    std::fflush(out);
    ::fsync(::fileno(out));
    std::fclose(out);
    for (sqlite3_stmt* s : st)
        sqlite3_finalize(s);
}

// The anonymous resident memory of the process in kB (/proc/self/status RssAnon): its heap and
// stacks, without the pages of mapped files. The peak resident figure also counts the pages of
// the memory-mapped database file that a run reads, which grow with the data, not with the engine.
long anonymousKb()
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("RssAnon:", 0) == 0)
            return std::strtol(line.c_str() + 8, nullptr, 10);
    return -1;
}

// The highest anonymous resident memory while `body` runs, sampled every millisecond.
long peakAnonymousKb(const std::function<void()>& body)
{
    std::atomic<bool> done{false};
    std::atomic<long> peak{anonymousKb()};
    std::thread sampler([&] {
        while (!done.load()) {
            const long now = anonymousKb();
            if (now > peak.load())
                peak.store(now);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    body();
    done.store(true);
    sampler.join();
    return std::max(peak.load(), anonymousKb());
}

// The native name of a table, as the adapter writes it.
std::string nativeTable(db::Connection& conn, const std::string& table)
{
    const std::string sql = conn.adapt("SELECT 1 FROM " + table).sql;
    std::smatch m;
    std::regex_search(sql, m, std::regex(R"(FROM\s+(\S+))", std::regex::icase));
    return m[1];
}

void fillData(db::Connection& conn)
{
    conn.execute("CREATE TABLE KELVO.BENCH_ITEM (ID NUMBER(9) PRIMARY KEY, COD VARCHAR2(60), DESCR VARCHAR2(200), "
                 "UNID VARCHAR2(6), TIPO NUMBER(2), NCM VARCHAR2(8), ALIQ NUMBER(6,2), CEST VARCHAR2(7))");
    conn.execute("CREATE TABLE KELVO.BENCH_CONV (ID_ITEM NUMBER(9), SEQ NUMBER(3), UNID VARCHAR2(6), FATOR NUMBER(15,6))");
    conn.execute("CREATE INDEX KELVO.IX_BENCH_CONV ON KELVO.BENCH_CONV (ID_ITEM, SEQ)");
    const std::string item = nativeTable(conn, "KELVO.BENCH_ITEM");
    const std::string conv = nativeTable(conn, "KELVO.BENCH_CONV");
    conn.executeNative("BEGIN;"
                       "WITH RECURSIVE S(N) AS (SELECT 1 UNION ALL SELECT N + 1 FROM S WHERE N < 1000000) "
                       "INSERT INTO " + item + " SELECT N, 'P' || N, 'AÇÚCAR CRISTAL ESPECIAL ' || (N % 97) || ' PACOTE 5 KG  ', "
                       "CASE N % 3 WHEN 0 THEN 'KG' WHEN 1 THEN 'UN' ELSE 'CX' END, N % 10, '17011400', "
                       "CASE N % 4 WHEN 0 THEN 18 WHEN 1 THEN 12 WHEN 2 THEN 7 ELSE 4.5 END, "
                       "CASE WHEN N % 5 = 0 THEN NULL ELSE '1710100' END FROM S;"
                       "WITH RECURSIVE S(N) AS (SELECT 0 UNION ALL SELECT N + 1 FROM S WHERE N < 999999) "
                       "INSERT INTO " + conv + " SELECT N / 10 + 1, N % 10, 'U' || (N % 10), (N % 10 + 1) * 2.5 FROM S;"
                       "COMMIT;");
}

} // namespace

int main(int argc, char** argv)
{
    // --engine-only CODE or --replay-only CODE: five runs of one side for that layout (for a profiler).
    const std::string mode = argc > 2 ? argv[1] : "";
    const std::string only = mode == "--engine-only" || mode == "--replay-only" ? argv[2] : "";
    QuietDialogs quiet;
    ui::DialogsScope dialogs(quiet);
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("kelvo_bench_efd_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    auto conn = database::openDatabase((dir / "bench.db").string());
    const efdtest::Month month = efdtest::buildF0(*conn);
    fillData(*conn);

    auto files = std::make_shared<BenchFiles>();
    files->files["Q_Bench0200"] =
        "SELECT '0200' REG, i.COD COD_ITEM, i.DESCR DESCR_ITEM, NULL COD_BARRA, NULL COD_ANT_ITEM, i.UNID UNID_INV, "
        "i.TIPO TIPO_ITEM, i.NCM COD_NCM, NULL EX_IPI, SUBSTR(i.NCM, 1, 2) COD_GEN, NULL COD_LST, "
        "REPLACE(TO_CHAR(i.ALIQ, 'FM990.00'), '.', ',') ALIQ_ICMS, i.CEST CEST, i.ID "
        "FROM KELVO.BENCH_ITEM i WHERE i.ID <= :n ORDER BY i.ID";
    files->files["Q_Bench0220"] = "SELECT '0220' REG, c.UNID UNID_CONV, c.FATOR FAT_CONV, NULL COD_BARRA "
                                  "FROM KELVO.BENCH_CONV c WHERE c.ID_ITEM = :ID ORDER BY c.SEQ";
    efd::LayoutRegistry registry(files);
    registry.add("018", "", efd::declare018);
    auto items = [](int n, bool children) {
        return [n, children](efd::LayoutBuilder& b) {
            efd::NodeSpec item = efd::node("0200", "Q_Bench0200", 13).bind("n", efd::lit(db::Value(n)));
            if (children)
                item.children({efd::node("0220", "Q_Bench0220", 4).bind("ID", efd::row("0200", "ID"))});
            b.insertAfter("0100", item);
        };
    };
    registry.add("B100K", "018", items(100000, false));
    registry.add("B1M", "018", items(1000000, false));
    registry.add("BPC", "018", items(100000, true));

    efd::Inputs in;
    in.company = month.company;
    in.assessment = month.assessment;
    in.start = month.start;
    in.end = month.end;
    auto engine = [&](const efd::Layout& l, const std::string& target, efd::Trace* trace = nullptr) {
        in.path = target;
        efd::Run run(*conn, l, in, {}, ui::Dialogs::instance());
        run.setTrace(trace);
        run.execute();
    };

    const std::string out = (dir / "engine.txt").string();
    if (!only.empty()) {
        Recorder trace;
        if (mode == "--replay-only")
            engine(registry.layout(only), out, &trace);
        for (int i = 0; i < 5; ++i)
            std::printf("%s: %.3f s\n", only.c_str(), seconds([&] {
                if (mode == "--replay-only")
                    replay(*conn, trace, (dir / "bare.txt").string());
                else
                    engine(registry.layout(only), out);
            }));
        fs::remove_all(dir);
        return 0;
    }
    const std::string bare = (dir / "bare.txt").string();
    engine(registry.layout("B100K"), out); // warms the caches and the adapter
    const long at100k = peakAnonymousKb([&] { engine(registry.layout("B100K"), out); });
    const long at1m = peakAnonymousKb([&] { engine(registry.layout("B1M"), out); });
    const double growthMb = (at1m - at100k) / 1024.0;
    std::printf("peak anonymous resident memory: %.1f MB during the 100,000-line run, %.1f MB during the "
                "1,000,000-line run (growth %.1f MB, limit 16 MB) %s\n",
                at100k / 1024.0, at1m / 1024.0, growthMb, at100k > 0 && growthMb <= 16 ? "ok" : "OVER");

    const efdcheck::EfdGuide guide = efdcheck::EfdGuide::load(KELVO_TEST_DATA "/efd/guide", "018");
    bool ok = at100k > 0 && growthMb <= 16;
    for (const char* code : {"B1M", "BPC"}) {
        const efd::Layout& l = registry.layout(code);
        Recorder trace;
        engine(l, (dir / "traced.txt").string(), &trace);
        // Engine runs and replays alternate, so that a change of the machine's load falls on both.
        std::vector<double> runs, bares, runsCpu, baresCpu;
        for (int i = 0; i < 5; ++i) {
            const Timing e = timed([&] { engine(l, out); });
            const Timing r = timed([&] { replay(*conn, trace, bare); });
            runs.push_back(e.wall);
            runsCpu.push_back(e.cpu);
            bares.push_back(r.wall);
            baresCpu.push_back(r.cpu);
        }
        const std::string a = readAll(out), b = readAll(bare);
        const bool same = a == b;
        const auto findings = efdcheck::checkFile(guide, a, {efdtest::ddmmyyyy(month.start), efdtest::ddmmyyyy(month.end)});
        const double ratio = median(runsCpu) / median(baresCpu);
        // The per-parent case carries an execution per parent row, as block C's documents do.
        const double limit = code == std::string("BPC") ? 1.15 : 1.3;
        std::printf("%s: %zu bytes\n  engine median %.3f s elapsed, %.3f s processor; bare replay median %.3f s elapsed, "
                    "%.3f s processor\n  ratio %.2f in processor time (limit %.2f) %s, %.2f elapsed; outputs %s; checker: %s\n",
                    code == std::string("B1M") ? "1,000,000 rows of one register" : "100,000 parents with ten children each",
                    a.size(), median(runs), median(runsCpu), median(bares), median(baresCpu), ratio,
                    limit, ratio <= limit ? "ok" : "OVER", median(runs) / median(bares), same ? "byte-identical" : "DIFFER",
                    findings.empty() ? "no findings" : efdcheck::describe(findings).c_str());
        ok = ok && same && ratio <= limit && findings.empty();
    }
    fs::remove_all(dir);
    return ok ? 0 : 1;
}
