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
//
// Block 0 on the demo month of 100,000 documents: the layout-018 file with the other blocks empty,
// its participants' pre-passes, registration checks and working tables included. The replay also
// makes the registration checks the participants' hook makes (one of each candidate's registration
// the setting asks to check, one of each entity registration the hook reads), through the same
// library. Targets: the same 1.3 times; the peak anonymous resident memory at most 16 MB above that
// of the run on a demo of 10,000 documents. Then block 0 with one more block each, on data grown
// for it (demoBlocks): block C of the demo month; block D of 100,000 transport documents of mixed
// models, each opening its model's children; block H (its preparation and the inventory) of
// 10,000 items more in three warehouses; block K of 2,000 production orders whose K230 and K260
// lines open their consumption queries. Then the whole file (every block, the inventory of block H
// asked for) of layout 018 on June 2024 and of layout 017 on June 2023, each on its own demo month
// of 10,000 documents (the memory against 1,000), against the same targets, with lines/s and MB/s.

#include "BareSqlite.h"
#include "Medida.h"
#include "efdfixtures/EfdFixtures.h"
#include "efdcheck/EfdFileChecker.h"

#include "efd/engine/LayoutRegistry.h"
#include "efd/engine/Run.h"
#include "efd/engine/SqlSetFiles.h"
#include "efd/layouts/Layouts.h"
#include "efd/forms/TF_ExportacaoEFD316.h"
#include "efd/report/RB_Inscricao.h"
#include "efd/layouts/hooks/DefineInscricaoEstadual.h"

#include "database/demo/Gerador.h"
#include "framework/RotinasBanco.h"
#include "framework/ValidaInscricao.h"

#include "database/Schema.h"
#include "db/Connection.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/SqlSet.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "db/Value.h"
#include "db/sqlite/SqliteHandle.h"
#include "framework/RotinasArquivo.h"
#include "textfile/Windows1252.h"
#include "ui/Dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <stdexcept>
#include <thread>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using bench::median;
using bench::peakKb;
using bench::readAll;
using bench::seconds;
using bench::timed;
using bench::Timing;

