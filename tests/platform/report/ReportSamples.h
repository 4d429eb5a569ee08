#pragma once
// Small reports and data sets shared by the report tests.

#include "report/Document.h"
#include "report/MemoryDataSource.h"
#include "report/ReportDefinition.h"

#include <QString>

#include <vector>

namespace report::samples {

// Geometry of the listing below, in millimetres.
constexpr double kTitle = 20;
constexpr double kPageHeader = 10;
constexpr double kColumnHeader = 6;
constexpr double kDetail = 5;
constexpr double kPageFooter = 8;

// Rows with ID 1..n, VALOR = ID * 1.5, DESCRICAO "Item <id>".
inline MemoryDataSource numberedRows(int n)
{
    MemoryDataSource ds({QStringLiteral("ID"), QStringLiteral("VALOR"), QStringLiteral("DESCRICAO")});
    for (int i = 1; i <= n; ++i)
        ds.addRow({QVariant(i), QVariant(i * 1.5), QVariant(QStringLiteral("Item %1").arg(i))});
    return ds;
}

// Title on the first page, page header, column header, one detail line per row, and a page
// footer with "Página N de M" and the total carried to the next page.
inline ReportDefinition listing()
{
    ReportDefinition def;
    def.title = QStringLiteral("Listagem");
    def.titleBand = Band(kTitle);
    def.titleBand->add(Element::label(QStringLiteral("Relação de Itens"), {0, 0, 190, 10}).named(QStringLiteral("titulo")));
    def.pageHeader = Band(kPageHeader);
    def.pageHeader->add(Element::label(QStringLiteral("Transporte:"), {100, 0, 40, 5}));
    def.pageHeader->add(Element::calculated(Element::Function::Sum, Element::Scope::Carried, QStringLiteral("VALOR"),
                                            {150, 0, 40, 5})
                            .named(QStringLiteral("transporte")));
    def.columnHeader = Band(kColumnHeader);
    def.columnHeader->add(Element::label(QStringLiteral("Código"), {0, 0, 20, 6}));
    def.columnHeader->add(Element::label(QStringLiteral("Descrição"), {20, 0, 100, 6}));
    def.columnHeader->add(Element::label(QStringLiteral("Valor"), {150, 0, 40, 6}));
    def.detail = Band(kDetail);
    def.detail->add(Element::field(QStringLiteral("ID"), {0, 0, 20, 5}).named(QStringLiteral("id")));
    def.detail->add(Element::field(QStringLiteral("DESCRICAO"), {20, 0, 100, 5}));
    def.detail->add(Element::field(QStringLiteral("VALOR"), {150, 0, 40, 5}, FieldFormat::number(2)).named(QStringLiteral("valor")));
    def.pageFooter = Band(kPageFooter);
    def.pageFooter->add(Element::system(Element::SystemValue::PageOfPages, {0, 0, 60, 5}, QStringLiteral("Página %1 de %2"))
                            .named(QStringLiteral("pagina")));
    def.pageFooter->add(Element::label(QStringLiteral("A transportar:"), {100, 0, 40, 5}));
    def.pageFooter->add(Element::calculated(Element::Function::Sum, Element::Scope::Carried, QStringLiteral("VALOR"),
                                            {150, 0, 40, 5})
                            .named(QStringLiteral("aTransportar")));
    return def;
}

// The text primitives of a page whose rectangle starts at that x (a column of the layout).
inline std::vector<const Primitive*> textsAt(const Page& page, double xMm)
{
    std::vector<const Primitive*> out;
    for (const Primitive& p : page.primitives)
        if (p.kind == Primitive::Kind::Text && std::abs(p.rectMm.x() - xMm) < 0.01)
            out.push_back(&p);
    return out;
}

inline const Primitive* findText(const Page& page, const QString& text)
{
    for (const Primitive& p : page.primitives)
        if (p.kind == Primitive::Kind::Text && p.text == text)
            return &p;
    return nullptr;
}

inline std::vector<QString> allTexts(const Page& page)
{
    std::vector<QString> out;
    for (const Primitive& p : page.primitives)
        if (p.kind == Primitive::Kind::Text)
            out.push_back(p.text);
    return out;
}

} // namespace report::samples
