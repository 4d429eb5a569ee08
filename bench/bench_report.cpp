// Pre-render of a 100,000-row listing of six columns, with page header, column header, page
// footer ("Página N de M") and a total carried from page to page: the shape of the module's
// books and checking listings. Must reach 20,000 rows per second.

#include "report/MemoryDataSource.h"
#include "report/Prerenderer.h"

#include <QDate>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

using namespace report;

namespace {

constexpr int kRows = 100000;
constexpr double kRequiredRowsPerSecond = 20000;

// Values are added by position, so addRow must keep the order of the column names. 400 rows share
// a date, so the last row falls 249 days after the start; VALOR runs from 0 to 996 times 13.37, or
// 13,316.52, and then repeats.
MemoryDataSource makeRows()
{
    MemoryDataSource ds({QStringLiteral("DATA"), QStringLiteral("ESPECIE"), QStringLiteral("DOCUMENTO"),
                         QStringLiteral("CNPJ"), QStringLiteral("CFOP"), QStringLiteral("VALOR")});
    ds.reserve(kRows);
    const QDate start(2026, 1, 1);
    for (int i = 0; i < kRows; ++i)
        ds.addRow({start.addDays(i / 400), QStringLiteral("NF"), QString::number(100000 + i),
                   QStringLiteral("12.345.678/0001-%1").arg(i % 100, 2, 10, QLatin1Char('0')), 5102 + i % 3,
                   (i % 997) * 13.37});
    return ds;
}

// The elements find their data by column name, so the names used here must match those in
// makeRows.
ReportDefinition makeListing()
{
    ReportDefinition def;
    def.title = QStringLiteral("Livro de Registro de Entradas");
    def.pageHeader = Band(12);
    def.pageHeader->add(Element::label(QStringLiteral("Livro de Registro de Entradas"), {0, 0, 120, 6})
                            .withFont(ElementStyle::makeFont(12, true)));
    def.pageHeader->add(Element::label(QStringLiteral("Transporte:"), {120, 6, 30, 5}));
    def.pageHeader->add(Element::calculated(Element::Function::Sum, Element::Scope::Carried, QStringLiteral("VALOR"), {150, 6, 40, 5}));
    def.columnHeader = Band(6);
    def.columnHeader->background = QColor(Qt::lightGray);
    const char16_t* captions[] = {u"Data", u"Espécie", u"Documento", u"CNPJ", u"CFOP", u"Valor"};
    // Left edges and widths serve both the column header and the detail band, which keeps captions
    // over their values. VALOR spans 150 to 190, where the sums also stand. A new column needs an
    // entry in all three arrays and a higher loop bound.
    const double x[] = {0, 22, 40, 70, 115, 150};
    const double w[] = {22, 18, 30, 45, 20, 40};
    for (int i = 0; i < 6; ++i)
        def.columnHeader->add(Element::label(QString::fromUtf16(captions[i]), {x[i], 0, w[i], 6}).withFont(ElementStyle::makeFont(9, true)));
    def.detail = Band(4.5);
    def.detail->add(Element::field(QStringLiteral("DATA"), {x[0], 0, w[0], 4.5}, FieldFormat::date()));
    def.detail->add(Element::field(QStringLiteral("ESPECIE"), {x[1], 0, w[1], 4.5}));
    def.detail->add(Element::field(QStringLiteral("DOCUMENTO"), {x[2], 0, w[2], 4.5}));
    def.detail->add(Element::field(QStringLiteral("CNPJ"), {x[3], 0, w[3], 4.5}));
    def.detail->add(Element::field(QStringLiteral("CFOP"), {x[4], 0, w[4], 4.5}));
    def.detail->add(Element::field(QStringLiteral("VALOR"), {x[5], 0, w[5], 4.5}, FieldFormat::number(2)));
    def.pageFooter = Band(8);
    def.pageFooter->add(Element::line({0, 0, 190, 0}));
    def.pageFooter->add(Element::system(Element::SystemValue::PrintDate, {0, 1, 60, 5}, QStringLiteral("Emissão: ")));
    // The total in %2 is known only once the last row has been placed, so this text can't be final
    // while earlier pages are laid out.
    def.pageFooter->add(Element::system(Element::SystemValue::PageOfPages, {120, 1, 70, 5}, QStringLiteral("Página %1 de %2"))
                            .aligned(Qt::AlignRight | Qt::AlignVCenter));
    def.pageFooter->add(Element::calculated(Element::Function::Sum, Element::Scope::Carried, QStringLiteral("VALOR"), {150, 1, 40, 5}));
    def.summary = Band(6);
    def.summary->add(Element::calculated(Element::Function::Sum, Element::Scope::Report, QStringLiteral("VALOR"), {150, 0, 40, 6}));
    return def;
}

void BM_PrerenderListing(benchmark::State& state)
{
    MemoryDataSource rows = makeRows();
    const ReportDefinition def = makeListing();
    double seconds = 0;
    long long done = 0;
    int pages = 0;
    for (auto _ : state) {
        // This clock covers prerender alone; the document is freed at the end of the pass, after
        // the reading but within the library's own timing.
        auto t0 = std::chrono::steady_clock::now();
        Document doc = prerender(def, rows);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        pages = doc.pageCount();
        done += kRows;
        benchmark::DoNotOptimize(doc.pages.data());
    }
    state.counters["rows/s"] = benchmark::Counter(static_cast<double>(done), benchmark::Counter::kIsRate);
    state.counters["pages"] = pages;
    // Total rows over total seconds: three passes in 6 seconds give 50,000. The rows/s counter is
    // divided by the library's own time, so the two figures can differ.
    const double rate = done / seconds;
    std::printf("pre-render: %.0f rows/s (%d pages per run)\n", rate, pages);
    if (rate < kRequiredRowsPerSecond)
        state.SkipWithError("pre-render slower than 20,000 rows per second");
}

BENCHMARK(BM_PrerenderListing)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    // The final 0 keeps a platform already set by the caller. The call must precede
    // QGuiApplication, which picks its platform when constructed.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    // Qt has already taken its own options out of argv; Initialize removes the benchmark ones, and
    // anything left over ends the run with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
