// The fiscal line writer over a register query: 100,000 rows of a C170-like register (15 fields:
// codes, a description with accented letters, amounts as comma texts, one null), each row written
// as one '|'-delimited, trimmed line, as the EFD writers call it.

#include "db/Connection.h"
#include "db/Database.h"
#include "db/Query.h"
#include "framework/RotinasArquivo.h"
#include "textfile/TextFile.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

constexpr int kLinhas = 100000;

void BM_GravaLinhaArquivo(benchmark::State& state)
{
    auto conn = db::Connection::open(":memory:");
    db::Database database("Data_Base");
    database.adoptHandle(conn);
    database.makeDefault();
    conn->executeNative(
        "CREATE TABLE REG (N NUMBER(9));"
        "WITH RECURSIVE S(N) AS (SELECT 1 UNION ALL SELECT N + 1 FROM S WHERE N < 100000) "
        "INSERT INTO REG SELECT N FROM S;");
    db::Query query;
    query.setSql("SELECT 'C170' REG, N NUM_ITEM, 'P' || N COD_ITEM, "
                 "'PARAFUSO SEXTAVADO AÇO INOX M8 CAIXA COM CEM UNIDADES ' DESCR_COMPL, "
                 "'10,00000' QTD, 'UN' UNID, '1500,00' VL_ITEM, '0,00' VL_DESC, '0' IND_MOV, "
                 "'000' CST_ICMS, '5102' CFOP, ' ' COD_NAT, '1500,00' VL_BC_ICMS, '18,00' ALIQ_ICMS, "
                 "NULL VL_ICMS FROM REG");
    query.open();
    query.recordCount();
    const std::string path =
        (std::filesystem::temp_directory_path() / ("kelvo_bench_linha_" + std::to_string(::getpid()))).string();
    for (auto _ : state) {
        textfile::TextFile arquivo(path);
        for (query.first(); !query.eof(); query.next())
            framework::GravaLinhaArquivo(query, 15, "|", arquivo, 1);
        arquivo.close();
    }
    std::filesystem::remove(path);
    state.SetItemsProcessed(state.iterations() * kLinhas);
}

} // namespace

BENCHMARK(BM_GravaLinhaArquivo)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
