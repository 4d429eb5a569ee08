// The run of the demo month as a user triggers it ("&Apurar" on the detail's "Fechamento" tab: every
// package step with its transaction and stamp, the IPI assessment, the summaries reopened) on
// the 10,000- and 100,000-document demo, against a bare sqlite3 loop of the same statements on
// the same connection (the statements the engine ran, traced with their values, prepared, stepped
// to their end and finalized, inside one transaction rolled back afterwards), and the closing
// with its write-backs. Bounds on 2 cores: the run within 1.5 times the bare loop and under 5 s
// at 100,000 documents, its time per document flat, the closing under 1 s. The CAT 66
// comparisons the run reads again are read when their pages are entered: that entering is timed
// apart. Wall and processor times are printed, with the machine's load.
//
// With --parcial: the run of a partial assessment of days 1 to 15 of the month of company 1 (one
// typed entry), its steps and write-backs as its form's "&Apurar" runs them
// (database::fechamento::apuraParcial), against the bare loop of its statements; bound: within
// 1.5 times. Sizes default to 100,000 documents.
//
// The demo databases are the benchmarks' (DemoMes.h); each run works on a copy.

#include "DemoMes.h"
#include "assessment/TF_ApuracaoIcmsIPI.h"
#include "assessment/RevisaoNotas.h"
#include "assessment/TF_ApuracaoIcmsIPIDetalhe.h"
#include "database/apuracao/EscritaApuracao.h"
#include "db/BlockRunner.h"
#include "db/Connection.h"
#include "db/Database.h"
#include "db/Statement.h"
#include "db/sqlite/SqliteHandle.h"
#include "ui/ModuleApplication.h"
#include "ui/ScriptedDialogs.h"

#include <QApplication>
#include <QPushButton>
#include <QTabWidget>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace {

double processador()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return 1000.0 * static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e6;
}

// Wall time in ms; the processor time of the process over the same span in `cpu` when given.
double mede(const std::function<void()>& f, double* cpu = nullptr)
{
    const double p0 = processador();
    const auto inicio = std::chrono::steady_clock::now();
    f();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count();
    if (cpu)
        *cpu = processador() - p0;
    return ms;
}

std::string demo(int notas)
{
    return bench::copiaDemo(notas, "bench-fechamento-run.db");
}

// Every statement the engine runs on the connection, with its values in its text.
struct Rastro {
    std::vector<std::string> sql;
    static int aoExecutar(unsigned, void* contexto, void* p, void*)
    {
        auto* r = static_cast<Rastro*>(contexto);
        char* texto = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(p));
        if (texto) {
            r->sql.emplace_back(texto);
            sqlite3_free(texto);
        }
        return 0;
    }
};

bool controleDeTransacao(const std::string& s)
{
    for (const char* w : {"BEGIN", "COMMIT", "ROLLBACK", "SAVEPOINT", "RELEASE", "END"})
        if (s.compare(0, std::strlen(w), w) == 0)
            return true;
    return false;
}

// The bare loop: each statement prepared, stepped to its end and finalized, in one transaction
// that is rolled back so that the database stays as the engine left it.
bool perfil = false; // --perfil: the fifteen slowest statements of the bare loop

double replay(sqlite3* h, const Rastro& r, double* cpu)
{
    std::vector<std::pair<double, const std::string*>> tempos;
    sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    const double ms = mede([&] {
        for (const std::string& s : r.sql) {
            if (controleDeTransacao(s))
                continue;
            const auto inicio = std::chrono::steady_clock::now();
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(h, s.c_str(), -1, &st, nullptr) != SQLITE_OK) {
                std::fprintf(stderr, "replay: %s\n  %s\n", sqlite3_errmsg(h), s.c_str());
                continue;
            }
            while (sqlite3_step(st) == SQLITE_ROW) {
                for (int i = 0, n = sqlite3_column_count(st); i < n; ++i)
                    (void)sqlite3_column_value(st, i);
            }
            sqlite3_finalize(st);
            if (perfil)
                tempos.emplace_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count(), &s);
        }
    }, cpu);
    sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
    std::sort(tempos.begin(), tempos.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t i = 0; i < tempos.size() && i < 15; ++i)
        std::printf("  %8.1f ms  %.300s\n", tempos[i].first, tempos[i].second->c_str());
    return ms;
}

