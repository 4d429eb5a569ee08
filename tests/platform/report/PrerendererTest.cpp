/*
 * Runs the Prerenderer over small in-memory data sets and checks the pages of positioned
 * primitives it returns. Tests build a ReportDefinition, either the shared sample listing or bands
 * assembled on the spot, pass it with a data source through render, and then find primitives by
 * element name with named and namedText. Many expected positions, row counts and sums are worked
 * out again from band heights and row values, but several tests also fix a page count, which ties
 * them to the sample's sizes.
 */
#include "report/Prerenderer.h"
#include "report/ReportError.h"
#include "report/TextMeasurer.h"
#include "ReportSamples.h"

#include "base/Money.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace report;
using namespace report::samples;

namespace {

// Only text primitives count, because a framed or filled element also yields rectangles or lines
// under the same name. The pointers lead into page, so its document must outlive the result; the
// order is that of the page's primitives.
std::vector<const Primitive*> named(const Page& page, const QString& name)
{
    std::vector<const Primitive*> out;
    for (const Primitive& p : page.primitives)
        if (p.kind == Primitive::Kind::Text && p.element == name)
            out.push_back(&p);
    return out;
}

// Takes the first match when a name prints several times, and gives a visible marker instead of
// dereferencing an empty list, so a missing element shows up as a failed comparison.
QString namedText(const Page& page, const QString& name)
{
    auto found = named(page, name);
    return found.empty() ? QStringLiteral("<none>") : found.front()->text;
}

QString money(double v)
{
    return FieldFormat::number(2).formatNumber(v);
}

// Fixes the print time so that printed dates and times can be compared as text. Its day and month
// differ, so swapped parts would show, and its single-digit minutes and seconds test the leading
// zeros.
Document render(const ReportDefinition& def, DataSource& ds)
{
    return Prerenderer(def, ds).setPrintTime(QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9))).run();
}

} // namespace

// ---- page breaks ----

struct PageBreakCase {
    int rows;
};

class PageBreaks : public ::testing::TestWithParam<PageBreakCase> {};

// Predicts the page count and the rows of each page from the band heights alone, then walks the
// printed ids to confirm that rows 1 to n appear once each and in order.
TEST_P(PageBreaks, FillsEachPageWithTheRowsThatFitAndKeepsRowOrder)
{
    const int n = GetParam().rows;
    auto ds = numberedRows(n);
    Document doc = render(listing(), ds);

    // A4 height less the 10 mm margins at top and bottom and the bands repeated on each page; the
    // title takes room on the first page alone.
    const double body = 297 - 20 - kPageHeader - kColumnHeader - kPageFooter;
    const int firstPage = static_cast<int>(std::floor((body - kTitle) / kDetail));
    const int otherPages = static_cast<int>(std::floor(body / kDetail));
    int expectedPages = 1;
    // Ceiling division for the rows left after page one: a single leftover row gives (1 +
    // otherPages - 1) / otherPages = 1 more page. With no rows the count stays at 1, as the frame
    // still prints.
    if (n > firstPage)
        expectedPages += (n - firstPage + otherPages - 1) / otherPages;
    ASSERT_EQ(doc.pageCount(), expectedPages);

    // The id expected on the following row, so next - 1 rows have been seen so far; the last page
    // may hold fewer rows than its capacity.
    int next = 1;
    for (int p = 0; p < doc.pageCount(); ++p) {
        auto ids = named(doc.pages[size_t(p)], QStringLiteral("id"));
        int capacity = p == 0 ? firstPage : otherPages;
        int expectedRows = std::min(capacity, n - (next - 1));
        ASSERT_EQ(static_cast<int>(ids.size()), expectedRows) << "page " << p + 1;
        double lastBottom = 0;
        for (const Primitive* id : ids) {
            EXPECT_EQ(id->text, QString::number(next++));
            EXPECT_LE(id->rectMm.bottom(), 297 - 10 - kPageFooter + 1e-6) << "overlaps the page footer";
            EXPECT_GE(id->rectMm.top(), lastBottom - 1e-6);
            lastBottom = id->rectMm.bottom();
        }
    }
    EXPECT_EQ(next, n + 1);
}

INSTANTIATE_TEST_SUITE_P(RowCounts, PageBreaks,
                         ::testing::Values(PageBreakCase{0}, PageBreakCase{1}, PageBreakCase{46}, PageBreakCase{47},
                                           PageBreakCase{96}, PageBreakCase{97}, PageBreakCase{250}));

TEST(Prerender, PrintsTitleOnlyOnTheFirstPageAndHeadersOnEveryPage)
{
    auto ds = numberedRows(120);
    Document doc = render(listing(), ds);
    ASSERT_GE(doc.pageCount(), 3);
    for (int p = 0; p < doc.pageCount(); ++p) {
        const Page& page = doc.pages[size_t(p)];
        EXPECT_EQ(findText(page, QStringLiteral("Relação de Itens")) != nullptr, p == 0);
        ASSERT_NE(findText(page, QStringLiteral("Código")), nullptr);
        const Primitive* footer = named(page, QStringLiteral("pagina")).front();
        EXPECT_DOUBLE_EQ(footer->rectMm.top(), 297 - 10 - kPageFooter);
    }
    // On the first page the page header stands below the title.
    EXPECT_DOUBLE_EQ(findText(doc.pages[0], QStringLiteral("Transporte:"))->rectMm.top(), 10 + kTitle);
    EXPECT_DOUBLE_EQ(findText(doc.pages[1], QStringLiteral("Transporte:"))->rectMm.top(), 10);
}

