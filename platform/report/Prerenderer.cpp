/*
 * A report definition and its rows become a Document of positioned primitives in one forward pass
 * over the data. The Engine first compiles the bands, turning field names into slots of a row
 * buffer and totals into accumulators, then walks the rows and closes and opens groups where keys
 * change. `place` measures a band, breaks the page if needed and emits it at the running height.
 * Totals and page counts not yet known are emitted as empty texts and filled in later by index, so
 * emitted primitives must keep their positions.
 */
#include "report/Prerenderer.h"

#include "base/Money.h"
#include "report/ReportError.h"
#include "report/TextMeasurer.h"

#include <QGuiApplication>

#include <algorithm>

namespace report {
namespace {

// Memo heights are measured on a reference device; printers and screens lay text out a hair
// wider or narrower, so a stretched memo keeps a little room.
constexpr double kMemoSlack = 1.02;
// Keeps rounding in sums of millimetres from pushing a band that exactly fills the page onto the
// next one.
constexpr double kEpsilon = 1e-6;

// A visible element with its names already resolved to indexes; -1 means that it has none. The
// pointer leads into the report definition, which must outlive the run.
struct CompiledElement {
    const Element* element = nullptr;
    int slot = -1;   // the field's place in the row buffer
    int acc = -1;    // the accumulator of a calculated element
    int font = -1;   // measured fonts (memos) only
};

// A null `band` stands for one that is absent or disabled, and callers test it before placing the
// band.
struct CompiledBand {
    const Band* band = nullptr;
    std::vector<CompiledElement> elements;
    bool measures = false; // has memos whose text decides the height
    int condition = -1;    // the slot of the band's print-when field
};

// Decides whether a print-when value lets its band print. Null, false, an empty string and zero do
// not; the string "0" is not empty, so it does. Types not listed count as true unless null.
bool holdsSomething(const QVariant& v)
{
    if (v.isNull())
        return false;
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::QString:
        return !v.toString().isEmpty();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return v.toDouble() != 0.0;
    default:
        return true;
    }
}

// Where a text waits for its value. Indexes are kept rather than pointers because the pages and
// their primitives are in vectors that grow; `page` is the index in the document, not the printed
// number.
struct Pending {
    int page;
    int primitive;
    const Element* element;
};

// The running state of one calculated element. The scope does not affect what is added, only when
// the accumulator is closed and started again.
struct Accumulator {
    Element::Function function = Element::Function::Sum;
    Element::Scope scope = Element::Scope::Report;
    int level = 0;
    int slot = -1;
    // Exact in money: a total carried over a thousand pages ends where the rows add up to.
    base::MoneySum sum;
    long long count = 0;
    std::vector<Pending> pending;

    double value() const
    {
        return function == Element::Function::Count ? static_cast<double>(count) : sum.value();
    }
};

// The result of measuring one band, with index i matching the band's element i. The Engine has a
// single one, overwritten by each measurement, so it must be used before another band is placed.
struct Layout {
    double height = 0;
    std::vector<double> shift;
    std::vector<double> grow;
    std::vector<QString> texts;
};

using Row = std::vector<QVariant>;

// Good for a single run: `run` moves the document out, and the slots, accumulators and compiled
// bands are not reset.
class Engine {
public:
    Engine(const ReportDefinition& def, DataSource& data, QDateTime printTime)
        : def_(def), data_(data), printTime_(std::move(printTime)), content_(def.page.contentRectMm()),
          pageSize_(def.page.sizeMm())
    {
    }

    Document run()
    {
        compile();
        doc_.title = def_.title;
        doc_.pageSizeMm = pageSize_;
        data_.first();
        // The result then has a title and a size but no pages.
        if (data_.eof() && !def_.printWhenEmpty)
            return std::move(doc_);

        const int levels = static_cast<int>(def_.groups.size());
        // Sized only after `compile`, which is what adds the slots.
        Row cur(slots_.size()), prev(slots_.size());
        Row curKeys(static_cast<size_t>(levels)), prevKeys(static_cast<size_t>(levels));
        groupRows_.assign(static_cast<size_t>(levels), Row{});
        emptyRow_.assign(slots_.size(), QVariant());
        bool haveRows = false;
        bool more = !data_.eof();
        // The first row is read before the first page starts, because the title and header bands
        // may show its fields.
        if (more)
            readRow(cur, curKeys);
        currentRow_ = more ? &cur : &emptyRow_;

        startPage();
        while (more) {
            // The outermost group level whose key changed, or `levels` when none did. With two
            // groups, (A, 1) to (A, 2) gives 1 and renews the inner group only; (A, 2) to (B, 2)
            // gives 0 and renews both, although the inner key is the same. Before the first row it
            // is 0, which opens all of them.
            int brk = 0;
            if (haveRows) {
                brk = levels;
                for (int l = 0; l < levels; ++l)
                    if (curKeys[static_cast<size_t>(l)] != prevKeys[static_cast<size_t>(l)]) {
                        brk = l;
                        break;
                    }
                // The footers get the previous row, the last one that belongs to the groups being
                // closed.
                closeGroups(brk, prev);
            }
            openGroups(brk, cur, haveRows);
            placeDetail(cur);
            // The swap keeps the row just placed in `prev` without copying it. `currentRow_`
            // points to the buffer and not to its contents, so it has to be set again after the
            // swap.
            std::swap(cur, prev);
            std::swap(curKeys, prevKeys);
            haveRows = true;
            currentRow_ = &prev;
            data_.next();
            more = !data_.eof();
            if (more) {
                readRow(cur, curKeys);
                currentRow_ = &cur;
            }
        }
        if (haveRows)
            closeGroups(0, prev);
        // The summary and the last page's footer show the last row, or nulls when there were none.
        currentRow_ = haveRows ? &prev : &emptyRow_;
        if (summary_.band)
            place(summary_, *currentRow_);
        // The footer has to be emitted before `finish`, since it may hold totals and page counts
        // that are filled in there.
        endPage(true);
        finish();
        return std::move(doc_);
    }

private:
    // ---- compiling: fields to row slots, totals to accumulators, memo fonts to metrics ----

