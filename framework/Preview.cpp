/*
 * Renders a report and shows it in a modal viewer. Execute stores the report function, resets the
 * showing, has NumEdit1Enter render the pages, moves them into a local dialog and fits that dialog
 * with its handlers, page field and menu before running it. Rendering must come before the dialog
 * is built, because the dialog receives the document in its constructor. The Executed flag keeps
 * later focus events from rendering again.
 */
#include "framework/Preview.h"

#include "base/ScopeExit.h"
#include "framework/NumEdit.h"
#include "report/PreviewDialog.h"
#include "report/ReportPrinter.h"
#include "ui/Dialogs.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QLayout>
#include <QMenu>
#include <QPrinter>
#include <QToolButton>

namespace framework {

TF_Preview* F_Preview = nullptr;

namespace {

// One print function serves every preview in the process. It is empty until defineImpressora sets
// it, and Execute reads it while preparing a dialog, so a later change does not reach a preview
// already open.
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
        // The event goes on to the base class, so the field still receives its focus normally.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> aoEntrar_;
};


} // namespace

TF_Preview::TF_Preview() = default;
TF_Preview::~TF_Preview()
{
    // Clears the global only if it still points here, so destroying one preview does not erase the
    // pointer to another.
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
    // Executed is set only after the report function returns: if that throws, the flag stays false
    // and a later call can try again. `renders_` is not reset by FormShow, so it counts over the
    // object's whole life.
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
    // Without a configured function no handler is set, and the dialog keeps its own way of
    // printing.
    if (impressoraAtual())
        dialog.setPrintHandler(impressoraAtual());
    // A save dialog that returns no name becomes an empty QString here.
    dialog.setPdfFileNameProvider([](const QString& suggested) {
        return ui::Dialogs::instance()
            .saveFileName(QStringLiteral("Salvar como PDF"), QStringLiteral("Arquivos PDF|*.pdf"), QStringLiteral("pdf"), suggested)
            .value_or(QString());
    });
    dialog.setErrorHandler([](const QString& message) { ui::Dialogs::instance().error(message); });
    dialog.setWindowTitle(QStringLiteral("Visualização"));

    // The page-number field: the numeric edit, centred, without decimals, grouped thousands.
    auto* campo = new TNumEdit;
    campo->setObjectName(QStringLiteral("NumEdit1"));
    campo->setToolTip(QStringLiteral("Ir para a página ..."));
    campo->setAlignment(Qt::AlignHCenter);
    campo->setDecimals(0);
    campo->setShowSeparator(true);
    campo->setValue(1);
    dialog.replacePageField(
        campo, [campo] { return static_cast<int>(campo->value()); },
        [campo](int pagina) { campo->setValue(pagina); });
    // The filter is a child of the dialog and dies with it. Since Execute has already rendered, a
    // focus event normally finds Executed set and does nothing.
    campo->installEventFilter(new EntradaCampoPagina(&dialog, [this] { NumEdit1Enter(); }));
    auto* zoom = dialog.findChild<QComboBox*>(QStringLiteral("AdrockComboBox1"));
    if (zoom)
        zoom->setCurrentIndex(0);

    // The popup menu; its shortcuts work on the whole form, as the form's own.
    auto* menu = new QMenu(&dialog);
    menu->setObjectName(QStringLiteral("PopupMenu1"));
    // Each action is added to the dialog as well as to the menu, because a shortcut held only by a
    // closed popup menu would not work across the window.
    auto item = [&](const char* nome, const QString& texto, const QKeySequence& atalho, std::function<void()> acao) {
        QAction* a = menu->addAction(texto);
        a->setObjectName(QString::fromLatin1(nome));
        a->setShortcut(atalho);
        a->setShortcutContext(Qt::WindowShortcut);
        QObject::connect(a, &QAction::triggered, &dialog, std::move(acao));
        dialog.addAction(a);
    };
    // The button is looked up by name when the action fires, and clicking it makes menu and button
    // share one path. Only the pointer `botao` is captured, so it must be a string literal or
    // outlive the dialog.
    auto clica = [&dialog](const char* botao) {
        return [&dialog, botao] {
            if (auto* b = dialog.findChild<QToolButton*>(QString::fromLatin1(botao)))
                b->click();
        };
    };
    item("Imprime1", QStringLiteral("Imprime"), QKeySequence(Qt::CTRL | Qt::Key_P), clica("B_Imprime"));
    menu->addSeparator();
    item("Irparapgina1", QStringLiteral("Ir para página ..."), QKeySequence(Qt::CTRL | Qt::Key_G),
         [campo] { campo->setFocus(Qt::ShortcutFocusReason); });
    item("Zoom1", QStringLiteral("Zoom"), QKeySequence(Qt::CTRL | Qt::Key_Z), [zoom] {
        if (zoom)
            zoom->setFocus(Qt::ShortcutFocusReason);
    });
    menu->addSeparator();
    item("Sair1", QStringLiteral("Sair"), QKeySequence(Qt::Key_Escape), clica("B_Sair"));
    dialog.setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(&dialog, &QWidget::customContextMenuRequested, menu,
                     [menu, &dialog](const QPoint& onde) { menu->popup(dialog.mapToGlobal(onde)); });
    viewer_ = &dialog;
    // Declared after `dialog`, so it runs before the dialog is destroyed, also when exec throws;
    // viewer() therefore does not hand out a dangling pointer.
    base::ScopeExit limpa([this] { viewer_ = nullptr; });
    ui::Dialogs::instance().exec(dialog);
}

} // namespace framework
