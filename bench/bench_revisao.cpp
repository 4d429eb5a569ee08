// The invoice review of the assessment detail on the 100,000-document demo month, driven through
// the forms as a user opens them (offscreen):
//   - the exit item grid's dataset opened and read whole, against a bare select of the same rows
//     and columns from the exit view (target: within 2x; ECF and the accounting account come by
//     indexed look-ups);
//   - marking every row of a grid of 10,000 items, and the bulk change of 10,000 items through
//     key 99 with the refresh of the marked rows (target: under 2 s each);
//   - the first entry of the exits' CAT 66 page (the comparison, the ordinance routine, the
//     comparison again, less the page's 300 ms pause) against the bare cost of the same
//     statements (target: within 1.5x).
// The database is a copy of the benchmarks' demo file (DemoMes.h).

#include "DemoMes.h"
#include "assessment/RevisaoNotas.h"
#include "assessment/TF_ApuracaoIcmsIPI.h"
#include "assessment/TF_ApuracaoIcmsIPIDetalhe.h"
#include "db/BlockRunner.h"
#include "db/Database.h"
#include "db/SqlSet.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "ui/ModuleApplication.h"
#include "ui/ScriptedDialogs.h"

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

double cpuUltima = 0; // the processor time of the last segundos(), for a machine shared with other work