    void compile()
    {
        // All bands are compiled before any row is read, so a missing field stops the report
        // before the first page is built.
        title_ = compileBand(def_.titleBand);
        pageHeader_ = compileBand(def_.pageHeader);
        columnHeader_ = compileBand(def_.columnHeader);
        detail_ = compileBand(def_.detail);
        // Absent sub-detail bands are dropped here, whereas group headers and footers are stored
        // even when empty, because their index is the group's level.
        for (const Band& b : def_.subDetails)
            if (CompiledBand cb = compileBand(&b); cb.band)
                subDetails_.push_back(std::move(cb));
        summary_ = compileBand(def_.summary);
        pageFooter_ = compileBand(def_.pageFooter);
        for (const Group& g : def_.groups) {
            groupHeaders_.push_back(compileBand(g.header));
            groupFooters_.push_back(compileBand(g.footer));
            // A key function wins over a field name, and -1 tells `readRow` to call it.
            if (g.key) {
                groupSlots_.push_back(-1);
                continue;
            }
            if (g.fieldName.isEmpty())
                throw ReportError(QStringLiteral("O grupo \"%1\" do relatório não tem campo nem expressão de quebra.")
                                      .arg(g.name));
            if (!data_.hasField(g.fieldName))
                throw ReportError(QStringLiteral("O grupo \"%1\" do relatório usa o campo \"%2\", que não existe nos dados.")
                                      .arg(g.name, g.fieldName));
            groupSlots_.push_back(slotOf(g.fieldName));
        }
    }

    // Fields used in several places share one slot, so each is read once per row.
    int slotOf(const QString& field)
    {
        auto it = slotIndex_.constFind(field);
        if (it != slotIndex_.constEnd())
            return *it;
        int s = static_cast<int>(slots_.size());
        slots_.push_back(field);
        slotIndex_.insert(field, s);
        return s;
    }

    CompiledBand compileBand(const std::optional<Band>& band)
    {
        return compileBand(band ? &*band : nullptr);
    }

    CompiledBand compileBand(const Band* band)
    {
        CompiledBand cb;
        if (!band || !band->enabled)
            return cb;
        cb.band = band;
        if (!band->printWhenField.isEmpty()) {
            if (!data_.hasField(band->printWhenField))
                throw ReportError(QStringLiteral("A faixa \"%1\" do relatório depende do campo \"%2\", que não existe nos dados.")
                                      .arg(band->name, band->printWhenField));
            cb.condition = slotOf(band->printWhenField);
        }
        for (const Element& e : band->elements) {
            // An invisible element is gone from here on: a hidden memo does not stretch its band
            // and a hidden total is not accumulated.
            if (!e.visible)
                continue;
            CompiledElement ce;
            ce.element = &e;
            // Apart from Field, these kinds may go without a field name: a memo or barcode then
            // shows its own text, and a count counts rows.
            bool usesField = !e.fieldName.isEmpty() &&
                             (e.kind == Element::Kind::Field || e.kind == Element::Kind::Memo ||
                              e.kind == Element::Kind::Barcode || e.kind == Element::Kind::Calculated);
            if (e.kind == Element::Kind::Field && e.fieldName.isEmpty())
                throw ReportError(QStringLiteral("O elemento \"%1\" do relatório não diz qual campo mostra.")
                                      .arg(e.displayName()));
            if (usesField) {
                if (!data_.hasField(e.fieldName))
                    throw ReportError(QStringLiteral("O elemento \"%1\" do relatório usa o campo \"%2\", que não existe nos dados.")
                                          .arg(e.displayName(), e.fieldName));
                ce.slot = slotOf(e.fieldName);
            }
            if (e.kind == Element::Kind::Calculated) {
                // Levels count from 0 for the outermost group, while the message counts from 1.
                if (e.scope == Element::Scope::Group &&
                    (e.groupLevel < 0 || e.groupLevel >= static_cast<int>(def_.groups.size())))
                    throw ReportError(QStringLiteral("O total \"%1\" do relatório se refere ao grupo %2, que não existe.")
                                          .arg(e.displayName())
                                          .arg(e.groupLevel + 1));
                // `accumulate` uses the slot of a sum without testing it, so a sum without a field
                // must be refused here.
                if (e.function == Element::Function::Sum && e.fieldName.isEmpty())
                    throw ReportError(QStringLiteral("O total \"%1\" do relatório não diz qual campo soma.")
                                          .arg(e.displayName()));
                // An index, because accs_ grows while bands are compiled and may move its items.
                ce.acc = static_cast<int>(accs_.size());
                Accumulator& a = accs_.emplace_back();
                a.function = e.function;
                a.scope = e.scope;
                a.level = e.groupLevel;
                a.slot = ce.slot;
            }
            if (e.kind == Element::Kind::Memo) {
                // Memos are the only elements whose text is measured, so only their fonts are
                // registered.
                ce.font = measurer_.fontId(e.style.font);
                cb.measures = true;
            }
            cb.elements.push_back(ce);
        }
        return cb;
    }

