// The adjustment entries of one assessment with 10,000 entries on one total: opening the list of
// that total (under 200 ms), and deleting an entry that has documents with items, additional
// information, reimbursement lines and two copies in the principal (under 100 ms). On the demo
// company, in memory, offscreen Qt.

#include "assessment/TF_ApuracaoICMSCadHistorico.h"
#include "database/Schema.h"
#include "database/demo/Gerador.h"
#include "db/BlockRunner.h"
#include "db/Connection.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/Statement.h"
#include "ui/ModuleApplication.h"
#include "ui/ScriptedDialogs.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using assessment::F_ApuracaoICMSCadHistorico;

// State shared by both benchmarks: one in-memory connection, the database component that adopts
// it, the assessment whose list is opened and the next free id. As members are destroyed in
// reverse order, the component goes before this struct's hold on the connection.
struct Base {
    std::shared_ptr<db::Connection> conn;
    std::unique_ptr<db::Database> base;
    int apuracao = 0;
    // Starts above the ids 1000 to 10999 of the bulk entries. One counter serves every table
    // filled by entradaComFilhos, so its ids never repeat.
    int proxima = 100000;
};

// Prepares, binds by name and runs one statement. The text is prepared anew on each call, which is
// acceptable because the calls are made while the clock is paused.
void exec(db::Connection& c, const char* sql, const std::vector<std::pair<std::string, db::Value>>& p = {})
{
    db::Statement st(c, sql);
    for (const auto& [n, v] : p)
        st.bind(n, v);
    st.execute();
}

Base& base()
{
    // Built on the first call and kept for the whole run. Both benchmarks call base() before their
    // timing loop, so the demo and the 10,000 inserts stay out of the measured time.
    static Base b = [] {
        Base r;
        r.conn = database::openDatabase(":memory:");
        database::demo::Opcoes o;
        o.notas = 12;
        database::demo::geraDemo(*r.conn, o);
        db::runBlock(*r.conn, "BEGIN KELVO.PKG_KELVO.SET_EMPRESA(:e); END;", {{"e", db::Value(1)}});
        r.base = std::make_unique<db::Database>("Data_Base");
        // The component shares the connection that holds the demo. A second ":memory:" connection
        // would be a separate, empty database.
        r.base->adoptHandle(r.conn);
        r.base->makeDefault();
        // Names no database, so it has to come after makeDefault.
        db::Query q;
        // The demo month of the head office, the one open for entries (the month before is closed).
        q.setSql("SELECT ID_APURACAO_ICMS FROM KELVO_FIS.APURACAO_ICMS WHERE CODIGO_EMPRESA = 1 AND TIPO = 'P' "
                 "AND DATA_FECHAMENTO IS NULL AND DATA_INICIAL = DATE '2024-06-01' AND DATA_FINAL = DATE '2024-06-30'");
        q.open();
        if (q.isEmpty()) {
            std::fprintf(stderr, "the demo has no open month for the head office\n");
            std::exit(1);
        }
        r.apuracao = q.fieldByName("ID_APURACAO_ICMS").asInteger();
        // Prepared once and bound again for each row, unlike exec.
        db::Statement ins(*r.conn, "INSERT INTO KELVO_FIS.APURACAO_ICMS_ITEM (ID_APURACAO_ICMS_ITEM, ID_APURACAO_ICMS, "
                                   "ID_HISTORICO_ICMS, OBSERVACAO, VALOR, CODIGO_AJUSTE, ORIGEM, AUTOMATICO) "
                                   "VALUES (:ID, :A, 1, :OBS, :V, 'SP000299', 'M', 0)");
        for (int i = 0; i < 10000; ++i) {
            ins.bind("ID", db::Value(1000 + i));
            ins.bind("A", db::Value(r.apuracao));
            ins.bind("OBS", db::Value("Lançamento " + std::to_string(i)));
            // Amounts cycle from 10 to 106: entry 96 gets 106 and entry 97 is back at 10.
            ins.bind("V", db::Value(10.0 + i % 97));
            ins.execute();
        }
        return r;
    }();
    return b;
}

