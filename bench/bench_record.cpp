// Encoding and decoding fixed-width records: a Sintegra-like record of 126 characters and 12
// fields, 100,000 times (a large month of a company's documents).

#include "textfile/RecordLayout.h"

#include <benchmark/benchmark.h>

namespace {

using textfile::Field;

// The layout is a function-local static, built on the first call and returned by reference
// afterwards, so both benchmarks share one instance.
const textfile::RecordLayout& registro50()
{
    // The numbers after a name are its 1-based start and its width, and each start is the previous
    // start plus the previous width: cnpj at 3 with 14 puts inscricao at 17. A date takes its
    // width from the picture, 8 here, so uf starts at 39. Changing a width moves every later start
    // and the total of 126.
    static const textfile::RecordLayout layout("Registro 50", 126,
                                               {
                                                   Field::constant("tipo", 1, 2, "50"),
                                                   Field::digits("cnpj", 3, 14),
                                                   Field::text("inscricao", 17, 14),
                                                   Field::date("data", 31, "YYYYMMDD"),
                                                   Field::text("uf", 39, 2),
                                                   Field::digits("modelo", 41, 2),
                                                   Field::text("serie", 43, 3),
                                                   Field::digits("numero", 46, 6),
                                                   Field::digits("cfop", 52, 4),
                                                   Field::text("emitente", 56, 1),
                                                   Field::amount("valor_total", 57, 13, 2),
                                                   Field::amount("base_icms", 70, 13, 2),
                                                   Field::amount("icms", 83, 13, 2),
                                                   Field::text("descricao", 96, 30).cut(),
                                                   Field::text("situacao", 126, 1),
                                               });
    return layout;
}

// Each pass builds, fills and encodes 100,000 records, so the time includes setting the fields as
// well as encoding them. tipo is a constant of the layout and isn't set here. The description has
// 42 characters for a field of 30, which brings the cut() field into play.
void BM_EncodeRecords(benchmark::State& state)
{
    const auto& layout = registro50();
    const auto data = base::DateTime::fromParts(2025, 3, 14);
    std::size_t bytes = 0;
    for (auto _ : state) {
        for (int i = 0; i < 100000; ++i) {
            textfile::Record r(layout);
            r.set("cnpj", "00123456000190")
                .set("inscricao", "ISENTO")
                .set("data", data)
                .set("uf", "SP")
                .set("modelo", 55)
                .set("serie", "1")
                .set("numero", i)
                .set("cfop", 5102)
                .set("emitente", "P")
                .set("valor_total", base::Money::fromCents(123456 + i))
                .set("base_icms", base::Money::fromCents(100000 + i))
                .set("icms", 18000.0 + i / 100.0)
                .set("descricao", "VENDA DE MERCADORIA ADQUIRIDA DE TERCEIROS")
                .set("situacao", "N");
            // The sizes are summed and handed to DoNotOptimize after the loop, so the compiler
            // can't discard the encoding as unused.
            bytes += layout.encode(r).size();
        }
    }
    state.SetItemsProcessed(state.iterations() * 100000);
    benchmark::DoNotOptimize(bytes);
}
BENCHMARK(BM_EncodeRecords)->Unit(benchmark::kMillisecond);

void BM_DecodeRecords(benchmark::State& state)
{
    const auto& layout = registro50();
    textfile::Record r(layout);
    r.set("cnpj", "00123456000190").set("inscricao", "ISENTO").set("data", base::DateTime::fromParts(2025, 3, 14));
    r.set("uf", "SP").set("modelo", 55).set("serie", "1").set("numero", 1).set("cfop", 5102).set("emitente", "P");
    r.set("valor_total", base::Money::fromCents(123456)).set("base_icms", base::Money::fromCents(100000));
    r.set("icms", base::Money::fromCents(18000)).set("descricao", "VENDA").set("situacao", "N");
    // Encoded once before the timed loop, so only decoding and reading numero are measured.
    const std::string line = layout.encode(r);
    // Holds a sum of numero values, not a count of fields: the line carries numero 1, so a pass
    // adds 100,000, and a value that gives no integer adds 0.
    std::size_t fields = 0;
    for (auto _ : state) {
        for (int i = 0; i < 100000; ++i)
            fields += layout.decode(line).get("numero").toInteger().value_or(0);
    }
    state.SetItemsProcessed(state.iterations() * 100000);
    benchmark::DoNotOptimize(fields);
}
BENCHMARK(BM_DecodeRecords)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