// With three pages and a first number of 7, the footers read 7 de 9, 8 de 9 and 9 de 9: the total
// shown is the last page's number, not the count of sheets.
TEST(Prerender, PageNumbersShowPageOfPagesAndStartAtTheFirstNumberGiven)
{
    for (int first : {1, 7}) {
        auto ds = numberedRows(120);
        ReportDefinition def = listing();
        def.firstPageNumber = first;
        Document doc = render(def, ds);
        ASSERT_EQ(doc.pageCount(), 3);
        for (int p = 0; p < 3; ++p) {
            EXPECT_EQ(doc.pages[size_t(p)].number, first + p);
            EXPECT_EQ(namedText(doc.pages[size_t(p)], QStringLiteral("pagina")),
                      QStringLiteral("Página %1 de %2").arg(first + p).arg(first + 2));
        }
    }
}

TEST(Prerender, SystemFieldsPrintPageNumberCountAndPrintTime)
{
    auto ds = numberedRows(60);
    ReportDefinition def = listing();
    def.pageFooter->add(Element::system(Element::SystemValue::PageNumber, {60, 0, 20, 4}, QStringLiteral("Pag.: ")).named(QStringLiteral("n")));
    def.pageFooter->add(Element::system(Element::SystemValue::PageCount, {80, 0, 10, 4}).named(QStringLiteral("m")));
    def.pageFooter->add(Element::system(Element::SystemValue::PrintDate, {0, 4, 40, 4}, QStringLiteral("Emissão: ")).named(QStringLiteral("d")));
    def.pageFooter->add(Element::system(Element::SystemValue::PrintDateTime, {40, 4, 60, 4}).named(QStringLiteral("dt")));
    def.pageFooter->add(Element::system(Element::SystemValue::PrintTime, {100, 4, 30, 4}).named(QStringLiteral("t")));
    Document doc = render(def, ds);
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_EQ(namedText(doc.pages[1], QStringLiteral("n")), QStringLiteral("Pag.: 2"));
    // The count is checked on page one, where it can be known only after the later pages have been
    // laid out.
    EXPECT_EQ(namedText(doc.pages[0], QStringLiteral("m")), QStringLiteral("2"));
    EXPECT_EQ(namedText(doc.pages[0], QStringLiteral("d")), QStringLiteral("Emissão: 05/03/2026"));
    EXPECT_EQ(namedText(doc.pages[0], QStringLiteral("dt")), QStringLiteral("05/03/2026 14:07:09"));
    EXPECT_EQ(namedText(doc.pages[0], QStringLiteral("t")), QStringLiteral("14:07:09"));
}

// With no rows one page still comes out, with its frame, its page number and a carried total of
// 0,00. The same data source is rendered twice, so a run must leave it usable for the next.
TEST(Prerender, EmptyDataPrintsTheFrameOrNothingWhenAsked)
{
    auto ds = numberedRows(0);
    ReportDefinition def = listing();
    Document doc = render(def, ds);
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(namedText(doc.pages[0], QStringLiteral("pagina")), QStringLiteral("Página 1 de 1"));
    EXPECT_EQ(namedText(doc.pages[0], QStringLiteral("aTransportar")), QStringLiteral("0,00"));
    EXPECT_TRUE(named(doc.pages[0], QStringLiteral("id")).empty());

    def.printWhenEmpty = false;
    EXPECT_EQ(render(def, ds).pageCount(), 0);
}

TEST(Prerender, PageHeaderAndFooterCanSkipFirstAndLastPage)
{
    auto ds = numberedRows(120);
    ReportDefinition def = listing();
    def.pageHeader->printOnFirstPage = false;
    def.pageFooter->printOnLastPage = false;
    Document doc = render(def, ds);
    ASSERT_EQ(doc.pageCount(), 3);
    EXPECT_EQ(findText(doc.pages[0], QStringLiteral("Transporte:")), nullptr);
    EXPECT_NE(findText(doc.pages[1], QStringLiteral("Transporte:")), nullptr);
    EXPECT_TRUE(named(doc.pages[1], QStringLiteral("pagina")).size() == 1);
    EXPECT_TRUE(named(doc.pages[2], QStringLiteral("pagina")).empty());
}

// ---- carried totals ----

TEST(Prerender, CarriedTotalsMoveFromEachPageFooterToTheNextPageHeader)
{
    auto ds = numberedRows(150);
    Document doc = render(listing(), ds);
    ASSERT_EQ(doc.pageCount(), 4);
    // Rebuilds the running sum from the printed ids, each row being worth 1.5 times its id. The
    // header must show the sum before the page's rows and the footer the sum including them, so
    // page one's header reads 0,00 and each later header repeats the footer before it.
    double carried = 0;
    for (int p = 0; p < doc.pageCount(); ++p) {
        const Page& page = doc.pages[size_t(p)];
        EXPECT_EQ(namedText(page, QStringLiteral("transporte")), money(carried)) << "page " << p + 1;
        for (const Primitive* id : named(page, QStringLiteral("id")))
            carried += id->text.toInt() * 1.5;
        EXPECT_EQ(namedText(page, QStringLiteral("aTransportar")), money(carried)) << "page " << p + 1;
    }
    EXPECT_EQ(money(carried), money(150 * 151 / 2 * 1.5));
}

