/*
 * Builds the frame once, in the constructor: MontaBarraFerramentas creates the toolbar strip, then
 * its widget pointers are copied into the public members, so both name the same widgets.
 */
#include "framework/TF_Global_Form5.h"

namespace framework {

TF_Global_Form5::TF_Global_Form5(const QString& name, QWidget* parent)
    : ui::Form(name, parent), barra_(MontaBarraFerramentas(this, QSize(70, 26)))
{
    Panel_ToolBar = barra_.Panel_ToolBar;
    Bevel_Panel = barra_.Bevel_Panel;
    Panel_TopToolBar = barra_.Panel_TopToolBar;
    ToolBar1 = barra_.ToolBar1;
    Panel_Separator_1 = barra_.Panel_Separator_1;
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    setAutoFillBackground(true);
    setSizeGripEnabled(false);
    resize(500, 300);
}

} // namespace framework
