/*
 * Lists the error rows of the current run in a grid and prints the same rows as an A4 report. The
 * constructor builds the report layout, binds the grid and opens the query, which nothing here
 * opens again. FormCreate stores the company name and the period, and these go into the report's
 * heading each time it is laid out. Printing copies the query's rows into a memory source, moving
 * the same cursor the grid uses.
 */
#include "framework/TF_ProcessarContabilizacaoInconsistencia.h"

#include "framework/RotinasBanco.h"
#include "report/Document.h"
#include "report/MemoryDataSource.h"
#include "report/Prerenderer.h"
#include "report/ReportPrinter.h"
#include "ui/Controls.h"
#include "ui/DataGrid.h"
#include "ui/Handlers.h"

#include <QPrinter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace framework {

TF_ProcessarContabilizacaoInconsistencia* F_ProcessarContabilizacaoInconsistencia = nullptr;

namespace {

// Only the rows of this session's last recording: another session's failed posting never shows
// here, and its rows are not this list's to clear.
const char* kSqlInconsistencia =
    "SELECT i.*, substr(i.descricao_erro, 1, 250) descricao\n"
    "FROM kelvo_fis.inconsistencia_contabilizacao i\n"
    "WHERE i.id_execucao = KELVO_FIS.PKG_INCONSISTENCIA_CONTABIL.id_execucao\n"
    "ORDER BY i.data, i.especie";

struct Coluna {
    const char* campo;
    const char* titulo;
};
// DESCRICAO has to stay last, because the constructor widens the last column. It is the text cut
// to 250 characters by the query; the report prints the full DESCRICAO_ERRO instead.
constexpr Coluna kColunas[] = {{"CODIGO_EMPRESA", "Empresa"}, {"DATA", "Data"},         {"CHAVE", "Chave"},
                               {"ESPECIE", "Espécie"},        {"DOCUMENTO", "Documento"}, {"DESCRICAO", "Descrição"}};

QFont fonte(double pontos, bool negrito = false)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(pontos);
    f.setBold(negrito);
    return f;
}