    void readRow(Row& row, Row& keys)
    {
        // The whole row is copied out, so bands can still print it after the data source has moved
        // on.
        for (size_t i = 0; i < slots_.size(); ++i)
            row[i] = data_.value(slots_[i]);
        for (size_t l = 0; l < keys.size(); ++l) {
            int s = groupSlots_[l];
            // A key function reads the data source directly, so the cursor must still stand on
            // this row.
            keys[l] = s >= 0 ? row[static_cast<size_t>(s)] : def_.groups[l].key(data_);
        }
    }

    // ---- groups and rows ----

    void closeGroups(int fromLevel, const Row& lastRow)
    {
        // Footers print from the innermost group outwards. The level is counted closed only after
        // its footer stands, so a page break caused by that footer still repeats the header of the
        // group it belongs to.
        for (int l = static_cast<int>(def_.groups.size()) - 1; l >= fromLevel; --l) {
            if (groupFooters_[static_cast<size_t>(l)].band)
                place(groupFooters_[static_cast<size_t>(l)], lastRow);
            openLevels_ = l;
        }
    }

    void openGroups(int fromLevel, const Row& row, bool haveRows)
    {
        const int levels = static_cast<int>(def_.groups.size());
        if (fromLevel >= levels)
            return;
        // Group totals are closed here and not in `closeGroups`, because the footers that show
        // them must be emitted first. A break at level 1 ends the totals of level 1 and deeper and
        // leaves those of level 0 running.
        for (auto& a : accs_)
            if (a.scope == Element::Scope::Group && a.level >= fromLevel)
                closeAccumulator(a);

        bool newPage = false;
        // However many of the opening groups ask for a new page, a single break is made, and none
        // when the page has no body bands yet.
        for (int l = fromLevel; l < levels; ++l)
            newPage = newPage || def_.groups[static_cast<size_t>(l)].startOnNewPage;
        if (newPage && haveRows && bodyStarted_)
            breakPage();

        // The headers about to print and the first detail are measured together, so a break comes
        // before the first header and not between them. Headers of 12 and 6 mm with a 4.5 mm
        // detail need 22.5 mm; with 20 mm left, all three move. The setting is taken from the
        // outermost group being opened.
        if (def_.groups[static_cast<size_t>(fromLevel)].keepHeaderWithFirstDetail) {
            double total = 0;
            for (int l = fromLevel; l < levels; ++l)
                if (groupHeaders_[static_cast<size_t>(l)].band && prints(groupHeaders_[static_cast<size_t>(l)], row))
                    total += measure(groupHeaders_[static_cast<size_t>(l)], row);
            if (detail_.band && prints(detail_, row))
                total += measure(detail_, row);
            ensureSpace(total);
        }
        for (int l = fromLevel; l < levels; ++l) {
            // Kept so that the header, when repeated on a later page, shows the row that opened
            // the group and not the current one.
            groupRows_[static_cast<size_t>(l)] = row;
            // Counted open only once its header stands, so that a page break before the header
            // does not repeat it at the top of the new page and then print it again.
            if (groupHeaders_[static_cast<size_t>(l)].band)
                place(groupHeaders_[static_cast<size_t>(l)], row);
            openLevels_ = l + 1;
        }
    }

    void placeDetail(const Row& row)
    {
        // Without a detail band the row still counts, which lets a report print totals alone. The
        // sub-details below are placed as body bands and do not count it again.
        if (!detail_.band)
            accumulate(row);
        else
            place(detail_, row, Placement::Detail);
        for (const CompiledBand& sub : subDetails_)
            place(sub, row);
    }