struct Medida {
    int notas = 0;
    double apuracao = 0, segunda = 0, bare = 0, fechamento = 0;
    double cpuApuracao = 0, cpuSegunda = 0, cpuBare = 0, cpuFechamento = 0;
    double portaria = 0, cpuPortaria = 0;
    std::size_t comandos = 0;
};

Medida mede(int notas)
{
    Medida m;
    m.notas = notas;
    auto conn = database::openDatabase(demo(notas));
    conn->setUser("KELVO_USER_DEMO");
    db::Database base("Data_Base");
    base.adoptHandle(conn);
    base.makeDefault();
    db::runBlock(*conn, "BEGIN KELVO.PKG_KELVO.SET_EMPRESA(:empresa); END;", {{"empresa", db::Value(1)}});
    sqlite3* h = db::sqlite::nativeHandle(conn->driver());

    using assessment::F_ApuracaoIcmsIPI;
    ui::ModuleApplication::instance().createForm(F_ApuracaoIcmsIPI);
    F_ApuracaoIcmsIPI->FormShow();
    auto& lista = *F_ApuracaoIcmsIPI;
    lista.MainTable.locate("DATA_INICIAL", db::Value(base::DateTime::fromParts(2024, 6, 1)));

    ui::ScriptedDialogs dialogos([](const QString& f) { std::fprintf(stderr, "%s\n", f.toUtf8().constData()); });
    ui::DialogsScope escopo(dialogos);
    dialogos.expectModal(QStringLiteral("F_ApuracaoIcmsIPIDetalhe"), [&](QDialog&) {
        auto& d = *assessment::F_ApuracaoIcmsIPIDetalhe;
        d.PageControl1->setCurrentWidget(d.TabSheet4);
        m.apuracao = mede([&] { d.btnApurarClick(); }, &m.cpuApuracao);
        Rastro r;
        sqlite3_trace_v2(h, SQLITE_TRACE_STMT, &Rastro::aoExecutar, &r);
        m.segunda = mede([&] { d.btnApurarClick(); }, &m.cpuSegunda);
        sqlite3_trace_v2(h, 0, nullptr, nullptr);
        m.comandos = r.sql.size();
        m.bare = replay(h, r, &m.cpuBare);

        // The CAT 66 comparisons the run left to their pages, read on entering each.
        assessment::RevisaoNotas& revisao = *d.revisao;
        m.portaria = mede([&] {
            d.PageControl1->setCurrentWidget(d.TabSheet2);
            d.PageControlDebitos->setCurrentWidget(revisao.TabS_DebitoPortariaCAT);
            d.PageControl1->setCurrentWidget(d.TabSheet3);
            d.PageControlCreditos->setCurrentWidget(revisao.TabS_CreditoPortariaCAT);
        }, &m.cpuPortaria);
        if (!revisao.Qr_DebitoPortariaCAT.active() || !revisao.Qr_CreditoPortariaCAT.active())
            std::fprintf(stderr, "the CAT 66 comparisons were not read\n");
        d.PageControl1->setCurrentWidget(d.TabSheet4);

        // The payment data the closing requires of every tax with an amount to pay.
        conn->execute("UPDATE KELVO_FIS.APURACAO_ICMS_ST SET ID_TABELA_OBRIGACAO_ICMS = 3, CODIGO_RECEITA_EFD = '063-2', "
                      "DATA_VENCIMENTO_RECOLHER = DATE '2024-07-09'");
        conn->execute("UPDATE KELVO_FIS.APURACAO_DIFAL SET ID_TABELA_OBRIGACAO_ICMS = 4, CODIGO_RECEITA_EFD = '100102', "
                      "DATA_VENCIMENTO_RECOLHER = DATE '2024-07-09'");
        d.MainTable->fieldByName("ID_TABELA_OBRIGACAO_ICMS").setValue(db::Value(1));
        d.MainTable->fieldByName("CODIGO_RECEITA_EFD").setValue(db::Value("046-2"));
        d.MainTable->fieldByName("DATA_VENCIMENTO_RECOLHER").setValue(db::Value(base::DateTime::fromParts(2024, 7, 20)));
        d.reabreResumos();
        m.fechamento = mede([&] { d.btnReabrirClick(); }, &m.cpuFechamento);
        if (d.btnReabrir->text() != QStringLiteral("Reabrir"))
            std::fprintf(stderr, "the month did not close\n");
        d.btnReabrirClick();
        if (d.MainTable->state() != db::DataSetState::Browse)
            d.MainTable->cancel();
        d.MainTable->cancelUpdates();
        return ui::mrCancel;
    });
    lista.B_AlteraClick();
    ui::ModuleApplication::instance().freeForm(F_ApuracaoIcmsIPI);
    return m;
}