// Every message answered by its default, as the other benchmarks answer, but for the question
// of the inconsistency report after the file, answered No: its Yes shows the report in a window,
// which is no part of writing the file (and its replay).
class RunDialogs final : public ui::Dialogs {
protected:
    ui::ModalResult doMessage(ui::MessageKind, const QString& text, ui::MessageButtons, ui::ModalResult d, const QString&) override
    {
        if (text == efd::RB_Inscricao::pergunta())
            return ui::mrNo;
        return d == ui::mrNone ? ui::mrOk : d;
    }
    std::optional<QString> doInputText(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> doOpenFileName(const QString&, const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> doSaveFileName(const QString&, const QString&, const QString&, const QString&, bool) override { return {}; }
    std::optional<QString> doSelectDirectory(const QString&, const QString&) override { return {}; }
    int doExec(QDialog&) override { return QDialog::Rejected; }
};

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

// The registration checks the participants' hook makes on a row of its candidates' query or of
// the entity query it reads.
struct RegistrationReads {
    enum Kind { None, Candidate, Entity } kind = None;
    int tipo = -1, origem = -1, ie = -1, uf = -1, entidade = -1, validar = -1;

    static int column(sqlite3_stmt* s, const char* name)
    {
        for (int i = 0; i < sqlite3_column_count(s); ++i)
            if (::strcasecmp(sqlite3_column_name(s, i), name) == 0)
                return i;
        return -1;
    }
    static std::string_view text(sqlite3_stmt* s, int c)
    {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
        return p ? std::string_view(p, static_cast<std::size_t>(sqlite3_column_bytes(s, c))) : std::string_view();
    }
    void check(sqlite3_stmt* s)
    {
        if (ie < 0) {
            ie = column(s, kind == Candidate ? "IE" : "ID_ST");
            uf = column(s, kind == Candidate ? "UF" : "UF_ST");
            tipo = column(s, "TIPO");
            origem = column(s, "ORIGEM");
            entidade = column(s, "ID_ENTIDADE");
            validar = column(s, "VALIDAR_INSCRICAO_ESTADUAL");
        }
        if (kind == Candidate &&
            (text(s, tipo) != "J" || text(s, origem) == "FE" || sqlite3_column_type(s, validar) == SQLITE_NULL ||
             sqlite3_column_double(s, validar) != 1.0 || sqlite3_column_type(s, entidade) == SQLITE_NULL))
            return;
        const std::string registration = efd::registrationText(text(s, ie));
        if (!registration.empty())
            framework::ValidaInscricaoEstadual(registration, text(s, uf));
    }
};

// The replay: the trace's statements through sqlite3 directly, the lines into one buffer.
void replay(db::Connection& conn, const Recorder& r, const std::string& path)
{
    sqlite3* h = db::sqlite::nativeHandle(conn.driver());
    std::vector<sqlite3_stmt*> st(r.ids.size(), nullptr);
    std::vector<std::vector<std::string>> params(r.ids.size());
    std::vector<RegistrationReads> checks(r.ids.size());
    for (std::size_t i = 0; i < r.ids.size(); ++i)
        checks[i].kind = r.ids[i] == "Q_Inscricao_0150" ? RegistrationReads::Candidate
                         : r.ids[i] == "Q_entidade"     ? RegistrationReads::Entity
                                                        : RegistrationReads::None;
    auto stepped = [&](std::int32_t id) {
        if (sqlite3_step(st[id]) == SQLITE_ROW && checks[id].kind != RegistrationReads::None)
            checks[id].check(st[id]);
    };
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
            stepped(e.id);
            break;
        }
        case Recorder::Kind::Step: stepped(e.id); break;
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

// The machine's one-minute load average: the benchmark shares it with other programs.
double loadAverage()
{
    std::ifstream in("/proc/loadavg");
    double load = -1;
    in >> load;
    return load;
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

// The demo of `notas` documents written into `path` by a child process (so that the generator's
// memory is not this program's), its month run and closed; the seconds it took.
double demoDatabase(const std::string& path, int notas, int ano = 2024)
{
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        auto conn = database::openDatabase(path);
        database::demo::Opcoes opcoes;
        opcoes.notas = notas;
        opcoes.ano = ano;
        opcoes.fechaMes = true;
        database::demo::geraDemo(*conn, opcoes);
        std::fflush(nullptr);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("the demo database " + path + " could not be written");
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The demo's production made `orders` production orders: copies of its deboning order (three
// products, its lots and weighings) and of its reprocessing order (its lot, weighing and
// requisition of salt), each copy an order of its own; one document per order (TIPO_DOC_BLOCO_K
// 2), so that every K230 and K260 line opens its consumption queries. The copies spread over the
// month as a plant's orders do: copy k moves its dates by k mod 20 days (the deboning order's
// later, the reprocessing order's earlier, so that both stay in June).
void multiplyProduction(db::Connection& conn, int orders)
{
    db::Transaction tx(conn);
    const std::string shift = "CASE WHEN ID_TABELA_PCP = 2 THEN :d ELSE 0 - :d END";
    const std::string copies[] = {
        "INSERT INTO KELVO_PCP.TABELA_PCP (ID_TABELA_PCP, ID_LINHA_PRODUCAO, ID_FAMILIA, SEQUENCIAL_PRODUTO, DATA_PROGRAMACAO, "
        "DATA_ENCERRAMENTO, DATA_FECHAMENTO, SITUACAO, OPERACAO, ORIGEM, PRODUCAO_CONJUNTA) SELECT ID_TABELA_PCP + :o, "
        "ID_LINHA_PRODUCAO, ID_FAMILIA, SEQUENCIAL_PRODUTO, DATA_PROGRAMACAO + " + shift + ", DATA_ENCERRAMENTO + " + shift + ", "
        "DATA_FECHAMENTO + " + shift + ", SITUACAO, "
        "OPERACAO, ORIGEM, PRODUCAO_CONJUNTA FROM KELVO_PCP.TABELA_PCP WHERE ID_TABELA_PCP IN (2, 9)",
        "INSERT INTO KELVO_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_TABELA_PCP, SEQUENCIAL_PRODUTO, ID_PARAMETRO_LOTE, ID_QUARTEIO, "
        "ESPECIE_MOVIMENTO, DATA_PRODUCAO, PESO, QUANTIDADE) SELECT ID_LOTE_ENTRADA + :o, ID_TABELA_PCP + :o, "
        "SEQUENCIAL_PRODUTO, ID_PARAMETRO_LOTE, ID_QUARTEIO, ESPECIE_MOVIMENTO, DATA_PRODUCAO + " + shift + ", PESO, QUANTIDADE "
        "FROM KELVO_PCP.LOTE_ENTRADA WHERE ID_TABELA_PCP IN (2, 9)",
        "INSERT INTO KELVO_PEC.PESAGEM_DESOSSA (ID_PESAGEM_DESOSSA, ID_TABELA_PCP, ID_LOTE_ENTRADA, SEQUENCIAL_PRODUTO, "
        "ID_GRUPO_MATERIA_PRIMA, DATA_PESAGEM, PESO) SELECT ID_PESAGEM_DESOSSA + :o, ID_TABELA_PCP + :o, "
        "CASE WHEN ID_LOTE_ENTRADA IN (SELECT l.ID_LOTE_ENTRADA FROM KELVO_PCP.LOTE_ENTRADA l WHERE l.ID_TABELA_PCP IN (2, 9)) "
        "THEN ID_LOTE_ENTRADA + :o ELSE ID_LOTE_ENTRADA END, SEQUENCIAL_PRODUTO, ID_GRUPO_MATERIA_PRIMA, DATA_PESAGEM + " + shift + ", "
        "PESO "
        "FROM KELVO_PEC.PESAGEM_DESOSSA WHERE ID_TABELA_PCP IN (2, 9)",
        "INSERT INTO KELVO_PCP.ORDEM_PRODUCAO (ID_ORDEM_PRODUCAO, ID_TABELA_PCP, SEQUENCIAL_PRODUTO) SELECT "
        "ID_ORDEM_PRODUCAO + :o, ID_TABELA_PCP + :o, SEQUENCIAL_PRODUTO FROM KELVO_PCP.ORDEM_PRODUCAO WHERE ID_TABELA_PCP = 9",
        "INSERT INTO KELVO_MAT.REQUISICAO (ID_REQUISICAO, ID_ORDEM_PRODUCAO, CODIGO_ALMOXARIFADO, DATA_REQUISICAO) SELECT "
        "r.ID_REQUISICAO + :o, r.ID_ORDEM_PRODUCAO + :o, r.CODIGO_ALMOXARIFADO, r.DATA_REQUISICAO - :d FROM KELVO_MAT.REQUISICAO r "
        "JOIN KELVO_PCP.ORDEM_PRODUCAO op ON op.ID_ORDEM_PRODUCAO = r.ID_ORDEM_PRODUCAO WHERE op.ID_TABELA_PCP = 9",
        "INSERT INTO KELVO_MAT.ITEM_REQUISICAO (ID_ITEM_REQUISICAO, ID_REQUISICAO, CODIGO_MATERIAL, QUANTIDADE_RETIRADA, "
        "DATA_ATENDIMENTO) SELECT ir.ID_ITEM_REQUISICAO + :o, ir.ID_REQUISICAO + :o, ir.CODIGO_MATERIAL, ir.QUANTIDADE_RETIRADA, "
        "ir.DATA_ATENDIMENTO - :d FROM KELVO_MAT.ITEM_REQUISICAO ir JOIN KELVO_MAT.REQUISICAO r ON r.ID_REQUISICAO = ir.ID_REQUISICAO "
        "JOIN KELVO_PCP.ORDEM_PRODUCAO op ON op.ID_ORDEM_PRODUCAO = r.ID_ORDEM_PRODUCAO WHERE op.ID_TABELA_PCP = 9",
    };
    for (const std::string& sql : copies) {
        db::Statement st(conn, sql);
        const bool shifted = sql.find(":d") != std::string::npos;
        for (int k = 1; k < orders / 2; ++k) {
            st.bind("o", db::Value(static_cast<std::int64_t>(k) * 1000));
            if (shifted)
                st.bind("d", db::Value(static_cast<std::int64_t>(k % 20)));
            st.execute();
        }
    }
    conn.execute("UPDATE KELVO_FIS.APURACAO_ICMS SET TIPO_DOC_BLOCO_K = 2 WHERE CODIGO_EMPRESA = 1");
    tx.commit();
}

// The rows of `table` that `where` (native SQL over the row `t`) selects, copied `copies` times
// in the embedded database's own SQL, at most `limit` rows: copy K (1 to copies) of a row takes
// the native expressions of `changed` (over `t` and K) for those columns, the row's own values for
// the others. The benchmark's data grows so by the thousands of rows in one statement.
void copyRows(db::Connection& conn, const std::string& table, const std::string& where, int copies,
              const std::map<std::string, std::string>& changed, long limit = -1)
{
    const std::string native = nativeTable(conn, table);
    sqlite3* h = db::sqlite::nativeHandle(conn.driver());
    sqlite3_stmt* info = nullptr;
    sqlite3_prepare_v2(h, "SELECT name FROM pragma_table_info(?1)", -1, &info, nullptr);
    const std::string bare = native.substr(1, native.size() - 2);
    sqlite3_bind_text(info, 1, bare.c_str(), -1, SQLITE_TRANSIENT);
    std::string columns, values;
    while (sqlite3_step(info) == SQLITE_ROW) {
        const std::string column = reinterpret_cast<const char*>(sqlite3_column_text(info, 0));
        const auto c = changed.find(column);
        columns += (columns.empty() ? "" : ", ") + column;
        values += (values.empty() ? "" : ", ") + (c == changed.end() ? "t." + column : c->second);
    }
    sqlite3_finalize(info);
    conn.executeNative("INSERT INTO " + native + " (" + columns + ") WITH RECURSIVE s(K) AS (SELECT 1 UNION ALL SELECT K + 1 FROM s "
                       "WHERE K < " + std::to_string(copies) + ") SELECT " + values + " FROM " + native + " t, s WHERE " + where +
                       " ORDER BY s.K, t.ROWID" + (limit >= 0 ? " LIMIT " + std::to_string(limit) : ""));
}

// The demo month's transport documents of company 1 and its twin (every note of a D100 model)
// copied until there are `documents`: the copies go through the D100 models in turn (an entry of
// model 07, 08 or 09, ...), so that each opens the children of its model, with new identifiers
// and numbers; their items are copied with them. The demo's exits are freight bills whose item
// has no material: their copies take 08 where the turn gives 07, whose D110 lines would name an
// item that block 0 does not declare.
void multiplyTransport(db::Connection& conn, long documents)
{
    const std::string nota = nativeTable(conn, "KELVO_NFE.NOTA_FISCAL"), empresa = nativeTable(conn, "KELVO_FIS.EMPRESA"),
                      modelo = nativeTable(conn, "KELVO_FIS.MODELO_DOCUMENTO_EFD");
    const std::string transport =
        "t.MODELO IN (SELECT m.CODIGO FROM " + modelo + " m WHERE m.REGISTRO_EFD = 'D100') AND t.CODIGO_EMPRESA IN (SELECT "
        "e2.CODIGO_EMPRESA FROM " + empresa + " e1 JOIN " + empresa + " e2 ON TRIM(e2.CGC) = TRIM(e1.CGC) AND "
        "TRIM(e2.INSCRICAO_ESTADUAL) = TRIM(e1.INSCRICAO_ESTADUAL) WHERE e1.CODIGO_EMPRESA = 1) AND "
        "(substr(t.DATA_EMISSAO, 1, 7) = '2024-06' OR substr(t.DATA_SAIDA_ENTRADA, 1, 7) = '2024-06')";
    long originals = 0;
    {
        sqlite3* h = db::sqlite::nativeHandle(conn.driver());
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, ("SELECT COUNT(*) FROM " + nota + " t WHERE " + transport).c_str(), -1, &st, nullptr);
        if (sqlite3_step(st) == SQLITE_ROW)
            originals = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
    }
    if (originals == 0 || originals >= documents)
        return;
    const int copies = static_cast<int>((documents + originals - 1) / originals - 1);
    const std::string offset = "s.K * 100000000";
    db::Transaction tx(conn);
    copyRows(conn, "KELVO_NFE.NOTA_FISCAL", transport, copies,
             {{"ID_NOTA_FISCAL", "t.ID_NOTA_FISCAL + " + offset},
              {"NUMERO_DOCUMENTO", "t.NUMERO_DOCUMENTO + s.K * 1000000"},
              {"MODELO", "CASE s.K % 11 WHEN 0 THEN '57' WHEN 1 THEN CASE WHEN t.TIPO_DOCUMENTO = 1 THEN '08' ELSE '07' END "
                         "WHEN 2 THEN '08' WHEN 3 THEN '8B' WHEN 4 THEN '09' WHEN 5 THEN '10' WHEN 6 THEN '11' WHEN 7 THEN '26' "
                         "WHEN 8 THEN '27' WHEN 9 THEN '63' ELSE '67' END"}},
             documents - originals);
    copyRows(conn, "KELVO_NFE.ITEM_NOTA",
             "t.ID_NOTA_FISCAL IN (SELECT t.ID_NOTA_FISCAL FROM " + nota + " t WHERE " + transport + ") AND t.ID_NOTA_FISCAL + " +
                 offset + " IN (SELECT n.ID_NOTA_FISCAL FROM " + nota + " n)",
             copies, {{"ID_ITEM_NOTA", "t.ID_ITEM_NOTA + " + offset}, {"ID_NOTA_FISCAL", "t.ID_NOTA_FISCAL + " + offset}});
    tx.commit();
}

// The stock of `items` more items of company 1 in three of its warehouses (1 its own, 2 and 5
// held by two third parties): copies of the demo's inventoried product material (103, with its
// product 126) and stock material (104) in turn, each with a stock row and one entry movement in
// each warehouse before the base date, so that the inventory has 3 x `items` stock rows and lines
// more (one per item, ownership and participant).
void multiplyInventory(db::Connection& conn, int items)
{
    const std::string material = nativeTable(conn, "KELVO_MAT.MATERIAL"), estoque = nativeTable(conn, "KELVO_MAT.ESTOQUE"),
                      movimento = nativeTable(conn, "KELVO_MAT.CONTA_CORRENTE_ESTOQUE");
    const std::string code = "1000000 + 2 * s.K + t.CODIGO_MATERIAL - 103";
    db::Transaction tx(conn);
    copyRows(conn, "KELVO_MAT.MATERIAL", "t.CODIGO_MATERIAL IN (103, 104)", items / 2,
             {{"CODIGO_MATERIAL", code}, {"NOME", "t.NOME || ' ' || s.K"}});
    copyRows(conn, "KELVO_VEN.PRODUTO", "t.SEQUENCIAL_PRODUTO = 126", items / 2,
             {{"SEQUENCIAL_PRODUTO", "1000000 + s.K"}, {"CODIGO_MATERIAL", "1000000 + 2 * s.K"},
              {"CODIGO_PRODUTO", "'INV-' || s.K"}, {"DESCRICAO", "t.DESCRICAO || ' ' || s.K"}});
    const std::string copied = " FROM " + material + " m, (SELECT 1 A UNION ALL SELECT 2 UNION ALL SELECT 5) w "
                               "WHERE m.CODIGO_MATERIAL > 1000000";
    conn.executeNative("INSERT INTO " + estoque + " (CODIGO_MATERIAL, CODIGO_ALMOXARIFADO) SELECT m.CODIGO_MATERIAL, w.A" + copied);
    conn.executeNative("INSERT INTO " + movimento + " (ID_CONTA_CORRENTE_ESTOQUE, CODIGO_EMPRESA, CODIGO_ALMOXARIFADO, "
                       "CODIGO_MATERIAL, DATA_MOVIMENTO, QUANTIDADE, PESO) SELECT 100000000 + 8 * m.CODIGO_MATERIAL + w.A, 1, w.A, "
                       "m.CODIGO_MATERIAL, '2024-06-10 00:00:00', 1 + m.CODIGO_MATERIAL % 50, 2.5 * (1 + m.CODIGO_MATERIAL % 50)" +
                       copied);
    tx.commit();
}

// The stored inventory rows of company 1 (every column but the identifier), in one text.
std::string storedInventory(sqlite3* h, const std::string& table)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, ("SELECT EMPRESA, DATA_INICIAL, DATA_FINAL, DATA_BASE, COD_ITEM, DESCRICAO, UNID, QTD, VL_UNIT, VL_ITEM, "
                           "IND_PROP, COD_PART, CODIGO_ALMOXARIFADO FROM " + table + " ORDER BY COD_ITEM, IND_PROP, COD_PART, "
                           "CODIGO_ALMOXARIFADO").c_str(), -1, &st, nullptr);
    std::string all;
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
            all += v ? v : "<null>";
            all += i + 1 < sqlite3_column_count(st) ? '|' : '\n';
        }
    sqlite3_finalize(st);
    return all;
}

