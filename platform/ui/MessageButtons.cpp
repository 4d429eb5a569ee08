/*
 * Maps a message dialog's button set to an ordered list of results and derives from it which
 * answers are valid, what Enter gives and what closing gives. The order in buttonResults matters:
 * the first entry is the fallback default, the last the fallback for escape. The name functions
 * return string literals, "?" for an unlisted value.
 */
#include "ui/MessageButtons.h"

#include <algorithm>

namespace ui {

const char* modalResultName(ModalResult result)
{
    switch (result) {
    case mrNone: return "None";
    case mrOk: return "OK";
    case mrCancel: return "Cancel";
    case mrAbort: return "Abort";
    case mrRetry: return "Retry";
    case mrIgnore: return "Ignore";
    case mrYes: return "Yes";
    case mrNo: return "No";
    case mrAll: return "All";
    case mrNoToAll: return "NoToAll";
    case mrYesToAll: return "YesToAll";
    case mrClose: return "Close";
    }
    return "?";
}

std::vector<ModalResult> buttonResults(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::Ok: return {mrOk};
    case MessageButtons::OkCancel: return {mrOk, mrCancel};
    case MessageButtons::YesNo: return {mrYes, mrNo};
    case MessageButtons::YesNoCancel: return {mrYes, mrNo, mrCancel};
    case MessageButtons::AbortRetryIgnore: return {mrAbort, mrRetry, mrIgnore};
    case MessageButtons::RetryCancel: return {mrRetry, mrCancel};
    }
    return {mrOk};
}

bool offers(MessageButtons buttons, ModalResult result)
{
    const auto results = buttonResults(buttons);
    return std::find(results.begin(), results.end(), result) != results.end();
}

ModalResult escapeResult(MessageButtons buttons)
{
    // Tried in order of preference: YesNoCancel gives mrCancel, YesNo gives mrNo, Ok gives mrOk.
    for (ModalResult candidate : {mrCancel, mrNo, mrOk})
        if (offers(buttons, candidate))
            return candidate;
    // Reached by AbortRetryIgnore, which has none of the three: its last entry, mrIgnore, is the
    // answer.
    return buttonResults(buttons).back();
}

ModalResult defaultResult(MessageButtons buttons, ModalResult requested)
{
    // A request outside the set is dropped: mrCancel asked of YesNo becomes mrYes.
    if (requested != mrNone && offers(buttons, requested))
        return requested;
    return buttonResults(buttons).front();
}

const char* messageKindName(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Information: return "information";
    case MessageKind::Warning: return "warning";
    case MessageKind::Error: return "error";
    case MessageKind::Confirmation: return "confirmation";
    }
    return "?";
}

} // namespace ui