// Places everything at fixed positions on a width of 190. Each column title has the same x and
// width as its field in the detail band, so the two must be moved together: the description starts
// at 61, is 90 wide and ends at 151, just before the date at 152.
report::ReportDefinition definicaoRelatorio()
{
    using report::Element;
    report::ReportDefinition r;
    r.title = QStringLiteral("Relação Inconsistências Contabilização");
    r.page = report::PageSetup::a4();
    report::Band cabecalho(24);
    cabecalho.add(Element::label(r.title, {0, 0, 190, 7}).named(QStringLiteral("pplbTitulo")).withFont(fonte(12, true)).aligned(Qt::AlignHCenter));
    cabecalho.add(Element::label(QStringLiteral("Empresa:"), {0, 9, 18, 5}).withFont(fonte(8, true)));
    // Left empty here and filled by name before the layout runs; renaming pplbEmpresa or
    // pplbPeriodo needs the same change in RelatorioBeforePrint.
    cabecalho.add(Element::label(QString(), {19, 9, 120, 5}).named(QStringLiteral("pplbEmpresa")).withFont(fonte(8)));
    cabecalho.add(Element::label(QStringLiteral("Período:"), {140, 9, 16, 5}).withFont(fonte(8, true)));
    cabecalho.add(Element::label(QString(), {156, 9, 34, 5}).named(QStringLiteral("pplbPeriodo")).withFont(fonte(8)));
    const struct {
        const char* texto;
        double x, largura;
    } titulos[] = {{"Empresa", 0, 16}, {"Espécie", 17, 18}, {"Documento", 36, 24},
                   {"Descrição", 61, 90}, {"Data", 152, 18}, {"Chave", 171, 19}};
    for (const auto& t : titulos)
        cabecalho.add(Element::label(QString::fromUtf8(t.texto), {t.x, 17, t.largura, 5}).withFont(fonte(8, true)));
    cabecalho.add(Element::line({0, 23, 190, 0}));
    r.pageHeader = cabecalho;

    report::Band detalhe(5, true);
    detalhe.add(Element::field(QStringLiteral("CODIGO_EMPRESA"), {0, 0, 16, 5}).withFont(fonte(7)));
    detalhe.add(Element::field(QStringLiteral("ESPECIE"), {17, 0, 18, 5}).withFont(fonte(7)));
    detalhe.add(Element::field(QStringLiteral("DOCUMENTO"), {36, 0, 24, 5}).withFont(fonte(7)));
    detalhe.add(Element::memo(QStringLiteral("DESCRICAO_ERRO"), {61, 0, 90, 5}).withFont(fonte(7)));
    detalhe.add(Element::field(QStringLiteral("DATA"), {152, 0, 18, 5}).withFont(fonte(7)));
    detalhe.add(Element::field(QStringLiteral("CHAVE"), {171, 0, 19, 5}).withFont(fonte(7)));
    r.detail = detalhe;

    report::Band rodape(8);
    rodape.add(Element::line({0, 0, 190, 0}));
    rodape.add(Element::label(QStringLiteral("Kelvo - Sistema de Gestão Empresarial"), {0, 1, 100, 5}).withFont(fonte(7)));
    rodape.add(Element::system(Element::SystemValue::PrintDate, {110, 1, 45, 5}, QStringLiteral("Emissão: ")).withFont(fonte(7)));
    rodape.add(Element::system(Element::SystemValue::PageNumber, {160, 1, 30, 5}, QStringLiteral("Pag.: ")).withFont(fonte(7)).aligned(Qt::AlignRight));
    r.pageFooter = rodape;
    return r;
}

} // namespace

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* parent)
    : TF_Single_Form5(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"), parent), Relatorio(definicaoRelatorio())
{
    setWindowTitle(QStringLiteral("Inconsistências Contábeis"));
    // The base's flag list leaves out the maximize button, so it is added to the flags already set
    // instead of replacing them.
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    B_Imprime = ui::makeSpeedButton(ToolBar1, "B_Imprime", QStringLiteral("&Imprime"), QStringLiteral("Imprimir o relatório"));
    ToolBar1->addWidget(B_Imprime);

    Q_Inconsistencia.setSql(kSqlInconsistencia);
    cxGrid1 = ui::make<ui::DataGrid>(areaCliente(), "cxGrid1");
    cxGrid1->setReadOnly(true);
    cxGrid1->setTitleAlignment(Qt::AlignCenter);
    for (const Coluna& c : kColunas)
        cxGrid1->addColumn(ui::GridColumn(QString::fromUtf8(c.campo), QString::fromUtf8(c.titulo), 100));
    // The loop gives all six columns a width of 100; index 5, the description, then gets 300.
    cxGrid1->setColumnWidth(cxGrid1->columns() - 1, 300);
    cxGrid1->setColumnSummary(0, {ui::SummaryKind::Count, "Total:,0"});
    cxGrid1->setDataSource(&DS_Inconsistencia);
    layoutCliente()->addWidget(cxGrid1, 1);
    resize(760, 420);

    ui::onClick(B_Imprime, this, &TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick);
    // Takes the place of the hook bound by the base constructor, which is why FormCreate must call
    // the base version itself: FormularioCriado is set there.
    onCreate = [this] { FormCreate(); };
    Q_Inconsistencia.open();
}

TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia() = default;

void TF_ProcessarContabilizacaoInconsistencia::FormCreate()
{
    TF_Single_Form5::FormCreate();
    sEmpresaContabil = QString::fromStdString(BuscaNomeEmpresa(EmpresaAtual().toDouble()));
    // The listing's day, from and to: the server's date read once for each end.
    const QString de = QString::fromStdString(DataHoraServidor().toBrDate());
    const QString ate = QString::fromStdString(DataHoraServidor().toBrDate());
    sPeriodoContabil = de + QStringLiteral(" a ") + ate;
}

void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint()
{
    Relatorio.setText(QStringLiteral("pplbEmpresa"), sEmpresaContabil);
    Relatorio.setText(QStringLiteral("pplbPeriodo"), sPeriodoContabil);
}

// Lays out the rows of the query as it was opened, without reading them from the server again by
// its own request. With the query closed a document is still built, from no rows.
report::Document TF_ProcessarContabilizacaoInconsistencia::MontaRelatorio()
{
    RelatorioBeforePrint();
    QStringList campos;
    for (const db::Field* f : Q_Inconsistencia.fields())
        campos << QString::fromStdString(f->name()).toUpper();
    report::MemoryDataSource dados(campos);
    if (Q_Inconsistencia.active()) {
        // The loop moves the cursor the grid shows, so the row number is kept and set again
        // afterwards; a number of 0 or less means there is no row to go back to.
        const int atual = Q_Inconsistencia.recNo();
        Q_Inconsistencia.disableControls();
        for (Q_Inconsistencia.first(); !Q_Inconsistencia.eof(); Q_Inconsistencia.next()) {
            std::vector<QVariant> linha;
            // Values are added in the same field order as the names gathered above, which is how
            // each one meets its column. A null goes in as an empty variant, anything else as its
            // display text.
            for (const db::Field* f : Q_Inconsistencia.fields())
                linha.emplace_back(f->isNull() ? QVariant() : QVariant(QString::fromStdString(f->displayText())));
            dados.addRow(std::move(linha));
        }
        if (atual > 0)
            Q_Inconsistencia.setRecNo(atual);
        Q_Inconsistencia.enableControls();
    }
    return report::prerender(Relatorio, dados);
}

// When imprime is bound it receives the finished document and no QPrinter is created. Otherwise
// the pages go to the default printer, with no dialog to choose one.
void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick()
{
    const report::Document documento = MontaRelatorio();
    if (imprime)
        return imprime(documento);
    // Straight to the printer: this list has no preview.
    QPrinter impressora;
    report::ReportPrinter::print(documento, impressora);
}

} // namespace framework
