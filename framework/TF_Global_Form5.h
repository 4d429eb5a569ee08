#pragma once
// The bare frame of the framework's plain windows: caption "<Inserir um Título>", centred, the
// white toolbar strip under a bevel. No behaviour of its own.

#include "framework/BarraFerramentas.h"
#include "ui/Form.h"

class QToolBar;
class QVBoxLayout;

namespace framework {

class TF_Global_Form5 : public ui::Form {
    Q_OBJECT
public:
    explicit TF_Global_Form5(const QString& name = QStringLiteral("F_Global_Form5"), QWidget* parent = nullptr);

    QWidget* Panel_ToolBar = nullptr;
    QWidget* Bevel_Panel = nullptr;
    QWidget* Panel_TopToolBar = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QWidget* Panel_Separator_1 = nullptr;

    // The client area below the toolbar, for a descendant's controls.
    QWidget* areaCliente() const { return barra_.areaCliente; }
    QVBoxLayout* layoutCliente() const { return barra_.layoutCliente; }

private:
    BarraFerramentas barra_;
};

} // namespace framework
