#pragma once
// The single-record base: the frame plus an exit button ("&Sair") and its Esc menu item, Enter as
// Tab (grids step to their next column, memos keep Enter), and the name of the shown form kept in
// FormAtual. Descendants replace a handler by binding their own hook and calling the base's first.

#include "framework/TF_Global_Form5.h"

class QMenu;
class QAction;
class QToolButton;

namespace framework {

class TF_Single_Form5 : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TF_Single_Form5(const QString& name = QStringLiteral("F_Single_Form5"), QWidget* parent = nullptr);
    ~TF_Single_Form5() override;

    QToolButton* B_Sair = nullptr;
    QMenu* PopupMenu3 = nullptr;
    QAction* Sair1 = nullptr;

    void FormCreate();
    void FormShow();
    void FormDestroy();
    void B_SairClick();
    void Sair1Click();
};

} // namespace framework
