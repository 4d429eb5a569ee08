#include "framework/Preview.h"

#include "base/ScopeExit.h"
#include "report/PreviewDialog.h"
#include "report/ReportPrinter.h"
#include "ui/Dialogs.h"

#include <QComboBox>
#include <QEvent>
#include <QPrinter>
#include <QSpinBox>

namespace framework {

TF_Preview* F_Preview = nullptr;

namespace {

TF_Preview::Impressora& impressoraAtual()
{
    static TF_Preview::Impressora impressora;
    return impressora;
}

// Calls the page-number field's enter handler whenever the field takes the focus.
class EntradaCampoPagina : public QObject {
public:
    EntradaCampoPagina(QObject* parent, std::function<void()> aoEntrar) : QObject(parent), aoEntrar_(std::move(aoEntrar)) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn)
            aoEntrar_();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> aoEntrar_;
};


} // namespace

TF_Preview::TF_Preview() = default;
TF_Preview::~TF_Preview()
{
    if (F_Preview == this)
        F_Preview = nullptr;
}

void TF_Preview::defineImpressora(Impressora impressora)
{
    impressoraAtual() = std::move(impressora);
}

const QStringList& TF_Preview::itensZoom()
{
    static const QStringList itens = {
        QStringLiteral("Largura da Página"), QStringLiteral("Página Inteira"), QStringLiteral("Tamanho Normal"),
        QStringLiteral("10%"), QStringLiteral("25%"), QStringLiteral("50%"), QStringLiteral("75%"),
        QStringLiteral("100%"), QStringLiteral("150%")};
    return itens;
}

void TF_Preview::FormShow()
{
    Executed = false;
}

void TF_Preview::NumEdit1Enter()
{
    if (Executed || !report_)
        return;
    documento_ = report_();
    ++renders_;
    Executed = true;
}

void TF_Preview::Execute(Relatorio Report)
{
    report_ = std::move(Report);
    FormShow();
    // The page-number field is the first control to take the focus: its enter handler renders.
    NumEdit1Enter();
    report::PreviewDialog dialog(std::move(documento_));
    documento_ = {};
    dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
    if (impressoraAtual())
        dialog.setPrintHandler(impressoraAtual());
    dialog.setPdfFileNameProvider([](const QString& suggested) {
        return ui::Dialogs::instance()
            .saveFileName(QStringLiteral("Salvar como PDF"), QStringLiteral("Arquivos PDF|*.pdf"), QStringLiteral("pdf"), suggested)
            .value_or(QString());
    });
    dialog.setErrorHandler([](const QString& message) { ui::Dialogs::instance().error(message); });
    if (auto* campo = dialog.findChild<QSpinBox*>(QStringLiteral("NumEdit1"))) {
        campo->setToolTip(QStringLiteral("Ir para a página ..."));
        campo->installEventFilter(new EntradaCampoPagina(&dialog, [this] { NumEdit1Enter(); }));
    }
    if (auto* zoom = dialog.findChild<QComboBox*>(QStringLiteral("AdrockComboBox1")))
        zoom->setCurrentIndex(0);
    viewer_ = &dialog;
    base::ScopeExit limpa([this] { viewer_ = nullptr; });
    ui::Dialogs::instance().exec(dialog);
}

} // namespace framework