    void accumulate(const Row& row)
    {
        // Called once per row, whichever way its detail is handled; a second call would double the
        // totals.
        for (auto& a : accs_) {
            if (a.function == Element::Function::Count) {
                // A count with a field skips nulls, and one without a field counts each row.
                if (a.slot < 0 || !row[static_cast<size_t>(a.slot)].isNull())
                    ++a.count;
                continue;
            }
            const QVariant& v = row[static_cast<size_t>(a.slot)];
            // Doubles go straight in; another type is added only if it converts to a number, so a
            // null result from the conversion leaves the sum as it is.
            if (v.typeId() == QMetaType::Double)
                a.sum.add(v.toDouble());
            else if (auto d = FieldFormat::toNumber(v))
                a.sum.add(*d);
        }
    }

    // Writes the final value into every place that showed this total, then starts it again.
    void closeAccumulator(Accumulator& a)
    {
        double v = a.value();
        // A total may have been printed several times, as in a header repeated on three pages; all
        // of them get the same final value.
        for (const Pending& p : a.pending)
            doc_.pages[static_cast<size_t>(p.page)].primitives[static_cast<size_t>(p.primitive)].text =
                p.element->format.formatNumber(v);
        a.pending.clear();
        a.sum.clear();
        a.count = 0;
    }

    // ---- pages ----

    void startPage()
    {
        Page p;
        // Computed before the page is added, so the first page gets firstPageNumber itself.
        p.number = def_.firstPageNumber + static_cast<int>(doc_.pages.size());
        p.sizeMm = pageSize_;
        doc_.pages.push_back(std::move(p));
        pageIndex_ = static_cast<int>(doc_.pages.size()) - 1;
        // The page just ended has its footer by now, so its totals are complete. They are closed
        // before the new page's bands are placed, otherwise totals in those bands would be filled
        // with the old page's values.
        for (auto& a : accs_)
            if (a.scope == Element::Scope::Page)
                closeAccumulator(a);

        y_ = content_.top();
        bottom_ = content_.bottom();
        // Room for the footer is set aside before the body is placed. The page cannot yet be known
        // to be the last, so the room is kept even where printOnLastPage is off. On A4 with 10 mm
        // margins, a 9 mm footer moves the limit from 287 to 278.
        if (pageFooter_.band && (pageIndex_ > 0 || pageFooter_.band->printOnFirstPage))
            bottom_ -= pageFooter_.band->heightMm;
        // Frame bands do not set this flag, so a page holding only headers counts as empty and
        // `ensureSpace` will not break it again. Without that rule, a band too tall for a page
        // would cause breaks without end.
        bodyStarted_ = false;

        const Row& row = *currentRow_;
        if (pageIndex_ == 0 && title_.band)
            place(title_, row, Placement::Frame);
        if (pageHeader_.band && (pageIndex_ > 0 || pageHeader_.band->printOnFirstPage))
            place(pageHeader_, row, Placement::Frame);
        if (columnHeader_.band && (pageIndex_ > 0 || columnHeader_.band->printOnFirstPage))
            place(columnHeader_, row, Placement::Frame);
        if (pageIndex_ == 0)
            return;
        // The headers of open groups come back from the outermost inwards. They are placed as
        // frame bands, which cannot themselves cause another break.
        for (int l = 0; l < openLevels_; ++l)
            if (def_.groups[static_cast<size_t>(l)].repeatHeaderOnNewPage && groupHeaders_[static_cast<size_t>(l)].band)
                place(groupHeaders_[static_cast<size_t>(l)], groupRows_[static_cast<size_t>(l)], Placement::Frame);
    }

    // Prints the footer of the current page, if that page is to have one. It must run before
    // `startPage`, which moves pageIndex_ on.
    void endPage(bool last)
    {
        if (!pageFooter_.band)
            return;
        const Band& b = *pageFooter_.band;
        if ((last && !b.printOnLastPage) || (pageIndex_ == 0 && !b.printOnFirstPage))
            return;
        const Row& row = *currentRow_;
        if (!prints(pageFooter_, row))
            return;
        // Called for its effect on the shared layout, which still holds the last body band and
        // which `emitBand` reads.
        measure(pageFooter_, row);
        // The footer stands at its declared height above the bottom margin, wherever the body
        // ended.
        y_ = content_.bottom() - b.heightMm;
        emitBand(pageFooter_, row);
    }

    void breakPage()
    {
        endPage(false);
        startPage();
    }

    // A band that does not fit goes to the next page, unless the page holds no rows yet (a band
    // taller than a page is printed where it stands rather than pushing pages forever).
    void ensureSpace(double height)
    {
        if (y_ + height > bottom_ + kEpsilon && bodyStarted_)
            breakPage();
    }

    enum class Placement { Frame, Body, Detail };

    // Frame bands (title, headers at the top of a page) stand where the page begins; body bands
    // move to the next page when they do not fit; a detail also counts its row into the totals
    // once its page is decided.
    bool prints(const CompiledBand& cb, const Row& row) const
    {
        return cb.condition < 0 || holdsSomething(row[static_cast<size_t>(cb.condition)]);
    }

