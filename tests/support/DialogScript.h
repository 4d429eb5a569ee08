#pragma once

// A test's script of the questions the code under test asks (ui::ScriptedDialogs): installed for
// the scope, every mismatch a GoogleTest failure, and every expectation left unanswered at the end
// of the scope a failure too. Include only in tests that link kelvo_ui.
//
//   DialogScript dialogs;
//   dialogs.expectConfirm(u"Deseja excluir registro?"_s, ui::mrYes);
//   form.B_ExcluiClick();

#include "ui/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace testsupport {

class DialogScript : public ui::ScriptedDialogs {
public:
    DialogScript()
        : ui::ScriptedDialogs([](const QString& failure) { ADD_FAILURE() << failure.toStdString(); }),
          scope_(*this)
    {
    }
    ~DialogScript() override { verify(); }

private:
    ui::DialogsScope scope_;
};

} // namespace testsupport
