#pragma once

namespace ui {

// The hourglass for the lifetime of the scope: the default cursor returns at the end, also when
// the work fails.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace ui
