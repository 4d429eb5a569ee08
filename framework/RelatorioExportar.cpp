/*
 * Asks for a format and a path, then hands the query or the report to the export methods of a
 * print form that is never shown by this code. The caller sets Q_Registro and ppRelatorio before
 * saving; a format whose source is not set does nothing. The print form is made in FormCreate, or
 * at the first save if that has not run, and is owned by the dialog.
 */
#include "framework/RelatorioExportar.h"

#include "framework/PrintForm5.h"
#include "ui/Controls.h"
#include "ui/Dialogs.h"
#include "ui/Handlers.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace framework {

TF_RelatorioExportar* F_RelatorioExportar = nullptr;

namespace {

void mostraNaBarra(QToolBar* barra, QToolButton* botao, bool visivel)
{
    // Looks for the action that carries the button; a button that is not on this bar changes
    // nothing.
    for (QAction* a : barra->actions())
        if (barra->widgetForAction(a) == botao)
            a->setVisible(visivel);
}

} // namespace

TF_RelatorioExportar::TF_RelatorioExportar(QWidget* parent)
    : TF_Consult_Form5(QStringLiteral("F_RelatorioExportar"), parent)
{
    setWindowTitle(QStringLiteral("Exportar"));
    B_Localiza->setText(QStringLiteral("&Salvar"));
    B_Localiza->setToolTip(QStringLiteral("Salvar"));
    mostraNaBarra(ToolBar1, b_detalhe, false);
    mostraNaBarra(ToolBar1, b_imprime, false);

    auto* campos = new QFormLayout;
    cxComboFormaExportar = ui::make<QComboBox>(areaCliente(), "cxComboFormaExportar");
    cxComboFormaExportar->addItems({QStringLiteral("Excel"), QStringLiteral("PDF")});
    campos->addRow(QStringLiteral("Formato"), cxComboFormaExportar);
    auto* linhaCaminho = new QHBoxLayout;
    caminho = ui::make<QLineEdit>(areaCliente(), "caminho");
    b_arquivo = ui::makeSpeedButton(areaCliente(), "b_arquivo", QStringLiteral("..."), QStringLiteral("Escolher o arquivo"));
    linhaCaminho->addWidget(caminho, 1);
    linhaCaminho->addWidget(b_arquivo);
    campos->addRow(QStringLiteral("Caminho"), linhaCaminho);
    layoutCliente()->addLayout(campos);

    // "&Salvar" replaces the base's locate handler, which it calls first.
    QObject::disconnect(B_Localiza, &QAbstractButton::clicked, nullptr, nullptr);
    // Must follow the disconnect, which drops every clicked connection of the button and would
    // take this one with it.
    ui::onClick(B_Localiza, this, &TF_RelatorioExportar::B_LocalizaClick);
    ui::onClick(b_arquivo, this, &TF_RelatorioExportar::b_arquivoClick);
    onCreate = [this] { FormCreate(); };
    onShow = [this] { FormShow(); };
}

TF_RelatorioExportar::~TF_RelatorioExportar()
{
    // The print form has no parent widget, so Qt does not delete it with the dialog.
    delete printForm_;
}

void TF_RelatorioExportar::FormCreate()
{
    TF_Single_Form5::FormCreate();
    printForm_ = new TF_Print_Form5;
    printForm_->formCreate();
}

void TF_RelatorioExportar::FormShow()
{
    TF_Single_Form5::FormShow();
    // Each showing starts with "Excel", whatever was chosen before; the path is left as it was.
    cxComboFormaExportar->setCurrentIndex(0);
}

void TF_RelatorioExportar::b_arquivoClick()
{
    auto escolhido = ui::Dialogs::instance().saveFileName(QStringLiteral("Salvar"), QStringLiteral("Excel|*.xlsx|PDF|*.pdf"),
                                                          QStringLiteral("xlsx"), caminho->text());
    // No choice leaves the typed path untouched.
    if (escolhido)
        caminho->setText(*escolhido);
}

void TF_RelatorioExportar::B_LocalizaClick()
{
    TF_Consult_Form5::B_LocalizaClick();
    if (caminho->text().isEmpty()) {
        ui::Dialogs::instance().information(
            QStringLiteral("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!"));
        caminho->setFocus();
        return;
    }
    // The exports need the print form, so it is made here when the dialog is used without its
    // create handler.
    if (!printForm_)
        FormCreate();
    // The texts compared must stay equal to the items added in the constructor, or the save would
    // silently do nothing. The spreadsheet gets the path as typed, while "lista" becomes
    // "lista.pdf" for the report.
    const QString forma = cxComboFormaExportar->currentText();
    if (forma == QStringLiteral("Excel") && Q_Registro)
        printForm_->exportar_excel2(*Q_Registro, caminho->text());
    else if (forma == QStringLiteral("PDF") && ppRelatorio)
        printForm_->exportar_pdf(ppRelatorio, caminho->text() + QStringLiteral(".pdf"));
}

} // namespace framework
