#pragma once

#include "ui/ModalResult.h"

#include <vector>

namespace ui {

// The button sets a message dialog offers.
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, AbortRetryIgnore, RetryCancel };

// The icon and default caption of a message dialog.
enum class MessageKind { Information, Warning, Error, Confirmation };

std::vector<ModalResult> buttonResults(MessageButtons buttons);
bool offers(MessageButtons buttons, ModalResult result);
// The answer of a dialog closed without choosing (Esc, window close): Cancel, else No, else OK.
ModalResult escapeResult(MessageButtons buttons);
// The button that Enter presses when the caller names none: the first of the set.
ModalResult defaultResult(MessageButtons buttons, ModalResult requested);

const char* messageKindName(MessageKind kind);

} // namespace ui
