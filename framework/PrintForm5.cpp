/*
 * Base window for printing reports, with a tool bar whose preview and print buttons run
 * replaceable handlers, plus exports to spreadsheet and PDF. A click goes through ExecutaVisualiza
 * or ExecutaImprime into executa, which uses BotaoClicado to let one handler run at a time.
 * Reports travel as functions that render on demand, so Preview and exportar_pdf each produce
 * their own pages. The spreadsheet export reads the query directly instead of the report.
 */
#include "framework/PrintForm5.h"

#include "base/ScopeExit.h"
#include "db/Query.h"
#include "framework/RelatorioExportar.h"
#include "report/PdfExporter.h"
#include "spreadsheet/Export.h"
#include "ui/Controls.h"
#include "ui/Dialogs.h"
#include "ui/Handlers.h"
#include "ui/ModuleApplication.h"
#include "ui/Translations.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace framework {

namespace {

// One opener is shared by every form in the process; while it is empty, AbreComProgramaPadrao uses
// the desktop's default program.
TF_Print_Form5::AbridorPlanilha& abridorAtual()
{
    static TF_Print_Form5::AbridorPlanilha abridor;
    return abridor;
}

// A tool bar shows its widgets through actions: hiding a button means hiding its action.
void mostraNaBarra(QToolBar* barra, QToolButton* botao, bool visivel)
{
    for (QAction* a : barra->actions())
        if (barra->widgetForAction(a) == botao)
            a->setVisible(visivel);
}

// A null field becomes a blank cell, not a zero or an empty text. Integers are stored as double,
// which is exact up to 2^53. The types handled here must stay in step with tipoColuna, or a
// column's kind would no longer match its cells.
spreadsheet::Cell celula(const db::Field& f)
{
    if (f.isNull())
        return std::monostate{};
    switch (f.dataType()) {
    case db::FieldType::Float:
        return f.asFloat();
    case db::FieldType::Integer:
        return static_cast<double>(f.asLargeInt());
    case db::FieldType::DateTime:
        return f.asDateTime();
    default:
        return f.displayText();
    }
}

spreadsheet::ColumnKind tipoColuna(db::FieldType tipo)
{
    switch (tipo) {
    case db::FieldType::Float: return spreadsheet::ColumnKind::Number;
    case db::FieldType::Integer: return spreadsheet::ColumnKind::Integer;
    case db::FieldType::DateTime: return spreadsheet::ColumnKind::DateTime;
    default: return spreadsheet::ColumnKind::Text;
    }
}

} // namespace

