#pragma once

#include "ui/ModuleApplication.h"

#include <QAbstractButton>
#include <QAction>
#include <QObject>

#include <functional>
#include <type_traits>
#include <utility>

namespace ui {

// Runs `body` as an event handler runs: ui::Abort is swallowed, any other exception goes to the
// module application's exception handler (never into Qt's event loop). Returns false when the
// body did not complete.
bool guarded(QObject* sender, const std::function<void()>& body);

namespace detail {

template <class Receiver, class Handler, class Sender, class... Args>
void callHandler(Receiver* receiver, Handler& handler, Sender* sender, Args&&... args)
{
    if constexpr (std::is_member_function_pointer_v<Handler>) {
        if constexpr (std::is_invocable_v<Handler&, Receiver*, Sender*, Args...>)
            std::invoke(handler, receiver, sender, std::forward<Args>(args)...);
        else if constexpr (std::is_invocable_v<Handler&, Receiver*, Args...>)
            std::invoke(handler, receiver, std::forward<Args>(args)...);
        else if constexpr (std::is_invocable_v<Handler&, Receiver*, Sender*>)
            std::invoke(handler, receiver, sender);
        else
            std::invoke(handler, receiver);
    } else {
        if constexpr (std::is_invocable_v<Handler&, Sender*, Args...>)
            std::invoke(handler, sender, std::forward<Args>(args)...);
        else if constexpr (std::is_invocable_v<Handler&, Args...>)
            std::invoke(handler, std::forward<Args>(args)...);
        else if constexpr (std::is_invocable_v<Handler&, Sender*>)
            std::invoke(handler, sender);
        else
            std::invoke(handler);
    }
}

} // namespace detail

// Connects `signal` of `sender` to a handler of `receiver`: a member function (B_GravaClick) or any
// callable. The handler may take (sender, signal arguments...), (signal arguments...), (sender) or
// nothing. Every exception escaping it is routed as guarded() says. The connection ends with either
// object.
template <class Sender, class Signal, class Receiver, class Handler>
QMetaObject::Connection connectHandler(Sender* sender, Signal signal, Receiver* receiver, Handler handler)
{
    return QObject::connect(sender, signal, receiver, [sender, receiver, handler](auto&&... args) mutable {
        guarded(sender, [&] { detail::callHandler(receiver, handler, sender, std::forward<decltype(args)>(args)...); });
    });
}

// The click of a button or the trigger of a menu item or action: the common case in one call.
template <class Receiver, class Handler>
QMetaObject::Connection onClick(QAbstractButton* button, Receiver* receiver, Handler handler)
{
    return connectHandler(button, &QAbstractButton::clicked, receiver, std::move(handler));
}

template <class Receiver, class Handler>
QMetaObject::Connection onClick(QAction* action, Receiver* receiver, Handler handler)
{
    return connectHandler(action, &QAction::triggered, receiver, std::move(handler));
}

// Makes a menu item do nothing but click its button, as the forms' menu items do.
QMetaObject::Connection clickButtonOn(QAction* item, QAbstractButton* button);

} // namespace ui