// One entry with two documents of three items, additional information, two reimbursement lines
// and two copies, each copy with a document and an item.
int entradaComFilhos(Base& b)
{
    // Each call uses 22 ids: the entry, 8 for its two documents with items, 1 for the additional
    // information, 2 for the reimbursement lines and 10 for the two copies. The first entry is
    // 100000, the second 100022.
    const int id = b.proxima++;
    db::Connection& c = *b.conn;
    exec(c, "INSERT INTO KELVO_FIS.APURACAO_ICMS_ITEM (ID_APURACAO_ICMS_ITEM, ID_APURACAO_ICMS, ID_HISTORICO_ICMS, "
            "OBSERVACAO, VALOR, CODIGO_AJUSTE, ORIGEM, AUTOMATICO) VALUES (:ID, :A, 1, 'com filhos', 100, 'SP000299', 'M', 0)",
         {{"ID", db::Value(id)}, {"A", db::Value(b.apuracao)}});
    // Takes the owning entry as a parameter, so it serves the principal and the copies alike.
    auto documento = [&](int entrada) {
        const int d = b.proxima++;
        exec(c, "INSERT INTO KELVO_FIS.HISTORICO_ICMS_DOC (ID_HISTORICO_ICMS_DOC, ID_APURACAO_ICMS_ITEM, NUMERO_DOCUMENTO, TIPO) "
                "VALUES (:D, :E, 1, 'E')",
             {{"D", db::Value(d)}, {"E", db::Value(entrada)}});
        for (int k = 0; k < 3; ++k)
            exec(c, "INSERT INTO KELVO_FIS.HISTORICO_ICMS_DOC_ITENS (ID_DOC_ITEM, ID_HISTORICO_ICMS_DOC, CODIGO_MATERIAL, "
                    "VALOR_AJUSTE) VALUES (:I, :D, :M, 10)",
                 {{"I", db::Value(b.proxima++)}, {"D", db::Value(d)}, {"M", db::Value(k + 1)}});
    };
    documento(id);
    documento(id);
    exec(c, "INSERT INTO KELVO_FIS.HISTORICO_ICMS_INF_ADICIONAIS (ID_HIST_ICMS_ADICIONAIS, ID_APURACAO_ICMS_ITEM, "
            "DOCUMENTO_ARRECADACAO) VALUES (:I, :E, 'GARE')",
         {{"I", db::Value(b.proxima++)}, {"E", db::Value(id)}});
    for (int k = 0; k < 2; ++k)
        exec(c, "INSERT INTO KELVO_FIS.RESSARCIMENTO (ID_RESSARCIMENTO, ID_APURACAO_ICMS_ITEM, TIPO_TABELA, VALOR) "
                "VALUES (:I, :E, 'Q25', 5)",
             {{"I", db::Value(b.proxima++)}, {"E", db::Value(id)}});
    for (int k = 0; k < 2; ++k) {
        const int copia = b.proxima++;
        // A copy is an entry of the same assessment under history 3 instead of 1.
        // ID_APURACAO_ICMS_ITEM_PARCIAL ties it to the principal.
        exec(c, "INSERT INTO KELVO_FIS.APURACAO_ICMS_ITEM (ID_APURACAO_ICMS_ITEM, ID_APURACAO_ICMS, ID_HISTORICO_ICMS, "
                "OBSERVACAO, VALOR, ORIGEM, ID_APURACAO_ICMS_ITEM_PARCIAL) VALUES (:C, :A, 3, 'cópia', 100, 'M', :ID)",
             {{"C", db::Value(copia)}, {"A", db::Value(b.apuracao)}, {"ID", db::Value(id)}});
        documento(copia);
    }
    return id;
}

void abre(Base& b)
{
    ui::ModuleApplication::instance().createForm(F_ApuracaoICMSCadHistorico, nullptr, QStringLiteral("ICMS"),
                                                 QStringLiteral("Outros Débitos - ICMS"), 1, b.apuracao, 0);
    // FormShow is called directly, so opening the list is part of what the caller times. Each call
    // needs a matching freeForm.
    F_ApuracaoICMSCadHistorico->FormShow();
}

// `tudo`: the whole list read, as scrolling to its end does.
void BM_AbreListaDe10000(benchmark::State& state)
{
    Base& b = base();
    const bool tudo = state.range(0) != 0;
    for (auto _ : state) {
        abre(b);
        if (tudo)
            state.counters["linhas"] = F_ApuracaoICMSCadHistorico->MainTable.recordCount();
        else
            benchmark::DoNotOptimize(F_ApuracaoICMSCadHistorico->MainTable.isEmpty());
        // Destroying the form is kept out of the figure, which covers creating it, showing it and
        // the read.
        state.PauseTiming();
        ui::ModuleApplication::instance().freeForm(F_ApuracaoICMSCadHistorico);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AbreListaDe10000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

void BM_ExcluiLancamentoComDocumentosECopias(benchmark::State& state)
{
    Base& b = base();
    abre(b);
    ui::ScriptedDialogs dialogs([](const QString& falha) { std::fprintf(stderr, "%s\n", falha.toUtf8().constData()); });
    // Declared after the dialogs it refers to, so the scope ends before they are destroyed.
    ui::DialogsScope escopo(dialogs);
    for (auto _ : state) {
        state.PauseTiming();
        const int id = entradaComFilhos(b);
        db::Query& m = F_ApuracaoICMSCadHistorico->MainTable;
        // The entry was inserted behind the dataset's back; reopening lets locate find it and make
        // it the current record for the click.
        m.close();
        m.open();
        if (!m.locate("ID_APURACAO_ICMS_ITEM", db::Value(id)))
            state.SkipWithError("the entry is not listed");
        // The answer is queued before the click that asks the question, one for each deletion.
        dialogs.expectConfirm(QStringLiteral("Deseja excluir registro?"), ui::mrYes);
        state.ResumeTiming();
        F_ApuracaoICMSCadHistorico->B_ExcluiClick();
    }
    // One form serves all the iterations, so it is freed only after the loop.
    ui::ModuleApplication::instance().freeForm(F_ApuracaoICMSCadHistorico);
}
BENCHMARK(BM_ExcluiLancamentoComDocumentosECopias)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The platform is chosen during construction, so the variable is set first; the 0 keeps a
    // value already in the environment.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
