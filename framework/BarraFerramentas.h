#pragma once
// The toolbar frame of the framework's plain forms: a white strip at the top (Panel_ToolBar)
// holding Panel_TopToolBar, ToolBar1 with its one-pixel Panel_Separator_1, and the bottom line
// Bevel_Panel. Below it the form's own client area.

#include <QSize>

class QToolBar;
class QVBoxLayout;
class QWidget;

namespace framework {

struct BarraFerramentas {
    QWidget* Panel_ToolBar = nullptr;
    QWidget* Panel_TopToolBar = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QWidget* Panel_Separator_1 = nullptr;
    QWidget* Bevel_Panel = nullptr;
    QWidget* areaCliente = nullptr;      // where a descendant puts its controls
    QVBoxLayout* layoutCliente = nullptr;
};

// Builds the frame into `form` (which must not have a layout yet); buttons get `tamanhoBotao`.
BarraFerramentas MontaBarraFerramentas(QWidget* form, QSize tamanhoBotao);

} // namespace framework