// Cents added 100,000 times end on 1000 exactly (a double sum ends on 999.999999999236), in the
// totals carried from page to page as in the total of the report; amounts whose double sum has
// more than fifteen digits keep their cents.
TEST(Prerender, RunningAndCarriedTotalsAreExactInMoney)
{
    struct Case {
        double value;
        int rows;
        FieldFormat format;
        QString total;
    };
    // The first format prints twelve decimals without a thousands separator, so that a tiny
    // rounding error becomes visible; with two decimals 999.999999999236 would still print as
    // 1000,00.
    const std::vector<Case> cases{
        {0.01, 100000, FieldFormat::number(12, false), QStringLiteral("1000,000000000000")},
        {12345678.91, 1000, FieldFormat::number(2), QStringLiteral("12.345.678.910,00")},
    };
    for (const Case& c : cases) {
        MemoryDataSource ds({QStringLiteral("VALOR")});
        ds.reserve(static_cast<size_t>(c.rows));
        for (int i = 0; i < c.rows; ++i)
            ds.addRow({QVariant(c.value)});
        ReportDefinition def;
        def.detail = Band(kDetail);
        def.detail->add(Element::field(QStringLiteral("VALOR"), {0, 0, 40, 5}).named(QStringLiteral("valor")));
        def.pageFooter = Band(kPageFooter);
        def.pageFooter->add(Element::calculated(Element::Function::Sum, Element::Scope::Carried, QStringLiteral("VALOR"),
                                                {150, 0, 40, 5}, c.format)
                                .named(QStringLiteral("aTransportar")));
        def.summary = Band(6);
        def.summary->add(Element::calculated(Element::Function::Sum, Element::Scope::Report, QStringLiteral("VALOR"),
                                             {150, 0, 40, 5}, c.format)
                             .named(QStringLiteral("total")));
        Document doc = render(def, ds);
        ASSERT_GT(doc.pageCount(), 2);
        EXPECT_EQ(namedText(doc.pages.back(), QStringLiteral("total")), c.total);
        // By the last page the carried total has taken in all the rows, so it equals the report
        // total. The loop below therefore stops one page earlier.
        EXPECT_EQ(namedText(doc.pages.back(), QStringLiteral("aTransportar")), c.total);
        // Each page carries exactly the rows printed so far.
        std::int64_t rows = 0;
        for (int p = 0; p + 1 < doc.pageCount(); ++p) {
            rows += static_cast<std::int64_t>(named(doc.pages[size_t(p)], QStringLiteral("valor")).size());
            // Multiplying the Money amount by the row count keeps the expectation exact, where
            // adding doubles would bring in the very error under test.
            base::Money carried = base::Money::fromDouble(c.value).times(rows);
            EXPECT_EQ(namedText(doc.pages[size_t(p)], QStringLiteral("aTransportar")),
                      c.format.formatNumber(carried.toDouble()))
                << "page " << p + 1;
        }
    }
}

// Some of these totals print above the rows they cover: the report sum sits in the title of page
// one and the row count in the page header. Their values are not known when their bands are
// placed, so they have to be filled in afterwards.
TEST(Prerender, PageAndReportTotalsAreFilledInWhereverTheyPrint)
{
    auto ds = numberedRows(120);
    ReportDefinition def = listing();
    def.titleBand->add(Element::calculated(Element::Function::Sum, Element::Scope::Report, QStringLiteral("VALOR"), {150, 10, 40, 5})
                           .named(QStringLiteral("totalGeral")));
    def.pageHeader->add(Element::calculated(Element::Function::Count, Element::Scope::Page, {}, {0, 5, 20, 5}, FieldFormat::number(0))
                            .named(QStringLiteral("linhasNoTopo")));
    def.pageFooter->add(Element::calculated(Element::Function::Sum, Element::Scope::Page, QStringLiteral("VALOR"), {150, 4, 40, 4})
                            .named(QStringLiteral("totalPagina")));
    def.summary = Band(6);
    def.summary->add(Element::calculated(Element::Function::Count, Element::Scope::Report, {}, {0, 0, 20, 5}, FieldFormat::number(0))
                         .named(QStringLiteral("linhas")));
    Document doc = render(def, ds);

    EXPECT_EQ(namedText(doc.pages[0], QStringLiteral("totalGeral")), money(120 * 121 / 2 * 1.5));
    EXPECT_EQ(namedText(doc.pages.back(), QStringLiteral("linhas")), QStringLiteral("120"));
    for (const Page& page : doc.pages) {
        auto ids = named(page, QStringLiteral("id"));
        // The page sum restarts on each page, unlike the carried total, so it is rebuilt here from
        // the page's own ids.
        double sum = 0;
        for (const Primitive* id : ids)
            sum += id->text.toInt() * 1.5;
        EXPECT_EQ(namedText(page, QStringLiteral("totalPagina")), money(sum));
        EXPECT_EQ(namedText(page, QStringLiteral("linhasNoTopo")), QString::number(ids.size()));
    }
}

// ---- groups ----

