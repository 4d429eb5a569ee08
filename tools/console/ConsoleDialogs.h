#pragma once
// The dialogs of the headless consoles (kelvo-efd, kelvo-declaracao): a writer's messages become
// lines of standard error ("Erro: ", "Aviso: " before errors and warnings), and every question is
// answered with its default; no file dialog or modal form opens.

#include "ui/Dialogs.h"

#include <iosfwd>

namespace tools {

class ConsoleDialogs final : public ui::Dialogs {
public:
    explicit ConsoleDialogs(std::ostream& err) : err_(err) {}

protected:
    ui::ModalResult doMessage(ui::MessageKind kind, const QString& text, ui::MessageButtons, ui::ModalResult defaultButton,
                              const QString&) override;
    std::optional<QString> doInputText(const QString&, const QString&, const QString&) override;
    std::optional<QString> doOpenFileName(const QString&, const QString&, const QString&, const QString&) override;
    std::optional<QString> doSaveFileName(const QString&, const QString&, const QString&, const QString&, bool) override;
    std::optional<QString> doSelectDirectory(const QString&, const QString&) override;
    int doExec(QDialog&) override;

private:
    std::ostream& err_;
};

} // namespace tools
