// Several users on the 10,000-document demo at once, each on a session of their own: N users (2,
// 4, 8) for a set time, each in turn running an open June assessment (the same one as every other
// user on one turn, a company's own on the next: the run's package steps in one transaction with
// the assessment locked first) and saving its row from the copy it read before the run (a stale
// copy when another user saved meanwhile). Printed per N: runs per minute, the waits for another
// user's lock, the refusals (busy timeout, stale save) and the final consistency check: every
// assessment's generated entries, ST and DIFAL rows equal to a serial run's on a fresh copy.
//
// usage: bench_usuarios [seconds per N, default 20]
// The demo database is the benchmarks' (DemoMes.h); each N works on a copy.

#include "DemoMes.h"
#include "database/packages/ApuracaoComum.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "db/SqlError.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "db/UpdateSql.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Apuracao {
    int id;
    int empresa;
};

std::vector<Apuracao> apuracoesDeJunho(db::Connection& conn)
{
    std::vector<Apuracao> out;
    db::Statement st(conn, "SELECT ID_APURACAO_ICMS, CODIGO_EMPRESA FROM KELVO_FIS.APURACAO_ICMS "
                           "WHERE DATA_INICIAL = DATE '2024-06-01' AND DATA_FINAL = DATE '2024-06-30' "
                           "AND DATA_FECHAMENTO IS NULL ORDER BY CODIGO_EMPRESA");
    for (bool row = st.execute(); row; row = st.next())
        out.push_back({st.value(0).toInt(), st.value(1).toInt()});
    return out;
}

// The run's steps that write rows per assessment, in one transaction with the assessment locked.
void apura(db::Connection& conn, const Apuracao& a)
{
    const std::vector<std::pair<std::string, db::Value>> seis = {
        {"E", db::Value(static_cast<double>(a.empresa))}, {"I", db::Value(base::DateTime::fromParts(2024, 6, 1))},
        {"F", db::Value(base::DateTime::fromParts(2024, 6, 30))}, {"A", db::Value(static_cast<double>(a.id))},
        {"P", db::Value(0.0)}, {"C", db::Value(1.0)}};
    db::Transaction tx(conn);
    database::apuracao::travaApuracao(conn, a.id);
    conn.execute("begin kelvo_fis.pkg_apuracao_icms.gerar_apuracao_icms(:E, :I, :F, :A, :P, :C); end;", seis);
    conn.execute("begin kelvo_fis.pkg_apuracao_icms_st.apurar_icms_st(:A); end;", {{"A", db::Value(static_cast<double>(a.id))}});
    conn.execute("begin kelvo_fis.pkg_apuracao_difal.apurar_difal(:A); end;", {{"A", db::Value(static_cast<double>(a.id))}});
    tx.commit();
}

// What a run generated for an assessment, one text per row.
std::vector<std::string> gerado(db::Connection& conn, int id)
{
    std::vector<std::string> out;
    for (const char* sql :
         {"SELECT 'item', NVL(TIPO_AJUSTE, '-'), NVL(ORIGEM, '-'), ID_HISTORICO_ICMS, NVL(CODIGO_AJUSTE, '-'), "
          "TO_CHAR(VALOR, 'FM999999990.00') FROM KELVO_FIS.APURACAO_ICMS_ITEM WHERE ID_APURACAO_ICMS = :A "
          "AND AUTOMATICO = 1 ORDER BY 2, 3, 4, 5, 6",
          "SELECT 'st', UF, TO_CHAR(VALOR_SAIDA, 'FM999999990.00'), TO_CHAR(IMPOSTO_RECOLHER, 'FM999999990.00') "
          "FROM KELVO_FIS.APURACAO_ICMS_ST WHERE ID_APURACAO_ICMS = :A ORDER BY UF",
          "SELECT 'difal', UF, ORIGEM, TO_CHAR(VALOR_SAIDA_DIFAL, 'FM999999990.00'), "
          "TO_CHAR(IMPOSTO_RECOLHER, 'FM999999990.00') FROM KELVO_FIS.APURACAO_DIFAL WHERE ID_APURACAO_ICMS = :A "
          "ORDER BY UF, ORIGEM"}) {
        db::Statement st(conn, sql);
        st.bind("A", db::Value(id));
        for (bool row = st.execute(); row; row = st.next()) {
            std::string linha;
            for (int c = 0; c < st.columnCount(); ++c)
                linha += (c ? "|" : "") + st.value(c).toString();
            out.push_back(linha);
        }
    }
    return out;
}

struct Contagem {
    std::atomic<int> execucoes{0};
    std::atomic<int> esperas{0};
    std::atomic<int> recusasOcupado{0};
    std::atomic<int> recusasDesatualizado{0};
    std::atomic<int> gravacoes{0};
    std::atomic<int> outrosErros{0};
};

