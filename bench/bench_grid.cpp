// The data grid over a large result: 100,000 rows by 20 columns are opened, scrolled to the end
// and painted at evenly spread scroll positions, against a plain QTableView over a trivial
// in-memory model filled from the same query (the load included, since a grid over a dataset has
// to read the rows too) and, for reference, the plain view alone over data already in memory.
// Prints the times and the ratio; the grid must stay under 1.5 times the plain view with its load.

#include "db/Connection.h"
#include "db/DataSource.h"
#include "db/Database.h"
#include "db/Query.h"
#include "ui/DataGrid.h"
#include "ui/GridModel.h"
#include "ui/ValueVariant.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// The recursive insert in createData repeats this number as a literal, so the two must be changed
// together.
constexpr int rowCount = 100000;
constexpr int columns = 20;
// paintThrough counts from 0 up to and including this value, which makes 41 paints.
constexpr int paintPositions = 40;

// Declared before the database object that adopts it, so it is destroyed after it.
std::shared_ptr<db::Connection> connection;
std::unique_ptr<db::Database> dataBase;

// Must run before any benchmark, since their queries name no connection and rely on the default
// database set here.
void createData()
{
    connection = db::Connection::open(":memory:");
    dataBase = std::make_unique<db::Database>("Data_Base");
    dataBase->adoptHandle(connection);
    dataBase->makeDefault();
    // Every value follows from the row number. Row 7 gets the code P7, CFOP 5103, the issue date
    // 2024-01-08, quantity 7.5, price 8.75 and the note "conferido". NOTE is null in six rows out
    // of seven and PAID in all of them, so empty cells are painted too.
    connection->executeNative(
        "CREATE TABLE BENCH_ITEM (ID NUMBER(9) PRIMARY KEY, CODE VARCHAR2(10), NAME VARCHAR2(60), "
        "UNIT VARCHAR2(6), NCM VARCHAR2(10), CFOP NUMBER(4), CST VARCHAR2(3), ISSUED DATE, ENTERED DATE, "
        "QTY NUMBER(15,4), PRICE NUMBER(15,2), TOTAL NUMBER(15,2), BASE_ICMS NUMBER(15,2), RATE NUMBER(5,2), "
        "ICMS NUMBER(15,2), IPI NUMBER(15,2), ST NUMBER(15,2), NOTE VARCHAR2(40), PAID DATE, ACTIVE NUMBER(1));"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
        "INSERT INTO BENCH_ITEM SELECT i, 'P' || (i % 9973), 'Produto de teste número ' || i, 'UN', "
        "'2106' || (i % 10000), 5102 + (i % 3), '0' || (i % 90), date('2024-01-01', '+' || (i % 365) || ' days') || ' 00:00:00', "
        "date('2024-01-02', '+' || (i % 365) || ' days') || ' 00:00:00', (i % 50) + 0.5, (i % 1000) * 1.25, "
        "(i % 1000) * 1.25 * ((i % 50) + 0.5), i * 0.75, 18, i * 0.135, i * 0.01, i * 0.02, "
        "CASE WHEN i % 7 = 0 THEN 'conferido' END, NULL, i % 2 FROM n;");
}

// The same order as the table's columns, so the grid shows what the plain view gets from SELECT *.
const char* const fields[columns] = {"ID", "CODE", "NAME", "UNIT", "NCM", "CFOP", "CST", "ISSUED", "ENTERED", "QTY",
                                         "PRICE", "TOTAL", "BASE_ICMS", "RATE", "ICMS", "IPI", "ST", "NOTE", "PAID", "ACTIVE"};

// Scrolls through the view top to bottom and paints its viewport at each position.
void paintThrough(QTableView& view, QImage& image)
{
    QScrollBar* bar = view.verticalScrollBar();
    for (int i = 0; i <= paintPositions; ++i) {
        // The product is taken in 64 bits so that a large scroll range cannot overflow. With a
        // maximum of 99,970, step 10 goes to 24,992; step 0 is the top and step 40 the bottom.
        bar->setValue(static_cast<int>(static_cast<long long>(bar->maximum()) * i / paintPositions));
        QPainter painter(&image);
        view.viewport()->render(&painter);
    }
}

// Applied to both views so that they paint the same number of rows of the same height. Fixed row
// heights and no word wrap keep Qt from measuring cell contents to size the rows.
void prepareView(QTableView& view)
{
    view.verticalHeader()->hide();
    view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view.verticalHeader()->setDefaultSectionSize(view.fontMetrics().height() + 6);
    view.setWordWrap(false);
    view.resize(1200, 700);
}

