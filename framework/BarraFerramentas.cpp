/*
 * Builds a form's frame in one call: a white toolbar strip above a client area that takes the
 * remaining height. Two nested vertical layouts do the stacking, one on the form and one inside
 * Panel_ToolBar. The pointers come back in a BarraFerramentas, whose layoutCliente is ready for
 * the form's own controls.
 */
#include "framework/BarraFerramentas.h"

#include "ui/Controls.h"

#include <QFrame>
#include <QToolBar>
#include <QVBoxLayout>

namespace framework {

namespace {
void pintaDeBranco(QWidget* w)
{
    // Without this flag Qt does not fill a child widget with its own palette colour, so the
    // parent's background would show.
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, Qt::white);
    p.setColor(QPalette::Button, Qt::white);
    w->setPalette(p);
}
} // namespace

BarraFerramentas MontaBarraFerramentas(QWidget* form, QSize tamanhoBotao)
{
    BarraFerramentas b;
    auto* principal = new QVBoxLayout(form);
    principal->setContentsMargins(0, 0, 0, 0);
    principal->setSpacing(0);

    b.Panel_ToolBar = ui::make<QFrame>(form, "Panel_ToolBar");
    pintaDeBranco(b.Panel_ToolBar);
    auto* barra = new QVBoxLayout(b.Panel_ToolBar);
    barra->setContentsMargins(0, 0, 0, 0);
    barra->setSpacing(0);
    b.Panel_TopToolBar = ui::make<QFrame>(barra, "Panel_TopToolBar");
    b.Panel_TopToolBar->setFixedHeight(2);
    pintaDeBranco(b.Panel_TopToolBar);
    b.ToolBar1 = ui::makeToolBar(b.Panel_ToolBar, "ToolBar1");
    b.ToolBar1->setIconSize(QSize(0, 0));
    // %1 takes the height and %2 the width: a tamanhoBotao 60 wide and 40 high gives min-height
    // 40px and min-width 60px.
    b.ToolBar1->setStyleSheet(QStringLiteral("QToolBar { background: white; border: none; } QToolButton { min-height: %1px; min-width: %2px; }")
                                  .arg(tamanhoBotao.height())
                                  .arg(tamanhoBotao.width()));
    barra->addWidget(b.ToolBar1);
    b.Panel_Separator_1 = ui::make<QFrame>(b.ToolBar1, "Panel_Separator_1");
    b.Panel_Separator_1->setFixedWidth(1);
    b.ToolBar1->addWidget(b.Panel_Separator_1);
    auto* bevel = ui::make<QFrame>(barra, "Bevel_Panel");
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    b.Bevel_Panel = bevel;
    principal->addWidget(b.Panel_ToolBar);

    b.areaCliente = ui::make<QWidget>(form, "AreaCliente");
    b.layoutCliente = new QVBoxLayout(b.areaCliente);
    b.layoutCliente->setContentsMargins(4, 4, 4, 4);
    // Stretch 1 against the strip's default 0 sends the spare height to the client area.
    principal->addWidget(b.areaCliente, 1);
    return b;
}

} // namespace framework