void usuario(const std::string& banco, int numero, const std::vector<Apuracao>& apuracoes, Contagem& c,
             std::chrono::steady_clock::time_point fim)
{
    db::ConnectionOptions options;
    options.user = "KELVO_USER_DEMO";
    options.onBusyWait = [&c](int wait) {
        if (wait == 0)
            ++c.esperas;
    };
    auto conn = database::openDatabase(banco, options);
    db::UpdateSql upd;
    upd.setModifySql("UPDATE KELVO_FIS.APURACAO_ICMS SET NUMERO_RECIBO_ANTERIOR = :NUMERO_RECIBO_ANTERIOR "
                     "WHERE ID_APURACAO_ICMS = :OLD_ID_APURACAO_ICMS");
    const std::vector<std::string> campos = {"ID_APURACAO_ICMS", "NUMERO_RECIBO_ANTERIOR"};
    for (int vez = 0; std::chrono::steady_clock::now() < fim; ++vez) {
        const Apuracao& a = vez % 2 == 0 ? apuracoes.front() : apuracoes[static_cast<std::size_t>(numero) % apuracoes.size()];
        try {
            // The row as the user's form read it before the run.
            db::Statement st(*conn, "SELECT NUMERO_RECIBO_ANTERIOR FROM KELVO_FIS.APURACAO_ICMS WHERE ID_APURACAO_ICMS = :ID");
            st.bind("ID", db::Value(a.id));
            st.execute();
            const std::vector<db::Value> lido = {db::Value(a.id), st.value(0)};
            st.reset();
            apura(*conn, a);
            ++c.execucoes;
            const std::vector<db::Value> novo = {db::Value(a.id), db::Value("u" + std::to_string(numero) + "-" + std::to_string(vez))};
            db::Transaction tx(*conn);
            upd.apply(db::UpdateKind::Modify, *conn, campos, novo, lido);
            tx.commit();
            ++c.gravacoes;
        } catch (const db::SqlError& e) {
            if (e.category() == db::SqlError::Category::Busy || std::string(e.what()).find("Tente novamente") != std::string::npos)
                ++c.recusasOcupado;
            else if (e.category() == db::SqlError::Category::Stale)
                ++c.recusasDesatualizado;
            else {
                ++c.outrosErros;
                std::fprintf(stderr, "user %d: %s\n", numero, e.what());
            }
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    const int segundos = argc > 1 ? std::atoi(argv[1]) : 20;
    const int notas = 10000;

    // The serial reference: each June assessment run once, alone, on a fresh copy.
    std::map<int, std::vector<std::string>> referencia;
    std::vector<Apuracao> apuracoes;
    {
        auto conn = database::openDatabase(bench::copiaDemo(notas, "bench-usuarios-serial.db"));
        apuracoes = apuracoesDeJunho(*conn);
        for (const Apuracao& a : apuracoes) {
            apura(*conn, a);
            referencia[a.id] = gerado(*conn, a.id);
        }
    }
    std::printf("%d-document demo, %zu open June assessments, %d s per N\n", notas, apuracoes.size(), segundos);
    std::printf("%-3s %10s %8s %7s %13s %13s %7s %s\n", "N", "runs/min", "runs", "waits", "busy refusals",
                "stale refusals", "saves", "consistent");
    bool tudoCerto = true;
    for (int n : {2, 4, 8}) {
        const std::string banco = bench::copiaDemo(notas, "bench-usuarios.db");
        Contagem c;
        const auto inicio = std::chrono::steady_clock::now();
        const auto fim = inicio + std::chrono::seconds(segundos);
        std::vector<std::thread> usuarios;
        for (int u = 0; u < n; ++u)
            usuarios.emplace_back(usuario, banco, u, std::cref(apuracoes), std::ref(c), fim);
        for (std::thread& t : usuarios)
            t.join();
        const double minutos =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count() / 60.0;
        // Every assessment run at least once: its rows are a serial run's, nothing doubled or lost.
        auto conn = database::openDatabase(banco);
        bool consistente = c.outrosErros == 0;
        for (const Apuracao& a : apuracoes) {
            const std::vector<std::string> agora = gerado(*conn, a.id);
            if (!agora.empty() && agora != referencia[a.id]) {
                consistente = false;
                std::fprintf(stderr, "N=%d: assessment %d differs from the serial run (%zu rows, %zu expected)\n", n, a.id,
                             agora.size(), referencia[a.id].size());
            }
        }
        tudoCerto = tudoCerto && consistente;
        std::printf("%-3d %10.1f %8d %7d %13d %13d %7d %s\n", n, c.execucoes / minutos, c.execucoes.load(), c.esperas.load(),
                    c.recusasOcupado.load(), c.recusasDesatualizado.load(), c.gravacoes.load(), consistente ? "yes" : "NO");
        std::fflush(stdout);
        bench::removeBanco(banco);
    }
    bench::removeBanco("bench-usuarios-serial.db");
    return tudoCerto ? 0 : 1;
}
