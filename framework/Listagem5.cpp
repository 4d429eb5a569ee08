/*
 * Turns a grid's columns, or a given column list, into a printed listing. CriaRelatorio for a grid
 * gathers the columns and passes them to the second overload, which has ListingLayout place them,
 * sets page and frame, fits the titles and builds the header and detail bands. prepara then runs
 * those bands over the dataset's rows through a small adapter, so CriaRelatorio has to come first;
 * dataSet_ links the two steps. relatorio defers prepara to the moment the preview asks for it.
 */
#include "framework/Listagem5.h"

#include "base/ScopeExit.h"
#include "db/DataSource.h"
#include "db/Query.h"
#include "report/ElementStyle.h"
#include "report/MemoryDataSource.h"
#include "report/TextMeasurer.h"
#include "ui/DataGrid.h"

#include <QStringList>

#include <algorithm>

namespace framework {

namespace {

// The rows of a dataset for the report engine, each value as its field displays it.
class LinhasDoDataSet : public report::DataSource {
public:
    explicit LinhasDoDataSet(db::Query& q) : q_(q) {}
    void first() override { q_.first(); }
    void next() override { q_.next(); }
    bool eof() const override { return q_.eof(); }
    QVariant value(const QString& fieldName) const override
    {
        // A name without a field and a null value both give an empty QVariant, so neither stops
        // the print.
        const db::Field* f = q_.findField(fieldName.toStdString());
        if (!f || f->isNull())
            return {};
        return QString::fromStdString(f->displayText());
    }
    bool hasField(const QString& fieldName) const override { return q_.findField(fieldName.toStdString()) != nullptr; }

private:
    // Not owned. Reading moves this query's own cursor, which is why prepara keeps a bookmark.
    db::Query& q_;
};

} // namespace

TF_Listagem5::TF_Listagem5()
{
    // The listing's frame: a taller header with the title lower, no header line, and the footer
    // line along the top of its band.
    alturaCabecalhoMm = 24;
    posicaoTituloMm = 12;
    linhaCabecalho = false;
    linhaRodape = true;
    montaMoldura(0);
}

void TF_Listagem5::CriaRelatorio(ui::DataGrid& grid, ListingGridKind tipo)
{
    std::vector<ListingColumn> colunas;
    db::Query* q = grid.query();
    for (int i = 0; i < grid.columns(); ++i) {
        const ui::GridColumn& c = grid.column(i);
        ListingColumn lc;
        lc.caption = grid.columnCaption(i);
        lc.fieldName = c.fieldName;
        lc.widthPx = grid.columnWidth(i);
        lc.visible = grid.columnVisible(i);
        // Without a dataset or a matching field the type is Unknown, which the layout aligns left.
        const db::Field* f = q ? q->findField(c.fieldName.toStdString()) : nullptr;
        lc.type = f ? f->dataType() : db::FieldType::Unknown;
        colunas.push_back(lc);
    }
    CriaRelatorio(q, tipo, colunas);
}

void TF_Listagem5::CriaRelatorio(db::Query* dataSet, ListingGridKind tipo, const std::vector<ListingColumn>& colunas)
{
    // Stored before the null test, so a null dataset replaces an earlier one and prepara then
    // takes its empty path.
    dataSet_ = dataSet;
    if (!dataSet)
        return;
    layout_ = ListingLayout::compute(tipo, colunas);
    QuickRep.page = report::PageSetup::a4(layout_.landscape ? report::PageSetup::Orientation::Landscape
                                                            : report::PageSetup::Orientation::Portrait);
    // The frame set up in the constructor is laid again for the chosen page: the shift is 0 in
    // portrait and 328 px, about 86.8 mm, in landscape.
    montaMoldura(layout_.footerShiftMm);

    // A title wider than its column wraps at its blanks onto a second line, in a smaller type when
    // a word of it is still too wide, so that every title prints whole; the header band then
    // grows to the tallest title.
    report::TextMeasurer medida;
    struct Titulo {
        QFont fonte;
        bool quebra = false;
    };
    // One entry per placed column, in the order of layout_.columns; the band loop below relies on
    // the shared index.
    std::vector<Titulo> titulos;
    double alturaCabecalho = alturaCabecalhoColunasMm;
    for (const ListingPlacedColumn& c : layout_.columns) {
        // Must match the margins used when the bands are built: a 64 px column is 16.9 mm wide and
        // leaves 14.9 mm for its title.
        const double largura = c.widthMm - 2 * (c.widthMm > 4 ? 1.0 : 0.0);
        Titulo t{report::ElementStyle::makeFont(9, true)};
        int fonte = medida.fontId(t.fonte);
        if (largura > 0 && medida.widthMm(fonte, c.caption) > largura) {
            t.quebra = true;
            const QStringList palavras = c.caption.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // Tries 9 down to 6 points in half-point steps and stops at the first size where the
            // longest word fits and the text takes at most two lines (three would exceed 2.5 line
            // heights). If none fits, the title stays at 6 points.
            for (double pontos = 9; pontos >= 6; pontos -= 0.5) {
                t.fonte.setPointSizeF(pontos);
                fonte = medida.fontId(t.fonte);
                double maisLarga = 0;
                for (const QString& p : palavras)
                    maisLarga = std::max(maisLarga, medida.widthMm(fonte, p));
                if (maisLarga <= largura && medida.wrappedHeightMm(fonte, largura, c.caption)
                                                < 2.5 * medida.lineHeightMm(fonte))
                    break;
            }
            // Starts from 20 px, about 5.3 mm, and only grows, with 1 mm to spare over the wrapped
            // text.
            alturaCabecalho = std::max(alturaCabecalho, medida.wrappedHeightMm(fonte, largura, c.caption) + 1.0);
        }
        titulos.push_back(t);
    }

    report::Band cabecalho(alturaCabecalho);
    cabecalho.background = QColor(192, 192, 192);
    report::Band detalhe(alturaDetalheMm);
    detalhe.background = Qt::white;
    for (std::size_t i = 0; i < layout_.columns.size(); ++i) {
        const ListingPlacedColumn& c = layout_.columns[i];
        const Qt::Alignment alinhamento = (c.alignRight ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        // The text keeps a millimetre from each edge of its column, so neighbours never touch.
        const double folga = c.widthMm > 4 ? 1.0 : 0.0;
        const double esquerda = c.leftMm + folga;
        const double largura = c.widthMm - 2 * folga;
        const QRectF area{esquerda, 0, largura, alturaCabecalho};
        report::Element titulo = titulos[i].quebra ? report::Element::memo({}, area, c.caption)
                                                   : report::Element::label(c.caption, area);
        cabecalho.add(titulo.withFont(titulos[i].fonte).aligned(alinhamento));
        // A column whose field the dataset lacks keeps its title but gets no detail element.
        if (dataSet->findField(c.fieldName.toStdString()))
            detalhe.add(report::Element::field(c.fieldName, {esquerda, 0, largura, alturaDetalheMm})
                            .named(c.fieldName)
                            .withFont(report::ElementStyle::makeFont(9))
                            .aligned(alinhamento));
    }
    QuickRep.columnHeader = std::move(cabecalho);
    QuickRep.detail = std::move(detalhe);
}

report::Document TF_Listagem5::prepara()
{
    if (!dataSet_) {
        report::MemoryDataSource vazio({});
        return TF_Relatorio_Default5::prepara(vazio);
    }
    const db::Bookmark atual = dataSet_->bookmark();
    dataSet_->disableControls();
    // Goes back to the starting record before the controls are enabled, so they don't follow the
    // print's moves. The bookmark is used only if the dataset is still open and the record still
    // there; the controls are enabled in either case.
    base::ScopeExit volta([q = dataSet_, atual] {
        if (q->active() && q->bookmarkValid(atual))
            q->gotoBookmark(atual);
        q->enableControls();
    });
    LinhasDoDataSet linhas(*dataSet_);
    return TF_Relatorio_Default5::prepara(linhas);
}

Relatorio TF_Listagem5::relatorio()
{
    // Captures this, so the listing must outlive the returned callable; the rows are read at each
    // call.
    return [this] { return prepara(); };
}

} // namespace framework