double segundos(const std::function<void()>& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    const std::clock_t c0 = std::clock();
    f();
    cpuUltima = static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The best of three runs.
double melhor(const std::function<void()>& f)
{
    double m = 1e9;
    for (int i = 0; i < 3; ++i)
        m = std::min(m, segundos(f));
    return m;
}

// Steps every row of the statement, reading every column.
int percorre(db::Connection& c, const std::string& sql, const std::vector<std::pair<std::string, db::Value>>& params)
{
    db::Statement st(c, sql);
    for (const auto& [n, v] : params)
        st.bind(n, v);
    int linhas = 0;
    for (bool r = st.execute(); r; r = st.next()) {
        for (int i = 0; i < st.columnCount(); ++i)
            (void)st.value(i);
        ++linhas;
    }
    return linhas;
}

// The rows of the exit grid, bare: the view's own columns, the same filter and order.
std::string selectNu()
{
    std::string s = db::SqlSet::get("assessment").text("Q_NotaSaidaICMS");
    const auto de = s.find("FROM KELVO_FIS.V_NOTA_SAIDA_ICMS v");
    return "SELECT v.* " + s.substr(de);
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    // Marking and the bulk change write codes and adjustments: the run works on a copy of the demo.
    auto conn = database::openDatabase(bench::copiaDemo(100000, "bench-revisao-run.db"));
    conn->setUser("KELVO_USER_DEMO");
    db::Database base("Data_Base");
    base.adoptHandle(conn);
    base.makeDefault();
    db::runBlock(*conn, "BEGIN KELVO.PKG_KELVO.SET_EMPRESA(:e); END;", {{"e", db::Value(1)}});

    ui::ScriptedDialogs dialogs([](const QString& f) { std::fprintf(stderr, "dialog: %s\n", f.toUtf8().constData()); });
    ui::DialogsScope escopo(dialogs);
    auto& modulo = ui::ModuleApplication::instance();
    modulo.createForm(assessment::F_ApuracaoIcmsIPI);
    assessment::F_ApuracaoIcmsIPI->FormShow();
    dialogs.expectModal(QStringLiteral("F_ApuracaoIcmsIPIDetalhe"), [&](QDialog&) {
        auto& d = *assessment::F_ApuracaoIcmsIPIDetalhe;
        auto& r = *d.revisao;
        db::Query& t = *d.MainTable;
        const std::vector<std::pair<std::string, db::Value>> params = {
            {"CODIGO_EMPRESA", t.fieldByName("CODIGO_EMPRESA").value()},
            {"DataInicial", t.fieldByName("DATA_INICIAL").value()},
            {"DataFinal", t.fieldByName("DATA_FINAL").value()}};

        const bool soMarcacao = argc > 1 && std::string(argv[1]) == "--marcacao";
        int linhas = 0;
        const double grade = soMarcacao ? 0.0 : melhor([&] {
            db::Query& q = r.Q_NotaSaidaICMS;
            q.close();
            for (const auto& [n, v] : params)
                q.paramByName(n).setValue(v);
            q.open();
            linhas = q.recordCount();
        });
        int nuas = 0;
        const double nu = soMarcacao ? 1.0 : melhor([&] { nuas = percorre(*conn, selectNu(), params); });
        std::printf("exit grid: %d rows in %.3f s; bare select of the view %d rows in %.3f s: %.2fx\n", linhas, grade, nuas,
                    nu, grade / nu);

        // A grid of 10,000 items: the first days of the month.
        db::Query& q = r.Q_NotaSaidaICMS;
        q.close();
        const db::Value inicio = params[1].second;
        base::DateTime fim = inicio.toDateTime();
        for (;;) {
            q.paramByName("CODIGO_EMPRESA").setValue(params[0].second);
            q.paramByName("DataInicial").setValue(inicio);
            q.paramByName("DataFinal").setValue(db::Value(fim));
            q.open();
            if (q.recordCount() >= 10000)
                break;
            q.close();
            fim = fim.addDays(1);
        }
        const int n = q.recordCount();
        const double marca = segundos([&] { r.SelecionaNotas(0, "S"); });
        std::printf("marking all %d rows: %.3f s (processor %.3f s)\n", n, marca, cpuUltima);
        double partes[3] = {0, 0, 0};
        double cpuPartes[3] = {0, 0, 0};
        const double lote = segundos([&] {
            partes[0] = segundos([&] { r.GravaNotasSelecionadas("S"); });
            cpuPartes[0] = cpuUltima;
            partes[1] = segundos([&] {
                db::runBlock(*conn,
                             "BEGIN kelvo_fis.pkg_apuracao_icms.altera_credpresumido_outorgado(1, 'SP10090721', 1, 'SP020701', 1, "
                             "4, 1, 1.5, 1, 'S'); COMMIT; END;",
                             {});
            });
            cpuPartes[1] = cpuUltima;
            partes[2] = segundos([&] { r.atualizaMarcadas("S", true); });
            cpuPartes[2] = cpuUltima;
        });
        std::printf("bulk change of %d items (key 99, the routine, the refresh of the marked rows): %.3f s (processor %.3f s)\n"
                    "  key 99 %.3f s (%.3f), the routine %.3f s (%.3f), the refresh %.3f s (%.3f)\n",
                    n, lote, cpuUltima, partes[0], cpuPartes[0], partes[1], cpuPartes[1], partes[2], cpuPartes[2]);
        // The codes go back as the generator wrote them.
        r.SelecionaNotas(0, "S");
        r.GravaNotasSelecionadas("S");
        db::runBlock(*conn,
                     "BEGIN kelvo_fis.pkg_apuracao_icms.altera_credpresumido_outorgado(1, '', 1, '', 1, 0, 1, 0, 0, 'S'); "
                     "COMMIT; END;",
                     {});

        if (soMarcacao) {
            r.fecha();
            t.cancelUpdates();
            return ui::mrCancel;
        }
        // The CAT 66 page of the exits, first entry.
        r.abreNotas();
        const double cat = segundos([&] { r.carregaPortariaCAT66("S"); }) - 0.3;
        const int comparacao = r.Qr_DebitoPortariaCAT.recordCount();
        const int ajustes = r.EXITE_C197_D197("S");
        const std::vector<std::pair<std::string, db::Value>> pcat = {
            {"CODIGO_EMPRESA", params[0].second}, {"DATA_INICIAL", params[1].second}, {"DATA_FINAL", params[2].second}};
        const std::string sqlCat = db::SqlSet::get("assessment").text("Qr_DebitoPortariaCAT");
        const double nuCat = segundos([&] {
            percorre(*conn, sqlCat, pcat);
            db::Transaction tx(*conn);
            // The routine's statements: the GIA side of the period and one insert per adjustment.
            db::Statement ins(*conn, "INSERT INTO KELVO_NFE.NOTA_FISCAL_AJUSTE (ID_NOTA_FISCAL_AJUSTE, ID_NOTA_FISCAL, "
                                     "ID_APURACAO_ICMS, COD_AJUSTE, OUTROS_VALORES, CFOP, CST, TIPO_AJUSTE) SELECT "
                                     "KELVO_NFE.SQ_NOTA_FISCAL_AJUSTE.NEXTVAL, ID_NOTA_FISCAL, ID_APURACAO_ICMS, COD_AJUSTE, "
                                     "OUTROS_VALORES, CFOP, CST, 'PX' FROM KELVO_NFE.NOTA_FISCAL_AJUSTE WHERE TIPO_AJUSTE = 'PC'");
            ins.execute();
            conn->execute("DELETE FROM KELVO_NFE.NOTA_FISCAL_AJUSTE WHERE TIPO_AJUSTE = 'PX'");
            tx.commit();
            percorre(*conn, sqlCat, pcat);
        });
        std::printf("CAT 66 first entry: %d comparison rows, %d adjustments written, %.3f s (pause left out); bare "
                    "statements %.3f s: %.2fx\n",
                    comparacao, ajustes, cat, nuCat, cat / nuCat);
        conn->execute("DELETE FROM KELVO_NFE.NOTA_FISCAL_AJUSTE WHERE TIPO_AJUSTE = 'PC'");
        r.fecha();
        t.cancelUpdates();
        return ui::mrCancel;
    });
    assessment::F_ApuracaoIcmsIPI->B_AlteraClick();
    modulo.freeForm(assessment::F_ApuracaoIcmsIPI);
    return dialogs.verify() ? 0 : 1;
}