// The writer form's load of the inventory into the stored rows (gera_inventario: the stored rows
// of the base date deleted, the loaded rows inserted, in one transaction) against a bare loop in
// one transaction that deletes the same rows and inserts the same values through the same
// statements (sqlite3_prepare_v2 once, sqlite3_bind_*, sqlite3_step, sqlite3_reset). The loaded
// rows are the form's query, opened as its load of the system's values opens it, read before the
// timings. Target: the median of five loads within 1.3 times the median of five bare loops in
// processor time, the stored rows equal.
bool inventoryLoad(const std::string& path, int assessment, const base::DateTime& start, const base::DateTime& end)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int argc = 1;
    char name[] = "bench_efd";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    auto conn = database::openDatabase(path);
    db::Database base("Data_Base");
    base.adoptHandle(conn);
    base.makeDefault();
    efd::TF_ExportacaoEFD316 form(nullptr, 1, assessment, 0, start, end, QString::fromStdString(path + ".txt"), db::Value());
    form.show();
    form.CheckBox2->setChecked(true);
    db::Query& q = form.Q_Inventario;
    q.close();
    q.paramByName("data_base").setValue(db::Value(end));
    q.paramByName("codigo_empresa").setValue(db::Value(1));
    q.paramByName("data_inicial").setValue(db::Value(start));
    q.paramByName("data_final").setValue(db::Value(end));
    q.paramByName("custo").setValue(db::Value(0));
    q.paramByName("sequencial_tabela_preco").setValue(db::Value(0.0));
    q.paramByName("ultimo_processamento").setValue(db::Value(std::string("N")));
    q.paramByName("empresa").setValue(db::Value(std::string("1")));
    q.paramByName("situacao").setValue(db::Value(std::string("B")));
    q.open();
    // The values each inserted row binds, as the load binds them.
    const char* names[] = {"cod_item", "descricao", "unid", "qtd", "vl_unit", "vl_item", "ind_prop"};
    std::vector<std::vector<db::Value>> rows;
    for (q.first(); !q.eof(); q.next()) {
        std::vector<db::Value> r;
        for (const char* n : {"COD_ITEM", "DESCRICAO", "UNID", "QTD", "VL_UNIT", "VL_ITEM", "IND_PROP"})
            r.push_back(q.fieldByName(n).value());
        const db::Value participant = q.fieldByName("COD_PART").value();
        const bool third = !participant.isNull() && participant.toDouble() > 0;
        r.emplace_back();
        r.emplace_back();
        if (third) {
            r[7] = db::Value(participant.toString());
            r[8] = q.fieldByName("CODIGO_ALMOXARIFADO").value();
        }
        rows.push_back(std::move(r));
    }
    const db::SqlSet& set = db::SqlSet::get("efd/forms/018");
    const db::AdaptedSql erase = conn->adapt(set.text("Q_ExcluiInventarioEFD")), insert = conn->adapt(set.text("Q_InsereInventarioEFD"));
    sqlite3* h = db::sqlite::nativeHandle(conn->driver());
    const std::string table = nativeTable(*conn, "KELVO_FIS.INVENTARIO_EFD");
    const auto at = [](const db::AdaptedSql& a, const char* param) {
        return static_cast<int>(std::find(a.paramNames.begin(), a.paramNames.end(), db::upper(param)) - a.paramNames.begin()) + 1;
    };
    const auto bare = [&] {
        sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_stmt* del = nullptr;
        sqlite3_stmt* ins = nullptr;
        sqlite3_prepare_v2(h, erase.sql.c_str(), -1, &del, nullptr);
        sqlite3_prepare_v2(h, insert.sql.c_str(), -1, &ins, nullptr);
        for (sqlite3_stmt* st : {del, ins}) {
            const db::AdaptedSql& a = st == del ? erase : insert;
            bench::bindBare(st, at(a, "empresa"), db::Value(std::string("1")));
            bench::bindBare(st, at(a, "data_inicial"), db::Value(start));
            bench::bindBare(st, at(a, "data_final"), db::Value(end));
            bench::bindBare(st, at(a, "data_base"), db::Value(end));
        }
        sqlite3_step(del);
        for (const auto& r : rows) {
            for (std::size_t i = 0; i < std::size(names); ++i)
                bench::bindBare(ins, at(insert, names[i]), r[i]);
            bench::bindBare(ins, at(insert, "cod_part"), r[7]);
            bench::bindBare(ins, at(insert, "codigo_almoxarifado"), r[8]);
            sqlite3_step(ins);
            sqlite3_reset(ins);
        }
        sqlite3_finalize(del);
        sqlite3_finalize(ins);
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    };
    form.gera_inventario("1"); // warms the statements' texts and the pages
    const std::string loaded = storedInventory(h, table);
    bare();
    const bool same = storedInventory(h, table) == loaded;
    std::vector<double> loads, bares, loadsCpu, baresCpu;
    for (int i = 0; i < 5; ++i) {
        const Timing l = timed([&] { form.gera_inventario("1"); });
        const Timing b = timed(bare);
        loads.push_back(l.wall);
        loadsCpu.push_back(l.cpu);
        bares.push_back(b.wall);
        baresCpu.push_back(b.cpu);
    }
    const double ratio = median(loadsCpu) / median(baresCpu);
    std::printf("gera_inventario of the %zu rows of the 10,000 items more:\n"
                "  load median %.3f s elapsed, %.3f s processor; bare insert loop median %.3f s elapsed, %.3f s processor\n"
                "  ratio %.2f in processor time (limit 1.30) %s, %.2f elapsed; stored rows %s; machine load %.2f\n",
                rows.size(), median(loads), median(loadsCpu), median(bares), median(baresCpu), ratio, ratio <= 1.3 ? "ok" : "OVER",
                median(loads) / median(bares), same ? "equal" : "DIFFER", loadAverage());
    return same && ratio <= 1.3;
}

