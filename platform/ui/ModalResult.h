#pragma once

namespace ui {

// Results of a modal run and of a message dialog. The numbers are those the module's callers
// compare with (the Yes answer is 6), so they must not change.
enum ModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrAll = 8,
    mrNoToAll = 9,
    mrYesToAll = 10,
    mrClose = 11,
};

const char* modalResultName(ModalResult result);

} // namespace ui
