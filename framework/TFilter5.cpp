/*
 * Sets up a dialog that ends in one of two results: the toolbar frame is built first, its parts
 * are exposed through the public pointers, and the two buttons added to it end the modal run with
 * mrOk or mrCancel.
 */
#include "framework/TFilter5.h"

#include "ui/Controls.h"
#include "ui/Handlers.h"

#include <QToolBar>
#include <QToolButton>

namespace framework {

TFilter5::TFilter5(const QString& name, QWidget* parent)
    : ui::Form(name, parent), barra_(MontaBarraFerramentas(this, QSize(67, 25)))
{
    Panel_ToolBar = barra_.Panel_ToolBar;
    ToolBar1 = barra_.ToolBar1;
    setWindowTitle(QStringLiteral("Filter5"));
    setKeyPreview(true);
    setEnterAsTab(true);
    // Unlike the single-record base, a memo gets no exception: Enter moves on from it too.
    setEnterInMemos(false);
    SpeedButton2 = ui::makeSpeedButton(ToolBar1, "SpeedButton2", QStringLiteral("&OK"));
    SpeedButton1 = ui::makeSpeedButton(ToolBar1, "SpeedButton1", QStringLiteral("&Cancela"));
    ToolBar1->addWidget(SpeedButton2);
    ToolBar1->addWidget(SpeedButton1);
    ui::onClick(SpeedButton2, this, &TFilter5::SpeedButton2Click);
    ui::onClick(SpeedButton1, this, &TFilter5::SpeedButton1Click);
    resize(400, 250);
}

void TFilter5::SpeedButton2Click()
{
    // The active control is cleared before the result is set, while the dialog is still in its
    // modal run.
    clearActiveControl();
    setModalResult(ui::mrOk);
}

void TFilter5::SpeedButton1Click()
{
    clearActiveControl();
    setModalResult(ui::mrCancel);
}

} // namespace framework
