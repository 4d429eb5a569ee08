/*
 * Collects the book number, first folio, print date and choice of taxes for an assessment, then
 * assembles the printed book and previews or prints it. abreLivroApuracao creates the form, hands
 * it the period, company and assessment id, and shows it modally. Both output buttons lead to
 * Imprimir_Relatorio, which validates the input, loads the data, builds the registers, joins them
 * into one document and picks the output by sender. Refusals show a message and throw ui::Abort,
 * so no step after them runs.
 */
#include "assessment/TF_Apuracao_icms_ipi.h"

#include "assessment/TF_ApuracaoIcmsIPIDetalhe.h"
#include "base/ScopeExit.h"
#include "db/Query.h"
#include "framework/NumEdit.h"
#include "framework/RotinasBanco.h"
#include "report/ReportPrinter.h"
#include "ui/Abort.h"
#include "ui/DateEdit.h"
#include "ui/Dialogs.h"
#include "ui/Handlers.h"
#include "ui/ModuleApplication.h"
#include "ui/Controls.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPrinter>
#include <QToolButton>
#include <QVBoxLayout>

namespace assessment {

// Filled through createForm and reset by the destructor; between uses it is null.
TF_Apuracao_icms_ipi* F_Apuracao_icms_ipi = nullptr;

namespace {

// A local static, so one output function is shared by all instances of the form and outlives each
// of them.
TF_Apuracao_icms_ipi::Impressora& impressoraAtual()
{
    static TF_Apuracao_icms_ipi::Impressora impressora;
    return impressora;
}

// A missing setting reads as 0, and a fraction is cut off, not rounded: 12.9 gives 12.
std::int64_t configuracao(std::string_view campo)
{
    const db::Value v = framework::BuscaConfiguracao(campo);
    return v.isNull() ? 0 : static_cast<std::int64_t>(v.toDouble());
}

} // namespace

TF_Apuracao_icms_ipi::TF_Apuracao_icms_ipi(QWidget* owner) : TF_Print_Form5(owner, QStringLiteral("F_Apuracao_icms_ipi"))
{
    setWindowTitle(QStringLiteral("Apuração ICMS/IPI"));
    auto* painel = ui::make<QWidget>(this, "PanelLivro");
    auto* g = new QGridLayout(painel);
    g->addWidget(new QLabel(QStringLiteral("Data Impressão"), painel), 0, 0);
    dtedtImpressao = ui::make<ui::DateEdit>(painel, "dtedtImpressao");
    g->addWidget(dtedtImpressao, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Livro"), painel), 1, 0);
    NumLivro = ui::make<framework::TNumEdit>(painel, "NumLivro");
    NumLivro->setDecimals(0);
    g->addWidget(NumLivro, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Folha Inicial"), painel), 2, 0);
    NumFolha = ui::make<framework::TNumEdit>(painel, "NumFolha");
    NumFolha->setDecimals(0);
    g->addWidget(NumFolha, 2, 1);
    GroupBoxImprimir = ui::make<QGroupBox>(painel, "GroupBoxImprimir", QStringLiteral("Imprimir"));
    auto* gi = new QVBoxLayout(GroupBoxImprimir);
    chkICMS = ui::make<QCheckBox>(GroupBoxImprimir, "chkICMS", QStringLiteral("ICMS"));
    chkIPI = ui::make<QCheckBox>(GroupBoxImprimir, "chkIPI", QStringLiteral("IPI"));
    chkST = ui::make<QCheckBox>(GroupBoxImprimir, "chkST", QStringLiteral("ICMS ST"));
    chkDifal = ui::make<QCheckBox>(GroupBoxImprimir, "chkDifal", QStringLiteral("DIFAL"));
    for (QCheckBox* c : {chkICMS, chkIPI, chkST, chkDifal})
        gi->addWidget(c);
    g->addWidget(GroupBoxImprimir, 0, 2, 3, 1);
    // Places the panel second in the layout the base form has already created. That layout must be
    // a QVBoxLayout, otherwise the cast gives null.
    qobject_cast<QVBoxLayout*>(QWidget::layout())->insertWidget(1, painel);

    // Preview and print share one routine, so both pass through the same checks and produce the
    // same book; the sender is what separates them.
    EventoVisualizaFilho = [this](QObject* s) { Imprimir_Relatorio(s); };
    EventoImprimeFilho = [this](QObject* s) { Imprimir_Relatorio(s); };
    ui::connectHandler(dtedtImpressao, &QLineEdit::editingFinished, this, [this] { dtedtImpressaoExit(); });
}

TF_Apuracao_icms_ipi::~TF_Apuracao_icms_ipi()
{
    // Compared with this so that destroying one instance does not clear the pointer to another.
    if (F_Apuracao_icms_ipi == this)
        F_Apuracao_icms_ipi = nullptr;
}

// Replaces the printer for later printing from any instance. An empty function brings back the
// system print dialog.
void TF_Apuracao_icms_ipi::defineImpressora(Impressora impressora)
{
    impressoraAtual() = std::move(impressora);
}

void TF_Apuracao_icms_ipi::FormCreate()
{
    TF_Print_Form5::FormCreate();
    NumFolha->clear();
    NumLivro->clear();
    dtedtImpressao->setDate(QDate::currentDate());
}

void TF_Apuracao_icms_ipi::FormShow()
{
    TF_Print_Form5::FormShow();
    NumLivro->setFocus();
}

// The message comes first, and once it is closed the focus goes to the field to correct. The
// exception then stops the caller, so a check needs no return after it. Without a title the plain
// information dialog is used.
void TF_Apuracao_icms_ipi::recusa(QWidget* foco, const QString& mensagem, const QString& titulo)
{
    if (titulo.isEmpty())
        ui::Dialogs::instance().information(mensagem);
    else
        ui::Dialogs::instance().message(ui::MessageKind::Information, mensagem, ui::MessageButtons::Ok, ui::mrNone, titulo);
    foco->setFocus();
    throw ui::Abort();
}

void TF_Apuracao_icms_ipi::dtedtImpressaoExit()
{
    // A blank date passes here, so the user can leave the field and come back; Imprimir_Relatorio
    // is what insists on one.
    if (!dtedtImpressao->text().trimmed().isEmpty() && !dtedtImpressao->hasValidDate())
        recusa(dtedtImpressao, QStringLiteral("Data inválida."));
}

// Checks run from the cheapest to the dearest: fields, then selection, then the data load. The
// registers are built once it is known that at least one chosen part has something to print.
void TF_Apuracao_icms_ipi::Imprimir_Relatorio(QObject* Sender)
{
    // Blank is tested apart from zero so that each case has its own message.
    if (NumLivro->text().trimmed().isEmpty())
        recusa(NumLivro, QStringLiteral("Número do Livro deve ser informado."));
    if (!(NumLivro->value() > 0))
        recusa(NumLivro, QStringLiteral("Número do Livro deve ser maior que 0 (zero)."));
    if (NumFolha->text().trimmed().isEmpty())
        recusa(NumFolha, QStringLiteral("Número da Folha deve ser informada."));
    // Folio 1 is refused and 2 is the lowest accepted.
    if (!(NumFolha->value() > 1))
        recusa(NumFolha, QStringLiteral("Número da Folha deve ser maior que 1 (um)."));
    if (!dtedtImpressao->date().isValid())
        recusa(dtedtImpressao, QStringLiteral("Data da Impressão deve ser informada."));
    SelecaoLivro selecao{chkICMS->isChecked(), chkIPI->isChecked(), chkST->isChecked(), chkDifal->isChecked()};
    if (!selecao.icms && !selecao.ipi && !selecao.st && !selecao.difal)
        recusa(chkICMS, QStringLiteral("Informe um relatório para imprimir."), QStringLiteral(".:: Advertência ::."));

    ParametrosLivro p{DataInicial, DataFinal, static_cast<int>(CodigoEmpresa), static_cast<int>(CodigoApuracao)};
    const DadosLivro dados = carregaLivro(p, selecao);
    // A part counts as missing when it was not chosen or has no data, and the refusal needs all
    // three missing. With ICMS and ST chosen and rows for ST alone, the book is still built.
    const bool semIcmsIpi = !(selecao.icms || selecao.ipi) || !dados.temRelatorio;
    const bool semSt = !selecao.st || dados.st.empty();
    const bool semDifal = !selecao.difal || dados.difal.empty();
    if (semIcmsIpi && semSt && semDifal)
        recusa(NumLivro, QStringLiteral("Nenhum registro para o período."), QStringLiteral(".:: Informação ::."));

    // Numbering starts from the folio and book the user typed.
    SequenciaLivro sequencia{static_cast<std::int64_t>(NumFolha->value()), static_cast<std::int64_t>(NumLivro->value())};
    const ConfiguracaoLivro config{configuracao("numero_pagina_livro_entrada"), configuracao("pagina_inicial_livro_entrada")};
    const ImpressaoLivro impressao{dtedtImpressao->date(), DataInicial, DataFinal};
    registros_ = montaRegistros(dados, selecao, impressao, config, sequencia);
    livro_ = livroCompleto(registros_);
    for (RegistroImpresso& r : registros_)
        r.documento = {}; // the pages live in the book now; each register keeps its numbering

    // The preview function captures its own copy of the book, so it does not depend on livro_
    // keeping the same content.
    if (Sender == B_Visualiza) {
        const report::Document livro = livro_;
        Preview(Sender, [livro] { return livro; });
        return;
    }
    // An installed output function takes the whole book and replaces the printer and its dialog.
    if (impressoraAtual()) {
        impressoraAtual()(livro_);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    report::ReportPrinter::print(livro_, printer, report::ReportPrinter::systemDialog(this));
}

void abreLivroApuracao(QWidget* owner, const db::Query& linha)
{
    // Without a row, or with a row not yet identified, no window opens and no message is shown.
    if (linha.isEmpty() || linha.fieldByName("ID_APURACAO_ICMS").isNull())
        return;
    auto& app = ui::ModuleApplication::instance();
    // Declared before the creation so that the form is also released when createForm or the modal
    // run throws.
    base::ScopeExit limpa([&app] { app.freeForm(F_Apuracao_icms_ipi); });
    app.createForm(F_Apuracao_icms_ipi, owner);
    // The four values must be set before showModal, because the print routine reads them while the
    // window is up.
    F_Apuracao_icms_ipi->DataInicial = linha.fieldByName("DATA_INICIAL").asDateTime();
    F_Apuracao_icms_ipi->DataFinal = linha.fieldByName("DATA_FINAL").asDateTime();
    F_Apuracao_icms_ipi->CodigoEmpresa = linha.fieldByName("CODIGO_EMPRESA").asFloat();
    F_Apuracao_icms_ipi->CodigoApuracao = linha.fieldByName("ID_APURACAO_ICMS").asFloat();
    F_Apuracao_icms_ipi->showModal();
}

} // namespace assessment