    void place(const CompiledBand& cb, const Row& row, Placement how = Placement::Body)
    {
        // A detail hidden by its print-when field still counts, so totals cover rows that are not
        // shown.
        if (!prints(cb, row)) {
            if (how == Placement::Detail)
                accumulate(row);
            return;
        }
        measure(cb, row);
        if (how != Placement::Frame) {
            int before = pageIndex_;
            ensureSpace(layout_.height);
            if (pageIndex_ != before)
                measure(cb, row); // the new page's frame bands reused the layout buffers
        }
        // Counted after any page break, so the row goes into the total of the page it prints on,
        // and before the band is emitted, so a carried total in the detail already includes it.
        if (how == Placement::Detail)
            accumulate(row);
        // Still too tall here means that the page was fresh or has just been started, so another
        // break would not help. Only a stretching band with memos can be divided; others are
        // emitted as they are.
        if (how != Placement::Frame && y_ + layout_.height > bottom_ + kEpsilon && cb.measures && cb.band->stretch) {
            placeSplit(cb, row);
            return;
        }
        emitBand(cb, row);
        if (how != Placement::Frame)
            bodyStarted_ = true;
    }

    // A stretching band taller than what is left of a fresh page: the band prints down to the
    // page's end and its memos go on at the top of the following pages, as many as their text
    // needs; the elements that stand below a memo follow the end of the last part.
    void placeSplit(const CompiledBand& cb, const Row& row)
    {
        const size_t n = cb.elements.size();
        auto isMemo = [&](size_t i) { return cb.elements[i].element->kind == Element::Kind::Memo; };
        std::vector<QString> rest(n);
        std::vector<char> pending(n, 0), mask(n, 0);
        std::vector<double> memoBottomAbove(n, -1); // the lowest memo bottom above element j
        for (size_t i = 0; i < n; ++i) {
            if (isMemo(i)) {
                // The texts are taken out of the shared layout, since the page breaks below
                // overwrite it.
                rest[i] = std::move(layout_.texts[i]);
                pending[i] = 1;
                continue;
            }
            const QRectF& rj = cb.elements[i].element->rectMm;
            // An element counts as below a memo when it starts at or after the memo's designed
            // bottom. It keeps the lowest such bottom; -1 means no memo above, and the element
            // prints with the first part.
            for (size_t m = 0; m < n; ++m)
                if (isMemo(m) && cb.elements[m].element->rectMm.bottom() <= rj.top() + kEpsilon)
                    memoBottomAbove[i] = std::max(memoBottomAbove[i], cb.elements[m].element->rectMm.bottom());
        }
        bool first = true;
        for (;;) {
            // A page break prints the frame bands, which reuse the layout buffers.
            layout_.shift.assign(n, 0.0);
            layout_.grow.assign(n, 0.0);
            layout_.texts.resize(n);
            const double avail = bottom_ - y_;
            bool done = true;
            // The designed height applies to the first part only; later parts are as high as their
            // text.
            double height = first ? cb.band->heightMm : 0;
            double memoEnd = 0;
            for (size_t i = 0; i < n; ++i) {
                mask[i] = 0;
                if (!isMemo(i)) {
                    mask[i] = first && memoBottomAbove[i] < 0;
                    continue;
                }
                if (!pending[i])
                    continue;
                mask[i] = 1;
                const QRectF& r = cb.elements[i].element->rectMm;
                const int font = cb.elements[i].font;
                // On later pages the memo starts at the top of the part, so its shift is minus its
                // designed top.
                const double top = first ? r.top() : 0;
                layout_.shift[i] = top - r.top();
                const double need = measurer_.wrappedHeightMm(font, r.width(), rest[i]) * kMemoSlack;
                if (top + need <= avail + kEpsilon) {
                    layout_.texts[i] = std::move(rest[i]);
                    pending[i] = 0;
                    layout_.grow[i] = std::max(0.0, need - r.height());
                } else {
                    const double room = std::max(0.0, avail - top);
                    // The slack is taken out of the room again, so the cut is made in the
                    // measurer's own terms: 51 mm of room holds 50 mm of measured text.
                    qsizetype cut = measurer_.fittingLength(font, r.width(), rest[i], room / kMemoSlack);
                    layout_.texts[i] = rest[i].left(cut);
                    rest[i].remove(0, cut);
                    // Blanks and line breaks at the cut are dropped, so the next page does not
                    // open with them. If nothing else was left, the memo is finished.
                    while (!rest[i].isEmpty() && rest[i].front().isSpace())
                        rest[i].remove(0, 1);
                    pending[i] = !rest[i].isEmpty();
                    layout_.grow[i] = std::max(0.0, room - r.height());
                    done = done && !pending[i];
                }
                memoEnd = std::max(memoEnd, top + r.height() + layout_.grow[i]);
            }
            height = std::max(height, memoEnd);
            // The elements below the memos wait for the last part and keep their designed
            // distance. For a memo designed to end at 10 and a label at 12, a last part ending at
            // 60 shifts the label by 50, to 62.
            if (done) {
                for (size_t j = 0; j < n; ++j) {
                    if (isMemo(j) || memoBottomAbove[j] < 0)
                        continue;
                    mask[j] = 1;
                    layout_.shift[j] = memoEnd - memoBottomAbove[j];
                    height = std::max(height, cb.elements[j].element->rectMm.bottom() + layout_.shift[j]);
                }
            }
            // An unfinished part takes all that is left of the page, so its background reaches the
            // end.
            layout_.height = done ? height : std::max(height, avail);
            emitBand(cb, row, &mask);
            bodyStarted_ = true;
            if (done)
                return;
            breakPage();
            first = false;
        }
    }

