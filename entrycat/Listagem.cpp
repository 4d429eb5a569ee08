#include "entrycat/Listagem.h"

#include "db/Query.h"
#include "ui/DataGrid.h"

namespace entrycat {

namespace {

// The module's older reports sign their footer with the suite's old product line.
void linhaProdutoAntiga(report::ReportDefinition& r)
{
    if (!r.pageFooter)
        return;
    for (report::Element& e : r.pageFooter->elements)
        if (e.name == QStringLiteral("QRLabel4"))
            e.text = QStringLiteral("KELVO - Sistemas Corporativos");
}

} // namespace

TF_Listagem::TF_Listagem()
{
    linhaCabecalho = false;
    linhaRodape = false;
    montaMoldura(0);
    linhaProdutoAntiga(QuickRep);
}

void TF_Listagem::CriaRelatorio(ui::DataGrid& Grid)
{
    std::vector<framework::ListingColumn> colunas;
    db::Query* q = Grid.query();
    for (int i = 0; i < Grid.columns(); ++i) {
        if (!Grid.columnVisible(i))
            continue;
        const ui::GridColumn& c = Grid.column(i);
        framework::ListingColumn lc;
        lc.caption = Grid.columnCaption(i);
        lc.fieldName = c.fieldName;
        lc.widthPx = Grid.columnWidth(i);
        // The listing aligns a column as the grid aligns it: the layout's rule for a plain grid
        // puts numbers on the right and everything else on the left.
        const db::Field* f = q ? q->findField(c.fieldName.toStdString()) : nullptr;
        if (c.alignment == Qt::Alignment())
            lc.type = f ? f->dataType() : db::FieldType::String;
        else
            lc.type = (c.alignment & Qt::AlignRight) ? db::FieldType::Float : db::FieldType::String;
        colunas.push_back(lc);
    }
    framework::TF_Listagem5::CriaRelatorio(q, framework::ListingGridKind::PlainGrid, colunas);
    linhaProdutoAntiga(QuickRep);
}

} // namespace entrycat