// The partial of days 1 to 15 of the month of company 1, run once, then again traced, and its
// statements replayed bare.
Medida medeParcial(int notas)
{
    Medida m;
    m.notas = notas;
    auto conn = database::openDatabase(demo(notas));
    conn->setUser("KELVO_USER_DEMO");
    sqlite3* h = db::sqlite::nativeHandle(conn->driver());
    const db::Value principal = [&] {
        db::Statement st(*conn, "SELECT ID_APURACAO_ICMS FROM KELVO_FIS.APURACAO_ICMS WHERE CODIGO_EMPRESA = 1 "
                                "AND DATA_INICIAL = DATE '2024-06-01'");
        st.execute();
        return st.value(0);
    }();
    const db::Value parcial(conn->nextval("KELVO_FIS.SQ_APURACAO_ICMS"));
    conn->execute("INSERT INTO KELVO_FIS.APURACAO_ICMS (ID_APURACAO_ICMS, CODIGO_EMPRESA, TIPO, ANO, MES, DATA_INICIAL, "
                  "DATA_FINAL, UF, TIPO_ESCRITURACAO, ATIVIDADE_PREPONDERANTE, NOME_CONTADOR, CPF_CONTADOR, CRC_CONTADOR) "
                  "SELECT :P, 1, 'P', 2024, 6, DATE '2024-06-01', DATE '2024-06-15', UF, TIPO_ESCRITURACAO, "
                  "ATIVIDADE_PREPONDERANTE, NOME_CONTADOR, CPF_CONTADOR, CRC_CONTADOR FROM KELVO_FIS.APURACAO_ICMS "
                  "WHERE ID_APURACAO_ICMS = :ID",
                  {{"P", parcial}, {"ID", principal}});
    conn->execute("INSERT INTO KELVO_FIS.RELACIONAMENTO_APURACAO_ICMS (ID_RELACIONAMENTO_APURACAO, "
                  "ID_APURACAO_ICMS_PARCIAL, ID_APURACAO_ICMS_PRINCIPAL) "
                  "VALUES (KELVO_FIS.SQ_RELACIONA_APURACAO_ICMS.NEXTVAL, :P, :ID)",
                  {{"P", parcial}, {"ID", principal}});
    conn->execute("INSERT INTO KELVO_FIS.APURACAO_ICMS_ITEM (ID_APURACAO_ICMS_ITEM, ID_APURACAO_ICMS, ID_HISTORICO_ICMS, "
                  "VALOR, ORIGEM, AUTOMATICO) VALUES (KELVO_FIS.SQ_APURACAO_ICMS_ITEM.NEXTVAL, :P, 4, 486.75, 'M', 0)",
                  {{"P", parcial}});
    const db::Value quando(base::DateTime::fromParts(2024, 6, 16, 9, 0, 0));
    auto roda = [&] {
        database::fechamento::apuraParcial(*conn, static_cast<std::int64_t>(parcial.toDouble()), quando, "KELVO_USER_DEMO");
    };
    m.apuracao = mede(roda, &m.cpuApuracao);
    Rastro r;
    sqlite3_trace_v2(h, SQLITE_TRACE_STMT, &Rastro::aoExecutar, &r);
    m.segunda = mede(roda, &m.cpuSegunda);
    sqlite3_trace_v2(h, 0, nullptr, nullptr);
    m.comandos = r.sql.size();
    m.bare = replay(h, r, &m.cpuBare);
    return m;
}

