#pragma once
// The OK/Cancel dialog base: the toolbar frame with "&OK" and "&Cancela"; Enter moves to the next
// control (memos included) or steps a grid to its next column.

#include "framework/BarraFerramentas.h"
#include "ui/Form.h"

class QToolButton;

namespace framework {

class TFilter5 : public ui::Form {
    Q_OBJECT
public:
    explicit TFilter5(const QString& name = QStringLiteral("Filter5"), QWidget* parent = nullptr);

    QWidget* Panel_ToolBar = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QToolButton* SpeedButton2 = nullptr; // OK
    QToolButton* SpeedButton1 = nullptr; // Cancel

    QWidget* areaCliente() const { return barra_.areaCliente; }
    QVBoxLayout* layoutCliente() const { return barra_.layoutCliente; }

    void SpeedButton2Click();
    void SpeedButton1Click();

private:
    BarraFerramentas barra_;
};

} // namespace framework