// Times the whole life of a grid up to its last paint: construction, columns, opening the query
// and scrolling. The result is computed before the locals are destroyed, so tearing them down is
// not counted.
double gridRun()
{
    const auto start = std::chrono::steady_clock::now();
    db::Query query("Q_Bench");
    query.setSql("SELECT * FROM BENCH_ITEM ORDER BY ID");
    db::DataSource source(&query);
    ui::DataGrid grid;
    grid.setObjectName(QStringLiteral("cxGridBench"));
    for (const char* f : fields) {
        ui::GridColumn column(QString::fromLatin1(f), {}, 70);
        // The grid also formats six amount columns and draws a check box, work the plain view does
        // not have.
        const std::string name = f;
        if (name == "PRICE" || name == "TOTAL" || name == "BASE_ICMS" || name == "ICMS" || name == "IPI" || name == "ST")
            column.setFormat(",0.00");
        if (name == "ACTIVE")
            column.setCheckBox();
        grid.addColumn(column);
    }
    prepareView(grid);
    // The grid is attached while the query is still closed, so its reaction to the opening is part
    // of the time.
    grid.setDataSource(&source);
    query.open();
    grid.scrollToBottom();
    QImage image(grid.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    paintThrough(grid, image);
    // A wrong count would make the timing meaningless, but it is only reported and does not fail
    // the run.
    if (grid.model()->rowCount() != rowCount)
        std::fprintf(stderr, "grid shows %d rows\n", grid.model()->rowCount());
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The plain alternative: every value copied into a vector, a trivial model over it.
class VectorModel : public QAbstractTableModel {
public:
    // Stored row after row: the cell at row 2, column 3 is element 2 * 20 + 3 = 43.
    std::vector<QVariant> cells;
    int rows = 0;

    int rowCount(const QModelIndex& = {}) const override { return rows; }
    int columnCount(const QModelIndex& = {}) const override { return columnCount_; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Fonts, colours and alignment are left to the view's defaults, which keeps the model as
        // cheap as possible.
        if (role != Qt::DisplayRole)
            return {};
        // The index is not checked, so the model relies on the view staying within rowCount and
        // columnCount. The cast makes the product a size_t.
        return cells[static_cast<std::size_t>(index.row()) * columnCount_ + static_cast<std::size_t>(index.column())];
    }

private:
    static constexpr int columnCount_ = columns;
};

// Changes the model without notifying a view, so it has to finish before setModel is called.
void loadVectorModel(VectorModel& model)
{
    db::Query query("Q_Plain");
    query.setSql("SELECT * FROM BENCH_ITEM ORDER BY ID");
    query.open();
    // Room for all 2,000,000 cells is taken at once, so the vector does not grow and move its
    // contents during the load.
    model.cells.reserve(static_cast<std::size_t>(rowCount) * columns);
    // The field pointers are collected once and reused, as moving to the next row changes their
    // values and not the fields.
    const std::vector<db::Field*> resultFields(query.fields().begin(), query.fields().end());
    for (; !query.eof(); query.next())
        for (db::Field* f : resultFields)
            model.cells.push_back(ui::toVariant(f->value()));
    model.rows = static_cast<int>(model.cells.size() / columns);
}

// With includeLoad the data is read into a local model and preloaded is ignored. Without it,
// preloaded must point to a filled model.
double plainRun(bool includeLoad, VectorModel* preloaded)
{
    auto start = std::chrono::steady_clock::now();
    VectorModel own;
    VectorModel* model = preloaded;
    if (includeLoad) {
        loadVectorModel(own);
        model = &own;
    }
    // Restarts the clock so that the setup above is left out when only the view is measured.
    if (!includeLoad)
        start = std::chrono::steady_clock::now();
    QTableView view;
    prepareView(view);
    view.setModel(model);
    for (int c = 0; c < columns; ++c)
        view.setColumnWidth(c, 70);
    view.scrollToBottom();
    QImage image(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    paintThrough(view, image);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double best(double a, double b)
{
    // Zero stands for no run yet: best(0, 812) gives 812 and best(812, 790) then gives 790. The
    // minimum is the figure least disturbed by other load on the machine.
    return a == 0 ? b : std::min(a, b);
}

// Written by the benchmarks and read by main once they have finished.
double bestGrid = 0, bestPlain = 0, bestViewOnly = 0;

void BM_DataGridOverQuery(benchmark::State& state)
{
    for (auto _ : state) {
        const double ms = gridRun();
        bestGrid = best(bestGrid, ms);
        state.SetIterationTime(ms / 1000.0);
    }
}

void BM_PlainTableViewWithLoad(benchmark::State& state)
{
    for (auto _ : state) {
        const double ms = plainRun(true, nullptr);
        bestPlain = best(bestPlain, ms);
        state.SetIterationTime(ms / 1000.0);
    }
}

void BM_PlainTableViewOnly(benchmark::State& state)
{
    // Loaded once outside the loop and shared by the iterations, so the load enters none of them.
    VectorModel model;
    loadVectorModel(model);
    for (auto _ : state) {
        const double ms = plainRun(false, &model);
        bestViewOnly = best(bestViewOnly, ms);
        state.SetIterationTime(ms / 1000.0);
    }
}

// The functions time themselves and report seconds, hence the division by 1000. UseManualTime
// makes the library use those values instead of its own clock.
BENCHMARK(BM_DataGridOverQuery)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_PlainTableViewWithLoad)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_PlainTableViewOnly)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    // Takes the library's own options out of argv. Whatever is left is unknown and ends the
    // program before the table is built.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    createData();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // A filter on the command line can leave out one of the two benchmarks. Its best time then
    // stays 0, no ratio is formed and the program succeeds.
    if (bestGrid > 0 && bestPlain > 0) {
        const double ratio = bestGrid / bestPlain;
        std::printf("best of runs: grid over query %.1f ms, plain QTableView with load %.1f ms, ratio %.2f "
                    "(limit 1.50); plain view alone over data in memory %.1f ms, ratio %.2f\n",
                    bestGrid, bestPlain, ratio, bestViewOnly, bestViewOnly > 0 ? bestGrid / bestViewOnly : 0.0);
        // The limit itself counts as too slow. The ratio to the view alone is only printed and
        // decides nothing.
        if (ratio >= 1.5) {
            std::printf("the grid is slower than 1.5 times the plain view\n");
            return 1;
        }
    }
    return 0;
}