// Layout 018 with blocks B, C, D, G, H and K empty (E and 1 hold required registers), on the
// closed demo month of 100,000 documents: the median of five engine runs against five replays of
// its trace, and the peak memory against that of a run on a demo of 10,000 documents. Runs first,
// before the other benchmarks raise the peak. Profile 'C' writes block C too (its documents with
// up to 15 child executions per C100 row); 'D' block D on 100,000 transport documents (against
// 10,000 on the smaller demo); 'H' the inventory of 10,000 items more in three warehouses (against
// 1,000) on the smaller demo; 'K' block K of 2,000 production orders (against 200) on the smaller
// demo; all against the same targets.
bool demoBlocks(const std::filesystem::path& dir, const efdcheck::EfdGuide& guide, double generated, char profile)
{
    framework::CaminhoDllInscricao = KELVO_PASTA_DLL;
    const bool blockC = profile == 'C', blockD = profile == 'D', blockH = profile == 'H', blockK = profile == 'K';
    std::string small = (dir / "demo10k.db").string(), large = (dir / "demo100k.db").string();
    // The data of a block's profile on copies of the demos: the smaller run's and the larger's.
    const auto grown = [&](const std::string& from, const std::string& name, const std::function<void(db::Connection&)>& grow) {
        const std::string target = (dir / name).string();
        std::filesystem::copy_file(from, target, std::filesystem::copy_options::overwrite_existing);
        auto conn = database::openDatabase(target);
        grow(*conn);
        return target;
    };
    if (blockK) {
        // 200 and 2,000 production orders on copies of the smaller demo.
        const std::string base = small;
        small = grown(base, "demok200.db", [](db::Connection& c) { multiplyProduction(c, 200); });
        large = grown(base, "demok2000.db", [](db::Connection& c) { multiplyProduction(c, 2000); });
    } else if (blockD) {
        // 10,000 and 100,000 transport documents on copies of the two demos.
        small = grown(small, "demod10k.db", [](db::Connection& c) { multiplyTransport(c, 10000); });
        large = grown(large, "demod100k.db", [](db::Connection& c) { multiplyTransport(c, 100000); });
    } else if (blockH) {
        // 1,000 and 10,000 items more in three warehouses on copies of the smaller demo.
        const std::string base = small;
        small = grown(base, "demoh1k.db", [](db::Connection& c) { multiplyInventory(c, 1000); });
        large = grown(base, "demoh10k.db", [](db::Connection& c) { multiplyInventory(c, 10000); });
    }

    efd::LayoutRegistry registry(std::make_shared<BenchFiles>());
    efd::addLayoutHooks(registry.hooks());
    registry.add("018", "", efd::declare018);
    const std::string emptied = blockC ? "BDGHK" : blockD ? "BCGHK" : blockH ? "BCDGK" : blockK ? "BCDGH" : "BCDGHK";
    registry.add("B0", "018", [emptied](efd::LayoutBuilder& b) {
        for (const char letter : emptied)
            for (const efd::Step& s : b.steps())
                if (const efd::Block* k = s.block(); k && k->letter == letter) {
                    efd::Block empty = *k;
                    empty.body.clear();
                    empty.openFirst.clear();
                    empty.hasData = efd::never();
                    b.replaceBlock(letter, std::move(empty));
                    break;
                }
    });
    const efd::Layout& l = registry.layout("B0");
    efd::Inputs in;
    in.company = 1;
    in.start = base::DateTime::fromParts(2024, 6, 1);
    in.end = base::DateTime::fromParts(2024, 6, 30);
    const std::string name(1, profile);
    const std::string out = (dir / ("b" + name + ".txt")).string(), bare = (dir / ("b" + name + "bare.txt")).string();
    auto engine = [&](db::Connection& conn, efd::Trace* trace = nullptr) {
        db::Statement month(conn, "SELECT ID_APURACAO_ICMS FROM KELVO_FIS.APURACAO_ICMS WHERE CODIGO_EMPRESA = 1 "
                                  "AND DATA_INICIAL = DATE '2024-06-01' AND DATA_FINAL = DATE '2024-06-30'");
        month.execute();
        in.assessment = month.value(0).toInt();
        in.path = out;
        efd::OptionValues options;
        options.blockH = blockH;
        options.baseDate = in.end;
        efd::Run run(conn, l, in, options, ui::Dialogs::instance());
        run.setTrace(trace);
        run.execute();
    };
    const double loadBefore = loadAverage();
    long at10k = 0;
    {
        auto conn = database::openDatabase(small);
        engine(*conn);
        at10k = peakAnonymousKb([&] { engine(*conn); });
    }
    auto conn = database::openDatabase(large);
    engine(*conn);
    const long at100k = peakAnonymousKb([&] { engine(*conn); });
    Recorder trace;
    engine(*conn, &trace);
    std::vector<double> runs, bares, runsCpu, baresCpu;
    for (int i = 0; i < 5; ++i) {
        const Timing e = timed([&] { engine(*conn); });
        const Timing r = timed([&] { replay(*conn, trace, bare); });
        runs.push_back(e.wall);
        runsCpu.push_back(e.cpu);
        bares.push_back(r.wall);
        baresCpu.push_back(r.cpu);
    }
    const double growthMb = (at100k - at10k) / 1024.0;
    const std::string a = readAll(out), b = readAll(bare);
    const bool same = a == b;
    const auto findings = efdcheck::checkFile(guide, a, {efdtest::ddmmyyyy(in.start), efdtest::ddmmyyyy(in.end)});
    const double ratio = median(runsCpu) / median(baresCpu);
    const auto lines = [&](const char* reg) {
        std::size_t n = 0;
        const std::string mark = std::string("\r\n|") + reg + "|";
        for (std::size_t at = a.find(mark); at != std::string::npos; at = a.find(mark, at + 2))
            ++n;
        return n;
    };
    if (blockC)
        std::printf("block C (%zu C100 lines) with ", lines("C100"));
    if (blockD)
        std::printf("block D of 100,000 transport documents (%zu D100 lines, %zu D101, %zu D110, %zu D190; limit for the "
                    "memory: the run of 10,000 documents on the smaller demo) with ",
                    lines("D100"), lines("D101"), lines("D110"), lines("D190"));
    if (blockH)
        std::printf("block H of 10,000 items more in three warehouses (%zu H010 lines; limit for the memory: the run of "
                    "1,000 items) with ", lines("H010"));
    if (blockK)
        std::printf("block K of 2,000 production orders (%zu K230 lines, %zu K235, %zu K260; limit for the memory: the "
                    "200-order run) with ", lines("K230"), lines("K235"), lines("K260"));
    std::printf("block 0 of the demo month of %s documents (written in %.1f s): %zu bytes, %zu participants\n"
                "  engine median %.3f s elapsed, %.3f s processor; bare replay median %.3f s elapsed, %.3f s processor\n"
                "  ratio %.2f in processor time (limit 1.30) %s, %.2f elapsed; outputs %s; checker: %s\n"
                "  peak anonymous resident memory %.1f MB during the smaller run, %.1f MB during the larger "
                "(growth %.1f MB, limit 16 MB) %s\n"
                "  machine load (one-minute average) %.2f before, %.2f after\n",
                blockK || blockH ? "10,000" : "100,000", generated, a.size(), lines("0150"), median(runs), median(runsCpu),
                median(bares), median(baresCpu), ratio, ratio <= 1.3 ? "ok" : "OVER", median(runs) / median(bares),
                same ? "byte-identical" : "DIFFER", findings.empty() ? "no findings" : efdcheck::describe(findings).c_str(),
                at10k / 1024.0, at100k / 1024.0, growthMb, at10k > 0 && growthMb <= 16 ? "ok" : "OVER", loadBefore,
                loadAverage());
    bool ok = same && ratio <= 1.3 && findings.empty() && at10k > 0 && growthMb <= 16;
    if (blockH) {
        conn.reset();
        ok = inventoryLoad(large, in.assessment, in.start, in.end) && ok;
    }
    return ok;
}

