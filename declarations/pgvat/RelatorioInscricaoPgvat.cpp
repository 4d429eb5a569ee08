#include "declarations/pgvat/RelatorioInscricaoPgvat.h"

#include "framework/Preview.h"
#include "report/MemoryDataSource.h"
#include "report/Prerenderer.h"

#include <QFont>
#include <QMarginsF>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace declaracoes::pgvat {

namespace {

QFont fonte(double pontos, bool negrito = false)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(pontos);
    f.setBold(negrito);
    return f;
}

const struct {
    const char* campo;
    const char* titulo;
    double x, largura;
} kColunas[] = {{"CODIGO", "Código", 0, 22}, {"NOME", "Nome", 23, 100}, {"DETALHE", "Inscrição Estadual", 124, 50},
                {"UF", "UF", 175, 22}};

} // namespace

report::ReportDefinition definicaoRelatorioInscricao()
{
    using report::Element;
    report::ReportDefinition r;
    r.title = QString::fromUtf8(kTituloInscricao);
    r.page = report::PageSetup::a4();
    r.page.margins = QMarginsF(6.35, 6.35, 6.35, 6.35);
    report::Band cabecalho(16);
    cabecalho.add(Element::label(r.title, {0, 0, 197, 7}).withFont(fonte(10, true)));
    cabecalho.add(Element::line({0, 8, 197, 0}));
    for (const auto& c : kColunas)
        cabecalho.add(Element::label(QString::fromUtf8(c.titulo), {c.x, 9, c.largura, 5}).withFont(fonte(8, true)));
    r.pageHeader = cabecalho;

    report::Band detalhe(5, true);
    for (const auto& c : kColunas)
        detalhe.add(Element::field(QString::fromUtf8(c.campo), {c.x, 0, c.largura, 5}).withFont(fonte(8)));
    r.detail = detalhe;

    report::Band fim(9);
    fim.add(Element::line({0, 1, 197, 0}));
    fim.add(Element::label(QString(), {0, 2, 197, 6}).named(QStringLiteral("ppTotal")).withFont(fonte(8, true)));
    fim.add(Element::line({0, 8, 197, 0}));
    r.summary = fim;
    return r;
}

report::Document montaRelatorioInscricao(const std::vector<Inconsistencia>& linhas)
{
    report::ReportDefinition r = definicaoRelatorioInscricao();
    r.setText(QStringLiteral("ppTotal"),
              QStringLiteral("Numero de inconsistências encontradas: ") + QString::number(linhas.size()));
    QStringList campos;
    for (const auto& c : kColunas)
        campos << QString::fromUtf8(c.campo);
    report::MemoryDataSource dados(campos);
    for (const Inconsistencia& i : linhas)
        dados.addRow({QVariant(QString::number(i.codigo)), QVariant(QString::fromStdString(i.nome)),
                      QVariant(QString::fromStdString(i.inscricao)), QVariant(QString::fromStdString(i.uf))});
    return report::prerender(r, dados);
}

void visualizaRelatorioInscricao(const std::vector<Inconsistencia>& linhas)
{
    if (linhas.empty())
        return;
    framework::TF_Preview preview;
    preview.Execute([&linhas] { return montaRelatorioInscricao(linhas); });
}

} // namespace declaracoes::pgvat
