/*
 * Builds a report definition with a fixed header and footer and renders it over the rows of a data
 * source. The constructor places the frame with a drawn stand-by picture; the company logo
 * replaces it just before rendering. Elements carry names, through which later changes of title
 * and logo find them. A derived class can change the protected layout fields and call montaMoldura
 * again, which replaces both bands.
 */
#include "framework/RelatorioDefault5.h"

#include "framework/RotinasBanco.h"
#include "report/ElementStyle.h"
#include "report/Prerenderer.h"

#include <QPainter>

namespace framework {

namespace {

constexpr double alturaRodapeMm = 8;

} // namespace

TF_Relatorio_Default5::TF_Relatorio_Default5() : QRImage1(figuraPadrao())
{
    QuickRep.title = QStringLiteral("Visualização");
    QuickRep.page = report::PageSetup::a4();
    QuickRep.printWhenEmpty = true;
    // Comes after the page setup, whose content width it reads.
    montaMoldura(0);
}

TF_Relatorio_Default5::~TF_Relatorio_Default5() = default;

QImage TF_Relatorio_Default5::figuraPadrao()
{
    QImage figura(160, 64, QImage::Format_RGB32);
    figura.fill(QColor(235, 235, 235));
    QPainter p(&figura);
    p.setPen(QColor(120, 120, 120));
    // The outline is drawn on the pixels at x + width and y + height, so one less keeps the right
    // and bottom edges inside the picture.
    p.drawRect(0, 0, figura.width() - 1, figura.height() - 1);
    QFont f = report::ElementStyle::makeFont(20, true);
    p.setFont(f);
    p.drawText(figura.rect(), Qt::AlignCenter, QStringLiteral("KELVO"));
    return figura;
}

QString TF_Relatorio_Default5::linhaProduto()
{
    return QStringLiteral("KELVO - Sistema Integrado de Gestão");
}

void TF_Relatorio_Default5::montaMoldura(double deslocamento)
{
    // A4 with 10 mm margins leaves 190 mm: the title runs from 45 to 190, and the page number from
    // 170 to 190, flush with the right edge when deslocamento is 0. The offset moves the four date
    // and page elements but not the product line or the rule.
    const double largura = QuickRep.page.contentWidthMm();

    report::Band cabecalho(alturaCabecalhoMm);
    cabecalho.add(report::Element::image(QRImage1, {0, 0, 40, 16}, false).named(QStringLiteral("QRImage1")).hidden(!QRImage1Enabled));
    cabecalho.add(report::Element::label(titulo_, {45, posicaoTituloMm, largura - 45, 8})
                      .named(QStringLiteral("QRLabel1"))
                      .withFont(report::ElementStyle::makeFont(14))
                      .aligned(Qt::AlignRight | Qt::AlignVCenter));
    // Left out entirely when switched off, whereas the footer's line is placed but hidden and can
    // still be found by name.
    if (linhaCabecalho)
        cabecalho.add(report::Element::line({0, alturaCabecalhoMm - 1, largura, 0}).named(QStringLiteral("QRShape2")));
    QuickRep.pageHeader = std::move(cabecalho);
    QuickRep.pageHeader->printOnFirstPage = true;

    const QFont fonte = report::ElementStyle::makeFont(10);
    report::Band rodape(alturaRodapeMm);
    rodape.add(report::Element::line({0, 0.5, largura, 0}).named(QStringLiteral("ShapeRodape")).hidden(!linhaRodape));
    rodape.add(report::Element::label(linhaProduto(), {0, 2, 95, 5}).named(QStringLiteral("QRLabel4")).withFont(fonte));
    rodape.add(report::Element::label(QStringLiteral("Emissão:"), {98 + deslocamento, 2, 17, 5}).named(QStringLiteral("QRLabel5")).withFont(fonte));
    rodape.add(report::Element::system(report::Element::SystemValue::PrintDateTime, {115 + deslocamento, 2, 38, 5})
                   .named(QStringLiteral("QRSysData1"))
                   .withFont(fonte));
    rodape.add(report::Element::label(QStringLiteral("Página:"), {155 + deslocamento, 2, 15, 5}).named(QStringLiteral("QRLabel6")).withFont(fonte));
    rodape.add(report::Element::system(report::Element::SystemValue::PageNumber, {170 + deslocamento, 2, 20, 5})
                   .named(QStringLiteral("QRSysData2"))
                   .withFont(fonte)
                   .aligned(Qt::AlignRight | Qt::AlignVCenter));
    rodape.printOnFirstPage = true;
    rodape.printOnLastPage = true;
    QuickRep.pageFooter = std::move(rodape);
}

void TF_Relatorio_Default5::setTitulo(const QString& texto)
{
    // Kept as well as written to the element, so that a later montaMoldura places the same title.
    titulo_ = texto;
    QuickRep.setText(QStringLiteral("QRLabel1"), texto);
}

QString TF_Relatorio_Default5::titulo() const
{
    return titulo_;
}

void TF_Relatorio_Default5::QuickRepBeforePrint()
{
    if (!QRImage1Enabled || QRImage1Tag != 0)
        return;
    // Set before the lookup, so a failed or empty result is not tried again when the header's
    // handler or a later prepara calls this.
    QRImage1Tag = 1;
    try {
        if (auto logo = LogotipoEmpresa(); logo && !logo->isNull())
            QRImage1 = *logo;
    } catch (const std::exception&) {
        // No logo: the built-in picture stays.
    }
    // The element has a picture of its own, placed by montaMoldura, so changing QRImage1 alone
    // would not show.
    if (report::Element* e = QuickRep.element(QStringLiteral("QRImage1")))
        e->picture = QRImage1;
}

void TF_Relatorio_Default5::QRBand2BeforePrint()
{
    QuickRepBeforePrint();
}

report::Document TF_Relatorio_Default5::prepara(report::DataSource& dados)
{
    QuickRepBeforePrint();
    QRBand2BeforePrint();
    return report::prerender(QuickRep, dados);
}

} // namespace framework