// One layout's file on the closed June of `year` of a demo (the database `large`) against the bare
// replay of its trace: the median of five engine runs against five replays, and the peak
// anonymous memory against that of a run on a demo of a tenth of its documents of the same month
// (`small`). Prints the figures under `label`; true when the outputs are byte-identical, the ratio
// within 1.3, the checker silent and the growth within 16 MB.
bool demoCase(const std::string& label, const efd::Layout& l, const std::string& guideCode, const std::string& small,
              const std::string& large,
              int year, const efd::OptionValues& options, const std::filesystem::path& out,
              const std::filesystem::path& bare, double generated)
{
    framework::CaminhoDllInscricao = KELVO_PASTA_DLL;
    const double loadBefore = loadAverage();
    const efdcheck::EfdGuide guide = efdcheck::EfdGuide::load(KELVO_TEST_DATA "/efd/guide", guideCode);
    efd::Inputs in;
    in.company = 1;
    in.start = base::DateTime::fromParts(year, 6, 1);
    in.end = base::DateTime::fromParts(year, 6, 30);
    efd::OptionValues opts = options;
    opts.baseDate = in.end;
    auto engine = [&](db::Connection& conn, efd::Trace* trace = nullptr) {
        db::Statement month(conn, "SELECT ID_APURACAO_ICMS FROM KELVO_FIS.APURACAO_ICMS WHERE CODIGO_EMPRESA = 1 "
                                  "AND DATA_INICIAL = :d1 AND DATA_FINAL = :d2");
        month.bind("d1", db::Value(in.start));
        month.bind("d2", db::Value(in.end));
        month.execute();
        in.assessment = month.value(0).toInt();
        in.path = out.string();
        efd::Run run(conn, l, in, opts, ui::Dialogs::instance());
        run.setTrace(trace);
        run.execute();
    };
    long atSmall = 0;
    {
        auto conn = database::openDatabase(small);
        engine(*conn);
        atSmall = peakAnonymousKb([&] { engine(*conn); });
    }
    auto conn = database::openDatabase(large);
    engine(*conn);
    const long atLarge = peakAnonymousKb([&] { engine(*conn); });
    Recorder trace;
    engine(*conn, &trace);
    std::vector<double> runs, bares, runsCpu, baresCpu;
    for (int i = 0; i < 5; ++i) {
        const Timing e = timed([&] { engine(*conn); });
        const Timing r = timed([&] { replay(*conn, trace, bare.string()); });
        runs.push_back(e.wall);
        runsCpu.push_back(e.cpu);
        bares.push_back(r.wall);
        baresCpu.push_back(r.cpu);
    }
    const double growthMb = (atLarge - atSmall) / 1024.0;
    const std::string a = readAll(out.string()), b = readAll(bare.string());
    const bool same = a == b;
    const auto findings = efdcheck::checkFile(guide, a, {efdtest::ddmmyyyy(in.start), efdtest::ddmmyyyy(in.end)});
    const double ratio = median(runsCpu) / median(baresCpu);
    const std::size_t lines = static_cast<std::size_t>(std::count(a.begin(), a.end(), '\n'));
    std::printf("%s (demo written in %.1f s): %zu lines, %zu bytes; %.0f lines/s, %.1f MB/s\n"
                "  engine median %.3f s elapsed, %.3f s processor; bare replay median %.3f s elapsed, %.3f s processor\n"
                "  ratio %.2f in processor time (limit 1.30) %s, %.2f elapsed; outputs %s; checker: %s\n"
                "  peak anonymous resident memory %.1f MB during the run on a tenth of the documents, %.1f MB "
                "during this one (growth %.1f MB, limit 16 MB) %s\n"
                "  machine load (one-minute average) %.2f before, %.2f after\n",
                label.c_str(), generated, lines, a.size(), lines / median(runs), a.size() / 1e6 / median(runs),
                median(runs), median(runsCpu), median(bares), median(baresCpu), ratio, ratio <= 1.3 ? "ok" : "OVER",
                median(runs) / median(bares), same ? "byte-identical" : "DIFFER",
                findings.empty() ? "no findings" : efdcheck::describe(findings).c_str(), atSmall / 1024.0,
                atLarge / 1024.0, growthMb, atSmall > 0 && growthMb <= 16 ? "ok" : "OVER", loadBefore, loadAverage());
    return same && ratio <= 1.3 && findings.empty() && atSmall > 0 && growthMb <= 16;
}