namespace {

// The rows are sorted so that those of a state, and of a city within it, stand together, as the
// grouping tests expect one footer per key. BH and Santos have two rows each, which makes their
// city totals real sums: 10.10 + 0.20 and 3 + 4.5.
MemoryDataSource cities()
{
    MemoryDataSource ds({QStringLiteral("UF"), QStringLiteral("CIDADE"), QStringLiteral("VALOR")});
    struct R { const char* uf; const char* city; double v; };
    const R rows[] = {{"MG", "BH", 10.10}, {"MG", "BH", 0.20}, {"MG", "Uberaba", 5}, {"RJ", "Niterói", 1.25},
                      {"SP", "Campinas", 2}, {"SP", "Santos", 3}, {"SP", "Santos", 4.5}};
    for (const R& r : rows)
        ds.addRow({QString::fromUtf8(r.uf), QString::fromUtf8(r.city), r.v});
    return ds;
}

// Two levels, listed from the outside in: state, then city. The outer group has a header and a
// footer, the inner one a footer alone, and a report total follows in the summary.
ReportDefinition groupedByStateAndCity()
{
    ReportDefinition def;
    def.detail = Band(5);
    def.detail->add(Element::field(QStringLiteral("CIDADE"), {0, 0, 50, 5}).named(QStringLiteral("cidade")));
    def.detail->add(Element::field(QStringLiteral("VALOR"), {60, 0, 30, 5}, FieldFormat::number(2)));

    Group uf = Group::byField(QStringLiteral("UF"));
    uf.header = Band(6);
    uf.header->add(Element::field(QStringLiteral("UF"), {0, 0, 20, 6}).named(QStringLiteral("ufCabecalho")));
    // A group sum in the header prints before the rows it adds up; the test compares it with the
    // same sum in the footer.
    uf.header->add(Element::calculated(Element::Function::Sum, Element::Scope::Group, QStringLiteral("VALOR"), {60, 0, 30, 6})
                       .named(QStringLiteral("ufTotalAntecipado")));
    uf.footer = Band(6);
    uf.footer->add(Element::field(QStringLiteral("UF"), {0, 0, 20, 6}).named(QStringLiteral("ufRodape")));
    uf.footer->add(Element::calculated(Element::Function::Sum, Element::Scope::Group, QStringLiteral("VALOR"), {60, 0, 30, 6})
                       .named(QStringLiteral("ufTotal")));
    uf.footer->add(Element::calculated(Element::Function::Count, Element::Scope::Group, {}, {100, 0, 20, 6}, FieldFormat::number(0))
                       .named(QStringLiteral("ufLinhas")));

    Group city = Group::byExpression(QStringLiteral("cidade"), [](const DataSource& d) { return d.value(QStringLiteral("CIDADE")); });
    city.footer = Band(5);
    // The trailing 1 picks the group level, counted from the outermost at 0, so this sums a city's
    // rows; the state totals leave it out and get the outer group.
    city.footer->add(Element::calculated(Element::Function::Sum, Element::Scope::Group, QStringLiteral("VALOR"), {60, 0, 30, 5},
                                         FieldFormat::number(2), 1)
                         .named(QStringLiteral("cidadeTotal")));
    // The list takes copies, so the bands have to be filled before this line; later changes go
    // through def.groups.
    def.groups = {uf, city};
    def.summary = Band(6);
    def.summary->add(Element::calculated(Element::Function::Sum, Element::Scope::Report, QStringLiteral("VALOR"), {60, 0, 30, 6})
                         .named(QStringLiteral("total")));
    return def;
}

} // namespace

// A change of group shows only in the next row, yet the footer has to print the key of the rows it
// closes: MG's footer reads MG although the next row already says RJ. A change of state also
// closes the city under it, so the city footer comes first.
TEST(Prerender, GroupFootersCloseEachLevelWithItsSumsAndTheLastRowsKey)
{
    auto ds = cities();
    Document doc = render(groupedByStateAndCity(), ds);
    ASSERT_EQ(doc.pageCount(), 1);
    const Page& page = doc.pages[0];

    auto texts = [&](const QString& name) {
        std::vector<QString> out;
        for (const Primitive* p : named(page, name))
            out.push_back(p->text);
        return out;
    };
    using V = std::vector<QString>;
    EXPECT_EQ(texts(QStringLiteral("ufCabecalho")), (V{QStringLiteral("MG"), QStringLiteral("RJ"), QStringLiteral("SP")}));
    EXPECT_EQ(texts(QStringLiteral("ufRodape")), (V{QStringLiteral("MG"), QStringLiteral("RJ"), QStringLiteral("SP")}));
    // MG adds up 10.10 + 0.20 + 5 = 15.30 and SP 2 + 3 + 4.5 = 9.50; RJ has its single 1.25.
    EXPECT_EQ(texts(QStringLiteral("ufTotal")), (V{QStringLiteral("15,30"), QStringLiteral("1,25"), QStringLiteral("9,50")}));
    EXPECT_EQ(texts(QStringLiteral("ufTotalAntecipado")), texts(QStringLiteral("ufTotal")));
    EXPECT_EQ(texts(QStringLiteral("ufLinhas")), (V{QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("3")}));
    EXPECT_EQ(texts(QStringLiteral("cidadeTotal")),
              (V{QStringLiteral("10,30"), QStringLiteral("5,00"), QStringLiteral("1,25"), QStringLiteral("2,00"), QStringLiteral("7,50")}));
    EXPECT_EQ(texts(QStringLiteral("total")), (V{QStringLiteral("26,05")}));

    // Order on the page: the state footer follows its last city's footer.
    auto top = [&](const QString& name, size_t i) { return named(page, name)[i]->rectMm.top(); };
    // Index 1 is Uberaba, MG's last city; its footer precedes MG's footer, which precedes RJ's
    // header.
    EXPECT_LT(top(QStringLiteral("cidadeTotal"), 1), top(QStringLiteral("ufRodape"), 0));
    EXPECT_LT(top(QStringLiteral("ufRodape"), 0), top(QStringLiteral("ufCabecalho"), 1));
    EXPECT_LT(top(QStringLiteral("ufRodape"), 2), top(QStringLiteral("total"), 0));
}