    // ---- band layout ----

    double measure(const CompiledBand& cb, const Row& row)
    {
        // Returns the band's height and leaves shifts, growths and memo texts in layout_ for
        // `emitBand`, which must follow before anything else is measured.
        const Band& b = *cb.band;
        layout_.height = b.heightMm;
        if (!cb.measures) {
            // An empty shift list tells `emitBand` to use the designed positions, so the vectors
            // left by an earlier band are not read.
            layout_.shift.clear();
            return layout_.height;
        }
        size_t n = cb.elements.size();
        layout_.shift.assign(n, 0.0);
        layout_.grow.assign(n, 0.0);
        layout_.texts.resize(n);
        for (size_t i = 0; i < n; ++i) {
            const CompiledElement& ce = cb.elements[i];
            if (ce.element->kind != Element::Kind::Memo)
                continue;
            // The text is kept even when the band does not stretch, because it is printed from
            // here.
            layout_.texts[i] = memoText(ce, row);
            if (!b.stretch)
                continue;
            const QRectF& r = ce.element->rectMm;
            double need = measurer_.wrappedHeightMm(ce.font, r.width(), layout_.texts[i]) * kMemoSlack;
            // A memo grows past its designed height when its text needs more, and does not shrink
            // when the text is short.
            layout_.grow[i] = std::max(0.0, need - r.height());
        }
        double extra = 0;
        for (size_t j = 0; j < n; ++j) {
            const QRectF& rj = cb.elements[j].element->rectMm;
            for (size_t i = 0; i < n; ++i) {
                if (layout_.grow[i] <= 0 || i == j)
                    continue;
                // Elements below a memo move down by its growth. With two memos side by side that
                // grow by 5 and 3 mm, a label beneath both moves by 5, the larger.
                if (cb.elements[i].element->rectMm.bottom() <= rj.top() + kEpsilon)
                    layout_.shift[j] = std::max(layout_.shift[j], layout_.grow[i]);
            }
            // The band grows by the largest movement of a bottom edge, so the space designed under
            // the elements is kept.
            extra = std::max(extra, layout_.shift[j] + layout_.grow[j]);
        }
        layout_.height += extra;
        return layout_.height;
    }

    QString memoText(const CompiledElement& ce, const Row& row) const
    {
        if (ce.slot < 0)
            return ce.element->text;
        return ce.element->format.format(row[static_cast<size_t>(ce.slot)]);
    }

    // `only`, when given, picks the elements to print (the parts of a split band).
    void emitBand(const CompiledBand& cb, const Row& row, const std::vector<char>* only = nullptr)
    {
        const Band& b = *cb.band;
        const double x0 = content_.left();
        const double y0 = y_;
        const double height = layout_.height;
        std::vector<Primitive>& prims = doc_.pages[static_cast<size_t>(pageIndex_)].primitives;
        // The background goes in first, because the page is drawn in list order and it must lie
        // under the elements.
        if (b.background.isValid()) {
            Primitive& p = prims.emplace_back();
            p.kind = Primitive::Kind::Rect;
            p.rectMm = QRectF(x0, y0, content_.width(), height);
            p.fill = b.background;
        }
        if (!b.name.isEmpty())
            doc_.pages[static_cast<size_t>(pageIndex_)].bands.push_back({b.name, QRectF(x0, y0, content_.width(), height)});
        const bool laidOut = !layout_.shift.empty();
        for (size_t i = 0; i < cb.elements.size(); ++i) {
            const CompiledElement& ce = cb.elements[i];
            const Element& e = *ce.element;
            if (only && !(*only)[i])
                continue;
            QRectF r = e.rectMm.translated(x0, y0);
            if (laidOut) {
                r.translate(0, layout_.shift[i]);
                r.setHeight(r.height() + layout_.grow[i]);
            }
            emitElement(ce, r, row, laidOut ? &layout_.texts[i] : nullptr);
        }
        // This moves the running height, so the next band starts where this one ends.
        y_ += height;
    }

