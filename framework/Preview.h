#pragma once
// TF_Preview: the modal report preview of the module, caption "Visualização". Execute binds a
// report and shows it; the report is rendered into its pages the first time the page-number
// field takes the focus in a showing (once per showing), then browsed with the first/previous/
// next/last buttons, the page-number field (the numeric edit NumEdit1: Enter or leaving it goes
// to its page, Page Up/Down scroll ten increments across page edges, the arrows one), the zoom
// list and printing; the status line L_Status shows the viewer's status. The popup menu
// PopupMenu1 holds Imprime1 "Imprime" (Ctrl+P), Irparapgina1 "Ir para página ..." (Ctrl+G),
// Zoom1 "Zoom" (Ctrl+Z) and Sair1 "Sair" (Esc), its shortcuts active on the whole form.
//
// The viewer is report::PreviewDialog, run through ui::Dialogs so tests drive it headless;
// printing goes through a replaceable function so that tests never reach a printer.

#include "report/Document.h"

#include <QString>

#include <functional>
#include <memory>

namespace report {
class PreviewDialog;
}

namespace framework {

// A report ready to render: lays its rows out into pages (report::prerender over its data).
using Relatorio = std::function<report::Document()>;

class TF_Preview {
public:
    using Impressora = std::function<void(const report::Document&)>;

    TF_Preview();
    ~TF_Preview();
    TF_Preview(const TF_Preview&) = delete;
    TF_Preview& operator=(const TF_Preview&) = delete;

    // Shows the report modally; returns when the user closes the preview.
    void Execute(Relatorio Report);

    // How the preview prints; the system's print dialog and printer when not set.
    static void defineImpressora(Impressora impressora);

    // The zoom list's items, in order.
    static const QStringList& itensZoom();

    // While shown: the viewer (for tests and for the caller's own controls), and whether the
    // report was rendered in this showing.
    report::PreviewDialog* viewer() const { return viewer_; }
    bool executed() const { return Executed; }
    int renderCount() const { return renders_; }

    // The page-number field's enter handler: renders the report once per showing.
    void NumEdit1Enter();

private:
    void FormShow();

    Relatorio report_;
    report::Document documento_;
    report::PreviewDialog* viewer_ = nullptr;
    bool Executed = false;
    int renders_ = 0;
};

// The global instance while a preview is shown.
extern TF_Preview* F_Preview;

} // namespace framework
