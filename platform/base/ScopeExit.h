#pragma once
// Runs a function when the scope ends, however it ends (a return or an exception): the one way
// to undo what a function set for its own duration (a busy flag, the pointer to a dialog being
// shown, a form freed after its modal run).
//
//   gravando_ = true;
//   base::ScopeExit fim([&] { gravando_ = false; });
//
// The function must not throw. release() cancels it.

#include <utility>

namespace base {

template <class F>
class [[nodiscard]] ScopeExit {
public:
    explicit ScopeExit(F f) : f_(std::move(f)) {}
    ScopeExit(ScopeExit&& other) noexcept : f_(std::move(other.f_)), active_(other.active_) { other.release(); }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;
    ScopeExit& operator=(ScopeExit&&) = delete;
    ~ScopeExit()
    {
        if (active_)
            f_();
    }

    void release() noexcept { active_ = false; }

private:
    F f_;
    bool active_ = true;
};

template <class F>
ScopeExit(F) -> ScopeExit<F>;

} // namespace base