    void emitElement(const CompiledElement& ce, const QRectF& r, const Row& row, const QString* laidText)
    {
        const Element& e = *ce.element;
        // Marks where this element's primitives begin, so that its name can be put on all of them
        // at the end, including its background and frame.
        const size_t firstPrimitive = doc_.pages[static_cast<size_t>(pageIndex_)].primitives.size();
        const ElementStyle& st = e.style;
        auto& prims = doc_.pages[static_cast<size_t>(pageIndex_)].primitives;
        auto textFlags = static_cast<int>(st.alignment) | Qt::TextSingleLine;
        switch (e.kind) {
        case Element::Kind::Label:
            addText(r, e.text, st, textFlags);
            break;
        case Element::Kind::Field:
            addText(r, e.format.format(row[static_cast<size_t>(ce.slot)]), st, textFlags);
            break;
        case Element::Kind::Memo:
            addText(r, laidText && e.kind == Element::Kind::Memo ? *laidText : memoText(ce, row), st,
                    static_cast<int>(st.alignment) | Qt::TextWordWrap);
            break;
        case Element::Kind::System:
            emitSystem(e, r, textFlags);
            break;
        case Element::Kind::Calculated: {
            Accumulator& a = accs_[static_cast<size_t>(ce.acc)];
            // A carried total shows what has been added up to this point. The other scopes print
            // an empty text and wait for the final value, which is how a total in a group header
            // can cover rows that come after it.
            if (a.scope == Element::Scope::Carried) {
                addText(r, e.format.formatNumber(a.value()), st, textFlags);
                break;
            }
            int idx = addText(r, QString(), st, textFlags);
            a.pending.push_back(Pending{pageIndex_, idx, &e});
            break;
        }
        case Element::Kind::Line: {
            Primitive& p = prims.emplace_back();
            p.kind = Primitive::Kind::Line;
            p.rectMm = r;
            p.color = st.color;
            p.lineWidthMm = st.lineWidthMm;
            p.penStyle = st.lineStyle;
            break;
        }
        case Element::Kind::Rect: {
            Primitive& p = prims.emplace_back();
            p.kind = Primitive::Kind::Rect;
            p.rectMm = r;
            if (st.lineWidthMm > 0)
                p.color = st.color;
            p.lineWidthMm = st.lineWidthMm;
            p.fill = e.fill;
            break;
        }
        case Element::Kind::Image:
            addImage(r, e.picture, e.keepAspect);
            addFrame(r, st.frame);
            break;
        case Element::Kind::Barcode: {
            QString value = ce.slot >= 0 ? e.format.format(row[static_cast<size_t>(ce.slot)]) : e.text;
            if (e.barMaker) {
                // The maker measures from the element's corner, so its rectangles are moved to
                // page coordinates. The module width goes along for PagePainter, which needs it to
                // fit the bars to whole pixels.
                Element::Bars made = e.barMaker(value, r.size());
                Primitive& p = prims.emplace_back();
                p.kind = Primitive::Kind::Bars;
                p.rectMm = r;
                p.color = st.color;
                p.barModuleMm = made.moduleMm;
                p.bars.reserve(made.rects.size());
                for (const QRectF& b : made.rects)
                    p.bars.push_back(b.translated(r.topLeft()));
                addFrame(r, st.frame);
                break;
            }
            if (e.barcodeMaker) {
                addImage(r, e.barcodeMaker(value, r.size()), false);
                addFrame(r, st.frame);
                break;
            }
            // No barcode maker yet: a framed box with the value keeps the layout readable.
            Frame f = st.frame.empty() ? Frame::all() : st.frame;
            addText(r, value, st, Qt::AlignCenter | Qt::TextSingleLine);
            addFrame(r, f);
            break;
        }
        }
        if (!e.name.isEmpty())
            for (size_t i = firstPrimitive; i < prims.size(); ++i)
                prims[i].element = e.name;
    }

    // Adds background, text and frame in drawing order and returns the index of the text among
    // them, which is what a value filled in later needs.
    int addText(const QRectF& r, QString text, const ElementStyle& st, int flags)
    {
        auto& prims = doc_.pages[static_cast<size_t>(pageIndex_)].primitives;
        if (st.background.isValid()) {
            Primitive& bg = prims.emplace_back();
            bg.kind = Primitive::Kind::Rect;
            bg.rectMm = r;
            bg.fill = st.background;
        }
        Primitive& p = prims.emplace_back();
        p.kind = Primitive::Kind::Text;
        p.rectMm = r;
        p.text = std::move(text);
        p.font = st.font;
        p.flags = flags;
        p.color = st.color;
        // Taken before the frame is added, since that may append more primitives.
        int idx = static_cast<int>(prims.size()) - 1;
        addFrame(r, st.frame);
        return idx;
    }

    void addImage(const QRectF& r, const QImage& img, bool keepAspect)
    {
        Primitive& p = doc_.pages[static_cast<size_t>(pageIndex_)].primitives.emplace_back();
        p.kind = Primitive::Kind::Image;
        p.rectMm = r;
        p.image = img;
        p.keepAspect = keepAspect;
    }

