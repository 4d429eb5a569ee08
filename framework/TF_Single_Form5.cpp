/*
 * Gives a form its way out and records its state by name: the button, the menu item and Esc all
 * end in close(). Creating the form sets FormularioCriado, showing it writes its object name to
 * FormAtual, and destroying it clears FormAtual.
 */
#include "framework/TF_Single_Form5.h"

#include "framework/RotinasBanco.h"
#include "ui/Controls.h"
#include "ui/Handlers.h"

#include <QApplication>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace framework {

TF_Single_Form5::TF_Single_Form5(const QString& name, QWidget* parent) : TF_Global_Form5(name, parent)
{
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setKeyPreview(true);
    setEnterAsTab(true);
    setEnterInMemos(true);

    B_Sair = ui::makeSpeedButton(ToolBar1, "B_Sair", QStringLiteral("&Sair"), QStringLiteral("Fechar a tela"));
    ToolBar1->addWidget(B_Sair);
    PopupMenu3 = ui::makePopupMenu(this, "PopupMenu3");
    // The item shows its shortcut; Esc itself reaches it through the form's key rules.
    Sair1 = ui::addMenuItem(PopupMenu3, "Sair1", QStringLiteral("&Sair"), QKeySequence(Qt::Key_Escape));
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, PopupMenu3,
            [this](const QPoint& at) { PopupMenu3->popup(mapToGlobal(at)); });

    ui::onClick(B_Sair, this, &TF_Single_Form5::B_SairClick);
    ui::onClick(Sair1, this, &TF_Single_Form5::Sair1Click);
    onCreate = [this] { FormCreate(); };
    onShow = [this] { FormShow(); };
    onEscape = [this] { Sair1Click(); };
}

TF_Single_Form5::~TF_Single_Form5()
{
    FormDestroy();
}

void TF_Single_Form5::FormCreate()
{
    // Pending events are handled first, so code they trigger still sees FormularioCriado as it was
    // before.
    QApplication::processEvents();
    FormularioCriado = true;
}

void TF_Single_Form5::FormShow()
{
    FormAtual = objectName().toStdString();
}

void TF_Single_Form5::FormDestroy()
{
    FormAtual.clear();
}

void TF_Single_Form5::B_SairClick()
{
    close();
}

// Clicking the button instead of calling close() means that a disabled B_Sair also stops Esc and
// the menu item.
void TF_Single_Form5::Sair1Click()
{
    B_Sair->click();
}

} // namespace framework