// Three states give three pages, so the first group must not leave an empty page before it. The
// flag is set on the outer group alone, and the city changes inside MG and SP break no page.
TEST(Prerender, GroupCanStartOnANewPage)
{
    auto ds = cities();
    ReportDefinition def = groupedByStateAndCity();
    def.groups[0].startOnNewPage = true;
    Document doc = render(def, ds);
    ASSERT_EQ(doc.pageCount(), 3);
    EXPECT_EQ(namedText(doc.pages[1], QStringLiteral("ufCabecalho")), QStringLiteral("RJ"));
    EXPECT_EQ(namedText(doc.pages[2], QStringLiteral("ufCabecalho")), QStringLiteral("SP"));
}

struct KeepTogetherCase {
    bool keep;
    int headerPage;   // page of the second group's header (1-based)
};

class KeepTogether : public ::testing::TestWithParam<KeepTogetherCase> {};

// Group A: header 10 + 51 rows of 5 leaves 12 mm on a 277 mm page: room for the next header,
// not for the header and its first row.
TEST_P(KeepTogether, GroupHeaderMovesToTheNextPageWithItsFirstDetail)
{
    MemoryDataSource ds({QStringLiteral("G"), QStringLiteral("N")});
    for (int i = 0; i < 51; ++i)
        ds.addRow({QStringLiteral("A"), i});
    for (int i = 0; i < 3; ++i)
        ds.addRow({QStringLiteral("B"), i});
    ReportDefinition def;
    def.detail = Band(5);
    def.detail->add(Element::field(QStringLiteral("N"), {0, 0, 20, 5}).named(QStringLiteral("n")));
    Group g = Group::byField(QStringLiteral("G"));
    g.header = Band(10);
    g.header->add(Element::field(QStringLiteral("G"), {0, 0, 20, 10}).named(QStringLiteral("g")));
    g.keepHeaderWithFirstDetail = GetParam().keep;
    def.groups = {g};
    Document doc = render(def, ds);
    ASSERT_EQ(doc.pageCount(), 2);
    auto headersOn = [&](int page) {
        int count = 0;
        for (const Primitive* p : named(doc.pages[size_t(page - 1)], QStringLiteral("g")))
            count += p->text == QStringLiteral("B");
        return count;
    };
    EXPECT_EQ(headersOn(GetParam().headerPage), 1);
    // If B's header stays on page one it leaves 2 mm, too little for a 5 mm row, so the three rows
    // land on page two either way.
    EXPECT_EQ(named(doc.pages[1], QStringLiteral("n")).size(), 3u) << "the first row of B always moves";
}

// With the flag on, 10 + 5 = 15 mm do not fit in the 12 mm left, so B's header goes to page two;
// with it off, the 10 mm header alone still fits on page one.
INSTANTIATE_TEST_SUITE_P(Flag, KeepTogether, ::testing::Values(KeepTogetherCase{true, 2}, KeepTogetherCase{false, 1}));

// A page holds the 10 mm header and 53 rows of 5 mm, 275 of 277 mm, so 120 rows in one group take
// 53 + 53 + 14 and three pages. The header must appear once at the top margin of each, including
// those where the group merely goes on.
TEST(Prerender, RepeatedGroupHeaderReprintsOnEveryPageOfItsGroup)
{
    MemoryDataSource ds({QStringLiteral("G"), QStringLiteral("N")});
    for (int i = 0; i < 120; ++i)
        ds.addRow({QStringLiteral("A"), i});
    ReportDefinition def;
    def.detail = Band(5);
    def.detail->add(Element::field(QStringLiteral("N"), {0, 0, 20, 5}));
    Group g = Group::byField(QStringLiteral("G"));
    g.header = Band(10);
    g.header->add(Element::field(QStringLiteral("G"), {0, 0, 20, 10}).named(QStringLiteral("g")));
    g.repeatHeaderOnNewPage = true;
    def.groups = {g};
    Document doc = render(def, ds);
    ASSERT_EQ(doc.pageCount(), 3);
    for (const Page& p : doc.pages) {
        ASSERT_EQ(named(p, QStringLiteral("g")).size(), 1u);
        EXPECT_DOUBLE_EQ(named(p, QStringLiteral("g"))[0]->rectMm.top(), 10);
    }
}

TEST(Prerender, GroupHeaderThatBreaksThePageIsPrintedOnceAtTheTop)
{
    // Group A: header 10 + 53 rows of 5 leaves 2 mm; B's header goes to page 2.
    MemoryDataSource ds({QStringLiteral("G"), QStringLiteral("N")});
    for (int i = 0; i < 53; ++i)
        ds.addRow({QStringLiteral("A"), i});
    ds.addRow({QStringLiteral("B"), 0});
    ReportDefinition def;
    def.detail = Band(5);
    def.detail->add(Element::field(QStringLiteral("N"), {0, 0, 20, 5}));
    Group g = Group::byField(QStringLiteral("G"));
    g.header = Band(10);
    g.header->add(Element::field(QStringLiteral("G"), {0, 0, 20, 10}).named(QStringLiteral("g")));
    // With repeating on, the page break caused by B's header could itself print a header: a repeat
    // of A's, or B's a second time. Page two may carry just one, and it must be B's.
    g.repeatHeaderOnNewPage = true;
    g.keepHeaderWithFirstDetail = false;
    def.groups = {g};
    Document doc = render(def, ds);
    ASSERT_EQ(doc.pageCount(), 2);
    auto headers = named(doc.pages[1], QStringLiteral("g"));
    ASSERT_EQ(headers.size(), 1u);
    EXPECT_EQ(headers[0]->text, QStringLiteral("B"));
    EXPECT_DOUBLE_EQ(headers[0]->rectMm.top(), 10);
}

// ---- stretching memos ----

