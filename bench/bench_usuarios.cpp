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
//
// With KELVO_BENCH_POSTGRESQL set to a server database's address (postgresql://..., the password
// from the server password setting, KELVO_DB_PASSWORD or KELVO_DB_PASSWORD_FILE), the users work
// on that server instead: the demo is generated once into a database of its own beside the given
// one (bench_usuarios_demo_N, kept between runs), and each N, and the serial reference, works on a
// copy the server makes of it (CREATE DATABASE ... TEMPLATE). A wait is then a lock of the
// assessment that took 10 ms or more. bench/run-postgresql bench_usuarios runs it on a private
// cluster.

#include "DemoMes.h"
#include "database/DatabaseAddress.h"
#include "database/RoleSetting.h"
#include "database/packages/ApuracaoComum.h"
#include "db/Connection.h"
#include "db/postgresql/PgSession.h"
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

// Where the users work: copies of the demo in files, or in databases of a server.
class Bancos {
public:
    explicit Bancos(int notas) : notas_(notas)
    {
        const char* url = std::getenv("KELVO_BENCH_POSTGRESQL");
        if (!url || !*url)
            return;
        servidor_ = url;
        if (!database::isServerAddress(servidor_))
            throw std::runtime_error("KELVO_BENCH_POSTGRESQL is not a server address: " + servidor_);
        admin_ = db::postgresql::PgSession::connect(servidor_, database::serverPassword());
        const std::string modelo = nomeModelo();
        if (admin_->execParams("SELECT 1 FROM pg_database WHERE datname = $1", {texto(modelo)}).rows() == 1)
            return;
        // Generated under a temporary name first, so that an interrupted run is never taken for
        // a finished demo.
        const std::string gerando = modelo + "_gerando";
        admin_->exec("DROP DATABASE IF EXISTS " + gerando + " WITH (FORCE)");
        admin_->exec("CREATE DATABASE " + gerando + " ENCODING 'UTF8' TEMPLATE template0");
        std::fprintf(stderr, "building the %d-document demo on the server...\n", notas_);
        {
            auto conn = database::openDatabase(endereco(gerando));
            database::demo::Opcoes o;
            o.notas = notas_;
            database::demo::geraDemo(*conn, o);
        }
        admin_->exec("ALTER DATABASE " + gerando + " RENAME TO " + modelo);
    }
    ~Bancos()
    {
        for (const std::string& b : feitos_)
            remove(b);
    }

    bool noServidor() const { return admin_ != nullptr; }

    // A fresh copy of the demo, by a name of the benchmark's; its address.
    std::string copia(const std::string& nome)
    {
        feitos_.push_back(nome);
        if (!admin_)
            return bench::copiaDemo(notas_, nome + ".db");
        admin_->exec("DROP DATABASE IF EXISTS " + nome + " WITH (FORCE)");
        admin_->exec("CREATE DATABASE " + nome + " TEMPLATE " + nomeModelo());
        return endereco(nome);
    }
    void remove(const std::string& nome)
    {
        if (admin_)
            admin_->execDropped("DROP DATABASE IF EXISTS " + nome + " WITH (FORCE)");
        else
            bench::removeBanco(nome + ".db");
    }

private:
    std::string nomeModelo() const { return "bench_usuarios_demo_" + std::to_string(notas_); }
    // The given address with another database.
    std::string endereco(const std::string& banco) const
    {
        const auto barra = servidor_.find('/', servidor_.find("://") + 3);
        const auto fim = servidor_.find('?', barra);
        return servidor_.substr(0, barra + 1) + banco + (fim == std::string::npos ? "" : servidor_.substr(fim));
    }
    static db::postgresql::PgParam texto(const std::string& t)
    {
        db::postgresql::PgParam p;
        p.type = 25;
        p.null = false;
        p.text = t;
        return p;
    }

    int notas_;
    std::string servidor_;
    std::unique_ptr<db::postgresql::PgSession> admin_;
    std::vector<std::string> feitos_;
};

// The run's steps that write rows per assessment, in one transaction with the assessment locked.
// `espera`: the time the lock took.
void apura(db::Connection& conn, const Apuracao& a, std::chrono::steady_clock::duration* espera = nullptr)
{
    const std::vector<std::pair<std::string, db::Value>> seis = {
        {"E", db::Value(static_cast<double>(a.empresa))}, {"I", db::Value(base::DateTime::fromParts(2024, 6, 1))},
        {"F", db::Value(base::DateTime::fromParts(2024, 6, 30))}, {"A", db::Value(static_cast<double>(a.id))},
        {"P", db::Value(0.0)}, {"C", db::Value(1.0)}};
    const auto antes = std::chrono::steady_clock::now();
    db::Transaction tx(conn);
    database::apuracao::travaApuracao(conn, a.id);
    if (espera)
        *espera = std::chrono::steady_clock::now() - antes;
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

void usuario(const std::string& banco, bool servidor, int numero, const std::vector<Apuracao>& apuracoes, Contagem& c,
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
            std::chrono::steady_clock::duration espera{};
            apura(*conn, a, &espera);
            // The server tells no wait: a lock that took this long waited for another user.
            if (servidor && espera >= std::chrono::milliseconds(10))
                ++c.esperas;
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

    Bancos bancos(notas);
    // The serial reference: each June assessment run once, alone, on a fresh copy.
    std::map<int, std::vector<std::string>> referencia;
    std::vector<Apuracao> apuracoes;
    {
        auto conn = database::openDatabase(bancos.copia("bench_usuarios_serial"));
        apuracoes = apuracoesDeJunho(*conn);
        for (const Apuracao& a : apuracoes) {
            apura(*conn, a);
            referencia[a.id] = gerado(*conn, a.id);
        }
    }
    std::printf("%d-document demo on %s, %zu open June assessments, %d s per N\n", notas,
                bancos.noServidor() ? "the PostgreSQL server" : "the SQLite file", apuracoes.size(), segundos);
    std::printf("%-3s %10s %8s %7s %13s %13s %7s %s\n", "N", "runs/min", "runs", "waits", "busy refusals",
                "stale refusals", "saves", "consistent");
    bool tudoCerto = true;
    for (int n : {2, 4, 8}) {
        const std::string banco = bancos.copia("bench_usuarios");
        Contagem c;
        const auto inicio = std::chrono::steady_clock::now();
        const auto fim = inicio + std::chrono::seconds(segundos);
        std::vector<std::thread> usuarios;
        for (int u = 0; u < n; ++u)
            usuarios.emplace_back(usuario, banco, bancos.noServidor(), u, std::cref(apuracoes), std::ref(c), fim);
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
    }
    return tudoCerto ? 0 : 1;
}