// The whole file, every block with its data (block H's inventory asked for), of layout 018 on
// June 2024 and of layout 017 on June 2023, each on its month of the demo of 10,000 documents (a
// file of about 5 MB; the 100,000-document month makes one of about 49 MB).
bool demoWholeFile(const std::filesystem::path& dir, const std::string& code, int year, double generated)
{
    efd::OptionValues options;
    options.blockH = true;
    const std::string y = std::to_string(year);
    return demoCase("layout " + code + ", the whole file of June " + y + " of the demo of 10,000 documents",
                    efd::layout(code), code, (dir / ("demo1k-" + y + ".db")).string(), (dir / ("demo10k-" + y + ".db")).string(),
                    year, options, dir / ("whole" + code + ".txt"), dir / ("whole" + code + "bare.txt"), generated);
}

} // namespace

int main(int argc, char** argv)
{
    // --engine-only CODE or --replay-only CODE: five runs of one side for that layout (for a profiler);
    // --block-zero: the block-0 run alone; --block-c, --block-d, --block-h, --block-k: the run of
    // blocks 0 and that block alone (C and D on the demo month, H with 10,000 items more, K with
    // 2,000 production orders); --whole-file: the whole files of 018 and 017 alone; --synthetic: the
    // two synthetic cases alone, without the demo months.
    const std::string mode = argc > 2 ? argv[1] : "";
    const bool synthetic = argc > 1 && std::string(argv[1]) == "--synthetic";
    const std::string only = mode == "--engine-only" || mode == "--replay-only" ? argv[2] : "";
    RunDialogs quiet;
    ui::DialogsScope dialogs(quiet);
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("kelvo_bench_efd_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Block 0, then blocks 0 and C, D, H and K, then the whole files of 018 and 017, each in a
    // process of its own, whose peak memory is its own.
    const std::map<std::string, char> alone = {{"--block-zero", '0'}, {"--block-c", 'C'}, {"--block-d", 'D'},
                                               {"--block-h", 'H'},   {"--block-k", 'K'}, {"--whole-file", 'W'}};
    const auto asked = argc > 1 ? alone.find(argv[1]) : alone.end();
    const bool wholeOnly = asked != alone.end() && asked->second == 'W';
    bool blockZeroOk = true;
    if (only.empty() && !synthetic && !wholeOnly) {
        const double generatedSmall = demoDatabase((dir / "demo10k.db").string(), 10000);
        // Blocks H and K grow the smaller demo; the others read the demo of 100,000 documents.
        const bool smallOnly = asked != alone.end() && (asked->second == 'H' || asked->second == 'K');
        const double generated = smallOnly ? generatedSmall : demoDatabase((dir / "demo100k.db").string(), 100000);
        for (const char profile : {'0', 'C', 'D', 'H', 'K'}) {
            if (asked != alone.end() && asked->second != profile)
                continue;
            const pid_t child = ::fork();
            if (child == 0) {
                const bool ok = demoBlocks(dir, efdcheck::EfdGuide::load(KELVO_TEST_DATA "/efd/guide", "018"),
                                           profile == 'H' || profile == 'K' ? generatedSmall : generated, profile);
                std::fflush(nullptr);
                ::_exit(ok ? 0 : 1);
            }
            int status = 0;
            ::waitpid(child, &status, 0);
            blockZeroOk = blockZeroOk && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
    }
    if (only.empty() && !synthetic && (asked == alone.end() || wholeOnly)) {
        for (const auto& [code, year] : {std::pair<std::string, int>{"018", 2024}, {"017", 2023}}) {
            const std::string y = std::to_string(year);
            demoDatabase((dir / ("demo1k-" + y + ".db")).string(), 1000, year);
            const double generated = demoDatabase((dir / ("demo10k-" + y + ".db")).string(), 10000, year);
            const pid_t child = ::fork();
            if (child == 0) {
                const bool ok = demoWholeFile(dir, code, year, generated);
                std::fflush(nullptr);
                ::_exit(ok ? 0 : 1);
            }
            int status = 0;
            ::waitpid(child, &status, 0);
            blockZeroOk = blockZeroOk && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
    }
    if (asked != alone.end()) {
        fs::remove_all(dir);
        return blockZeroOk ? 0 : 1;
    }
    auto conn = database::openDatabase((dir / "bench.db").string());
    const efdtest::Month month = efdtest::buildF0(*conn);
    fillData(*conn);

    auto files = std::make_shared<BenchFiles>();
    files->files["Q_Bench0200"] =
        "SELECT '0200' REG, i.COD COD_ITEM, i.DESCR DESCR_ITEM, NULL COD_BARRA, NULL COD_ANT_ITEM, i.UNID UNID_INV, "
        "i.TIPO TIPO_ITEM, i.NCM COD_NCM, NULL EX_IPI, SUBSTR(i.NCM, 1, 2) COD_GEN, NULL COD_LST, "
        "REPLACE(TO_CHAR(i.ALIQ, 'FM990.00'), '.', ',') ALIQ_ICMS, i.CEST CEST, i.ID "
        "FROM KELVO.BENCH_ITEM i WHERE i.ID <= :n ORDER BY i.ID";
    files->files["Q_Bench0190"] = "SELECT * FROM (SELECT '0190' REG, 'KG' UNID, 'UNIDADE KG' DESCR FROM DUAL UNION ALL SELECT '0190' REG, 'UN' UNID, 'UNIDADE UN' DESCR FROM DUAL UNION ALL SELECT '0190' REG, 'CX' UNID, 'UNIDADE CX' DESCR FROM DUAL UNION ALL SELECT '0190' REG, 'U0' UNID, 'UNIDADE U0' DESCR FROM DUAL UNION ALL SELECT '0190' REG, 'U1' UNID, 'UNIDADE U1' DESCR FROM DUAL UNION ALL SELECT '0190' REG, 'U2' UNID, 'UNIDADE U2' DESCR FROM DUAL UNION ALL SELECT '0190' REG, 'U3' UNID, 'UNIDADE U3' DESCR FROM DUAL UNION ALL SELECT '0190' REG, 'U4' UNID, 'UNIDADE U4' DESCR FROM DUAL UNION ALL SELECT '0190' REG, 'U5' UNID, 'UNIDADE U5' DESCR FROM DUAL UNION ALL SELECT '0190' REG, 'U6' UNID, 'UNIDADE U6' DESCR FROM DUAL UNION ALL SELECT '0190' REG, 'U7' UNID, 'UNIDADE U7' DESCR FROM DUAL UNION ALL SELECT '0190' REG, 'U8' UNID, 'UNIDADE U8' DESCR FROM DUAL UNION ALL SELECT '0190' REG, 'U9' UNID, 'UNIDADE U9' DESCR FROM DUAL) ORDER BY UNID";
    files->files["Q_Bench0220"] = "SELECT '0220' REG, c.UNID UNID_CONV, c.FATOR FAT_CONV, NULL COD_BARRA "
                                  "FROM KELVO.BENCH_CONV c WHERE c.ID_ITEM = :ID ORDER BY c.SEQ";
    efd::LayoutRegistry registry(files);
    efd::addLayoutHooks(registry.hooks());
    registry.add("018", "", efd::declare018);
    auto items = [](int n, bool children) {
        return [n, children](efd::LayoutBuilder& b) {
            efd::NodeSpec item = efd::node("0200", "Q_Bench0200", 13).bind("n", efd::lit(db::Value(n)));
            if (children)
                item.children({efd::node("0220", "Q_Bench0220", 4).bind("ID", efd::row("0200", "ID"))});
            // The synthetic items stand in for 018's own, with the units they name declared.
            b.remove("0190");
            b.remove("0200");
            b.insertAfter("0100", efd::node("0190", "Q_Bench0190", 3));
            b.insertAfter("0190", item);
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
    bool ok = blockZeroOk && at100k > 0 && growthMb <= 16;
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