    void addFrame(const QRectF& r, const Frame& f)
    {
        if (f.empty())
            return;
        auto& prims = doc_.pages[static_cast<size_t>(pageIndex_)].primitives;
        auto line = [&](QPointF a, QPointF b) {
            Primitive& p = prims.emplace_back();
            p.kind = Primitive::Kind::Line;
            p.rectMm = QRectF(a, b);
            p.color = f.color;
            p.lineWidthMm = f.widthMm;
        };
        // All four sides become one rectangle; a partial frame becomes separate lines.
        if (f.sides == Frame::All) {
            Primitive& p = prims.emplace_back();
            p.kind = Primitive::Kind::Rect;
            p.rectMm = r;
            p.color = f.color;
            p.lineWidthMm = f.widthMm;
            return;
        }
        if (f.sides & Frame::Top)
            line(r.topLeft(), r.topRight());
        if (f.sides & Frame::Bottom)
            line(r.bottomLeft(), r.bottomRight());
        if (f.sides & Frame::Left)
            line(r.topLeft(), r.bottomLeft());
        if (f.sides & Frame::Right)
            line(r.topRight(), r.bottomRight());
    }

    void emitSystem(const Element& e, const QRectF& r, int flags)
    {
        const int number = doc_.pages[static_cast<size_t>(pageIndex_)].number;
        switch (e.systemValue) {
        case Element::SystemValue::PageNumber:
            addText(r, e.text + QString::number(number), e.style, flags);
            return;
        case Element::SystemValue::PageCount:
        case Element::SystemValue::PageOfPages: {
            // The number of pages is not known yet, so the text stays empty until `finish`.
            int idx = addText(r, QString(), e.style, flags);
            pagePatches_.push_back(Pending{pageIndex_, idx, &e});
            return;
        }
        case Element::SystemValue::PrintDate:
            addText(r, e.text + FieldFormat::date().format(printTime_.date()), e.style, flags);
            return;
        case Element::SystemValue::PrintTime:
            addText(r, e.text + printTime_.time().toString(QStringLiteral("HH:mm:ss")), e.style, flags);
            return;
        case Element::SystemValue::PrintDateTime:
            addText(r, e.text + FieldFormat::dateTime().format(printTime_), e.style, flags);
            return;
        }
    }

    // Totals still open at the end and the page count are known only now.
    void finish()
    {
        // Closes the report totals, those of the groups still open and those of the last page.
        for (auto& a : accs_)
            closeAccumulator(a);
        // The last printed number, not the number of pages: three pages starting at 5 give 7, so
        // the first one reads "5 de 7".
        const int last = def_.firstPageNumber + doc_.pageCount() - 1;
        const QString lastText = QString::number(last);
        for (const Pending& p : pagePatches_) {
            Page& page = doc_.pages[static_cast<size_t>(p.page)];
            QString& text = page.primitives[static_cast<size_t>(p.primitive)].text;
            if (p.element->systemValue == Element::SystemValue::PageCount) {
                text = p.element->text + lastText;
                continue;
            }
            // For PageOfPages the element's text is a pattern with %1 and %2, while for PageCount
            // it is a prefix.
            QString pattern = p.element->text.isEmpty() ? QStringLiteral("%1 de %2") : p.element->text;
            text = pattern.arg(QString::number(page.number), lastText);
        }
    }

    // Both references are used throughout the run, and the compiled bands point into the
    // definition, so it must not change meanwhile.
    const ReportDefinition& def_;
    DataSource& data_;
    QDateTime printTime_;
    QRectF content_;
    QSizeF pageSize_;
    TextMeasurer measurer_;
    Document doc_;

    std::vector<QString> slots_;
    QHash<QString, int> slotIndex_;
    std::vector<int> groupSlots_;
    std::vector<Accumulator> accs_;
    std::vector<Pending> pagePatches_;
    CompiledBand title_, pageHeader_, columnHeader_, detail_, summary_, pageFooter_;
    std::vector<CompiledBand> subDetails_;
    std::vector<CompiledBand> groupHeaders_, groupFooters_;
    std::vector<Row> groupRows_;
    // How many groups, counted from the outermost, have their header standing; a new page repeats
    // headers among these only.
    int openLevels_ = 0;
    Row emptyRow_;
    // The row that page-level bands print when a page starts or ends; it points to one of the
    // buffers in `run` or to the row of nulls.
    const Row* currentRow_ = &emptyRow_;

    Layout layout_;
    int pageIndex_ = -1;
    double y_ = 0;
    // The lowest point that body bands may reach, with the footer's room already taken off.
    double bottom_ = 0;
    bool bodyStarted_ = false;
};

} // namespace

Prerenderer::Prerenderer(const ReportDefinition& definition, DataSource& data)
    : definition_(definition), data_(data)
{
}

Prerenderer& Prerenderer::setPrintTime(const QDateTime& when)
{
    printTime_ = when;
    return *this;
}

Document Prerenderer::run()
{
    // Fonts and their metrics exist only inside a Qt GUI application (offscreen will do).
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        throw ReportError(QStringLiteral("O relatório só pode ser montado dentro de uma aplicação gráfica do Qt."));
    // The time is fixed once, so the pages all show the same one even if the run takes a while.
    QDateTime when = printTime_.isValid() ? printTime_ : QDateTime::currentDateTime();
    return Engine(definition_, data_, when).run();
}

} // namespace report