TEST(Prerender, StretchingMemoGrowsItsBandAndPushesWhatFollows)
{
    const QString longText = QStringLiteral("Documento sem lançamento contábil correspondente; ").repeated(6);
    MemoryDataSource ds({QStringLiteral("ID"), QStringLiteral("DESCRICAO")});
    ds.addRow({1, longText});
    ds.addRow({2, QStringLiteral("curta")});
    ReportDefinition def;
    def.detail = Band(6, true);
    def.detail->add(Element::field(QStringLiteral("ID"), {0, 0, 15, 5}).named(QStringLiteral("id")));
    def.detail->add(Element::memo(QStringLiteral("DESCRICAO"), {20, 0, 60, 5}).named(QStringLiteral("memo")));
    def.detail->add(Element::line({0, 5.5, 190, 0}).named(QStringLiteral("sob")));
    Document doc = render(def, ds);
    const Page& page = doc.pages[0];

    auto memos = named(page, QStringLiteral("memo"));
    ASSERT_EQ(memos.size(), 2u);
    // The needed height is measured with the memo's own font and width, so the check does not hang
    // on particular font metrics. The memo is elements[1] because it was added second.
    TextMeasurer m;
    const int font = m.fontId(def.detail->elements[1].style.font);
    const double need = m.wrappedHeightMm(font, 60, longText);
    EXPECT_GT(need, 3 * m.lineHeightMm(font)) << "the sample text must wrap onto several lines";
    EXPECT_GE(memos[0]->rectMm.height(), need);
    EXPECT_TRUE(memos[0]->flags & Qt::TextWordWrap);
    // Growth over the designed height of 5 mm; the band and what lies below the memo must move by
    // the same amount.
    const double growth = memos[0]->rectMm.height() - 5;

    auto ids = named(page, QStringLiteral("id"));
    EXPECT_NEAR(ids[1]->rectMm.top() - ids[0]->rectMm.top(), 6 + growth, 1e-9);
    EXPECT_DOUBLE_EQ(memos[1]->rectMm.height(), 5) << "a short text keeps the memo's height";

    const Primitive* line = nullptr;
    for (const Primitive& p : page.primitives)
        if (p.kind == Primitive::Kind::Line && p.element == QStringLiteral("sob")) {
            line = &p;
            break;
        }
    ASSERT_NE(line, nullptr);
    // The line was placed at 5.5 mm, under the memo's designed bottom at 5 mm, so it is shifted;
    // 10 is the top margin.
    EXPECT_NEAR(line->rectMm.top(), 10 + 5.5 + growth, 1e-9) << "an element below the memo moves down";
}

TEST(Prerender, MemoInAFixedBandKeepsItsHeight)
{
    MemoryDataSource ds({QStringLiteral("DESCRICAO")});
    ds.addRow({QStringLiteral("palavra ").repeated(80)});
    ds.addRow({QStringLiteral("x")});
    ReportDefinition def;
    def.detail = Band(6);
    def.detail->add(Element::memo(QStringLiteral("DESCRICAO"), {0, 0, 60, 5}).named(QStringLiteral("memo")));
    Document doc = render(def, ds);
    auto memos = named(doc.pages[0], QStringLiteral("memo"));
    ASSERT_EQ(memos.size(), 2u);
    EXPECT_DOUBLE_EQ(memos[0]->rectMm.height(), 5);
    EXPECT_DOUBLE_EQ(memos[1]->rectMm.top() - memos[0]->rectMm.top(), 6);
}

// The 54 short rows use 270 of 277 mm. The last row would fit at its designed 5 mm, so it moves
// only because the break is decided on its stretched height.
TEST(Prerender, StretchedRowThatNoLongerFitsMovesWholeToTheNextPage)
{
    MemoryDataSource ds({QStringLiteral("DESCRICAO")});
    for (int i = 0; i < 54; ++i)
        ds.addRow({QStringLiteral("x")});
    ds.addRow({QStringLiteral("palavra ").repeated(60)});
    ReportDefinition def;
    def.detail = Band(5, true);
    def.detail->add(Element::memo(QStringLiteral("DESCRICAO"), {0, 0, 60, 5}).named(QStringLiteral("memo")));
    Document doc = render(def, ds);
    ASSERT_EQ(doc.pageCount(), 2);
    auto second = named(doc.pages[1], QStringLiteral("memo"));
    ASSERT_EQ(second.size(), 1u);
    EXPECT_DOUBLE_EQ(second[0]->rectMm.top(), 10);
    EXPECT_GT(second[0]->rectMm.height(), 5);
}

