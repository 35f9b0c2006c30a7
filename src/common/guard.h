#pragma once
// Every handler that a widget, key or timer starts runs through guarded(): a failure ends the
// handler, goes to standard error, and the event loop goes on. No exception may cross Qt's
// event loop.

#include <QObject>
#include <exception>
#include <type_traits>
#include <utility>

#include "common/diag.h"

namespace common {

template <typename Fn>
void run_guarded(Fn&& fn) noexcept {
    try {
        std::forward<Fn>(fn)();
    } catch (const std::exception& e) {
        error_line(std::string_view(e.what()));
    } catch (...) {
        error_line(std::string_view("unknown failure in an event handler"));
    }
}

// Wraps a callable so that calling the result runs it guarded; for Qt connections. Signal
// arguments that the callable does not take are dropped. (A call with arguments that fit
// neither way does nothing; Qt only makes such calls while it works out the arity.)
template <typename Fn>
auto guarded(Fn fn) {
    return [fn = std::move(fn)](auto&&... args) mutable noexcept {
        run_guarded([&] {
            if constexpr (std::is_invocable_v<Fn&, decltype(args)...>) {
                fn(std::forward<decltype(args)>(args)...);
            } else if constexpr (std::is_invocable_v<Fn&>) {
                fn();
            }
        });
    };
}

// Connects a signal to a handler through guarded(): the one way the pages wire their handlers,
// so that none can miss the guard.
template <typename Sender, typename Signal, typename Fn>
QMetaObject::Connection connect_guarded(const Sender* sender, Signal signal, const QObject* context,
                                        Fn fn) {
    return QObject::connect(sender, signal, context, guarded(std::move(fn)));
}

}  // namespace common