TF_Print_Form5::TF_Print_Form5(QWidget* parent, const QString& name) : ui::Form(name, parent)
{
    setWindowTitle(QStringLiteral("Relatorio"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setKeyPreview(true);
    setEnterAsTab(true);
    setEnterInMemos(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ToolBar1 = ui::makeToolBar(this, "ToolBar1");
    layout->addWidget(ToolBar1);
    layout->addStretch(1);
    B_Visualiza = ui::makeSpeedButton(ToolBar1, "B_Visualiza", QStringLiteral("&Visualiza"), QStringLiteral("Exibir o relatório em vídeo"));
    B_Imprime = ui::makeSpeedButton(ToolBar1, "B_Imprime", QStringLiteral("&Imprime"), QStringLiteral("Imprimir o relatório"));
    B_Exportar = ui::makeSpeedButton(ToolBar1, "B_Exportar", QStringLiteral("E&xportar"), QStringLiteral("Exportar"));
    B_Envia = ui::makeSpeedButton(ToolBar1, "B_Envia", QStringLiteral("&Envia"), QStringLiteral("Enviar E-mail"));
    B_Sair = ui::makeSpeedButton(ToolBar1, "B_Sair", QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"));
    for (QToolButton* b : {B_Visualiza, B_Imprime, B_Exportar, B_Envia, B_Sair})
        ToolBar1->addWidget(b);
    // These two start hidden, and a descendant can bring them back with mostraBotao. Calling hide
    // on the button itself would not last, as the tool bar controls visibility through the action.
    mostraNaBarra(ToolBar1, B_Exportar, false);
    mostraNaBarra(ToolBar1, B_Envia, false);

    siLang_F_Print_Form5 = new ui::Translations(this);
    // The three captions are the Portuguese, Spanish and English texts, in that order.
    siLang_F_Print_Form5->addCaption(QStringLiteral("B_Visualiza"), QStringLiteral("&Visualiza"), QStringLiteral("&Visualiza"), QStringLiteral("&Preview"));
    siLang_F_Print_Form5->addCaption(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"), QStringLiteral("&Imprime"), QStringLiteral("&Print"));
    siLang_F_Print_Form5->addCaption(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("&Salir"), QStringLiteral("&Exit"));

    // What the form definition binds; a descendant may bind other handlers in its constructor.
    EventoVisualizaFilho = [this](QObject* s) { B_VisualizaClick(s); };
    EventoImprimeFilho = [this](QObject* s) { B_ImprimeClick(s); };
    // The click is bound to ExecutaVisualiza, which reads EventoVisualizaFilho at click time. A
    // descendant can therefore replace the handler after this constructor has run and still keep
    // the guard in executa.
    ui::onClick(B_Visualiza, this, [this](QObject* s) { ExecutaVisualiza(s); });
    ui::onClick(B_Imprime, this, [this](QObject* s) { ExecutaImprime(s); });
    ui::onClick(B_Sair, this, &TF_Print_Form5::B_SairClick);
    onCreate = [this] { FormCreate(); };
    onShow = [this] { FormShow(); };
}

TF_Print_Form5::~TF_Print_Form5() = default;

void TF_Print_Form5::FormCreate()
{
    QApplication::processEvents();
    BotaoClicado = false;
}

// Guards against re-entry: a handler may open a modal window whose event loop delivers another
// click, and that click returns at the flag test. The active control is cleared even for an
// ignored click.
void TF_Print_Form5::executa(const Handler& handler, QObject* sender)
{
    clearActiveControl();
    if (BotaoClicado)
        return;
    BotaoClicado = true;
    // Releases the flag on every way out; without it, a handler that throws would leave both
    // buttons dead.
    base::ScopeExit libera([this] { BotaoClicado = false; });
    if (handler)
        handler(sender);
}

void TF_Print_Form5::ExecutaVisualiza(QObject* Sender)
{
    executa(EventoVisualizaFilho, Sender);
}

void TF_Print_Form5::ExecutaImprime(QObject* Sender)
{
    executa(EventoImprimeFilho, Sender);
}

void TF_Print_Form5::Preview(QObject* /*Sender*/, const Relatorio& Report)
{
    // The preview lives on the stack for as long as Execute blocks, and its destructor resets
    // F_Preview, so the global does not outlast it.
    TF_Preview preview;
    F_Preview = &preview;
    preview.Execute(Report);
}

void TF_Print_Form5::defineAbridorPlanilha(AbridorPlanilha abridor)
{
    abridorAtual() = std::move(abridor);
}

bool TF_Print_Form5::AbreComProgramaPadrao(const QString& arquivo)
{
    // The result tells whether the file was handed over for opening, and AbreArquivoPlanilha warns
    // the user when it is false. fromLocalFile is needed because a plain path such as "C:/a
    // b.xlsx" is not a valid URL.
    return abridorAtual() ? abridorAtual()(arquivo) : QDesktopServices::openUrl(QUrl::fromLocalFile(arquivo));
}

void TF_Print_Form5::mostraBotao(QToolButton* botao, bool visivel)
{
    mostraNaBarra(ToolBar1, botao, visivel);
}

bool TF_Print_Form5::botaoVisivel(const QToolButton* botao) const
{
    // Reads the action's own flag, so the answer is right even before the form is on screen, when
    // the button's isVisible would still be false. A button that is not in the bar counts as
    // hidden.
    for (QAction* a : ToolBar1->actions())
        if (ToolBar1->widgetForAction(a) == botao)
            return a->isVisible();
    return false;
}

void TF_Print_Form5::AbreArquivoPlanilha(const QString& arquivo)
{
    if (AbreComProgramaPadrao(arquivo))
        return;
    ui::Dialogs::instance().warning(QStringLiteral("Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\n"
                                                   "Verifique se algum destes softwares estão instalado!"),
                                    QStringLiteral(".:: Advertência ::."));
}

void TF_Print_Form5::exportar_excel2(db::Query& Q_Registro, const QString& arquivo)
{
    try {
        spreadsheet::Table tabela;
        // Columns and cells both follow the order of fields(), which is what keeps cell n of a row
        // under column n.
        for (const db::Field* f : Q_Registro.fields())
            tabela.columns.push_back({f->displayLabel(), tipoColuna(f->dataType()), -1});
        // Reading moves the query's own cursor: the export starts at the first row whatever the
        // current one is, and leaves the query at its end. A caller that needs its position must
        // save it beforehand.
        Q_Registro.first();
        while (!Q_Registro.eof()) {
            std::vector<spreadsheet::Cell> linha;
            for (const db::Field* f : Q_Registro.fields())
                linha.push_back(celula(*f));
            tabela.rows.push_back(std::move(linha));
            Q_Registro.next();
        }
        spreadsheet::exportXlsx(tabela, arquivo.toStdString(), "Relatório");
    } catch (const std::exception&) {
        // Any standard exception from reading the rows or writing the file ends here with this one
        // message, and the return skips the offer to open the sheet.
        ui::Dialogs::instance().information(QStringLiteral("Erro ao Gerar Arquivo! Por favor verifique se esta instalado o "
                                                           "programa: Office ou OpenOffice."));
        return;
    }
    const auto resposta = ui::Dialogs::instance().message(
        ui::MessageKind::Confirmation, QStringLiteral("Exportação concluída! \nDeseja visualizar a planilha?"),
        ui::MessageButtons::YesNo, ui::mrNone, QStringLiteral(".:: Processo Concluído ::."));
    if (resposta == ui::mrYes)
        AbreArquivoPlanilha(arquivo);
}

void TF_Print_Form5::exportar_pdf(const Relatorio& relatorio, const QString& arquivo)
{
    if (QFileInfo::exists(arquivo)) {
        const auto resposta = ui::Dialogs::instance().message(
            ui::MessageKind::Warning,
            QStringLiteral("O Arquivo informado já existe. \nDeseja sobrescrever o arquivo existente?"),
            ui::MessageButtons::YesNo);
        // Anything but an explicit yes, such as closing the message, keeps the existing file.
        if (resposta != ui::mrYes)
            return;
    }
    // The report is rendered only now, after the question, so refusing costs no rendering.
    // `relatorio` must hold a function, as calling an empty one throws. An exception here passes
    // to the caller and skips the success message.
    report::exportPdf(relatorio(), arquivo);
    ui::Dialogs::instance().information(QStringLiteral("Relatório exportado com sucesso"));
}

void TF_Print_Form5::exportar_relatorio(db::Query* Q_Registro, const Relatorio& relatorio, int NumeroTotalColunas)
{
    auto& aplicacao = ui::ModuleApplication::instance();
    auto* dialogo = aplicacao.createForm(F_RelatorioExportar);
    // Frees the form on every way out, including an exception from showModal.
    base::ScopeExit libera([&] { aplicacao.freeForm(F_RelatorioExportar); });
    // The dialog gets its inputs before showModal, which blocks until it closes. The query is
    // passed as a plain pointer, so the caller must keep it alive until this method returns.
    dialogo->Q_Registro = Q_Registro;
    dialogo->ppRelatorio = relatorio;
    dialogo->NumeroTotalColunas = NumeroTotalColunas;
    dialogo->showModal();
}

} // namespace framework