int mainParcial(const std::vector<int>& tamanhos)
{
    bool dentro = true;
    for (int notas : tamanhos.empty() ? std::vector<int>{100000} : tamanhos) {
        const Medida m = medeParcial(notas);
        const double razao = m.segunda / m.bare;
        std::printf("%7d documents, partial of days 1 to 15: run %8.1f ms (again %8.1f ms, processor %8.1f ms), bare "
                    "loop of its %zu statements %8.1f ms (processor %8.1f ms), ratio %.2f (processor %.2f; target 1.5)\n",
                    m.notas, m.apuracao, m.segunda, m.cpuSegunda, m.comandos, m.bare, m.cpuBare, razao,
                    m.cpuSegunda / m.cpuBare);
        dentro &= razao <= 1.5;
    }
    std::printf("%s\n", dentro ? "within the bounds" : "OVER A BOUND");
    return dentro ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    ui::ModuleApplication::instance().setExceptionHandler([](QObject*, const std::exception& e) {
        std::fprintf(stderr, "error: %s\n", e.what());
    });

    bool dentro = true;
    bool parcial = false;
    std::vector<int> tamanhos;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--perfil")
            perfil = true;
        else if (std::string(argv[i]) == "--parcial")
            parcial = true;
        else
            tamanhos.push_back(std::atoi(argv[i]));
    }
    if (parcial)
        return mainParcial(tamanhos);
    if (tamanhos.empty())
        tamanhos = {10000, 100000};
    std::vector<Medida> medidas;
    for (int notas : tamanhos)
        medidas.push_back(mede(notas));
    double carga[3] = {0, 0, 0};
    if (getloadavg(carga, 3) == 3)
        std::printf("machine load (1, 5, 15 min): %.1f %.1f %.1f\n", carga[0], carga[1], carga[2]);
    for (const Medida& m : medidas) {
        const double razao = m.segunda / m.bare;
        std::printf("%7d documents: run %8.1f ms (again %8.1f ms, %.1f us per document), bare loop of its %zu "
                    "statements %8.1f ms, ratio %.2f; closing %6.1f ms\n",
                    m.notas, m.apuracao, m.segunda, 1000.0 * m.segunda / m.notas, m.comandos, m.bare, razao,
                    m.fechamento);
        std::printf("%7s processor: run %8.1f ms (again %8.1f ms), bare loop %8.1f ms, ratio %.2f; closing %6.1f ms\n", "",
                    m.cpuApuracao, m.cpuSegunda, m.cpuBare, m.cpuSegunda / m.cpuBare, m.cpuFechamento);
        std::printf("%7s entering the two CAT 66 pages after the run: %8.1f ms (processor %8.1f ms)\n", "", m.portaria,
                    m.cpuPortaria);
        dentro &= razao <= 1.5 && m.fechamento < 1000;
    }
    const Medida& grande = medidas.back();
    const double porNota10k = medidas.front().segunda / medidas.front().notas;
    const double porNota100k = grande.segunda / grande.notas;
    std::printf("time per document 100,000 / 10,000: %.2f; run at 100,000 under 5 s: %s\n", porNota100k / porNota10k,
                grande.segunda < 5000 ? "yes" : "NO");
    dentro &= grande.segunda < 5000 && porNota100k / porNota10k < 1.5;
    std::printf("%s\n", dentro ? "within the bounds" : "OVER A BOUND");
    return dentro ? 0 : 1;
}