// A row taller than a whole body cannot just move to the next page, so its memo is divided over
// several. The numbered words are distinct, so a word lost, repeated or out of order at a division
// shows when the parts are joined.
TEST(Prerender, MemoLongerThanAPageGoesOnOverTheFollowingPages)
{
    QStringList words;
    for (int i = 0; i < 1500; ++i)
        words << QStringLiteral("palavra%1").arg(i);
    const QString longText = words.join(u' ');
    MemoryDataSource ds({QStringLiteral("ID"), QStringLiteral("DESCRICAO")});
    ds.addRow({1, longText});
    ds.addRow({2, QStringLiteral("curta")});
    ReportDefinition def;
    def.pageHeader = Band(10);
    def.pageHeader->add(Element::label(QStringLiteral("Cabeçalho"), {0, 0, 50, 5}).named(QStringLiteral("cab")));
    def.pageFooter = Band(8);
    def.pageFooter->add(Element::system(Element::SystemValue::PageNumber, {0, 0, 20, 5}));
    def.detail = Band(7, true);
    def.detail->add(Element::field(QStringLiteral("ID"), {0, 0, 15, 5}).named(QStringLiteral("id")));
    def.detail->add(Element::memo(QStringLiteral("DESCRICAO"), {20, 0, 120, 5}).named(QStringLiteral("memo")));
    def.detail->add(Element::line({0, 6, 190, 0}).named(QStringLiteral("sob")));
    Document doc = render(def, ds);
    ASSERT_GE(doc.pageCount(), 3);

    // The body runs from 20 mm, margin plus page header, to 279 mm, above the 8 mm footer.
    const double bodyBottom = 297 - 10 - 8;
    QStringList parts;
    for (const Page& page : doc.pages) {
        EXPECT_EQ(named(page, QStringLiteral("cab")).size(), 1u) << "every page keeps its frame";
        for (const Primitive* m : named(page, QStringLiteral("memo"))) {
            EXPECT_LE(m->rectMm.bottom(), bodyBottom + 1e-6);
            if (m->text != QStringLiteral("curta"))
                parts << m->text;
        }
    }
    // The count allows one piece per page, so the long text must reach the document's last page
    // and the second row must still fit there.
    EXPECT_EQ(parts.size(), doc.pageCount());
    EXPECT_EQ(parts.join(u' ').simplified(), longText) << "no word lost or repeated";
    EXPECT_EQ(named(doc.pages[0], QStringLiteral("id")).size(), 1u);
    EXPECT_DOUBLE_EQ(named(doc.pages[1], QStringLiteral("memo"))[0]->rectMm.top(), 20) << "goes on at the top of the body";

    const Page& last = doc.pages.back();
    const Primitive* lastPart = named(last, QStringLiteral("memo"))[0];
    const Primitive* line = nullptr;
    for (const Primitive& p : last.primitives)
        if (p.element == QStringLiteral("sob")) {
            line = &p;
            break;
        }
    ASSERT_NE(line, nullptr) << "the line under the memo follows its last part";
    // The designed gap is kept: the memo ends at 5 mm and the line stands at 6 mm, so the line
    // comes 1 mm below the last piece.
    EXPECT_NEAR(line->rectMm.top(), lastPart->rectMm.bottom() + 1, 1e-6);
    auto ids = named(last, QStringLiteral("id"));
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(ids[0]->text, QStringLiteral("2"));
    EXPECT_GE(ids[0]->rectMm.top(), line->rectMm.top());
}

// ---- page setup ----

struct PaperCase {
    PageSetup setup;
    double width;
    double height;
};

class Paper : public ::testing::TestWithParam<PaperCase> {};

TEST_P(Paper, DocumentPagesTakeTheSheetAsItLies)
{
    // The last check reads page two as a full page, so the rows must suffice to fill two pages on
    // the tallest sheet, 297 mm.
    auto ds = numberedRows(300);
    ReportDefinition def = listing();
    def.page = GetParam().setup;
    Document doc = render(def, ds);
    EXPECT_NEAR(doc.pageSizeMm.width(), GetParam().width, 1e-9);
    EXPECT_NEAR(doc.pageSizeMm.height(), GetParam().height, 1e-9);
    EXPECT_EQ(doc.landscape(), GetParam().width > GetParam().height);
    const double bottom = GetParam().height - def.page.margins.bottom() - kPageFooter;
    for (const Page& p : doc.pages) {
        EXPECT_EQ(p.sizeMm, doc.pageSizeMm);
        EXPECT_DOUBLE_EQ(named(p, QStringLiteral("pagina"))[0]->rectMm.top(), bottom);
        for (const Primitive* id : named(p, QStringLiteral("id")))
            EXPECT_LE(id->rectMm.bottom(), bottom + 1e-6);
    }
    // Pages after the first hold as many rows as the body height allows.
    const double body = GetParam().height - def.page.margins.top() - def.page.margins.bottom() - kPageHeader - kColumnHeader - kPageFooter;
    EXPECT_EQ(static_cast<int>(named(doc.pages[1], QStringLiteral("id")).size()), static_cast<int>(std::floor(body / kDetail)));
}

// Orientation decides which side lies across, whatever the order given: 297 by 150 in the default
// portrait becomes 150 wide, and 150 by 297 in landscape becomes 297 wide.
INSTANTIATE_TEST_SUITE_P(Sheets, Paper,
                         ::testing::Values(PaperCase{PageSetup::a4(), 210, 297},
                                           PaperCase{PageSetup::a4(PageSetup::Orientation::Landscape), 297, 210},
                                           PaperCase{PageSetup::letter(), 215.9, 279.4},
                                           PaperCase{PageSetup::custom({297, 150}), 150, 297},
                                           PaperCase{PageSetup::custom({150, 297}, PageSetup::Orientation::Landscape), 297, 150}));

// Neither mistake is reported while the setup is being filled in; the error comes when a size is
// asked for. Left and right margins of 110 mm add up to 220, more than the 210 mm sheet.
TEST(PageSetupTest, RefusesMarginsThatLeaveNoRoomAndCustomPaperWithoutSize)
{
    PageSetup p = PageSetup::custom({});
    EXPECT_THROW(p.sizeMm(), ReportError);
    PageSetup q = PageSetup::a4();
    q.margins = QMarginsF(110, 10, 110, 10);
    EXPECT_THROW(q.contentRectMm(), ReportError);
}

// ---- errors ----

TEST(Prerender, MissingFieldNamesTheElementAndTheField)
{
    auto ds = numberedRows(3);
    ReportDefinition def = listing();
    def.detail->add(Element::field(QStringLiteral("CFOP"), {120, 0, 20, 5}).named(QStringLiteral("colunaCfop")));
    try {
        render(def, ds);
        FAIL() << "no error for a missing field";
    } catch (const ReportError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("colunaCfop"))) << e.what();
        // The search is case-sensitive, so the element's name colunaCfop cannot satisfy it; the
        // field name itself must be in the message.
        EXPECT_TRUE(e.message().contains(QStringLiteral("CFOP"))) << e.what();
    }
}

// Covers a group keyed on a field the data lacks, and a group sum in a definition that has no
// groups. The message has to carry the offending name, so that the faulty part of a larger report
// can be found.
TEST(Prerender, RefusesGroupsAndTotalsThatNameNothingThatExists)
{
    auto ds = numberedRows(3);
    {
        ReportDefinition def = listing();
        def.groups = {Group::byField(QStringLiteral("UF"))};
        try {
            render(def, ds);
            FAIL();
        } catch (const ReportError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("UF"))) << e.what();
        }
    }
    {
        ReportDefinition def = listing();
        def.detail->add(Element::calculated(Element::Function::Sum, Element::Scope::Group, QStringLiteral("VALOR"), {0, 0, 1, 1})
                            .named(QStringLiteral("semGrupo")));
        try {
            render(def, ds);
            FAIL();
        } catch (const ReportError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("semGrupo"))) << e.what();
        }
    }
}

// setText changes the definition, so it has to come before render. The document in the first check
// is a temporary that ends with its expression, so the pointer found in it is compared with null
// and not kept.
TEST(ReportDefinitionTest, SetsRunTimeCaptionsByNameAndRefusesUnknownNames)
{
    ReportDefinition def = listing();
    def.setText(QStringLiteral("titulo"), QStringLiteral("EMPRESA DEMO"));
    auto ds = numberedRows(1);
    EXPECT_NE(findText(render(def, ds).pages[0], QStringLiteral("EMPRESA DEMO")), nullptr);
    EXPECT_THROW(def.setText(QStringLiteral("pplbEmpresa"), QStringLiteral("x")), ReportError);
}

// ---- elements ----

TEST(Prerender, FramesBackgroundsImagesAndBarcodesBecomePrimitives)
{
    MemoryDataSource ds({QStringLiteral("LINHA")});
    ds.addRow({QStringLiteral("34191.79001")});
    ReportDefinition def;
    def.detail = Band(30);
    Element framed = Element::label(QStringLiteral("caixa"), {0, 0, 40, 6}).named(QStringLiteral("caixa"));
    framed.style.frame = Frame::all(0.3);
    framed.style.background = Qt::lightGray;
    def.detail->add(framed);
    Element under = Element::label(QStringLiteral("sublinhado"), {50, 0, 40, 6}).named(QStringLiteral("sub"));
    under.style.frame.sides = Frame::Bottom;
    def.detail->add(under);
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    def.detail->add(Element::image(logo, {100, 0, 30, 15}).named(QStringLiteral("logo")));
    QString seen;
    // The generator captures seen by reference, so seen has to be alive while render runs. It
    // draws 4 pixels per unit of the size it is handed, so a size of 100 by 13 would give 400 by
    // 52 pixels.
    def.detail->add(Element::barcode(QStringLiteral("LINHA"), {0, 10, 100, 13},
                                     [&](const QString& value, QSizeF size) {
                                         seen = value;
                                         QImage img(int(size.width() * 4), int(size.height() * 4), QImage::Format_Mono);
                                         img.fill(0);
                                         return img;
                                     })
                        .named(QStringLiteral("barras")));
    def.detail->add(Element::barcode({}, {0, 24, 60, 5}, {}, QStringLiteral("sem gerador")).named(QStringLiteral("vazio")));
    def.detail->add(Element::label(QStringLiteral("azul"), {140, 0, 20, 5}).colored(Qt::blue).named(QStringLiteral("azul")));
    // The data has no such field, so this would raise the missing-field error if hidden elements
    // were looked up.
    def.detail->add(Element::field(QStringLiteral("NAO_EXISTE"), {140, 5, 20, 5}).hidden().named(QStringLiteral("desligado")));
    Document doc = render(def, ds);
    const Page& page = doc.pages[0];

    std::map<QString, std::vector<Primitive::Kind>> kinds;
    for (const Primitive& p : page.primitives)
        kinds[p.element].push_back(p.kind);
    using K = Primitive::Kind;
    // Background rectangle first, then the text, then the frame as a second rectangle; a frame
    // with a single side becomes a line instead, as for sub.
    EXPECT_EQ(kinds[QStringLiteral("caixa")], (std::vector<K>{K::Rect, K::Text, K::Rect}));
    EXPECT_EQ(kinds[QStringLiteral("sub")], (std::vector<K>{K::Text, K::Line}));
    EXPECT_EQ(kinds[QStringLiteral("logo")], (std::vector<K>{K::Image}));
    EXPECT_EQ(kinds[QStringLiteral("barras")], (std::vector<K>{K::Image}));
    EXPECT_EQ(kinds[QStringLiteral("vazio")], (std::vector<K>{K::Text, K::Rect}));
    EXPECT_EQ(seen, QStringLiteral("34191.79001"));
    EXPECT_EQ(findText(page, QStringLiteral("azul"))->color, QColor(Qt::blue));
    EXPECT_EQ(kinds.count(QStringLiteral("desligado")), 0u) << "a hidden element prints nothing and needs no field";
    // The element's position 0, 0 is moved by the 10 mm margins into sheet coordinates.
    EXPECT_EQ(findText(page, QStringLiteral("caixa"))->rectMm, QRectF(10, 10, 40, 6));
}
